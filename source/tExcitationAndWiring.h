#pragma once

#include <cstdint>

#include "qzcaba/namedConstants.h"
#include "qzcabs/tCaseInsensitiveBasicString.h"
#include "qzcabs/tVector.h"
#include "qzhlx/expertInterfaces.h"
#include "qzhlx/tAttribute.h"
#include "qztrax/tStatus2.h"

namespace nQZTOVK100 {

class tTransducerExpert;

// What one sensor's expert asks of its excitation and wiring, beyond what they all share.
enum tExcitationRule : uint32_t {
    // Internal excitation on a device without an excitation kind (6134): -200161.
    kRuleKindRequired = 1u << 0,
    // Internal excitation on a device without an excitation value (6133): -200161.
    kRuleValueRequired = 1u << 1,
    // A device that refuses internal excitation (-200077 from the push of 6132) gives -200161.
    kRuleRefusedInternalUnavailable = 1u << 2,
    // Excitation terminals the device never set leave the terminal lists as tTovkan made them.
    kRuleTerminalsOnlyWhenSet = 1u << 3,
    // An empty positive (negative) input of the device drops the third (fourth) terminal pair.
    kRuleTerminalsDropEmptyInputs = 1u << 4,
    // The user's actual excitation value (6275) counts only with internal excitation; with
    // external excitation 6133 is the value in use.
    kRuleActualOnlyWithInternal = 1u << 5,
    // The pushes write the user's desired values, not the current ones the device's value replaced.
    kRulePushDesired = 1u << 6,
    // A device without 6275 cannot take the user's actual excitation value: -50150.
    kRuleActualRequired = 1u << 7,
    // An excitation in use that is not positive and finite cannot scale a ratiometric sensor:
    // -200318 naming 6133 and the channel where a verification or a build takes it.
    kRuleScalingExcitationPositive = 1u << 8,
};

// The connection names of one sensor; null where a name is not given (the connection keeps the one
// it has, or the current kind's for the voltage kind).
struct tConnectionNames {
    const char16_t* external;
    const char16_t* externalVoltage;
    // Internal excitation with 2, 3 and 4 wires.
    const char16_t* wires[3];
    const char16_t* voltageWires[3];
};

// The excitation and wiring of a sensor that the device excites: the user's attributes (an expert
// lists those its sensor has in its attribute table), the device's excitation value it reads back
// and the value in use, and the steps the experts share. Each expert calls the steps in its own
// order; each step does nothing on a failed status.
//
// The value in use is the user's actual excitation value (6275) once set, else the excitation value
// (6133), which with internal excitation becomes the value the device really applies. Whenever the
// source was pushed again and is internal, the kind and the value go down again and the device's
// value is taken anew: a switch from external to internal after a verification must not leave the
// device at another value than the one scaled with.
class tExcitationAndWiring {
public:
    using tText = nQZCABS100::tCaseInsensitiveBasicString;
    using tTextListAttribute = nQZHLX200::tAttribute<nQZCABS100::tVector<tText>>;

    explicit tExcitationAndWiring(uint32_t rules);

    nQZHLX200::tAttribute<int32_t> source{nQZCABA100::kAttrExcitationSource};
    nQZHLX200::tAttribute<int32_t> kind{nQZCABA100::kAttrExcitationKind};
    nQZHLX200::tAttribute<double> value{nQZCABA100::kAttrExcitationValue};
    nQZHLX200::tAttribute<double> actual{nQZCABA100::kAttrActualExcitationValue};
    nQZHLX200::tAttribute<int32_t> wiring{nQZCABA100::kAttrResistanceConfiguration};
    nQZHLX200::tAttribute<double> leadResistance{nQZCABA100::kAttrLeadWireResistance};

