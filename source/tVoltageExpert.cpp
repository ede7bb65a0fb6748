#include "tVoltageExpert.h"

#include "classRegistration.h"
#include "misc.h"
#include "qzcaba/namedConstants.h"
#include "tInputTEDSLinearScaleExpression.h"

namespace nQZTOVK100 {

namespace {

using nQZTRAX100::tStatus2;
using namespace nQZCABA100;

constexpr char kComponent[] = "qztovku";
constexpr char kSource[] = "source/tVoltageExpert";

} // namespace

const nQZKOB100::tClassID tVoltageExpert::classID{"nQZTOVK100::tVoltageExpert"};

tVoltageExpert::tVoltageExpert() = default;

tVoltageExpert::~tVoltageExpert() = default;

void tVoltageExpert::onAttach(tStatus2&) {}

void tVoltageExpert::initializeAttributes(tStatus2& status) {
    if (status.isFatal())
        return;
    if (_initialized == 0)
        tTransducerExpert::initializeAttributes(status);
    // Set whatever the first run reported: a later call must never reset what the user set.
    _initialized = 1;
}

void tVoltageExpert::convertToPhysical(double& value, int32_t limitRole, int32_t coerce, int32_t& inverted,
                                       tStatus2& status) {
    if (status.isFatal())
        return;
    // The base applies the TEDS mapping when there is one and leaves the value alone otherwise.
    tTransducerExpert::convertToPhysical(value, limitRole, coerce, inverted, status);
    if (_rangeReversed == 1)
        inverted = inverted == 0 ? 1 : 0;
}

void tVoltageExpert::convertToElectrical(double& value, int32_t limitRole, int32_t coerce, int32_t& inverted,
                                         tStatus2& status) {
    if (status.isFatal())
        return;
    tTransducerExpert::convertToElectrical(value, limitRole, coerce, inverted, status);
    if (_rangeReversed == 1)
        inverted = inverted == 0 ? 1 : 0;
}

void tVoltageExpert::updateConnectionInfo(tStatus2&) {}

void tVoltageExpert::getAttributeRangeInitializerClassName(nQZCABS100::tNarrowString& name) {
    name.assign("nQZTOVK100::tVoltageAttributeRangeInitializer");
}

nQZVRQL200::iInputExpression* tVoltageExpert::lowerInputExpression(int32_t& changed, tStatus2& status) {
    if (status.isFatal())
        return nullptr;
    nQZHLX200::iInputProviderExpert* provider = nullptr;
    if (_lowerExpert) {
        int32_t bare = 0;
        const nQZKOB100::tClass providerClass = nQZHLX200::iInputProviderExpert::staticGetClass(bare);
        provider = nQZKOB100::kobCast<nQZHLX200::iInputProviderExpert>(
            _lowerExpert->findInterfaceBelow(providerClass, status));
    }
    if (status.isFatal())
        return nullptr;
    if (!provider) {
        QZ_RAISE(status, kErrorRequiredObjectMissing, nullptr);
        return nullptr;
    }
    return provider->getInputExpression(changed, status);
}

nQZVRQL200::iInputExpression* tVoltageExpert::getNormalizedInputExpression(tStatus2& status) {
    int32_t ignored = 0;
    return lowerInputExpression(ignored, status);
}

double tVoltageExpert::normalizedToElectrical(double value, tStatus2&) {
    return value;
}

double tVoltageExpert::electricalToNormalized(double value, tStatus2&) {
    return value;
}

void* tVoltageExpert::___CPPVOXDynamicCast(const nQZKOB100::tClassID* id) {
    QZ_CAST_AS(tVoltageExpert, id);
    return tTransducerExpert::___CPPVOXDynamicCast(id);
}

nQZKOB100::tClass tVoltageExpert::getClass(int32_t& status) const {
    static nQZKOB100::tClass record;
    return boundClassRecord(record, &classID, status);
}

nQZKOB100::tObject* tVoltageExpert::___KOBGetTObject() {
    return static_cast<nQZKOB100::tObject*>(this);
}

void tVoltageExpert::verifyConfiguration(tStatus2& status) {
    if (status.isFatal())
        return;
    _rangeChanged = 0;
    if (!_channelName.empty())
        tTransducerExpert::verifyConfiguration(status);
    appendChannelNameToStatus(_channelName, status);
}

void tVoltageExpert::buildScalingChain(tStatus2& status) {
    if (status.isFatal())
        return;
    if (!_channelName.empty())
        tTransducerExpert::buildScalingChain(status);
    appendChannelNameToStatus(_channelName, status);
}

void tVoltageExpert::exportUserDesiredValues(nQZKOB100::iObjectWriter& writer, tStatus2& status) {
    if (status.isFatal())
        return;
    _maximum.exportUserDesiredValue(writer, status);
    _minimum.exportUserDesiredValue(writer, status);
    if (_lowerExpert)
        _lowerExpert->exportUserDesiredValues(writer, status);
}

nQZVRQL200::iInputExpression* tVoltageExpert::getInputExpression(int32_t& changed, tStatus2& status) {
    if (status.isFatal())
        return nullptr;
    // Its input was set at chain building; the caller's flag stays as it is.
    if (_tedsLinearExpression)
        return _tedsLinearExpression;
    return lowerInputExpression(changed, status);
}

nQZHLX200::tAttributeBase* tVoltageExpert::getAttribute(int32_t attributeID, tStatus2& status) {
    if (status.isFatal())
        return nullptr;
    if (attributeID == kAttrMax)
        return &_maximum;
    if (attributeID == kAttrMin)
        return &_minimum;
    return tTransducerExpert::getAttribute(attributeID, status);
}

} // namespace nQZTOVK100
