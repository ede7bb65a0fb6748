/*
 * Gives the framework's interfaces their identities and, for the expert and provider interfaces
 * among them, class records that can be looked up at run time. The records exist for naming and
 * searching only: their create and delete functions refuse with an error. Each staticGetClass
 * passes its own record through one shared helper that respects the caller's status.
 */
#include "qzhlx/expertInterfaces.h"

#include "qzcaba/namedConstants.h"
#include "qztrax/tStatus2.h"

namespace nQZHLX200 {

// A dynamic cast is asked for by the address of such an object, so each interface needs exactly
// one definition.
const tClassID iDeviceExpertAccessor::classID{"nQZHLX200::iDeviceExpertAccessor"};
const tClassID iDeviceExpert::classID{"nQZHLX200::iDeviceExpert"};
const tClassID iChannelExpert::classID{"nQZHLX200::iChannelExpert"};
const tClassID iChannelExpertScaler::classID{"nQZHLX200::iChannelExpertScaler"};
const tClassID iInputProviderExpert::classID{"nQZHLX200::iInputProviderExpert"};
const tClassID iOutputProviderExpert::classID{"nQZHLX200::iOutputProviderExpert"};
const tClassID iAttributeProvider::classID{"nQZHLX200::iAttributeProvider"};
const tClassID iAttributeObserver::classID{"nQZHLX200::iAttributeObserver"};
const tClassID iAttributeRangeInitializer::classID{"nQZHLX200::iAttributeRangeInitializer"};
const tClassID iChannelTaskFacade::classID{"nQZHLX200::iChannelTaskFacade"};
const tClassID iStorageSessionAccessor::classID{"nQZHLX200::iStorageSessionAccessor"};

namespace {

using nQZCABA100::kErrorAbstractClass;

// An interface has no object of its own to make, so a request through its record ends in an
// abstract class error and null.
tObject* refuseCreation(int32_t& status) {
    nQZTRAX100::raiseBare(status, kErrorAbstractClass);
    return nullptr;
}
// Leaves the object untouched and only reports the error; deletion has to go through the record of
// a concrete class.
void refuseDeletion(tObject*, int32_t& status) {
    nQZTRAX100::raiseBare(status, kErrorAbstractClass);
}

// Interfaces are classes too: searches up and down the stack name them by their class record.
nQZKOB100::tClassImplementation gDeviceExpert("nQZHLX200::iDeviceExpert", &refuseCreation, &refuseDeletion,
                                              &iDeviceExpert::classID);
nQZKOB100::tClassImplementation gChannelExpert("nQZHLX200::iChannelExpert", &refuseCreation, &refuseDeletion,
                                               &iChannelExpert::classID);
nQZKOB100::tClassImplementation gChannelExpertScaler("nQZHLX200::iChannelExpertScaler", &refuseCreation,
                                                     &refuseDeletion, &iChannelExpertScaler::classID);
nQZKOB100::tClassImplementation gInputProvider("nQZHLX200::iInputProviderExpert", &refuseCreation,
                                               &refuseDeletion, &iInputProviderExpert::classID);
nQZKOB100::tClassImplementation gOutputProvider("nQZHLX200::iOutputProviderExpert", &refuseCreation,
                                                &refuseDeletion, &iOutputProviderExpert::classID);

// A negative status yields an empty tClass, so an earlier error is not followed by a usable
// record. Otherwise the result points at the registration, which has static storage and is not
// copied.
tClass recordOf(const nQZKOB100::tClassImplementation& registration, int32_t& status) {
    if (status < 0)
        return tClass();
    return tClass(&registration);
}

} // namespace

tClass iDeviceExpert::staticGetClass(int32_t& status) {
    return recordOf(gDeviceExpert, status);
}
tClass iChannelExpert::staticGetClass(int32_t& status) {
    return recordOf(gChannelExpert, status);
}
tClass iChannelExpertScaler::staticGetClass(int32_t& status) {
    return recordOf(gChannelExpertScaler, status);
}
tClass iInputProviderExpert::staticGetClass(int32_t& status) {
    return recordOf(gInputProvider, status);
}
tClass iOutputProviderExpert::staticGetClass(int32_t& status) {
    return recordOf(gOutputProvider, status);
}

} // namespace nQZHLX200
