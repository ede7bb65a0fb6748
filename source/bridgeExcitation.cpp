#include "bridgeExcitation.h"

#include "origin.h"
#include "qzcaba/namedConstants.h"
#include "qzhlx/reportKeys.h"
#include "qztrax/tPropertyIDReportable.h"
#include "tTransducerExpert.h"

namespace nQZTOVK100 {

namespace {
using nQZTRAX100::tStatus2;
using namespace nQZCABA100;

constexpr char kSource[] = "source/bridgeExcitation";
} // namespace

void addPropertyIDReport(nQZTRAX100::tStatus2Description& description, int32_t attributeID,
                         tStatus2& status) {
    description.addReportItem(nQZHLX200::kReportKeyPropertyID, nQZTRAX100::tPropertyIDReportable(attributeID),
                              status);
}

void raiseNamingAttributes(tStatus2& status, int32_t code, std::initializer_list<int32_t> attributeIDs,
                           const char* component, const char* source, int32_t line) {
    if (status.isFatal())
        return;
    nQZTRAX100::tStatus2Description description;
    for (int32_t id : attributeIDs)
        addPropertyIDReport(description, id, status);
    // Without memory for the report the status holds -50352, which wins.
    nQZTRAX100::raiseStatus(status, code, component, source, line, &description);
}

double getInitialBridgeOffset(nQZHLX200::tAttribute<double>& voltage, nQZHLX200::tAttribute<double>& ratio,
                              tExcitationAndWiring& excitation, const tTransducerExpert& expert,
                              tStatus2& status) {
    if (status.isFatal())
        return 0.0;
    if (voltage.getState() != nQZHLX200::kAttributeStateDefault &&
        ratio.getState() != nQZHLX200::kAttributeStateDefault) {
        raiseNamingAttributes(status, kErrorInitialBridgeOverdetermined, {voltage.getID(), ratio.getID()},
                              QZ_ORIGIN);
        return 0.0;
    }
    if (!excitation.ensureUsable(expert, status))
        return 0.0;
    const double inUse = excitation.inUse();
    if (ratio.getState() == nQZHLX200::kAttributeStateDefault) {
        const double volts = voltage.getAttributeValueRef(status);
        if (status.isNotFatal())
            ratio.assignValueIfDifferent(volts / inUse, status);
        return status.isNotFatal() ? volts : 0.0;
    }
    const double fraction = ratio.getAttributeValueRef(status);
    if (status.isFatal())
        return 0.0;
    voltage.assignValueIfDifferent(fraction * inUse, status);
    return fraction * inUse;
}

} // namespace nQZTOVK100
