/*
 * Gives host scalers a shared lifetime by counting references, and ties them to the class
 * registry. A new scaler starts with one reference, which belongs to its creator, and it deletes
 * itself when the last one is given up. The registry entry refuses creation by name and releases
 * an object by dropping one reference instead of deleting it.
 */
#include "qzbriv/tReferenceCountingScaler.h"

#include "qzcaba/namedConstants.h"
#include "qztrax/tStatus2.h"

namespace nQZBRIV100 {

const nQZKOB100::tClassID tReferenceCountingScaler::classID{"nQZBRIV100::tReferenceCountingScaler"};

namespace {

using nQZCABA100::kErrorAbstractClass;

// Host scalers come from the factory only, never by name.
nQZKOB100::tObject* refuseCreation(int32_t& status) {
    nQZTRAX100::raiseBare(status, kErrorAbstractClass);
    return nullptr;
}

void releaseScaler(nQZKOB100::tObject* object, int32_t& status) {
    if (status < 0 || !object)
        return;
    if (auto* scaler = nQZKOB100::kobCast<tReferenceCountingScaler>(object))
        scaler->removeReference();
}

nQZKOB100::tClassImplementation gRegistration("nQZBRIV100::tReferenceCountingScaler", &refuseCreation,
                                              &releaseScaler, &tReferenceCountingScaler::classID);

} // namespace

tReferenceCountingScaler::tReferenceCountingScaler() : _references(1) {}

// A copy is a new object with its own first reference; the source's holders do not hold the copy.
tReferenceCountingScaler::tReferenceCountingScaler(const tReferenceCountingScaler& other)
    : nQZKOB100::tObject(other), iExternalizable(other), iStreamDataMask(other), iScaler(other),
      _references(1) {}

// Assignment leaves the count alone, because the holders of this object stay the same.
tReferenceCountingScaler& tReferenceCountingScaler::operator=(const tReferenceCountingScaler&) {
    return *this;
}

tReferenceCountingScaler::~tReferenceCountingScaler() = default;

void* tReferenceCountingScaler::___CPPVOXDynamicCast(const nQZKOB100::tClassID* id) {
    QZ_CAST_AS(tReferenceCountingScaler, id);
    QZ_CAST_AS(iScaler, id);
    QZ_CAST_AS(iStreamDataMask, id);
    QZ_CAST_AS(nQZKOB100::iExternalizable, id);
    return nQZKOB100::tObject::___CPPVOXDynamicCast(id);
}

nQZKOB100::tClass tReferenceCountingScaler::getClass(int32_t&) const {
    return nQZKOB100::tClass(&gRegistration);
}

nQZKOB100::tObject* tReferenceCountingScaler::___KOBGetTObject() {
    return this;
}

void tReferenceCountingScaler::addReference() {
    // Relaxed order is enough, since the caller must already hold a reference that keeps the
    // object alive.
    _references.fetch_add(1, std::memory_order_relaxed);
}

void tReferenceCountingScaler::removeReference() {
    // fetch_sub returns the old value, so 1 means the last reference has gone. The acquire-release
    // order makes the other holders' earlier writes visible before the delete.
    if (_references.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete this;
}

nQZKOB100::tClass tReferenceCountingScaler::staticGetClass(int32_t& status) {
    if (status < 0)
        return nQZKOB100::tClass();
    return nQZKOB100::tClass(&gRegistration);
}

} // namespace nQZBRIV100
