/*
 * Ends a scaling chain without touching a sample or the status: the overrides with empty bodies
 * ignore their arguments and the queries answer with constants, so these calls need no order.
 */
#include "tNullScaler.h"

#include "qzkob/tClass.h"
#include "registeredObject.h"

namespace nQZTOVK100 {

QZ_DEFINE_CLASS(tNullScaler)

tNullScaler::~tNullScaler() = default;

void* tNullScaler::___CPPVOXDynamicCast(const nQZKOB100::tClassID* id) {
    QZ_CAST_AS(tNullScaler, id);
    return nQZBRIV100::tReferenceCountingScaler::___CPPVOXDynamicCast(id);
}

nQZKOB100::tObject* tNullScaler::___KOBGetTObject() {
    return this;
}

void tNullScaler::readExternal(nQZKOB100::iObjectReader&, nQZTRAX100::tStatus2&) {}

void tNullScaler::writeExternal(nQZKOB100::iObjectWriter&, nQZTRAX100::tStatus2&) const {}

bool tNullScaler::supportsDataType(int32_t) const {
    return true;
}

int32_t tNullScaler::getOutputDataType() const {
    return 0;
}

// Nothing is copied from input to output, so a caller that passes two distinct buffers finds the
// output unchanged.
void tNullScaler::scaleSamples(void*, uint32_t, const void*, uint32_t, int32_t, uint64_t, int32_t,
                               nQZTRAX100::tStatus2&) {}

uint64_t tNullScaler::getStreamDataMask(uint32_t, nQZTRAX100::tStatus2&) {
    return 0;
}

} // namespace nQZTOVK100
