/*
 * Defines the host's bounded-range reportable for double through the shared host-class macro,
 * under a fixed class name.
 */
#include "qzhlx/tBoundedRangeReportable.h"

#include "../broker/hostClassFunctions.h"

namespace nQZTRAX100 {

using tRangeReportable = tBoundedRangeReportable<double>;

QZ_DEFINE_HOST_TEMPLATE_CLASS(tRangeReportable, "nQZTRAX100::tBoundedRangeReportable<double>",
                              gImplementation)

} // namespace nQZTRAX100
