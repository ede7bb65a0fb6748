#pragma once

#include "qzcaba/namedConstants.h"
#include <cstdint>

#include "qzkob/tObject.h"

namespace nQZTRAX100 {
class tStatus2;
}

namespace nQZKOB100 {

class iObjectReader;
class iObjectWriter;

class QZHOST_API iCloneable : public virtual tObject {
public:
    // A copy of this object, or null (with the reason in the status).
    virtual tObject* clone(nQZTRAX100::tStatus2& status) const = 0;
    static const tClassID classID;
};

class QZHOST_API iExternalizable : public virtual tObject {
public:
    virtual void readExternal(iObjectReader& reader, nQZTRAX100::tStatus2& status) = 0;
    virtual void writeExternal(iObjectWriter& writer, nQZTRAX100::tStatus2& status) const = 0;
    static const tClassID classID;
};

class QZHOST_API iCloneableExternalizable : public virtual iCloneable, public virtual iExternalizable {
public:
    static const tClassID classID;
};

// Inside ___CPPVOXDynamicCast, after the object's own classes: the interfaces every cloneable,
// externalizable object answers to, then tObject.
inline void* castAsCloneableExternalizable(iCloneableExternalizable* object, const tClassID* id) {
    if (id == &iCloneableExternalizable::classID)
        return static_cast<void*>(object);
    if (id == &iCloneable::classID)
        return static_cast<void*>(static_cast<iCloneable*>(object));
    if (id == &iExternalizable::classID)
        return static_cast<void*>(static_cast<iExternalizable*>(object));
    return object->tObject::___CPPVOXDynamicCast(id);
}

// Sequential typed streams. Reading a value of another type than the one written next reports
// kErrorStreamTypeMismatch and reads nothing.
using nQZCABA100::kErrorStreamTypeMismatch;

class QZHOST_API iObjectWriter : public virtual tObject {
public:
    virtual void writeInt32(int32_t value, nQZTRAX100::tStatus2& status) = 0;
    virtual void writeUInt32(uint32_t value, nQZTRAX100::tStatus2& status) = 0;
    virtual void writeDouble(double value, nQZTRAX100::tStatus2& status) = 0;
    virtual void writeWideText(const char16_t* text, uint32_t count, nQZTRAX100::tStatus2& status) = 0;
    static const tClassID classID;
};

class QZHOST_API iObjectReader : public virtual tObject {
public:
    virtual void readInt32(int32_t& value, nQZTRAX100::tStatus2& status) = 0;
    virtual void readUInt32(uint32_t& value, nQZTRAX100::tStatus2& status) = 0;
    virtual void readDouble(double& value, nQZTRAX100::tStatus2& status) = 0;
    // The text and its length; valid until the next read. Null on failure.
    virtual const char16_t* readWideText(uint32_t& count, nQZTRAX100::tStatus2& status) = 0;
    static const tClassID classID;
};

} // namespace nQZKOB100
