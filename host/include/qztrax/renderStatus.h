#pragma once

#include <string>

#include "qzkep/export.h"

namespace nQZTRAX100 {

class tStatus2;

// One readable line in UTF-8, for people and logs:
// "error -200077 kErrorValueOutOfRange: <description> (qztovku source/misc line 123)".
// "warning" for a positive code and "success" for 0; the constant's name, the origin and the
// description each appear only when the status has them.
QZHOST_API std::string renderStatus(const tStatus2& status);

} // namespace nQZTRAX100
