/*
 * Binds the shared differential transformer expert to rotary travel, adding nothing else.
 */
#include "tRVDTExpert.h"

namespace nQZTOVK100 {

QZ_DEFINE_CLASS(tRVDTExpert)

tRVDTExpert::tRVDTExpert() : tDifferentialTransformerExpert(tTravel::kRotary) {}

tRVDTExpert::~tRVDTExpert() = default;

} // namespace nQZTOVK100
