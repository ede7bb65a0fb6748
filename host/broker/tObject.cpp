/*
 * Gives every object its root: the end of the cast chain, an allocator and the IDs of the shared
 * interfaces.
 */
#include "qzkob/tObject.h"

#include "qzkep/memory.h"
#include "qzkob/interfaces.h"
#include "qzkob/tClass.h"

namespace nQZKOB100 {

const tClassID tObject::classID{"nQZKOB100::tObject"};
const tClassID iCloneable::classID{"nQZKOB100::iCloneable"};
const tClassID iExternalizable::classID{"nQZKOB100::iExternalizable"};
const tClassID iCloneableExternalizable::classID{"nQZKOB100::iCloneableExternalizable"};
const tClassID iObjectReader::classID{"nQZKOB100::iObjectReader"};
const tClassID iObjectWriter::classID{"nQZKOB100::iObjectWriter"};

void* tObject::___CPPVOXDynamicCast(const tClassID* id) {
    // IDs match by address, not by name.
    return id == &classID ? this : nullptr;
}

tClass tObject::getClass(int32_t&) const {
    return getTObjectClass();
}

tObject* tObject::___KOBGetTObject() {
    return this;
}

tObject::~tObject() = default;

// Being noexcept, a null result makes the new expression yield null without running the
// constructor, which is why callers test for it.
void* tObject::operator new(size_t size) noexcept {
    return _memNewUsingCRT(size, 0);
}
void tObject::operator delete(void* memory) noexcept {
    _memDelete(memory);
}

tClass& tObject::getTObjectClass() {
    static tClass record;
    return record;
}

} // namespace nQZKOB100
