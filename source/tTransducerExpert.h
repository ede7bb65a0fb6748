#pragma once

#include <cstdint>
#include <limits>
#include <type_traits>

#include "iTedsSensor.h"
#include "qzcaba/namedConstants.h"
#include "qzkob/tGUID.h"
#include "registeredObject.h"
#include "tExcitationAndWiring.h"
#include "tOwnAttributeTable.h"
#include "tTovkan.h"

namespace nQZVRQL200 {
class iInputExpression;
}
namespace nQZPLOV100 {
class tGenericStatusDescriptionWithF64;
}

namespace nQZTOVK100 {

class tInputTEDSLinearScaleExpression;

// What a concrete expert tells its base: its class, its range initializer and its attribute
// table (in the order of export).
struct tExpertDeclaration {
    const nQZKOB100::tClassID* classID;
    // The registered class name; null when the expert chooses it (getAttributeRangeInitializerClassName).
    const char* rangeInitializer;
    tOwnAttributeTable attributes;
    uint32_t options;
};

// The bounds of one conversion, as an expert reports them (conversionBounds). Without coerce a
// value outside them gives the code (no description) and the conversion stops; with coerce it is
// clamped into them.
struct tConversionBounds {
    // The device's value less this offset is what the bounds and the conversion see; the offset is
    // added back to a converted electrical value.
    double electricalOffset = 0.0;
    // Checked before the conversion into physical units.
    double electricalLow = -std::numeric_limits<double>::infinity();
    double electricalHigh = std::numeric_limits<double>::infinity();
    // Checked before the conversion into electrical units.
    double physicalLow = -std::numeric_limits<double>::infinity();
    double physicalHigh = std::numeric_limits<double>::infinity();
    int32_t code = nQZCABA100::kErrorValueOutOfRange;
    uint32_t rules = 0;
};

// Rules of the bounds.
enum tBoundsRule : uint32_t {
    // With coerce the result is also clamped into the other side's bounds (the bounds hold around
    // the conversion, not only before it).
    kBoundsClampResult = 1u << 0,
    // The bounds hold for the expert's own conversion; a TEDS linear expression goes unchecked.
    kBoundsOwnConversionOnly = 1u << 1,
};

// Options of a declaration.
enum tExpertOption : uint32_t {
    // A later initialisation also resets 6110, 6109 and the connection attributes.
    kOptionResetRangeOnReinitialization = 1u << 0,
    // The initialised mark is set after the first run whatever it reported (a later call then
    // never resets what the user set).
    kOptionInitializedWhateverHappened = 1u << 1,
    // The expert names no range initializer and gives its defaults itself (bindAttributes); only the
    // device's is applied.
    kOptionNoRangeInitializer = 1u << 2,
};

// The declaration; its table is checked as it compiles (tOwnAttributeTable).
template <class E, uint32_t kCount>
consteval tExpertDeclaration declareExpert(const char* rangeInitializer, const tOwnAttribute (&rows)[kCount],
                                           uint32_t options = 0) {
    return {&E::classID, rangeInitializer, tOwnAttributeTable(rows), options};
}
template <class E>
consteval tExpertDeclaration declareExpert(const char* rangeInitializer, uint32_t options = 0) {
    return {&E::classID, rangeInitializer, tOwnAttributeTable(), options};
}

// Base of the experts for physical sensors: adds the channel range in physical units (6109, 6110),
// binds the attributes and applies the range initializers at initialisation, pushes the range
// converted into electrical units into the lower expert at verification and reads the device's
// coerced range back at chain building. A TEDS linear scale plugs in through the TEDS linear
// expression link.
//
// How to add an expert (the voltage expert is the smallest example, the current expert one with
// attributes and an expression of its own, the RTD one with excitation and wiring; a sensor whose
// voltage is proportional to its quantity stands on tLinearSensorExpert, as the force one does,
// and declares little more than its units and coupling). The files it
// touches: source/tMyExpert.h and .cpp; its row in source/classRegistration.cpp; its range
// initializer if the module has none yet; the expected class list of tests/module/test_moduleEntry.cpp;
// its row in kExperts of tests/contract/test_expertContracts.cpp (the non-finite and bad-value cases
// run over it too); its stacking rule in host/task/expertStacking.cpp (and, for a sensor, its name in
// the analog-input custom scale's list there); the simulated device's rows it reads; examples/my.json
// with tests/tool/example_my.expected; its module tests; the README's list of what is built and its
// examples paragraph. ExpertList.EveryRegisteredChannelExpertIsOnEveryList checks the shared ones.
// 1. Derive from tTransducerExpert, put QZ_REGISTERED_OBJECT(tMyExpert, tTransducerExpert) in the
//    class and QZ_DEFINE_CLASS(tMyExpert) in the .cpp (class ID, casts, getClass).
// 2. Declare each own attribute as a member with its ID (tAttribute<double> _gain{kAttrGain};
//    no defaults: the range initializer or the first initialisation gives them), and list it once
//    in a constexpr table of QZ_OWN_ATTRIBUTE rows (QZ_COMPONENT_ATTRIBUTE for a component's, such
//    as the excitation and wiring of tExcitationAndWiring), in export order. A row is reset,
//    exported and marked valid unless it says .without(...); .with(...) adds roles, .ranked(n) a
//    place in the order of binding and reset other than its own. Hand the constexpr
//    declareExpert<tMyExpert>(range initializer, table, options) to this constructor: it refuses to
//    compile ranks that are not each place once, naming rows that are not 32-bit or more than
//    the base keeps, and more limit settings (kRolesOfLimitSettings) than the base tries.
// 3. Supply the hooks the sensor needs (the contract below): the formulas, the bounds, the steps,
//    getInputExpression when it hands up an expression of its own (handUpExpression).
// 4. Add QZ_CONCRETE_CLASS(tMyExpert) to the registration table (source/classRegistration.cpp) at
//    its place, and its name to the expected list of the registration test.
// Reports raise with QZ_RAISE or the helpers that take QZ_ORIGIN (each file defines its kSource).
// The base then serves getAttribute, export, ownership, resets, valid marks, the guards, the
// channel check, the channel name on failures, the TEDS branch, the bounds and the inverted toggle.
//
// The hook contract. Each hook runs with a clean status (it returns at once otherwise); what it
// may change is its own attributes and members, its components, what it pushes into the lower
// expert (findBelow, pushExpertValue) and the range-changed mark through markRangeChanged (never
// cleared by a hook). The inherited members (the limits 6109/6110, the connection attributes, the
// lower limits found at the push, the TEDS expression link) are the base's unless a hook's entry
// below names them.
// - bindAttributes: first initialisation. Before: the rows' allocations checked and their owner
//   bound. May: give own attributes what the first initialisation gives them (empty lists, say).
//   After: 6109, 6110 and the connection attributes owned, the range-changed mark cleared, the
//   expert's range initializer and then the device's applied; the expert initialised.
// - verifySteps: verification, with a channel. Before: the range-changed mark cleared. May: check
//   and push its settings in its own order, take what the conversions use, mark the range
//   changed; bring 6109/6110 back to their desired values to check them (the thermocouple). Never
//   pushes the range itself. After: the range pushed when a limit, a kRoleEntersConversion row or
//   the mark says so (the conversions below; -200082 when the minimum is not below the maximum),
//   then the channel named in a failure.
// - buildSteps: chain building, with a channel. Before: nothing since verification (the mark as
//   it left it). May: take the device's values back, set its expressions, takeLowerInput, mark the
//   range changed. After: the range read back while the mark is set (convertToPhysical with
//   coerce), the TEDS expression given getNormalizedInputExpression as its input, the
//   kRoleMarkValid rows marked valid on a clean status, the channel named in a failure.
// - conversionBounds: first step of both conversions (range push, read-back, scale). May: bring
//   what the conversions use up to date (the value in use before a verification, the electrical
//   limits of another type) and fill the bounds; false stops the conversion. After: the value
//   less the electrical offset checked (the code, no description, without coerce) or clamped,
//   converted, the result clamped where the bounds say so, the offset added back to an
//   electrical value, the inverted flag toggled while the range is reversed.
// - physicalFromElectrical / electricalFromPhysical: the expert's own conversion of a value
//   within the bounds; never with a TEDS linear expression (the base converts through it with
//   electricalToNormalized / normalizedToElectrical). May: read its attributes; write the value
//   only on success. The limit role tells a minimum (0) from a maximum (2).
// - getNormalizedInputExpression, normalizedToElectrical, electricalToNormalized: the TEDS path;
//   the same values as the expert's own conversion uses, read only.
// - updateConnectionInfo: asked by tTovkan when a connection attribute is read after
//   initialisation while 8649's valid mark is clear (this base clears it when a naming row
//   changed). May: assign 8649, then call tTovkan's (or updateExcitedConnection, which does both
//   and adds the excitation pairs). After: tTovkan clears a -89000 and marks the three valid.
// - useConfiguredSettings / trialLimits: a limit the device refused, each double row that enters
//   the conversion (or, kRoleDerivesLimits, gives limits the expert derives) tried at its default
//   to name the one to blame. May: make the conversions read the configured settings rather than
//   what a verification took (a component row's own useConfiguredSettings does this for its
//   component), derive the limits from the settings tried; put back exactly what it took. After:
//   every limit setting holds its value again.
//
// Without a lower expert the stack below is simply empty: findAttribute ends with this expert's
// own attributes (null, no error), initializeAttributes applies no device initializer, the range
// push writes nothing and the read-back, which needs both lower limits found at the last push,
// leaves 6109 and 6110 as they are.
class tTransducerExpert : public tTovkan {
public:
    explicit tTransducerExpert(const tExpertDeclaration& declaration);
    ~tTransducerExpert() override;

