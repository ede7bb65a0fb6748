#include "classRegistration.h"

#include "qztrax/tStatus2.h"

namespace nQZTOVK100 {

namespace {

constexpr int32_t kErrorAbstractClass = -88306;

using nQZKOB100::tClassID;
using nQZKOB100::tClassImplementation;

const tClassID kCustomScaleExpertID{"nQZTOVK100::tCustomScaleExpert"};
const tClassID kTovkanID{"nQZTOVK100::tTovkan"};
const tClassID kTransducerExpertID{"nQZTOVK100::tTransducerExpert"};
const tClassID kCalculatedMeasurementExpertID{"nQZTOVK100::tCalculatedMeasurementExpert"};

// Registered at load in this order, unregistered at unload in the reverse order; before the
// module entry runs and after it has run at unload.
__attribute__((init_priority(1000))) tClassImplementation gRegistrations[] = {
    {"nQZTOVK100::tCustomScaleExpert", &createAbstractInstance, &deleteAbstractInstance, &kCustomScaleExpertID},
    {"nQZTOVK100::tTovkan", &createAbstractInstance, &deleteAbstractInstance, &kTovkanID},
    {"nQZTOVK100::tTransducerExpert", &createAbstractInstance, &deleteAbstractInstance, &kTransducerExpertID},
    {"nQZTOVK100::tCalculatedMeasurementExpert", &createAbstractInstance, &deleteAbstractInstance,
     &kCalculatedMeasurementExpertID},
};

} // namespace

void deleteInstance(nQZKOB100::tObject* object, int32_t& status) {
    if (status >= 0 && object) delete object;
}

nQZKOB100::tObject* createAbstractInstance(int32_t& status) {
    nQZTRAX100::raiseBare(status, kErrorAbstractClass);
    return nullptr;
}

void deleteAbstractInstance(nQZKOB100::tObject*, int32_t& status) { nQZTRAX100::raiseBare(status, kErrorAbstractClass); }

nQZKOB100::tClass boundClassRecord(nQZKOB100::tClass& record, const tClassID* classID, int32_t& status) {
    if (!record.isBound() && status >= 0) {
        for (const tClassImplementation& registration : gRegistrations) {
            if (registration.getClassID() == classID) {
                record = nQZKOB100::tClass(&registration);
                break;
            }
        }
    }
    return record;
}

} // namespace nQZTOVK100
