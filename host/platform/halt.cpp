/*
 * Prints the text to stderr and aborts; it never returns.
 */
#include "qzkep/halt.h"

#include <cstdio>
#include <cstdlib>

void zrHalt(const char* text) {
    std::fprintf(stderr, "zrHalt: %s\n", text ? text : "");
    std::fflush(stderr);
    std::abort();
}
