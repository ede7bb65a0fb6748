/*
 * Applies the host's template class macro to the int32_t description, whose registered name spells
 * the type as long.
 */
#include "qzhlx/tDiscreteRangeErrorDescription.h"

#include "../broker/hostClassFunctions.h"

namespace nQZHLX200 {

using tDescription = tDiscreteRangeErrorDescription<int32_t>;

QZ_DEFINE_HOST_TEMPLATE_CLASS(tDescription, "nQZHLX200::tDiscreteRangeErrorDescription<long>",
                              gImplementation)

} // namespace nQZHLX200
