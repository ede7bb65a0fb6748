/*
 * Sets up the differential transformer base for linear travel.
 */
#include "tLVDTExpert.h"

namespace nQZTOVK100 {

QZ_DEFINE_CLASS(tLVDTExpert)

tLVDTExpert::tLVDTExpert() : tDifferentialTransformerExpert(tTravel::kLinear) {}

tLVDTExpert::~tLVDTExpert() = default;

} // namespace nQZTOVK100
