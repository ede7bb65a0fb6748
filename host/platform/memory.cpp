/*
 * Allocates and frees memory through malloc while counting live, made and refused blocks, and can
 * make a chosen allocation fail for tests of error paths. The three _memNewUsingCRT overloads
 * share allocate and differ only in how they report a failure: through a tStatus2, through a bare
 * code, or by the null result alone.
 */
#include "qzkep/memory.h"

#include <atomic>
#include <cstdlib>

#include "qzcaba/namedConstants.h"
#include "qztrax/tStatus2.h"

namespace {

using nQZCABA100::kErrorOutOfMemory;
constexpr char kComponent[] = "qzkepu";
constexpr char kSource[] = "host/platform/memory";

std::atomic<int64_t> gLive{0};
std::atomic<uint64_t> gMade{0};
std::atomic<uint64_t> gRefused{0};
// Allocations left before the injected failure; 0 when disarmed.
std::atomic<uint64_t> gCountdown{0};
std::atomic<bool> gPersistent{false};
std::atomic<bool> gFailing{false};

bool injectedFailure() {
    if (gFailing.load(std::memory_order_relaxed))
        return true;
    // Each allocation takes one from the countdown, and the one that finds 1 fails. Armed with 3,
    // two allocations succeed and the third is refused; after that the countdown stays at 0, and
    // further failures come only from gFailing in persistent mode.
    uint64_t left = gCountdown.load(std::memory_order_relaxed);
    while (left != 0) {
        if (gCountdown.compare_exchange_weak(left, left - 1, std::memory_order_relaxed)) {
            if (left != 1)
                return false;
            if (gPersistent.load(std::memory_order_relaxed))
                gFailing.store(true, std::memory_order_relaxed);
            return true;
        }
    }
    return false;
}

void* allocate(size_t size) {
    if (injectedFailure()) {
        gRefused.fetch_add(1, std::memory_order_relaxed);
        return nullptr;
    }
    // malloc may return null for size 0, so one byte is asked for and null keeps meaning failure.
    void* memory = std::malloc(size ? size : 1);
    if (memory) {
        gLive.fetch_add(1, std::memory_order_relaxed);
        gMade.fetch_add(1, std::memory_order_relaxed);
    }
    return memory;
}

} // namespace

void* _memNewUsingCRT(size_t size, uint32_t, nQZTRAX100::tStatus2* status) {
    void* memory = allocate(size);
    if (!memory && status)
        QZ_RAISE(*status, kErrorOutOfMemory, nullptr);
    return memory;
}

void* _memNewUsingCRT(size_t size, uint32_t, int32_t* status) {
    void* memory = allocate(size);
    if (!memory && status)
        nQZTRAX100::raiseBare(*status, kErrorOutOfMemory);
    return memory;
}

void* _memNewUsingCRT(size_t size, uint32_t) {
    return allocate(size);
}

void _memDelete(void* memory) {
    if (!memory)
        return;
    gLive.fetch_sub(1, std::memory_order_relaxed);
    std::free(memory);
}

// An nth of 1 fails the next allocation; 0 disarms and also ends a persistent failure.
void kepFailAllocation(uint64_t nth, bool persistent) {
    gFailing.store(false);
    gPersistent.store(persistent);
    gCountdown.store(nth);
}

void kepClearAllocationFault() {
    kepFailAllocation(0, false);
}
int64_t kepLiveAllocationCount() {
    return gLive.load();
}
uint64_t kepAllocationCount() {
    return gMade.load();
}
uint64_t kepFailedAllocationCount() {
    return gRefused.load();
}
