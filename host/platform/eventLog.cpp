/*
 * Keeps the events that the host and its modules log as lines of text in one process-wide list,
 * guarded by a mutex. Both logging functions build a complete line first and pass it to record,
 * which echoes it to stderr if asked and appends it. Readers go by index, so a count taken earlier
 * marks where later events begin, until kepClearEvents empties the list.
 */
#include "qzkep/eventLog.h"

#include <cstdarg>
#include <cstdio>
#include <deque>
#include <mutex>
#include <string>

namespace {

struct tEventStore {
    std::mutex lock;
    std::deque<std::string> entries;
    bool echo = false;
};

tEventStore& store() {
    // Built on first use, so events logged from static initialisers find a working store.
    static tEventStore s;
    return s;
}

void record(std::string line) {
    tEventStore& s = store();
    std::lock_guard<std::mutex> guard(s.lock);
    if (s.echo)
        std::fprintf(stderr, "%s\n", line.c_str());
    s.entries.push_back(std::move(line));
}

const char* orNone(const char* text) {
    return text ? text : "(null)";
}

} // namespace

void pkgModulePackageEventLog(int32_t event, const char* moduleFileName, const char* versionText,
                              const char* callbackName, tPackageMainCallback) {
    record("package event " + std::to_string(event) + " " + orNone(moduleFileName) + " " +
           orNone(versionText) + " " + orNone(callbackName));
}

void _kepLogEvent(const char* component, const char* locationPrefix, int32_t number, const char* text,
                  const char* format, ...) {
    // Longer messages are cut to 1023 characters, and a null format leaves the message empty.
    // Trailing newlines are dropped because the echo adds its own: "done\n\n" is stored as "done".
    char message[1024] = {};
    if (format) {
        va_list args;
        va_start(args, format);
        std::vsnprintf(message, sizeof message, format, args);
        va_end(args);
    }
    std::string body(message);
    while (!body.empty() && body.back() == '\n')
        body.pop_back();
    record(std::string(orNone(component)) + " " + orNone(locationPrefix) + " " + std::to_string(number) +
           " " + orNone(text) + ": " + body);
}

uint32_t kepEventCount() {
    tEventStore& s = store();
    std::lock_guard<std::mutex> guard(s.lock);
    return static_cast<uint32_t>(s.entries.size());
}

const char* kepEventAt(uint32_t index) {
    tEventStore& s = store();
    std::lock_guard<std::mutex> guard(s.lock);
    // The pointer outlives the lock: push_back on a deque does not move existing entries, so it
    // holds until the entries are cleared.
    return index < s.entries.size() ? s.entries[index].c_str() : nullptr;
}

void kepClearEvents() {
    tEventStore& s = store();
    std::lock_guard<std::mutex> guard(s.lock);
    s.entries.clear();
}

void kepSetEventEcho(bool echo) {
    tEventStore& s = store();
    std::lock_guard<std::mutex> guard(s.lock);
    s.echo = echo;
}
