#pragma once

#include <cmath>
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
// Saturation: an analog input's converter cannot report beyond the range it measures in, so a
// raw sample below the stage's minimum is reported as the minimum and one above its maximum as
// the maximum (infinities too); NaN stays NaN. A stage of infinite limits copies unchanged.
// Whatever takes the copy over (a kernel reading the raw column itself) must apply
// saturate() first, before any map of the stages above.
//
// Output: the chain above has already converted the written values into the device's units; the
// stage is where they would leave for the device, so it leaves the buffer as it is.
class QZHOST_API tSimulatedDeviceScaler : public nQZBRIV100::tReferenceCountingScaler {
public:
    enum class tDirection : int32_t { kInput, kOutput };

    // Limits of -inf and inf: no saturation (counters, outputs).
    tSimulatedDeviceScaler(tDirection direction, uint32_t rawIndex, double minimum = -HUGE_VAL,
                           double maximum = HUGE_VAL);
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
    double getMinimum() const { return _minimum; }
    double getMaximum() const { return _maximum; }
    bool saturates() const { return _minimum > -HUGE_VAL || _maximum < HUGE_VAL; }
    // The sample the converter reports for a raw value: within the limits, NaN kept.
    static double saturate(double value, double minimum, double maximum) {
        return value < minimum ? minimum : value > maximum ? maximum : value;
    }

    static const nQZKOB100::tClassID classID;

private:
    tDirection _direction;
    uint32_t _rawIndex;
    double _minimum;
    double _maximum;
};

} // namespace nQZHOST