    // --- Own operations, after tTovkan's, in slot order ---
    virtual void setTransducerFlag(int32_t value, nQZTRAX100::tStatus2& status);
    // The expression that turns the device's input into the sensor's normalised electrical value:
    // here the lower input provider's own (a voltage-output sensor).
    virtual nQZVRQL200::iInputExpression* getNormalizedInputExpression(nQZTRAX100::tStatus2& status);
    // The device's value as it is, here.
    virtual double normalizedToElectrical(double value, nQZTRAX100::tStatus2& status);
    virtual double electricalToNormalized(double value, nQZTRAX100::tStatus2& status);
    // {slope, offset} of the data sheet's linear scale: the sensor's own by default.
    virtual tTedsLinearScale getLinearScalingCoefficients(iTedsSensor& sensor, nQZTRAX100::tStatus2& status);

    // --- tTovkan's operations ---
    bool isInputProvider() override { return true; }
    bool isOutputProvider() override { return false; }
    // First run: owners bound, the expert's range initializer and then the device's (6436 of the
    // lower expert) applied; any failure leaves the expert uninitialised, to be repeated in full.
    // Later runs reset the own attributes marked for it, then (when the declaration asks for it)
    // 6110, 6109, 8649, 8652 and 8653 to their defaults and commit them.
    void initializeAttributes(nQZTRAX100::tStatus2& status) override;
    // The expert's bounds (conversionBounds) checked or clamped, then through the attached TEDS
    // linear expression or the expert's own conversion, the bounds of the result clamped where the
    // expert asks for it; the inverted flag toggled when the last push found the range reversed.
    void convertToPhysical(double& value, int32_t limitRole, int32_t coerce, int32_t& inverted,
                           nQZTRAX100::tStatus2& status) override;
    void convertToElectrical(double& value, int32_t limitRole, int32_t coerce, int32_t& inverted,
                             nQZTRAX100::tStatus2& status) override;
    // The declared range initializer; an expert without one in its declaration chooses it.
    void getAttributeRangeInitializerClassName(nQZCABS100::tNarrowString& name) override;

