#pragma once

#include <cstdint>

#include "qzkob/tClass.h"
#include "qzkob/tObject.h"

// What a registered class needs of its own registration: its class ID, casts and getClass. The
// registration table (classRegistration.cpp) includes every class, so the classes include this
// and not the table's header.

namespace nQZTOVK100 {

// The record of the class's registration (unbound for a class the module does not register). The
// registrations are made at load and constant afterwards, so this keeps no state of its own and
// any thread may ask. Defined with the table.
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