    bool isInternal(nQZTRAX100::tStatus2& status);
    bool isVoltageKind(nQZTRAX100::tStatus2& status);
    // Whether 6275 is the value to use: set by the user (and, by the rule, with internal excitation).
    bool usesActual(nQZTRAX100::tStatus2& status);
    // 6275 when it is the value to use, else 6133.
    double configured(nQZTRAX100::tStatus2& status);
    double inUse() const { return _inUse; }
    // The configured value becomes the one in use (before a verification has taken one).
    void useConfigured(nQZTRAX100::tStatus2& status);
    // While the expert tries a setting at another value (a refused limit): the configured value in
    // use (true), then the one taken before back (false, whatever the status).
    void useConfiguredSettings(bool configured, nQZTRAX100::tStatus2& status);
    // The value in use, the configured one until a verification or build took one, checked as
    // checkUsable checks it: false (and -200077) when it cannot divide.
    bool ensureUsable(const tTransducerExpert& expert, nQZTRAX100::tStatus2& status);
    // The lead resistance the wiring leaves in the measurement: two leads with 2 wires, one with 3,
    // none otherwise.
    double leadOffset(nQZTRAX100::tStatus2& status);

    // --- Pushes into the lower expert (state 2, skipped where it holds the value already) ---
    // 6132 while unprocessed; true when pushed. With kRuleRefusedInternalUnavailable a refused
    // internal source gives -200161.
    bool pushSource(const tTransducerExpert& expert, nQZTRAX100::tStatus2& status);
    // 6134 while unprocessed or after the source went down again; true when it was due. A device
    // without one: -200161 with kRuleKindRequired, else skipped.
    bool pushKind(const tTransducerExpert& expert, nQZTRAX100::tStatus2& status);
    // 6133 likewise; the device's 6133 is kept for the takes (null when it has none). A device
    // without one: -200161 with kRuleValueRequired, else skipped.
    bool pushValue(const tTransducerExpert& expert, nQZTRAX100::tStatus2& status);
    // 6273 while unprocessed; true when it was due.
    bool pushWiring(const tTransducerExpert& expert, nQZTRAX100::tStatus2& status);
    // 6275 while it is the value to use and unprocessed (or the source went down again); true when
    // it was due. A device without one: -50150 (no description) with kRuleActualRequired.
    bool pushActual(const tTransducerExpert& expert, nQZTRAX100::tStatus2& status);

    // --- The value in use; each true when it was taken anew ---
    // At verification: 6275 set by the user and changed; else 6133 changed or the source pushed
    // again, with internal excitation the device's coerced value first (the range goes down for
    // the value the device applies).
    bool takeAtVerification(const tTransducerExpert& expert, nQZTRAX100::tStatus2& status);
    // The value the device applies (internal excitation, its 6133 kept, 6275 not set by the user)
    // replaces 6133's current value. A value that cannot divide: -200077 naming 6133 and the channel.
    bool takeDeviceValue(const tTransducerExpert& expert, nQZTRAX100::tStatus2& status);
    // The excitation the device applies: with internal excitation the device's 6133 as the last
    // push found it (after its coercion), else this 6133.
    double appliedValue(nQZTRAX100::tStatus2& status);
    // At chain building: 6275 set by the user and changed; else 6133 changed, the device's value
    // taken first, and 6275's current value then shows the value in use.
    bool takeAtBuild(const tTransducerExpert& expert, nQZTRAX100::tStatus2& status);

    // Whether a value can divide: positive and finite.
    static bool isUsable(double excitation);
    // Whether the value can divide; -200077 when not, naming 6133, the value, the positive range
    // and the channel.
    static bool checkUsable(double excitation, const tTransducerExpert& expert, nQZTRAX100::tStatus2& status);
    // The code (-200161, or the sensor's own refusals of its excitation) naming the channel
    // (usage 0) and the device's component GUID (usage 1).
    static void reportRefused(const tTransducerExpert& expert, int32_t code, nQZTRAX100::tStatus2& status);

    // --- The connection ---
    // The connection name for the source, kind and wiring; null to keep the one there is.
    const char16_t* connectionName(const tConnectionNames& names, nQZTRAX100::tStatus2& status);
    // The excitation pairs of the connection after tTovkan's connection update, stored as the
    // default and then the current value of 8652 and 8653 (see the table in the source). The lower
    // expert's excitation terminals of the kind missing (or the inputs): -89000 and the lists stay.
    void composeTerminalLists(const tTransducerExpert& expert, const tText& connection,
                              const nQZHLX200::tAttribute<tText>* deviceName,
                              const nQZHLX200::tAttribute<tText>* positive,
                              const nQZHLX200::tAttribute<tText>* negative, tTextListAttribute& channelList,
                              tTextListAttribute& deviceList, nQZTRAX100::tStatus2& status);

