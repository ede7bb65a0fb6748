#pragma once

namespace nQZVRQL200 {

// Direction of a sensor conversion whose scaler converts both ways.
enum tScalingDirection {
    kScalingDirectionForward = 0, // electrical to physical: microvolts to degrees
    kScalingDirectionReverse = 1,
};

} // namespace nQZVRQL200
