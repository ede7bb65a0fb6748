/*
 * Keeps the coefficients of a polynomial input scale and turns them into a scaler on request. The
 * inner input expression is built first, and its scaler is handed to the factory with the
 * coefficients.
 */
#include "qzvrql/tInputPolynomialScaleExpression.h"

#include "qzbriv/tScalerFactory.h"
#include "qzcaba/namedConstants.h"
#include "qztrax/tStatus2.h"
#include "scalingValues.h"

namespace nQZVRQL200 {

namespace {
constexpr char kComponent[] = "qzcabfu";
constexpr char kSource[] = "host/framework/tInputPolynomialScaleExpression";
using nQZCABA100::kErrorOutOfMemory;
} // namespace

tInputPolynomialScaleExpression::~tInputPolynomialScaleExpression() = default;

// Does nothing on a fatal status. A failed copy is raised as out of memory, so the caller learns
// of it only through the status.
void tInputPolynomialScaleExpression::setCoefficients(const nQZCABS100::tVector<double>& coefficients,
                                                      nQZTRAX100::tStatus2& status) {
    if (status.isNotFatal() && !replaceWithCopies(_coefficients, coefficients))
        QZ_RAISE(status, kErrorOutOfMemory, nullptr);
}

nQZBRIV100::iScaler* tInputPolynomialScaleExpression::createScaler(const tScalerContext& context,
                                                                   nQZTRAX100::tStatus2& status) {
    nQZBRIV100::iScaler* input = _input ? _input->createScaler(context, status) : nullptr;
    return nQZBRIV100::tScalerFactory::createInputPolynomialScaler(_coefficients, input, status);
}

} // namespace nQZVRQL200
