#include "qzhlx/tIntrinsicTypeReportable.h"

#include "../broker/hostClassFunctions.h"

namespace nQZTRAX100 {

using tDoubleReportable = tIntrinsicTypeReportable<double>;
using tWideStringReportable = tIntrinsicTypeReportable<nQZCABS100::tWideString>;

template <>
const nQZKOB100::tClassID tDoubleReportable::classID{"nQZTRAX100::tIntrinsicTypeReportable<double>"};
template <>
const nQZKOB100::tClassID tWideStringReportable::classID{"nQZTRAX100::tIntrinsicTypeReportable<wstring>"};

namespace {
// Registered at host load, so that module and host share one class record and one class ID, and
// a report item written by one side is read back by name on the other.
nQZKOB100::tClassImplementation gDoubleImplementation("nQZTRAX100::tIntrinsicTypeReportable<double>",
                                                      &nQZKOB100::createHostInstance<tDoubleReportable>,
                                                      &nQZKOB100::deleteHostInstance,
                                                      &tDoubleReportable::classID);
nQZKOB100::tClassImplementation
    gWideStringImplementation("nQZTRAX100::tIntrinsicTypeReportable<wstring>",
                              &nQZKOB100::createHostInstance<tWideStringReportable>,
                              &nQZKOB100::deleteHostInstance, &tWideStringReportable::classID);
} // namespace

template <> nQZKOB100::tClass tDoubleReportable::staticGetClass(int32_t&) {
    static const nQZKOB100::tClass record(&gDoubleImplementation);
    return record;
}

template <> nQZKOB100::tClass tWideStringReportable::staticGetClass(int32_t&) {
    static const nQZKOB100::tClass record(&gWideStringImplementation);
    return record;
}

} // namespace nQZTRAX100
