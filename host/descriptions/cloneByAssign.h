#pragma once

#include <cstdint>

#include "qztrax/tStatus2.h"

namespace nQZPLOV100 {

// The clone of a generic description: nothing when the status holds an error; a new C with
// everything of from copied through assign; -50352 with the caller's origin when it cannot be
// allocated, and null (the copy deleted) when the copy fails.
template <class C>
C* cloneByAssign(const C& from, nQZTRAX100::tStatus2& status, const char* component, const char* source,
                 int32_t line) {
    if (status.isFatal())
        return nullptr;
    C* copy = new C();
    if (!copy) {
        nQZTRAX100::raiseStatus(status, -50352, component, source, line);
        return nullptr;
    }
    copy->assign(from, status);
    if (status.isFatal()) {
        delete copy;
        return nullptr;
    }
    return copy;
}

} // namespace nQZPLOV100

// With the file's own component and source names (kComponent, kSource in scope).
#define QZ_CLONE_BY_ASSIGN(from, status)                                                                     \
    ::nQZPLOV100::cloneByAssign((from), (status), kComponent, kSource, __LINE__)
