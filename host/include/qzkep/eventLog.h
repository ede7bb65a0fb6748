#pragma once

#include <cstdint>

#include "qzkep/export.h"

// Package events a module sends at load and unload (0 and 2 at attach, 3 and 1 at detach).
using tPackageMainCallback = int32_t (*)(int32_t stage);

QZHOST_API void pkgModulePackageEventLog(int32_t event, const char* moduleFileName, const char* versionText,
                                         const char* callbackName, tPackageMainCallback callback);

// Platform event log: one formatted entry.
QZHOST_API void _kepLogEvent(const char* component, const char* locationPrefix, int32_t number,
                             const char* text, const char* format, ...) __attribute__((format(printf, 5, 6)));

// Reading back what was logged (tests and the host tool). Each entry is one line of text:
//   package events: "package event <n> <module> <version> <callback>"
//   log events:     "<component> <location> <number> <text>: <formatted message>"
QZHOST_API uint32_t kepEventCount();
// The entry's text, or null when index is out of range. Valid until the log is cleared.
QZHOST_API const char* kepEventAt(uint32_t index);
QZHOST_API void kepClearEvents();
// Also write every entry to standard error.
QZHOST_API void kepSetEventEcho(bool echo);
