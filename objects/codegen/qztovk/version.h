#pragma once

#include <cstdint>

#include "qzkep/tZRVersion.h"

namespace nQZTOVK100 {

constexpr uint32_t kCurrentVersion = 0x0220C000;
constexpr uint32_t kOldestCompatibleVersion = 0x01004206;

// The module's exports. The status is neither read nor changed by the first two.
__attribute__((visibility("default"))) tZRVersion getCurrentVersion(int32_t& status);
__attribute__((visibility("default"))) tZRVersion getOldestCompatibleVersion(int32_t& status);
// Checks the caller's acceptable range [desiredOldest, desiredNewest] against the module's.
__attribute__((visibility("default"))) void compareVersion(const tZRVersion& desiredNewest,
                                                           const tZRVersion& desiredOldest, int32_t& status,
                                                           const char* component);

} // namespace nQZTOVK100
