#pragma once

#include <cstdint>

#include "qzkob/tClass.h"
#include "qzkob/tObject.h"
#include "qztrax/tStatus2.h"

namespace nQZKOB100 {

// Create function of a host class registered with the broker: nothing on an error status; the
// object from the platform allocator, -50352 when it cannot be had.
template <class C> tObject* createHostInstance(int32_t& status) {
    if (status < 0)
        return nullptr;
    C* object = new C();
    if (!object) {
        nQZTRAX100::raiseBare(status, -50352);
        return nullptr;
    }
    return object;
}

// Delete function of the same classes.
inline void deleteHostInstance(tObject* object, int32_t&) {
    delete object;
}

} // namespace nQZKOB100
