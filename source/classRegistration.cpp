/*
 * Keeps one table row per registered class, tying the class's name to a create function, a delete
 * function and the address of its class ID. Rows of concrete classes share one delete function and
 * get a create function made from a template, while rows of abstract bases point at two functions
 * that refuse the request. The functions declared here match the signatures the rows expect, so a
 * caller holding a row can create or delete without knowing the class. registeredClass goes the
 * other way, from a class ID back to its row.
 */
#include "classRegistration.h"
#include "qzcaba/namedConstants.h"

#include "qztrax/tStatus2.h"
#include "tAIcustomScaleAttributeRangeInitializer.h"
#include "tAIcustomScaleExpert.h"
#include "tAOcustomScaleAttributeRangeInitializer.h"
#include "tAOcustomScaleExpert.h"
#include "tAccelerometerAttributeRangeInitializer.h"
#include "tAccelerometerExpert.h"
#include "tBridgeAttributeRangeInitializer.h"
#include "tBridgeExpert.h"
#include "tCIcustomScaleAttributeRangeInitializer.h"
#include "tCIcustomScaleExpert.h"
#include "tCJCExpert.h"
#include "tCalculatedMeasurementExpert.h"
#include "tCurrentAttributeRangeInitializer.h"
#include "tCurrentExpert.h"
#include "tCustomScaleExpert.h"
#include "tCustomVoltageAttributeRangeInitializer.h"
#include "tCustomVoltageExpert.h"
#include "tDummyVoltageDataExpert.h"
#include "tEddyCurrentProxExpert.h"
#include "tEddyProxProbeAttributeRangeInitializer.h"
#include "tICExpert.h"
#include "tIEPEForceSensorAttributeRangeInitializer.h"
#include "tIEPEForceSensorExpert.h"
#include "tInputDummyScaler.h"
#include "tLVDTAttributeRangeInitializer.h"
#include "tLVDTExpert.h"
#include "tMicrophoneAttributeRangeInitializer.h"
#include "tMicrophoneExpert.h"
#include "tNullScaler.h"
#include "tRTDAttributeRangeInitializer.h"
#include "tRTDExpert.h"
#include "tRVDTAttributeRangeInitializer.h"
#include "tRVDTExpert.h"
#include "tResistanceAttributeRangeInitializer.h"
#include "tResistanceExpert.h"
#include "tRosetteStrainGageAttributeRangeInitializer.h"
#include "tRosetteStrainGageExpert.h"
#include "tStrainGageAttributeRangeInitializer.h"
#include "tStrainGaugeExpert.h"
#include "tSystemCalAttributeRangeInitializer.h"
#include "tSystemCalExpert.h"
#include "tTEDSExpert.h"
#include "tThermistorAttributeRangeInitializer.h"
#include "tThermistorExpert.h"
#include "tThermocoupleAttributeRangeInitializer.h"
#include "tThermocoupleBuiltInCJCAttributeRangeInitializer.h"
#include "tThermocoupleExpert.h"
#include "tTovkan.h"
#include "tTransducerExpert.h"
#include "tVelocityIEPESensorAttributeRangeInitializer.h"
#include "tVelocityIEPESensorExpert.h"
#include "tVoltageAttributeRangeInitializer.h"
#include "tVoltageExpert.h"

