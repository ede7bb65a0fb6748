/*
 * Defines the identifier of the scaler interface from its qualified name.
 */
#include "qzbriv/iScaler.h"

namespace nQZBRIV100 {

const nQZKOB100::tClassID iScaler::classID{"nQZBRIV100::iScaler"};

} // namespace nQZBRIV100
