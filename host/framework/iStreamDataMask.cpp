/*
 * Defines the stream data mask interface's identifier and its defaulted destructor.
 */
#include "qzbriv/iStreamDataMask.h"

namespace nQZBRIV100 {

const nQZKOB100::tClassID iStreamDataMask::classID{"nQZBRIV100::iStreamDataMask"};

iStreamDataMask::~iStreamDataMask() = default;

} // namespace nQZBRIV100
