#include "qzhlx/tBoundedRangeReportable.h"

#include "../broker/hostClassFunctions.h"

namespace nQZTRAX100 {

using tRangeReportable = tBoundedRangeReportable<double>;

template <>
const nQZKOB100::tClassID tRangeReportable::classID{"nQZTRAX100::tBoundedRangeReportable<double>"};

namespace {
// Registered at host load, so that module and host share one class record and one class ID.
nQZKOB100::tClassImplementation gImplementation("nQZTRAX100::tBoundedRangeReportable<double>",
                                                &nQZKOB100::createHostInstance<tRangeReportable>,
                                                &nQZKOB100::deleteHostInstance, &tRangeReportable::classID);
} // namespace

template <> nQZKOB100::tClass tRangeReportable::staticGetClass(int32_t&) {
    static const nQZKOB100::tClass record(&gImplementation);
    return record;
}

} // namespace nQZTRAX100
