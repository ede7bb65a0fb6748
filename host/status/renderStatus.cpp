#include "qztrax/renderStatus.h"

#include "qzcaba/namedConstants.h"
#include "qztrax/iStatus2Description.h"
#include "qztrax/tStatus2.h"

namespace nQZTRAX100 {

namespace {

void appendCodePoint(std::string& out, uint32_t c) {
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

// UTF-16 to UTF-8; a surrogate without its partner becomes U+FFFD.
void appendUtf8(std::string& out, const char16_t* text, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        const uint32_t unit = text[i];
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < count && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            appendCodePoint(out, 0x10000 + ((unit - 0xD800) << 10) + (text[i + 1] - 0xDC00u));
            ++i;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            appendCodePoint(out, 0xFFFD);
        } else {
            appendCodePoint(out, unit);
        }
    }
}

} // namespace

std::string renderStatus(const tStatus2& status) {
    const int32_t code = status.getCode();
    std::string out = code < 0 ? "error " : code > 0 ? "warning " : "success ";
    out += std::to_string(code);
    if (const char* name = nQZCABA100::nameOfConstant(nQZCABA100::tConstantKind::Status, code)) {
        out += ' ';
        out += name;
    }
    const std::string component = status.getComponent();
    const std::string source = status.getSource();
    if (!component.empty() || !source.empty()) {
        out += " (";
        out += component;
        if (!component.empty() && !source.empty())
            out += ' ';
        out += source;
        out += " line " + std::to_string(status.getLine()) + ")";
    }
    if (const iStatus2Description* description = status.getDescription()) {
        nQZCABS100::tWideString text;
        tStatus2 scratch;
        description->toString(text, scratch);
        // What could be rendered is still worth showing.
        out += ": ";
        appendUtf8(out, text.data(), text.size());
    }
    return out;
}

} // namespace nQZTRAX100
