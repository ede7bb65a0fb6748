/*
 * Holds a status code and, when there is something to tell, a shared record of its origin and
 * description. Copies of a status share that record by reference count, and the last one to let go
 * destroys it. The record is not edited once it is shared: setDescription builds a new one, and
 * setCode drops it. Running out of memory for the record costs the details, never the code.
 */
#include "qztrax/tStatus2.h"

#include <atomic>
#include <cstring>
#include <new>

#include "qzkep/memory.h"
#include "qztrax/iStatus2Description.h"

namespace nQZTRAX100 {

struct tStatus2Implementation {
    std::atomic<int32_t> references{1};
    char component[32] = {};
    char source[128] = {};
    int32_t line = 0;
    iStatus2Description* description = nullptr;
};

namespace {

void copyText(char* to, size_t capacity, const char* from) {
    if (!from)
        from = "";
    // strncpy adds no terminator when the text fills the space, so the last byte is set by hand: a
    // 32-byte component keeps at most 31 characters.
    std::strncpy(to, from, capacity - 1);
    to[capacity - 1] = 0;
}

iStatus2Description* copyOf(const iStatus2Description* description) {
    if (!description)
        return nullptr;
    // A failed clone is reported to a scratch status, so it does not disturb the status being
    // filled; the description is then simply absent.
    tStatus2 scratch;
    nQZKOB100::tObject* copy = description->clone(scratch);
    iStatus2Description* typed = nQZKOB100::kobCast<iStatus2Description>(copy);
    if (!typed)
        delete copy;
    return typed;
}

tStatus2Implementation* newImplementation() {
    // Memory is asked for without a status, because reporting a failure through one would need
    // another record like this.
    void* memory = _memNewUsingCRT(sizeof(tStatus2Implementation), 0);
    return memory ? new (memory) tStatus2Implementation() : nullptr;
}

void releaseImplementation(tStatus2Implementation* implementation) {
    // fetch_sub returns the count before the subtraction, so 1 means this was the last holder. The
    // record was built by placement new, hence the explicit destructor call before _memDelete.
    if (!implementation || implementation->references.fetch_sub(1) != 1)
        return;
    delete implementation->description;
    implementation->~tStatus2Implementation();
    _memDelete(implementation);
}

} // namespace

tStatus2::tStatus2(const tStatus2& other)
    : _implementation(other._implementation), statusCode(other.statusCode) {
    if (_implementation)
        _implementation->references.fetch_add(1);
}

tStatus2& tStatus2::operator=(const tStatus2& other) {
    if (this != &other)
        _assign(other);
    return *this;
}

tStatus2::~tStatus2() {
    release();
}

void tStatus2::release() {
    releaseImplementation(_implementation);
    _implementation = nullptr;
}

void tStatus2::_allocateImplementationObject(int32_t code, const char* component, const char* source,
                                             int32_t line, const iStatus2Description* description) {
    // statusTakes compares the present code with the new one; when it declines, the earlier code
    // and its origin stay.
    if (!statusTakes(statusCode, code))
        return;
    release();
    statusCode = code;
    _implementation = newImplementation();
    // Without memory for the origin the code still stands.
    if (!_implementation)
        return;
    copyText(_implementation->component, sizeof _implementation->component, component);
    copyText(_implementation->source, sizeof _implementation->source, source);
    _implementation->line = line;
    _implementation->description = copyOf(description);
}

void tStatus2::_assign(const tStatus2& other) {
    if (this == &other)
        return;
    // The new reference is taken before the old one is dropped: for two statuses already sharing a
    // record the count goes 2, 3, 2.
    if (other._implementation)
        other._implementation->references.fetch_add(1);
    release();
    _implementation = other._implementation;
    statusCode = other.statusCode;
}

void tStatus2::setDescription(const iStatus2Description* description) {
    tStatus2Implementation* fresh = newImplementation();
    if (!fresh)
        return;
    if (_implementation) {
        std::memcpy(fresh->component, _implementation->component, sizeof fresh->component);
        std::memcpy(fresh->source, _implementation->source, sizeof fresh->source);
        fresh->line = _implementation->line;
    }
    // Copied before release, so the description passed in may be the one this status holds now.
    fresh->description = copyOf(description);
    release();
    _implementation = fresh;
}

void tStatus2::setCode(int32_t code) {
    // The origin belonged to the old code, so it goes too; unlike a raise, this replaces any code.
    release();
    statusCode = code;
}

void tStatus2::clear() {
    setCode(0);
}

const iStatus2Description* tStatus2::getDescription() const {
    return _implementation ? _implementation->description : nullptr;
}
const char* tStatus2::getComponent() const {
    // Without a record this gives "" and not null, so renderStatus can build a string from it
    // directly.
    return _implementation ? _implementation->component : "";
}
const char* tStatus2::getSource() const {
    return _implementation ? _implementation->source : "";
}
int32_t tStatus2::getLine() const {
    return _implementation ? _implementation->line : 0;
}

} // namespace nQZTRAX100
