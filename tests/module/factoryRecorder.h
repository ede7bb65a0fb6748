#pragma once

// What the module's sensor expressions hand to the host's scaler factory. The module tests define
// the sensor creators themselves (factoryRecorder.cpp): each records its arguments on the calling
// thread, then passes them on to the host's own creator unchanged.
#include <string>
#include <vector>

#include "qzbriv/iScaler.h"

struct tFactoryCall {
    std::string creator;
    // Every argument before the scalers, in order, integers included; lists flattened with their
    // lengths first (factoryRecorder.cpp).
    std::vector<double> parameters;
    std::vector<nQZBRIV100::iScaler*> scalers;
};

// The last sensor creator called on this thread; cleared by takeFactoryCall.
tFactoryCall takeFactoryCall();
