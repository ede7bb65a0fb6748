/*
 * Defines the class ID that tStatus2 casts cloned descriptions to.
 */
#include "qztrax/iStatus2Description.h"

namespace nQZTRAX100 {
const nQZKOB100::tClassID iStatus2Description::classID{"nQZTRAX100::iStatus2Description"};
} // namespace nQZTRAX100
