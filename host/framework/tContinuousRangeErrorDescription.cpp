#include "qzhlx/tContinuousRangeErrorDescription.h"

#include "../broker/hostClassFunctions.h"

namespace nQZHLX200 {

using tDescription = tContinuousRangeErrorDescription<double>;

template <>
const nQZKOB100::tClassID tDescription::classID{"nQZHLX200::tContinuousRangeErrorDescription<double>"};

namespace {
// Registered at host load, so that module and host share one class record and one class ID, and
// a description written by one side is read back by name on the other.
nQZKOB100::tClassImplementation gImplementation("nQZHLX200::tContinuousRangeErrorDescription<double>",
                                                &nQZKOB100::createHostInstance<tDescription>,
                                                &nQZKOB100::deleteHostInstance, &tDescription::classID);
} // namespace

template <> nQZKOB100::tClass tDescription::staticGetClass(int32_t&) {
    static const nQZKOB100::tClass record(&gImplementation);
    return record;
}

} // namespace nQZHLX200
