#include "analysis/analysisMemory.h"

#include <cstdlib>

namespace nQZTOVK100 {

namespace {

// Test-hook state, one per thread: fits on different expert stacks may run at the same time, and
// the routines take no locks.
thread_local int64_t gFailAt = 0;
thread_local int64_t gCalls = 0;
thread_local int64_t gLive = 0;

bool injectFailure() {
    ++gCalls;
    return gFailAt != 0 && gCalls == gFailAt;
}

} // namespace

int32_t analysisMalloc(void** out, size_t bytes) {
    *out = nullptr;
    if (injectFailure())
        return kAnalysisOutOfMemory;
    // A zero-byte request still gets a block of its own, so that it can be freed like any other.
    void* block = std::malloc(bytes == 0 ? 1 : bytes);
    if (block == nullptr)
        return kAnalysisOutOfMemory;
    ++gLive;
    *out = block;
    return 0;
}

int32_t analysisRealloc(void** block, size_t bytes) {
    if (*block == nullptr)
        return analysisMalloc(block, bytes);
    void* resized = injectFailure() ? nullptr : std::realloc(*block, bytes == 0 ? 1 : bytes);
    if (resized == nullptr) {
        analysisFree(*block);
        *block = nullptr;
        return kAnalysisOutOfMemory;
    }
    *block = resized;
    return 0;
}

int32_t analysisFree(void* block) {
    if (block != nullptr) {
        std::free(block);
        --gLive;
    }
    return 0;
}

void analysisFailAllocationAt(int64_t nth) {
    gFailAt = nth;
    gCalls = 0;
}

int64_t analysisAllocationCalls() {
    return gCalls;
}

int64_t analysisLiveBlocks() {
    return gLive;
}

} // namespace nQZTOVK100
