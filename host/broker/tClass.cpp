/*
 * Keeps one process-wide list of class registrations and creates and deletes objects through them.
 * A tClassImplementation enters itself when built and leaves when destroyed; forName turns a name
 * into a tClass handle, whose calls go to that registration's functions. The list and the handles
 * hold plain pointers, so a registration must outlive its handles. One mutex guards the list.
 */
#include "qzkob/tClass.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

#include "qzkep/eventLog.h"
#include "qztrax/tStatus2.h"

namespace nQZKOB100 {

namespace {

struct tRegistry {
    std::mutex lock;
    std::vector<const tClassImplementation*> classes; // registration order
};

tRegistry& registry() {
    // Built on first use, so that registrations made during static initialisation find it whatever
    // the file order.
    static tRegistry r;
    return r;
}

} // namespace

tClass tClass::forName(const char* name, int32_t& status) {
    if (status < 0)
        return tClass();
    if (name && *name) {
        tRegistry& r = registry();
        std::lock_guard<std::mutex> guard(r.lock);
        for (const tClassImplementation* c : r.classes)
            if (std::strcmp(c->getName(), name) == 0)
                return tClass(c);
    }
    nQZTRAX100::raiseBare(status, kErrorClassNotRegistered);
    return tClass();
}

tObject* tClass::newInstance(int32_t& status) const {
    if (status < 0)
        return nullptr;
    if (!_implementation) {
        nQZTRAX100::raiseBare(status, kErrorClassNotRegistered);
        return nullptr;
    }
    return _implementation->getCreateFunction()(status);
}

// Unlike newInstance, runs even when status already holds an error, so that cleanup still releases
// the object.
void tClass::deleteInstance(tObject* object, int32_t& status) const {
    if (!_implementation) {
        nQZTRAX100::raiseBare(status, kErrorClassNotRegistered);
        return;
    }
    _implementation->getDeleteFunction()(object, status);
}

const char* tClass::getName() const {
    return _implementation ? _implementation->getName() : "";
}
const tClassID* tClass::getClassID() const {
    return _implementation ? _implementation->getClassID() : nullptr;
}

tClassImplementation::tClassImplementation(const char* name, tCreateFunction create, tDeleteFunction destroy,
                                           const tClassID* classID)
    : _name(nullptr), _create(create), _delete(destroy), _classID(classID), _registered(false) {
    const char* text = name ? name : "";
    const size_t length = std::strlen(text) + 1;
    _name = new char[length];
    std::memcpy(_name, text, length);
    tRegistry& r = registry();
    std::lock_guard<std::mutex> guard(r.lock);
    // The first registration of a name wins; a refused one keeps _registered false and can never
    // be found.
    for (const tClassImplementation* c : r.classes) {
        if (std::strcmp(c->getName(), _name) == 0) {
            _kepLogEvent("qzkobu", "host/broker/tClass", 1, "", "class %s is already registered; refused",
                         _name);
            return;
        }
    }
    if (!*_name || !create || !destroy) {
        _kepLogEvent("qzkobu", "host/broker/tClass", 2, "", "incomplete registration of '%s' refused", _name);
        return;
    }
    r.classes.push_back(this);
    _registered = true;
}

tClassImplementation::~tClassImplementation() {
    if (_registered) {
        tRegistry& r = registry();
        std::lock_guard<std::mutex> guard(r.lock);
        r.classes.erase(std::remove(r.classes.begin(), r.classes.end(), this), r.classes.end());
    }
    // Freed only after the entry has left the list, so that a lookup under the lock never compares
    // a freed name.
    delete[] _name;
}

uint32_t kobRegisteredClassCount() {
    tRegistry& r = registry();
    std::lock_guard<std::mutex> guard(r.lock);
    return static_cast<uint32_t>(r.classes.size());
}

// Null past the end: with three classes, index 3 gives null. Removing a class moves later ones
// down.
const char* kobRegisteredClassName(uint32_t index) {
    tRegistry& r = registry();
    std::lock_guard<std::mutex> guard(r.lock);
    return index < r.classes.size() ? r.classes[index]->getName() : nullptr;
}

} // namespace nQZKOB100
