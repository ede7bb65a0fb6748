/*
 * Gives wide strings case-insensitive ordering and equality by supplying a traits class whose
 * compare goes to nQZMUV200::compareNoCase.
 */
#pragma once

#include "qzcabs/tBasicString.h"
#include "qzmuv/stringUtilities.h"

namespace nQZCABS100 {

// Comparison through the case folding of the wide-string utilities.
struct tLocaleConsideringWideStringComparitor {
    static int compare(const char16_t* b1, const char16_t* e1, const char16_t* b2, const char16_t* e2) {
        return nQZMUV200::compareNoCase(b1, e1, b2, e2);
    }
};

struct tLocaleConsideringWideStringCaseForcer {
    static int fold(char16_t unit, char16_t out[3]) { return nQZMUV200::foldCase(unit, out); }
};

// These traits affect compare and the operators built on it; find still matches units exactly, so
// a search for 'a' passes over 'A'.
struct tCaseInsensitiveTraits {
    using tComparitor = tLocaleConsideringWideStringComparitor;
    using tCaseForcer = tLocaleConsideringWideStringCaseForcer;
    static int compare(const char16_t* b1, const char16_t* e1, const char16_t* b2, const char16_t* e2) {
        return tComparitor::compare(b1, e1, b2, e2);
    }
};

using tCaseInsensitiveBasicString = tBasicString<char16_t, tCaseInsensitiveTraits>;

} // namespace nQZCABS100
