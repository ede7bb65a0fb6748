#pragma once

#include <cstdint>

#include "qzkep/export.h"

namespace nQZTRAX100 {

enum tCheckLevel : int32_t { kCheckLevelInformation = 0, kCheckLevelWarning = 1, kCheckLevelError = 2 };

// One check in the code: its level, its text, and where it stands.
struct tCheckSite {
    int32_t level;
    const char* text;
    const char* component;
    const char* source;
    int32_t line;
};

// Whether a failed check at this site is to be reported (checks are active unless switched off).
QZHOST_API bool evalCheck(const tCheckSite& site);
// What the platform does when an active check fails, before and after the trace.
QZHOST_API void notificationAction(const tCheckSite& site);
QZHOST_API void continuationAction(const tCheckSite& site);
QZHOST_API void setChecksActive(bool active);

// Trace lines: a prefix naming the site, formatted text, then the end of the line. Finished lines
// are kept in memory (tests read them) and written to standard error when echo is on.
class QZHOST_API tTrace {
public:
    static tTrace& getInstance();
    tTrace& putPrefix(const tCheckSite& site);
    tTrace& putf(const char* format, ...) __attribute__((format(printf, 2, 3)));
    tTrace& endl();

    static uint32_t lineCount();
    // The finished line, or null. Valid until the trace is cleared.
    static const char* lineAt(uint32_t index);
    static void clear();
    static void setEcho(bool echo);
};

} // namespace nQZTRAX100