    void* ___CPPVOXDynamicCast(const nQZKOB100::tClassID* id) override;
    const void* ___CPPVOXDynamicCast(const nQZKOB100::tClassID* id) const {
        return const_cast<tTransducerExpert*>(this)->___CPPVOXDynamicCast(id);
    }

    // tTovkan's, then the endpoint the channel sits on is remembered.
    nQZHLX200::iChannelExpert* createChannel(const tText& channelName,
                                             nQZHLX200::tPhysicalChannelConfigurationItr& position,
                                             nQZTRAX100::tStatus2& status) override;
    // Also forgets the lower limits found at the last push: they go with the channel.
    void deleteChannel(tText channelName, nQZTRAX100::tStatus2& status) override;
    // The range-changed mark cleared, then with a channel the expert's steps and the range push,
    // and the channel name added to a failure.
    void verifyConfiguration(nQZTRAX100::tStatus2& status) override;
    // With a channel the expert's steps, the read-back and the valid marks, and the channel name
    // added to a failure.
    void buildScalingChain(nQZTRAX100::tStatus2& status) override;
    // This expert's getAttribute (the most-derived one), then the lower expert's findAttribute.
    nQZHLX200::tAttributeBase* findAttribute(int32_t attributeID, nQZTRAX100::tStatus2& status) override;
    // The declared attributes marked for export, 6109, 6110, then the lower expert's.
    void exportUserDesiredValues(nQZKOB100::iObjectWriter& writer, nQZTRAX100::tStatus2& status) override;
    // The declared attributes, 6109 and 6110, then tTovkan's.
    nQZHLX200::tAttributeBase* getAttribute(int32_t attributeID, nQZTRAX100::tStatus2& status) override;

