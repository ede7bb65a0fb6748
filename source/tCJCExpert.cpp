#include "tCJCExpert.h"

#include <utility>

#include "misc.h"
#include "qzcaba/namedConstants.h"
#include "tICExpert.h"
#include "tRTDExpert.h"
#include "tThermistorExpert.h"

namespace nQZTOVK100 {

namespace {

using nQZHLX200::attributeCast;
using nQZHLX200::tAttribute;
using nQZTRAX100::tStatus2;
using namespace nQZCABA100;

constexpr char kSource[] = "source/tCJCExpert";

// No range initializer and no rows: the inner expert's attributes are the channel's.
constexpr tExpertDeclaration kDeclaration = declareExpert<tCJCExpert>(nullptr, kOptionNoRangeInitializer);

} // namespace

QZ_DEFINE_CLASS(tCJCExpert)

tCJCExpert::tCJCExpert() : tTransducerExpert(kDeclaration) {}

tCJCExpert::~tCJCExpert() {
    deleteInnerExpert();
}

void tCJCExpert::onAttach(tStatus2& status) {
    _sensorKind.setOwner(_accessor);
    _sensorKind.setDefaultValue(kCjcSensorUnspecified, status);
}

tTransducerExpert* tCJCExpert::newInnerExpert(int32_t kind) {
    // tObject's allocation returns null when it fails.
    switch (kind) {
    case kCjcSensorRtd:
        return new tRTDExpert;
    case kCjcSensorThermistor:
        return new tThermistorExpert;
    case kCjcSensorIc:
        return new tICExpert;
    default:
        return nullptr;
    }
}

void tCJCExpert::deleteInnerExpert() {
    delete _inner;
    _inner = nullptr;
}

void tCJCExpert::initializeAttributes(tStatus2& status) {
    if (status.isFatal())
        return;
    // The device says which sensor it has.
    if (auto* deviceKind = attributeCast<tAttribute<int32_t>>(findBelow(kAttrCjcSensorKind, status))) {
        const int32_t kind = deviceKind->getAttributeValueRef(status);
        pushExpertValue(_sensorKind, kind, status);
    }
    const int32_t kind = _sensorKind.getAttributeValueRef(status);
    if (status.isFatal())
        return;
    // One left by a deletion that failed is not carried into the new channel.
    deleteInnerExpert();
    if (kind != kCjcSensorRtd && kind != kCjcSensorThermistor && kind != kCjcSensorIc) {
        QZ_RAISE_FOR_CHANNEL(status, kErrorUnsupportedCjcSensor, _channelName);
        return;
    }
    _inner = newInnerExpert(kind);
    if (!_inner) {
        // Without it the channel would verify clean and hand out no expression.
        QZ_RAISE(status, kErrorOutOfMemory, nullptr);
        return;
    }
    _inner->attachToDevice(_accessor, _session, status);
    _inner->setDeviceExpert(_deviceExpert, status);
    // The same device channel, owned by neither.
    if (status.isNotFatal())
        _inner->setLowerExpert(_lowerExpert);
    _inner->setChannelName(_channelName, status);
    _inner->initializeAttributes(status);
    _inner->setTransducerFlag(0, status);
    _inner->setUpperExpert(this, status);
}

void tCJCExpert::convertToPhysical(double&, int32_t, int32_t, int32_t&, tStatus2&) {}

void tCJCExpert::convertToElectrical(double&, int32_t, int32_t, int32_t&, tStatus2&) {}

nQZVRQL200::iInputExpression* tCJCExpert::getNormalizedInputExpression(tStatus2& status) {
    return status.isNotFatal() && _inner ? _inner->getNormalizedInputExpression(status) : nullptr;
}

double tCJCExpert::normalizedToElectrical(double value, tStatus2& status) {
    return status.isNotFatal() && _inner ? _inner->normalizedToElectrical(value, status) : value;
}

double tCJCExpert::electricalToNormalized(double value, tStatus2& status) {
    return status.isNotFatal() && _inner ? _inner->electricalToNormalized(value, status) : value;
}

tTedsLinearScale tCJCExpert::getLinearScalingCoefficients(iTedsSensor& sensor, tStatus2& status) {
    return status.isNotFatal() && _inner ? _inner->getLinearScalingCoefficients(sensor, status)
                                         : tTedsLinearScale();
}

void tCJCExpert::verifyConfiguration(tStatus2& status) {
    if (status.isFatal())
        return;
    if (!_channelName.empty() && _inner)
        _inner->verifyConfiguration(status);
    nameChannelInFailure(_channelName, status);
}

void tCJCExpert::buildScalingChain(tStatus2& status) {
    if (status.isFatal())
        return;
    if (!_channelName.empty() && _inner)
        _inner->buildScalingChain(status);
    nameChannelInFailure(_channelName, status);
}

nQZHLX200::tAttributeBase* tCJCExpert::findAttribute(int32_t attributeID, tStatus2& status) {
    return status.isNotFatal() && _inner ? _inner->findAttribute(attributeID, status) : nullptr;
}

nQZHLX200::tAttributeBase* tCJCExpert::findDeviceAttribute(int32_t attributeID, uint64_t selector,
                                                           tStatus2& status) {
    return status.isNotFatal() && _inner ? _inner->findDeviceAttribute(attributeID, selector, status)
                                         : nullptr;
}

nQZHLX200::tAttributeBase* tCJCExpert::getAttribute(int32_t attributeID, tStatus2& status) {
    return status.isNotFatal() && _inner ? _inner->getAttribute(attributeID, status) : nullptr;
}

void tCJCExpert::exportUserDesiredValues(nQZKOB100::iObjectWriter& writer, tStatus2& status) {
    if (status.isNotFatal() && _inner)
        _inner->exportUserDesiredValues(writer, status);
}

nQZVRQL200::iInputExpression* tCJCExpert::getInputExpression(int32_t& changed, tStatus2& status) {
    return status.isNotFatal() && _inner ? _inner->getInputExpression(changed, status) : nullptr;
}

void tCJCExpert::deleteChannel(tText channelName, tStatus2& status) {
    deleteInnerExpert();
    tTransducerExpert::deleteChannel(std::move(channelName), status);
}

} // namespace nQZTOVK100
