#pragma once

#include <cstdint>

#include "qzkep/export.h"

// A 32-bit encoded version:
//   bits 31..24 major, 23..20 minor, 19..16 update, 15..12 phase, 11..0 build.
// The phase is written as a letter: 0x4 'd' (development), 0x8 'a' (alpha), 0xA 'b' (beta),
// 0xC 'f' (final); any other phase as 'x'. 0x0220C000 reads "2.2.0f0", 0x01004206 "1.0.0d518".
class QZHOST_API tZRVersion {
public:
    constexpr tZRVersion() : _value(0) {}
    constexpr explicit tZRVersion(uint32_t value) : _value(value) {}
    constexpr uint32_t getValue() const { return _value; }
    // Writes the text form, zero-terminated, into a buffer of at least 24 characters.
    void toString(char* text, uint32_t capacity) const;
    constexpr bool operator==(const tZRVersion& o) const { return _value == o._value; }

private:
    uint32_t _value;
};
