#pragma once

#include "qzcaba/namedConstants.h"
#include <cstdint>

#include "qzkob/tObject.h"

namespace nQZKOB100 {

class tClassImplementation;

using tCreateFunction = tObject* (*)(int32_t& status);
using tDeleteFunction = void (*)(tObject* object, int32_t& status);

// Status of a name that no registered class has (also the empty name).
using nQZCABA100::kErrorClassNotRegistered;

// A class record: a value naming one registration, or none.
class QZHOST_API tClass {
public:
    tClass() = default;
    explicit tClass(const tClassImplementation* implementation) : _implementation(implementation) {}

    // The record of the class registered under the name; an unknown or empty name gives
    // kErrorClassNotRegistered and an unbound record.
    static tClass forName(const char* name, int32_t& status);

    // Runs the registered create function; an unbound record gives kErrorClassNotRegistered.
    tObject* newInstance(int32_t& status) const;
    // Runs the registered delete function.
    void deleteInstance(tObject* object, int32_t& status) const;

    bool isBound() const { return _implementation != nullptr; }
    // The registered name, or "" for an unbound record.
    const char* getName() const;
    const tClassID* getClassID() const;
    const tClassImplementation* getImplementation() const { return _implementation; }

    bool operator==(const tClass& other) const { return _implementation == other._implementation; }
    bool operator!=(const tClass& other) const { return _implementation != other._implementation; }

private:
    const tClassImplementation* _implementation = nullptr;
};

// One registered class. Registers at construction and unregisters at destruction; a second
// registration of a name already registered is refused (isRegistered() answers false) and logged.
class QZHOST_API tClassImplementation {
public:
    tClassImplementation(const char* name, tCreateFunction create, tDeleteFunction destroy,
                         const tClassID* classID);
    ~tClassImplementation();
    tClassImplementation(const tClassImplementation&) = delete;
    tClassImplementation& operator=(const tClassImplementation&) = delete;

    const char* getName() const { return _name; }
    tCreateFunction getCreateFunction() const { return _create; }
    tDeleteFunction getDeleteFunction() const { return _delete; }
    const tClassID* getClassID() const { return _classID; }
    bool isRegistered() const { return _registered; }

private:
    char* _name;
    tCreateFunction _create;
    tDeleteFunction _delete;
    const tClassID* _classID;
    bool _registered;
};

// Registered class names in registration order (the host tool lists them).
QZHOST_API uint32_t kobRegisteredClassCount();
QZHOST_API const char* kobRegisteredClassName(uint32_t index);

} // namespace nQZKOB100
