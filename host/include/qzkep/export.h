#pragma once

// Symbols of the host libraries that the module and the tools link against.
#define QZHOST_API __attribute__((visibility("default")))