    // --- The TEDS linear expression link (not owned) ---
    void setTEDSLinearExpression(tInputTEDSLinearScaleExpression* expression) {
        _tedsLinearExpression = expression;
    }
    tInputTEDSLinearScaleExpression* getTEDSLinearExpression() const { return _tedsLinearExpression; }

    bool isRangeReversed() const { return _rangeReversed == 1; }
    int32_t getTransducerFlag() const { return _transducerFlag; }
    const nQZKOB100::tGUID& getComponentGUID() const { return _componentGUID; }
    const tText& getEndpointDeviceIdentifier() const { return _endpointDeviceIdentifier; }
    const tText& getPhysicalChannelName() const { return _physicalChannelName; }
    const tExpertDeclaration& getDeclaration() const { return _declaration; }
    // The endpoint another expert's channel sits on, for an expert set up in that one's place;
    // -50352 when a name cannot be copied.
    void copyEndpointFrom(const tTransducerExpert& other, nQZTRAX100::tStatus2& status);

    static const nQZKOB100::tClassID classID;

protected:
    // --- The expert's steps inside the skeletons (after the slots the host knows) ---
    // Its own checks before the range push; a channel exists and the status is clean.
    virtual void verifySteps(nQZTRAX100::tStatus2& status);
    // Its own expressions before the read-back; a channel exists and the status is clean.
    virtual void buildSteps(nQZTRAX100::tStatus2& status);
    // First initialisation, after the owners are bound and before the range initializers.
    virtual void bindAttributes(nQZTRAX100::tStatus2& status);
    // The bounds of one conversion of the limit role; true to go on. By default none. Called first by
    // both conversions (the expert may bring what they use up to date here).
    virtual bool conversionBounds(int32_t limitRole, tConversionBounds& bounds, nQZTRAX100::tStatus2& status);
    // The expert's own conversion of one value, within the bounds and without a TEDS linear
    // expression (the base goes through that one itself): by default the normalised value.
    virtual void physicalFromElectrical(double& value, int32_t limitRole, int32_t coerce,
                                        nQZTRAX100::tStatus2& status);
    virtual void electricalFromPhysical(double& value, int32_t limitRole, int32_t coerce,
                                        nQZTRAX100::tStatus2& status);
    // While a refused limit's settings are tried (see nameSettingBehindRefusedLimit): the
    // conversions use the expert's settings as configured rather than what a verification took of
    // them (true), then what it took again (false, whatever the status). By default nothing: a
    // component listed in the table does this for its own rows.
    virtual void useConfiguredSettings(bool configured, nQZTRAX100::tStatus2& status);
    // The limits a trial converts: the desired 6110 and 6109; an expert that derives them from its
    // settings derives them again from the settings tried, and says so (derivesLimits).
    virtual void trialLimits(double& minimum, double& maximum, nQZTRAX100::tStatus2& status);
    virtual bool derivesLimits();

