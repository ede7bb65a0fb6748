/*
 * Builds a TEDS bit stream as a growing vector with one bool per stream bit and packs it into
 * bytes at the end. A selector or template start sets the origin that later field offsets count
 * from, and the field writers all reach the vector through bits() and put(). A template's end has
 * to be set before the next selector, which is written there. A refusal does not stop the chain;
 * only its first reason is kept.
 */
#include "support/tedsEncoder.h"

#include <cmath>
#include <cstring>

namespace nQZTEST {

namespace {

// The raw value within [0, 2^width - 2]; all ones is reserved for NaN.
std::optional<uint32_t> fitting(double raw, uint32_t width) {
    if (!std::isfinite(raw) || width == 0 || width > 32)
        return std::nullopt;
    // Rounding comes before the range check, so a raw value of -0.4 becomes zero and is kept,
    // while -0.6 is refused.
    const double rounded = std::nearbyint(raw);
    // With a width of 11 this is 2047, so 2046 is the largest raw value that passes.
    const double allOnes = std::ldexp(1.0, static_cast<int>(width)) - 1.0;
    if (rounded < 0.0 || rounded >= allOnes)
        return std::nullopt;
    return static_cast<uint32_t>(rounded);
}

} // namespace

// For -5.0 in 11 bits from -20.48 in steps of 0.02, the raw value is 15.48 / 0.02 = 774.
std::optional<uint32_t> quantiseConRes(double value, uint32_t width, double start, double step) {
    return fitting((value - start) / step, width);
}

std::optional<uint32_t> quantiseConRelRes(double value, uint32_t width, double start, double tolerance) {
    // Negated comparisons refuse NaN as well, which would slip through value <= 0.0.
    if (!(value > 0.0) || !(start > 0.0))
        return std::nullopt;
    // Each count multiplies the value by 1 + 2 x tolerance: 0.01 from 0.0001 at tolerance 0.0001
    // gives ln(100) / ln(1.0002), about 23028.
    return fitting(std::log(value / start) / std::log1p(2.0 * tolerance), width);
}

tTedsEncoder::tTedsEncoder() : _bits(64, false), _end(64), _fieldsEnd(64) {}

void tTedsEncoder::refuse(const std::string& why) {
    if (_error.empty())
        _error = why;
}

void tTedsEncoder::put(uint64_t offset, uint32_t width, uint64_t raw) {
    if (offset + width > _bits.size())
        _bits.resize(offset + width, false);
    // Shifting a 64-bit value by 64 or more is undefined, so positions from 64 up get zeros.
    for (uint32_t i = 0; i < width; ++i)
        _bits[offset + i] = i < 64 && ((raw >> i) & 1) != 0;
}

tTedsEncoder& tTedsEncoder::selector(uint32_t value) {
    if (_fieldsEnd > _end)
        refuse("a field lies past the template's end");
    put(_end, 2, value);
    _end += 2;
    _template = _end;
    _fieldsEnd = _end;
    return *this;
}

tTedsEncoder& tTedsEncoder::beginTemplate(uint32_t templateID) {
    selector(0);
    put(_template, 8, templateID);
    _end = _template + 8;
    _fieldsEnd = _end;
    return *this;
}

tTedsEncoder& tTedsEncoder::endTemplate(uint32_t end) {
    _end = _template + end;
    if (_bits.size() < _end)
        _bits.resize(_end, false);
    return *this;
}

tTedsEncoder& tTedsEncoder::endTemplateAligned(uint32_t k) {
    // The rounding applies to the stream offset, not to k: with the template at bit 66 and k 72,
    // bit 138 gives 136 + 8 = 144, so the template ends at its offset 78.
    const uint64_t aligned = ((_template + k) / 8) * 8 + 8;
    return endTemplate(static_cast<uint32_t>(aligned - _template));
}

tTedsEncoder& tTedsEncoder::bits(uint32_t k, uint32_t width, uint64_t raw) {
    if (width < 64 && (raw >> width) != 0)
        refuse("a raw value wider than its field");
    put(_template + k, width, raw);
    if (_template + k + width > _fieldsEnd)
        _fieldsEnd = _template + k + width;
    return *this;
}

tTedsEncoder& tTedsEncoder::allOnes(uint32_t k, uint32_t width) {
    // In pieces, so that any width can be filled.
    for (uint32_t done = 0; done < width; done += 32) {
        const uint32_t piece = width - done < 32 ? width - done : 32;
        bits(k + done, piece, (uint64_t{1} << piece) - 1);
    }
    return *this;
}

tTedsEncoder& tTedsEncoder::conRes(uint32_t k, uint32_t width, double value, double start, double step) {
    const std::optional<uint32_t> raw = quantiseConRes(value, width, start, step);
    if (!raw) {
        refuse("a ConRes value out of its field");
        return *this;
    }
    return bits(k, width, *raw);
}

tTedsEncoder& tTedsEncoder::conRelRes(uint32_t k, uint32_t width, double value, double start,
                                      double tolerance) {
    const std::optional<uint32_t> raw = quantiseConRelRes(value, width, start, tolerance);
    if (!raw) {
        refuse("a ConRelRes value out of its field");
        return *this;
    }
    return bits(k, width, *raw);
}

tTedsEncoder& tTedsEncoder::float32(uint32_t k, float value) {
    uint32_t pattern;
    std::memcpy(&pattern, &value, sizeof pattern);
    return bits(k, 32, pattern);
}

tTedsEncoder& tTedsEncoder::tablePoint(uint32_t k, double domainValue, double deviation) {
    conRes(k, 16, domainValue, 0.0, 0.00153);
    return conRes(k + 16, 21, deviation, -100.0, 0.0001);
}

uint32_t tTedsEncoder::curveSegment(uint32_t k, double start, const std::vector<tTedsCurveTerm>& terms) {
    conRes(k, 13, start, 0.0, 0.0123);
    bits(k + 13, 7, terms.size());
    uint32_t at = k + 20;
    for (const tTedsCurveTerm& term : terms) {
        conRes(at, 7, term.power, -32.0, 0.5);
        float32(at + 7, term.coefficient);
        at += 39;
    }
    // Two terms in a segment at k 17 give 17 + 20 + 2 x 39 = 115.
    return at;
}

tTedsEncoder& tTedsEncoder::truncate(uint64_t bitCount) {
    if (bitCount < _bits.size())
        _bits.resize(bitCount);
    // The end moves back with the cut, so that a later selector goes right after the bits that
    // were kept.
    if (_end > bitCount)
        _end = bitCount;
    return *this;
}

std::vector<uint8_t> tTedsEncoder::bytes() const {
    std::vector<uint8_t> out((_bits.size() + 7) / 8, 0);
    for (size_t i = 0; i < _bits.size(); ++i)
        if (_bits[i])
            out[i / 8] = static_cast<uint8_t>(out[i / 8] | (1u << (i % 8)));
    return out;
}

} // namespace nQZTEST
