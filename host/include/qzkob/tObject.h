#pragma once

#include <cstddef>
#include <cstdint>

#include "qzkep/export.h"

namespace nQZKOB100 {

// A class's identity in casts is the address of its class-ID variable.
struct tClassID {
    const char* name;
};

class tClass;

// Virtual base of every broker object.
class QZHOST_API tObject {
public:
    tObject() = default;
    tObject(const tObject&) = default;
    tObject& operator=(const tObject&) = default;

    // This object seen as the class with the given ID, or null when it is not one.
    virtual void* ___CPPVOXDynamicCast(const tClassID* id);
    // The object's class record (bare 32-bit status).
    virtual tClass getClass(int32_t& status) const;
    virtual tObject* ___KOBGetTObject();
    virtual ~tObject();

    const void* ___CPPVOXDynamicCast(const tClassID* id) const {
        return const_cast<tObject*>(this)->___CPPVOXDynamicCast(id);
    }

    // Broker objects come from the platform allocator on both sides of the module boundary; a
    // failed allocation yields null and constructs nothing.
    static void* operator new(size_t size) noexcept;
    static void* operator new(size_t, void* memory) noexcept { return memory; }
    static void operator delete(void* memory) noexcept;

    // The record of tObject itself.
    static tClass& getTObjectClass();

    static const tClassID classID;
};

// The object seen as T (T has a static classID), or null.
template <class T> T* kobCast(tObject* object) {
    return object ? static_cast<T*>(object->___CPPVOXDynamicCast(&T::classID)) : nullptr;
}
template <class T> const T* kobCast(const tObject* object) {
    return object ? static_cast<const T*>(object->___CPPVOXDynamicCast(&T::classID)) : nullptr;
}

} // namespace nQZKOB100

// Inside ___CPPVOXDynamicCast: answer for one more class this object is.
#define QZ_CAST_AS(Type, id)                                                                                 \
    do {                                                                                                     \
        if ((id) == &Type::classID)                                                                          \
            return static_cast<void*>(static_cast<Type*>(this));                                             \
    } while (0)
