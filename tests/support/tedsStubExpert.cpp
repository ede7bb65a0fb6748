/*
 * Builds one attribute object for each row of a constant table, owns them all, and answers lookups
 * by ID with a linear search that both lookup interfaces share. Ranges come from initializer
 * objects, which are handed the stub itself and may be created by class name or passed in by the
 * caller. Removing an attribute or making one refuse its commits changes that same list, so later
 * lookups see it at once.
 */
#include "support/tedsStubExpert.h"

#include "qzcaba/namedConstants.h"
#include "qzkob/tClass.h"

namespace nQZTEST {

using namespace nQZCABA100;
using nQZHLX200::tAttribute;
using nQZHLX200::tAttributeBase;
using nQZTRAX100::tStatus2;

namespace {

// Selects the concrete class that makeAttribute creates. A new enumerator needs its own case
// there: without one the list would hold a null entry, and the searches call getID on each entry
// without testing it.
enum class tKind { kLong, kObservableLong, kULong, kDouble };

struct tStubAttribute {
    int32_t attributeID;
    tKind kind;
};

// What the decoders write, by the type of the real experts' attributes.
constexpr tStubAttribute kStubAttributes[] = {
    {kAttrThermocoupleType, tKind::kLong},
    {kAttrCjcSource, tKind::kObservableLong},
    {kAttrCjcValue, tKind::kDouble},
    {kAttrAccelSensitivity, tKind::kDouble},
    {kAttrAccelSensitivityUnits, tKind::kLong},
    {kAttrForceSensitivity, tKind::kDouble},
    {kAttrForceSensitivityUnits, tKind::kLong},
    {kAttrStrainGageConfiguration, tKind::kLong},
    {kAttrGageFactor, tKind::kDouble},
    {kAttrNominalBridgeResistance, tKind::kDouble},
    {kAttrPoissonRatio, tKind::kDouble},
    {kAttrRtdType, tKind::kLong},
    {kAttrRtdA, tKind::kDouble},
    {kAttrRtdB, tKind::kDouble},
    {kAttrRtdC, tKind::kDouble},
    {kAttrRtdR0, tKind::kDouble},
    {kAttrThermistorA, tKind::kDouble},
    {kAttrThermistorB, tKind::kDouble},
    {kAttrThermistorC, tKind::kDouble},
    {kAttrBridgeConfiguration, tKind::kLong},
    {kAttrUseExcitationForScaling, tKind::kULong},
    {kAttrMicrophoneSensitivity, tKind::kDouble},
    {kAttrForceUnits, tKind::kLong},
    {kAttrPressureUnits, tKind::kLong},
    {kAttrTorqueUnits, tKind::kLong},
};

// The caller takes ownership; the constructor hands the result to a unique_ptr in _attributes.
tAttributeBase* makeAttribute(const tStubAttribute& spec) {
    switch (spec.kind) {
    case tKind::kLong:
        return new tAttribute<int32_t>(spec.attributeID);
    case tKind::kObservableLong:
        return new nQZHLX200::tAttributeObservable<int32_t>(spec.attributeID);
    case tKind::kULong:
        return new tAttribute<uint32_t>(spec.attributeID);
    case tKind::kDouble:
        return new tAttribute<double>(spec.attributeID);
    }
    // Reached only when kind holds none of the enumerators.
    return nullptr;
}

} // namespace

const nQZKOB100::tClassID tTedsStubExpert::classID{"nQZTEST::tTedsStubExpert"};

tTedsStubExpert::tTedsStubExpert() {
    for (const tStubAttribute& spec : kStubAttributes)
        _attributes.emplace_back(makeAttribute(spec));
}

tTedsStubExpert::~tTedsStubExpert() = default;

// The list is built on the first call and lives until the program ends, so the returned reference
// stays valid.
const std::vector<const char*>& tTedsStubExpert::rangeInitializerNames() {
    // The bridge's set of 135 last: the custom voltage's allows one more value.
    static const std::vector<const char*> names = {
        "nQZTOVK100::tThermocoupleAttributeRangeInitializer",
        "nQZTOVK100::tAccelerometerAttributeRangeInitializer",
        "nQZTOVK100::tIEPEForceSensorAttributeRangeInitializer",
        "nQZTOVK100::tStrainGageAttributeRangeInitializer",
        "nQZTOVK100::tRTDAttributeRangeInitializer",
        "nQZTOVK100::tThermistorAttributeRangeInitializer",
        "nQZTOVK100::tMicrophoneAttributeRangeInitializer",
        "nQZTOVK100::tCustomVoltageAttributeRangeInitializer",
        "nQZTOVK100::tBridgeAttributeRangeInitializer",
        "nQZTOVK100::tAIcustomScaleAttributeRangeInitializer",
    };
    return names;
}

// A status that is fatal on entry creates nothing. A failure at one name ends the loop at the next
// test, after that name's instance has been deleted.
void tTedsStubExpert::initializeRangesByName(tStatus2& status) {
    for (const char* name : rangeInitializerNames()) {
        if (status.isFatal())
            return;
        // Starts at 0 for each name and stays apart from status. Any nonzero result of forName,
        // positive or negative, skips newInstance and leaves object null.
        int32_t bare = 0;
        const nQZKOB100::tClass record = nQZKOB100::tClass::forName(name, bare);
        nQZKOB100::tObject* object = bare == 0 ? record.newInstance(bare) : nullptr;
        // An instance that is no range initializer takes the same error branch as a missing class,
        // yet is still deleted below.
        auto* initializer = nQZKOB100::kobCast<nQZHLX200::iAttributeRangeInitializer>(object);
        if (initializer)
            initializeRanges(*initializer, status);
        else
            status.setCode(kErrorRequiredObjectMissing);
        // The class record that made the instance also destroys it, even when the initializer has
        // left status fatal.
        if (object)
            record.deleteInstance(object, bare);
    }
}

// Status is not tested here: a fatal one goes on to the initializer as it is.
void tTedsStubExpert::initializeRanges(nQZHLX200::iAttributeRangeInitializer& initializer, tStatus2& status) {
    initializer.initializeRanges(*this, status);
}

// A snapshot in the order of kStubAttributes, less the removed ones; later removals do not change
// it.
std::vector<int32_t> tTedsStubExpert::attributeIDs() const {
    std::vector<int32_t> ids;
    for (const auto& attribute : _attributes)
        ids.push_back(attribute->getID());
    return ids;
}

// Destroys the attribute, so pointers to it from earlier lookups dangle. An ID that is not served
// changes nothing.
void tTedsStubExpert::removeAttribute(int32_t attributeID) {
    std::erase_if(_attributes,
                  [attributeID](const auto& attribute) { return attribute->getID() == attributeID; });
}

// Sets every attribute, not just the one named: passing null to the others is what clears the
// previous refusal. After calls for A and then B, only B refuses; an ID that is not served leaves
// none refusing.
void tTedsStubExpert::refuseCommitsOf(int32_t attributeID) {
    for (const auto& attribute : _attributes)
        attribute->setCommittalStrategy(attribute->getID() == attributeID ? &_refusing : nullptr);
}

// The result is an untyped pointer, so it must already point at the subobject the ID names: the
// virtual bases can lie at different addresses within the object. IDs not matched here are left to
// tObject.
void* tTedsStubExpert::___CPPVOXDynamicCast(const nQZKOB100::tClassID* id) {
    QZ_CAST_AS(tTedsStubExpert, id);
    QZ_CAST_AS(iChannelExpert, id);
    QZ_CAST_AS(iAttributeProvider, id);
    return tObject::___CPPVOXDynamicCast(id);
}

// Null means either a fatal status or an ID that is not served; the second leaves status
// untouched, so a caller has to test the pointer as well.
tAttributeBase* tTedsStubExpert::findAttribute(int32_t attributeID, tStatus2& status) {
    return status.isFatal() ? nullptr : find(attributeID);
}

tAttributeBase* tTedsStubExpert::getAttribute(int32_t attributeID, tStatus2& status) {
    return findAttribute(attributeID, status);
}

// The pointer is borrowed: _attributes keeps ownership, and it holds until the attribute is
// removed or the stub is destroyed.
tAttributeBase* tTedsStubExpert::find(int32_t attributeID) const {
    for (const auto& attribute : _attributes)
        if (attribute->getID() == attributeID)
            return attribute.get();
    return nullptr;
}

// The refusal is reported through status, with the attribute itself supplying the description; the
// value to be committed is never looked at.
int32_t tTedsStubExpert::tRefusingCommit::commit(tAttributeBase& attribute, tStatus2& status) {
    attribute.setStatusAndDescription(kErrorValueOutOfRange, status);
    return 0;
}

} // namespace nQZTEST
