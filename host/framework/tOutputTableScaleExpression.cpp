/*
 * Keeps the x and y coordinates of an output table scale and turns them into a scaler on request.
 * The inner output expression is built first and its scaler, or null without one, goes to the
 * factory with both vectors.
 */
#include "qzvrql/tOutputTableScaleExpression.h"

#include "qzbriv/tScalerFactory.h"
#include "qzcaba/namedConstants.h"
#include "qztrax/tStatus2.h"
#include "scalingValues.h"

namespace nQZVRQL200 {

namespace {
constexpr char kComponent[] = "qzcabfu";
constexpr char kSource[] = "host/framework/tOutputTableScaleExpression";
using nQZCABA100::kErrorOutOfMemory;
} // namespace

tOutputTableScaleExpression::~tOutputTableScaleExpression() = default;

// Does nothing on a fatal status. Both axes are replaced in one call, and a failed copy of either
// is raised as out of memory.
void tOutputTableScaleExpression::setScalingValues(const nQZCABS100::tVector<double>& xCoordinates,
                                                   const nQZCABS100::tVector<double>& yCoordinates,
                                                   nQZTRAX100::tStatus2& status) {
    if (status.isNotFatal() && !replaceWithCopies(_xCoordinates, xCoordinates, _yCoordinates, yCoordinates))
        QZ_RAISE(status, kErrorOutOfMemory, nullptr);
}

nQZBRIV100::iScaler* tOutputTableScaleExpression::createScaler(const tScalerContext& context,
                                                               nQZTRAX100::tStatus2& status) {
    nQZBRIV100::iScaler* output = _output ? _output->createScaler(context, status) : nullptr;
    return nQZBRIV100::tScalerFactory::createOutputTableScaler(_xCoordinates, _yCoordinates, output, status);
}

} // namespace nQZVRQL200
