/*
 * Extracts bit fields from a byte vector and walks the chain of templates in it, recording the ID
 * and offset of each. parseTemplateChain reads a selector and an ID, then asks templateEndOffset,
 * and through it lengthRule, where that template stops; the next selector is read there. Field
 * reads end in readTedsBits, which does the bounds checks. Errors travel in the shared status:
 * once it is fatal further reads give 0, so code can read several fields in a row and test the
 * status once afterwards.
 */
#include "tedsBitStream.h"

#include <cmath>
#include <cstring>
#include <optional>

#include "origin.h"
#include "qzcaba/namedConstants.h"
#include "qztrax/tStatus2.h"

namespace nQZTOVK100 {

namespace {

using nQZTRAX100::tStatus2;
using namespace nQZCABA100;

constexpr char kSource[] = "source/tedsBitStream";

// The basic TEDS, skipped and never interpreted.
constexpr uint32_t kBasicTedsBits = 64;

// The shift is done in 64 bits so that width 32 gives 0xFFFFFFFF; shifting a 32-bit one by 32
// would be undefined. Width 0 gives 0.
uint32_t lowMask(uint32_t width) {
    return static_cast<uint32_t>((uint64_t{1} << width) - 1);
}

double quietNaN() {
    const uint64_t pattern = 0x7FFFFFFFFFFFFFFFull;
    double value;
    std::memcpy(&value, &pattern, sizeof value);
    return value;
}

// The raw field of ConRes and ConRelRes; none when the value reads as instead: 0.0 once the status
// has failed, NaN for a field of all ones.
std::optional<uint32_t> encodedRaw(const tTedsBytes& bytes, uint32_t bitOffset, uint8_t width,
                                   tStatus2& status, double& instead) {
    instead = 0.0;
    if (status.isFatal())
        return std::nullopt;
    const uint32_t raw = readTedsBits(bytes, bitOffset, width, status);
    if (status.isFatal())
        return std::nullopt;
    // In an 11-bit field 2047 becomes NaN, so 2046 is the largest raw value that counts. NaN
    // leaves the status untouched; callers must test the number itself.
    if (raw == lowMask(width)) {
        instead = quietNaN();
        return std::nullopt;
    }
    return raw;
}

// Ends of the byte-aligned legacy templates: offset k rounded down to a byte, plus one byte.
uint64_t alignedEnd(const tTedsTemplateFields& t, uint32_t k) {
    // For a template at stream offset 66, k = 72 gives 138, rounded down to 136, plus 8 = 144. An
    // offset already on a byte boundary still gains a whole byte.
    return (t.absolute(k) & ~uint64_t{7}) + 8;
}

// The template's physical unit field, which a length rule bounds.
bool unitFieldValid(const tTedsTemplateFields& t) {
    // Six bits can hold up to 63, so 46 to 63 are refused. A failed read gives 0 and passes here,
    // but the status is fatal by then.
    return t.bits(8, 6) <= 45;
}

// Template 41: segments of 20 + 39 k bits, k terms each, one after the other from offset 17.
uint64_t calibrationCurveEnd(const tTedsTemplateFields& t) {
    // The term count sits 13 bits into each 20-bit segment header. One segment with 2 terms ends
    // at 17 + 20 + 78 = 115. A failed read stops the loop.
    const uint32_t segments = t.bits(9, 8);
    uint32_t start = 17;
    for (uint32_t i = 0; i < segments && !t.failed(); ++i)
        start += 20 + 39 * t.bits(start + 13, 7);
    return t.absolute(start);
}

// The stream offset past the template; 0 with -200753 when its rule fails.
uint64_t lengthRule(const tTedsTemplateFields& t, uint8_t templateID, tStatus2& status) {
    // Cases that return directly already give stream offsets; the others set end, which absolute()
    // converts at the bottom.
    uint32_t end = 0; // template offset
    switch (templateID) {
    case 0:
        return alignedEnd(t, 72);
    case 1:
        return alignedEnd(t, 123);
    case 12:
        return alignedEnd(t, 50);
    case 24:
        end = 123;
        break;
    case 25: {
        static constexpr uint32_t kStarts[4] = {34, 61, 46, 79};
        // Bit 8 is the high bit of the index: bits 1 and 0 pick entry 2, so x = 46, and with bit
        // 55 clear the template ends at 123.
        const uint32_t x = kStarts[(t.bits(8, 1) << 1) | t.bits(9, 1)];
        end = t.bit(x + 9) ? x + 115 : x + 77;
        break;
    }
    case 26:
    case 43:
        if (!t.bit(8)) {
            end = templateID == 26 ? (t.bit(9) ? 136 : 112) : (t.bit(9) ? 134 : 111);
        } else {
            const uint32_t x = t.bit(73) ? 132 : 105;
            end = t.bit(x + 2) ? x + (templateID == 26 ? 108 : 120) : x + 77;
        }
        break;
    case 27: {
        // Each optional block shifts what follows. With bit 8 clear x = 25; with bit 35 set y =
        // 46; with bit 58 clear the end is 114.
        const uint32_t x = t.bit(8) ? 44 : 25;
        const uint32_t y = t.bit(x + 10) ? x + 21 : x + 11;
        end = t.bit(y + 12) ? y + 128 : y + 68;
        break;
    }
    case 28:
        switch (t.bits(8, 2)) {
        case 0: {
            // With bit 43 clear and bit 56 set, a count of 3 at offset 126 gives 56 + 144 + 15 =
            // 215.
            const uint32_t x = t.bit(43) ? 71 : 56;
            end = t.bit(x) ? x + 144 + 5 * t.bits(x + 70, 5) : x + 75;
            break;
        }
        case 1: {
            const uint32_t x = t.bit(10) ? 46 : 27;
            t.bits(x, 1); // read, though either value gives the same layout
            const uint32_t y = x + 65;
            const uint32_t z = t.bit(y + 2) ? y + 13 : y + 3;
            end = t.bit(z + 12) ? z + 147 : z + 87;
            break;
        }
        case 2:
            end = t.bit(43) ? 323 : 308;
            break;
        default:
            markTedsMalformed(status);
        }
        break;
    case 29:
        end = 122;
        break;
    case 30:
        if (!unitFieldValid(t)) {
            markTedsMalformed(status);
            break;
        }
        {
            // The starts differ by the electrical range that readVoltageTemplate reads at 80:
            // nothing for selects 0 and 1, two 11-bit fields for 2 (100 + 22), two floats for 3
            // (100 + 64). The two must change together.
            static constexpr uint32_t kStarts[4] = {100, 100, 122, 164};
            const uint32_t x = kStarts[t.bits(78, 2)];
            end = t.bit(x - 1) ? x + 89 : x + 54;
        }
        break;
    case 31:
        if (!unitFieldValid(t)) {
            markTedsMalformed(status);
            break;
        }
        {
            const uint32_t v = t.bit(78) ? 143 : 79;
            end = t.bit(v + 6) ? v + 95 : v + 79;
        }
        break;
    case 32: {
        if (!unitFieldValid(t)) {
            markTedsMalformed(status);
            break;
        }
        // These ends are 158 plus the electrical range of readResistanceTemplate: 14, 20, 32 or 64
        // bits.
        static constexpr uint32_t kEnds[4] = {172, 178, 190, 222};
        end = kEnds[t.bits(78, 2)];
        break;
    }
    case 33: {
        if (!unitFieldValid(t)) {
            markTedsMalformed(status);
            break;
        }
        static constexpr uint32_t kEnds[3] = {209, 225, 251};
        // Two bits can give 3, which has no entry in kEnds, so the range test must come before the
        // lookup.
        const uint32_t select = t.bits(78, 2);
        if (select < 3)
            end = kEnds[select];
        else
            markTedsMalformed(status);
        break;
    }
    case 34:
        if (t.bits(8, 3) > 4)
            markTedsMalformed(status);
        else
            end = t.bit(75) ? 259 : 217;
        break;
    case 35:
        end = 237;
        break;
    case 36:
        end = 121;
        break;
    case 37: {
        // Select 3 at offset 54 puts a 20-bit value at 56, which moves the next select to 76.
        // Select 6 then adds 30 bits of coefficients (79 + 30 = 109) and select 7 adds three
        // floats (79 + 96 = 175), as readRtdTemplate reads them.
        const uint32_t x = t.bits(54, 2) == 3 ? 76 : 56;
        const uint32_t select = t.bits(x, 3);
        end = x + (select <= 5 ? 79 : select == 6 ? 109 : 175);
        break;
    }
    case 38:
        end = 263;
        break;
    case 39:
        if (!unitFieldValid(t))
            markTedsMalformed(status);
        else
            end = t.bit(78) ? 220 : 180;
        break;
    case 40:
        end = 16 + 37 * t.bits(9, 7);
        break;
    case 41:
        return calibrationCurveEnd(t);
    case 42:
        end = 15 + 36 * t.bits(8, 7);
        break;
    default:
        markTedsMalformed(status);
    }
    return t.absolute(end);
}

} // namespace

void markTedsMalformed(tStatus2& status) {
    // The caller decides what a malformed stream means; the code travels alone.
    if (status.isNotFatal())
        status.setCode(kErrorTedsMalformed);
}

uint32_t readTedsBits(const tTedsBytes& bytes, uint32_t bitOffset, uint8_t width, tStatus2& status) {
    if (status.isFatal())
        return 0;
    const size_t count = bytes.size();
    // The product is 64-bit so that a large vector cannot wrap it. An empty vector fails for every
    // offset, even with width 0.
    if (uint64_t{count} * 8 <= bitOffset || width > 32) {
        markTedsMalformed(status);
        return 0;
    }
    size_t q = bitOffset / 8;
    const uint32_t r = bitOffset % 8;
    // Handles fields that end before the last bit of their first byte. One that ends exactly on it
    // goes on below.
    if (width < 8 - r)
        return (uint32_t{bytes[q]} >> r) & lowMask(width);

    // Offset 6, width 12: two bits come from the first byte, eight from the next at shift 2, and
    // the last two from the third at shift 10.
    uint32_t accumulator = 0;
    uint32_t shift = 0;
    uint32_t remaining = width;
    if (r > 0) {
        accumulator = uint32_t{bytes[q]} >> r;
        shift = 8 - r;
        // Cannot wrap, because the early return above took the widths below 8 - r.
        remaining = width - shift;
        ++q;
    }
    while (remaining >= 8) {
        if (q == count) {
            markTedsMalformed(status);
            return accumulator;
        }
        accumulator |= uint32_t{bytes[q]} << shift;
        shift += 8;
        remaining -= 8;
        ++q;
    }
    if (remaining == 0)
        return accumulator;
    if (q == count) {
        markTedsMalformed(status);
        return accumulator;
    }
    return accumulator | ((uint32_t{bytes[q]} & lowMask(remaining)) << shift);
}

double readConRes(const tTedsBytes& bytes, uint32_t bitOffset, uint8_t width, double start, double step,
                  tStatus2& status) {
    double instead = 0.0;
    const std::optional<uint32_t> raw = encodedRaw(bytes, bitOffset, width, status, instead);
    return raw ? start + *raw * step : instead;
}

double readConRelRes(const tTedsBytes& bytes, uint32_t bitOffset, uint8_t width, double start,
                     double tolerance, tStatus2& status) {
    double instead = 0.0;
    const std::optional<uint32_t> raw = encodedRaw(bytes, bitOffset, width, status, instead);
    return raw ? start * std::pow(1.0 + 2.0 * tolerance, static_cast<double>(*raw)) : instead;
}

float readTedsFloat(const tTedsBytes& bytes, uint32_t bitOffset, tStatus2& status) {
    if (status.isFatal())
        return 0.0f;
    const uint32_t pattern = readTedsBits(bytes, bitOffset, 32, status);
    if (status.isFatal())
        return 0.0f;
    float value;
    std::memcpy(&value, &pattern, sizeof value);
    return value;
}

uint32_t templateEndOffset(const tTedsBytes& bytes, const tTedsTemplateEntry& entry, tStatus2& status) {
    if (status.isFatal())
        return entry.bitOffset;
    const tTedsTemplateFields fields(bytes, entry, status);
    const uint64_t end = lengthRule(fields, entry.templateID, status);
    // A stream is addressed by 32-bit offsets; an end past them lies past the data.
    if (end > UINT32_MAX)
        markTedsMalformed(status);
    return status.isFatal() ? entry.bitOffset : static_cast<uint32_t>(end);
}

void parseTemplateChain(const tTedsBytes& bytes, tTedsTemplateList& list, tStatus2& status) {
    if (status.isFatal())
        return;
    const uint64_t total = uint64_t{bytes.size()} * 8;
    // The upper limit makes the casts of position to 32 bits below lossless.
    if (total == 0 || total > UINT32_MAX) {
        markTedsMalformed(status);
        return;
    }
    uint64_t position = kBasicTedsBits;
    // Exactly 64 bits gives an empty chain without error. With fewer, the loop is skipped and
    // position 64 lies past the total at the final check.
    while (total > kBasicTedsBits && position < total) {
        const uint32_t selector = readTedsBits(bytes, static_cast<uint32_t>(position), 2, status);
        if (status.isFatal() || selector == 3)
            break;
        if (selector != 0) {
            markTedsMalformed(status);
            break;
        }
        const tTedsTemplateEntry entry{
            static_cast<uint8_t>(readTedsBits(bytes, uint32_t(position + 2), 8, status)),
            static_cast<uint32_t>(position + 2)};
        if (status.isFatal())
            break;
        // A template lost here would later read as absent.
        if (!list.push_back(entry)) {
            QZ_RAISE(status, kErrorOutOfMemory, nullptr);
            break;
        }
        // Every length rule that succeeds ends past the entry's own offset, so position grows on
        // each pass and the loop must finish.
        const uint32_t end = templateEndOffset(bytes, entry, status);
        if (status.isFatal())
            break;
        position = end;
    }
    // Ending exactly at the total is accepted, so a chain may stop with the data and without
    // selector 3.
    if (position <= total || status.isFatal())
        return;
    // Legacy sheets with template 0 or 1 may end short of their last template's byte-aligned end.
    if (containsTemplate(list, 0, status) || containsTemplate(list, 1, status))
        return;
    markTedsMalformed(status);
}

bool tTedsTemplateFields::failed() const {
    return _status.isFatal();
}

bool containsTemplate(const tTedsTemplateList& list, uint8_t templateID, const tStatus2& status) {
    if (status.isFatal())
        return false;
    for (const tTedsTemplateEntry& entry : list)
        if (entry.templateID == templateID)
            return true;
    return false;
}

} // namespace nQZTOVK100
