#pragma once

#include <cstdint>

#include "qzbriv/tReferenceCountingScaler.h"

namespace nQZHOST {

// The device stage at the bottom of a simulated channel's scaling chain.
//
// Input: the raw data is a block of scans of 64-bit floats (kScalerDataTypeFloat64), one column
// per raw channel of the task: raw channel k of scan i is the double at
// input + i * inputStrideBytes + 8 * k (a stride of 0 means 8: one raw channel). The stage copies
// its own column into the output at the output stride; the samples are in the device's units
// (volts, amperes, hertz). Without raw data (a single value converted in place) it leaves the
// buffer as it is.
//
// Output: the chain above has already converted the written values into the device's units; the
// stage is where they would leave for the device, so it leaves the buffer as it is.
class QZHOST_API tSimulatedDeviceScaler : public nQZBRIV100::tReferenceCountingScaler {
public:
    enum class tDirection : int32_t { kInput, kOutput };

    tSimulatedDeviceScaler(tDirection direction, uint32_t rawIndex);
    tSimulatedDeviceScaler(const tSimulatedDeviceScaler&) = delete;
    tSimulatedDeviceScaler& operator=(const tSimulatedDeviceScaler&) = delete;
    ~tSimulatedDeviceScaler() override;

    using nQZKOB100::tObject::___CPPVOXDynamicCast;
    void* ___CPPVOXDynamicCast(const nQZKOB100::tClassID* id) override;

    bool supportsDataType(int32_t code) const override;
    int32_t getOutputDataType() const override;
    // Bit k of stream 0 for raw channel k; 0 for other streams and output stages.
    uint64_t getStreamDataMask(uint32_t stream, nQZTRAX100::tStatus2& status) override;
    void readExternal(nQZKOB100::iObjectReader& reader, nQZTRAX100::tStatus2& status) override;
    void writeExternal(nQZKOB100::iObjectWriter& writer, nQZTRAX100::tStatus2& status) const override;
    void scaleSamples(void* output, uint32_t outputStrideBytes, const void* input, uint32_t inputStrideBytes,
                      int32_t inputDataType, uint64_t count, int32_t outputDataType,
                      nQZTRAX100::tStatus2& status) override;

    tDirection getDirection() const { return _direction; }
    uint32_t getRawIndex() const { return _rawIndex; }

    static const nQZKOB100::tClassID classID;

private:
    tDirection _direction;
    uint32_t _rawIndex;
};

} // namespace nQZHOST
