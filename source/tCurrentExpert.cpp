#include "tCurrentExpert.h"

#include "classRegistration.h"
#include "misc.h"
#include "qzcaba/namedConstants.h"
#include "tInputTEDSLinearScaleExpression.h"

namespace nQZTOVK100 {

namespace {

using nQZTRAX100::tStatus2;
using namespace nQZCABA100;

constexpr char kComponent[] = "qztovku";
constexpr char kSource[] = "source/tCurrentExpert";

constexpr char16_t kInternalShuntConnection[] = u"Current Int Res";
constexpr char16_t kExternalShuntConnection[] = u"Current Ext Res";

} // namespace

const nQZKOB100::tClassID tCurrentExpert::classID{"nQZTOVK100::tCurrentExpert"};

tCurrentExpert::tCurrentExpert()
    : _shuntLocation(kAttrShuntResistorLocation), _shuntResistance(kAttrShuntResistorValue) {}

tCurrentExpert::~tCurrentExpert() = default;

void tCurrentExpert::onAttach(tStatus2&) {}

void tCurrentExpert::initializeAttributes(tStatus2& status) {
    if (status.isFatal())
        return;
    if (_initialized == 1) {
        _shuntResistance.resetAttributeToDefaultAndCommit(status);
        _shuntLocation.resetAttributeToDefaultAndCommit(status);
        return;
    }
    _shuntResistance.setOwner(_accessor);
    _shuntLocation.setOwner(_accessor);
    tTransducerExpert::initializeAttributes(status);
    _initialized = 1;
}

double tCurrentExpert::shuntResistance(tStatus2& status) {
    return _shuntResistance.getAttributeValueRef(status);
}

void tCurrentExpert::convertToPhysical(double& value, int32_t limitRole, int32_t coerce, int32_t& inverted,
                                       tStatus2& status) {
    if (status.isFatal())
        return;
    if (_tedsLinearExpression)
        tTransducerExpert::convertToPhysical(value, limitRole, coerce, inverted, status);
    else
        value = electricalToNormalized(value, status);
    if (_rangeReversed == 1)
        inverted = inverted == 0 ? 1 : 0;
}

void tCurrentExpert::convertToElectrical(double& value, int32_t limitRole, int32_t coerce, int32_t& inverted,
                                         tStatus2& status) {
    if (status.isFatal())
        return;
    if (_tedsLinearExpression)
        tTransducerExpert::convertToElectrical(value, limitRole, coerce, inverted, status);
    else
        value = normalizedToElectrical(value, status);
    if (_rangeReversed == 1)
        inverted = inverted == 0 ? 1 : 0;
}

void tCurrentExpert::updateConnectionInfo(tStatus2& status) {
    if (status.isFatal())
        return;
    const int32_t location = _shuntLocation.getAttributeValueRef(status);
    if (status.isFatal())
        return;
    _connectionName.assignValueIfDifferent(
        location == kValueInternal ? kInternalShuntConnection : kExternalShuntConnection, status);
    tTovkan::updateConnectionInfo(status);
}

void tCurrentExpert::getAttributeRangeInitializerClassName(nQZCABS100::tNarrowString& name) {
    name.assign("nQZTOVK100::tCurrentAttributeRangeInitializer");
}

nQZVRQL200::iInputExpression* tCurrentExpert::getNormalizedInputExpression(tStatus2& status) {
    if (status.isFatal())
        return nullptr;
    return &_inputScale;
}

double tCurrentExpert::normalizedToElectrical(double value, tStatus2& status) {
    if (status.isFatal())
        return value;
    const double resistance = shuntResistance(status);
    return status.isFatal() ? value : value * resistance;
}

double tCurrentExpert::electricalToNormalized(double value, tStatus2& status) {
    if (status.isFatal())
        return value;
    const double resistance = shuntResistance(status);
    return status.isFatal() ? value : value / resistance;
}

void* tCurrentExpert::___CPPVOXDynamicCast(const nQZKOB100::tClassID* id) {
    QZ_CAST_AS(tCurrentExpert, id);
    return tTransducerExpert::___CPPVOXDynamicCast(id);
}

nQZKOB100::tClass tCurrentExpert::getClass(int32_t& status) const {
    static nQZKOB100::tClass record;
    return boundClassRecord(record, &classID, status);
}

nQZKOB100::tObject* tCurrentExpert::___KOBGetTObject() {
    return static_cast<nQZKOB100::tObject*>(this);
}

void tCurrentExpert::verifyConfiguration(tStatus2& status) {
    if (status.isFatal())
        return;
    _rangeChanged = 0;
    if (!_channelName.empty()) {
        // An internal shunt is the device's: the user's value stays desired but is not used.
        if (_shuntResistance.getValidMark() == 0) {
            const int32_t location = _shuntLocation.getAttributeValueRef(status);
            if (location == kValueInternal && status.isNotFatal())
                _shuntResistance.assignValueIfDifferent(_shuntResistance.getDefaultValue(), status);
        }
        tTransducerExpert::verifyConfiguration(status);
    }
    appendChannelNameToStatus(_channelName, status);
}

void tCurrentExpert::buildScalingChain(tStatus2& status) {
    if (status.isFatal())
        return;
    if (!_channelName.empty()) {
        if (_shuntResistance.getValidMark() == 0) {
            const double resistance = shuntResistance(status);
            if (status.isNotFatal()) {
                _inputScale.setScalingValues(1.0 / resistance, 0.0);
                // The limits read back in amperes depend on R.
                _rangeChanged = 1;
            }
        }

        nQZHLX200::iInputProviderExpert* provider = nullptr;
        if (_lowerExpert && status.isNotFatal()) {
            int32_t bare = 0;
            const nQZKOB100::tClass providerClass = nQZHLX200::iInputProviderExpert::staticGetClass(bare);
            provider = nQZKOB100::kobCast<nQZHLX200::iInputProviderExpert>(
                _lowerExpert->findInterfaceBelow(providerClass, status));
        }
        if (!provider) {
            // The scale keeps its previous input.
            if (status.isNotFatal())
                QZ_RAISE(status, kErrorRequiredObjectMissing, nullptr);
        } else {
            int32_t changed = 0;
            nQZVRQL200::iInputExpression* below = provider->getInputExpression(changed, status);
            if (status.isNotFatal())
                _inputScale.setInputPtr(below);
            if (changed != 0)
                _rangeChanged = 1;
        }

        tTransducerExpert::buildScalingChain(status);
        if (status.isNotFatal())
            _shuntResistance.setValidMark(1);
    }
    appendChannelNameToStatus(_channelName, status);
}

void tCurrentExpert::exportUserDesiredValues(nQZKOB100::iObjectWriter& writer, tStatus2& status) {
    if (status.isFatal())
        return;
    _shuntResistance.exportUserDesiredValue(writer, status);
    _shuntLocation.exportUserDesiredValue(writer, status);
    _maximum.exportUserDesiredValue(writer, status);
    _minimum.exportUserDesiredValue(writer, status);
    if (_lowerExpert)
        _lowerExpert->exportUserDesiredValues(writer, status);
}

nQZVRQL200::iInputExpression* tCurrentExpert::getInputExpression(int32_t& changed, tStatus2& status) {
    if (status.isFatal())
        return nullptr;
    if (_rangeChanged == 1)
        changed = 1;
    if (_tedsLinearExpression)
        return _tedsLinearExpression;
    return &_inputScale;
}

nQZHLX200::tAttributeBase* tCurrentExpert::getAttribute(int32_t attributeID, tStatus2& status) {
    if (status.isFatal())
        return nullptr;
    switch (attributeID) {
    case kAttrMax:
        return &_maximum;
    case kAttrMin:
        return &_minimum;
    case kAttrShuntResistorLocation:
        return &_shuntLocation;
    case kAttrShuntResistorValue:
        return &_shuntResistance;
    default:
        return tTransducerExpert::getAttribute(attributeID, status);
    }
}

} // namespace nQZTOVK100
