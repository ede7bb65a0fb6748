#pragma once

#include <cstdint>
#include <new>

#include "qzkep/memory.h"
#include "qzkob/tObject.h"
#include "registeredObject.h"

// The functions behind every registered name. Only the registration table uses them (and the
// tests of the table); a class includes registeredObject.h instead.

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

} // namespace nQZTOVK100
