/*
 * Writes a packed version as text by taking its bit fields apart: 0x14508003 gives 20, 5, 0, phase
 * nibble 8 and build 3, so "20.5.0a3". Unknown phases show as 'x'.
 */
#include "qzkep/tZRVersion.h"

#include <cstdio>

void tZRVersion::toString(char* text, uint32_t capacity) const {
    if (!text || capacity == 0)
        return;
    char phase = 'x';
    switch ((_value >> 12) & 0xF) {
    case 0x4:
        phase = 'd';
        break;
    case 0x8:
        phase = 'a';
        break;
    case 0xA:
        phase = 'b';
        break;
    case 0xC:
        phase = 'f';
        break;
    default:
        break;
    }
    std::snprintf(text, capacity, "%u.%u.%u%c%u", _value >> 24, (_value >> 20) & 0xF, (_value >> 16) & 0xF,
                  phase, _value & 0xFFF);
}
