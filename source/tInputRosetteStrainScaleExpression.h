#pragma once

#include <cstdint>

#include "qzvrql/iInputExpression.h"

namespace nQZTOVK100 {

// The strains of two or three gages of a rosette to the quantity its measurement type selects, by
// the host's rosette scaler. The rosette expert fills in the parameters and the gage inputs.
class tInputRosetteStrainScaleExpression : public nQZVRQL200::iInputExpression {
public:
    ~tInputRosetteStrainScaleExpression() override;

    // Asks the third input (when there is one), then the second, then the first; the factory
    // receives them as first, second, third, a missing third as null.
    nQZBRIV100::iScaler* createScaler(const nQZVRQL200::tScalerContext& context,
                                      nQZTRAX100::tStatus2& status) override;
    // No auxiliary expression: null.
    virtual nQZVRQL200::iInputExpression* getAuxiliaryExpression() const;

    void setRosetteType(uint32_t type) { _rosetteType = type; }
    void setRosetteMeasurementType(uint32_t type) { _rosetteMeasurementType = type; }
    void setRosetteOrientation(double orientation) { _rosetteOrientation = orientation; }
    // Not owned. The first two gages are required; the third may be null.
    void setFirstInputPtr(nQZVRQL200::iInputExpression* input) { _first = input; }
    void setSecondInputPtr(nQZVRQL200::iInputExpression* input) { _second = input; }
    void setThirdInputPtr(nQZVRQL200::iInputExpression* input) { _third = input; }

    uint32_t getRosetteType() const { return _rosetteType; }
    uint32_t getRosetteMeasurementType() const { return _rosetteMeasurementType; }
    double getRosetteOrientation() const { return _rosetteOrientation; }
    nQZVRQL200::iInputExpression* getFirstInputPtr() const { return _first; }
    nQZVRQL200::iInputExpression* getSecondInputPtr() const { return _second; }
    nQZVRQL200::iInputExpression* getThirdInputPtr() const { return _third; }

private:
    uint32_t _rosetteType = 0;
    uint32_t _rosetteMeasurementType = 0;
    double _rosetteOrientation = 0.0;
    nQZVRQL200::iInputExpression* _first = nullptr;
    nQZVRQL200::iInputExpression* _second = nullptr;
    nQZVRQL200::iInputExpression* _third = nullptr;
};

} // namespace nQZTOVK100
