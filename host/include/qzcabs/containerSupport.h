#pragma once

#include <cstddef>
#include <cstdint>

#include "qzkep/memory.h"

namespace nQZCABS100 {

// Called when a container would grow past its maximum size: an empty debug hook, then zrHalt
// naming the container kind ("basic_string" or "vector"). Every library that instantiates the
// containers defines it, so that each one halts through its own hook.
[[noreturn]] void containerLengthError(const char* kind);

inline void* containerAllocate(size_t bytes) {
    return _memNewUsingCRT(bytes, 0);
}
inline void containerFree(void* memory) {
    _memDelete(memory);
}

} // namespace nQZCABS100
