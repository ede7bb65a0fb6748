#include "tTransducerExpert.h"

#include <utility>

#include "misc.h"
#include "qzcaba/namedConstants.h"
#include "qzmuv/stringUtilities.h"
#include "tInputTEDSLinearScaleExpression.h"

namespace nQZTOVK100 {

namespace {

using nQZHLX200::attributeCast;
using nQZHLX200::iChannelExpert;
using nQZHLX200::tAttribute;
using nQZTRAX100::tStatus2;
using namespace nQZCABA100;

constexpr char kComponent[] = "qztovku";
constexpr char kSource[] = "source/tTransducerExpert";

using tText = tTransducerExpert::tText;

// A bare status from the broker, carried into the status.
void raiseBrokerStatus(tStatus2& status, int32_t bare) {
    if (bare < 0)
        QZ_RAISE(status, bare, nullptr);
}

bool copyText(tText& to, const tText& from, tStatus2& status) {
    tText copy(from);
    if (copy.allocationFailed()) {
        QZ_RAISE(status, kErrorOutOfMemory, nullptr);
        return false;
    }
    to.swap(copy);
    return true;
}

} // namespace

const nQZKOB100::tClassID tTransducerExpert::classID{"nQZTOVK100::tTransducerExpert"};

tTransducerExpert::tTransducerExpert() : _maximum(kAttrMax), _minimum(kAttrMin) {}

tTransducerExpert::~tTransducerExpert() = default;

void tTransducerExpert::setTransducerFlag(int32_t value, tStatus2& status) {
    if (status.isNotFatal())
        _transducerFlag = value;
}

tTedsLinearScale tTransducerExpert::getLinearScalingCoefficients(iTedsSensor& sensor, tStatus2& status) {
    if (status.isFatal())
        return tTedsLinearScale();
    return sensor.getLinearScale(status);
}

void* tTransducerExpert::___CPPVOXDynamicCast(const nQZKOB100::tClassID* id) {
    QZ_CAST_AS(tTransducerExpert, id);
    return tTovkan::___CPPVOXDynamicCast(id);
}

void tTransducerExpert::applyRangeInitializer(const nQZCABS100::tNarrowString& className, tStatus2& status) {
    if (status.isFatal())
        return;
    int32_t bare = 0;
    const nQZKOB100::tClass record = nQZKOB100::tClass::forName(className.c_str(), bare);
    nQZHLX200::iAttributeRangeInitializer* initializer = newAttributeRangeInitializer(record, bare);
    if (!initializer) {
        raiseBrokerStatus(status, bare);
        return;
    }
    initializer->initializeRanges(*static_cast<nQZHLX200::iAttributeProvider*>(this), status);
    // Deleted whatever the initializer reported.
    int32_t fresh = 0;
    releaseInstance(initializer, fresh);
    raiseBrokerStatus(status, fresh);
}

void tTransducerExpert::initializeAttributes(tStatus2& status) {
    if (status.isFatal())
        return;
    if (_initialized == 1) {
        _minimum.resetAttributeToDefaultAndCommit(status);
        _maximum.resetAttributeToDefaultAndCommit(status);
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
    _maximum.setOwner(_accessor);
    _minimum.setOwner(_accessor);
    _connectionName.setOwner(_accessor);
    _channelTerminalNames.setOwner(_accessor);
    _deviceTerminalNames.setOwner(_accessor);
    _rangeChanged = 0;

    nQZCABS100::tNarrowString className;
    getAttributeRangeInitializerClassName(className);
    if (className.allocationFailed()) {
        QZ_RAISE(status, kErrorOutOfMemory, nullptr);
        return;
    }
    applyRangeInitializer(className, status);
    if (status.isFatal())
        return;

    // The device may name a second initializer for the same attributes.
    if (_lowerExpert) {
        auto* extra = attributeCast<tTextAttribute>(
            _lowerExpert->findAttribute(kAttrExtraRangeInitializerClass, status));
        if (status.isFatal())
            return;
        if (extra) {
            const tText& wide = extra->getAttributeValueRef(status);
            nQZCABS100::tNarrowString extraName;
            if (status.isNotFatal())
                nQZMUV200::convertToMultiByte(wide, extraName, status);
            if (status.isFatal())
                return;
            if (!extraName.empty())
                applyRangeInitializer(extraName, status);
            if (status.isFatal())
                return;
        }
    }
    _initialized = 1;
}

void tTransducerExpert::convertToPhysical(double& value, int32_t, int32_t, int32_t&, tStatus2& status) {
    if (status.isFatal() || !_tedsLinearExpression)
        return;
    value = _tedsLinearExpression->scaleForward(electricalToNormalized(value, status), status);
}

void tTransducerExpert::convertToElectrical(double& value, int32_t, int32_t, int32_t&, tStatus2& status) {
    if (status.isFatal() || !_tedsLinearExpression)
        return;
    value = normalizedToElectrical(_tedsLinearExpression->scaleReverse(value, status), status);
}

iChannelExpert* tTransducerExpert::createChannel(const tText& channelName,
                                                 nQZHLX200::tPhysicalChannelConfigurationItr& position,
                                                 tStatus2& status) {
    if (status.isFatal())
        return nullptr;
    iChannelExpert* result = tTovkan::createChannel(channelName, position, status);
    if (status.isFatal())
        return nullptr;

    // The endpoint is at or above this expert's position; a tree without one leaves the endpoint
    // fields empty.
    nQZHLX200::tPhysicalChannelConfigurationItr at = position;
    while (at.isValid() && !at.getPhysicalChannelConfigurationRef().isEndpoint())
        at = at.getParentPhysicalChannelConfigurationItr();
    const nQZHLX200::tPhysicalChannelConfiguration& endpoint = at.getPhysicalChannelConfigurationRef();
    const nQZHLX200::tWideStringList& names = endpoint.getPhysicalChannelNameVtrRef();
    const bool copied =
        copyText(_endpointDeviceIdentifier, endpoint.getEndpointDeviceIdentifierRef(), status) &&
        copyText(_physicalChannelName, names.empty() ? tText() : names[0], status);
    _componentGUID = endpoint.getComponentGUIDRef();
    if (copied)
        return result;
    tStatus2 fresh;
    deleteChannel(tText(channelName), fresh);
    return nullptr;
}

void tTransducerExpert::deleteChannel(tText channelName, tStatus2& status) {
    _lowerMaximum = nullptr;
    _lowerMinimum = nullptr;
    tTovkan::deleteChannel(std::move(channelName), status);
}

tAttribute<double>* tTransducerExpert::pushLimitToLowerExpert(int32_t attributeID, double value,
                                                              tStatus2& status) {
    if (status.isFatal() || !_lowerExpert)
        return nullptr;
    auto* limit = attributeCast<tAttribute<double>>(_lowerExpert->findAttribute(attributeID, status));
    if (!limit || status.isFatal())
        return limit;
    // An expert's own earlier push with nothing to commit needs no repeat.
    const bool unchanged = limit->getState() == nQZHLX200::kAttributeStateExpert &&
                           limit->getDesiredValue() == value && !limit->hasCommittalStrategy();
    if (!unchanged)
        limit->setAttributeValueAndCommit(nQZHLX200::kAttributeStateExpert, value, status);
    return limit;
}

void tTransducerExpert::verifyConfiguration(tStatus2& status) {
    if (status.isFatal())
        return;
    if (_maximum.getValidMark() == 1 && _minimum.getValidMark() == 1 && _rangeChanged == 0)
        return;
    if (_minimum.getDesiredValue() >= _maximum.getDesiredValue()) {
        reportConflictingAttributeValues(_minimum, _maximum, _channelName, kComponent, kSource, __LINE__,
                                         status);
        return;
    }

    double maximum = _maximum.getDesiredValue();
    double minimum = _minimum.getDesiredValue();
    int32_t inverted = 0;
    if (!_tedsLinearExpression) {
        convertToElectrical(maximum, kLimitRoleMaximum, 0, inverted, status);
        convertToElectrical(minimum, kLimitRoleMinimum, 0, inverted, status);
    } else {
        maximum = _tedsLinearExpression->scaleReverse(maximum, status);
        minimum = _tedsLinearExpression->scaleReverse(minimum, status);
        maximum = normalizedToElectrical(maximum, status);
        minimum = normalizedToElectrical(minimum, status);
    }
    // A range that cannot be converted is not pushed.
    if (status.isFatal())
        return;
    if (minimum <= maximum) {
        _rangeReversed = 0;
    } else {
        std::swap(minimum, maximum);
        _rangeReversed = 1;
    }
    // A rejected maximum keeps the minimum from being pushed (the status has failed).
    _lowerMaximum = pushLimitToLowerExpert(kAttrMax, maximum, status);
    _lowerMinimum = pushLimitToLowerExpert(kAttrMin, minimum, status);
    _rangeChanged = 1;
}

void tTransducerExpert::buildScalingChain(tStatus2& status) {
    if (status.isFatal())
        return;
    if (_rangeChanged == 1 && _lowerMaximum && _lowerMinimum) {
        double lowerMaximum = _lowerMaximum->getAttributeValueRef(status);
        double lowerMinimum = _lowerMinimum->getAttributeValueRef(status);
        int32_t inverted = 0;
        convertToPhysical(lowerMaximum, kLimitRoleMaximum, 1, inverted, status);
        convertToPhysical(lowerMinimum, kLimitRoleMinimum, 1, inverted, status);
        const double maximum = lowerMaximum > lowerMinimum ? lowerMaximum : lowerMinimum;
        const double minimum = lowerMaximum > lowerMinimum ? lowerMinimum : lowerMaximum;
        if (status.isNotFatal()) {
            _maximum.assignValueIfDifferent(maximum, status);
            _minimum.assignValueIfDifferent(minimum, status);
            _maximum.setValidMark(1);
            _minimum.setValidMark(1);
        }
    }
    if (_tedsLinearExpression) {
        nQZVRQL200::iInputExpression* input = getNormalizedInputExpression(status);
        if (status.isNotFatal())
            _tedsLinearExpression->setInputPtr(input);
    }
}

nQZHLX200::tAttributeBase* tTransducerExpert::findAttribute(int32_t attributeID, tStatus2& status) {
    if (status.isFatal())
        return nullptr;
    nQZHLX200::tAttributeBase* attribute = getAttribute(attributeID, status);
    if (!attribute && _lowerExpert)
        attribute = _lowerExpert->findAttribute(attributeID, status);
    return attribute;
}

void tTransducerExpert::exportUserDesiredValues(nQZKOB100::iObjectWriter& writer, tStatus2& status) {
    _maximum.exportUserDesiredValue(writer, status);
    _minimum.exportUserDesiredValue(writer, status);
    if (_lowerExpert)
        _lowerExpert->exportUserDesiredValues(writer, status);
}

nQZHLX200::tAttributeBase* tTransducerExpert::getAttribute(int32_t attributeID, tStatus2& status) {
    if (status.isFatal())
        return nullptr;
    if (attributeID == kAttrMax)
        return &_maximum;
    if (attributeID == kAttrMin)
        return &_minimum;
    return tTovkan::getAttribute(attributeID, status);
}

} // namespace nQZTOVK100
