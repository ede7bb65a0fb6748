#pragma once

// Where the module raises a status: its component, the file's source name (each file defines its
// kSource, "source/" and the class or file name) and the line, in the order the reporting helpers
// take them: reportConflictingAttributeValues(first, second, channelName, QZ_ORIGIN, status).
namespace nQZTOVK100 {
inline constexpr char kComponent[] = "qztovku";
} // namespace nQZTOVK100

#define QZ_ORIGIN ::nQZTOVK100::kComponent, kSource, __LINE__
