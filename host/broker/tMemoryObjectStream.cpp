/*
 * Holds values in memory as a list tagged by kind, written at the end and read back from a cursor.
 * Reads must follow the order and kinds of the writes, because next checks the tag before it hands
 * a value out. A status that is already fatal turns every read and write into a no-op, so callers
 * may chain calls and test once.
 */
#include "qzkob/tMemoryObjectStream.h"

#include <utility>

#include "qzcaba/namedConstants.h"
#include "qztrax/tStatus2.h"

namespace nQZKOB100 {

namespace {
constexpr char kComponent[] = "qzkobu";
constexpr char kSource[] = "host/broker/tMemoryObjectStream";
using nQZCABA100::kErrorOutOfMemory;
} // namespace

const tClassID tMemoryObjectStream::classID{"nQZKOB100::tMemoryObjectStream"};

tMemoryObjectStream::~tMemoryObjectStream() = default;

void* tMemoryObjectStream::___CPPVOXDynamicCast(const tClassID* id) {
    QZ_CAST_AS(tMemoryObjectStream, id);
    QZ_CAST_AS(iObjectWriter, id);
    QZ_CAST_AS(iObjectReader, id);
    return tObject::___CPPVOXDynamicCast(id);
}

// The cursor goes back with the list; otherwise reads would skip values written afterwards.
void tMemoryObjectStream::clear() {
    _values.clear();
    _next = 0;
}

void tMemoryObjectStream::append(tValue&& value, nQZTRAX100::tStatus2& status) {
    if (!_values.push_back(std::move(value)))
        QZ_RAISE(status, kErrorOutOfMemory, nullptr);
}

void tMemoryObjectStream::writeInt32(int32_t value, nQZTRAX100::tStatus2& status) {
    if (status.isFatal())
        return;
    tValue v;
    v.kind = tKind::Int32;
    v.signedValue = value;
    append(std::move(v), status);
}

void tMemoryObjectStream::writeUInt32(uint32_t value, nQZTRAX100::tStatus2& status) {
    if (status.isFatal())
        return;
    tValue v;
    v.kind = tKind::UInt32;
    v.unsignedValue = value;
    append(std::move(v), status);
}

void tMemoryObjectStream::writeDouble(double value, nQZTRAX100::tStatus2& status) {
    if (status.isFatal())
        return;
    tValue v;
    v.kind = tKind::Double;
    v.doubleValue = value;
    append(std::move(v), status);
}

void tMemoryObjectStream::writeWideText(const char16_t* text, uint32_t count, nQZTRAX100::tStatus2& status) {
    if (status.isFatal())
        return;
    tValue v;
    v.kind = tKind::WideText;
    // Null or empty text still adds an entry, so that the matching read finds one.
    if (text && count) {
        v.text.assign(text, count);
        // The size is what shows whether assign got its memory.
        if (v.text.size() != count) {
            QZ_RAISE(status, kErrorOutOfMemory, nullptr);
            return;
        }
    }
    append(std::move(v), status);
}

// The cursor moves only on success. After writeInt32(5), a readDouble raises a type mismatch and
// leaves _next at 0, so readInt32 with a fresh status still gives 5.
const tMemoryObjectStream::tValue* tMemoryObjectStream::next(tKind kind, nQZTRAX100::tStatus2& status) {
    if (status.isFatal())
        return nullptr;
    if (_next >= _values.size()) {
        QZ_RAISE(status, kErrorStreamEnd, nullptr);
        return nullptr;
    }
    const tValue& value = _values[_next];
    if (value.kind != kind) {
        QZ_RAISE(status, kErrorStreamTypeMismatch, nullptr);
        return nullptr;
    }
    ++_next;
    return &value;
}

// On failure value keeps what the caller put there, as in the other reads.
void tMemoryObjectStream::readInt32(int32_t& value, nQZTRAX100::tStatus2& status) {
    if (const tValue* v = next(tKind::Int32, status))
        value = v->signedValue;
}

void tMemoryObjectStream::readUInt32(uint32_t& value, nQZTRAX100::tStatus2& status) {
    if (const tValue* v = next(tKind::UInt32, status))
        value = v->unsignedValue;
}

void tMemoryObjectStream::readDouble(double& value, nQZTRAX100::tStatus2& status) {
    if (const tValue* v = next(tKind::Double, status))
        value = v->doubleValue;
}

// The text belongs to the stream, so copy it before the stream is written to or cleared.
const char16_t* tMemoryObjectStream::readWideText(uint32_t& count, nQZTRAX100::tStatus2& status) {
    const tValue* v = next(tKind::WideText, status);
    if (!v)
        return nullptr;
    count = static_cast<uint32_t>(v->text.size());
    return v->text.c_str();
}

} // namespace nQZKOB100
