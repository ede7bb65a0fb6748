#pragma once

#include <cstdint>
#include <initializer_list>

#include "qzhlx/tAttribute.h"
#include "qztrax/tStatus2.h"
#include "qztrax/tStatus2Description.h"
#include "tExcitationAndWiring.h"

namespace nQZTOVK100 {

class tTransducerExpert;

// What the bridge experts (bridge, voltage with excitation, strain gauge) share beyond the
// excitation and wiring component.

// Their excitation rules: the user's actual excitation value counts only with internal excitation,
// and internal excitation needs the device's excitation value. The scaling excitation is the
// component's value in use: at verification takeAtVerification, at chain building takeAtBuild.
inline constexpr uint32_t kBridgeExcitationRules = kRuleActualOnlyWithInternal | kRuleValueRequired;

// A property-ID report of the attribute (report key 43).
void addPropertyIDReport(nQZTRAX100::tStatus2Description& description, int32_t attributeID,
                         nQZTRAX100::tStatus2& status);

// The code with a description of property-ID reports of the attributes, in order, raised with the
// caller's origin.
void raiseNamingAttributes(nQZTRAX100::tStatus2& status, int32_t code,
                           std::initializer_list<int32_t> attributeIDs, const char* component,
                           const char* source, int32_t line);

// The initial bridge offset in volts: the initial bridge voltage (6125), or the initial bridge
// ratio (12166) times the excitation in use once the user set the ratio. The other one's current
// value is kept in step (its state stays 0). Both set: -201298 naming both, and 0. The excitation in
// use is the configured one until a verification takes one; one that cannot divide gives -200077
// (ensureUsable) and 0.
double getInitialBridgeOffset(nQZHLX200::tAttribute<double>& voltage, nQZHLX200::tAttribute<double>& ratio,
                              tExcitationAndWiring& excitation, const tTransducerExpert& expert,
                              nQZTRAX100::tStatus2& status);

} // namespace nQZTOVK100
