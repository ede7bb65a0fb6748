#pragma once

#include <cstdint>

#include "qzcabs/tCaseInsensitiveBasicString.h"

namespace nQZVRQL200 {

// What the host tells a chain of expressions when it asks for their scalers.
struct tScalerContext {
    // The channel the chain serves (for reports), or null.
    const nQZCABS100::tCaseInsensitiveBasicString* channelName = nullptr;
    // Samples the host means to convert per call; 0 leaves block sizes to the scalers.
    uint32_t blockSizeHint = 0;
};

} // namespace nQZVRQL200
