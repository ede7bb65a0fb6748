/*
 * Combines the strains of two or three gage channels into one rosette result through a single
 * scale expression. The base class handles the shared calculated-channel work, while this code
 * adds three attributes, held in a table that drives their reset, lookup, export and valid marks.
 * Verification attaches the gage inputs to the expression, and the build step then gives it the
 * orientation, measurement and type. Handing the expression out depends on that verification:
 * without the gages its type needs, it is refused.
 */
#include "tRosetteStrainGageExpert.h"

#include "misc.h"
#include "origin.h"

namespace nQZTOVK100 {

namespace {

constexpr char kSource[] = "source/tRosetteStrainGageExpert";

// Used both for the name reported to callers and for applying the ranges, so the two cannot
// differ.
constexpr char kRangeInitializer[] = "nQZTOVK100::tRosetteStrainGageAttributeRangeInitializer";

using nQZHLX200::tAttributeBase;
using nQZTRAX100::tStatus2;

} // namespace

QZ_DEFINE_CLASS(tRosetteStrainGageExpert)

// Export, reset and valid marks in this order.
constexpr tOwnAttribute tRosetteStrainGageExpert::kAttributes[] = {
    QZ_OWN_ATTRIBUTE(tRosetteStrainGageExpert, _orientation),
    QZ_OWN_ATTRIBUTE(tRosetteStrainGageExpert, _rosetteType),
    QZ_OWN_ATTRIBUTE(tRosetteStrainGageExpert, _measurementType),
};
constexpr tOwnAttributeTable tRosetteStrainGageExpert::kTable(tRosetteStrainGageExpert::kAttributes);

void tRosetteStrainGageExpert::getAttributeRangeInitializerClassName(nQZCABS100::tNarrowString& name) {
    name = kRangeInitializer;
}

void tRosetteStrainGageExpert::initializeAttributes(tStatus2& status) {
    // A later one resets the rosette's own attributes only: the base's do not run again.
    if (!kTable.beginInitialization(this, _initialized, _accessor, status))
        return;
    tCalculatedMeasurementExpert::initializeAttributes(status);
    // The initializer's ranges hold the values to its sets (a type or measurement outside them,
    // an orientation that is not finite, are refused as they are written); the defaults are the
    // rosette's own, the rectangular rosette among them.
    applyRangeInitializer(kRangeInitializer, *static_cast<nQZHLX200::iAttributeProvider*>(this), status);
    // The defaults follow the base's initialisation and the range initializer, so they are the
    // last ones written here; a fatal status stops the rest.
    if (status.isNotFatal())
        _orientation.setDefaultValue(0.0, status);
    if (status.isNotFatal())
        _rosetteType.setDefaultValue(nQZCABA100::kRosetteType2, status);
    if (status.isNotFatal())
        _measurementType.setDefaultValue(nQZCABA100::kRosetteMeasurement1, status);
}

size_t tRosetteStrainGageExpert::gagesNeeded() const {
    // Only type 1, the tee, needs two gages; any other value counts as three. There is no status
    // here, so callers that must report a failed read fetch the type themselves.
    return _rosetteType.getCurrentValue() == nQZCABA100::kRosetteType1 ? 2 : 3;
}

void tRosetteStrainGageExpert::verifyConfiguration(tStatus2& status) {
    if (status.isFatal())
        return;
    // Runs before the input list is read below. Its failure does not skip the clearing that
    // follows.
    tCalculatedMeasurementExpert::verifyConfiguration(status);
    // The gages of this verification only: an input of an earlier one may be gone.
    _rosette.setFirstInputPtr(nullptr);
    // Cleared ahead of the early return, so a failed verification leaves no gage attached and
    // getInputExpression refuses.
    _rosette.setSecondInputPtr(nullptr);
    _rosette.setThirdInputPtr(nullptr);
    if (status.isFatal() || _channelName.empty())
        return;
    const size_t count = _inputExpressions.size();
    if (count > 0)
        _rosette.setFirstInputPtr(_inputExpressions[0].item);
    if (count > 1)
        _rosette.setSecondInputPtr(_inputExpressions[1].item);
    // For a tee the third pointer stays null even when 12283 names three channels.
    if (count > 2 && gagesNeeded() > 2)
        _rosette.setThirdInputPtr(_inputExpressions[2].item);
    // Reads the type through the status, so that a failed read is reported before the count is
    // judged by it.
    _rosetteType.getAttributeValueRef(status);
    // With two inputs and a type that needs three, the first two gages are attached, the third
    // stays null, and 2 < 3 is refused.
    if (status.isNotFatal() && count < gagesNeeded())
        refuseInputChannels(gagesNeeded() == 2 ? "names fewer than the two gages of a tee rosette"
                                               : "names fewer than the three gages of the rosette type",
                            status);
    // Comes last so that a failure from the steps above gets the channel's name.
    nameChannelInFailure(_channelName, status);
}

void tRosetteStrainGageExpert::buildScalingChain(tStatus2& status) {
    if (status.isFatal())
        return;
    buildSharedPart(status);
    if (status.isFatal() || _channelName.empty())
        return;
    // The three values are read before one is applied, so a failed read leaves the expression with
    // its former settings.
    const double orientation = _orientation.getAttributeValueRef(status);
    const int32_t measurement = _measurementType.getAttributeValueRef(status);
    const int32_t type = _rosetteType.getAttributeValueRef(status);
    if (status.isNotFatal()) {
        _rosette.setRosetteOrientation(orientation);
        _rosette.setRosetteMeasurementType(static_cast<uint32_t>(measurement));
        _rosette.setRosetteType(static_cast<uint32_t>(type));
    }
    // getInputExpression reports this flag to the expression's user.
    _changed = 1;
    // Marked only on success, so settings that failed to apply stay pending.
    if (status.isNotFatal())
        kTable.markValid(this);
    nameChannelInFailure(_channelName, status);
}

tAttributeBase* tRosetteStrainGageExpert::findDeviceAttribute(int32_t attributeID, uint64_t,
                                                              tStatus2& status) {
    return getAttribute(attributeID, status);
}

tAttributeBase* tRosetteStrainGageExpert::findAttribute(int32_t attributeID, tStatus2& status) {
    return getAttribute(attributeID, status);
}

void tRosetteStrainGageExpert::exportUserDesiredValues(nQZKOB100::iObjectWriter& writer, tStatus2& status) {
    if (status.isFatal())
        return;
    // The rosette's own attributes are written ahead of the base's.
    kTable.exportDesired(this, writer, status);
    tCalculatedMeasurementExpert::exportUserDesiredValues(writer, status);
}

nQZVRQL200::iInputExpression* tRosetteStrainGageExpert::getInputExpression(int32_t& changed,
                                                                           tStatus2& status) {
    if (status.isFatal())
        return nullptr;
    // A missing gage would reach the scaler as the raw buffer: no expression without them.
    if (!_rosette.getFirstInputPtr() || !_rosette.getSecondInputPtr() ||
        (gagesNeeded() > 2 && !_rosette.getThirdInputPtr())) {
        refuseInputChannels("names fewer gages than the rosette type needs", status);
        return nullptr;
    }
    // The caller's flag is overwritten, not merged, and is left alone when the expression is
    // refused.
    changed = _changed;
    return &_rosette;
}

tAttributeBase* tRosetteStrainGageExpert::getAttribute(int32_t attributeID, tStatus2& status) {
    if (status.isFatal())
        return nullptr;
    // The own table is searched first, so the base is asked only for IDs it does not hold.
    if (tAttributeBase* own = kTable.find(this, attributeID))
        return own;
    return tCalculatedMeasurementExpert::getAttribute(attributeID, status);
}

} // namespace nQZTOVK100
