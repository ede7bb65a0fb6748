/*
 * Loads a module library, admits it only after checking its log entries and version exports, and
 * keeps its handle until unload or destruction. load runs its checks in a fixed order: file
 * present, dlopen, refusal entries in the event log, exports found, versions compatible. Each
 * failure after dlopen closes the handle again, and every failure leaves its reason in _error and
 * no module held. defaultModulePath stands apart from the loader's state and only yields a path.
 */
#include "qzhost/tModuleLoader.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "qzkep/eventLog.h"
#include "qzkob/tClass.h"

namespace nQZHOST {

namespace {

// The module's exports, by their C++ names.
using tVersionQuery = tZRVersion (*)(int32_t&);
using tVersionCheck = void (*)(const tZRVersion&, const tZRVersion&, int32_t&, const char*);
// dlsym matches these mangled names exactly, parameter types included, so a changed namespace or
// signature on the module's side makes the lookup return null and load reports
// kErrorModuleNotRecognized.
constexpr char kCurrentSymbol[] = "_ZN10nQZTOVK10017getCurrentVersionERi";
constexpr char kOldestSymbol[] = "_ZN10nQZTOVK10026getOldestCompatibleVersionERi";
constexpr char kCompareSymbol[] = "_ZN10nQZTOVK10014compareVersionERK10tZRVersionS2_RiPKc";

constexpr char kModuleFileName[] = "libqztovku.so";

std::string versionText(tZRVersion version) {
    char text[32];
    version.toString(text, sizeof text);
    return text;
}

} // namespace

tModuleLoader::~tModuleLoader() {
    unload();
}

int32_t tModuleLoader::load(const std::string& path, uint32_t desiredNewest, uint32_t desiredOldest) {
    // The previous module goes first, so after a failed load nothing is loaded, not even the
    // module held before.
    unload();
    _error.clear();
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) {
        _error = "module file not found: " + path;
        return kErrorModuleNotLoadable;
    }
    // Both counts must be taken before dlopen, which runs the module's static constructors:
    // entries and classes added by them lie from these indexes on.
    const uint32_t eventsBefore = kepEventCount();
    const uint32_t classesBefore = nQZKOB100::kobRegisteredClassCount();
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        _error = "cannot load " + path + ": " + (why ? why : "unknown reason");
        return kErrorModuleNotLoadable;
    }
    // A constructor cannot make dlopen fail, so a refusal is read from the log; only entries added
    // since eventsBefore count. With 5 entries before and 7 after, entries 5 and 6 are examined.
    for (uint32_t i = eventsBefore; i < kepEventCount(); ++i) {
        const char* entry = kepEventAt(i);
        if (entry && std::strstr(entry, "DllMain(DLL_PROCESS_ATTACH)")) {
            dlclose(handle);
            _error = std::string("the module refused to load: ") + entry;
            return kErrorModuleRefusedLoad;
        }
    }
    auto current = reinterpret_cast<tVersionQuery>(dlsym(handle, kCurrentSymbol));
    auto oldest = reinterpret_cast<tVersionQuery>(dlsym(handle, kOldestSymbol));
    auto compare = reinterpret_cast<tVersionCheck>(dlsym(handle, kCompareSymbol));
    if (!current || !oldest || !compare) {
        dlclose(handle);
        _error = path + " is not the channel-expert module: it has no version exports";
        return kErrorModuleNotRecognized;
    }
    // One status passes through all three calls, and only a negative result refuses the module; a
    // positive one still loads it.
    int32_t status = 0;
    _current = current(status);
    _oldest = oldest(status);
    compare(tZRVersion(desiredNewest), tZRVersion(desiredOldest), status, "qzhost");
    if (status < 0) {
        dlclose(handle);
        _error = "module versions " + versionText(_oldest) + " - " + versionText(_current) +
                 " do not suit the host's " + versionText(tZRVersion(desiredOldest)) + " - " +
                 versionText(tZRVersion(desiredNewest)) + " (status " + std::to_string(status) + ")";
        return status;
    }
    _handle = handle;
    _firstClassIndex = classesBefore;
    return 0;
}

void tModuleLoader::unload() {
    if (_handle)
        dlclose(_handle);
    _handle = nullptr;
}

// The first module file on the host library's own search path, as dlopen would search it from
// here: the host library's run path names the build tree's module folder in a build, and the
// module folder beside the host library once installed (lib/qztovk/).
std::string defaultModulePath() {
    const char* chosen = std::getenv("QZTOVKU_MODULE");
    if (chosen && *chosen)
        return chosen;
    std::string found = kModuleFileName;
    Dl_info self{};
    if (!dladdr(reinterpret_cast<void*>(&defaultModulePath), &self) || !self.dli_fname)
        return found;
    // RTLD_NOLOAD yields a handle only for a library already in memory, yet still takes a
    // reference, which the dlclose below gives back.
    void* host = dlopen(self.dli_fname, RTLD_LAZY | RTLD_NOLOAD);
    if (!host)
        return found;
    Dl_serinfo size{};
    if (dlinfo(host, RTLD_DI_SERINFOSIZE, &size) == 0) {
        std::unique_ptr<char[]> buffer(new char[size.dls_size]);
        auto* paths = reinterpret_cast<Dl_serinfo*>(buffer.get());
        *paths = size;
        // RTLD_DI_SERINFO expects the size and count to be set in the buffer it fills, so they are
        // requested again there.
        if (dlinfo(host, RTLD_DI_SERINFOSIZE, paths) == 0 && dlinfo(host, RTLD_DI_SERINFO, paths) == 0) {
            for (unsigned int i = 0; i < paths->dls_cnt; ++i) {
                std::string candidate = std::string(paths->dls_serpath[i].dls_name) + "/" + kModuleFileName;
                // realpath returns null for a path that does not exist, so the first folder
                // holding the file wins; its result is malloc'd and must be freed.
                if (char* real = realpath(candidate.c_str(), nullptr)) {
                    found = real;
                    std::free(real);
                    break;
                }
            }
        }
    }
    dlclose(host);
    return found;
}

} // namespace nQZHOST
