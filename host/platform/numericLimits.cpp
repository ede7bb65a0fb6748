/*
 * Gives the host's own numeric_limits<double> the standard library's infinity.
 */
#include "qzjem/numericLimits.h"

#include <limits>

namespace nQZJEM100 {
double numeric_limits<double>::infinity() {
    return std::numeric_limits<double>::infinity();
}
} // namespace nQZJEM100
