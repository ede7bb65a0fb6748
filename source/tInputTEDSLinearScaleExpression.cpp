/*
 * Evaluates the four mapping kinds for single values in both directions, and passes the same kind,
 * m and b to the factory that builds the scaler for acquired data. The formulas only mark a result
 * as undefined. convert wraps them for scaleForward and scaleReverse, checks status and kind
 * first, and turns an undefined result into an error.
 */
#include "tInputTEDSLinearScaleExpression.h"
#include "origin.h"
#include "qzcaba/namedConstants.h"

#include <cmath>

#include "qzbriv/tScalerFactory.h"
#include "qzhlx/reportKeys.h"
#include "qzhlx/tIntrinsicTypeReportable.h"
#include "qztrax/tStatus2.h"
#include "qztrax/tStatus2Description.h"

namespace nQZTOVK100 {

namespace {

constexpr char kSource[] = "source/tInputTEDSLinearScaleExpression";

using nQZCABA100::kErrorTedsLinearModeUnknown;
using nQZCABA100::kErrorValueOutOfRange;

// A conversion's result, or why there is none.
struct tConversion {
    double value;
    // False after a zero divisor or a result that is not finite; value must then not be used.
    bool defined;
};

tConversion quotient(double numerator, double divisor) {
    if (divisor == 0.0)
        return {0.0, false};
    const double value = numerator / divisor;
    // A tiny divisor passes the zero test but can still overflow: 1e300 / 1e-300 becomes infinite
    // and is marked undefined.
    return {value, std::isfinite(value)};
}

// With m = 2, b = 1 and x = 4, kinds 0 to 3 give 9, 0.4, 1.5 and 1 / 1.5; reverse takes each of
// them back to 4, within rounding.
tConversion forward(uint32_t kind, double m, double b, double x) {
    switch (kind) {
    case 0: {
        const double y = m * x + b;
        return {y, std::isfinite(y)};
    }
    case 1:
        return quotient(m, x + b);
    case 2: {
        const tConversion q = quotient(m, x);
        // Both tests are needed: for x = 0 the sum is just b, which is finite though m / x does
        // not exist.
        return {q.value + b, q.defined && std::isfinite(q.value + b)};
    }
    default: {
        const tConversion q = quotient(m, x);
        // Without this return, x = 0 would go on with a quotient of 0 and yield 1 / b as if it
        // were a result.
        if (!q.defined)
            return q;
        return quotient(1.0, q.value + b);
    }
    }
}

tConversion reverse(uint32_t kind, double m, double b, double y) {
    switch (kind) {
    case 0:
        // A slope of 0 maps every x to b, so there is no way back and quotient marks it undefined.
        return quotient(y - b, m);
    case 1: {
        const tConversion q = quotient(m, y);
        return {q.value - b, q.defined && std::isfinite(q.value - b)};
    }
    case 2:
        return quotient(m, y - b);
    default: {
        const tConversion q = quotient(1.0, y);
        if (!q.defined)
            return q;
        return quotient(m, q.value - b);
    }
    }
}

// The value that has no image goes into the description; a description that cannot be made does
// not hide the error.
void reportUndefined(double value, nQZTRAX100::tStatus2& status) {
    // Trouble in building the description lands in this separate status and cannot displace the
    // error raised below.
    nQZTRAX100::tStatus2 scratch;
    nQZTRAX100::tStatus2Description description;
    const nQZTRAX100::tIntrinsicTypeReportable<double> reportable(value, scratch);
    description.addReportItem(nQZHLX200::kReportKeyValue, reportable, scratch);
    QZ_RAISE(status, kErrorValueOutOfRange, scratch.isNotFatal() ? &description : nullptr);
}

double convert(tConversion (*mapping)(uint32_t, double, double, double), uint32_t kind, double m, double b,
               double value, nQZTRAX100::tStatus2& status) {
    if (status.isFatal())
        return value;
    // Must come before the mapping, whose default branch would compute a kind of 7 as kind 3.
    if (kind > 3) {
        QZ_RAISE(status, kErrorTedsLinearModeUnknown, nullptr);
        return value;
    }
    const tConversion result = mapping(kind, m, b, value);
    if (!result.defined) {
        // An infinity or NaN would travel into the range pushed to the device.
        reportUndefined(value, status);
        return value;
    }
    return result.value;
}

} // namespace

tInputTEDSLinearScaleExpression::~tInputTEDSLinearScaleExpression() = default;

nQZBRIV100::iScaler* tInputTEDSLinearScaleExpression::createScaler(const nQZVRQL200::tScalerContext& context,
                                                                   nQZTRAX100::tStatus2& status) {
    if (status.isFatal())
        return nullptr;
    // The input's scaler has to exist first because the factory takes it as an argument.
    nQZBRIV100::iScaler* input = _input ? _input->createScaler(context, status) : nullptr;
    return nQZBRIV100::tScalerFactory::createInputTEDSLinearScaler(_mappingKind, _m, _b, input, status);
}

double tInputTEDSLinearScaleExpression::scaleForward(double value, nQZTRAX100::tStatus2& status) const {
    return convert(&forward, _mappingKind, _m, _b, value, status);
}

double tInputTEDSLinearScaleExpression::scaleReverse(double value, nQZTRAX100::tStatus2& status) const {
    // For kind 2 with b = 1, a value of 1 is refused, since y - b leaves a zero divisor.
    return convert(&reverse, _mappingKind, _m, _b, value, status);
}

} // namespace nQZTOVK100
