/*
 * Keeps the coefficients of a polynomial output scale and turns them into a scaler on request. The
 * inner output expression is built first, and the factory receives its scaler, or null without
 * one, along with the coefficients.
 */
#include "qzvrql/tOutputPolynomialScaleExpression.h"

#include "qzbriv/tScalerFactory.h"
#include "qzcaba/namedConstants.h"
#include "qztrax/tStatus2.h"
#include "scalingValues.h"

namespace nQZVRQL200 {

namespace {
constexpr char kComponent[] = "qzcabfu";
constexpr char kSource[] = "host/framework/tOutputPolynomialScaleExpression";
using nQZCABA100::kErrorOutOfMemory;
} // namespace

tOutputPolynomialScaleExpression::~tOutputPolynomialScaleExpression() = default;

// Leaves the stored coefficients alone when the status is already fatal; a failed copy is raised
// as out of memory.
void tOutputPolynomialScaleExpression::setScalingValues(const nQZCABS100::tVector<double>& coefficients,
                                                        nQZTRAX100::tStatus2& status) {
    if (status.isNotFatal() && !replaceWithCopies(_coefficients, coefficients))
        QZ_RAISE(status, kErrorOutOfMemory, nullptr);
}

nQZBRIV100::iScaler* tOutputPolynomialScaleExpression::createScaler(const tScalerContext& context,
                                                                    nQZTRAX100::tStatus2& status) {
    nQZBRIV100::iScaler* output = _output ? _output->createScaler(context, status) : nullptr;
    return nQZBRIV100::tScalerFactory::createOutputPolynomialScaler(_coefficients, output, status);
}

} // namespace nQZVRQL200