    // --- The connection of a bridge (the bridge configuration 135 names it) ---
    // What names a bridge's connection: its bridge configuration (135), and for a strain gauge its
    // strain-gauge configuration (2434), which gives the names and, on half and quarter bridges,
    // the completion pair.
    struct tBridgeWiring {
        int32_t configuration = nQZCABA100::kBridgeNone;
        int32_t strainConfiguration = 0;
    };
    // The bridge of a strain-gauge configuration: full (I, II, III), half (half bridges and quarter
    // bridge II, whose dummy gauge is the completion), quarter (quarter bridge I); none for another.
    static int32_t bridgeOfStrainConfiguration(int32_t strainConfiguration);
    static tBridgeWiring strainWiring(int32_t strainConfiguration) {
        return {bridgeOfStrainConfiguration(strainConfiguration), strainConfiguration};
    }
    // The lower expert's external excitation terminals (10676, 10677), both or neither.
    struct tExternalTerminals {
        const nQZHLX200::tAttribute<tText>* positive = nullptr;
        const nQZHLX200::tAttribute<tText>* negative = nullptr;
        bool found() const { return positive && negative; }
    };
    // Internal excitation: by the configuration (null for another). External: by whether the device
    // offers external excitation terminals.
    const char16_t* bridgeConnectionName(const tBridgeWiring& wiring, const tExternalTerminals& external,
                                         nQZTRAX100::tStatus2& status);
    // The bridge's terminal pairs after tTovkan's connection update (see the source), stored as the
    // default and then the current value of 8652 and 8653. The lower expert's voltage excitation
    // terminals missing: -89000 and the lists stay.
    void composeBridgeTerminalLists(const tTransducerExpert& expert, const tText& connection,
                                    const tBridgeWiring& wiring, const tExternalTerminals& external,
                                    const nQZHLX200::tAttribute<tText>& deviceName,
                                    const nQZHLX200::tAttribute<tText>& positive,
                                    const nQZHLX200::tAttribute<tText>& negative,
                                    tTextListAttribute& channelList, tTextListAttribute& deviceList,
                                    nQZTRAX100::tStatus2& status);

    // The voltage excitation pairs (C/EX+ and C/EX- on the device's 8659 and 8660), and with a ground
    // wire C/GND on its 8656, appended to the lists tTovkan's connection update made. A terminal
    // the lower expert lacks: -89000 and the lists stay.
    void appendVoltageExcitationTerminals(const tTransducerExpert& expert, const tText& connection,
                                          const nQZHLX200::tAttribute<tText>& deviceName, bool withGround,
                                          tTextListAttribute& channelList, tTextListAttribute& deviceList,
                                          nQZTRAX100::tStatus2& status);

private:
    // A value taken to scale with: checkUsable, or -200318 with kRuleScalingExcitationPositive.
    bool checkTaken(double excitation, const tTransducerExpert& expert, nQZTRAX100::tStatus2& status);
    // 6275 set by the user: taken into the value in use when it changed (taken says so). False when
    // the user has not set it.
    bool takeUsersActual(bool& taken, nQZTRAX100::tStatus2& status);
    // The lower expert's attribute of that ID, written with this one's current value.
    template <class A> A* pushBelow(const tTransducerExpert& expert, A& own, nQZTRAX100::tStatus2& status);

    uint32_t _rules;
    // The lower expert's 6133; not owned.
    nQZHLX200::tAttribute<double>* _device = nullptr;
    double _inUse = 0.0;
    // Whether a verification, a build or a conversion has taken a value in use.
    bool _hasInUse = false;
    // The value in use and its mark while configured settings are tried.
    double _takenInUse = 0.0;
    bool _takenHasInUse = false;
    // The source went down at this verification.
    bool _sourcePushed = false;
};

} // namespace nQZTOVK100
