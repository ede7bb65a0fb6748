#pragma once

#include "qzkep/export.h"

// Stops the process after printing the text; used where going on would corrupt memory.
[[noreturn]] QZHOST_API void zrHalt(const char* text);
