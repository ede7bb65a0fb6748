/*
 * Collects trace lines in memory and holds the switch that turns checks on or off. putPrefix and
 * putf add pieces to one pending line, and endl moves it to the list that lineCount and lineAt
 * read. All tTrace calls share one store and take its lock, while the check switch is a separate
 * atomic.
 */
#include "qztrax/trace.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <deque>
#include <mutex>
#include <string>

namespace nQZTRAX100 {

namespace {

struct tTraceStore {
    std::mutex lock;
    std::string pending;
    std::deque<std::string> lines;
    bool echo = false;
};

tTraceStore& store() {
    static tTraceStore s;
    return s;
}

std::atomic<bool> gChecksActive{true};

const char* levelName(int32_t level) {
    switch (level) {
    case kCheckLevelInformation:
        return "information";
    case kCheckLevelWarning:
        return "warning";
    // Any level other than information and warning is shown as an error.
    default:
        return "error";
    }
}

} // namespace

bool evalCheck(const tCheckSite&) {
    return gChecksActive.load();
}
void notificationAction(const tCheckSite&) {}
void continuationAction(const tCheckSite&) {}
void setChecksActive(bool active) {
    gChecksActive.store(active);
}

tTrace& tTrace::getInstance() {
    static tTrace trace;
    return trace;
}

tTrace& tTrace::putPrefix(const tCheckSite& site) {
    // Null fields print as empty text, and a prefix is cut at 511 characters.
    char prefix[512];
    std::snprintf(prefix, sizeof prefix, "[%s] %s %s(%d): %s: ", levelName(site.level),
                  site.component ? site.component : "", site.source ? site.source : "", site.line,
                  site.text ? site.text : "");
    tTraceStore& s = store();
    std::lock_guard<std::mutex> guard(s.lock);
    s.pending += prefix;
    return *this;
}

tTrace& tTrace::putf(const char* format, ...) {
    // Formatting happens before the lock is taken, and each piece is cut at 2047 characters.
    char text[2048] = {};
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    tTraceStore& s = store();
    std::lock_guard<std::mutex> guard(s.lock);
    s.pending += text;
    return *this;
}

tTrace& tTrace::endl() {
    tTraceStore& s = store();
    std::lock_guard<std::mutex> guard(s.lock);
    if (s.echo)
        std::fprintf(stderr, "%s\n", s.pending.c_str());
    s.lines.push_back(std::move(s.pending));
    // A moved-from string has unspecified contents, so it is cleared before the next line starts.
    s.pending.clear();
    return *this;
}

uint32_t tTrace::lineCount() {
    tTraceStore& s = store();
    std::lock_guard<std::mutex> guard(s.lock);
    return static_cast<uint32_t>(s.lines.size());
}

const char* tTrace::lineAt(uint32_t index) {
    tTraceStore& s = store();
    std::lock_guard<std::mutex> guard(s.lock);
    // The pointer outlives the lock: adding lines to a deque leaves existing ones in place, so it
    // stays valid until clear is called.
    return index < s.lines.size() ? s.lines[index].c_str() : nullptr;
}

void tTrace::clear() {
    tTraceStore& s = store();
    std::lock_guard<std::mutex> guard(s.lock);
    s.lines.clear();
    s.pending.clear();
}

void tTrace::setEcho(bool echo) {
    tTraceStore& s = store();
    std::lock_guard<std::mutex> guard(s.lock);
    s.echo = echo;
}

} // namespace nQZTRAX100
