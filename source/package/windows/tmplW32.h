#pragma once

#include <cstdint>

namespace nQZTOVK100 {

enum tDllReason : uint32_t {
    kDllProcessDetach = 0,
    kDllProcessAttach = 1,
    kDllThreadAttach = 2,
    kDllThreadDetach = 3,
};

// Module entry: 1 accepts, 0 refuses.
int32_t DllMain(void* module, uint32_t reason, void* reserved);

// Package main callback, run for every stage (0 and 2 at attach, 4 and 5 for threads, 3 and 1 at
// detach).
int32_t zrMain(int32_t stage);

// How far the last process attach got.
struct tPackageStageMarks {
    int32_t firstStage;
    int32_t attachComplete;
};
tPackageStageMarks packageStageMarks();

// Test seam: makes zrMain answer the given status for one stage (status 0 removes the fault).
void setPackageStageFault(int32_t stage, int32_t status);

} // namespace nQZTOVK100
