#pragma once

// The dispatched kernel of the rosette strain scaler (tRosetteStrainScaler.cpp, where the
// geometry and the quantities are written out).
#include <cstddef>
#include <cstdint>

namespace nQZBRIV100 {

// Each combination of the gages: the factors of gages A, B and C, then a constant.
struct tRosetteParameters {
    double u[4];
    double v[4];
    double w[4];
    // kRoot: u + sign sqrt(v^2 + w^2); kAngle: angleScale atan2(v, w); kLinear: u.
    double sign;
    double angleScale;
};
enum class tRosetteForm : uint32_t { kLinear, kRoot, kAngle };

// values holds gage A's strains and receives the quantity; second and third hold gages B and C
// (third null with two gages); n packed doubles each.
void rosetteKernel(double* values, const double* second, const double* third, size_t n,
                   const tRosetteParameters& parameters, tRosetteForm form);

} // namespace nQZBRIV100
