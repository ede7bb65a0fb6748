#pragma once

#include <atomic>
#include <cstdint>

#include "qzbriv/iScaler.h"
#include "qzkob/tClass.h"

namespace nQZBRIV100 {

// Reference counting for scalers. A scaler starts with one reference, held by whoever created it;
// the last removeReference destroys it through its virtual destructor (broker objects come from
// the platform allocator). Deleting a scaler through its class record (getClass, then
// deleteInstance) gives up one reference the same way.
class QZHOST_API tReferenceCountingScaler : public virtual iScaler {
public:
    tReferenceCountingScaler();
    // A copy is a new scaler: it starts with one reference of its own.
    tReferenceCountingScaler(const tReferenceCountingScaler& other);
    tReferenceCountingScaler& operator=(const tReferenceCountingScaler& other);
    ~tReferenceCountingScaler() override;

    using nQZKOB100::tObject::___CPPVOXDynamicCast;
    void* ___CPPVOXDynamicCast(const nQZKOB100::tClassID* id) override;
    nQZKOB100::tClass getClass(int32_t& status) const override;
    nQZKOB100::tObject* ___KOBGetTObject() override;

    void addReference() override;
    void removeReference() override;

    // References held now (for tests and diagnostics).
    int32_t getReferenceCount() const { return _references.load(std::memory_order_relaxed); }

    // The class record of the host's scalers; bare status.
    static nQZKOB100::tClass staticGetClass(int32_t& status);
    static const nQZKOB100::tClassID classID;

private:
    std::atomic<int32_t> _references;
};

} // namespace nQZBRIV100
