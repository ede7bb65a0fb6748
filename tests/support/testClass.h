#pragma once

#include <cstdint>

#include "qzkob/tClass.h"
#include "qzkob/tObject.h"

namespace nQZTEST {

// A class of a test registered with the broker while this object lives. Its instances are made
// with new T and deleted through their virtual destructor; they answer getClass and
// ___KOBGetTObject themselves, so T needs neither (T may leave them pure). When T is registered
// under several names at once, getClass answers the latest registration.
template <class T> class tTestClass {
public:
    explicit tTestClass(const char* name) : _id{name}, _implementation(name, &create, &destroy, &_id) {
        if (_implementation.isRegistered()) {
            _previous = gLatest;
            gLatest = &_implementation;
        }
    }
    ~tTestClass() {
        if (gLatest == &_implementation)
            gLatest = _previous;
    }
    tTestClass(const tTestClass&) = delete;
    tTestClass& operator=(const tTestClass&) = delete;

    // False when the name was registered already (the broker keeps the first).
    bool isRegistered() const { return _implementation.isRegistered(); }
    const char* getName() const { return _implementation.getName(); }
    nQZKOB100::tClass getClass() const { return nQZKOB100::tClass(&_implementation); }

private:
    class tInstance final : public T {
    public:
        nQZKOB100::tClass getClass(int32_t&) const override { return nQZKOB100::tClass(gLatest); }
        nQZKOB100::tObject* ___KOBGetTObject() override { return static_cast<nQZKOB100::tObject*>(this); }
    };
    static nQZKOB100::tObject* create(int32_t& status) {
        if (status < 0)
            return nullptr;
        return static_cast<nQZKOB100::tObject*>(new tInstance);
    }
    static void destroy(nQZKOB100::tObject* object, int32_t& status) {
        if (status >= 0)
            delete object;
    }

    static inline const nQZKOB100::tClassImplementation* gLatest = nullptr;
    const nQZKOB100::tClassID _id;
    nQZKOB100::tClassImplementation _implementation;
    const nQZKOB100::tClassImplementation* _previous = nullptr;
};

// Registers T under the name for as long as the result lives:
//     const auto gSensorClass = nQZTEST::registerTestClass<tSensor>("test::tSensor");
template <class T> tTestClass<T> registerTestClass(const char* name) {
    return tTestClass<T>(name);
}

} // namespace nQZTEST
