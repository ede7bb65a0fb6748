#pragma once

#include <cstdint>

#include "tTedsMicrophoneSensor.h"

namespace nQZTOVK100 {

// A microphone's legacy data sheet (template 12): its sensitivity in millivolts per pascal,
// written and scaled as the standard one.
class tTedsLegacyMicrophoneSensor : public tTedsMicrophoneSensor {
public:
    tTedsLegacyMicrophoneSensor(const tTedsBytes& bytes, nQZTRAX100::tStatus2& status);
};

} // namespace nQZTOVK100
