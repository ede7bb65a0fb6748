/*
 * Serves a channel through a second expert chosen to suit the sensor's own data sheet. A request
 * that needs it looks up the measurement type, fetches the TEDS bytes, picks a target expert and
 * its decoder from a table of pairs, attaches the target and has the decoder write its settings
 * through the channel. One flag marks a finished set-up and another a running one, because writing
 * the settings leads back into the same code. Verification has to run before the input expression
 * is evaluated, since it loads the calibration scales that expression reads. Teardown drops target
 * and decoder together, so a later request starts over.
 */
#include "tTEDSExpert.h"

#include <new>
#include <span>
#include <utility>

#include "misc.h"
#include "qzcaba/namedConstants.h"
#include "qzhlx/tDiscreteRangeErrorDescription.h"
#include "qzkep/memory.h"
#include "qzyot/storage.h"
#include "tAccelerometerExpert.h"
#include "tBridgeExpert.h"
#include "tCurrentExpert.h"
#include "tCustomVoltageExpert.h"
#include "tIEPEForceSensorExpert.h"
#include "tLVDTExpert.h"
#include "tMicrophoneExpert.h"
#include "tRTDExpert.h"
#include "tRVDTExpert.h"
#include "tResistanceExpert.h"
#include "tStrainGaugeExpert.h"
#include "tTedsAccelerometerSensor.h"
#include "tTedsBridgeSensor.h"
#include "tTedsCalibrationTable.h"
#include "tTedsCurrentLoopSensor.h"
#include "tTedsCustomVoltageWithExcitationSensor.h"
#include "tTedsIEPEForceSensor.h"
#include "tTedsLVDT_RVDTSensor.h"
#include "tTedsLegacyAccelerometerSensor.h"
#include "tTedsLegacyMicrophoneSensor.h"
#include "tTedsMicrophoneSensor.h"
#include "tTedsRTDSensor.h"
#include "tTedsResistanceSensor.h"
#include "tTedsStrainGageSensor.h"
#include "tTedsThermistorSensor.h"
#include "tTedsThermocoupleSensor.h"
#include "tTedsVoltageSensor.h"
#include "tThermistorExpert.h"
#include "tThermocoupleExpert.h"
#include "tVoltageExpert.h"

