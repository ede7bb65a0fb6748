/*
 * Turns the voltage of a thermocouple into degrees Celsius by adding back the voltage of its cold
 * junction, which is a constant, a temperature the device reports or another channel of the task.
 * Changes of the source or the channel are observed and move this channel's link in the task
 * facade, with _builtInCjcChannelName as the record of the link in use. Verification then settles
 * the junction, picks the polynomial or table conversion into _conversion and checks the range;
 * the build step relies on that choice and joins the expressions. The chain runs from the device's
 * volts to microvolts, plus the junction's microvolts, to degrees, and getInputExpression hands
 * out its last link. The range pushed down takes a worst-case junction for each limit instead of
 * the measured one.
 */
#include "tThermocoupleExpert.h"

#include <utility>

#include "misc.h"
#include "qzcaba/namedConstants.h"
#include "qzcabs/tVector.h"
#include "qzflav/thermocoupleConvert.h"
#include "qzhlx/tPhysicalChannelConfiguration.h"
#include "qzplov/tGenericStatusDescription.h"
#include "qzplov/tGenericStatusDescriptionWithF64.h"
#include "registeredObject.h"
#include "tInputTEDSLinearScaleExpression.h"
#include "tUnitsConversion.h"
#include "thermocoupleTable.h"

namespace nQZTOVK100 {

namespace {

using nQZHLX200::attributeCast;
using nQZHLX200::kAttributeStateExpert;
using nQZHLX200::kAttributeStateUser;
using nQZHLX200::tAttribute;
using nQZHLX200::tAttributeBase;
using nQZTRAX100::tStatus2;
using namespace nQZCABA100;

constexpr char kSource[] = "source/tThermocoupleExpert";

using tText = tThermocoupleExpert::tText;

// 7506 values of the devices that carry a built-in cold-junction sensor.
constexpr int32_t kBuiltInCjcVariants[] = {kBuiltInCjcVariantA, kBuiltInCjcVariantB};

constexpr char kRangeInitializer[] = "nQZTOVK100::tThermocoupleAttributeRangeInitializer";
constexpr char kBuiltInCjcRangeInitializer[] = "nQZTOVK100::tThermocoupleBuiltInCJCAttributeRangeInitializer";

// Scale names of the hidden channel that measures the device's built-in sensor, bottom first.
constexpr char16_t kBuiltInTemperatureScale[] = u"_BuiltInTemperature";
constexpr char16_t kAiCustomScale[] = u"_AICustomScale";

// Two scales meet in this code: the reference function and the tables work in microvolts, while
// temperatureToThermocoupleVoltage and voltageToThermocoupleTemperature work in volts. Each
// crossing between them goes through this factor.
constexpr double kMicrovoltsPerVolt = 1000000.0;
// The pushed voltage range holds for any cold junction between these temperatures: a minimum is
// converted with the warmest junction, a maximum with the coldest.
constexpr double kWarmestCjcTemperature = 50.0;
constexpr double kColdestCjcTemperature = 0.0;
// Rounding allowance of the minimum's check against the inverse functions.
constexpr double kInverseLimitTolerance = 1e-07;

// The reference function in microvolts.
double microvoltsAt(double temperature, uint32_t type, tStatus2& status) {
    // tcConvert works in place, so the argument is copied. With a failed status the returned
    // number means nothing, and callers test the status before they store a result made from it.
    double value = temperature;
    nQZFLAV100::tcConvert(value, type, nQZFLAV100::kThermocoupleForward, status);
    return value;
}

// Below this temperature the inverse functions are not published (they extrapolate).
double inverseLowerLimit(uint32_t type, tStatus2& status) {
    // For the types that fall to the default the limit is the type's own minimum, so the extra
    // check in verifyRange asks nothing there beyond the normal range check. For type B the limit
    // is 250 degC, and a colder minimum is refused when the conversion asks for this check.
    switch (type) {
    case nQZFLAV100::kThermocoupleTypeB:
        return 250.0;
    case nQZFLAV100::kThermocoupleTypeE:
    case nQZFLAV100::kThermocoupleTypeK:
    case nQZFLAV100::kThermocoupleTypeN:
    case nQZFLAV100::kThermocoupleTypeT:
        return -200.0;
    default:
        return nQZFLAV100::getThermocoupleMinTemperature(type, status);
    }
}

// A null result means the type has no name here. updateConnectionInfo then leaves the connection
// name as it stands and still lets the base class do its part.
const char16_t* connectionNameOf(int32_t type) {
    switch (type) {
    case kThermocoupleTypeB:
        return u"Thermocouple-B";
    case kThermocoupleTypeE:
        return u"Thermocouple-E";
    case kThermocoupleTypeJ:
        return u"Thermocouple-J";
    case kThermocoupleTypeK:
        return u"Thermocouple-K";
    case kThermocoupleTypeN:
        return u"Thermocouple-N";
    case kThermocoupleTypeR:
        return u"Thermocouple-R";
    case kThermocoupleTypeS:
        return u"Thermocouple-S";
    case kThermocoupleTypeT:
        return u"Thermocouple-T";
    default:
        return nullptr;
    }
}

// A signed or unsigned flag attribute's value; -89000 for any other kind.
bool readFlag(tAttributeBase& attribute, tStatus2& status) {
    // Both kinds are tried since the attribute belongs to another channel's expert and may be
    // declared either way. False also comes back on failure, so the caller has to test the status
    // before it uses the flag.
    if (auto* unsignedFlag = attributeCast<tAttribute<uint32_t>>(&attribute))
        return unsignedFlag->getAttributeValueRef(status) != 0;
    if (auto* signedFlag = attributeCast<tAttribute<int32_t>>(&attribute))
        return signedFlag->getAttributeValueRef(status) != 0;
    reportRequiredObjectMissing(status);
    return false;
}

} // namespace

// The type and the scale type choose the conversion; the source and the channel the cold junction.
constexpr uint32_t kRoleChoosesConversion = kRoleFirstOfExpert;
// A separate bit, because buildSteps asks for the two roles apart: a new type or scale type loads
// the conversion and marks the range changed, a new source or channel just marks the range
// changed.
constexpr uint32_t kRoleChoosesJunction = kRoleFirstOfExpert << 1;

// In export order, with the rank of each in the order of binding and reset. The type, the scale
// type and the lead offset enter the chain.
constexpr tOwnAttribute tThermocoupleExpert::kAttributes[] = {
    QZ_OWN_ATTRIBUTE(tThermocoupleExpert, _cjcSource).with(kRoleChoosesJunction).ranked(0),
    QZ_OWN_ATTRIBUTE(tThermocoupleExpert, _cjcValue).ranked(1),
    QZ_OWN_ATTRIBUTE(tThermocoupleExpert, _cjcChannel).with(kRoleChoosesJunction).ranked(3),
    QZ_OWN_ATTRIBUTE(tThermocoupleExpert, _thermocoupleType)
        .with(kRoleEntersConversion | kRoleNamesConnection | kRoleEntersScale | kRoleChoosesConversion)
        .ranked(4),
    QZ_OWN_ATTRIBUTE(tThermocoupleExpert, _builtInCjcChannelName).ranked(6),
    QZ_OWN_ATTRIBUTE(tThermocoupleExpert, _scaleType)
        .with(kRoleEntersScale | kRoleChoosesConversion)
        .ranked(5),
    QZ_OWN_ATTRIBUTE(tThermocoupleExpert, _leadOffsetVoltage)
        .with(kRoleEntersConversion | kRoleEntersScale)
        .ranked(2),
};

namespace {
// The range initializer depends on the device (getAttributeRangeInitializerClassName).
constexpr tExpertDeclaration kDeclaration = declareExpert<tThermocoupleExpert>(
    nullptr, tThermocoupleExpert::kAttributes, kOptionResetRangeOnReinitialization);
} // namespace

QZ_DEFINE_CLASS(tThermocoupleExpert)

tThermocoupleExpert::tThermocoupleExpert() : tTransducerExpert(kDeclaration), _cjcUnits(kUnitsDegC) {}

// The expressions and attributes go with the expert; the facade, the cold-junction channel's expert
// and any hidden channel are the task's.
tThermocoupleExpert::~tThermocoupleExpert() = default;

// ---- attributes ----

uint32_t tThermocoupleExpert::currentType(tStatus2& status) {
    // The attribute is signed while the conversion functions take an unsigned type, hence the
    // cast. A failure is left in the status for the caller to see.
    return static_cast<uint32_t>(_thermocoupleType.getAttributeValueRef(status));
}

// Null has two meanings. If nothing was found, no error is raised here; if an attribute was found
// but of another kind, a missing object is reported. Callers that must tell them apart look at the
// status.
tAttribute<int32_t>* tThermocoupleExpert::findBuiltInCjcVariant(tStatus2& status) {
    tAttributeBase* found = findBelow(kAttrBuiltInCjcVariant, status);
    if (!found)
        return nullptr;
    auto* variant = attributeCast<tAttribute<int32_t>>(found);
    if (!variant)
        reportRequiredObjectMissing(status);
    return variant;
}

// Starts from the general initializer and switches to the built-in one when the device's variant
// equals an entry of kBuiltInCjcVariants. A device without the variant attribute gets the general
// one.
void tThermocoupleExpert::getAttributeRangeInitializerClassName(nQZCABS100::tNarrowString& name) {
    tStatus2 status;
    const char* chosen = kRangeInitializer;
    if (tAttribute<int32_t>* variant = findBuiltInCjcVariant(status)) {
        const int32_t value = variant->getAttributeValueRef(status);
        for (int32_t builtIn : kBuiltInCjcVariants)
            if (value == builtIn)
                chosen = kBuiltInCjcRangeInitializer;
    }
    // A variant of the wrong kind leaves the name as it was; initializeAttributes reports it.
    if (status.isNotFatal())
        name.assign(chosen);
}

void tThermocoupleExpert::bindAttributes(tStatus2& status) {
    _taskFacade = nQZKOB100::kobCast<nQZHLX200::iChannelTaskFacade>(_accessor);
    if (!_taskFacade) {
        reportRequiredObjectMissing(status);
        return;
    }
    // The range initializer's name depends on 7506: a 7506 of the wrong kind is reported here, since
    // the name cannot carry a status.
    findBuiltInCjcVariant(status);
    if (status.isFatal())
        return;
    // The range initializer does not know 10704.
    _scaleType.setDefaultValue(kScaleTypePolynomial, status);
    // Observing starts after the facade has been checked, because the handlers behind
    // attributeChanged use _taskFacade without a null test of their own.
    _cjcSource.setObserver(this);
    _cjcChannel.setObserver(this);
}

void tThermocoupleExpert::updateConnectionInfo(tStatus2& status) {
    if (status.isFatal())
        return;
    const int32_t type = _thermocoupleType.getAttributeValueRef(status);
    if (const char16_t* name = connectionNameOf(type))
        _connectionName.assignValueIfDifferent(name, status);
    if (status.isFatal())
        return;
    tTovkan::updateConnectionInfo(status);
}

// ---- the cold-junction source and its channel links ----

void tThermocoupleExpert::attributeChanged(const tAttributeBase& before, tAttributeBase& attribute,
                                           tStatus2& status) {
    if (status.isFatal())
        return;
    if (attribute.getID() == kAttrCjcSource)
        cjcSourceChanged(before, attribute, status);
    else if (attribute.getID() == kAttrCjcChannel)
        cjcChannelChanged(before, attribute, status);
    // The user made the change on this channel, whatever channel the report is about.
    nameChannelInFailure(_channelName, status, tChannelNaming::kChangeOnThisChannel);
}

// The name doubles as the record of the link: leaveCjcChannel removes this channel as a user of
// whatever it holds, and empty means no link. A join or a removal therefore has to be matched by a
// write here, or the next change releases the wrong channel.
void tThermocoupleExpert::writeBuiltInCjcChannelName(const tText& name, tStatus2& status) {
    pushExpertValue(_builtInCjcChannelName, name, status);
}

// A channel the task lacks is registered as required by this one; one it already has gets this
// channel as a further user. The undo code takes back either kind with removeChannelUser.
void tThermocoupleExpert::joinCjcChannel(const tText& name, tStatus2& status) {
    if (status.isFatal())
        return;
    if (_taskFacade->hasChannel(name, status) == 0)
        _taskFacade->addRequiredChannel(name, _channelName, status);
    else
        _taskFacade->addChannelUser(name, _channelName, status);
}

void tThermocoupleExpert::leaveCjcChannel(tStatus2& status) {
    if (status.isFatal() || _builtInCjcChannelName.getCurrentValue().empty())
        return;
    // The facade is told first, while the name still says which channel to leave; blanking it
    // before would lose the link. With an empty name the method does nothing, so a second call is
    // harmless.
    _taskFacade->removeChannelUser(_builtInCjcChannelName.getCurrentValue(), _channelName, status);
    writeBuiltInCjcChannelName(tText(), status);
}

// Joins the hidden channel that measures the device's sensor, creating it on first use. The output
// joined stays empty until the link exists, and cjcSourceChanged depends on that to know what to
// undo.
void tThermocoupleExpert::useBuiltInCjcChannel(tText& joined, tStatus2& status) {
    auto* sensorChannel = attributeCast<tTextAttribute>(findBelow(kAttrBuiltInCjcPhysicalChannel, status));
    if (status.isFatal())
        return;
    if (!sensorChannel) {
        reportRequiredObjectMissing(status);
        return;
    }
    const tText& sensor = sensorChannel->getAttributeValueRef(status);
    // No sensor channel: the device reports the temperature itself (verification reads it).
    if (status.isFatal() || sensor.empty())
        return;

    // The name is made from the device and the sensor alone, so for a device Dev1 and a sensor S
    // it is _Dev1/S. Thermocouples on the same device thus arrive at the same hidden channel: the
    // first creates it and the later ones join as users in the branch below.
    tText name(u"_");
    name.append(_endpointDeviceIdentifier);
    name.push_back(u'/');
    name.append(sensor);
    // The appends above are not checked one by one; a failed allocation is remembered by the
    // string and tested once, before the possibly cut-off name is used to look up or create a
    // channel.
    if (name.allocationFailed()) {
        QZ_RAISE(status, kErrorOutOfMemory, nullptr);
        return;
    }
    if (_taskFacade->hasChannel(name, status) == 0) {
        // A failed lookup can also leave zero as its answer, so the status is tested before that
        // zero is taken to mean that the channel has to be created.
        if (status.isFatal())
            return;
        nQZHLX200::tLocalChannelSpecification specification;
        specification.setName(name);
        specification.setEndpointDeviceIdentifier(_endpointDeviceIdentifier);
        const bool built = specification.getPhysicalChannelNameVtrRef().push_back(sensor) &&
                           specification.getScaleNameListRef().push_back(tText(kBuiltInTemperatureScale)) &&
                           specification.getScaleNameListRef().push_back(tText(kAiCustomScale));
        if (!built || specification.allocationFailed()) {
            QZ_RAISE(status, kErrorOutOfMemory, nullptr);
            return;
        }
        _taskFacade->createLocalChannel(specification, _channelName, status);
        // The cold-junction expert's refusal of the sensor, told as this channel's.
        if (status.getCode() == kErrorUnsupportedCjcSensor) {
            // The status is cleared first so that the description can be filled and the new error
            // takes the place of the old one. Other failures of the creation pass through
            // unchanged.
            clearStatus(status);
            nQZPLOV100::tGenericStatusDescription description;
            description.set(nQZPLOV100::kUsageChannelName, _channelName, status);
            QZ_RAISE(status, kErrorBuiltInCjcNotSupported, &description);
        }
    } else {
        _taskFacade->addChannelUser(name, _channelName, status);
    }
    if (status.isFatal())
        return;
    // The name is handed out as soon as the link exists and before the writes below, which can
    // fail. If one does, cjcSourceChanged finds the name in joined and removes the link again.
    joined.swap(name);
    writeBuiltInCjcChannelName(joined, status);
    if (status.isNotFatal())
        _cjcChannel.assignValueIfDifferent(joined, status);
}

// Works in three phases: take a snapshot, leave the old channel and set up the new source, then on
// failure put links and names back. The old link goes first here, whereas cjcChannelChanged joins
// the new channel before it leaves the old one.
void tThermocoupleExpert::cjcSourceChanged(const tAttributeBase& before, tAttributeBase& attribute,
                                           tStatus2& status) {
    auto* source = attributeCast<nQZHLX200::tAttributeObservable<int32_t>>(&attribute);
    if (!source || !attributeCast<nQZHLX200::tAttributeObservable<int32_t>>(&before)) {
        reportRequiredObjectMissing(status);
        return;
    }
    const int32_t value = source->getAttributeValueRef(status);
    if (status.isFatal())
        return;

    // What to put back when the new source cannot be served: the channel in use and 4148's value.
    tTextAttribute previousName(_builtInCjcChannelName);
    tText previousChannel;
    // Both copies need memory and are checked before any link is touched. Running out here ends
    // the change with everything still in place; later there would be nothing to restore from.
    previousName.checkAttributeAllocation(status);
    copyText(previousChannel, _cjcChannel.getCurrentValue(), status);
    if (status.isFatal())
        return;

    // Holds the channel linked by this call, and stays empty for a constant junction or a
    // temperature the device reports.
    tText joined;
    leaveCjcChannel(status);
    switch (value) {
    case kCjcSourceConstant:
        // This empties the current value, while the user's own choice remains as the desired
        // value. The channel case below reads that desired value to bring the channel back when
        // the source is switched again.
        _cjcChannel.assignValueIfDifferent(tText(), status);
        break;
    case kValueInternal:
        useBuiltInCjcChannel(joined, status);
        break;
    case kCjcSourceChannel:
        // The user's channel comes back.
        _cjcChannel.assignValueIfDifferent(_cjcChannel.getDesiredValue(), status);
        if (status.isNotFatal() && !_cjcChannel.getCurrentValue().empty()) {
            joinCjcChannel(_cjcChannel.getCurrentValue(), status);
            if (status.isNotFatal())
                copyText(joined, _cjcChannel.getCurrentValue(), status);
            writeBuiltInCjcChannelName(_cjcChannel.getCurrentValue(), status);
        }
        break;
    default:
        break;
    }
    if (status.isNotFatal())
        return;

    // Undone on a scratch status: the caller keeps the first error, 4149 comes back from its
    // snapshot, and the links must agree with it.
    tStatus2 scratch;
    const tText& previous = previousName.getCurrentValue();
    // Example: the source goes from the hidden channel A to the user's channel B, and a step after
    // the join fails. Then joined is B and previous is A, so B loses this user, A gets it back,
    // and the last two lines make both attributes name A again.
    if (!joined.empty() && joined != previous)
        _taskFacade->removeChannelUser(joined, _channelName, scratch);
    if (!previous.empty())
        joinCjcChannel(previous, scratch);
    _builtInCjcChannelName.restoreFromSnapshot(previousName);
    _cjcChannel.assignValueIfDifferent(previousChannel, scratch);
}

// The source in force decides whether a new channel may stand. With the internal source the
// current value is set back to the hidden channel, with a constant it is emptied, and just the
// channel source goes on to move the links.
void tThermocoupleExpert::cjcChannelChanged(const tAttributeBase& before, tAttributeBase& attribute,
                                            tStatus2& status) {
    const int32_t source = _cjcSource.getAttributeValueRef(status);
    if (status.isFatal())
        return;
    switch (source) {
    case kValueInternal:
        // The hidden channel stays the cold-junction channel.
        _cjcChannel.assignValueIfDifferent(_builtInCjcChannelName.getCurrentValue(), status);
        return;
    case kCjcSourceConstant:
        _cjcChannel.assignValueIfDifferent(tText(), status);
        return;
    case kCjcSourceChannel:
        break;
    default:
        return;
    }
    auto* channel = attributeCast<tChannelNameAttribute>(&attribute);
    if (!channel || !attributeCast<tChannelNameAttribute>(&before)) {
        reportRequiredObjectMissing(status);
        return;
    }
    tTextAttribute previousName(_builtInCjcChannelName);
    previousName.checkAttributeAllocation(status);
    if (status.isFatal())
        return;

    // The new channel is joined before the old one is left, so that a failure is undone by
    // removals and a swap, which need no memory.
    const tText& previous = previousName.getCurrentValue();
    const tText& wanted = channel->getCurrentValue();
    // With A in use, asking for B joins B, records it and then leaves A. Asking for an empty name
    // joins nothing, blanks the record and leaves A. Asking for A again touches no link, so its
    // user is neither added twice nor removed.
    const bool joining = !wanted.empty() && wanted != previous;
    if (joining)
        joinCjcChannel(wanted, status);
    writeBuiltInCjcChannelName(wanted, status);
    if (status.isNotFatal()) {
        if (!previous.empty() && wanted != previous)
            _taskFacade->removeChannelUser(previous, _channelName, status);
        return;
    }
    tStatus2 scratch;
    // This also runs when the join itself was what failed. Whatever the removal reports then lands
    // in the scratch status, and the caller still gets the first error.
    if (joining)
        _taskFacade->removeChannelUser(wanted, _channelName, scratch);
    _builtInCjcChannelName.restoreFromSnapshot(previousName);
}

void tThermocoupleExpert::deleteChannel(tText channelName, tStatus2& status) {
    // The pointer belongs to an expert of the task and is dropped before the base class goes on.
    // Clearing _cjcFromChannel with it matters, since getInputExpression follows the pointer
    // without a null test while that flag is 1.
    _cjcChannelExpert = nullptr;
    _cjcFromChannel = 0;
    tTransducerExpert::deleteChannel(std::move(channelName), status);
}

// ---- verification ----

void tThermocoupleExpert::verifySteps(tStatus2& status) {
    // The order matters. The source check sets the junction temperature or channel; the device
    // flag may then set the lead offset to zero, which counts as a change of range; and
    // verifyRange needs both that result and the conversion chosen just before it.
    verifyCjcSource(status);
    applyTcDeviceFlag(status);
    // A new type or lead offset pushes the range again (the base's rule for what enters the
    // conversion).
    if (status.isNotFatal())
        _conversion = _scaleType.getAttributeValueRef(status) == kScaleTypeTable
                          ? static_cast<tConversion*>(&_table)
                          : &_polynomial;
    verifyRange(status);
}

void tThermocoupleExpert::checkCjcTemperature(double temperature, int32_t attributeID, tStatus2& status) {
    if (status.isFatal())
        return;
    const uint32_t type = currentType(status);
    const double coldest = nQZFLAV100::getThermocoupleMinTemperature(type, status);
    const double hottest = nQZFLAV100::getThermocoupleMaxTemperature(type, status);
    // Both ends of the range are accepted. The test is written as the accepted case, so a NaN
    // fails the comparisons and is reported like a value out of range.
    if (status.isFatal() || (temperature >= coldest && temperature <= hottest))
        return;
    // Outside the type's range the reference function gives no voltage to compensate with.
    reportValueOutsideRange(temperature, attributeID, coldest, hottest, _channelName, QZ_ORIGIN, status);
}

void tThermocoupleExpert::verifyCjcSource(tStatus2& status) {
    const int32_t source = _cjcSource.getAttributeValueRef(status);
    if (status.isFatal())
        return;
    // The internal source comes in two forms. An empty name means that useBuiltInCjcChannel found
    // no sensor channel, so the device supplies the temperature; otherwise the hidden channel is
    // checked further down like one the user named.
    const bool deviceReports =
        source == kValueInternal && _builtInCjcChannelName.getAttributeValueRef(status).empty();
    if (source == kCjcSourceConstant) {
        _cjcTemperature = _cjcValue.getAttributeValueRef(status);
        checkCjcTemperature(_cjcTemperature, kAttrCjcValue, status);
    } else if (deviceReports) {
        // The device measures its sensor and reports the temperature in 6434.
        auto* enable = attributeCast<tAttribute<uint32_t>>(findBelow(kAttrBuiltInCjcEnable, status));
        if (status.isFatal())
            return;
        if (!enable) {
            QZ_RAISE(status, kErrorBuiltInCjcUnavailable, nullptr);
            return;
        }
        // The measurement is switched on before the temperature is read below, since the value
        // read is the one the device reports with its sensor enabled.
        pushExpertValue(*enable, uint32_t{1}, status);
        auto* reported = attributeCast<tAttribute<double>>(findBelow(kAttrBuiltInCjcTemperature, status));
        if (!requireNonNull(reported, status))
            return;
        _builtInCjcTemperature = reported->getAttributeValueRef(status);
        // The mark is kept beside the value because buildSteps uses this temperature as a
        // constant: a mark of 0 makes it rebuild the chain with the new junction voltage.
        _builtInCjcTemperatureValid = reported->getValidMark();
        checkCjcTemperature(_builtInCjcTemperature, kAttrBuiltInCjcTemperature, status);
        if (status.isFatal())
            return;
    }
    if (!deviceReports) {
        // Any other source leaves the device's own cold-junction measurement off.
        if (tAttributeBase* found = findBelow(kAttrBuiltInCjcEnable, status)) {
            // A device without this attribute has nothing to switch off and is passed over. One
            // that has it with another kind is reported, because the measurement could not be
            // turned off.
            auto* enable = requireNonNull(attributeCast<tAttribute<uint32_t>>(found), status);
            if (!enable)
                return;
            pushExpertValue(*enable, uint32_t{0}, status);
        }
    }
    if (source == kCjcSourceChannel ||
        (source == kValueInternal && !_builtInCjcChannelName.getCurrentValue().empty()))
        verifyCjcChannel(source, status);
}

// Checks in turn that a channel is named, that the task has it, that it is not this channel and
// that it can serve as a cold junction. The expert found stays in _cjcChannelExpert, where
// buildChannelCjc compares it with its own lookup to see whether the link still holds.
void tThermocoupleExpert::verifyCjcChannel(int32_t source, tStatus2& status) {
    if (status.isFatal())
        return;
    const tText& wanted = _cjcChannel.getAttributeValueRef(status);
    if (status.isFatal())
        return;
    if (source == kCjcSourceChannel && wanted.empty()) {
        nQZPLOV100::tGenericStatusDescription description;
        description.set(nQZPLOV100::kUsageChannelName, _channelName, status);
        description.setAttributeAndCorrespondingValue(kAttrCjcSource, int32_t{kCjcSourceChannel}, status);
        description.setWithAttributeID(kUsageCjcChannelAttribute, kAttrCjcChannel, status);
        if (status.isNotFatal())
            QZ_RAISE(status, kErrorCjcChannelNotSpecified, &description);
        return;
    }
    const tText& inUse = _builtInCjcChannelName.getAttributeValueRef(status);
    _cjcChannelExpert = _taskFacade->getChannelExpert(inUse, status);
    if (status.isFatal())
        return;
    if (!_cjcChannelExpert) {
        QZ_RAISE_FOR_CHANNEL(status, kErrorValueOutOfRange, _channelName);
        return;
    }
    // A channel that was its own cold junction would need its own temperature as an input to that
    // same temperature, and getInputExpression would keep asking itself.
    if (wanted == _channelName) {
        nQZPLOV100::tGenericStatusDescription description;
        description.set(kUsageCjcChannelName, wanted, status);
        description.set(kUsageThisChannelName, _channelName, status);
        if (status.isNotFatal())
            QZ_RAISE(status, kErrorCjcChannelIsThisChannel, &description);
        return;
    }
    tAttributeBase* capable = _cjcChannelExpert->findAttribute(kAttrCjcCapable, status);
    if (status.isFatal())
        return;
    if (!capable) {
        nQZPLOV100::tGenericStatusDescription description;
        description.set(nQZPLOV100::kUsageChannelName, _channelName, status);
        description.setAttributeAndCorrespondingValue(kAttrCjcChannel, wanted, status);
        if (status.isNotFatal())
            QZ_RAISE(status, kErrorCjcChannelNotCapable, &description);
        return;
    }
    // Having the attribute is what qualifies the channel. Its value, true or false, is not judged
    // here but passed to the task as the channel's flag.
    const bool flag = readFlag(*capable, status);
    if (status.isNotFatal())
        _taskFacade->setChannelFlag(inUse, flag ? 1 : 0, status);
}

void tThermocoupleExpert::applyTcDeviceFlag(tStatus2& status) {
    if (status.isFatal())
        return;
    // A device without the flag is no error.
    tStatus2 lookup(status);
    tAttributeBase* found = findBelow(kAttrTcDeviceFlag, lookup);
    if (!found)
        return;
    auto* flag = requireNonNull(attributeCast<tAttribute<uint32_t>>(found), status);
    if (!flag)
        return;
    // A device that cannot take a lead offset measures without one.
    if (flag->getAttributeValueRef(status) == 0 && _leadOffsetVoltage.getCurrentValue() != 0.0)
        _leadOffsetVoltage.assignValueIfDifferent(0.0, status);
}

// The low limit is the coldest temperature's voltage less that of a 50 degC junction, the high
// limit the hottest temperature's less that of a 0 degC one. For type K a junction at 50 degC
// takes off about 2.02 mV and one at 0 degC nothing, so the limits cover the junctions in between.
void tThermocoupleExpert::computeElectricalLimits(uint32_t type, tStatus2& status) {
    const double coldest = nQZFLAV100::getThermocoupleMinTemperature(type, status);
    const double hottest = nQZFLAV100::getThermocoupleMaxTemperature(type, status);
    double low = nQZFLAV100::temperatureToThermocoupleVoltage(coldest, type, status) -
                 microvoltsAt(kWarmestCjcTemperature, type, status) / kMicrovoltsPerVolt;
    double high = nQZFLAV100::temperatureToThermocoupleVoltage(hottest, type, status) -
                  microvoltsAt(kColdestCjcTemperature, type, status) / kMicrovoltsPerVolt;
    if (status.isFatal())
        return;
    if (high < low) {
        const double swapped = low;
        low = high;
        high = swapped;
    }
    // Limits and type are stored together, after the status test. A failure thus leaves the old
    // limits with the type they were made for, and conversionBounds can tell by _limitsType that
    // they have to be computed again.
    _electricalLow = low;
    _electricalHigh = high;
    _limitsType = type;
}

void tThermocoupleExpert::verifyRange(tStatus2& status) {
    if (status.isFatal())
        return;
    // The limits, the range checks and the electrical limits all depend on the type, and the chain on
    // the lead offset and the scale type: a change of any of them is a change of range.
    const bool changed = _maximum.getValidMark() == 0 || _minimum.getValidMark() == 0 ||
                         isAnyOwnAttributeUnprocessed(kRoleEntersScale);
    if (!changed)
        return;
    // A limit marked valid holds what the device's range read back for the settings before; the
    // checks are about what the user asked for, and the read-back follows the push again.
    for (tAttribute<double>* limit : {&_maximum, &_minimum}) {
        // Example: the user asks for 0 to 100 and the device reads back -5 to 105. The limits
        // return to 0 and 100 before the checks, as the wider read-back could be refused although
        // the request was fine.
        if (limit->getValidMark() == 1) {
            limit->assignValueIfDifferent(limit->getDesiredValue(), status);
            limit->setValidMark(0);
        }
    }
    const uint32_t type = currentType(status);
    const double coldest = nQZFLAV100::getThermocoupleMinTemperature(type, status);
    const double hottest = nQZFLAV100::getThermocoupleMaxTemperature(type, status);
    nQZKOB100::tObject* task = _accessor;
    // Reports are in the units of the experts above; without one (the top of the stack) in degC.
    checkDeviceRange(coldest, hottest, _minimum, _channelName, _upperExpert, task, status);
    if (status.isNotFatal() && _conversion->checksInverseLowerLimit()) {
        const double limit = inverseLowerLimit(type, status);
        const double minimum = _minimum.getAttributeValueRef(status);
        // For type K the limit is -200 degC: a minimum of -200.00000005 lies within the tolerance
        // and passes, -201 raises the error. Both numbers in the report are scaled to the units of
        // the expert above.
        if (status.isNotFatal() && minimum < limit - kInverseLimitTolerance) {
            nQZPLOV100::tGenericStatusDescriptionWithF64 description;
            description.set(kUsageInverseLowerLimit, scaleThroughExpert(limit, _upperExpert, status), status);
            description.set(kUsageAttributeWithValue, scaleThroughExpert(minimum, _upperExpert, status),
                            status);
            if (status.isNotFatal())
                QZ_RAISE(status, kErrorMinimumBelowInverseRange, &description);
        }
    }
    checkDeviceRange(coldest, hottest, _maximum, _channelName, _upperExpert, task, status);
    computeElectricalLimits(type, status);
}

// ---- conversions ----

double tThermocoupleExpert::assumedCjcTemperature(int32_t limitRole) const {
    // Example for type K and a range of 0 to 100 degC: the minimum is taken with a 50 degC
    // junction, 0 - 2.023 = -2.023 mV, and the maximum with a 0 degC junction, 4.096 - 0 = 4.096
    // mV. A junction between the two keeps the signal inside that range. Other roles use the
    // junction temperature stored last.
    if (limitRole == kLimitRoleMinimum)
        return kWarmestCjcTemperature;
    if (limitRole == kLimitRoleMaximum)
        return kColdestCjcTemperature;
    return _cjcTemperature;
}

// The limit role is not needed, because the electrical limits already span both assumed junctions.
// When the result is false the bounds may be half filled and must not be used.
bool tThermocoupleExpert::conversionBounds(int32_t, tConversionBounds& bounds, tStatus2& status) {
    const uint32_t type = currentType(status);
    const double lead = _leadOffsetVoltage.getAttributeValueRef(status);
    // Limits made for another type would clamp into that type's range.
    if (type != _limitsType)
        computeElectricalLimits(type, status);
    bounds.physicalLow = nQZFLAV100::getThermocoupleMinTemperature(type, status);
    bounds.physicalHigh = nQZFLAV100::getThermocoupleMaxTemperature(type, status);
    // The electrical limits are without the lead offset; with coerce both sides are clamped.
    bounds.electricalOffset = lead;
    bounds.electricalLow = _electricalLow;
    bounds.electricalHigh = _electricalHigh;
    bounds.rules = kBoundsClampResult;
    return status.isNotFatal();
}

// Adds the junction's voltage, which refers the reading to 0 degC, and inverts the sum. For type K
// as a minimum, 2.073 mV + 2.023 mV = 4.096 mV gives 100 degC. Clamping and the lead offset are
// left to the bounds, and value keeps its input on failure.
void tThermocoupleExpert::physicalFromElectrical(double& value, int32_t limitRole, int32_t,
                                                 tStatus2& status) {
    const uint32_t type = currentType(status);
    const double volts =
        value + microvoltsAt(assumedCjcTemperature(limitRole), type, status) / kMicrovoltsPerVolt;
    const double temperature = nQZFLAV100::voltageToThermocoupleTemperature(volts, type, status);
    if (status.isNotFatal())
        value = temperature;
}

void tThermocoupleExpert::electricalFromPhysical(double& value, int32_t limitRole, int32_t,
                                                 tStatus2& status) {
    const uint32_t type = currentType(status);
    // The same junction is assumed as in physicalFromElectrical for the same role. Both directions
    // must keep to it, or a range pushed down would read back shifted by the difference of the two
    // junction voltages.
    const double volts =
        (microvoltsAt(value, type, status) - microvoltsAt(assumedCjcTemperature(limitRole), type, status)) /
        kMicrovoltsPerVolt;
    if (status.isNotFatal())
        value = volts;
}

// ---- the chain ----

tThermocoupleExpert::tPolynomialConversion::tPolynomialConversion() {
    // Mind the names: forward here goes from microvolts to degrees, as the measurement does, while
    // kThermocoupleForward in microvoltsAt goes from degrees to microvolts. The junction needs the
    // latter and is therefore set to reverse.
    _temperature.setScalingDirection(nQZVRQL200::kScalingDirectionForward);
    _cjc.setScalingDirection(nQZVRQL200::kScalingDirectionReverse);
}

void tThermocoupleExpert::tPolynomialConversion::load(uint32_t type, tStatus2& status) {
    if (status.isNotFatal())
        _temperature.setThermocoupleType(type);
}

void tThermocoupleExpert::tPolynomialConversion::loadCjc(uint32_t type, tStatus2& status) {
    if (status.isNotFatal())
        _cjc.setThermocoupleType(type);
}

double tThermocoupleExpert::tPolynomialConversion::cjcMicrovolts(uint32_t type, double temperature,
                                                                 tStatus2& status) {
    return nQZFLAV100::temperatureToThermocoupleVoltage(temperature, type, status) * kMicrovoltsPerVolt;
}

void tThermocoupleExpert::tTableConversion::load(uint32_t type, tStatus2& status) {
    // The table is read again just for a new type. _loadedType is set after the values have been
    // accepted, so a load that failed is tried again at the next call.
    if (status.isFatal() || type == _loadedType)
        return;
    nQZCABS100::tVector<double> microvolts;
    nQZCABS100::tVector<double> degrees;
    nQZFLAV100::getThermocoupleTable(type, microvolts, degrees);
    if (microvolts.allocationFailed() || degrees.allocationFailed()) {
        QZ_RAISE(status, kErrorOutOfMemory, nullptr);
        return;
    }
    _temperature.setScalingValues(microvolts, degrees, status);
    if (status.isNotFatal())
        _loadedType = type;
}

// The junction uses the measurement's table with its columns swapped, degrees in and microvolts
// out. The table has to be loaded first, since the values are taken from _temperature.
void tThermocoupleExpert::tTableConversion::loadCjc(uint32_t type, tStatus2& status) {
    load(type, status);
    if (status.isNotFatal())
        _cjc.setScalingValues(_temperature.getYValues(), _temperature.getXValues(), status);
}

double tThermocoupleExpert::tTableConversion::cjcMicrovolts(uint32_t type, double temperature,
                                                            tStatus2& status) {
    // Loaded here as well because buildSteps loads the conversion just when the type or scale type
    // changed; with the right table in place the call returns at once.
    load(type, status);
    return nQZFLAV100::interpolateTableAt(_temperature.getYValues(), _temperature.getXValues(), temperature,
                                          status);
}

// An attribute of the wrong kind counts as absent. A null result comes with a failed status, so
// callers can simply return. _cjcChannelExpert must be set before the call.
template <class A> A* tThermocoupleExpert::cjcChannelAttribute(int32_t attributeID, tStatus2& status) {
    if (status.isFatal())
        return nullptr;
    auto* attribute = attributeCast<A>(_cjcChannelExpert->findAttribute(attributeID, status));
    if (attribute || status.isFatal())
        return attribute;
    // The channel cannot serve as a cold junction: say what it lacks and which channel it is.
    nQZPLOV100::tGenericStatusDescription description;
    description.setWithAttributeID(nQZPLOV100::kUsageAttribute, attributeID, status);
    description.setAttributeAndCorrespondingValue(kAttrCjcChannel, _builtInCjcChannelName.getCurrentValue(),
                                                  status);
    if (status.isNotFatal())
        QZ_RAISE(status, kErrorRequiredObjectMissing, &description);
    return nullptr;
}

// Null means failure or, with a good status, that the chain linked earlier still holds. buildSteps
// tells them apart by the status and the range-changed mark, and replaces the conversion's input
// just when that mark is set.
nQZVRQL200::iInputExpression* tThermocoupleExpert::buildChannelCjc(uint32_t type, tStatus2& status) {
    if (status.isFatal())
        return nullptr;
    // Looked up at every build: the channel may have gone, or come again, since the last one.
    nQZHLX200::iChannelExpert* previous = _cjcChannelExpert;
    _cjcChannelExpert = _taskFacade->getChannelExpert(_builtInCjcChannelName.getCurrentValue(), status);
    if (status.isFatal())
        return nullptr;
    if (!_cjcChannelExpert) {
        QZ_RAISE_FOR_CHANNEL(status, kErrorValueOutOfRange, _channelName);
        return nullptr;
    }
    // Its units are read again too: the user may have changed them since.
    auto* units = cjcChannelAttribute<tAttribute<int32_t>>(kAttrTemperatureUnits, status);
    auto* scaleName = cjcChannelAttribute<tTextAttribute>(kAttrAiCustomScaleName, status);
    if (!units || !scaleName)
        return nullptr;
    // With a custom scale on the junction channel this default stays, so its values enter the
    // chain as degrees Celsius with no units step between.
    int32_t cjcUnits = kUnitsDegC;
    if (scaleName->getAttributeValueRef(status).empty()) {
        // Without a custom scale the channel measures in degC, unless the user chose its units.
        if (units->getState() != kAttributeStateUser)
            pushExpertValue(*units, int32_t{kUnitsDegC}, status);
        cjcUnits = units->getAttributeValueRef(status);
    }
    if (status.isFatal())
        return nullptr;
    // The old links are kept if the name has been processed, nothing has marked the range changed,
    // the units are the same and the lookup gave the same expert. One of these failing is enough
    // to link anew, and _cjcUnits may be updated just after this comparison.
    const bool linked = _builtInCjcChannelName.getValidMark() == 1 && !isRangeChanged() &&
                        cjcUnits == _cjcUnits && _cjcChannelExpert == previous;
    _cjcUnits = cjcUnits;
    if (linked) {
        // Its expression is asked again by getInputExpression.
        _cjcFromChannel = 1;
        return nullptr;
    }
    // Without this mark buildSteps would not hand the new sum to the conversion, and the old input
    // would stay in place.
    markRangeChanged();

    if (_cjcUnits != kUnitsDegC) {
        // Units other than the four temperature units give (1, 0).
        tUnitsConversionResult toCelsius;
        tUnitsConversion::getTemperatureConversionToCelsius(toCelsius, _cjcUnits, status);
        const double slope = toCelsius.first;
        const double offset = toCelsius.second;
        // For a channel in degF the slope is 5/9 and the offset about -17.78, so 77 becomes 42.78
        // - 17.78 = 25 degC. The input of this step is connected later, in getInputExpression.
        _cjcUnitsExpression.setScalingValues(slope, offset);
        _conversion->setCjcInput(&_cjcUnitsExpression);
    }
    _conversion->loadCjc(type, status);
    if (status.isFatal())
        return nullptr;
    _cjcFromChannel = 1;
    _sumExpression.setLeftAddendPtr(&_microvoltExpression);
    _sumExpression.setRightAddendPtr(&_conversion->cjc());
    return &_sumExpression;
}

nQZVRQL200::iInputExpression* tThermocoupleExpert::buildConstantCjc(uint32_t type, tStatus2& status) {
    if (status.isFatal())
        return nullptr;
    // The table mode takes the junction's voltage from the same table as the measurement.
    const double microvolts = _conversion->cjcMicrovolts(type, _cjcTemperature, status);
    if (status.isFatal())
        return nullptr;
    // A constant junction needs no sum of two signals, just an offset. For type K at 25 degC it is
    // about 1000 microvolts: a reading of 3096 becomes 4096, which the conversion turns into 100
    // degC.
    _constantCjcExpression.setScalingValues(1.0, microvolts);
    _constantCjcExpression.setInputPtr(&_microvoltExpression);
    return &_constantCjcExpression;
}

nQZVRQL200::iInputExpression* tThermocoupleExpert::getTemperatureInput() const {
    return _conversion->temperatureInput();
}

void tThermocoupleExpert::buildSteps(tStatus2& status) {
    // Cleared first and set again by buildChannelCjc. If the build fails or the source is no
    // longer a channel, getInputExpression does not go to the junction channel.
    _cjcFromChannel = 0;
    const uint32_t type = currentType(status);
    if (isAnyOwnAttributeUnprocessed(kRoleChoosesConversion)) {
        _conversion->load(type, status);
        markRangeChanged();
    }
    if (isAnyOwnAttributeUnprocessed(kRoleChoosesJunction))
        markRangeChanged();

    int32_t source = _cjcSource.getAttributeValueRef(status);
    if (source == kValueInternal) {
        if (_builtInCjcChannelName.getCurrentValue().empty()) {
            // The temperature the device reported at verification serves as a constant.
            source = kCjcSourceConstant;
            // From here the reported temperature takes the same path as the user's constant. The
            // change is made to the local source alone; the attribute still says internal.
            _cjcTemperature = _builtInCjcTemperature;
            if (_builtInCjcTemperatureValid == 0)
                markRangeChanged();
        } else {
            source = kCjcSourceChannel;
        }
    } else if (source == kCjcSourceConstant) {
        _cjcTemperature = _cjcValue.getAttributeValueRef(status);
        if (_cjcValue.getValidMark() == 0)
            markRangeChanged();
    }

    const double lead = _leadOffsetVoltage.getAttributeValueRef(status);
    // The device's expression may have changed too.
    int32_t changed = isRangeChanged() ? 1 : 0;
    // The flag goes in with this expert's own changes and comes back with the device's added, then
    // is stored again below. It has to be settled before the junction is built, as both builders
    // depend on the mark.
    nQZVRQL200::iInputExpression* volts = lowerInputExpression(changed, status);
    markRangeChanged(changed != 0);
    if (status.isFatal())
        return;
    // Offset removal and scaling are one linear step. With a lead offset of 0.00001 V, a reading
    // of 0.00105 V gives 1050 - 10 = 1040 microvolts.
    _microvoltExpression.setScalingValues(kMicrovoltsPerVolt, -kMicrovoltsPerVolt * lead);
    _microvoltExpression.setInputPtr(volts);

    nQZVRQL200::iInputExpression* head = nullptr;
    if (source == kCjcSourceChannel) {
        head = buildChannelCjc(type, status);
    } else if (source == kCjcSourceConstant && isRangeChanged()) {
        // Without a change of range the earlier constant and its links still hold, so nothing is
        // built. The head stays null then, and the same test below keeps it from replacing the
        // conversion's input.
        head = buildConstantCjc(type, status);
    }
    if (status.isNotFatal() && isRangeChanged())
        _conversion->setTemperatureInput(head);
}

nQZVRQL200::iInputExpression* tThermocoupleExpert::getInputExpression(int32_t& changed, tStatus2& status) {
    if (status.isFatal())
        return nullptr;
    if (_tedsLinearExpression)
        return _tedsLinearExpression;
    if (_cjcFromChannel == 1) {
        int32_t bare = 0;
        nQZHLX200::iInputProviderExpert* provider =
            requireInputProviderExpert(_cjcChannelExpert->findInterfaceBelow(
                                           nQZHLX200::iInputProviderExpert::staticGetClass(bare), status),
                                       status);
        if (!provider)
            return nullptr;
        // The junction channel is asked at each call, and changed goes along, so that a change in
        // its expression reaches the caller too even if nothing changed on this channel.
        nQZVRQL200::iInputExpression* temperature = provider->getInputExpression(changed, status);
        if (status.isFatal())
            return nullptr;
        // The junction's temperature enters at the units step if there is one, since
        // buildChannelCjc has already put that step before the conversion. In degrees Celsius it
        // goes straight into the conversion.
        if (_cjcUnits != kUnitsDegC)
            _cjcUnitsExpression.setInputPtr(temperature);
        else
            _conversion->setCjcInput(temperature);
    }
    // The flag is raised but not cleared here, so a change reported by the junction channel above
    // is kept.
    if (isRangeChanged())
        changed = 1;
    // The expression is part of the conversion this expert holds and remains its property. A new
    // scale type can select the other conversion, so callers should ask again after verification
    // instead of keeping the pointer.
    return &_conversion->temperature();
}

} // namespace nQZTOVK100
