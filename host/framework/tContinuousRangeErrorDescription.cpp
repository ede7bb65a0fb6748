/*
 * Applies the host's template class macro to the double description, which tContinuousRange raises
 * for both its value types.
 */
#include "qzhlx/tContinuousRangeErrorDescription.h"

#include "../broker/hostClassFunctions.h"

namespace nQZHLX200 {

using tDescription = tContinuousRangeErrorDescription<double>;

QZ_DEFINE_HOST_TEMPLATE_CLASS(tDescription, "nQZHLX200::tContinuousRangeErrorDescription<double>",
                              gImplementation)

} // namespace nQZHLX200
