// On ELF systems the run-time start-up calls constructors and destructors instead of a module
// entry; these two hand the load and unload to the entry as the platform would.
#include "package/windows/tmplW32.h"

namespace {
__attribute__((constructor)) void moduleLoaded() {
    nQZTOVK100::DllMain(nullptr, nQZTOVK100::kDllProcessAttach, nullptr);
}
__attribute__((destructor)) void moduleUnloading() {
    nQZTOVK100::DllMain(nullptr, nQZTOVK100::kDllProcessDetach, nullptr);
}
} // namespace