namespace nQZTOVK100 {

namespace {

using nQZHLX200::attributeCast;
using nQZHLX200::tAttribute;
using nQZTRAX100::tStatus2;
using namespace nQZCABA100;

constexpr char kSource[] = "source/tTEDSExpert";

constexpr tExpertDeclaration kDeclaration = declareExpert<tTEDSExpert>(nullptr);

// The highest scale kind a decoder names (7, strain gage); 0 to 3 are linear.
constexpr uint32_t kLastScaleKind = 7;
constexpr uint32_t kLastLinearScaleKind = 3;

// From the platform allocator, which reports its own failure (-50352) into the status.
template <class T, class... tArguments> T* make(tStatus2& status, tArguments&&... arguments) {
    // An earlier failure makes this a no-op returning null, so callers can create several objects
    // in a row and check the status once.
    if (status.isFatal())
        return nullptr;
    void* memory = _memNewUsingCRT(sizeof(T), 0, &status);
    if (!memory)
        return nullptr;
    return new (memory) T(std::forward<tArguments>(arguments)...);
}

// Gives every expert the same signature with the base type as its result, so that one table can
// hold the factories as plain function pointers.
template <class E> tTransducerExpert* makeTarget(tStatus2& status) {
    return make<E>(status);
}
// A decoder of one measurement type, and one told the type it reads.
template <class D> iTedsSensor* makeDecoder(const tTedsBytes& bytes, uint32_t, tStatus2& status) {
    // The status goes in twice: first for the allocation, then as a constructor argument. A
    // decoder can therefore come back non-null with the status already fatal.
    return make<D>(status, bytes, status);
}
// For decoders that serve more than one row and have to be told which one they were made for.
template <class D> iTedsSensor* makeTypedDecoder(const tTedsBytes& bytes, uint32_t type, tStatus2& status) {
    return make<D>(status, bytes, type, status);
}

// The target expert and the decoder of each measurement type.
struct tTargetRow {
    int32_t measurementType;
    tTransducerExpert* (*makeTarget)(tStatus2& status);
    iTedsSensor* (*makeDecoder)(const tTedsBytes& bytes, uint32_t type, tStatus2& status);
};

// Rows may share an expert and a decoder: the four bridge types all use tBridgeExpert with
// tTedsBridgeSensor, and the type passed to the decoder tells them apart. A new measurement type
// needs a row here, or createTargetAndDecoder refuses it.
constexpr tTargetRow kTargets[] = {
    {kValueCurrent, makeTarget<tCurrentExpert>, makeDecoder<tTedsCurrentLoopSensor>},
    {kUsageResistance, makeTarget<tResistanceExpert>, makeDecoder<tTedsResistanceSensor>},
    {kUsageStrainGage, makeTarget<tStrainGaugeExpert>, makeDecoder<tTedsStrainGageSensor>},
    {kUsageTemperatureRtd, makeTarget<tRTDExpert>, makeDecoder<tTedsRTDSensor>},
    {kUsageTemperatureThermistor, makeTarget<tThermistorExpert>, makeDecoder<tTedsThermistorSensor>},
    {kUsageTemperatureThermocouple, makeTarget<tThermocoupleExpert>, makeDecoder<tTedsThermocoupleSensor>},
    {kValueVoltage, makeTarget<tVoltageExpert>, makeDecoder<tTedsVoltageSensor>},
    {kUsageVoltageWithExcitation, makeTarget<tCustomVoltageExpert>,
     makeDecoder<tTedsCustomVoltageWithExcitationSensor>},
    {kUsagePositionLvdt, makeTarget<tLVDTExpert>, makeTypedDecoder<tTedsLVDT_RVDTSensor>},
    {kUsagePositionRvdt, makeTarget<tRVDTExpert>, makeTypedDecoder<tTedsLVDT_RVDTSensor>},
    {kUsageSoundPressure, makeTarget<tMicrophoneExpert>, makeDecoder<tTedsMicrophoneSensor>},
    {kUsageAcceleration, makeTarget<tAccelerometerExpert>, makeTypedDecoder<tTedsAccelerometerSensor>},
    {kUsageAccelerationSecond, makeTarget<tAccelerometerExpert>, makeTypedDecoder<tTedsAccelerometerSensor>},
    {kUsageForceIepe, makeTarget<tIEPEForceSensorExpert>, makeTypedDecoder<tTedsIEPEForceSensor>},
    {kUsageForceBridge, makeTarget<tBridgeExpert>, makeTypedDecoder<tTedsBridgeSensor>},
    {kUsagePressureBridge, makeTarget<tBridgeExpert>, makeTypedDecoder<tTedsBridgeSensor>},
    {kUsageTorqueBridge, makeTarget<tBridgeExpert>, makeTypedDecoder<tTedsBridgeSensor>},
    {kUsageBridge, makeTarget<tBridgeExpert>, makeTypedDecoder<tTedsBridgeSensor>},
};

// Consulted instead of kTargets, not in addition to it, when the store flags the data as legacy. A
// type listed only in kTargets is refused for such a sensor.
constexpr tTargetRow kLegacyTargets[] = {
    {kUsageSoundPressure, makeTarget<tMicrophoneExpert>, makeDecoder<tTedsLegacyMicrophoneSensor>},
    {kUsageAcceleration, makeTarget<tAccelerometerExpert>, makeTypedDecoder<tTedsLegacyAccelerometerSensor>},
    {kUsageAccelerationSecond, makeTarget<tAccelerometerExpert>,
     makeTypedDecoder<tTedsLegacyAccelerometerSensor>},
};

} // namespace

QZ_DEFINE_CLASS(tTEDSExpert)

tTEDSExpert::tTEDSExpert() : tTransducerExpert(kDeclaration) {}

tTEDSExpert::~tTEDSExpert() {
    // The body runs before the members are destroyed, so the target, which may hold the address of
    // _linear, goes while that expression still exists.
    destroyTarget();
}

// Can be called repeatedly, since deleting null does nothing. The calibration pointers came from
// the decoder and are cleared along with it. The lists and expressions keep their old contents,
// but they are not consulted while both pointers are null.
void tTEDSExpert::destroyTarget() {
    delete _target;
    _target = nullptr;
    delete _decoder;
    _decoder = nullptr;
    _curveData = nullptr;
    _tableData = nullptr;
    _setUp = false;
    _targetType = 0;
}

void tTEDSExpert::initializeAttributes(tStatus2& status) {
    if (status.isFatal())
        return;
    _tedsUsageType.setOwner(_accessor);
    // 0 stands for no type chosen: ensureTargetExpert creates no target for it.
    _tedsUsageType.setDefaultValue(0, status);
}

// ---- the set-up ----

int32_t tTEDSExpert::requestedMeasurementType(tStatus2& status) {
    if (status.isFatal())
        return 0;
    // A value set by the user here wins outright. Even a user-set 0 is returned as it is, without
    // falling back to the lower expert.
    if (_tedsUsageType.getState() == nQZHLX200::kAttributeStateUser)
        return _tedsUsageType.getDesiredValue();
    if (!_lowerExpert)
        return 0;
    auto* usage = attributeCast<tAttribute<int32_t>>(_lowerExpert->findAttribute(kAttrUsageType, status));
    if (status.isFatal())
        return 0;
    // Without a fatal status, a null result still means there is no such attribute to read, which
    // is reported rather than taken as "no type set".
    if (!usage) {
        reportRequiredObjectMissing(status);
        return 0;
    }
    // A value the user did not set counts as none, so a mere default in the lower expert never
    // selects a target.
    return usage->getState() == nQZHLX200::kAttributeStateUser ? usage->getDesiredValue() : 0;
}

// Works in two stages, creating the target and then configuring it, and each can be reached by a
// separate request. Without a measurement type it ends with no target and no error; verifySetUp
// turns that into a report.
void tTEDSExpert::ensureTargetExpert(tStatus2& status) {
    if (status.isFatal() || _setUp || _settingUp)
        return;
    // configureExpert comes back here through the channel's findAttribute.
    _settingUp = true;
    // A target that is already there was attached by an earlier request whose settings could not
    // be written yet. The TEDS data is then not read again and only the configuring is retried.
    if (!_target) {
        const int32_t measurementType = requestedMeasurementType(status);
        tTedsBytes bytes;
        int32_t legacy = 0;
        // The type is tested first, so the store is not asked for data until a type has been
        // requested.
        if (measurementType != 0 && readBitstream(bytes, legacy, status)) {
            // The three steps each return at once on a fatal status, so a single check after the
            // last one covers them all.
            createTargetAndDecoder(measurementType, legacy, bytes, status);
            attachTarget(status);
            readCalibration(status);
            // Nothing of a set-up that stopped here stays: the next request starts again.
            if (status.isFatal())
                destroyTarget();
            else
                _targetType = measurementType;
        }
    }
    // A failure in here keeps the target but leaves _setUp false, so the next request tries to
    // write the settings again.
    if (_target)
        configureTarget(status);
    // The request that set the channel up may be any attribute's: its failure, a refused fit's
    // memory included, says which channel could not be set up.
    nameChannelInFailure(_channelName, status);
    // Every path after the flag is raised must reach this line. A return added in between would
    // leave it set and block all later set-ups.
    _settingUp = false;
}

// Asks the store with two strings: the host's network address and a key of device name, slash and
// physical channel. Device "Dev1" with channel "ai0" gives "Dev1/ai0".
bool tTEDSExpert::readBitstream(tTedsBytes& bytes, int32_t& legacy, tStatus2& status) {
    if (!_storageSessionAccessor) {
        QZ_RAISE(status, kErrorRequiredServiceMissing, nullptr);
        return false;
    }
    nQZYOT100::iStorageSession* session = _storageSessionAccessor->getStorageSession(status);
    nQZYOT100::tURL url;
    tText deviceName;
    {
        // Held only while the address and the device name are read.
        nQZYOT100::tStorageSessionReaderWithLock reader(session, status);
        reader.getHostURL(url, status);
        reader.getName(_componentGUID, deviceName, status);
    }
    if (status.isFatal())
        return false;
    const tText address = url.getIPv4NetworkAddressPortion();
    tText key(deviceName);
    key.append(u"/");
    key.append(_physicalChannelName);
    // The text objects record a failed allocation instead of raising it, so it is checked before a
    // truncated key could be used for the look-up.
    if (address.allocationFailed() || key.allocationFailed()) {
        QZ_RAISE(status, kErrorOutOfMemory, nullptr);
        return false;
    }
    // The store reports into a status of its own, so that its error can be replaced below by one
    // that names the channel.
    tStatus2 local;
    int32_t second = 0;
    nQZYOT100::tPhysicalChannelTedsInfoManager::getInstanceRef().getTedsBitstream(address, key, bytes, legacy,
                                                                                  second, local);
    // Running out of memory keeps its own code instead of being reported as unavailable TEDS data.
    // The byte list is checked too, since the call can succeed while the copy into the list
    // failed.
    if (local.getCode() == kErrorOutOfMemory || (local.isNotFatal() && bytes.allocationFailed())) {
        QZ_RAISE(status, kErrorOutOfMemory, nullptr);
        return false;
    }
    if (local.isFatal()) {
        QZ_RAISE_FOR_CHANNEL(status, kErrorTedsUnavailable, _channelName);
        return false;
    }
    return true;
}

void tTEDSExpert::createTargetAndDecoder(int32_t measurementType, int32_t legacy, const tTedsBytes& bytes,
                                         tStatus2& status) {
    if (status.isFatal())
        return;
    const tTargetRow* row = nullptr;
    const std::span<const tTargetRow> rows =
        legacy != 0 ? std::span<const tTargetRow>(kLegacyTargets) : std::span<const tTargetRow>(kTargets);
    for (const tTargetRow& candidate : rows)
        if (candidate.measurementType == measurementType)
            row = &candidate;
    // The error tells the two cases apart: a resistance sensor with legacy data gets
    // kErrorTedsLegacyNotSupported, while a type absent from kTargets gets
    // kErrorMeasurementTypeNotSupported.
    if (!row) {
        QZ_RAISE_FOR_CHANNEL(status,
                             legacy != 0 ? kErrorTedsLegacyNotSupported : kErrorMeasurementTypeNotSupported,
                             _channelName);
        return;
    }
    _target = row->makeTarget(status);
    // If this fails after the target was made, ensureTargetExpert destroys both, so no target
    // remains without its decoder.
    _decoder = row->makeDecoder(bytes, static_cast<uint32_t>(measurementType), status);
}

// Gives the target this expert's own surroundings: the same device, session, channel name,
// endpoint and neighbours above and below. Its attributes are initialized last, once all of that
// is in place.
void tTEDSExpert::attachTarget(tStatus2& status) {
    if (status.isFatal() || !_target)
        return;
    _target->attachToDevice(_accessor, _session, status);
    _target->setDeviceExpert(_deviceExpert, status);
    // This setter takes no status, so the check that the other calls receive through their
    // argument is made here.
    if (status.isNotFatal())
        _target->setLowerExpert(_lowerExpert);
    _target->setChannelName(_channelName, status);
    _target->copyEndpointFrom(*this, status);
    _target->setUpperExpert(_upperExpert, status);
    _target->initializeAttributes(status);
}

void tTEDSExpert::readCalibration(tStatus2& status) {
    if (status.isFatal() || !_decoder)
        return;
    tTedsCalibrationPolynomial* curve = _decoder->getCalibrationPolynomial();
    tTedsCalibrationTable* table = _decoder->getCalibrationTable();
    // A data sheet may bring a curve or a table or neither, but not both, because
    // getInputExpression applies one correction.
    if (curve && table) {
        QZ_RAISE(status, kErrorTedsTableAndCurve, nullptr);
        return;
    }
    if (curve)
        buildPiecewisePolynomial(*curve, _breakpoints, _forward, _reverse, status);
    if (table) {
        toScalingVectors(*table, _tableX, _tableY, _tableDomain, status);
        // In domain 1 the lists change places: x {1, 2} with y {10, 20} becomes x {10, 20} with y
        // {1, 2}. Other domains keep the order as read.
        if (_tableDomain == 1)
            _tableX.swap(_tableY);
    }
    // The pointers are set only after the conversion succeeded. The rest of the class takes a
    // non-null pointer as the sign that the matching lists were filled.
    if (status.isNotFatal()) {
        _curveData = curve;
        _tableData = table;
    }
}

// The decoder writes to the expert the host names for the channel, not to _target directly. Its
// look-ups come back through getAttribute, which passes them on to the target.
void tTEDSExpert::configureTarget(tStatus2& status) {
    if (status.isFatal() || !_decoder)
        return;
    auto* facade = nQZKOB100::kobCast<nQZHLX200::iChannelTaskFacade>(_accessor);
    if (!facade) {
        reportRequiredObjectMissing(status);
        return;
    }
    nQZHLX200::iChannelExpert* channel = facade->getChannelExpert(_channelName, status);
    // Inside createChannel the host knows no expert for the channel yet: the settings wait.
    if (!channel || status.isFatal())
        return;
    _decoder->configureExpert(*channel, status);
    // The only place that marks the set-up as complete. Leaving early, with or without an error,
    // means a later request comes back here.
    if (status.isNotFatal())
        _setUp = true;
}

void tTEDSExpert::reportIncomplete(tStatus2& status) {
    QZ_RAISE_FOR_CHANNEL(status, kErrorTedsExpertIncomplete, _channelName);
}

// Callers may use _target and _decoder without a null check only after this returned true. A false
// result always comes with an error in the status.
bool tTEDSExpert::verifySetUp(tStatus2& status) {
    ensureTargetExpert(status);
    if (status.isFatal())
        return false;
    if (_setUp && _target && _decoder)
        return true;
    // Attached, but the host still names no expert for the channel.
    if (_target)
        reportRequiredObjectMissing(status);
    else
        reportIncomplete(status);
    return false;
}

// ---- requests ----

nQZHLX200::tAttributeBase* tTEDSExpert::getAttribute(int32_t attributeID, tStatus2& status) {
    if (status.isFatal())
        return nullptr;
    // Answered before any set-up, so that the user can choose the type without the TEDS data being
    // read first.
    if (attributeID == kAttrTedsUsageType)
        return &_tedsUsageType;
    // While a set-up is running this returns immediately and the target made so far answers. With
    // no type requested the result is null and no error is raised.
    ensureTargetExpert(status);
    return _target ? _target->getAttribute(attributeID, status) : nullptr;
}

// The pointer names a virtual method, so the call still reaches the concrete target's own
// conversion. No set-up is attempted here, and without a target the value stays unchanged.
void tTEDSExpert::convertThroughTarget(tConversion conversion, double& value, int32_t limitRole,
                                       int32_t coerce, int32_t& inverted, tStatus2& status) {
    if (status.isFatal())
        return;
    if (!_target) {
        reportIncomplete(status);
        return;
    }
    (_target->*conversion)(value, limitRole, coerce, inverted, status);
}

void tTEDSExpert::convertToPhysical(double& value, int32_t limitRole, int32_t coerce, int32_t& inverted,
                                    tStatus2& status) {
    convertThroughTarget(&tTransducerExpert::convertToPhysical, value, limitRole, coerce, inverted, status);
}

void tTEDSExpert::convertToElectrical(double& value, int32_t limitRole, int32_t coerce, int32_t& inverted,
                                      tStatus2& status) {
    convertThroughTarget(&tTransducerExpert::convertToElectrical, value, limitRole, coerce, inverted, status);
}

// This expert has no normalized form of its own: null here, and 0.0 from the two conversions below
// whatever they are given. getInputExpression asks the target for the normalized expression
// instead.
nQZVRQL200::iInputExpression* tTEDSExpert::getNormalizedInputExpression(tStatus2&) {
    return nullptr;
}

double tTEDSExpert::normalizedToElectrical(double, tStatus2&) {
    return 0.0;
}

double tTEDSExpert::electricalToNormalized(double, tStatus2&) {
    return 0.0;
}

void tTEDSExpert::exportUserDesiredValues(nQZKOB100::iObjectWriter& writer, tStatus2& status) {
    if (status.isFatal())
        return;
    _tedsUsageType.exportUserDesiredValue(writer, status);
    if (_lowerExpert && status.isNotFatal()) {
        // The measurement type the device holds, as the user's: it chose the target.
        auto* usage = attributeCast<tAttribute<int32_t>>(_lowerExpert->findAttribute(kAttrUsageType, status));
        // A lower expert without this attribute is passed over, whereas requestedMeasurementType
        // reports it.
        if (usage) {
            // A temporary attribute carries the value, so marking it as set by the user does not
            // change the state of the lower expert's own attribute.
            tAttribute<int32_t> exported(kAttrUsageType);
            exported.setOwner(_accessor);
            exported.setAttributeValue(nQZHLX200::kAttributeStateUser, usage->getCurrentValue(), status);
            exported.exportUserDesiredValue(writer, status);
        }
    }
    if (_target)
        _target->exportUserDesiredValues(writer, status);
}

void tTEDSExpert::deleteChannel(tText channelName, tStatus2& status) {
    // The target shares this expert's device channel: only this expert hands it back.
    destroyTarget();
    tTransducerExpert::deleteChannel(std::move(channelName), status);
}

// ---- verification and chain ----

void tTEDSExpert::verifyConfiguration(tStatus2& status) {
    if (status.isFatal() || _channelName.empty())
        return;
    if (!verifySetUp(status)) {
        nameChannelInFailure(_channelName, status);
        return;
    }
    // Looks for a type changed after the target was made. If the target was made for current and
    // the user now asks for voltage, the error gives current as the one accepted value. A request
    // of 0 passes.
    const int32_t requested = requestedMeasurementType(status);
    if (status.isNotFatal() && requested != 0 && requested != _targetType) {
        // The target stays what the data sheet was read for until the channel is made again.
        nQZHLX200::tDiscreteRangeErrorDescription<int32_t> description(requested, kAttrTedsUsageType,
                                                                       &_targetType, 1, status);
        QZ_RAISE(status, kErrorValueOutOfRange, &description);
    }
    // Kinds 0 to 3 get the linear expression below, 4 to 7 pass without one, and 8 or more is an
    // error.
    const uint32_t kind = _decoder->getScaleType();
    if (status.isNotFatal() && kind > kLastScaleKind)
        QZ_RAISE_FOR_CHANNEL(status, kErrorTedsScaleKindUnknown, _channelName);
    if (status.isNotFatal() && kind <= kLastLinearScaleKind) {
        const tTedsLinearScale scale = _target->getLinearScalingCoefficients(*_decoder, status);
        if (status.isNotFatal()) {
            _linear.setScalingValues(scale.slope, scale.offset);
            _linear.setMappingKind(kind);
            // The target is handed the address of a member, so _linear has to outlive the target's
            // use of it. Each verification sets its values again.
            _target->setTEDSLinearExpression(&_linear);
        }
    }
    // The calibration is checked before the target, so a malformed table or curve is what gets
    // reported when both would fail.
    verifyCalibration(status);
    if (status.isNotFatal())
        _target->verifyConfiguration(status);
    nameChannelInFailure(_channelName, status);
}

void tTEDSExpert::verifyCalibration(tStatus2& status) {
    if (status.isFatal())
        return;
    if (_curveData) {
        // Each segment needs a forward and a reverse polynomial, and the breakpoints enclose the
        // segments: 3 segments take 4 breakpoints. The reverse list is only checked here; the
        // expression receives the forward one.
        if (_forward.empty() || _reverse.empty() || _breakpoints.empty() ||
            _reverse.size() != _forward.size() || _breakpoints.size() != _forward.size() + 1) {
            QZ_RAISE(status, kErrorTedsMalformed, nullptr);
            return;
        }
        _piecewise.setSegments(_forward, status);
        _piecewise.setBreakpoints(_breakpoints, status);
        return;
    }
    if (!_tableData)
        return;
    // Empty lists are tested before the sizes are compared, so one missing column is reported as
    // empty and not as a difference in length. Two empty lists would even pass the comparison.
    if (_tableX.empty()) {
        QZ_RAISE(status, kErrorTablePreScaledEmpty, nullptr);
        return;
    }
    if (_tableY.empty()) {
        QZ_RAISE(status, kErrorTableScaledEmpty, nullptr);
        return;
    }
    if (_tableX.size() != _tableY.size()) {
        QZ_RAISE(status, kErrorTableSizesDiffer, nullptr);
        return;
    }
    // Sorting works on copies, so _tableX and _tableY stay as read and a repeated verification
    // starts from the same lists.
    nQZCABS100::tVector<double> x(_tableX);
    nQZCABS100::tVector<double> y(_tableY);
    if (x.allocationFailed() || y.allocationFailed()) {
        QZ_RAISE(status, kErrorOutOfMemory, nullptr);
        return;
    }
    // The two lists are sorted as pairs, because sorting each alone would separate a value from
    // its correction.
    sortPairedVectors(x, y);
    _table.setScalingValues(x, y, status);
}

void tTEDSExpert::buildScalingChain(tStatus2& status) {
    if (status.isFatal() || _channelName.empty())
        return;
    // Only the target builds a chain. When the set-up is incomplete, verifySetUp has already put
    // the reason into the status.
    if (verifySetUp(status))
        _target->buildScalingChain(status);
    nameChannelInFailure(_channelName, status);
}

nQZVRQL200::iInputExpression* tTEDSExpert::getInputExpression(int32_t& changed, tStatus2& status) {
    if (status.isFatal())
        return nullptr;
    if (!verifySetUp(status))
        return nullptr;
    // Without calibration data the target's expression is handed up unchanged.
    if (!_tableData && !_curveData)
        return _target->getInputExpression(changed, status);
    nQZVRQL200::iInputExpression* normalized = _target->getNormalizedInputExpression(status);
    if (_tableData) {
        // The table's corrections are added to the sensor's nominal scale.
        _table.setInputPtr(normalized);
        // Both addends start from the target: a nominal reading of 10.0 with a table correction of
        // 0.2 gives 10.2.
        _add.setLeftAddendPtr(_target->getInputExpression(changed, status));
        _add.setRightAddendPtr(&_table);
        // The returned expression is a member, as is _piecewise below, so it stays owned by this
        // expert and is valid no longer than the expert itself.
        return &_add;
    }
    if (status.isNotFatal())
        _piecewise.setInputPtr(normalized);
    // Unlike the table, the curve takes the place of the nominal scale: it works on the normalized
    // input and nothing is added to its result.
    return &_piecewise;
}

} // namespace nQZTOVK100
