/*
 * Converts between UTF-8 and UTF-16 and builds case-folded UTF-16 keys. Decoding yields one code
 * point at a time and the append helpers encode it in the other form, so malformed input becomes
 * U+FFFD instead of stopping the conversion. The toUtf8 overloads for string objects pass their
 * buffer and length to the pointer version, which does the work.
 */
#include "qzhost/textConversion.h"

#include <cstdint>

#include "qzmuv/stringUtilities.h"

namespace nQZHOST {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

void appendUtf16(std::u16string& out, char32_t c) {
    if (c >= 0x10000) {
        // Leaves a 20-bit value, split ten bits per surrogate: U+1F600 becomes 0xF600, giving
        // 0xD83D and 0xDE00.
        c -= 0x10000;
        out += static_cast<char16_t>(0xD800 + (c >> 10));
        out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    } else {
        out += static_cast<char16_t>(c);
    }
}

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

} // namespace

std::u16string toUtf16(const std::string& utf8) {
    std::u16string out;
    const size_t n = utf8.size();
    for (size_t i = 0; i < n;) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        size_t length = lead < 0x80         ? 1
                        : (lead >> 5) == 6  ? 2
                        : (lead >> 4) == 14 ? 3
                        : (lead >> 3) == 30 ? 4
                                            : 0;
        // A stray continuation byte or a sequence cut off by the end costs one byte, so a final E2
        // 82 gives two replacements.
        if (length == 0 || i + length > n) {
            appendUtf16(out, kReplacement);
            ++i;
            continue;
        }
        // The shift strips the length marker from the lead byte: the mask is 0x1F, 0x0F or 0x07
        // for two, three or four bytes.
        char32_t c = length == 1 ? lead : lead & (0x7F >> length);
        bool valid = true;
        for (size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(utf8[i + k]);
            valid = valid && (next >> 6) == 2;
            c = (c << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates and values beyond U+10FFFF are not characters.
        static const char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
        valid = valid && c >= kSmallest[length] && c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF);
        appendUtf16(out, valid ? c : kReplacement);
        // After a bad sequence only the lead is skipped, so a valid character starting among the
        // following bytes is still decoded.
        i += valid ? length : 1;
    }
    return out;
}

std::string toUtf8(const char16_t* text, size_t count) {
    std::string out;
    for (size_t i = 0; i < count; ++i) {
        const char32_t unit = text[i];
        // The i + 1 < count test must precede the reads of text[i + 1]; a high surrogate at the
        // end falls through to the replacement branch.
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < count && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            appendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            ++i;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            appendUtf8(out, kReplacement);
        } else {
            appendUtf8(out, unit);
        }
    }
    return out;
}

std::string toUtf8(const std::u16string& text) {
    return toUtf8(text.data(), text.size());
}

std::string toUtf8(const nQZCABS100::tCaseInsensitiveBasicString& text) {
    return toUtf8(text.c_str(), text.size());
}

std::u16string foldedKey(const char16_t* text, size_t count) {
    std::u16string key;
    key.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        // One unit may fold to several, so foldCase must return no more than the three this buffer
        // holds, and the key can outgrow the reserved count.
        char16_t folded[3];
        key.append(folded, static_cast<size_t>(nQZMUV200::foldCase(text[i], folded)));
    }
    return key;
}

} // namespace nQZHOST
