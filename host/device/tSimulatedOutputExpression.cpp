/*
 * Supplies the scaler for simulated outputs: one of output direction, which checks buffers but
 * copies no samples.
 */
#include "qzhost/tSimulatedOutputExpression.h"

#include "qzcaba/namedConstants.h"
#include "qzhost/tSimulatedDeviceScaler.h"
#include "qztrax/tStatus2.h"

namespace nQZHOST {

namespace {
constexpr char kComponent[] = "qzhost";
constexpr char kSource[] = "host/device/tSimulatedOutputExpression";
} // namespace

tSimulatedOutputExpression::~tSimulatedOutputExpression() = default;

nQZBRIV100::iScaler* tSimulatedOutputExpression::createScaler(const nQZVRQL200::tScalerContext&,
                                                              nQZTRAX100::tStatus2& status) {
    if (status.isFatal())
        return nullptr;
    // Index 0 is only a filler, as an output scaler uses it neither for a mask nor for an offset.
    // No pointer is kept here; the caller receives the scaler.
    auto* scaler = new tSimulatedDeviceScaler(tSimulatedDeviceScaler::tDirection::kOutput, 0);
    if (!scaler)
        QZ_RAISE(status, nQZCABA100::kErrorOutOfMemory, nullptr);
    return scaler;
}

} // namespace nQZHOST
