#pragma once

#include <cstdint>

#include "qzvrql/iInputExpression.h"

namespace nQZTOVK100 {

// Resistance of an RTD to temperature (Callendar-Van Dusen), by the host's RTD scaler over the
// input expression's values. The RTD expert fills in the parameters.
class tInputRTDScaleExpression : public nQZVRQL200::iInputExpression {
public:
    ~tInputRTDScaleExpression() override;

    // Asks the input expression first, then the host factory with the parameters in their order.
    nQZBRIV100::iScaler* createScaler(const nQZVRQL200::tScalerContext& context,
                                      nQZTRAX100::tStatus2& status) override;
    // No auxiliary expression: null.
    virtual nQZVRQL200::iInputExpression* getAuxiliaryExpression() const;

    void setExcitationCurrent(double current) { _excitationCurrent = current; }
    void setR0(double r0) { _r0 = r0; }
    // Callendar-Van Dusen coefficients of the RTD type in use.
    void setA(double a) { _a = a; }
    void setB(double b) { _b = b; }
    void setC(double c) { _c = c; }
    void setLeadWireResistance(double resistance) { _leadWireResistance = resistance; }
    // The number of wires.
    void setResistanceConfiguration(int32_t configuration) { _resistanceConfiguration = configuration; }
    // Not owned; null converts the values as they come.
    void setInputPtr(nQZVRQL200::iInputExpression* input) { _input = input; }

    double getExcitationCurrent() const { return _excitationCurrent; }
    double getR0() const { return _r0; }
    double getA() const { return _a; }
    double getB() const { return _b; }
    double getC() const { return _c; }
    double getLeadWireResistance() const { return _leadWireResistance; }
    int32_t getResistanceConfiguration() const { return _resistanceConfiguration; }
    nQZVRQL200::iInputExpression* getInputPtr() const { return _input; }

private:
    double _excitationCurrent = 0.0;
    double _r0 = 0.0;
    double _a = 0.0;
    double _b = 0.0;
    double _c = 0.0;
    double _leadWireResistance = 0.0;
    int32_t _resistanceConfiguration = 0;
    nQZVRQL200::iInputExpression* _input = nullptr;
};

} // namespace nQZTOVK100