    // --- Toolkit ---
    // The lower input provider's expression, the changed flag handed down; -89000 without one.
    nQZVRQL200::iInputExpression* lowerInputExpression(int32_t& changed, nQZTRAX100::tStatus2& status);
    // How the lower provider's changed flag starts when an expert takes its input.
    enum class tLowerInputChange : int32_t {
        // Unchanged unless the provider says otherwise.
        kAsReported = 0,
        // Changed whatever the provider says: the range is marked changed (the RTD's chain).
        kAlwaysChanged = 1,
    };
    // At chain building: the lower provider's expression becomes the input of the expert's own
    // (which keeps its previous input when there is none); a changed input marks the range changed.
    template <class E>
    void takeLowerInput(E& expression, tLowerInputChange start, nQZTRAX100::tStatus2& status) {
        int32_t changed = static_cast<int32_t>(start);
        nQZVRQL200::iInputExpression* below = lowerInputExpression(changed, status);
        if (status.isNotFatal())
            expression.setInputPtr(below);
        if (changed != 0)
            markRangeChanged();
    }
    // getInputExpression of an expert that hands up one expression of its own: the attached TEDS
    // linear expression instead when there is one; a range changed since the build tells the caller.
    nQZVRQL200::iInputExpression* handUpExpression(nQZVRQL200::iInputExpression& own, int32_t& changed,
                                                   nQZTRAX100::tStatus2& status);
    // The connection of a sensor the device excites: the name for its source, kind and wiring, then
    // tTovkan's connection update, then with internal excitation the excitation terminal pairs.
    void updateExcitedConnection(tExcitationAndWiring& excitation, const tConnectionNames& names,
                                 nQZTRAX100::tStatus2& status);
    // The connection of a bridge the device excites or the user excites from the device's external
    // excitation terminals: the device's own name when it gives one, else the name for the
    // configuration (135) and the excitation, then tTovkan's connection update, then the bridge's
    // terminal pairs. External excitation without those terminals keeps tTovkan's lists.
    // A strain gauge's configuration (2434) names it and its bridge instead (kStrainGauge).
    enum class tBridgeNaming { kBridge, kStrainGauge };
    void updateBridgeConnection(tExcitationAndWiring& excitation,
                                nQZHLX200::tAttribute<int32_t>& configuration, nQZTRAX100::tStatus2& status,
                                tBridgeNaming naming = tBridgeNaming::kBridge);
    // The lower expert's attribute of that ID anywhere below, or null.
    nQZHLX200::tAttributeBase* findBelow(int32_t attributeID, nQZTRAX100::tStatus2& status);
    // Whether a declared attribute with that role has lost its valid mark.
    bool isAnyOwnAttributeUnprocessed(uint32_t role);
    // While a limit is unprocessed: each within [low, high] of this expert's units (checkDeviceRange),
    // a refusal reported in the units of the experts above.
    void checkLimitsWithin(double low, double high, nQZTRAX100::tStatus2& status);

