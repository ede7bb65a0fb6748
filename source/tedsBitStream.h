#pragma once

#include <cstdint>

#include "qzcabs/tVector.h"

namespace nQZTRAX100 {
class tStatus2;
}

// Reading an IEEE 1451.4 TEDS bit stream: bit fields, the value encodings, and the chain of
// templates that follows the 64-bit basic TEDS.
//
// Stream bit n is bit n mod 8 of byte n / 8 (bit 0 the least significant); a field of w bits at n
// holds stream bits n to n + w - 1, least significant first. The bytes come from a sensor's
// memory: nothing here reads beyond them, every loop is bounded by the stream, and nothing is
// allocated but the caller's list entries.
//
// Every routine does nothing (and returns 0) when the status already holds an error. A malformed
// stream gives -200753 (kErrorTedsMalformed) alone, without a description or an origin; it
// replaces a warning.
namespace nQZTOVK100 {

using tTedsBytes = nQZCABS100::tVector<uint8_t>;

struct tTedsTemplateEntry {
    uint8_t templateID = 0;
    // Stream offset of the template's 8-bit ID field; the template's offset k is bitOffset + k.
    uint32_t bitOffset = 0;
};

// In stream order; an ID may occur more than once.
using tTedsTemplateList = nQZCABS100::tVector<tTedsTemplateEntry>;

// The field of width bits (at most 32) at the stream offset. A field that starts or runs past the
// last byte gives -200753; the value returned with it means nothing. Width 0 reads as 0.
uint32_t readTedsBits(const tTedsBytes& bytes, uint32_t bitOffset, uint8_t width,
                      nQZTRAX100::tStatus2& status);

// start + raw x step. A field of all ones reads as a quiet NaN.
double readConRes(const tTedsBytes& bytes, uint32_t bitOffset, uint8_t width, double start, double step,
                  nQZTRAX100::tStatus2& status);

// start x (1 + 2 x tolerance)^raw. A field of all ones reads as a quiet NaN.
double readConRelRes(const tTedsBytes& bytes, uint32_t bitOffset, uint8_t width, double start,
                     double tolerance, nQZTRAX100::tStatus2& status);

// The 32 bits at the offset as an IEEE 754 single-precision pattern.
float readTedsFloat(const tTedsBytes& bytes, uint32_t bitOffset, nQZTRAX100::tStatus2& status);

// Appends the templates that follow the basic TEDS, each after its 2-bit selector (0 a standard
// template, 3 the end of the chain, 1 and 2 malformed), until the end of the chain or of the data.
// Fewer than 8 bytes, an unknown template, a length rule that fails, or a last template that ends
// beyond the data (unless the chain holds template 0 or 1, whose legacy sheets may stop short)
// give -200753; the entries found before stay. An entry that cannot be stored gives -50352.
void parseTemplateChain(const tTedsBytes& bytes, tTedsTemplateList& list, nQZTRAX100::tStatus2& status);

// The stream offset just past the template, from its length rule; the entry's own offset when
// the status already failed or the rule fails (-200753).
uint32_t templateEndOffset(const tTedsBytes& bytes, const tTedsTemplateEntry& entry,
                           nQZTRAX100::tStatus2& status);

// Stores -200753 alone (no description, no origin) unless the status already holds an error; a
// warning is overwritten. Used by every bit-level routine and template reader.
void markTedsMalformed(nQZTRAX100::tStatus2& status);

// Whether some entry has the ID; false when the status already failed.
bool containsTemplate(const tTedsTemplateList& list, uint8_t templateID, const nQZTRAX100::tStatus2& status);

// findTemplate, which raises with a description, is the sensor interface's (iTedsSensor.h).

// The fields of one template at its offsets: offset k is stream offset T + k (offsets past 32 bits
// lie past any stream, so reading there fails). Reads give 0 once the status has failed.
class tTedsTemplateFields {
public:
    tTedsTemplateFields(const tTedsBytes& bytes, const tTedsTemplateEntry& entry,
                        nQZTRAX100::tStatus2& status)
        : _bytes(bytes), _entry(entry), _status(status) {}

    uint64_t absolute(uint32_t k) const { return uint64_t{_entry.bitOffset} + k; }
    uint32_t bits(uint32_t k, uint8_t width) const { return readTedsBits(_bytes, at(k), width, _status); }
    bool bit(uint32_t k) const { return bits(k, 1) != 0; }
    double conRes(uint32_t k, uint8_t width, double start, double step) const {
        return readConRes(_bytes, at(k), width, start, step, _status);
    }
    double conRelRes(uint32_t k, uint8_t width, double start, double tolerance) const {
        return readConRelRes(_bytes, at(k), width, start, tolerance, _status);
    }
    double float32(uint32_t k) const { return readTedsFloat(_bytes, at(k), _status); }
    bool failed() const;

private:
    uint32_t at(uint32_t k) const {
        const uint64_t offset = absolute(k);
        return offset > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(offset);
    }

    const tTedsBytes& _bytes;
    const tTedsTemplateEntry& _entry;
    nQZTRAX100::tStatus2& _status;
};

} // namespace nQZTOVK100
