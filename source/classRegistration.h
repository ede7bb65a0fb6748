#pragma once

#include <cstdint>
#include <new>

#include "qzkep/memory.h"
#include "qzkob/tClass.h"
#include "qzkob/tObject.h"

namespace nQZTOVK100 {

// Create function of a concrete class: nothing on an error status; the object from the platform
// allocator, which reports its own failure into the status.
template <class T> nQZKOB100::tObject* createInstance(int32_t& status) {
    if (status < 0)
        return nullptr;
    void* memory = _memNewUsingCRT(sizeof(T), 0, &status);
    if (!memory)
        return nullptr;
    T* object = new (memory) T();
    return static_cast<nQZKOB100::tObject*>(object);
}

// Delete function shared by every concrete class.
void deleteInstance(nQZKOB100::tObject* object, int32_t& status);

// Create and delete functions of the abstract bases: both refuse with -88306.
nQZKOB100::tObject* createAbstractInstance(int32_t& status);
void deleteAbstractInstance(nQZKOB100::tObject* object, int32_t& status);

// The record of the class's registration (unbound for a class the module does not register). The
// registrations are made at load and constant afterwards, so this keeps no state of its own and
// any thread may ask.
nQZKOB100::tClass registeredClass(const nQZKOB100::tClassID* classID);

// The class ID, under the class's qualified name, and getClass of a class declared with
// QZ_REGISTERED_OBJECT (or declaring classID and getClass itself).
#define QZ_DEFINE_CLASS(Class)                                                                               \
    const nQZKOB100::tClassID Class::classID{"nQZTOVK100::" #Class};                                         \
    nQZKOB100::tClass Class::getClass(int32_t&) const {                                                      \
        return ::nQZTOVK100::registeredClass(&classID);                                                      \
    }

} // namespace nQZTOVK100

// In the class body of a registered class: its class ID, the casts (own ID first, then the base's),
// getClass and ___KOBGetTObject. QZ_DEFINE_CLASS in the .cpp defines the ID and getClass.
#define QZ_REGISTERED_OBJECT(Class, Base)                                                                    \
public:                                                                                                      \
    static const nQZKOB100::tClassID classID;                                                                \
    void* ___CPPVOXDynamicCast(const nQZKOB100::tClassID* id) override {                                     \
        QZ_CAST_AS(Class, id);                                                                               \
        return Base::___CPPVOXDynamicCast(id);                                                               \
    }                                                                                                        \
    const void* ___CPPVOXDynamicCast(const nQZKOB100::tClassID* id) const {                                  \
        return const_cast<Class*>(this)->___CPPVOXDynamicCast(id);                                           \
    }                                                                                                        \
    nQZKOB100::tClass getClass(int32_t& status) const override;                                              \
    nQZKOB100::tObject* ___KOBGetTObject() override {                                                        \
        return static_cast<nQZKOB100::tObject*>(this);                                                       \
    }
