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
    // 1 nQZTOVK100::tThermocoupleAttributeRangeInitializer
    // 2 nQZTOVK100::tThermocoupleBuiltInCJCAttributeRangeInitializer
    // 3 nQZTOVK100::tThermistorAttributeRangeInitializer
    // 4 nQZTOVK100::tRTDAttributeRangeInitializer
    // 5 nQZTOVK100::tCurrentAttributeRangeInitializer
    // 6 nQZTOVK100::tResistanceAttributeRangeInitializer
    // 7 nQZTOVK100::tCustomVoltageAttributeRangeInitializer
    // 8 nQZTOVK100::tBridgeAttributeRangeInitializer
    // 9 nQZTOVK100::tVoltageAttributeRangeInitializer
    // 10 nQZTOVK100::tStrainGageAttributeRangeInitializer
    // 11 nQZTOVK100::tMicrophoneAttributeRangeInitializer
    // 12 nQZTOVK100::tAccelerometerAttributeRangeInitializer
    // 13 nQZTOVK100::tVelocityIEPESensorAttributeRangeInitializer
    // 14 nQZTOVK100::tIEPEForceSensorAttributeRangeInitializer
    // 15 nQZTOVK100::tRosetteStrainGageAttributeRangeInitializer
    // 16 nQZTOVK100::tLVDTAttributeRangeInitializer
    // 17 nQZTOVK100::tRVDTAttributeRangeInitializer
    // 18 nQZTOVK100::tEddyProxProbeAttributeRangeInitializer
    // 19 nQZTOVK100::tAIcustomScaleAttributeRangeInitializer
    // 20 nQZTOVK100::tAOcustomScaleAttributeRangeInitializer
    // 21 nQZTOVK100::tCIcustomScaleAttributeRangeInitializer
    // 22 nQZTOVK100::tSystemCalAttributeRangeInitializer
    // 23 nQZTOVK100::tAccelerometerExpert
    // 24 nQZTOVK100::tVelocityIEPESensorExpert
    // 25 nQZTOVK100::tAIcustomScaleExpert
    // 26 nQZTOVK100::tAOcustomScaleExpert
    // 27 nQZTOVK100::tCIcustomScaleExpert
    // 28 nQZTOVK100::tBridgeExpert
    // 29 nQZTOVK100::tCJCExpert
    // 30 nQZTOVK100::tCurrentExpert
    // 31 nQZTOVK100::tCustomVoltageExpert
    {"nQZTOVK100::tCustomScaleExpert", &createAbstractInstance, &deleteAbstractInstance, &kCustomScaleExpertID},
    // 33 nQZTOVK100::tDummyVoltageDataExpert
    // 34 nQZTOVK100::tICExpert
    // 35 nQZTOVK100::tInputDummyScaler
    // 36 nQZTOVK100::tLVDTExpert
    // 37 nQZTOVK100::tMicrophoneExpert
    // 38 nQZTOVK100::tNullScaler
    // 39 nQZTOVK100::tRTDExpert
    // 40 nQZTOVK100::tResistanceExpert
    // 41 nQZTOVK100::tRVDTExpert
    {"nQZTOVK100::tTovkan", &createAbstractInstance, &deleteAbstractInstance, &kTovkanID},
    // 43 nQZTOVK100::tStrainGaugeExpert
    // 44 nQZTOVK100::tRosetteStrainGageExpert
    // 45 nQZTOVK100::tSystemCalExpert
    // 46 nQZTOVK100::tTEDSExpert
    // 47 nQZTOVK100::tThermistorExpert
    // 48 nQZTOVK100::tThermocoupleExpert
    {"nQZTOVK100::tTransducerExpert", &createAbstractInstance, &deleteAbstractInstance, &kTransducerExpertID},
    // 50 nQZTOVK100::tVoltageExpert
    // 51 nQZTOVK100::tEddyCurrentProxExpert
    // 52 nQZTOVK100::tIEPEForceSensorExpert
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
