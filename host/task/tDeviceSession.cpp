#include "qzhost/tDeviceSession.h"

namespace nQZHOST {

tDeviceSession::~tDeviceSession() = default;

// Calls into one task do not overlap (the host serialises them), so a plain count will do.
void tDeviceSession::addReference() {
    ++_references;
}

void tDeviceSession::removeReference() {
    --_references;
}

} // namespace nQZHOST
