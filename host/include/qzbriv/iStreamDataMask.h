#pragma once

#include <cstdint>

#include "qzkob/tObject.h"

namespace nQZTRAX100 {
class tStatus2;
}

namespace nQZBRIV100 {

// Which raw channels of an acquisition stream a scaler chain reads: bit i set for raw channel i
// of the stream. Scalers pass the question down to their inputs; a chain that reaches no device
// stage answers 0.
class QZHOST_API iStreamDataMask {
public:
    virtual ~iStreamDataMask();
    // 0 with an error status.
    virtual uint64_t getStreamDataMask(uint32_t stream, nQZTRAX100::tStatus2& status) = 0;
    static const nQZKOB100::tClassID classID;
};

} // namespace nQZBRIV100
