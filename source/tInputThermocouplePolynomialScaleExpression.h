#pragma once

#include <cstdint>

#include "qzvrql/iInputExpression.h"
#include "qzvrql/tScalingDirection.h"

namespace nQZTOVK100 {

// A thermocouple's reference polynomials over the input expression's values: microvolts to
// degrees Celsius forward, degrees to microvolts in reverse, by the host's multi-range scaler.
class tInputThermocouplePolynomialScaleExpression : public nQZVRQL200::iInputExpression {
public:
    ~tInputThermocouplePolynomialScaleExpression() override;

    // Asks the input expression first, then the host factory with the type and the direction.
    nQZBRIV100::iScaler* createScaler(const nQZVRQL200::tScalerContext& context,
                                      nQZTRAX100::tStatus2& status) override;

    void setThermocoupleType(uint32_t type) { _thermocoupleType = type; }
    void setScalingDirection(nQZVRQL200::tScalingDirection direction) { _direction = direction; }
    // Not owned; null converts the values as they come.
    void setInputPtr(nQZVRQL200::iInputExpression* input) { _input = input; }

    uint32_t getThermocoupleType() const { return _thermocoupleType; }
    nQZVRQL200::tScalingDirection getScalingDirection() const { return _direction; }
    nQZVRQL200::iInputExpression* getInputPtr() const { return _input; }

private:
    uint32_t _thermocoupleType = 0;
    nQZVRQL200::tScalingDirection _direction = nQZVRQL200::kScalingDirectionForward;
    nQZVRQL200::iInputExpression* _input = nullptr;
};

} // namespace nQZTOVK100
