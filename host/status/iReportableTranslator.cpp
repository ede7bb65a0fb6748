/*
 * Defines the class ID that identifies the translator interface by name.
 */
#include "qztrax/iReportableTranslator.h"

namespace nQZTRAX100 {
const nQZKOB100::tClassID iReportableTranslator::classID{"nQZTRAX100::iReportableTranslator"};
} // namespace nQZTRAX100