namespace nQZTOVK100 {

namespace {

using nQZCABA100::kErrorAbstractClass;

using nQZKOB100::tClassID;
using nQZKOB100::tClassImplementation;

// A registration row; the name is the class's own.
#define QZ_CONCRETE_CLASS(Class)                                                                             \
    { Class::classID.name, &createInstance<Class>, &deleteInstance, &Class::classID }
// Takes the class ID and not the class, because createInstance<Class> contains a new-expression
// that does not compile for an abstract type. Such a class still gets a row, so it can be found by
// its ID even though it cannot be instantiated.
#define QZ_ABSTRACT_CLASS(id)                                                                                \
    { (id).name, &createAbstractInstance, &deleteAbstractInstance, &(id) }

// Registered at load in this order, unregistered at unload in the reverse order; before the
// module entry runs and after it has run at unload.
__attribute__((init_priority(1000))) tClassImplementation gRegistrations[] = {
    QZ_CONCRETE_CLASS(tThermocoupleAttributeRangeInitializer),
    QZ_CONCRETE_CLASS(tThermocoupleBuiltInCJCAttributeRangeInitializer),
    QZ_CONCRETE_CLASS(tThermistorAttributeRangeInitializer),
    QZ_CONCRETE_CLASS(tRTDAttributeRangeInitializer),
    QZ_CONCRETE_CLASS(tCurrentAttributeRangeInitializer),
    QZ_CONCRETE_CLASS(tResistanceAttributeRangeInitializer),
    QZ_CONCRETE_CLASS(tCustomVoltageAttributeRangeInitializer),
    QZ_CONCRETE_CLASS(tBridgeAttributeRangeInitializer),
    QZ_CONCRETE_CLASS(tVoltageAttributeRangeInitializer),
    QZ_CONCRETE_CLASS(tStrainGageAttributeRangeInitializer),
    QZ_CONCRETE_CLASS(tMicrophoneAttributeRangeInitializer),
    QZ_CONCRETE_CLASS(tAccelerometerAttributeRangeInitializer),
    QZ_CONCRETE_CLASS(tVelocityIEPESensorAttributeRangeInitializer),
    QZ_CONCRETE_CLASS(tIEPEForceSensorAttributeRangeInitializer),
    QZ_CONCRETE_CLASS(tRosetteStrainGageAttributeRangeInitializer),
    QZ_CONCRETE_CLASS(tLVDTAttributeRangeInitializer),
    QZ_CONCRETE_CLASS(tRVDTAttributeRangeInitializer),
    QZ_CONCRETE_CLASS(tEddyProxProbeAttributeRangeInitializer),
    QZ_CONCRETE_CLASS(tAIcustomScaleAttributeRangeInitializer),
    QZ_CONCRETE_CLASS(tAOcustomScaleAttributeRangeInitializer),
    QZ_CONCRETE_CLASS(tCIcustomScaleAttributeRangeInitializer),
    QZ_CONCRETE_CLASS(tSystemCalAttributeRangeInitializer),
    QZ_CONCRETE_CLASS(tAccelerometerExpert),
    QZ_CONCRETE_CLASS(tVelocityIEPESensorExpert),
    QZ_CONCRETE_CLASS(tAIcustomScaleExpert),
    QZ_CONCRETE_CLASS(tAOcustomScaleExpert),
    QZ_CONCRETE_CLASS(tCIcustomScaleExpert),
    QZ_CONCRETE_CLASS(tBridgeExpert),
    QZ_CONCRETE_CLASS(tCJCExpert),
    QZ_CONCRETE_CLASS(tCurrentExpert),
    QZ_CONCRETE_CLASS(tCustomVoltageExpert),
    QZ_ABSTRACT_CLASS(tCustomScaleExpert::classID),
    QZ_CONCRETE_CLASS(tDummyVoltageDataExpert),
    QZ_CONCRETE_CLASS(tICExpert),
    QZ_CONCRETE_CLASS(tInputDummyScaler),
    QZ_CONCRETE_CLASS(tLVDTExpert),
    QZ_CONCRETE_CLASS(tMicrophoneExpert),
    QZ_CONCRETE_CLASS(tNullScaler),
    QZ_CONCRETE_CLASS(tRTDExpert),
    QZ_CONCRETE_CLASS(tResistanceExpert),
    QZ_CONCRETE_CLASS(tRVDTExpert),
    QZ_ABSTRACT_CLASS(tTovkan::classID),
    QZ_CONCRETE_CLASS(tStrainGaugeExpert),
    QZ_CONCRETE_CLASS(tRosetteStrainGageExpert),
    QZ_CONCRETE_CLASS(tSystemCalExpert),
    QZ_CONCRETE_CLASS(tTEDSExpert),
    QZ_CONCRETE_CLASS(tThermistorExpert),
    QZ_CONCRETE_CLASS(tThermocoupleExpert),
    QZ_ABSTRACT_CLASS(tTransducerExpert::classID),
    QZ_CONCRETE_CLASS(tVoltageExpert),
    QZ_CONCRETE_CLASS(tEddyCurrentProxExpert),
    QZ_CONCRETE_CLASS(tIEPEForceSensorExpert),
    QZ_ABSTRACT_CLASS(tCalculatedMeasurementExpert::classID),
};

} // namespace

// Deletes through the tObject base pointer, so one function can serve all the concrete rows. This
// needs a virtual destructor, or the derived part of the object would not be destroyed.
void deleteInstance(nQZKOB100::tObject* object, int32_t& status) {
    // A negative status leaves the object alive, so code that cleans up after an error has to pass
    // a fresh status of 0. A positive status does not stop the deletion, and a null object is
    // passed over with no error.
    if (status >= 0 && object)
        delete object;
}

// Has the same signature as createInstance<T> so that it fits the same column of the table. The
// result is null whatever the incoming status.
nQZKOB100::tObject* createAbstractInstance(int32_t& status) {
    nQZTRAX100::raiseBare(status, kErrorAbstractClass);
    return nullptr;
}

// The object is left unnamed because it is not touched: the request is refused even for null,
// which deleteInstance accepts silently.
void deleteAbstractInstance(nQZKOB100::tObject*, int32_t& status) {
    nQZTRAX100::raiseBare(status, kErrorAbstractClass);
}

// Finds a row by the address of the class ID, not by its name, so a copy of an ID is not
// recognised even when its contents are the same. Callers have to pass the classID member itself.
nQZKOB100::tClass registeredClass(const tClassID* classID) {
    // The scan follows table order and stops at the first match: the ID of
    // tThermistorAttributeRangeInitializer, in the third row, is found after two rows fail to
    // match.
    for (const tClassImplementation& registration : gRegistrations)
        if (registration.getClassID() == classID)
            return nQZKOB100::tClass(&registration);
    // An ID without a row, null included, gives a default-constructed tClass. There is no status
    // parameter to report it, so the caller has to allow for that result.
    return nQZKOB100::tClass();
}

} // namespace nQZTOVK100
