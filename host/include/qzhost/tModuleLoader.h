#pragma once

#include "qzcaba/namedConstants.h"
#include <cstdint>
#include <string>

#include "qzkep/export.h"
#include "qzkep/tZRVersion.h"

namespace nQZHOST {

using nQZCABA100::kErrorModuleNotLoadable;   // file missing or not a loadable library
using nQZCABA100::kErrorModuleNotRecognized; // no version exports
using nQZCABA100::kErrorModuleRefusedLoad;   // its entry refused the process attach

// The versions of the module this host was written for.
constexpr uint32_t kHostDesiredNewestVersion = 0x0220C000;
constexpr uint32_t kHostDesiredOldestVersion = 0x02000000;

// Loads the module with dlopen, checks that it is the module and that its versions suit the
// host, and unloads it with dlclose.
class QZHOST_API tModuleLoader {
public:
    tModuleLoader() = default;
    ~tModuleLoader();
    tModuleLoader(const tModuleLoader&) = delete;
    tModuleLoader& operator=(const tModuleLoader&) = delete;

    // 0 on success; otherwise the error code, and getError() says what is wrong in one line.
    int32_t load(const std::string& path, uint32_t desiredNewest = kHostDesiredNewestVersion,
                 uint32_t desiredOldest = kHostDesiredOldestVersion);
    void unload();

    bool isLoaded() const { return _handle != nullptr; }
    const std::string& getError() const { return _error; }
    tZRVersion getCurrentVersion() const { return _current; }
    tZRVersion getOldestCompatibleVersion() const { return _oldest; }
    // The module's classes are the broker's registrations from this index on, while it is loaded.
    uint32_t getFirstClassIndex() const { return _firstClassIndex; }

private:
    void* _handle = nullptr;
    std::string _error;
    tZRVersion _current;
    tZRVersion _oldest;
    uint32_t _firstClassIndex = 0;
};

// The module the host library's run path leads to (the build tree's, or the installed one in the
// module folder beside the installed host library, lib/qztovk/), unless QZTOVKU_MODULE names another.
QZHOST_API std::string defaultModulePath();

} // namespace nQZHOST
