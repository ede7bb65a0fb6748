/*
 * Looks up a TEDS template by its ID in a list and, on a miss, raises an error whose report
 * carries the measurement type. That type plays no part in the matching.
 */
#include "iTedsSensor.h"

#include "qzcaba/namedConstants.h"
#include "qzhlx/reportKeys.h"
#include "qztrax/tEnumPropertyReportable.h"
#include "qztrax/tStatus2.h"
#include "qztrax/tStatus2Description.h"

namespace nQZTOVK100 {

namespace {

constexpr char kComponent[] = "qztovku";
constexpr char kSource[] = "source/iTedsSensor";

} // namespace

tTedsTemplateEntry findTemplate(const tTedsTemplateList& list, uint8_t templateID, uint32_t measurementType,
                                nQZTRAX100::tStatus2& status) {
    for (const tTedsTemplateEntry& entry : list)
        if (entry.templateID == templateID)
            return entry;
    // A status already in error skips the report, so the earlier error stays and the zeroed entry
    // is the only sign of the miss.
    if (status.isNotFatal()) {
        nQZTRAX100::tStatus2Description description;
        description.addReportItem(nQZHLX200::kReportKeyTedsPropertyValue,
                                  nQZTRAX100::tEnumPropertyReportable(nQZCABA100::kAttrTedsUsageType,
                                                                      static_cast<int32_t>(measurementType)),
                                  status);
        // Without memory for the report the status holds -50352, which wins.
        QZ_RAISE(status, nQZCABA100::kErrorTedsTemplateMissing, &description);
    }
    return {};
}

} // namespace nQZTOVK100
