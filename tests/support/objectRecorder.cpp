/*
 * Records what an export writes as a flat list of tagged values. Each write appends one entry with
 * the fields its kind does not use left at zero or empty, which lets tValue compare all fields
 * whatever the kind. Once the status is fatal nothing more is appended.
 */
#include "support/objectRecorder.h"

namespace nQZTEST {

void tObjectRecorder::writeInt32(int32_t value, nQZTRAX100::tStatus2& status) {
    if (status.isNotFatal())
        values.push_back({tValue::tKind::kInt32, value, 0.0, {}});
}
void tObjectRecorder::writeUInt32(uint32_t value, nQZTRAX100::tStatus2& status) {
    // The 64-bit field holds the full unsigned range, so 4294967295 does not turn negative.
    if (status.isNotFatal())
        values.push_back({tValue::tKind::kUInt32, value, 0.0, {}});
}
void tObjectRecorder::writeDouble(double value, nQZTRAX100::tStatus2& status) {
    if (status.isNotFatal())
        values.push_back({tValue::tKind::kDouble, 0, value, {}});
}
void tObjectRecorder::writeWideText(const char16_t* text, uint32_t count, nQZTRAX100::tStatus2& status) {
    if (status.isNotFatal())
        values.push_back(
            {tValue::tKind::kWideText, 0, 0.0, std::u16string(text ? text : u"", text ? count : 0)});
}
void* tObjectRecorder::___CPPVOXDynamicCast(const nQZKOB100::tClassID* id) {
    QZ_CAST_AS(nQZKOB100::iObjectWriter, id);
    return nQZKOB100::tObject::___CPPVOXDynamicCast(id);
}

} // namespace nQZTEST
