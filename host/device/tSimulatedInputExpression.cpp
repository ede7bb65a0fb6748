/*
 * Builds the input scaler for one raw index, handing it the limits as they stand at the time of
 * the call, so later changes to them do not reach a scaler already made.
 */
#include "qzhost/tSimulatedInputExpression.h"

#include <algorithm>
#include <cmath>

#include "qzcaba/namedConstants.h"
#include "qzhost/tSimulatedDeviceScaler.h"
#include "qztrax/tStatus2.h"

namespace nQZHOST {

namespace {
constexpr char kComponent[] = "qzhost";
constexpr char kSource[] = "host/device/tSimulatedInputExpression";
} // namespace

tSimulatedInputExpression::~tSimulatedInputExpression() = default;

nQZBRIV100::iScaler* tSimulatedInputExpression::createScaler(const nQZVRQL200::tScalerContext&,
                                                             nQZTRAX100::tStatus2& status) {
    if (status.isFatal())
        return nullptr;
    double minimum = -HUGE_VAL;
    double maximum = HUGE_VAL;
    // Both limits must be present, otherwise the range stays infinite. They are sorted, so a
    // minimum of 5 with a maximum of -5 gives -5 to 5.
    if (_maximum && _minimum) {
        minimum = std::min(_minimum->getCurrentValue(), _maximum->getCurrentValue());
        maximum = std::max(_minimum->getCurrentValue(), _maximum->getCurrentValue());
    }
    auto* scaler =
        new tSimulatedDeviceScaler(tSimulatedDeviceScaler::tDirection::kInput, _rawIndex, minimum, maximum);
    if (!scaler)
        QZ_RAISE(status, nQZCABA100::kErrorOutOfMemory, nullptr);
    return scaler;
}

} // namespace nQZHOST
