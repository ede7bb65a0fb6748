/*
 * Copies one channel's doubles out of interleaved raw scans into the caller's buffer and then
 * limits them to the range given at construction. scaleSamples checks the request first, the
 * output side before the input side, and raises through status before a sample has been written.
 * The raw index picks the channel both there and in the stream mask, and it is stored together
 * with the limits by writeExternal.
 */
#include "qzhost/tSimulatedDeviceScaler.h"

#include <cstring>

#include "qzkob/interfaces.h"
#include "qztrax/tStatus2.h"

namespace nQZHOST {

namespace {
constexpr char kComponent[] = "qzhost";
constexpr char kSource[] = "host/device/tSimulatedDeviceScaler";
} // namespace

const nQZKOB100::tClassID tSimulatedDeviceScaler::classID{"nQZHOST::tSimulatedDeviceScaler"};

tSimulatedDeviceScaler::tSimulatedDeviceScaler(tDirection direction, uint32_t rawIndex, double minimum,
                                               double maximum)
    : _direction(direction), _rawIndex(rawIndex), _minimum(minimum), _maximum(maximum) {}

tSimulatedDeviceScaler::~tSimulatedDeviceScaler() = default;

void* tSimulatedDeviceScaler::___CPPVOXDynamicCast(const nQZKOB100::tClassID* id) {
    QZ_CAST_AS(tSimulatedDeviceScaler, id);
    return tReferenceCountingScaler::___CPPVOXDynamicCast(id);
}

bool tSimulatedDeviceScaler::supportsDataType(int32_t code) const {
    return code == nQZBRIV100::kScalerDataTypeFloat64;
}

int32_t tSimulatedDeviceScaler::getOutputDataType() const {
    return nQZBRIV100::kScalerDataTypeScaledFloat64;
}

// Bit _rawIndex stands for this channel, so index 3 gives a mask of 8. Indexes from 64 up give 0,
// because shifting a 64-bit value that far is undefined in C++.
uint64_t tSimulatedDeviceScaler::getStreamDataMask(uint32_t stream, nQZTRAX100::tStatus2& status) {
    if (status.isFatal() || stream != 0 || _direction != tDirection::kInput || _rawIndex >= 64)
        return 0;
    return uint64_t{1} << _rawIndex;
}

// The order and widths must match writeExternal field for field. The direction is not in the
// stream, so it stays as the constructor set it.
void tSimulatedDeviceScaler::readExternal(nQZKOB100::iObjectReader& reader, nQZTRAX100::tStatus2& status) {
    reader.readUInt32(_rawIndex, status);
    reader.readDouble(_minimum, status);
    reader.readDouble(_maximum, status);
}

void tSimulatedDeviceScaler::writeExternal(nQZKOB100::iObjectWriter& writer,
                                           nQZTRAX100::tStatus2& status) const {
    writer.writeUInt32(_rawIndex, status);
    writer.writeDouble(_minimum, status);
    writer.writeDouble(_maximum, status);
}

void tSimulatedDeviceScaler::scaleSamples(void* output, uint32_t outputStrideBytes, const void* input,
                                          uint32_t inputStrideBytes, int32_t inputDataType, uint64_t count,
                                          int32_t outputDataType, nQZTRAX100::tStatus2& status) {
    if (status.isFatal() || count == 0)
        return;
    // A stride of 0 means packed doubles. With a single sample the stride is not used to step, so
    // a short one is refused only for a count above 1.
    const size_t outStride = outputStrideBytes ? outputStrideBytes : sizeof(double);
    if (!nQZBRIV100::isFloat64DataType(outputDataType) || !output ||
        (count > 1 && outStride < sizeof(double))) {
        QZ_RAISE(status, nQZBRIV100::kErrorScalerBufferNotSupported, nullptr);
        return;
    }
    // Here the output buffer is left as it is, and the limits are not applied to it either.
    if (_direction == tDirection::kOutput || !input)
        return;
    const size_t inStride = inputStrideBytes ? inputStrideBytes : sizeof(double);
    if (inputDataType != nQZBRIV100::kScalerDataTypeFloat64 || (count > 1 && inStride < sizeof(double))) {
        QZ_RAISE(status, nQZBRIV100::kErrorScalerBufferNotSupported, nullptr);
        return;
    }
    // The stride spans a whole scan and the index selects a double within it: with index 2 and a
    // stride of 32, sample i is read at byte 16 + 32 * i.
    const auto* from = static_cast<const unsigned char*>(input) + size_t{_rawIndex} * sizeof(double);
    auto* to = static_cast<unsigned char*>(output);
    // memmove rather than memcpy, since input and output may share memory.
    if (inStride == sizeof(double) && outStride == sizeof(double))
        std::memmove(to, from, count * sizeof(double));
    else
        for (uint64_t i = 0; i < count; ++i)
            std::memmove(to + i * outStride, from + i * inStride, sizeof(double));
    if (!saturates())
        return;
    for (uint64_t i = 0; i < count; ++i) {
        double value;
        // Going through memcpy keeps this valid for an output that is not aligned for double.
        std::memcpy(&value, to + i * outStride, sizeof value);
        value = saturate(value, _minimum, _maximum);
        std::memcpy(to + i * outStride, &value, sizeof value);
    }
}

} // namespace nQZHOST
