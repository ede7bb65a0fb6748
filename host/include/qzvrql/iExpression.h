#pragma once

#include "qzkep/export.h"

namespace nQZVRQL200 {

// A link of a scaling chain: the parameters of one conversion, kept by the expert that owns it.
// Expressions are plain members of their experts, linked by non-owning pointers.
class QZHOST_API iExpression {
public:
    virtual ~iExpression();
};

} // namespace nQZVRQL200
