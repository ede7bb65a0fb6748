#pragma once

// Appends for the renderers of descriptions and reportables. Each answers false when the text
// could not grow, so the caller can report -50352 under its own component and source.

#include <cstddef>

#include "qzcabs/tBasicString.h"

namespace nQZTRAX100 {

inline bool appendWide(nQZCABS100::tWideString& text, const char16_t* more, size_t count) {
    // The allocation-failure mark may be left over from earlier; the length tells what happened.
    const size_t before = text.size();
    text.append(more, count);
    return text.size() == before + count;
}

inline bool appendWide(nQZCABS100::tWideString& text, const char16_t* more) {
    return more ? appendWide(text, more, nQZCABS100::tWideString::lengthOf(more)) : true;
}

inline bool appendWide(nQZCABS100::tWideString& text, const nQZCABS100::tWideString& more) {
    return appendWide(text, more.data(), more.size());
}

// Narrow text is ASCII here (names of constants, numbers).
inline bool appendAscii(nQZCABS100::tWideString& text, const char* more) {
    char16_t chunk[64];
    size_t n = 0;
    for (; *more; ++more) {
        chunk[n++] = static_cast<char16_t>(static_cast<unsigned char>(*more));
        if (n == sizeof chunk / sizeof chunk[0]) {
            if (!appendWide(text, chunk, n))
                return false;
            n = 0;
        }
    }
    return appendWide(text, chunk, n);
}

} // namespace nQZTRAX100

#include "qzkob/tClass.h"
#include "qztrax/tStatus2.h"

namespace nQZTRAX100 {

// Appends unless the status holds an error; a failed append raises -50352 with the given origin.
inline void appendOrRaise(nQZCABS100::tWideString& output, const char16_t* text, size_t count,
                          tStatus2& status, const char* component, const char* source, int32_t line) {
    if (status.isFatal())
        return;
    if (!appendWide(output, text, count))
        raiseStatus(status, -50352, component, source, line);
}

inline void appendOrRaise(nQZCABS100::tWideString& output, const char16_t* text, tStatus2& status,
                          const char* component, const char* source, int32_t line) {
    appendOrRaise(output, text, text ? nQZCABS100::tWideString::lengthOf(text) : 0, status, component, source,
                  line);
}

inline void appendOrRaise(nQZCABS100::tWideString& output, const nQZCABS100::tWideString& text,
                          tStatus2& status, const char* component, const char* source, int32_t line) {
    appendOrRaise(output, text.data(), text.size(), status, component, source, line);
}

// Whether two objects have the same class record. The host's own classes are not registered, so
// their records are all unbound: a cast then tells them apart.
inline bool sameClassRecord(const nQZKOB100::tObject& a, const nQZKOB100::tObject& b) {
    int32_t scratch = 0;
    return a.getClass(scratch) == b.getClass(scratch);
}

} // namespace nQZTRAX100

// Appends with the file's own component and source names (kComponent, kSource in scope).
#define QZ_APPEND(output, text, status)                                                                      \
    ::nQZTRAX100::appendOrRaise((output), (text), (status), kComponent, kSource, __LINE__)
