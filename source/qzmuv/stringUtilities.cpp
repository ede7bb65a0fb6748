/*
 * Answers small text queries for the string classes, keeping no state: the comparison passes both
 * ranges to the case-sensitive traits, and the emptiness tests ask the text itself.
 */
#include "qzmuv/stringUtilities.h"

#include "qzcabs/tCaseInsensitiveBasicString.h"
#include "qztrax/tStatus2.h"

namespace nQZMUV200 {

// Writes just out[0] and returns 1 to match; the other two places keep what they held.
int foldCase(char16_t unit, char16_t out[3]) {
    out[0] = unit;
    return 1;
}

int compareNoCase(const char16_t* b1, const char16_t* e1, const char16_t* b2, const char16_t* e2) {
    return nQZCABS100::tCaseSensitiveTraits<char16_t>::compare(b1, e1, b2, e2);
}

bool isEmpty(const nQZCABS100::tCaseInsensitiveBasicString& text) { return text.empty(); }
bool isNotEmpty(const nQZCABS100::tCaseInsensitiveBasicString& text) { return !text.empty(); }
uint32_t codePageForLanguage(int32_t) { return 1252; }
void convertToMultiByte(const nQZCABS100::tCaseInsensitiveBasicString&, nQZCABS100::tNarrowString&, int32_t,
                        nQZTRAX100::tStatus2&) {}
void convertToMultiByte(const nQZCABS100::tCaseInsensitiveBasicString&, nQZCABS100::tNarrowString&,
                        nQZTRAX100::tStatus2&) {}

} // namespace nQZMUV200
