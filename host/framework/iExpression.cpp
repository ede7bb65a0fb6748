/*
 * Anchors the destructors of three expression interfaces in one translation unit, with default
 * bodies.
 */
#include "qzvrql/iExpression.h"

#include "qzvrql/iInputExpression.h"
#include "qzvrql/iOutputExpression.h"

namespace nQZVRQL200 {

iExpression::~iExpression() = default;
iInputExpression::~iInputExpression() = default;
iOutputExpression::~iOutputExpression() = default;

} // namespace nQZVRQL200
