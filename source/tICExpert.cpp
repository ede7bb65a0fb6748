/*
 * Treats a sensor's voltage as a straight line in temperature, both as an expression for whole
 * measurements and as single-value conversions. Initialisation gives the attributes their
 * defaults, verification refuses a slope that cannot be inverted, and the build then loads slope
 * and offset into the linear expression and places it over the lower expert's input. The
 * conversions read the attributes themselves, not the built expression, so they follow a changed
 * slope before the next build.
 */
#include "tICExpert.h"

#include "misc.h"
#include "qzcaba/namedConstants.h"
#include "qzhlx/attributeCreation.h"
#include "qzplov/tGenericStatusDescriptionWithF64.h"
#include "rangeConstants.h"

namespace nQZTOVK100 {

namespace {

using nQZTRAX100::tStatus2;
using namespace nQZCABA100;

constexpr char kSource[] = "source/tICExpert";

constexpr double kDefaultSlope = 1.0;
constexpr double kDefaultOffset = 0.0;
constexpr double kDefaultMaximum = 100.0;
constexpr double kDefaultMinimum = 0.0;

} // namespace

// In export order. Both enter the pushed range and the linear expression.
constexpr tOwnAttribute tICExpert::kAttributes[] = {
    QZ_OWN_ATTRIBUTE(tICExpert, _slope).with(kRoleEntersConversion | kRoleEntersScale),
    QZ_OWN_ATTRIBUTE(tICExpert, _offset).with(kRoleEntersConversion | kRoleEntersScale),
};

namespace {
constexpr tExpertDeclaration kDeclaration =
    declareExpert<tICExpert>(nullptr, tICExpert::kAttributes, kOptionNoRangeInitializer);
} // namespace

QZ_DEFINE_CLASS(tICExpert)

tICExpert::tICExpert() : tTransducerExpert(kDeclaration) {}

tICExpert::~tICExpert() = default;

void tICExpert::giveDefaults(tStatus2& status) {
    // Finite ranges: a NaN or an infinity is refused at the write.
    nQZHLX200::iAttributeProvider& self = *this;
    nQZHLX200::addDoubleAttribute(self, kAttrIcSlope, kDefaultSlope, kRangeFinite, status);
    nQZHLX200::addDoubleAttribute(self, kAttrIcOffset, kDefaultOffset, kRangeFinite, status);
    nQZHLX200::addDoubleAttribute(self, kAttrMax, kDefaultMaximum, kRangeFinite, status);
    nQZHLX200::addDoubleAttribute(self, kAttrMin, kDefaultMinimum, kRangeFinite, status);
}

void tICExpert::bindAttributes(tStatus2& status) {
    giveDefaults(status);
}

void tICExpert::initializeAttributes(tStatus2& status) {
    if (status.isFatal())
        return;
    // The first run binds the owners and applies the device's initializer after the defaults.
    if (!isInitialized()) {
        // The base reaches giveDefaults through bindAttributes on this path, hence the return:
        // falling through would apply the defaults a second time, after the device's initializer.
        tTransducerExpert::initializeAttributes(status);
        return;
    }
    // Every later run is the same: the limits too go back to their defaults; the connection
    // attributes stay, as there is nothing of the sensor's in them.
    giveDefaults(status);
    // Must follow the defaults, which would otherwise overwrite what the device's initializer
    // sets.
    applyLowerRangeInitializer(_lowerExpert, *static_cast<nQZHLX200::iAttributeProvider*>(this), status);
}

// Shared by verification and the inverse conversion, so both refuse a zero slope with the same
// error. The outputs are written even when it returns false; callers must go by the result or the
// status.
bool tICExpert::readSlopeAndOffset(double& slope, double& offset, tStatus2& status) {
    slope = _slope.getAttributeValueRef(status);
    offset = _offset.getAttributeValueRef(status);
    if (status.isFatal())
        return false;
    // Only an exact zero is refused; negative and very small slopes pass.
    if (slope != 0.0)
        return true;
    nQZPLOV100::tGenericStatusDescriptionWithF64 description;
    description.set(nQZPLOV100::kUsageProblem, u"a slope of 0 maps every voltage to one temperature", status);
    description.setAttributeAndCorrespondingValue(kAttrIcSlope, slope, status);
    description.set(nQZPLOV100::kUsageChannelName, _channelName, status);
    // Filling the description can fail too; that earlier error is then kept instead of being
    // replaced by this one.
    if (status.isNotFatal())
        QZ_RAISE(status, kErrorValueOutOfRange, &description);
    return false;
}

void tICExpert::verifySteps(tStatus2& status) {
    double slope = 0.0;
    double offset = 0.0;
    // The result can be dropped because a refusal is already in the status.
    readSlopeAndOffset(slope, offset, status);
}

// A zero slope is not tested again here; verifySteps is the step that reports it.
void tICExpert::buildSteps(tStatus2& status) {
    if (isAnyOwnAttributeUnprocessed(kRoleEntersScale))
        markRangeChanged();
    const double slope = _slope.getAttributeValueRef(status);
    const double offset = _offset.getAttributeValueRef(status);
    if (status.isFatal())
        return;
    _linearExpression.setScalingValues(slope, offset);
    takeLowerInput(_linearExpression, tLowerInputChange::kAsReported, status);
}

nQZVRQL200::iInputExpression* tICExpert::getInputExpression(int32_t& changed, tStatus2& status) {
    if (status.isFatal())
        return nullptr;
    // The flag is only ever raised, never cleared, so the caller must initialise it, and a change
    // reported by another expert survives.
    if (isRangeChanged())
        changed = 1;
    return &_linearExpression;
}

nQZVRQL200::iInputExpression* tICExpert::getNormalizedInputExpression(tStatus2&) {
    // Null comes back with the status untouched, so it means "no such expression" and not a
    // failure.
    return nullptr;
}

double tICExpert::normalizedToElectrical(double, tStatus2&) {
    return 0.0;
}

double tICExpert::electricalToNormalized(double, tStatus2&) {
    return 0.0;
}

// On a failed status the value stays as it was. With slope 100 and offset -50, 0.75 V becomes 25.
void tICExpert::physicalFromElectrical(double& value, int32_t, int32_t, tStatus2& status) {
    const double slope = _slope.getAttributeValueRef(status);
    const double offset = _offset.getAttributeValueRef(status);
    if (status.isNotFatal())
        value = slope * value + offset;
}

void tICExpert::electricalFromPhysical(double& value, int32_t, int32_t, tStatus2& status) {
    double slope = 0.0;
    double offset = 0.0;
    // The zero test has to come before the division. With slope 100 and offset -50, 25 goes back
    // to (25 + 50) / 100 = 0.75 V.
    if (readSlopeAndOffset(slope, offset, status))
        value = (value - offset) / slope;
}

} // namespace nQZTOVK100
