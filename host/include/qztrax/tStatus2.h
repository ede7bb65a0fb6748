#pragma once

#include <cstdint>

#include "qzkep/export.h"

namespace nQZTRAX100 {

class iStatus2Description;
struct tStatus2Implementation;

// A status: negative code error, positive warning, 0 success; with where it was raised and a
// copy of its description, shared between copies of the status.
class QZHOST_API tStatus2 {
public:
    tStatus2() = default;
    tStatus2(const tStatus2& other);
    tStatus2& operator=(const tStatus2& other);
    ~tStatus2();

    int32_t getCode() const { return statusCode; }
    bool isFatal() const { return statusCode < 0; }
    bool isNotFatal() const { return statusCode >= 0; }

    // Records the code, where it was raised and a copy of the description (or none). The first
    // error wins, an error replaces a warning, and a warning lands only on a status of 0; any
    // other call changes nothing.
    void _allocateImplementationObject(int32_t code, const char* component, const char* source, int32_t line,
                                       const iStatus2Description* description);
    void _assign(const tStatus2& other);
    // Replaces the description by a copy of the given one (null removes it).
    void setDescription(const iStatus2Description* description);
    // Sets the code alone, with no description and no origin.
    void setCode(int32_t code);
    // Releases the description and sets the code to 0.
    void clear();

    const iStatus2Description* getDescription() const;
    // Where the code was raised; "" and 0 when unknown.
    const char* getComponent() const;
    const char* getSource() const;
    int32_t getLine() const;

    tStatus2Implementation* _implementation = nullptr;
    int32_t statusCode = 0;

private:
    void release();
};

// Whether a status of code current takes the new code.
inline bool statusTakes(int32_t current, int32_t code) {
    return code < 0 ? current >= 0 : (code > 0 && current == 0);
}

inline void raiseStatus(tStatus2& status, int32_t code, const char* component, const char* source,
                        int32_t line, const iStatus2Description* description = nullptr) {
    if (statusTakes(status.statusCode, code))
        status._allocateImplementationObject(code, component, source, line, description);
}

// The same rule for a bare 32-bit status.
inline void raiseBare(int32_t& status, int32_t code) {
    if (statusTakes(status, code))
        status = code;
}

} // namespace nQZTRAX100

// Raises a code with the file's own component and source names (kComponent, kSource in scope).
#define QZ_RAISE(status, code, description)                                                                  \
    ::nQZTRAX100::raiseStatus((status), (code), kComponent, kSource, __LINE__, (description))