    // Creates the named range initializer, applies it to this expert's attributes and deletes it.
    void applyRangeInitializer(const nQZCABS100::tNarrowString& className, nQZTRAX100::tStatus2& status);
    // Writes one electrical limit into the lower expert's attribute of that ID (state 2); the
    // attribute, or null when the lower expert has none.
    nQZHLX200::tAttribute<double>* pushLimitToLowerExpert(int32_t attributeID, double value,
                                                          nQZTRAX100::tStatus2& status);
    // A limit the lower expert refused with a range report: the report says that the layer below
    // refused it in its own units, and which user value (ID and desired value) it came from.
    void explainRefusedLimit(const nQZHLX200::tAttribute<double>& userLimit, nQZTRAX100::tStatus2& status);
    // A limit the conversion refused by code alone (it lies just beyond the bounds the range check
    // lets through) gets the range description: its value, its ID, the bounds and the channel.
    void explainUnconvertedLimit(const nQZHLX200::tAttribute<double>& limit, int32_t limitRole,
                                 nQZTRAX100::tStatus2& status);
    // A value through the attached TEDS mapping's reverse; where the mapping has none for it (0 in
    // mapping 1), -200077 naming the limit of that role (else the value alone), the value and the
    // channel. The range push and single values share it.
    double reverseThroughTedsMapping(double value, int32_t limitRole, nQZTRAX100::tStatus2& status);
    // Value within [low, high]: clamped with coerce; outside without coerce the code, and false.
    static bool keepWithin(double& value, double low, double high, int32_t coerce, int32_t code,
                           nQZTRAX100::tStatus2& status);
    // 6109 and 6110 into the units below, through the TEDS linear expression when one is attached,
    // else the conversions (without coerce): the limit role the conversion refused, or -1.
    int32_t convertLimitsDown(double& maximum, double& minimum, nQZTRAX100::tStatus2& status);
    // The range push and the read-back, without the skeleton around them.
    void pushRange(nQZTRAX100::tStatus2& status);
    void readBackRange(nQZTRAX100::tStatus2& status);

    nQZHLX200::tAttribute<double> _maximum{nQZCABA100::kAttrMax};
    nQZHLX200::tAttribute<double> _minimum{nQZCABA100::kAttrMin};
    // The lower expert's limits found at the last push; not owned.
    nQZHLX200::tAttribute<double>* _lowerMaximum = nullptr;
    nQZHLX200::tAttribute<double>* _lowerMinimum = nullptr;
    nQZKOB100::tGUID _componentGUID;
    tText _endpointDeviceIdentifier;
    tText _physicalChannelName;
    tInputTEDSLinearScaleExpression* _tedsLinearExpression = nullptr;
    int32_t _rangeReversed = 0;
    int32_t _transducerFlag = 0;

private:
    // The most-derived expert, as the declared attribute rows take it.
    void* declaredSelf();
    void initializeFirstTime(nQZTRAX100::tStatus2& status);
    // A pushed limit the device refused, its range being [deviceLow, deviceHigh] in the units
    // below: the first of the table's limit settings (kRolesOfLimitSettings, in the order of the
    // rows) at a value other than its default whose default would have put both limits in that
    // range is added with its value; failing that, the only one the user set to a value other
    // than its default while both limits are at their defaults or derived by the expert. Where no
    // single one is to blame (two are off, or the limits themselves may be), nothing is added: the
    // report names the refused limit and the user's.
    void nameSettingBehindRefusedLimit(double deviceLow, double deviceHigh,
                                       nQZPLOV100::tGenericStatusDescriptionWithF64& description,
                                       nQZTRAX100::tStatus2& status);
    // Whether both limits convert into [low, high] with the row's setting at its default; every
    // limit setting holds its value again after.
    bool limitsFitWithDefault(const tOwnAttribute& row, double low, double high);

    const tExpertDeclaration& _declaration;
    void* _self = nullptr;
    // Values of the kRoleNamesConnection attributes at the last connection update.
    tConnectionKeys _connectionKeys;
};

} // namespace nQZTOVK100
