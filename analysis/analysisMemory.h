// Work memory of the numeric routines: the C run-time heap, never the host allocator, so that the
// routines stay plain functions over caller-owned arrays. Every block is freed before the routine
// that took it returns.
#pragma once

#include <cstddef>
#include <cstdint>

namespace nQZTOVK100 {

constexpr int32_t kAnalysisOutOfMemory = -20001;

// 0, or -20001 with *out null.
int32_t analysisMalloc(void** out, size_t bytes);
// Resizes *block (null: a new block). On failure the old block is freed, *block is null and the
// result is -20001.
int32_t analysisRealloc(void** block, size_t bytes);
// Always 0; null is allowed.
int32_t analysisFree(void* block);

// Test hooks, for the calling thread. The host allocator's fault injection does not reach the C
// heap, so these make the Nth call of analysisMalloc or analysisRealloc from now on fail (0: none
// fails), count the calls and the blocks still live.
void analysisFailAllocationAt(int64_t nth);
int64_t analysisAllocationCalls();
int64_t analysisLiveBlocks();

} // namespace nQZTOVK100
