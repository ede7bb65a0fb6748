#include "qzvrql/tInputTableScaleExpression.h"

#include "qzbriv/tScalerFactory.h"
#include "qztrax/tStatus2.h"

namespace nQZVRQL200 {

namespace {
constexpr char kComponent[] = "qzcabfu";
constexpr char kSource[] = "host/framework/tInputTableScaleExpression";
constexpr int32_t kErrorOutOfMemory = -50352;
} // namespace

tInputTableScaleExpression::~tInputTableScaleExpression() = default;

void tInputTableScaleExpression::setScalingValues(const nQZCABS100::tVector<double>& xValues,
                                                  const nQZCABS100::tVector<double>& yValues,
                                                  nQZTRAX100::tStatus2& status) {
    if (status.isFatal())
        return;
    nQZCABS100::tVector<double> x;
    nQZCABS100::tVector<double> y;
    if (!x.assign(xValues.begin(), xValues.end()) || !y.assign(yValues.begin(), yValues.end())) {
        QZ_RAISE(status, kErrorOutOfMemory, nullptr);
        return;
    }
    _xValues.swap(x);
    _yValues.swap(y);
}

nQZBRIV100::iScaler* tInputTableScaleExpression::createScaler(const tScalerContext& context,
                                                              nQZTRAX100::tStatus2& status) {
    nQZBRIV100::iScaler* input = _input ? _input->createScaler(context, status) : nullptr;
    return nQZBRIV100::tScalerFactory::createInputTableScaler(_xValues, _yValues, input, status);
}

} // namespace nQZVRQL200
