#pragma once

#include <cstdint>

#include "qzhlx/expertInterfaces.h"
#include "qzkep/export.h"

namespace nQZHOST {

// The session the task attaches its experts with. The task owns it; the count tells how many
// session references the experts hold, so that tests can see each one given back.
class QZHOST_API tDeviceSession : public nQZHLX200::iReferenceCounted {
public:
    tDeviceSession() = default;
    tDeviceSession(const tDeviceSession&) = delete;
    tDeviceSession& operator=(const tDeviceSession&) = delete;
    virtual ~tDeviceSession();

    void addReference() override;
    void removeReference() override;
    int32_t getReferenceCount() const { return _references; }

private:
    int32_t _references = 0;
};

} // namespace nQZHOST
