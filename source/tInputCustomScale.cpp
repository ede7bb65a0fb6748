/*
 * Holds a linear, a polynomial and a table scale side by side and links the active one into a
 * chain of input expressions. A setter loads one scale and makes it active, and chain then
 * connects it to the lower input, with a units conversion before it if asked. The single-value
 * conversions up and down choose by the scale type passed in, not by the active scale, so the
 * caller must pass the type that matches the last successful setter.
 */
#include "tInputCustomScale.h"

#include "misc.h"
#include "qzcaba/namedConstants.h"
#include "tCustomScaleExpert.h"
#include "tUnitsConversion.h"

namespace nQZTOVK100 {

namespace {

using nQZTRAX100::tStatus2;
using namespace nQZCABA100;

constexpr char kSource[] = "source/tInputCustomScale";
// Pre-scaled values closer than this are one value.
constexpr double kDistinctPreScaled = 1e-7;

} // namespace

void tInputCustomScale::setLinear(double slope, double intercept, tStatus2& status) {
    if (status.isFatal())
        return;
    _linear.setScalingValues(slope, intercept);
    _active = &_linear;
}

// Uses the same table object as setTable, so each of the two replaces the other's points.
void tInputCustomScale::setMapRanges(const tDoubleList& preScaled, const tDoubleList& scaled,
                                     tStatus2& status) {
    if (status.isFatal())
        return;
    _table.setScalingValues(preScaled, scaled, status);
    if (status.isNotFatal())
        _active = &_table;
}

void tInputCustomScale::setPolynomial(const tDoubleList& reverse, const tDoubleList& forward,
                                      tStatus2& status) {
    if (status.isFatal())
        return;
    // The copy is made first because it can fail: the stored reverse coefficients are swapped in
    // only after the forward ones were accepted, so an error never leaves a new reverse list
    // beside old forward ones.
    tDoubleList copy(reverse);
    if (copy.allocationFailed()) {
        QZ_RAISE(status, kErrorOutOfMemory, nullptr);
        return;
    }
    _polynomial.setCoefficients(forward, status);
    if (status.isFatal())
        return;
    _reverse.swap(copy);
    _active = &_polynomial;
}

void tInputCustomScale::setTable(const tDoubleList& preScaled, const tDoubleList& scaled,
                                 const tText& scaleName, const tText& channelName, tStatus2& status) {
    if (status.isFatal())
        return;
    // Writing i + 1 < size keeps an empty list from wrapping around. Only neighbours are compared,
    // in rising or falling order: 1.0 next to 1.00000005 is refused (5e-8 apart), 1.0 next to
    // 1.000001 passes.
    for (size_t i = 0; i + 1 < preScaled.size(); ++i) {
        const double difference = preScaled[i] - preScaled[i + 1];
        if ((difference < 0.0 ? -difference : difference) < kDistinctPreScaled) {
            tCustomScaleExpert::raiseNamingScale(kErrorTablePreScaledNotDistinct, scaleName, channelName,
                                                 QZ_ORIGIN, status);
            return;
        }
    }
    _table.setScalingValues(preScaled, scaled, status);
    // A table that was refused does not become active; the previous choice stays.
    if (status.isNotFatal())
        _active = &_table;
}

// Pre-scaled to scaled, in place. Every type other than linear and polynomial, map ranges
// included, is looked up in the table. With slope 2 and intercept 1, 3 becomes 7.
bool tInputCustomScale::up(double& value, int32_t scaleType, int32_t coerce, tStatus2& status) const {
    if (status.isFatal())
        return false;
    if (scaleType == kScaleTypeLinear)
        value = _linear.getM() * value + _linear.getB();
    else if (scaleType == kScaleTypePolynomial)
        value = tUnitsConversion::evaluatePolynomial(value, _polynomial.getCoefficients(), status);
    else
        tCustomScaleExpert::lookUpScaleTable(value, _table.getXValues(), _table.getYValues(), coerce, status);
    return status.isNotFatal();
}

// The inverse of up: 7 goes back to (7 - 1) / 2 = 3. A polynomial is not solved but evaluated with
// its own reverse coefficients, so a round trip is only as exact as the two sets agree. The table
// is searched with its X and Y lists exchanged.
bool tInputCustomScale::down(double& value, int32_t scaleType, int32_t coerce, tStatus2& status) const {
    if (status.isFatal())
        return false;
    if (scaleType == kScaleTypeLinear)
        value = (value - _linear.getB()) / _linear.getM();
    else if (scaleType == kScaleTypePolynomial)
        value = tUnitsConversion::evaluatePolynomial(value, _reverse, status);
    else
        tCustomScaleExpert::lookUpScaleTable(value, _table.getYValues(), _table.getXValues(), coerce, status);
    return status.isNotFatal();
}

// With both flags the path is lower, units conversion, scale; with fromScale alone, lower, scale;
// with preConversion alone, lower, units conversion; with neither, lower itself is returned.
nQZVRQL200::iInputExpression* tInputCustomScale::chain(nQZVRQL200::iInputExpression* lower,
                                                       bool preConversion, bool fromScale, tStatus2& status) {
    if (status.isFatal())
        return nullptr;
    _unitsConversion.setInputPtr(lower);
    nQZVRQL200::iInputExpression* scaleInput =
        preConversion && fromScale ? static_cast<nQZVRQL200::iInputExpression*>(&_unitsConversion) : lower;
    // All three scales get the input, whichever is active.
    _linear.setInputPtr(scaleInput);
    _polynomial.setInputPtr(scaleInput);
    _table.setInputPtr(scaleInput);
    // Needs a setter to have succeeded before, as that is what gives _active its scale.
    if (fromScale)
        return requireNonNull(_active, status);
    return preConversion ? &_unitsConversion : lower;
}

} // namespace nQZTOVK100
