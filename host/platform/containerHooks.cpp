#include "qzcabs/containerSupport.h"
#include "qzkep/halt.h"

namespace {
// A place for a debugger to stop before the process halts.
__attribute__((noinline)) void containerLengthDebugHook() {
    asm volatile("");
}
} // namespace

namespace nQZCABS100 {
void containerLengthError(const char* kind) {
    containerLengthDebugHook();
    zrHalt(kind);
}
} // namespace nQZCABS100
