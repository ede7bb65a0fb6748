#pragma once

#include <cstdint>

namespace nQZCABS100 {
template <class CharT, class Traits> class tBasicString;
struct tCaseInsensitiveTraits;
using tCaseInsensitiveBasicString = tBasicString<char16_t, tCaseInsensitiveTraits>;
template <class CharT> struct tCaseSensitiveTraits;
using tNarrowString = tBasicString<char, tCaseSensitiveTraits<char>>;
} // namespace nQZCABS100

namespace nQZTRAX100 {
class tStatus2;
}

// Case-insensitive comparison of UTF-16 text and its conversion to narrow text.
namespace nQZMUV200 {

// Writes the case folding of one code unit (one to three units) and returns how many.
int foldCase(char16_t unit, char16_t out[3]);

// -1, 0 or 1: the order of the two strings after case folding, a proper prefix first.
int compareNoCase(const char16_t* begin1, const char16_t* end1, const char16_t* begin2, const char16_t* end2);

bool isEmpty(const nQZCABS100::tCaseInsensitiveBasicString& text);
bool isNotEmpty(const nQZCABS100::tCaseInsensitiveBasicString& text);

// Windows code page of a language: 0 the system ANSI code page, 1 to 3 1252, 4 932, 5 949,
// 6 936, anything else 65535 (none).
uint32_t codePageForLanguage(int32_t language);

void convertToMultiByte(const nQZCABS100::tCaseInsensitiveBasicString& wide,
                        nQZCABS100::tNarrowString& narrow, int32_t language, nQZTRAX100::tStatus2& status);
void convertToMultiByte(const nQZCABS100::tCaseInsensitiveBasicString& wide,
                        nQZCABS100::tNarrowString& narrow, nQZTRAX100::tStatus2& status);

} // namespace nQZMUV200
