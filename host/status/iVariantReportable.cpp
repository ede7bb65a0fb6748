/*
 * Defines the class ID shared by reportables that can be translated and compared.
 */
#include "qztrax/iVariantReportable.h"

namespace nQZTRAX100 {
const nQZKOB100::tClassID iVariantReportable::classID{"nQZTRAX100::iVariantReportable"};
} // namespace nQZTRAX100
