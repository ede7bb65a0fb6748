#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Writes IEEE 1451.4 TEDS bit streams from values, for tests and fuzz seeds. Written from the
// wire format on its own: it shares nothing with the module's readers, so each checks the other.
//
// Stream bit n is bit n mod 8 of byte n / 8; a field is written least significant bit first.
// Fields go at offsets of the current template (offset 0 is its 8-bit ID); gaps read as zeros.
namespace nQZTEST {

// Raw values of the two TEDS encodings, or nothing when the value cannot be represented: below the
// start, beyond the field, or landing on all ones (which reads as NaN, not as a value).
std::optional<uint32_t> quantiseConRes(double value, uint32_t width, double start, double step);
std::optional<uint32_t> quantiseConRelRes(double value, uint32_t width, double start, double tolerance);

// A calibration-curve term as the TEDS stores it: power on a grid of halves from -32, float32
// coefficient.
struct tTedsCurveTerm {
    double power;
    float coefficient;
};

class tTedsEncoder {
public:
    // A stream that starts with a 64-bit basic TEDS of zeros.
    tTedsEncoder();

    // --- the chain ---
    // A 2-bit selector (0 standard template, 3 end of chain, 1 and 2 malformed) at the end.
    tTedsEncoder& selector(uint32_t value);
    // Selector 0 and the template ID at the end; the template's offsets count from its ID.
    tTedsEncoder& beginTemplate(uint32_t templateID);
    // Zeros up to the current template's offset end; the next selector goes there.
    tTedsEncoder& endTemplate(uint32_t end);
    // The byte-aligned end of templates 0, 1 and 12: offset k rounded down to a byte, plus 8 bits.
    tTedsEncoder& endTemplateAligned(uint32_t k);
    // Selector 3.
    tTedsEncoder& endChain() { return selector(3); }

    // --- fields of the current template ---
    tTedsEncoder& bits(uint32_t k, uint32_t width, uint64_t raw);
    tTedsEncoder& allOnes(uint32_t k, uint32_t width);
    tTedsEncoder& conRes(uint32_t k, uint32_t width, double value, double start, double step);
    tTedsEncoder& conRelRes(uint32_t k, uint32_t width, double value, double start, double tolerance);
    tTedsEncoder& float32(uint32_t k, float value);
    // A calibration-table point: 16-bit domain value ConRes(0, 0.00153), then 21-bit deviation
    // ConRes(-100, 0.0001).
    tTedsEncoder& tablePoint(uint32_t k, double domainValue, double deviation);
    // A calibration-curve segment at k: 13-bit start ConRes(0, 0.0123), 7-bit term count, then 39
    // bits per term (7-bit power ConRes(-32, 0.5), float32 coefficient). Returns the offset after it.
    uint32_t curveSegment(uint32_t k, double start, const std::vector<tTedsCurveTerm>& terms);

    // --- the whole stream ---
    // Keeps the first bitCount bits (bits beyond them and whole bytes past them are dropped).
    tTedsEncoder& truncate(uint64_t bitCount);
    // Stream offset of the current template's ID; offset of the end of the stream written so far.
    uint64_t templateOffset() const { return _template; }
    uint64_t end() const { return _end; }
    // The bytes, the last one padded with zeros.
    std::vector<uint8_t> bytes() const;

    // A value the encoder refused (see quantise..., and fields overlapping the next selector);
    // the first reason, or empty.
    bool failed() const { return !_error.empty(); }
    const std::string& error() const { return _error; }

private:
    void put(uint64_t offset, uint32_t width, uint64_t raw);
    void refuse(const std::string& why);

    std::vector<bool> _bits;
    uint64_t _template = 0;
    uint64_t _end = 0;       // where the next selector goes
    uint64_t _fieldsEnd = 0; // past the last field of the current template
    std::string _error;
};

} // namespace nQZTEST
