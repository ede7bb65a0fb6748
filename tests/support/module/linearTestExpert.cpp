/*
 * Implements a linear expert for tests and registers a range initializer and a Fahrenheit variant
 * by class name. The slope and offset given at construction feed both paths: the convert methods
 * apply them to single values, while getInputExpression loads them into a scale expression placed
 * over the lower expert's input. A change to the formula must reach both, or limits and samples no
 * longer agree.
 */
#include "support/module/linearTestExpert.h"

#include "misc.h"
#include "qzcaba/namedConstants.h"
#include "qzhlx/attributeCreation.h"
#include "support/testClass.h"

using namespace nQZHLX200;
using nQZTRAX100::tStatus2;

namespace nQZTEST {

namespace {

const tContinuousRangeFlyweight<double> kAnyValue{-1.0e9, 1.0e9, 0};

class tLinearTestRangeInitializer : public virtual iAttributeRangeInitializer {
public:
    // Creates the minimum with default 0 and the maximum with default 100; both share the wide
    // range of plus or minus 1e9, so tests can write values far outside the defaults.
    void initializeRanges(iAttributeProvider& provider, tStatus2& status) override {
        addDoubleAttribute(provider, nQZCABA100::kAttrMin, 0.0, kAnyValue, status);
        addDoubleAttribute(provider, nQZCABA100::kAttrMax, 100.0, kAnyValue, status);
    }
    void* ___CPPVOXDynamicCast(const nQZKOB100::tClassID* id) override {
        QZ_CAST_AS(iAttributeRangeInitializer, id);
        return nQZKOB100::tObject::___CPPVOXDynamicCast(id);
    }
};

const auto gInitializerClass =
    registerTestClass<tLinearTestRangeInitializer>(kLinearTestRangeInitializerClass);
const auto gFahrenheitClass = registerTestClass<tFahrenheitTestExpert>(kFahrenheitTestExpertClass);

} // namespace

const nQZKOB100::tClassID tLinearTestExpert::classID{"test::tLinearTestExpert"};

namespace {
// Names its range initializer itself; a later initialisation puts the range back.
constexpr nQZTOVK100::tExpertDeclaration kDeclaration =
    nQZTOVK100::declareExpert<tLinearTestExpert>(nullptr, nQZTOVK100::kOptionResetRangeOnReinitialization);
} // namespace

// Only the pointer to the initializer name is kept, so the string must outlive the expert; a
// literal or a constant array does.
tLinearTestExpert::tLinearTestExpert(double slope, double offset, const char* initializer)
    : tTransducerExpert(kDeclaration), _slope(slope), _offset(offset), _initializer(initializer) {}

void tLinearTestExpert::getAttributeRangeInitializerClassName(nQZCABS100::tNarrowString& name) {
    name.assign(_initializer);
}

void tLinearTestExpert::convertToPhysical(double& value, int32_t, int32_t, int32_t& inverted,
                                          tStatus2& status) {
    if (status.isFatal())
        return;
    // With slope 1.8 and offset 32, 100 becomes 212.
    value = _slope * value + _offset;
    if (_slope < 0)
        inverted = !inverted;
}

void tLinearTestExpert::convertToElectrical(double& value, int32_t, int32_t, int32_t& inverted,
                                            tStatus2& status) {
    if (status.isFatal())
        return;
    // Undoes convertToPhysical: 212 less 32 is 180, and divided by 1.8 gives 100. A negative slope
    // toggles the flag here too, so a round trip restores it.
    value = (value - _offset) / _slope;
    if (_slope < 0)
        inverted = !inverted;
}

nQZVRQL200::iInputExpression* tLinearTestExpert::getNormalizedInputExpression(tStatus2& status) {
    if (status.isFatal() || !_lowerExpert)
        return nullptr;
    int32_t bare = 0;
    iInputProviderExpert* provider = nQZTOVK100::requireInputProviderExpert(
        _lowerExpert->findInterfaceBelow(iInputProviderExpert::staticGetClass(bare), status), status);
    int32_t changed = 0;
    return provider ? provider->getInputExpression(changed, status) : nullptr;
}

nQZVRQL200::iInputExpression* tLinearTestExpert::getInputExpression(int32_t& changed, tStatus2& status) {
    nQZVRQL200::iInputExpression* below = getNormalizedInputExpression(status);
    if (status.isFatal())
        return nullptr;
    // The returned expression is a member of this expert: it lives no longer than the expert, and
    // each successful call sets up the same object again.
    _scale.setScalingValues(_slope, _offset);
    _scale.setInputPtr(below);
    changed = 1;
    return &_scale;
}

void tLinearTestExpert::verifyConfiguration(tStatus2& status) {
    // The base goes first, so that a failure it finds is already in the status when the channel
    // name is appended.
    tTransducerExpert::verifyConfiguration(status);
    nQZTOVK100::appendChannelNameToStatus(_channelName, status);
}

} // namespace nQZTEST
