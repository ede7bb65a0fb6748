#include "qzhlx/tDiscreteRangeErrorDescription.h"

#include "../broker/hostClassFunctions.h"

namespace nQZHLX200 {

using tDescription = tDiscreteRangeErrorDescription<int32_t>;

template <>
const nQZKOB100::tClassID tDescription::classID{"nQZHLX200::tDiscreteRangeErrorDescription<long>"};

namespace {
// Registered at host load, so that module and host share one class record and one class ID.
nQZKOB100::tClassImplementation gImplementation("nQZHLX200::tDiscreteRangeErrorDescription<long>",
                                                &nQZKOB100::createHostInstance<tDescription>,
                                                &nQZKOB100::deleteHostInstance, &tDescription::classID);
} // namespace

template <> nQZKOB100::tClass tDescription::staticGetClass(int32_t&) {
    static const nQZKOB100::tClass record(&gImplementation);
    return record;
}

} // namespace nQZHLX200
