/*
 * Applies a named custom scale from storage to a channel whose raw values come from a lower
 * expert. Verification loads the scale when its name is unchecked, settles the units, and refuses
 * a name and units that contradict each other. If something changed, the build step converts the
 * lower expert's limits into scaled units and holds them until takeScaledRange writes them into
 * the range attributes. The change flag, the from-scale flag and the pre-scaled units carry state
 * between these steps, so their order matters. A declaration passed at construction supplies the
 * attribute table, measurement type and range initializer.
 */
#include "tCustomScaleExpert.h"

#include <utility>

#include "misc.h"
#include "qzhlx/tDiscreteRangeErrorDescription.h"
#include "qzmuv/stringUtilities.h"
#include "qzyot/storage.h"
#include "tUnitsConversion.h"

namespace nQZTOVK100 {

namespace {

using nQZHLX200::tAttribute;
using nQZHLX200::tAttributeBase;
using nQZPLOV100::tGenericStatusDescription;
using nQZTRAX100::tStatus2;
using namespace nQZCABA100;

constexpr char kSource[] = "source/tCustomScaleExpert";
constexpr char kStringPackClass[] = "nQZGORM100::tWBEnglishStringPack";

constexpr int32_t kUsageScaleName = nQZPLOV100::kUsageScaleName;
constexpr int32_t kUsagePreScaledCount = 146;
constexpr int32_t kUsageScaledCount = 147;
constexpr int32_t kUsageUnitsFromScale = 174;
// Pre-scaled values closer than this are one value.
constexpr double kDistinctPreScaled = 1e-7;

// An empty list also counts as all zero, so a polynomial without coefficients is refused by the
// same test.
bool allZero(const nQZCABS100::tVector<double>& coefficients) {
    for (double c : coefficients)
        if (c != 0.0)
            return false;
    return true;
}

// to := a copy of from; -50352 when it cannot be made.
bool copyList(nQZCABS100::tVector<double>& to, const nQZCABS100::tVector<double>& from, tStatus2& status) {
    // The copy is built aside and swapped in only once it has its memory, so a failure leaves the
    // target list as it was.
    nQZCABS100::tVector<double> copy(from);
    if (copy.allocationFailed()) {
        QZ_RAISE(status, kErrorOutOfMemory, nullptr);
        return false;
    }
    to.swap(copy);
    return true;
}

} // namespace

QZ_DEFINE_CLASS(tCustomScaleExpert)

tCustomScaleExpert::tCustomScaleExpert(const tCustomScaleDeclaration& declaration)
    : _declaration(declaration) {}

tCustomScaleExpert::~tCustomScaleExpert() {
    int32_t fresh = 0;
    releaseInstance(_stringPack, fresh);
}

// The attribute table works on the object as the class named in the declaration, so this pointer
// is cast to that class first. The result is cached; a null result is tried again at the next
// call.
void* tCustomScaleExpert::declaredSelf() {
    if (!_self)
        _self = ___CPPVOXDynamicCast(_declaration.classID);
    return _self;
}

void tCustomScaleExpert::getAttributeRangeInitializerClassName(nQZCABS100::tNarrowString& name) {
    name.assign(_declaration.rangeInitializer);
}

void tCustomScaleExpert::describeMeasurementType(tGenericStatusDescription& description) {
    tStatus2 scratch;
    description.setAttributeAndCorrespondingValue(_declaration.measurementTypeID, _measurementType, scratch);
}

// True says only that the lower expert has the attribute; reading it may still have failed, which
// the status tells. On false the previous measurement type is kept.
bool tCustomScaleExpert::readMeasurementType(tStatus2& status) {
    _unitsAttributeID = 0;
    auto* usage = attributeCast<tAttribute<int32_t>>(
        requireNonNull(findAttributeIn(_lowerExpert, _declaration.measurementTypeID, status), status));
    if (!usage)
        return false;
    _measurementType = usage->getAttributeValueRef(status);
    return true;
}

void tCustomScaleExpert::initializeAttributes(tStatus2& status) {
    if (status.isFatal())
        return;
    // Own attributes come first because the next call sets _initialized. In the reverse order the
    // first run would find the flag set and reset these attributes instead of checking and binding
    // them.
    prepareOwnAttributes(status);
    initializeConnectionAndRanges(status);
}

void tCustomScaleExpert::initializeConnectionAndRanges(tStatus2& status) {
    if (status.isFatal())
        return;
    // Once initialised, the attributes keep their owners and ranges and only go back to their
    // defaults.
    if (_initialized == 1) {
        _connectionName.resetAttributeToDefaultAndCommit(status);
        _channelTerminalNames.resetAttributeToDefaultAndCommit(status);
        _deviceTerminalNames.resetAttributeToDefaultAndCommit(status);
        return;
    }
    _connectionName.checkAttributeAllocation(status);
    _channelTerminalNames.checkAttributeAllocation(status);
    _deviceTerminalNames.checkAttributeAllocation(status);
    if (status.isFatal())
        return;
    _connectionName.setOwner(_accessor);
    _channelTerminalNames.setOwner(_accessor);
    _deviceTerminalNames.setOwner(_accessor);
    nQZCABS100::tNarrowString className;
    getAttributeRangeInitializerClassName(className);
    if (className.allocationFailed()) {
        QZ_RAISE(status, kErrorOutOfMemory, nullptr);
        return;
    }
    // The initializer receives this expert as an attribute provider, so it runs after the
    // allocations are checked and the owners are set.
    applyRangeInitializer(className.c_str(), *static_cast<nQZHLX200::iAttributeProvider*>(this), status);
    // A failed initializer leaves the expert to be initialised in full again.
    if (status.isNotFatal())
        _initialized = 1;
}

// Component, source and line are passed in so that the error carries the origin its caller names.
// Trouble while filling the description goes to a scratch status and cannot hide the error being
// raised.
void tCustomScaleExpert::raiseNamingScale(int32_t code, const tText& scaleName, const tText& channelName,
                                          const char* component, const char* source, int32_t line,
                                          tStatus2& status) {
    tStatus2 scratch;
    tGenericStatusDescription description;
    description.set(kUsageScaleName, scaleName, scratch);
    description.set(nQZPLOV100::kUsageChannelName, channelName, scratch);
    nQZTRAX100::raiseStatus(status, code, component, source, line, &description);
}

void tCustomScaleExpert::raiseAboutScale(int32_t code, const tText& name, tStatus2& status) {
    raiseNamingScale(code, name, _channelName, QZ_ORIGIN, status);
}

// Loads one scale, checks that its data can be used, and passes it to the setter for its type. The
// scale type and units kept in this object change only after the setter has succeeded.
void tCustomScaleExpert::retrieveScale(const tText& name, tStatus2& status) {
    if (!_storageSessionAccessor) {
        QZ_RAISE(status, kErrorRequiredServiceMissing, nullptr);
        return;
    }
    nQZYOT100::iStorageSession* session = _storageSessionAccessor->getStorageSession(status);
    nQZYOT100::tScaleSpecification scale;
    nQZYOT100::tScaleManagerForTOVK manager(session, status);
    manager.retrieveScale(name, scale, status);
    const int32_t type = scale.getScaleType(status);
    if (status.isFatal())
        return;

    switch (type) {
    case kScaleTypeLinear: {
        const double slope = scale.getLinearScaleSlope(status);
        const double intercept = scale.getLinearScaleIntercept(status);
        if (status.isFatal())
            return;
        // A zero slope maps every raw value to the intercept, so a scaled limit could not be
        // converted back.
        if (slope == 0.0)
            raiseAboutScale(kErrorLinearSlopeZero, name, status);
        else
            setLinearScaling(slope, intercept, status);
        break;
    }
    case kScaleTypeMapRanges: {
        tDoubleList preScaled;
        tDoubleList scaled;
        // Minimum goes in first in both lists, so equal indexes form one point of the mapping.
        preScaled.push_back(scale.getMapRangesScaleRawMin(status));
        preScaled.push_back(scale.getMapRangesScaleRawMax(status));
        scaled.push_back(scale.getMapRangesScaleScaledMin(status));
        scaled.push_back(scale.getMapRangesScaleScaledMax(status));
        if (preScaled.allocationFailed() || scaled.allocationFailed())
            QZ_RAISE(status, kErrorOutOfMemory, nullptr);
        if (status.isFatal())
            return;
        // The sign is dropped, so a raw range given as 10 to 0 passes like 0 to 10. Raw ends of 0
        // and 0.00000005 lie closer than the threshold and are refused, as two such points fix no
        // slope.
        const double difference = preScaled[0] - preScaled[1];
        if (kDistinctPreScaled > (difference < 0.0 ? -difference : difference))
            raiseAboutScale(kErrorMapRangesPreScaledEqual, name, status);
        else
            setMapRangesScaling(preScaled, scaled, status);
        break;
    }
    case kScaleTypePolynomial: {
        tDoubleList forward;
        tDoubleList reverse;
        if (!copyList(forward, scale.getPolyScaleForwardCoeffsRef(status), status) ||
            !copyList(reverse, scale.getPolyScaleReverseCoeffsRef(status), status))
            return;
        // Both directions are needed, forward for readings and reverse for limits sent down, so
        // each list must hold a nonzero coefficient. Note that the setter takes the reverse list
        // first.
        if (allZero(forward))
            raiseAboutScale(kErrorForwardCoeffsAllZero, name, status);
        else if (allZero(reverse))
            raiseAboutScale(kErrorReverseCoeffsAllZero, name, status);
        else
            setPolynomialScaling(reverse, forward, status);
        break;
    }
    case kScaleTypeTable: {
        tDoubleList preScaled;
        tDoubleList scaled;
        if (!copyList(preScaled, scale.getTableScaleRawValuesRef(status), status) ||
            !copyList(scaled, scale.getTableScaleScaledValuesRef(status), status))
            return;
        // Empty lists are tested before the sizes are compared, so a table with one empty column
        // gets the error for that column and not a mismatch of counts.
        if (preScaled.empty()) {
            raiseAboutScale(kErrorTablePreScaledEmpty, name, status);
        } else if (scaled.empty()) {
            raiseAboutScale(kErrorTableScaledEmpty, name, status);
        } else if (preScaled.size() != scaled.size()) {
            tStatus2 scratch;
            tGenericStatusDescription description;
            description.set(kUsageScaleName, name, scratch);
            description.set(kUsagePreScaledCount, static_cast<uint32_t>(preScaled.size()), scratch);
            description.set(kUsageScaledCount, static_cast<uint32_t>(scaled.size()), scratch);
            description.set(nQZPLOV100::kUsageChannelName, _channelName, scratch);
            QZ_RAISE(status, kErrorTableSizesDiffer, &description);
        } else {
            // The sizes are equal from here on, which the pairing by index relies on.
            sortPairedVectors(preScaled, scaled);
            setTableScaling(preScaled, scaled, status);
        }
        break;
    }
    default:
        _fromScale = 0;
        QZ_RAISE(status, kErrorUnknownScaleType, nullptr);
        break;
    }
    // The refusals above only leave the switch, so this test is what keeps a rejected scale from
    // replacing the stored type and units.
    if (status.isFatal())
        return;
    // Only a scale that loaded replaces what the expressions hold.
    _scaleType = type;
    // Zero means the scale states no pre-scaled units; the units checks then skip their
    // comparison.
    _preScaledUnits = scale.getRawUnits(status);
    copyText(_scaleUnits, scale.getEngineeringUnitsRef(status), status);
}

void tCustomScaleExpert::verifyConfiguration(tStatus2& status) {
    if (status.isFatal() || _channelName.empty())
        return;
    _alternateUnits = getAlternateUnitsFlag(status);
    // The flag starts low in each pass and goes up when the scale name or a units attribute is
    // checked again. The cross-checks below and buildScalingChain do nothing while it stays low.
    clearRangeChanged();
    _scaleNameAttribute = &getScaleNameAttribute();
    tScaleNameAttribute& nameAttribute = *_scaleNameAttribute;
    if (nameAttribute.getValidMark() == 0) {
        markRangeChanged();
        // Loading comes before determineUnits because the units check compares against the
        // pre-scaled units the scale brings. An empty name loads nothing but still counts as a
        // change.
        const tText& name = nameAttribute.getAttributeValueRef(status);
        if (status.isNotFatal() && nQZMUV200::isNotEmpty(name))
            retrieveScale(name, status);
        if (status.isFatal())
            return;
    }
    // Zero stands for no units attribute; writeUnitsText then looks up no text.
    _unitsAttributeID = 0;
    _unitsValue = 0;
    determineUnits(status);
    if (status.isFatal() || !isRangeChanged())
        return;

    const bool named = nQZMUV200::isNotEmpty(nameAttribute.getCurrentValue());
    // Units that are to come from a scale need a scale name.
    if (!named && _fromScale == 1) {
        tStatus2 scratch;
        tGenericStatusDescription description;
        describeMeasurementType(description);
        description.setAttributeAndCorrespondingValue(_unitsAttributeID, _unitsValue, scratch);
        description.setAttributeAndCorrespondingValue(nameAttribute.getID(), nameAttribute.getCurrentValue(),
                                                      scratch);
        description.set(nQZPLOV100::kUsageChannelName, _channelName, scratch);
        QZ_RAISE(status, kErrorUnitsNotSupported, &description);
        return;
    }
    // The opposite contradiction: a scale is named but the units are not taken from it. The
    // description also offers the from-scale setting as the value that would fit.
    if (named && _fromScale == 0) {
        tStatus2 scratch;
        tGenericStatusDescription description;
        description.setAttributeAndCorrespondingValue(_unitsAttributeID, _unitsValue, scratch);
        description.setWithEnumAttrValue(kUsageUnitsFromScale, _unitsAttributeID, kUnitsFromCustomScale,
                                         scratch);
        description.set(nQZPLOV100::kUsageChannelName, _channelName, scratch);
        description.setAttributeAndCorrespondingValue(nameAttribute.getID(), nameAttribute.getCurrentValue(),
                                                      scratch);
        QZ_RAISE(status, kErrorUnitsNotFromScale, &description);
        return;
    }
    // Checked only once it passed, so that a refused name and units are refused again.
    nameAttribute.setValidMark(1);
    writeUnitsText(status);
}

// The text comes from the scale when units are taken from it, and otherwise from the string table
// entry for the units attribute and its value.
void tCustomScaleExpert::writeUnitsText(tStatus2& status) {
    tText text;
    if (_fromScale == 0) {
        // The string pack is created on first need and kept until the destructor releases it, so
        // channels with scaled units do not load it here.
        if (!_stringPack) {
            int32_t bare = 0;
            const nQZKOB100::tClass record = nQZKOB100::tClass::forName(kStringPackClass, bare);
            // A failed class lookup needs no test of its own, since newStringResource returns at
            // once on a negative code and the code is raised below.
            _stringPack = newStringResource(record, bare);
            if (bare < 0)
                QZ_RAISE(status, bare, nullptr);
            if (status.isFatal())
                return;
        }
        if (_unitsAttributeID != 0)
            _stringPack->getString(nQZDUNK100::kStringTableAttributeValues, _unitsAttributeID, _unitsValue,
                                   status, text);
    } else {
        copyText(text, _scaleUnits, status);
    }
    if (text.allocationFailed())
        QZ_RAISE(status, kErrorOutOfMemory, nullptr);
    pushExpertValue(_unitsText, text, status);
}

// Creates an object of the given class and returns it only if it offers the string interface. On
// null the code holds the reason, and nothing is left for the caller to release.
nQZDUNK100::iStringResource* tCustomScaleExpert::newStringResource(const nQZKOB100::tClass& record,
                                                                   int32_t& code) {
    if (code < 0)
        return nullptr;
    nQZKOB100::tObject* instance = record.newInstance(code);
    auto* resource = code < 0 ? nullptr : nQZKOB100::kobCast<nQZDUNK100::iStringResource>(instance);
    if (resource)
        return resource;
    nQZTRAX100::raiseBare(code, kErrorRequiredObjectMissing);
    // An object without the wanted interface is still ours to delete, through the record that made
    // it. Deletion gets its own code because the shared one already holds an error.
    if (instance) {
        int32_t local = 0;
        record.deleteInstance(instance, local);
        nQZTRAX100::raiseBare(code, local);
    }
    return nullptr;
}

void tCustomScaleExpert::buildScalingChain(tStatus2& status) {
    // Lowered before the early returns, so takeScaledRange cannot hand out limits from an earlier
    // pass.
    _scaledRangeTaken = false;
    if (status.isFatal() || _channelName.empty() || !isRangeChanged())
        return;
    // A lower expert without both limits has no range to convert.
    if (!_lowerMaximum || !_lowerMinimum)
        return;
    double maximum = _lowerMaximum->getAttributeValueRef(status);
    double minimum = _lowerMinimum->getAttributeValueRef(status);
    int32_t inverted = 0;
    // The limits are converted in place, from the lower expert's units to scaled ones.
    convertToPhysical(maximum, kLimitRoleMaximum, 1, inverted, status);
    convertToPhysical(minimum, kLimitRoleMinimum, 1, inverted, status);
    if (status.isFatal())
        return;
    // A falling scale can turn the order over: with slope -2 and no intercept, limits 0 and 10
    // become 0 and -20, and the swap makes -20 the minimum.
    if (minimum > maximum)
        std::swap(minimum, maximum);
    _scaledMaximum = maximum;
    _scaledMinimum = minimum;
    _scaledRangeTaken = true;
}

void tCustomScaleExpert::deleteChannel(tText channelName, tStatus2& status) {
    // These point at attributes found in the lower expert, so they are dropped before the channel
    // is deleted. With both null, buildScalingChain converts nothing.
    _lowerMaximum = nullptr;
    _lowerMinimum = nullptr;
    tTovkan::deleteChannel(std::move(channelName), status);
}

// Searches this expert first and then the lower one. Connection and terminal names are the
// exception: unless the channel measures voltage or frequency, only the lower expert is asked.
nQZHLX200::tAttributeBase* tCustomScaleExpert::findAttribute(int32_t attributeID, tStatus2& status) {
    if (status.isFatal())
        return nullptr;
    const bool connection = attributeID == kAttrConnectionName || attributeID == kAttrChannelTerminalNames ||
                            attributeID == kAttrDeviceTerminalNames;
    int32_t type = _measurementType;
    // Before the first verification the lower expert says what the channel measures.
    if (connection && type == 0 && _lowerExpert) {
        // A separate status keeps a failed query from failing the search; the type then stays 0
        // and the request goes to the lower expert.
        tStatus2 own;
        if (auto* usage = nQZHLX200::attributeCast<tAttribute<int32_t>>(
                _lowerExpert->findAttribute(kAttrUsageType, own)))
            type = usage->getCurrentValue();
    }
    tAttributeBase* found = nullptr;
    if (type == kValueVoltage || type == kUsageFrequency || !connection) {
        found = getAttribute(attributeID, status);
        if (!found && _lowerExpert && status.isNotFatal())
            found = _lowerExpert->findAttribute(attributeID, status);
    } else if (_lowerExpert) {
        found = _lowerExpert->findAttribute(attributeID, status);
    }
    // An unknown attribute is reported by the null result alone, so the status for it is cleared.
    // Other errors stay.
    if (status.getCode() == kStatusAttributeUnknown)
        clearStatus(status);
    return found;
}

// Returns true only when the attributes were bound for the first time. False covers both a reset
// and a failure, which the status tells apart.
bool tCustomScaleExpert::prepareOwnAttributes(tStatus2& status) {
    if (status.isFatal())
        return false;
    void* self = declaredSelf();
    const tOwnAttributeTable& table = _declaration.attributes;
    tScaleNameAttribute& name = getScaleNameAttribute();
    if (_initialized == 1) {
        name.resetAttributeToDefaultAndCommit(status);
        _unitsText.resetAttributeToDefaultAndCommit(status);
        table.reset(self, status);
        return false;
    }
    name.checkAttributeAllocation(status);
    _unitsText.checkAttributeAllocation(status);
    table.checkAllocations(self, status);
    if (status.isFatal())
        return false;
    // Owners are set only after all allocations have passed, so a failure leaves none of these
    // attributes bound by this call.
    name.setOwner(_accessor);
    _unitsText.setOwner(_accessor);
    table.bindOwners(self, _accessor);
    return true;
}

void tCustomScaleExpert::exportUserDesiredValues(nQZKOB100::iObjectWriter& writer, tStatus2& status) {
    if (status.isFatal())
        return;
    getScaleNameAttribute().exportUserDesiredValue(writer, status);
    _unitsText.exportUserDesiredValue(writer, status);
    _declaration.attributes.exportDesired(declaredSelf(), writer, status);
    // The lower expert writes last, so its values follow this expert's own in the output.
    if (_lowerExpert)
        _lowerExpert->exportUserDesiredValues(writer, status);
}

tAttributeBase* tCustomScaleExpert::findOwnAttribute(int32_t attributeID) {
    if (attributeID == getScaleNameAttribute().getID())
        return &getScaleNameAttribute();
    if (attributeID == _unitsText.getID())
        return &_unitsText;
    return _declaration.attributes.find(declaredSelf(), attributeID);
}

// A miss leaves the status alone, which lets findAttribute go on to the lower expert.
tAttributeBase* tCustomScaleExpert::getAttribute(int32_t attributeID, tStatus2& status) {
    if (status.isFatal())
        return nullptr;
    return findOwnAttribute(attributeID);
}

void tCustomScaleExpert::takeScaledRange(tAttribute<double>& maximum, tAttribute<double>& minimum,
                                         tStatus2& status) {
    // Without a range from the latest buildScalingChain the attributes keep their values and
    // marks.
    if (status.isFatal() || !_scaledRangeTaken)
        return;
    maximum.assignValueIfDifferent(_scaledMaximum, status);
    minimum.assignValueIfDifferent(_scaledMinimum, status);
    // Marked as checked because the values were read back from below and are not a new request to
    // verify.
    maximum.setValidMark(1);
    minimum.setValidMark(1);
}

bool tCustomScaleExpert::lookUpScaleTable(double& value, const tDoubleList& from, const tDoubleList& to,
                                          int32_t coerce, tStatus2& status) {
    // Unusable lists give false without an error, so callers must look at the result as well as
    // the status.
    if (status.isFatal() || from.empty() || from.size() != to.size())
        return false;
    // Bounds from the smallest and largest; the look-up over the pairs as they are stored.
    double low = from[0];
    double high = from[0];
    // The list need not ascend. For a falling table whose scaled column is 10, 5, 0, the loop
    // finds 0 and 10, where taking the first entry as the minimum would give 10.
    for (double v : from) {
        low = v < low ? v : low;
        high = v > high ? v : high;
    }
    // Written as a negation so that NaN, which fails both comparisons, also counts as out of
    // range.
    if (!(value >= low && value <= high)) {
        if (coerce == 0) {
            QZ_RAISE(status, kErrorValueOutOfRange, nullptr);
            return false;
        }
        // With bounds 0 and 10, a value of 12 becomes 10 and -3 becomes 0.
        value = value < low ? low : high;
    }
    value = tUnitsConversion::interpolateTable(value, from, to, status);
    return status.isNotFatal();
}

bool tCustomScaleExpert::pushRangeWhenBothSet(tAttribute<double>& maximum, tAttribute<double>& minimum,
                                              const tDoubleList* tablePoints, const char* component,
                                              const char* source, int32_t line, tStatus2& status) {
    if (status.isFatal())
        return false;
    // Equal limits are refused too, as they span no range. The test precedes the one for default
    // states, so it also applies when only one side was set.
    if (minimum.getDesiredValue() >= maximum.getDesiredValue()) {
        reportConflictingAttributeValues(minimum, maximum, _channelName, component, source, line, status);
        return false;
    }
    // Remembered before the early return below, so buildScalingChain can read the device's range
    // back even when no user range is pushed.
    _lowerMaximum = attributeCast<tAttribute<double>>(findAttributeIn(_lowerExpert, maximum.getID(), status));
    _lowerMinimum = attributeCast<tAttribute<double>>(findAttributeIn(_lowerExpert, minimum.getID(), status));
    // One side alone is no error: the device keeps its range.
    if (maximum.getState() == nQZHLX200::kAttributeStateDefault ||
        minimum.getState() == nQZHLX200::kAttributeStateDefault)
        return status.isNotFatal();
    if (pushUserRange(*this, maximum, minimum, tablePoints, _lowerMaximum, _lowerMinimum, _rangeReversed,
                      component, source, line, status))
        return true;
    nameScaleInRefusedRange(status);
    return false;
}

void tCustomScaleExpert::nameScaleInRefusedRange(tStatus2& status) {
    // The description of the error already raised is extended in place, which is why the const is
    // cast away. Nothing is added when the units do not come from a scale or the description is of
    // another kind.
    auto* description = nQZKOB100::kobCast<tGenericStatusDescription>(
        const_cast<nQZTRAX100::iStatus2Description*>(status.getDescription()));
    if (status.isNotFatal() || _fromScale != 1 || !description)
        return;
    tStatus2 scratch;
    description->set(nQZPLOV100::kUsageScaleName, getScaleNameAttribute().getCurrentValue(), scratch);
}

void tCustomScaleExpert::reportUnitsNotSupported(int32_t unitsAttributeID, int32_t unitsValue,
                                                 tStatus2& status) {
    tStatus2 scratch;
    tGenericStatusDescription description;
    describeMeasurementType(description);
    description.setAttributeAndCorrespondingValue(unitsAttributeID, unitsValue, scratch);
    description.set(nQZPLOV100::kUsageChannelName, _channelName, scratch);
    QZ_RAISE(status, kErrorUnitsNotSupported, &description);
}

void tCustomScaleExpert::reportUnitsOutOfRange(int32_t attributeID, int32_t value, const int32_t* allowed,
                                               uint32_t count, tStatus2& status) {
    // An earlier error is kept, which lets checkUnitsAttribute continue after a first refusal
    // without replacing it.
    if (status.isFatal())
        return;
    nQZHLX200::tDiscreteRangeErrorDescription<int32_t> description(value, attributeID, allowed, count,
                                                                   status);
    QZ_RAISE(status, kErrorValueOutOfRange, &description);
    // Follows the raise because the name is appended to the status that now holds the error.
    appendChannelNameToStatus(_channelName, status);
}

void tCustomScaleExpert::verifyUnitsAttribute(tAttribute<int32_t>& units, int32_t fromScaleValue,
                                              int32_t measurementType, int32_t firstType, tStatus2& status,
                                              int32_t secondType, int32_t alternateUnits) {
    // An attribute already checked leaves the from-scale flag and the change flag as they are.
    if (status.isFatal() || units.getValidMark() == 1)
        return;
    markRangeChanged();
    checkUnitsAttribute(units, fromScaleValue, measurementType, firstType, secondType, alternateUnits,
                        status);
    // A refused value is checked again at the next verification.
    if (status.isNotFatal())
        units.setValidMark(1);
}

void tCustomScaleExpert::checkUnitsAttribute(tAttribute<int32_t>& units, int32_t fromScaleValue,
                                             int32_t measurementType, int32_t firstType, int32_t secondType,
                                             int32_t alternateUnits, tStatus2& status) {
    if (units.getState() == nQZHLX200::kAttributeStateDefault)
        return;
    // Units set by the user must belong to what the channel measures; two measurement types can
    // share one units attribute.
    if (measurementType != firstType && measurementType != secondType) {
        reportUnitsNotSupported(units.getID(), units.getCurrentValue(), status);
        return;
    }
    // Recorded before the value is judged, so that later errors and the units text can name the
    // attribute.
    _unitsAttributeID = units.getID();
    _unitsValue = units.getAttributeValueRef(status);
    _preConversion = 0;
    const int32_t native = units.getDefaultValue();
    // Alternate units apply only when the channel asks for them and this attribute has some. A
    // scale stating other pre-scaled units is then refused at once.
    if (_alternateUnits != 0 && alternateUnits != 0) {
        if (_preScaledUnits != 0 && _preScaledUnits != alternateUnits) {
            reportUnitsOutOfRange(kAttrScalePreScaledUnits, _preScaledUnits, &alternateUnits, 1, status);
            return;
        }
        // Alternate and native units both mean that no custom scale sets the units.
        if (_unitsValue == alternateUnits || _unitsValue == native) {
            _fromScale = 0;
        } else if (_unitsValue == fromScaleValue) {
            _fromScale = 1;
        } else {
            _fromScale = 0;
            const int32_t allowed[] = {alternateUnits, fromScaleValue};
            reportUnitsOutOfRange(units.getID(), _unitsValue, allowed, 2, status);
        }
        return;
    }
    // The scale's pre-scaled values must be in the channel's native units; the check goes on.
    if (_preScaledUnits != 0 && _preScaledUnits != native)
        reportUnitsOutOfRange(kAttrScalePreScaledUnits, _preScaledUnits, &native, 1, status);
    // Still reached after a refusal above, so the from-scale flag is settled either way.
    if (_unitsValue == native) {
        _fromScale = 0;
    } else if (_unitsValue == fromScaleValue) {
        _fromScale = 1;
    } else {
        _fromScale = 0;
        const int32_t allowed[] = {native, fromScaleValue};
        reportUnitsOutOfRange(units.getID(), _unitsValue, allowed, 2, status);
    }
}

// Tests whether the raw channel accepts the scale's pre-scaled units by writing them for a moment,
// then puts the attribute back.
void tCustomScaleExpert::verifyRawUnitsAttribute(tAttribute<int32_t>& units, tStatus2& status) {
    if (status.isFatal())
        return;
    if (_preScaledUnits == 0) {
        _preConversion = 0;
        return;
    }
    // Called for its effect: the current value is fetched before the snapshot is taken.
    units.getAttributeValueRef(status);
    if (status.isFatal())
        return;
    tAttribute<int32_t> saved(units);
    // The attribute's own range (and device) decide whether it takes the pre-scaled units.
    tStatus2 trial;
    // Units already in place need no trial unless writing them also commits, in which case the
    // commit itself is the test.
    if (units.getDesiredValue() != _preScaledUnits || units.hasCommittalStrategy())
        units.setAttributeValueAndCommit(units.getState(), _preScaledUnits, trial);
    if (trial.isFatal()) {
        const int32_t native = units.getDefaultValue();
        reportUnitsOutOfRange(kAttrScalePreScaledUnits, _preScaledUnits, &native, 1, status);
    } else if (_preScaledUnits != units.getDefaultValue()) {
        // Accepted units that differ from the native ones need a conversion step before the scale.
        _preConversion = 1;
    }
    // Without a committal strategy the trial changed only the attribute, so the snapshot undoes
    // it.
    if (!units.hasCommittalStrategy()) {
        units.restoreFromSnapshot(saved);
        return;
    }
    tStatus2 back;
    // A committed trial has to be undone by another commit. The current value and the mark are
    // restored after it, so the trial is not taken for a fresh user write.
    units.setAttributeValueAndCommit(saved.getState(), saved.getDesiredValue(), back);
    units.assignValueIfDifferent(saved.getCurrentValue(), back);
    units.setValidMark(saved.getValidMark());
}

} // namespace nQZTOVK100
