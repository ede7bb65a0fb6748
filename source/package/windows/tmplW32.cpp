/*
 * Runs the package's stages as the module is loaded and unloaded, and routes the module's memory
 * and container errors to the platform. DllMain calls zrMain with stages 0 and 2 at attach and
 * records in two marks how far it got; the detach reads those marks and undoes just the stages
 * that succeeded, in reverse order. The replaced new and delete operators form one set over the
 * platform allocator, and a container length error ends in a halt.
 */
#include "package/windows/tmplW32.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstring>
#include <new>

#include "package/windows/moduleVersionText.h"
#include "qzcabs/containerSupport.h"
#include "qzkep/eventLog.h"
#include "qzkep/halt.h"
#include "qzkep/memory.h"

namespace nQZTOVK100 {

namespace {

constexpr char kModuleFileName[] = "qztovku.dll";
constexpr char kCallbackName[] = "zrMain";
constexpr char kSource[] = "source/package/windows/tmplW32";
constexpr uint32_t kPathCapacity = 260;

int32_t gFirstStage = 0;
int32_t gAttachComplete = 0;
char gModulePath[kPathCapacity] = {};

// Test seam; both 0 in a real load.
int32_t gFaultStage = -1;
// While gFaultStage is -1 this value is not used, because DllMain sends stages 0 to 5.
int32_t gFaultStatus = 0;

// At attach the event goes out before its stage runs, at detach after it.
void sendPackageEvent(int32_t event) {
    pkgModulePackageEventLog(event, kModuleFileName, kModuleVersionText, kCallbackName, &zrMain);
}

void fillModulePath() {
    Dl_info info{};
    const char* path = nullptr;
    // The function's own address leads dladdr to the file this code was loaded from.
    if (dladdr(reinterpret_cast<void*>(&fillModulePath), &info) != 0)
        path = info.dli_fname;
    if (!path || !*path)
        path = "Unknown";
    std::strncpy(gModulePath, path, kPathCapacity - 1);
    // strncpy writes no terminator when the path fills the space, so a path over 259 characters is
    // cut and closed here.
    gModulePath[kPathCapacity - 1] = 0;
}

void logStageFailure(const char* format, int32_t status, int32_t line) {
    fillModulePath();
    char prefix[96];
    std::snprintf(prefix, sizeof prefix, "%s(%d)", kSource, line);
    _kepLogEvent("zrpkg32u", prefix, 10, "", format, gModulePath, status);
}

} // namespace

int32_t zrMain(int32_t stage) {
    if (stage == gFaultStage)
        return gFaultStatus;
    return 0;
}

int32_t DllMain(void*, uint32_t reason, void*) {
    switch (reason) {
    case kDllProcessAttach: {
        gFirstStage = 0;
        gAttachComplete = 0;
        sendPackageEvent(0);
        int32_t status = zrMain(0);
        if (status >= 0) {
            // Set before stage 2 runs: if that stage fails, the detach still runs stage 1 but
            // skips stage 3. The ELF constructor ignores the returned 0, so the marks alone carry
            // this to the detach.
            gFirstStage = 1;
            sendPackageEvent(2);
            status = zrMain(2);
            if (status >= 0) {
                gAttachComplete = 1;
                return 1;
            }
        }
        logStageFailure("DllMain(DLL_PROCESS_ATTACH) of %s failed with status %d\n", status, __LINE__);
        return 0;
    }
    case kDllThreadAttach: {
        const int32_t status = zrMain(4);
        if (status < 0) {
            logStageFailure("DllMain(DLL_THREAD_ATTACH) of %s failed with status %d\n", status, __LINE__);
            return 0;
        }
        return 1;
    }
    case kDllThreadDetach:
        zrMain(5);
        return 1;
    case kDllProcessDetach:
        if (gAttachComplete == 1) {
            zrMain(3);
            sendPackageEvent(3);
        }
        if (gFirstStage == 1) {
            zrMain(1);
            sendPackageEvent(1);
        }
        return 1;
    default:
        return 1;
    }
}

tPackageStageMarks packageStageMarks() {
    return {gFirstStage, gAttachComplete};
}

void setPackageStageFault(int32_t stage, int32_t status) {
    // Status 0 puts back -1, which matches no stage.
    gFaultStage = status == 0 ? -1 : stage;
    gFaultStatus = status;
}

} // namespace nQZTOVK100

// Every object and container of the module comes from the platform allocator.
void* operator new(size_t size) {
    return _memNewUsingCRT(size, 0);
}
void* operator new[](size_t size) {
    return _memNewUsingCRT(size, 0);
}
void* operator new(size_t size, const std::nothrow_t&) noexcept {
    return _memNewUsingCRT(size, 0);
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept {
    return _memNewUsingCRT(size, 0);
}
// Memory from the operators above must come back through _memDelete, so the forms of new and
// delete have to be changed together.
void operator delete(void* memory) noexcept {
    _memDelete(memory);
}
void operator delete[](void* memory) noexcept {
    _memDelete(memory);
}
void operator delete(void* memory, size_t) noexcept {
    _memDelete(memory);
}
void operator delete[](void* memory, size_t) noexcept {
    _memDelete(memory);
}

namespace {
// A place for a debugger to stop before the process halts.
__attribute__((noinline)) void containerLengthDebugHook() {
    // The empty volatile assembly keeps the call from being optimised away as having no effect.
    asm volatile("");
}
} // namespace

namespace nQZCABS100 {
void containerLengthError(const char* kind) {
    containerLengthDebugHook();
    zrHalt(kind);
}
} // namespace nQZCABS100
