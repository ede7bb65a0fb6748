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

// Defines the class ID and the class record of a host instantiation of a template the module
// also compiles. The class is registered at host load under name, so that module and host share
// one class record and one class ID, and an object written by one side is read back by name on
// the other. implementation names the registration (one per instantiation in a file).
#define QZ_DEFINE_HOST_TEMPLATE_CLASS(Type, name, implementation)                                            \
    template <> const nQZKOB100::tClassID Type::classID{name};                                               \
    namespace {                                                                                              \
    nQZKOB100::tClassImplementation implementation(name, &nQZKOB100::createHostInstance<Type>,               \
                                                   &nQZKOB100::deleteHostInstance, &Type::classID);          \
    }                                                                                                        \
    template <> nQZKOB100::tClass Type::staticGetClass(int32_t&) {                                           \
        static const nQZKOB100::tClass record(&implementation);                                              \
        return record;                                                                                       \
    }
