/*
 * Renders a status as one line of UTF-8 text: severity and code, then the constant's name, the
 * description and the origin, each left out when absent. A bare code -50352 without a known name
 * gives "error -50352".
 */
#include "qztrax/renderStatus.h"

#include "qzcaba/namedConstants.h"
#include "qzhost/textConversion.h"
#include "qztrax/iStatus2Description.h"
#include "qztrax/tStatus2.h"

namespace nQZTRAX100 {

std::string renderStatus(const tStatus2& status) {
    const int32_t code = status.getCode();
    std::string out = code < 0 ? "error " : code > 0 ? "warning " : "success ";
    out += std::to_string(code);
    if (const char* name = nQZCABA100::nameOfConstant(nQZCABA100::tConstantKind::Status, code)) {
        out += ' ';
        out += name;
    }
    if (const iStatus2Description* description = status.getDescription()) {
        nQZCABS100::tWideString text;
        // A failure while rendering the description lands in this scratch status, leaving the
        // reported one untouched.
        tStatus2 scratch;
        description->toString(text, scratch);
        // What could be rendered is still worth showing.
        out += ": ";
        out += nQZHOST::toUtf8(text.data(), text.size());
    }
    // Where it was raised comes last: what a user acts on reads first.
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
    return out;
}

} // namespace nQZTRAX100
