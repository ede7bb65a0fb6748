#pragma once

#include <cstdint>

#include "qzvrql/iInputExpression.h"

namespace nQZTOVK100 {

// The linear mapping of a TEDS data sheet between the normalized electrical value x and the
// physical value y:
//   kind 0  y = m x + b           kind 1  y = m / (x + b)
//   kind 2  y = m / x + b         kind 3  y = 1 / (m / x + b)
// The host's TEDS linear scaler converts acquired data; the transducer experts convert single
// values with scaleForward and scaleReverse.
class tInputTEDSLinearScaleExpression : public nQZVRQL200::iInputExpression {
public:
    ~tInputTEDSLinearScaleExpression() override;

    // Null at once with an error status; otherwise asks the input expression first, then the host
    // factory (mapping kind, m, b).
    nQZBRIV100::iScaler* createScaler(const nQZVRQL200::tScalerContext& context,
                                      nQZTRAX100::tStatus2& status) override;

    // x to y and y to x. The value comes back unchanged with an error status, with a mapping kind
    // outside 0 to 3 (-229710), and where the mapping has no finite value, a zero divisor among
    // them (-200077 naming the value).
    double scaleForward(double value, nQZTRAX100::tStatus2& status) const;
    double scaleReverse(double value, nQZTRAX100::tStatus2& status) const;

    void setScalingValues(double m, double b) {
        _m = m;
        _b = b;
    }
    void setMappingKind(uint32_t kind) { _mappingKind = kind; }
    // Not owned; null converts the values as they come.
    void setInputPtr(nQZVRQL200::iInputExpression* input) { _input = input; }

    double getM() const { return _m; }
    double getB() const { return _b; }
    uint32_t getMappingKind() const { return _mappingKind; }
    nQZVRQL200::iInputExpression* getInputPtr() const { return _input; }

private:
    double _m = 1.0;
    double _b = 0.0;
    uint32_t _mappingKind = 0;
    nQZVRQL200::iInputExpression* _input = nullptr;
};

} // namespace nQZTOVK100
