/*
 * Loads a custom scale for input channels and puts it to work in their expression chain. The
 * scaling setters each hand one form of the scale to _scale. getInputExpression then stacks the
 * loaded form on what the lower expert delivers, so the scale has to be loaded before the chain is
 * asked for.
 */
#include "tInputCustomScaleExpert.h"

#include "misc.h"

namespace nQZTOVK100 {

using nQZTRAX100::tStatus2;

tInputCustomScaleExpert::~tInputCustomScaleExpert() = default;

void tInputCustomScaleExpert::setLinearScaling(double slope, double intercept, tStatus2& status) {
    _scale.setLinear(slope, intercept, status);
}

void tInputCustomScaleExpert::setMapRangesScaling(const tDoubleList& preScaled, const tDoubleList& scaled,
                                                  tStatus2& status) {
    _scale.setMapRanges(preScaled, scaled, status);
}

void tInputCustomScaleExpert::setPolynomialScaling(const tDoubleList& reverse, const tDoubleList& forward,
                                                   tStatus2& status) {
    _scale.setPolynomial(reverse, forward, status);
}

void tInputCustomScaleExpert::setTableScaling(const tDoubleList& preScaled, const tDoubleList& scaled,
                                              tStatus2& status) {
    _scale.setTable(preScaled, scaled, getScaleNameAttribute().getCurrentValue(), _channelName, status);
}

nQZVRQL200::iInputExpression* tInputCustomScaleExpert::getInputExpression(int32_t& changed,
                                                                          tStatus2& status) {
    nQZHLX200::iInputProviderExpert* provider = requireLowerInputProvider(_lowerExpert, status);
    if (!provider)
        return nullptr;
    nQZVRQL200::iInputExpression* lower = provider->getInputExpression(changed, status);
    if (status.isFatal())
        return nullptr;
    // Only ever raises the flag, so a change the lower expert reported survives an unchanged range
    // here.
    if (isRangeChanged())
        changed = 1;
    // Only the value 1 switches a step on: with _preConversion 0 and _fromScale 1, the scale sits
    // directly on the lower expression.
    return _scale.chain(lower, _preConversion == 1, _fromScale == 1, status);
}

} // namespace nQZTOVK100
