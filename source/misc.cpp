/*
 * Holds the helpers that channel experts share: running range initializers by class name, moving a
 * user's range down to the channel below, checking limits against table and device ranges, and
 * putting channel names into error descriptions. Limits travel down through convertToElectrical,
 * and device bounds travel up through the scaler stack so that errors are given in the user's
 * units. Most functions do nothing on a status that is already fatal. Work that must not disturb
 * the caller's error, such as cleanup or adding text to a description, runs on a separate scratch
 * or fresh status.
 */
#include "misc.h"

#include "qzcaba/namedConstants.h"
#include "qzhlx/requireChannelTaskFacade.h"
#include "qzhlx/tContinuousRangeErrorDescription.h"
#include "qzhlx/tIntrinsicTypeReportable.h"
#include "qzmuv/stringUtilities.h"
#include "qzplov/tGenericStatusDescription.h"
#include "qzplov/tGenericStatusDescriptionWithF64.h"
#include "qztrax/tStatus2Description.h"
#include "tTovkan.h"

namespace nQZTOVK100 {

namespace {

using nQZCABS100::tCaseInsensitiveBasicString;
using nQZCABS100::tVector;
using nQZHLX200::iChannelExpert;
using nQZHLX200::iChannelExpertScaler;
using nQZHLX200::tAttribute;
using nQZKOB100::kobCast;
using nQZKOB100::tObject;
using nQZTRAX100::tStatus2;
using namespace nQZCABA100;

constexpr char kSource[] = "source/misc";

// Bridge-calibration attributes whose unprocessed state means the range must be pushed again.
constexpr int32_t kUnverifiedCandidates[] = {kAttrRangeDependency1, kAttrRangeDependency2,
                                             kAttrRangeDependency3, kAttrRangeDependency4};

// Values the device reports are accepted this far outside the range.
constexpr double kDeviceRangeTolerance = 1e-07;

// The role tells convertToElectrical and scale which end of a range the value is.
constexpr int32_t kLimitRoleMinimum = 0;
constexpr int32_t kLimitRoleMaximum = 2;
constexpr int32_t kDirectionUp = 0;

// The range attribute that takes the other end of the range once a scale reverses it.
int32_t partnerLimitID(int32_t attributeID) {
    switch (attributeID) {
    case kAttrMax:
        return kAttrMin;
    case kAttrMin:
        return kAttrMax;
    case kAttrAoMax:
        return kAttrAoMin;
    case kAttrAoMin:
        return kAttrAoMax;
    case kAttrCiMax:
        return kAttrCiMin;
    case kAttrCiMin:
        return kAttrCiMax;
    // An attribute that is not one of the six limits has no partner, so it keeps its own ID.
    default:
        return attributeID;
    }
}

// The scaler of the stack from the expert up; -89000 as a bare code when there is none.
iChannelExpertScaler* findScalerAbove(iChannelExpert& expert, tStatus2& status) {
    if (status.isFatal())
        return nullptr;
    int32_t bare = 0;
    const nQZKOB100::tClass scalerClass = iChannelExpertScaler::staticGetClass(bare);
    iChannelExpertScaler* scaler =
        kobCast<iChannelExpertScaler>(expert.findInterfaceAbove(scalerClass, status));
    // The status may already hold an error from the search; raiseBareCode lets statusTakes decide
    // whether this code replaces it.
    if (!scaler)
        raiseBareCode(status, kErrorRequiredObjectMissing);
    return scaler;
}

void raiseRangeError(tStatus2& status, int32_t code, const char* component, const char* source, int32_t line,
                     const nQZTRAX100::iStatus2Description& description) {
    // Callers fill the description using this same status. If that failed, its error is kept and
    // the range error is not raised over it.
    if (status.isNotFatal())
        nQZTRAX100::raiseStatus(status, code, component, source, line, &description);
}

} // namespace

// The caller owns the returned initializer and gives it back with releaseInstance. Null comes with
// an error in the status when the instance does not offer the interface.
nQZHLX200::iAttributeRangeInitializer* newAttributeRangeInitializer(const nQZKOB100::tClass& record,
                                                                    int32_t& status) {
    if (status < 0)
        return nullptr;
    tObject* instance = record.newInstance(status);
    auto* initializer = kobCast<nQZHLX200::iAttributeRangeInitializer>(instance);
    if (!initializer) {
        nQZTRAX100::raiseBare(status, kErrorRequiredObjectMissing);
        if (instance) {
            // The status holds an error by now, and the registered deleteInstance does nothing on
            // an error status. Passing it on would leak the instance, so the deletion gets a fresh
            // one.
            int32_t fresh = 0;
            record.deleteInstance(instance, fresh);
        }
    }
    return initializer;
}

// Deletes an object through the class that made it, whichever interface the caller holds. On a
// negative status the object is left alive, so callers that clean up after a failure pass a fresh
// status.
void releaseInstance(tObject* object, int32_t& status) {
    if (!object || status < 0)
        return;
    // An interface pointer may differ from the address of the tObject base, and the delete
    // function expects the base.
    tObject* base = object->___KOBGetTObject();
    const nQZKOB100::tClass record = base->getClass(status);
    record.deleteInstance(base, status);
}

void applyRangeInitializer(const char* className, nQZHLX200::iAttributeProvider& provider, tStatus2& status) {
    if (status.isFatal())
        return;
    // The class layer reports into a plain integer. It is collected here and raised on the full
    // status afterwards, with an origin.
    int32_t bare = 0;
    const nQZKOB100::tClass record = nQZKOB100::tClass::forName(className, bare);
    nQZHLX200::iAttributeRangeInitializer* initializer = newAttributeRangeInitializer(record, bare);
    if (!initializer) {
        if (bare < 0)
            QZ_RAISE(status, bare, nullptr);
        return;
    }
    initializer->initializeRanges(provider, status);
    // Kept apart from status so that the initializer is released even when initializeRanges has
    // failed.
    int32_t fresh = 0;
    releaseInstance(initializer, fresh);
    if (fresh < 0)
        QZ_RAISE(status, fresh, nullptr);
}

// Runs the additional initializer that the expert below may name in one of its attributes. No
// lower expert, no such attribute and an empty name each mean there is nothing to run, and none of
// them raises an error here.
void applyLowerRangeInitializer(iChannelExpert* lowerExpert, nQZHLX200::iAttributeProvider& provider,
                                tStatus2& status) {
    if (status.isFatal() || !lowerExpert)
        return;
    auto* extra = nQZHLX200::attributeCast<tAttribute<tCaseInsensitiveBasicString>>(
        lowerExpert->findAttribute(kAttrExtraRangeInitializerClass, status));
    if (!extra || status.isFatal())
        return;
    const tCaseInsensitiveBasicString& wide = extra->getAttributeValueRef(status);
    // The attribute holds wide text while the class lookup takes a narrow name, so it is converted
    // first.
    nQZCABS100::tNarrowString name;
    if (status.isNotFatal())
        nQZMUV200::convertToMultiByte(wide, name, status);
    if (status.isNotFatal() && !name.empty())
        applyRangeInitializer(name.c_str(), provider, status);
}

// A null expert gives null without an error, so an optional lower channel needs no test by the
// caller. Use requireLowerInputProvider or requireLowerOutputProvider where the lower channel is
// mandatory.
nQZHLX200::tAttributeBase* findAttributeIn(iChannelExpert* expert, int32_t attributeID, tStatus2& status) {
    if (status.isFatal() || !expert)
        return nullptr;
    return expert->findAttribute(attributeID, status);
}

namespace {
// Searches from the lower expert downwards, whereas findScalerAbove searches upwards. The two
// provider functions below share it and differ in the interface they ask for.
template <class tProvider> tProvider* requireLowerProvider(iChannelExpert* lowerExpert, tStatus2& status) {
    if (status.isFatal())
        return nullptr;
    tProvider* provider = nullptr;
    if (lowerExpert) {
        int32_t bare = 0;
        const nQZKOB100::tClass providerClass = tProvider::staticGetClass(bare);
        provider = kobCast<tProvider>(lowerExpert->findInterfaceBelow(providerClass, status));
    }
    // A missing lower expert and a lower expert without the interface both arrive here as null and
    // are treated alike.
    return requireNonNull(provider, status);
}
} // namespace

nQZHLX200::iInputProviderExpert* requireLowerInputProvider(iChannelExpert* lowerExpert, tStatus2& status) {
    return requireLowerProvider<nQZHLX200::iInputProviderExpert>(lowerExpert, status);
}

nQZHLX200::iOutputProviderExpert* requireLowerOutputProvider(iChannelExpert* lowerExpert, tStatus2& status) {
    return requireLowerProvider<nQZHLX200::iOutputProviderExpert>(lowerExpert, status);
}

// Checks the user's limits as a pair, converts them to the units of the channel below and pushes
// them there. True means there is nothing to object to, which includes a range left at its
// defaults. Either lower attribute may be null, and then that end is not pushed. The origin
// arguments are the caller's, so errors point at the expert and not at this helper.
bool pushUserRange(tTovkan& expert, tAttribute<double>& maximum, tAttribute<double>& minimum,
                   const tVector<double>* tablePoints, tAttribute<double>* lowerMaximum,
                   tAttribute<double>* lowerMinimum, int32_t& rangeReversed, const char* component,
                   const char* source, int32_t line, tStatus2& status) {
    if (status.isFatal())
        return false;
    const tCaseInsensitiveBasicString& channelName = expert.getChannelName();
    const bool maximumSet = maximum.getState() != nQZHLX200::kAttributeStateDefault;
    const bool minimumSet = minimum.getState() != nQZHLX200::kAttributeStateDefault;
    // One limit without the other is refused, and the code names the one that was set: a maximum
    // alone gives kErrorMaxWithoutMin.
    if (maximumSet != minimumSet) {
        raiseNamingChannel(status, maximumSet ? kErrorMaxWithoutMin : kErrorMinWithoutMax, channelName,
                           component, source, line);
        return false;
    }
    // Equal limits are refused too, so 5 to 5 is a conflict. The test comes before the check for
    // defaults and therefore covers default values as well.
    if (minimum.getDesiredValue() >= maximum.getDesiredValue()) {
        reportConflictingAttributeValues(minimum, maximum, channelName, component, source, line, status);
        return false;
    }
    // Both limits are at their defaults. Nothing is pushed and rangeReversed keeps the value the
    // caller gave it.
    if (!maximumSet)
        return true;
    // The table is in the user's units, so this has to happen before the conversion. A failure is
    // picked up by the fatal test after the two conversions.
    if (tablePoints)
        checkLimitsWithinTableRange(minimum, maximum, *tablePoints, channelName, component, source, line,
                                    status);
    double high = maximum.getDesiredValue();
    double low = minimum.getDesiredValue();
    // The conversions require this flag, but it is not read afterwards: the reversal is worked out
    // from the converted values.
    int32_t inverted = 0;
    expert.convertToElectrical(high, kLimitRoleMaximum, 0, inverted, status);
    expert.convertToElectrical(low, kLimitRoleMinimum, 0, inverted, status);
    if (status.isFatal())
        return false;
    // Where the user's value is -10 times the electrical one, a range of 10 to 100 gives low = -1
    // and high = -10. That sets rangeReversed to 1, and the swap leaves low = -10 and high = -1.
    rangeReversed = low > high ? 1 : 0;
    if (low > high)
        std::swap(low, high);
    // A reversed range sends each user limit to the other end.
    if (lowerMaximum) {
        pushExpertValue(*lowerMaximum, high, status);
        // In the example above the lower maximum of -1 came from the user's minimum of 10, so a
        // refusal has to name the minimum.
        if (status.isFatal())
            explainLimitRefusedBelow(rangeReversed == 1 ? minimum : maximum, status);
    }
    // Once the maximum is refused the minimum is not pushed, and the first refusal stays as it was
    // explained.
    if (lowerMinimum && status.isNotFatal()) {
        pushExpertValue(*lowerMinimum, low, status);
        if (status.isFatal())
            explainLimitRefusedBelow(rangeReversed == 1 ? maximum : minimum, status);
    }
    return status.isNotFatal();
}

// Adds the user's own attribute and value to a refusal that came from the lower channel, whose
// limits are in other units. Returns the description it extended, or null when it added nothing.
nQZPLOV100::tGenericStatusDescriptionWithF64* explainLimitRefusedBelow(const tAttribute<double>& userLimit,
                                                                       tStatus2& status) {
    if (status.getCode() != kErrorValueOutOfRange)
        return nullptr;
    auto* description = kobCast<nQZPLOV100::tGenericStatusDescriptionWithF64>(
        const_cast<nQZTRAX100::iStatus2Description*>(status.getDescription()));
    // A description that already has entries is left alone, so details given by the lower channel
    // are not mixed with these.
    if (!description || description->getEntryCount() != 0)
        return nullptr;
    // Trouble while adding text goes into the scratch status, and the refusal itself stays in
    // place.
    tStatus2 scratch;
    description->set(nQZPLOV100::kUsageProblem, u"refused by the channel below, in its own units", scratch);
    description->setAttributeAndCorrespondingValue(userLimit.getID(), userLimit.getDesiredValue(), scratch);
    return description;
}

void clearStatus(tStatus2& status) {
    status.clear();
}

// Adds the channel name to a fatal status that already has a description. A name that is present
// is kept, even when it differs from the one passed, so the place that named the channel first
// wins.
void appendChannelNameToStatus(const tCaseInsensitiveBasicString& channelName, tStatus2& status) {
    if (status.isNotFatal())
        return;
    // The status's own copy of its description takes the name in place.
    auto* description = const_cast<nQZTRAX100::iStatus2Description*>(status.getDescription());
    if (!description)
        return;
    tStatus2 scratch;
    if (auto* generic = kobCast<nQZPLOV100::tGenericStatusDescription>(description)) {
        for (const nQZPLOV100::tUsageAndDataType& entry : generic->getUsageAndDataTypeVector())
            if (entry.usage == nQZPLOV100::kUsageChannelName)
                return;
        generic->set(nQZPLOV100::kUsageChannelName, channelName, scratch);
    } else if (auto* items = kobCast<nQZTRAX100::tStatus2Description>(description)) {
        // This kind of description keeps the channel name under usage 0, so finding that item
        // means the channel is already named.
        if (items->findMatchingUsageType(0))
            return;
        nQZTRAX100::tIntrinsicTypeReportable<nQZCABS100::tWideString> name(channelName, scratch);
        items->addReportItem(0, name, scratch);
    }
}

// Extends appendChannelNameToStatus in two ways: it can set this channel's name where another is
// present, and it can attach a description to a status that has none. With kChangeOnThisChannel, a
// generic description naming "ai0" is set to "ai1" when that is the channel passed; with another
// naming mode it keeps "ai0".
void nameChannelInFailure(const tCaseInsensitiveBasicString& channelName, tStatus2& status,
                          tChannelNaming naming) {
    if (status.isNotFatal())
        return;
    auto* generic = kobCast<nQZPLOV100::tGenericStatusDescription>(
        const_cast<nQZTRAX100::iStatus2Description*>(status.getDescription()));
    if (naming == tChannelNaming::kChangeOnThisChannel && generic) {
        for (uint32_t i = 0; i < generic->getEntryCount(); ++i) {
            // The data type is tested before the text is compared, so the text of an entry that
            // holds something else is not read.
            if (generic->getUsageAndDataTypeVector()[i].usage == nQZPLOV100::kUsageChannelName &&
                generic->getUsageAndDataTypeVector()[i].dataType == nQZPLOV100::kDataTypeWideString &&
                generic->getEntryValue(i).text == channelName)
                return;
        }
        tStatus2 scratch;
        generic->set(nQZPLOV100::kUsageChannelName, channelName, scratch);
        return;
    }
    // With kChangeOnThisChannel and no description at all, the append returns without adding
    // anything and the status stays unnamed.
    if (status.getDescription() || naming == tChannelNaming::kChangeOnThisChannel) {
        appendChannelNameToStatus(channelName, status);
        return;
    }
    tStatus2 scratch;
    nQZPLOV100::tGenericStatusDescription description;
    description.set(nQZPLOV100::kUsageChannelName, channelName, scratch);
    // Attached only when the name went in without a failure; otherwise the status keeps its bare
    // code.
    if (scratch.isNotFatal())
        status.setDescription(&description);
}

void reportRequiredObjectMissing(tStatus2& status) {
    QZ_RAISE(status, kErrorRequiredObjectMissing, nullptr);
}

// Sets the code without origin or description, and only where statusTakes allows it over the code
// already held.
void raiseBareCode(tStatus2& status, int32_t code) {
    if (nQZTRAX100::statusTakes(status.getCode(), code))
        status.setCode(code);
}

void raiseNamingChannel(tStatus2& status, int32_t code, const tCaseInsensitiveBasicString& channelName,
                        const char* component, const char* source, int32_t line) {
    // Tested first so that no description is built for a code that would not be taken.
    if (!nQZTRAX100::statusTakes(status.getCode(), code))
        return;
    // A description that cannot be built still leaves the code.
    tStatus2 scratch;
    nQZPLOV100::tGenericStatusDescription description;
    description.set(nQZPLOV100::kUsageChannelName, channelName, scratch);
    nQZTRAX100::raiseStatus(status, code, component, source, line,
                            scratch.isFatal() ? nullptr : &description);
}

// Copies first and swaps afterwards, so a failed allocation leaves the target with its old text.
// Returns true only when the target holds the new text.
bool copyText(tCaseInsensitiveBasicString& to, const tCaseInsensitiveBasicString& from, tStatus2& status) {
    if (status.isFatal())
        return false;
    tCaseInsensitiveBasicString copy(from);
    if (copy.allocationFailed()) {
        QZ_RAISE(status, kErrorOutOfMemory, nullptr);
        return false;
    }
    to.swap(copy);
    return true;
}

// Appends first, separator and second as one entry: "Dev1", "/" and "ai0" give "Dev1/ai0". On a
// failed allocation the list is not changed.
void appendJoined(nQZCABS100::tVector<tCaseInsensitiveBasicString>& list,
                  const tCaseInsensitiveBasicString& first, const char16_t* separator,
                  const tCaseInsensitiveBasicString& second, tStatus2& status) {
    if (status.isFatal())
        return;
    tCaseInsensitiveBasicString joined(first);
    joined.append(separator);
    joined.append(second);
    // One test covers the copy and both appends, so it relies on the failure mark outlasting the
    // later calls.
    if (joined.allocationFailed()) {
        QZ_RAISE(status, kErrorOutOfMemory, nullptr);
        return;
    }
    list.push_back(std::move(joined));
}

nQZHLX200::iInputProviderExpert* requireInputProviderExpert(tObject* object, tStatus2& status) {
    if (status.isFatal())
        return nullptr;
    auto* provider = kobCast<nQZHLX200::iInputProviderExpert>(object);
    if (!provider)
        raiseBareCode(status, kErrorRequiredObjectMissing);
    return provider;
}

nQZHLX200::iInputProviderExpert* requireInputProviderExpert(tObject* object, int32_t& status) {
    if (status < 0)
        return nullptr;
    auto* provider = kobCast<nQZHLX200::iInputProviderExpert>(object);
    // The status is not negative at this point, so the assignment cannot overwrite an earlier
    // error.
    if (!provider)
        status = kErrorRequiredObjectMissing;
    return provider;
}

// Puts both attributes with their desired values into one description, in the order given, along
// with the channel name. If building it fails, that failure is what the status reports.
void reportConflictingAttributeValues(const tAttribute<double>& first, const tAttribute<double>& second,
                                      const tCaseInsensitiveBasicString& channelName, const char* component,
                                      const char* source, int32_t line, tStatus2& status) {
    if (status.isFatal())
        return;
    nQZPLOV100::tGenericStatusDescriptionWithF64 description;
    description.setAttributeAndCorrespondingValue(first.getID(), first.getDesiredValue(), status);
    description.setAttributeAndCorrespondingValue(second.getID(), second.getDesiredValue(), status);
    description.set(nQZPLOV100::kUsageChannelName, channelName, status);
    raiseRangeError(status, kErrorConflictingAttributes, component, source, line, description);
}

void storeTerminalLists(tAttribute<tVector<tCaseInsensitiveBasicString>>& channelList,
                        tAttribute<tVector<tCaseInsensitiveBasicString>>& deviceList,
                        const tVector<tCaseInsensitiveBasicString>& channelTerminals,
                        const tVector<tCaseInsensitiveBasicString>& deviceTerminals, tStatus2& status) {
    // Both lists are checked before either attribute is touched, so an incomplete list does not
    // leave one attribute updated and the other not.
    nQZHLX200::checkStringListAllocation(channelTerminals, status);
    nQZHLX200::checkStringListAllocation(deviceTerminals, status);
    if (status.isFatal())
        return;
    // The defaults of both attributes are stored before any current value is changed, and a
    // failure there stops the function with the current values untouched.
    for (auto* attribute : {&channelList, &deviceList}) {
        attribute->setDefaultValue(attribute == &channelList ? channelTerminals : deviceTerminals, status);
        attribute->checkAttributeAllocation(status);
    }
    if (status.isFatal())
        return;
    for (auto* attribute : {&channelList, &deviceList}) {
        const auto& fresh = attribute == &channelList ? channelTerminals : deviceTerminals;
        // A list that already matches is not assigned again.
        if (!(attribute->getCurrentValue() == fresh)) {
            attribute->assignValueIfDifferent(fresh, status);
            attribute->checkAttributeAllocation(status);
        }
    }
}

void reportValueOutsideRange(double value, int32_t attributeID, double minimum, double maximum,
                             const tCaseInsensitiveBasicString& channelName, const char* component,
                             const char* source, int32_t line, tStatus2& status) {
    if (status.isFatal())
        return;
    // This description carries the bounds beside the value, so all three have to be in the same
    // units.
    nQZHLX200::tContinuousRangeErrorDescription<double> description(value, attributeID, minimum, maximum,
                                                                    status);
    description.set(nQZPLOV100::kUsageChannelName, channelName, status);
    raiseRangeError(status, kErrorValueOutOfRange, component, source, line, description);
}

// For a value whose limits cannot be given as two numbers: the problem text takes the place that
// the minimum and maximum have in reportValueOutsideRange, and the error code is the same.
void reportCoefficientWithoutFiniteRange(const char16_t* problem, int32_t attributeID, double value,
                                         const tCaseInsensitiveBasicString& channelName,
                                         const char* component, const char* source, int32_t line,
                                         tStatus2& status) {
    if (status.isFatal())
        return;
    nQZPLOV100::tGenericStatusDescriptionWithF64 description;
    description.set(nQZPLOV100::kUsageProblem, problem, status);
    description.setAttributeAndCorrespondingValue(attributeID, value, status);
    description.set(nQZPLOV100::kUsageChannelName, channelName, status);
    raiseRangeError(status, kErrorValueOutOfRange, component, source, line, description);
}

// True as soon as one candidate attribute has a valid mark of 0. False can also mean that a lookup
// failed, so the caller has to test the status before relying on it.
bool isAnyAttributeUnverified(iChannelExpert* expert, tStatus2& status) {
    if (status.isFatal() || !expert)
        return false;
    for (int32_t attributeID : kUnverifiedCandidates) {
        nQZHLX200::tAttributeBase* attribute = expert->findAttribute(attributeID, status);
        if (status.isFatal())
            return false;
        // A candidate the expert does not have is passed over and does not count as unverified.
        if (attribute && attribute->getValidMark() == 0)
            return true;
    }
    return false;
}

// Returns the smallest and the largest point. The points need not be sorted: 3, -1, 7 gives -1 and
// 7. The list must not be empty, because the first element is read before the loop.
std::pair<double, double> spanOf(const tVector<double>& points) {
    double smallest = points[0];
    double largest = points[0];
    for (double point : points) {
        smallest = point < smallest ? point : smallest;
        largest = point > largest ? point : largest;
    }
    return {smallest, largest};
}

void checkLimitsWithinTableRange(const tAttribute<double>& first, const tAttribute<double>& second,
                                 const nQZCABS100::tVector<double>& points,
                                 const tCaseInsensitiveBasicString& channelName, const char* component,
                                 const char* source, int32_t line, tStatus2& status) {
    if (status.isFatal())
        return;
    // Handled before spanOf, which needs at least one point. Without points there are no bounds to
    // report, so the error names just the first limit and its value.
    if (points.empty()) {
        nQZPLOV100::tGenericStatusDescriptionWithF64 description;
        description.setAttributeAndCorrespondingValue(first.getID(), first.getDesiredValue(), status);
        description.set(nQZPLOV100::kUsageChannelName, channelName, status);
        raiseRangeError(status, kErrorValueOutOfRange, component, source, line, description);
        return;
    }
    const auto [smallest, largest] = spanOf(points);
    const tAttribute<double>* offending = nullptr;
    for (const tAttribute<double>* attribute : {&first, &second}) {
        const double value = attribute->getDesiredValue();
        // The bounds themselves are allowed. For points spanning -1 to 7, limits of -1 and 8 pass
        // the first and stop at the second, which is reported with the range -1 to 7. When both
        // are outside, the first is reported.
        if (value < smallest || value > largest) {
            offending = attribute;
            break;
        }
    }
    if (!offending)
        return;
    reportValueOutsideRange(offending->getDesiredValue(), offending->getID(), smallest, largest, channelName,
                            component, source, line, status);
}

// Checks a value reported by the device against its bounds. Only when it is outside are the bounds
// converted to the units of the topmost expert, so that the error shows the attribute, value and
// range the user works with.
void checkDeviceRange(double minimum, double maximum, tAttribute<double>& deviceAttribute,
                      const tCaseInsensitiveBasicString& channelName, iChannelExpert* expert,
                      tObject* taskObject, tStatus2& status) {
    if (status.isFatal())
        return;
    const double value = deviceAttribute.getAttributeValueRef(status);
    if (status.isFatal())
        return;
    // The tolerance is absolute: with a maximum of 10, a value of 10.00000005 passes and 10.000001
    // does not. NaN fails both comparisons and is handled as out of range.
    if (value >= minimum - kDeviceRangeTolerance && value <= maximum + kDeviceRangeTolerance)
        return;

    double topMinimum = minimum;
    double topMaximum = maximum;
    int32_t minimumInverted = 0;
    // Without an expert there is no scaling, and the bounds are reported as they came.
    if (expert) {
        iChannelExpertScaler* scaler = findScalerAbove(*expert, status);
        if (!scaler)
            return;
        int32_t maximumInverted = 0;
        topMinimum = scaler->scale(minimum, kLimitRoleMinimum, kDirectionUp, 1, minimumInverted, status);
        topMaximum = scaler->scale(maximum, kLimitRoleMaximum, kDirectionUp, 1, maximumInverted, status);
        if (status.isFatal())
            return;
    }
    int32_t attributeID = deviceAttribute.getID();
    // A scale of y = -2 x + 1 turns bounds of 0 and 10 into 1 and -19. They are swapped to -19 and
    // 1, and kAttrMax becomes kAttrMin, because the device's maximum is then the user's minimum.
    if (minimumInverted) {
        std::swap(topMinimum, topMaximum);
        attributeID = partnerLimitID(attributeID);
    }

    // Scaled bounds that coincide or are not numbers cannot be shown as a range, so a separate
    // error with the channel name is raised. The negated comparison is what catches NaN.
    if (!(topMinimum < topMaximum)) {
        nQZPLOV100::tGenericStatusDescription description;
        description.set(nQZPLOV100::kUsageChannelName, channelName, status);
        if (status.isNotFatal())
            QZ_RAISE(status, kErrorEmptyScaledRange, &description);
        return;
    }

    // The value the user sees is the top expert's.
    nQZHLX200::iChannelTaskFacade* facade = nQZHLX200::requireChannelTaskFacade(taskObject, status);
    if (!facade)
        return;
    iChannelExpert* top = requireNonNull(facade->getChannelExpert(channelName, status), status);
    if (!top)
        return;
    // Uses the ID as changed for a reversed scale, so the attribute read here matches the swapped
    // bounds.
    auto* topAttribute = requireNonNull(
        nQZHLX200::attributeCast<tAttribute<double>>(top->findAttribute(attributeID, status)), status);
    if (!topAttribute)
        return;
    const double topValue = topAttribute->getAttributeValueRef(status);
    if (status.isFatal())
        return;
    reportValueOutsideRange(topValue, attributeID, topMinimum, topMaximum, channelName, QZ_ORIGIN, status);
}

// Converts one value upwards through the scaler found above the expert. A null expert means no
// scaling, and the value comes back unchanged.
double scaleThroughExpert(double value, iChannelExpert* expert, tStatus2& status) {
    if (status.isFatal())
        return 0.0;
    if (!expert)
        return value;
    iChannelExpertScaler* scaler = findScalerAbove(*expert, status);
    // The value also comes back unchanged here, but with an error in the status, so the status
    // tells this case from a null expert.
    if (!scaler)
        return value;
    // A single value has no opposite end to exchange with, so the inversion flag is dropped and
    // the minimum role is passed.
    int32_t inverted = 0;
    return scaler->scale(value, kLimitRoleMinimum, kDirectionUp, 1, inverted, status);
}

} // namespace nQZTOVK100
