#pragma once

#include "qzcaba/namedConstants.h"
#include <cstdint>

#include "qzcabs/tBasicString.h"
#include "qzcabs/tVector.h"
#include "qzkob/interfaces.h"

namespace nQZKOB100 {

// Reading when every value written has been read already; nothing is read.
using nQZCABA100::kErrorStreamEnd;

// An object stream held in memory: values are read back in the order they were written, each
// with the type it was written with (kErrorStreamTypeMismatch otherwise, and nothing is read).
// A value that cannot be stored reports -50352 and is not written. A text returned by
// readWideText stays valid until the stream is cleared or destroyed.
class QZHOST_API tMemoryObjectStream : public virtual iObjectWriter, public virtual iObjectReader {
public:
    tMemoryObjectStream() = default;
    tMemoryObjectStream(const tMemoryObjectStream&) = delete;
    tMemoryObjectStream& operator=(const tMemoryObjectStream&) = delete;
    ~tMemoryObjectStream() override;

    void writeInt32(int32_t value, nQZTRAX100::tStatus2& status) override;
    void writeUInt32(uint32_t value, nQZTRAX100::tStatus2& status) override;
    void writeDouble(double value, nQZTRAX100::tStatus2& status) override;
    void writeWideText(const char16_t* text, uint32_t count, nQZTRAX100::tStatus2& status) override;

    void readInt32(int32_t& value, nQZTRAX100::tStatus2& status) override;
    void readUInt32(uint32_t& value, nQZTRAX100::tStatus2& status) override;
    void readDouble(double& value, nQZTRAX100::tStatus2& status) override;
    const char16_t* readWideText(uint32_t& count, nQZTRAX100::tStatus2& status) override;

    // Values written, and values read so far.
    uint32_t getValueCount() const { return static_cast<uint32_t>(_values.size()); }
    uint32_t getReadPosition() const { return static_cast<uint32_t>(_next); }
    // Reads again from the first value.
    void rewind() { _next = 0; }
    // Forgets every value.
    void clear();

    void* ___CPPVOXDynamicCast(const tClassID* id) override;
    static const tClassID classID;

private:
    enum class tKind : int32_t { Int32, UInt32, Double, WideText };
    struct tValue {
        tKind kind = tKind::Int32;
        int32_t signedValue = 0;
        uint32_t unsignedValue = 0;
        double doubleValue = 0.0;
        nQZCABS100::tWideString text;
    };

    void append(tValue&& value, nQZTRAX100::tStatus2& status);
    // The next value when it has the kind, else null with the reason in the status.
    const tValue* next(tKind kind, nQZTRAX100::tStatus2& status);

    nQZCABS100::tVector<tValue> _values;
    size_t _next = 0;
};

} // namespace nQZKOB100
