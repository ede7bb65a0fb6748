#include "classRegistration.h"
#include "qzcaba/namedConstants.h"

#include "qztrax/tStatus2.h"
#include "tAIcustomScaleAttributeRangeInitializer.h"
#include "tAOcustomScaleAttributeRangeInitializer.h"
#include "tAccelerometerAttributeRangeInitializer.h"
#include "tBridgeAttributeRangeInitializer.h"
#include "tCIcustomScaleAttributeRangeInitializer.h"
#include "tCurrentAttributeRangeInitializer.h"
#include "tCurrentExpert.h"
#include "tCustomVoltageAttributeRangeInitializer.h"
#include "tEddyProxProbeAttributeRangeInitializer.h"
#include "tIEPEForceSensorAttributeRangeInitializer.h"
#include "tInputDummyScaler.h"
#include "tLVDTAttributeRangeInitializer.h"
#include "tMicrophoneAttributeRangeInitializer.h"
#include "tNullScaler.h"
#include "tRTDAttributeRangeInitializer.h"
#include "tRVDTAttributeRangeInitializer.h"
#include "tResistanceAttributeRangeInitializer.h"
#include "tRosetteStrainGageAttributeRangeInitializer.h"
#include "tStrainGageAttributeRangeInitializer.h"
#include "tSystemCalAttributeRangeInitializer.h"
#include "tThermistorAttributeRangeInitializer.h"
#include "tThermocoupleAttributeRangeInitializer.h"
#include "tThermocoupleBuiltInCJCAttributeRangeInitializer.h"
#include "tThermocoupleExpert.h"
#include "tTovkan.h"
#include "tTransducerExpert.h"
#include "tVelocityIEPESensorAttributeRangeInitializer.h"
#include "tVoltageAttributeRangeInitializer.h"
#include "tVoltageExpert.h"

