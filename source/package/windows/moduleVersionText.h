#pragma once

#define QZ_STRINGIFY2(x) #x
#define QZ_STRINGIFY(x) QZ_STRINGIFY2(x)

#ifdef NDEBUG
#define QZ_BUILD_CONFIGURATION "release"
#else
#define QZ_BUILD_CONFIGURATION "debug"
#endif

#if defined(__x86_64__)
#define QZ_BUILD_ARCHITECTURE "x86_64"
#elif defined(__aarch64__)
#define QZ_BUILD_ARCHITECTURE "aarch64"
#else
#define QZ_BUILD_ARCHITECTURE "unknown"
#endif

namespace nQZTOVK100 {
// The version, then when, for what and with what the module was built.
constexpr char kModuleVersionText[] =
    "2.2.0f0 " __DATE__ " " __TIME__ " qztovku linux " QZ_BUILD_ARCHITECTURE
    " gcc-" QZ_STRINGIFY(__GNUC__) "." QZ_STRINGIFY(__GNUC_MINOR__) " " QZ_BUILD_CONFIGURATION;
} // namespace nQZTOVK100
