#pragma once

#include <cstdint>
#include <utility>

#include "origin.h"
#include "qzcabs/tCaseInsensitiveBasicString.h"
#include "qzcabs/tVector.h"
#include "qzhlx/expertInterfaces.h"
#include "qzhlx/tAttribute.h"
#include "qzkob/tClass.h"
#include "qzkob/tObject.h"
#include "qztrax/tStatus2.h"

namespace nQZPLOV100 {
class tGenericStatusDescriptionWithF64;
}

// Helpers the experts and the range initializers share. Unless said otherwise each does nothing
// (and returns null, false or 0.0) when the status already holds an error.
namespace nQZTOVK100 {

class tTovkan;

// --- Objects created by name ---

// A new instance of the class as a range initializer. No instance or one that is not a range
// initializer: -89000 (unless the status already failed); an instance that exists is deleted
// through its class with a fresh status.
nQZHLX200::iAttributeRangeInitializer* newAttributeRangeInitializer(const nQZKOB100::tClass& record,
                                                                    int32_t& status);

// Deletes the object through its own class record; null does nothing. Callers that must delete
// whatever happened before pass a fresh status.
void releaseInstance(nQZKOB100::tObject* object, int32_t& status);

// Creates the range initializer of that registered name, applies it to the provider's attributes
// and deletes it whatever it reported; a broker failure is carried into the status.
void applyRangeInitializer(const char* className, nQZHLX200::iAttributeProvider& provider,
                           nQZTRAX100::tStatus2& status);
// The second range initializer the lower expert may name (its 6436), applied the same way; nothing
// without a lower expert or a name.
void applyLowerRangeInitializer(nQZHLX200::iChannelExpert* lowerExpert,
                                nQZHLX200::iAttributeProvider& provider, nQZTRAX100::tStatus2& status);

// --- Statuses and look-ups ---

// Code 0, description released.
void clearStatus(nQZTRAX100::tStatus2& status);

// Adds the channel name (usage or report key 0) to the description of a failed status, unless it
// already names one there. Warnings, success and statuses without a generic or report-item
// description are left alone; the code never changes, and failures here are swallowed.
void appendChannelNameToStatus(const nQZCABS100::tCaseInsensitiveBasicString& channelName,
                               nQZTRAX100::tStatus2& status);

// How a failure gets the name of the channel it happened on.
enum class tChannelNaming {
    // Leaving verification or chain building: added as appendChannelNameToStatus does, and a
    // failure without description (a bare code) gets a generic one that names the channel.
    kLeavingAStep,
    // A change the user made on this channel: a generic description gets the name unless it names
    // this channel already, also when it names another (the report may be about a hidden channel);
    // other descriptions as appendChannelNameToStatus does; a bare code stays bare.
    kChangeOnThisChannel,
};

// The one way a module failure names its channel; the code and the origin never change.
void nameChannelInFailure(const nQZCABS100::tCaseInsensitiveBasicString& channelName,
                          nQZTRAX100::tStatus2& status,
                          tChannelNaming naming = tChannelNaming::kLeavingAStep);

// -89000 (kErrorRequiredObjectMissing), raised with this file's origin and no description.
void reportRequiredObjectMissing(nQZTRAX100::tStatus2& status);

// The code alone (no description, no origin), by the first-error rule.
void raiseBareCode(nQZTRAX100::tStatus2& status, int32_t code);

// The code with a generic description that names the channel (usage 0), raised with the caller's
// origin by the first-error rule. Use QZ_RAISE_FOR_CHANNEL.
void raiseNamingChannel(nQZTRAX100::tStatus2& status, int32_t code,
                        const nQZCABS100::tCaseInsensitiveBasicString& channelName, const char* component,
                        const char* source, int32_t line);
#define QZ_RAISE_FOR_CHANNEL(status, code, channelName)                                                      \
    ::nQZTOVK100::raiseNamingChannel((status), (code), (channelName), QZ_ORIGIN)

// to := a copy of from; -50352 (and to unchanged) when the copy cannot be allocated.
bool copyText(nQZCABS100::tCaseInsensitiveBasicString& to,
              const nQZCABS100::tCaseInsensitiveBasicString& from, nQZTRAX100::tStatus2& status);

// list += first + separator + second; -50352 when a piece cannot be allocated. A failed append
// leaves its mark on the list, which the caller checks.
void appendJoined(nQZCABS100::tVector<nQZCABS100::tCaseInsensitiveBasicString>& list,
                  const nQZCABS100::tCaseInsensitiveBasicString& first, const char16_t* separator,
                  const nQZCABS100::tCaseInsensitiveBasicString& second, nQZTRAX100::tStatus2& status);

// A committed write in the given state, put back when the commit fails; skipped when the
// attribute holds the value in that state already and nothing would be committed.
template <class A, class T>
void writeCommitted(A& attribute, int32_t state, const T& value, nQZTRAX100::tStatus2& status) {
    if (status.isFatal())
        return;
    if (attribute.getState() == state && attribute.getDesiredValue() == value &&
        !attribute.hasCommittalStrategy())
        return;
    attribute.setAttributeValueAndCommit(state, value, status);
}

// A value an expert pushes (into the lower expert or its own bookkeeping): state 2.
template <class A, class T> void pushExpertValue(A& attribute, const T& value, nQZTRAX100::tStatus2& status) {
    writeCommitted(attribute, nQZHLX200::kAttributeStateExpert, value, status);
}

// A value that stands for the user's (state 1).
template <class A, class T> void pushUserValue(A& attribute, const T& value, nQZTRAX100::tStatus2& status) {
    writeCommitted(attribute, nQZHLX200::kAttributeStateUser, value, status);
}

// The terminal lists of a connection (8652 sensor side, 8653 device side): each checked, stored as
// the default (state 0) and then, where it differs, as the current value.
void storeTerminalLists(
    nQZHLX200::tAttribute<nQZCABS100::tVector<nQZCABS100::tCaseInsensitiveBasicString>>& channelList,
    nQZHLX200::tAttribute<nQZCABS100::tVector<nQZCABS100::tCaseInsensitiveBasicString>>& deviceList,
    const nQZCABS100::tVector<nQZCABS100::tCaseInsensitiveBasicString>& channelTerminals,
    const nQZCABS100::tVector<nQZCABS100::tCaseInsensitiveBasicString>& deviceTerminals,
    nQZTRAX100::tStatus2& status);

// The expert's attribute of that ID anywhere in its stack, or null; nothing for a null expert.
nQZHLX200::tAttributeBase* findAttributeIn(nQZHLX200::iChannelExpert* expert, int32_t attributeID,
                                           nQZTRAX100::tStatus2& status);

// The input provider in the stack of the lower expert; -89000 without one.
nQZHLX200::iInputProviderExpert* requireLowerInputProvider(nQZHLX200::iChannelExpert* lowerExpert,
                                                           nQZTRAX100::tStatus2& status);
// The output provider in the stack of the lower expert; -89000 without one.
nQZHLX200::iOutputProviderExpert* requireLowerOutputProvider(nQZHLX200::iChannelExpert* lowerExpert,
                                                             nQZTRAX100::tStatus2& status);

// Null on an error status; otherwise the pointer, or null with -89000 when it is null.
template <class T> T* requireNonNull(T* pointer, nQZTRAX100::tStatus2& status) {
    if (status.isFatal())
        return nullptr;
    if (!pointer)
        reportRequiredObjectMissing(status);
    return pointer;
}

// The pointer when it is not null, whatever the status; null with -89000 on a clean status.
template <class T> T* checkNonNull(T* pointer, nQZTRAX100::tStatus2& status) {
    if (!pointer && status.isNotFatal())
        reportRequiredObjectMissing(status);
    return pointer;
}

// The object as an input provider; a null object or another kind gives -89000 as a bare code
// (callers that take a missing provider as absence compare for it and clear it).
nQZHLX200::iInputProviderExpert* requireInputProviderExpert(nQZKOB100::tObject* object,
                                                            nQZTRAX100::tStatus2& status);
nQZHLX200::iInputProviderExpert* requireInputProviderExpert(nQZKOB100::tObject* object, int32_t& status);

// -200082 for two attributes that cannot go together: both IDs with their desired values and the
// channel name, raised with the caller's origin.
void reportConflictingAttributeValues(const nQZHLX200::tAttribute<double>& first,
                                      const nQZHLX200::tAttribute<double>& second,
                                      const nQZCABS100::tCaseInsensitiveBasicString& channelName,
                                      const char* component, const char* source, int32_t line,
                                      nQZTRAX100::tStatus2& status);

// --- Ranges ---

// The user's limits of an expert pushed down, converted into its electrical units (without coerce):
// -200695 for a minimum without a maximum, -200694 for the other way round, -200082 when the
// minimum is not below the maximum, then (with table points) -200077 for a limit outside them;
// nothing is converted while both are defaults. A conversion that swaps them sets rangeReversed
// and sends each to the other end; a missing lower limit is skipped. The reports carry the
// caller's origin; false when one stopped the push.
bool pushUserRange(tTovkan& expert, nQZHLX200::tAttribute<double>& maximum,
                   nQZHLX200::tAttribute<double>& minimum, const nQZCABS100::tVector<double>* tablePoints,
                   nQZHLX200::tAttribute<double>* lowerMaximum, nQZHLX200::tAttribute<double>* lowerMinimum,
                   int32_t& rangeReversed, const char* component, const char* source, int32_t line,
                   nQZTRAX100::tStatus2& status);

// A -200077 the expert below raised for a limit pushed to it, said once by the layer the user's value
// came from: the problem and the user's limit with its value join its description, which is
// returned; null when the status is another or was explained already.
nQZPLOV100::tGenericStatusDescriptionWithF64*
explainLimitRefusedBelow(const nQZHLX200::tAttribute<double>& userLimit, nQZTRAX100::tStatus2& status);

// -200077 for a sensor coefficient with which the sensor's range converts to no finite voltage:
// the problem, the coefficient with its value and the channel name, raised with the caller's origin.
void reportCoefficientWithoutFiniteRange(const char16_t* problem, int32_t attributeID, double value,
                                         const nQZCABS100::tCaseInsensitiveBasicString& channelName,
                                         const char* component, const char* source, int32_t line,
                                         nQZTRAX100::tStatus2& status);

// -200077 with a range description of the value, the attribute and [minimum, maximum], and the
// channel name, raised with the caller's origin.
void reportValueOutsideRange(double value, int32_t attributeID, double minimum, double maximum,
                             const nQZCABS100::tCaseInsensitiveBasicString& channelName,
                             const char* component, const char* source, int32_t line,
                             nQZTRAX100::tStatus2& status);

// Whether the expert has one of the bridge-calibration attributes 6165, 6166, 6168, 6145 (asked
// in that order) not yet processed. A null expert has none.
bool isAnyAttributeUnverified(nQZHLX200::iChannelExpert* expert, nQZTRAX100::tStatus2& status);

// The smallest and the largest of points, which are not empty (no copy sorted for them).
std::pair<double, double> spanOf(const nQZCABS100::tVector<double>& points);

// -200077 with a range description for the first of the two attributes whose desired value lies
// outside [smallest, largest] of the points, raised with the caller's origin. An empty list of
// points gives -200077 as well, naming the first attribute (with its desired value) and the
// channel: no value can lie within an empty table.
void checkLimitsWithinTableRange(const nQZHLX200::tAttribute<double>& first,
                                 const nQZHLX200::tAttribute<double>& second,
                                 const nQZCABS100::tVector<double>& points,
                                 const nQZCABS100::tCaseInsensitiveBasicString& channelName,
                                 const char* component, const char* source, int32_t line,
                                 nQZTRAX100::tStatus2& status);

// Ascending bubble sort of the keys (equal keys keep their order); every swap is applied to the
// companion list at the same positions, as far as it reaches.
template <class tKey, class tCompanion>
void sortPairedVectors(nQZCABS100::tVector<tKey>& keys, nQZCABS100::tVector<tCompanion>& companion) {
    const size_t count = keys.size();
    if (count < 2)
        return;
    for (size_t pass = 0; pass + 1 < count; ++pass) {
        for (size_t i = 0; i + 1 < count; ++i) {
            if (keys[i + 1] < keys[i]) {
                std::swap(keys[i], keys[i + 1]);
                if (i + 1 < companion.size())
                    std::swap(companion[i], companion[i + 1]);
            }
        }
    }
}

// Checks that the device attribute's current value (retrieval first) lies within
// [minimum - 1e-07, maximum + 1e-07], minimum and maximum being in the expert's electrical units.
// Outside, the range is converted into the units of the top of the stack through the expert's
// scaler and reported: -200357 when it is empty there, else -200077 with the top expert's value
// of the attribute (its partner's when the scale decreases). A null expert stands for the top of
// the stack: the range is used as it is. A missing scaler, task facade, channel or attribute
// leaves -89000 and stops.
void checkDeviceRange(double minimum, double maximum, nQZHLX200::tAttribute<double>& deviceAttribute,
                      const nQZCABS100::tCaseInsensitiveBasicString& channelName,
                      nQZHLX200::iChannelExpert* expert, nQZKOB100::tObject* taskObject,
                      nQZTRAX100::tStatus2& status);

// The value converted from the expert's electrical units into the units of the top of the stack
// (coerced); 0.0 on an error status. A null expert stands for the top: the value as it is. A
// missing scaler leaves -89000 (bare) and gives the value unconverted.
double scaleThroughExpert(double value, nQZHLX200::iChannelExpert* expert, nQZTRAX100::tStatus2& status);

} // namespace nQZTOVK100
