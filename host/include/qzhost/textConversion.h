#pragma once

#include <cstddef>
#include <string>

#include "qzcabs/tCaseInsensitiveBasicString.h"
#include "qzkep/export.h"

// UTF-8 for people and files, UTF-16 for the host's wide strings.
namespace nQZHOST {

// Invalid sequences and unpaired surrogates become U+FFFD.
QZHOST_API std::u16string toUtf16(const std::string& utf8);
QZHOST_API std::string toUtf8(const char16_t* text, size_t count);
QZHOST_API std::string toUtf8(const std::u16string& text);
QZHOST_API std::string toUtf8(const nQZCABS100::tCaseInsensitiveBasicString& text);

// The text as the host's names compare (case folded): the key of the host's indexes by name.
QZHOST_API std::u16string foldedKey(const char16_t* text, size_t count);
inline std::u16string foldedKey(const nQZCABS100::tCaseInsensitiveBasicString& text) {
    return foldedKey(text.c_str(), text.size());
}

inline std::u16string toU16(const nQZCABS100::tCaseInsensitiveBasicString& text) {
    return std::u16string(text.c_str(), text.size());
}

} // namespace nQZHOST
