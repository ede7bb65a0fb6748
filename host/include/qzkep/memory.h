#pragma once

#include <cstddef>
#include <cstdint>

#include "qzkep/export.h"

namespace nQZTRAX100 {
class tStatus2;
}

// Platform allocator. Every object and container buffer of the module comes from here.
// A failed allocation returns null and, when a status is given, reports -50352 into it.
QZHOST_API void* _memNewUsingCRT(size_t size, uint32_t flags, nQZTRAX100::tStatus2* status);
QZHOST_API void* _memNewUsingCRT(size_t size, uint32_t flags, int32_t* status);
QZHOST_API void* _memNewUsingCRT(size_t size, uint32_t flags);
QZHOST_API void _memDelete(void* memory);

// Fault injection and accounting, for tests.
// Fails the nth allocation counted from now (1 = the next one); with persistent set, every later one too.
// n = 0 disarms.
QZHOST_API void kepFailAllocation(uint64_t nth, bool persistent = false);
QZHOST_API void kepClearAllocationFault();
// Allocations made and freed since load; live = made - freed.
QZHOST_API int64_t kepLiveAllocationCount();
QZHOST_API uint64_t kepAllocationCount();
// Allocations refused by the fault injection since load.
QZHOST_API uint64_t kepFailedAllocationCount();

// Arms the injection for the life of a scope and disarms it afterwards.
class tKEPAllocationFault {
public:
    explicit tKEPAllocationFault(uint64_t nth, bool persistent = false) {
        kepFailAllocation(nth, persistent);
    }
    ~tKEPAllocationFault() { kepClearAllocationFault(); }
    tKEPAllocationFault(const tKEPAllocationFault&) = delete;
    tKEPAllocationFault& operator=(const tKEPAllocationFault&) = delete;
};