namespace nQZTOVK100 {

namespace {

using nQZCABA100::kErrorAbstractClass;

using nQZKOB100::tClassID;
using nQZKOB100::tClassImplementation;

const tClassID kCustomScaleExpertID{"nQZTOVK100::tCustomScaleExpert"};
const tClassID kCalculatedMeasurementExpertID{"nQZTOVK100::tCalculatedMeasurementExpert"};

// Registered at load in this order, unregistered at unload in the reverse order; before the
// module entry runs and after it has run at unload.
__attribute__((init_priority(1000))) tClassImplementation gRegistrations[] = {
    {"nQZTOVK100::tThermocoupleAttributeRangeInitializer",
     &createInstance<tThermocoupleAttributeRangeInitializer>, &deleteInstance,
     &tThermocoupleAttributeRangeInitializer::classID},
    {"nQZTOVK100::tThermocoupleBuiltInCJCAttributeRangeInitializer",
     &createInstance<tThermocoupleBuiltInCJCAttributeRangeInitializer>, &deleteInstance,
     &tThermocoupleBuiltInCJCAttributeRangeInitializer::classID},
    {"nQZTOVK100::tThermistorAttributeRangeInitializer",
     &createInstance<tThermistorAttributeRangeInitializer>, &deleteInstance,
     &tThermistorAttributeRangeInitializer::classID},
    {"nQZTOVK100::tRTDAttributeRangeInitializer", &createInstance<tRTDAttributeRangeInitializer>,
     &deleteInstance, &tRTDAttributeRangeInitializer::classID},
    {"nQZTOVK100::tCurrentAttributeRangeInitializer", &createInstance<tCurrentAttributeRangeInitializer>,
     &deleteInstance, &tCurrentAttributeRangeInitializer::classID},
    {"nQZTOVK100::tResistanceAttributeRangeInitializer",
     &createInstance<tResistanceAttributeRangeInitializer>, &deleteInstance,
     &tResistanceAttributeRangeInitializer::classID},
    {"nQZTOVK100::tCustomVoltageAttributeRangeInitializer",
     &createInstance<tCustomVoltageAttributeRangeInitializer>, &deleteInstance,
     &tCustomVoltageAttributeRangeInitializer::classID},
    {"nQZTOVK100::tBridgeAttributeRangeInitializer", &createInstance<tBridgeAttributeRangeInitializer>,
     &deleteInstance, &tBridgeAttributeRangeInitializer::classID},
    {"nQZTOVK100::tVoltageAttributeRangeInitializer", &createInstance<tVoltageAttributeRangeInitializer>,
     &deleteInstance, &tVoltageAttributeRangeInitializer::classID},
    {"nQZTOVK100::tStrainGageAttributeRangeInitializer",
     &createInstance<tStrainGageAttributeRangeInitializer>, &deleteInstance,
     &tStrainGageAttributeRangeInitializer::classID},
    {"nQZTOVK100::tMicrophoneAttributeRangeInitializer",
     &createInstance<tMicrophoneAttributeRangeInitializer>, &deleteInstance,
     &tMicrophoneAttributeRangeInitializer::classID},
    {"nQZTOVK100::tAccelerometerAttributeRangeInitializer",
     &createInstance<tAccelerometerAttributeRangeInitializer>, &deleteInstance,
     &tAccelerometerAttributeRangeInitializer::classID},
    {"nQZTOVK100::tVelocityIEPESensorAttributeRangeInitializer",
     &createInstance<tVelocityIEPESensorAttributeRangeInitializer>, &deleteInstance,
     &tVelocityIEPESensorAttributeRangeInitializer::classID},
    {"nQZTOVK100::tIEPEForceSensorAttributeRangeInitializer",
     &createInstance<tIEPEForceSensorAttributeRangeInitializer>, &deleteInstance,
     &tIEPEForceSensorAttributeRangeInitializer::classID},
    {"nQZTOVK100::tRosetteStrainGageAttributeRangeInitializer",
     &createInstance<tRosetteStrainGageAttributeRangeInitializer>, &deleteInstance,
     &tRosetteStrainGageAttributeRangeInitializer::classID},
    {"nQZTOVK100::tLVDTAttributeRangeInitializer", &createInstance<tLVDTAttributeRangeInitializer>,
     &deleteInstance, &tLVDTAttributeRangeInitializer::classID},
    {"nQZTOVK100::tRVDTAttributeRangeInitializer", &createInstance<tRVDTAttributeRangeInitializer>,
     &deleteInstance, &tRVDTAttributeRangeInitializer::classID},
    {"nQZTOVK100::tEddyProxProbeAttributeRangeInitializer",
     &createInstance<tEddyProxProbeAttributeRangeInitializer>, &deleteInstance,
     &tEddyProxProbeAttributeRangeInitializer::classID},
    {"nQZTOVK100::tAIcustomScaleAttributeRangeInitializer",
     &createInstance<tAIcustomScaleAttributeRangeInitializer>, &deleteInstance,
     &tAIcustomScaleAttributeRangeInitializer::classID},
    {"nQZTOVK100::tAOcustomScaleAttributeRangeInitializer",
     &createInstance<tAOcustomScaleAttributeRangeInitializer>, &deleteInstance,
     &tAOcustomScaleAttributeRangeInitializer::classID},
    {"nQZTOVK100::tCIcustomScaleAttributeRangeInitializer",
     &createInstance<tCIcustomScaleAttributeRangeInitializer>, &deleteInstance,
     &tCIcustomScaleAttributeRangeInitializer::classID},
    {"nQZTOVK100::tSystemCalAttributeRangeInitializer", &createInstance<tSystemCalAttributeRangeInitializer>,
     &deleteInstance, &tSystemCalAttributeRangeInitializer::classID},
    // 23 nQZTOVK100::tAccelerometerExpert
    // 24 nQZTOVK100::tVelocityIEPESensorExpert
    // 25 nQZTOVK100::tAIcustomScaleExpert
    // 26 nQZTOVK100::tAOcustomScaleExpert
    // 27 nQZTOVK100::tCIcustomScaleExpert
    // 28 nQZTOVK100::tBridgeExpert
    // 29 nQZTOVK100::tCJCExpert
    {"nQZTOVK100::tCurrentExpert", &createInstance<tCurrentExpert>, &deleteInstance,
     &tCurrentExpert::classID},
    // 31 nQZTOVK100::tCustomVoltageExpert
    {"nQZTOVK100::tCustomScaleExpert", &createAbstractInstance, &deleteAbstractInstance,
     &kCustomScaleExpertID},
    // 33 nQZTOVK100::tDummyVoltageDataExpert
    // 34 nQZTOVK100::tICExpert
    {"nQZTOVK100::tInputDummyScaler", &createInstance<tInputDummyScaler>, &deleteInstance,
     &tInputDummyScaler::classID},
    // 36 nQZTOVK100::tLVDTExpert
    // 37 nQZTOVK100::tMicrophoneExpert
    {"nQZTOVK100::tNullScaler", &createInstance<tNullScaler>, &deleteInstance, &tNullScaler::classID},
    // 39 nQZTOVK100::tRTDExpert
    // 40 nQZTOVK100::tResistanceExpert
    // 41 nQZTOVK100::tRVDTExpert
    {"nQZTOVK100::tTovkan", &createAbstractInstance, &deleteAbstractInstance, &tTovkan::classID},
    // 43 nQZTOVK100::tStrainGaugeExpert
    // 44 nQZTOVK100::tRosetteStrainGageExpert
    // 45 nQZTOVK100::tSystemCalExpert
    // 46 nQZTOVK100::tTEDSExpert
    // 47 nQZTOVK100::tThermistorExpert
    {"nQZTOVK100::tThermocoupleExpert", &createInstance<tThermocoupleExpert>, &deleteInstance,
     &tThermocoupleExpert::classID},
    {"nQZTOVK100::tTransducerExpert", &createAbstractInstance, &deleteAbstractInstance,
     &tTransducerExpert::classID},
    {"nQZTOVK100::tVoltageExpert", &createInstance<tVoltageExpert>, &deleteInstance,
     &tVoltageExpert::classID},
    // 51 nQZTOVK100::tEddyCurrentProxExpert
    // 52 nQZTOVK100::tIEPEForceSensorExpert
    {"nQZTOVK100::tCalculatedMeasurementExpert", &createAbstractInstance, &deleteAbstractInstance,
     &kCalculatedMeasurementExpertID},
};

} // namespace

void deleteInstance(nQZKOB100::tObject* object, int32_t& status) {
    if (status >= 0 && object)
        delete object;
}

nQZKOB100::tObject* createAbstractInstance(int32_t& status) {
    nQZTRAX100::raiseBare(status, kErrorAbstractClass);
    return nullptr;
}

void deleteAbstractInstance(nQZKOB100::tObject*, int32_t& status) {
    nQZTRAX100::raiseBare(status, kErrorAbstractClass);
}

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
