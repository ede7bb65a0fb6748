#pragma once

#include <cstdint>
#include <cstring>

namespace nQZKOB100 {

// A 16-byte identifier, zero when built, copied by assignment.
struct tGUID {
    uint8_t bytes[16] = {};

    bool operator==(const tGUID& o) const { return std::memcmp(bytes, o.bytes, sizeof bytes) == 0; }
    bool operator!=(const tGUID& o) const { return !(*this == o); }
    bool isZero() const { return *this == tGUID(); }
    // Text form "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx" into a buffer of at least 37 characters.
    void toString(char* text) const {
        static const char hex[] = "0123456789abcdef";
        int k = 0;
        for (int i = 0; i < 16; ++i) {
            if (i == 4 || i == 6 || i == 8 || i == 10)
                text[k++] = '-';
            text[k++] = hex[bytes[i] >> 4];
            text[k++] = hex[bytes[i] & 15];
        }
        text[k] = 0;
    }
};

} // namespace nQZKOB100
