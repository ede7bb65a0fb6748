#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "qzkob/interfaces.h"
#include "qztrax/tStatus2.h"

namespace nQZTEST {

// An object writer that keeps every value written, in order, so that exports can be compared
// value by value.
class tObjectRecorder : public virtual nQZKOB100::iObjectWriter {
public:
    struct tValue {
        enum class tKind : int32_t { kInt32, kUInt32, kDouble, kWideText } kind;
        int64_t integer = 0;
        double number = 0.0;
        std::u16string text;
        bool operator==(const tValue& other) const {
            return kind == other.kind && integer == other.integer && number == other.number &&
                   text == other.text;
        }
    };

    void writeInt32(int32_t value, nQZTRAX100::tStatus2& status) override;
    void writeUInt32(uint32_t value, nQZTRAX100::tStatus2& status) override;
    void writeDouble(double value, nQZTRAX100::tStatus2& status) override;
    void writeWideText(const char16_t* text, uint32_t count, nQZTRAX100::tStatus2& status) override;
    void* ___CPPVOXDynamicCast(const nQZKOB100::tClassID* id) override;

    std::vector<tValue> values;
};

} // namespace nQZTEST
