/*
 * Hands a voltage channel's input expression up the stack, preferring an attached TEDS linear
 * expression to the one from below.
 */
#include "tVoltageExpert.h"

#include "tInputTEDSLinearScaleExpression.h"

namespace nQZTOVK100 {

namespace {

// The range initializer is named as text, so the compiler does not notice when that class is
// renamed.
constexpr tExpertDeclaration kDeclaration = declareExpert<tVoltageExpert>(
    "nQZTOVK100::tVoltageAttributeRangeInitializer", kOptionInitializedWhateverHappened);

} // namespace

QZ_DEFINE_CLASS(tVoltageExpert)

tVoltageExpert::tVoltageExpert() : tTransducerExpert(kDeclaration) {}

tVoltageExpert::~tVoltageExpert() = default;

void tVoltageExpert::updateConnectionInfo(nQZTRAX100::tStatus2&) {}

nQZVRQL200::iInputExpression* tVoltageExpert::getInputExpression(int32_t& changed,
                                                                 nQZTRAX100::tStatus2& status) {
    // Comes first, so a failed status gives null even with an expression attached.
    if (status.isFatal())
        return nullptr;
    // Its input was set at chain building; the caller's flag stays as it is.
    if (_tedsLinearExpression)
        return _tedsLinearExpression;
    return lowerInputExpression(changed, status);
}

} // namespace nQZTOVK100
