#pragma once

#include "qzkep/export.h"

namespace nQZJEM100 {

template <class T> struct numeric_limits;

template <> struct QZHOST_API numeric_limits<double> {
    // IEEE 754 positive infinity.
    static double infinity();
};

} // namespace nQZJEM100
