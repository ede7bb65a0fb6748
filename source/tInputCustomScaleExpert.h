#pragma once

#include <cstdint>

#include "tCustomScaleExpert.h"
#include "tInputCustomScale.h"

namespace nQZTOVK100 {

// What the custom-scale experts whose chain takes the device's values up (analog and counter
// inputs) do alike: they hold the input form of the scale, load it from what the base retrieved
// and hand up the lower expression through the units conversion and the scale. The concrete expert
// registers under its own class; this class adds no class of its own to the casts.
class tInputCustomScaleExpert : public tCustomScaleExpert {
public:
    const tInputCustomScale& getScale() const { return _scale; }

    // --- tTovkan's ---
    bool isInputProvider() override { return true; }
    bool isOutputProvider() override { return false; }

    // --- tCustomScaleExpert's ---
    void setLinearScaling(double slope, double intercept, nQZTRAX100::tStatus2& status) override;
    void setMapRangesScaling(const tDoubleList& preScaled, const tDoubleList& scaled,
                             nQZTRAX100::tStatus2& status) override;
    void setPolynomialScaling(const tDoubleList& reverse, const tDoubleList& forward,
                              nQZTRAX100::tStatus2& status) override;
    void setTableScaling(const tDoubleList& preScaled, const tDoubleList& scaled,
                         nQZTRAX100::tStatus2& status) override;

    // --- Host interfaces ---
    // The lower expert's expression through the units conversion and the scale, where each applies.
    nQZVRQL200::iInputExpression* getInputExpression(int32_t& changed, nQZTRAX100::tStatus2& status) override;

protected:
    explicit tInputCustomScaleExpert(const tCustomScaleDeclaration& declaration)
        : tCustomScaleExpert(declaration) {}
    ~tInputCustomScaleExpert() override;

    // A value through the scale, when the units come from it, up to scaled values or down to
    // pre-scaled ones; false when a table refused it.
    bool scaleUp(double& value, int32_t coerce, nQZTRAX100::tStatus2& status) const {
        return _fromScale != 1 || _scale.up(value, _scaleType, coerce, status);
    }
    bool scaleDown(double& value, int32_t coerce, nQZTRAX100::tStatus2& status) const {
        return _fromScale != 1 || _scale.down(value, _scaleType, coerce, status);
    }

    tInputCustomScale _scale;
};

} // namespace nQZTOVK100
