// A work block from analysisMalloc that is freed when it goes out of scope, so that every return
// path of a routine frees what the routine took.
#pragma once

#include <cstddef>
#include <cstdint>

#include "analysis/analysisMemory.h"

namespace nQZTOVK100 {

template <typename T> class tWorkBlock {
public:
    tWorkBlock() = default;
    tWorkBlock(const tWorkBlock&) = delete;
    tWorkBlock& operator=(const tWorkBlock&) = delete;
    ~tWorkBlock() { analysisFree(fData); }

    // Takes count elements; 0 or -20001 (the byte count overflowing included).
    int32_t allocate(size_t count) {
        analysisFree(fData);
        fData = nullptr;
        if (count > SIZE_MAX / sizeof(T))
            return kAnalysisOutOfMemory;
        void* block = nullptr;
        int32_t code = analysisMalloc(&block, count * sizeof(T));
        fData = static_cast<T*>(block);
        return code;
    }

    T* get() const { return fData; }
    T& operator[](size_t i) const { return fData[i]; }

private:
    T* fData = nullptr;
};

} // namespace nQZTOVK100
