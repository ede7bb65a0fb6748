#pragma once

#include <cstdint>

#include "qzvrql/iInputExpression.h"

namespace nQZTOVK100 {

// The voltage or resistance of a thermistor to temperature (Steinhart-Hart), by the host's
// thermistor scaler over the input expression's values. The thermistor expert fills in the
// parameters.
class tInputThermistorScaleExpression : public nQZVRQL200::iInputExpression {
public:
    ~tInputThermistorScaleExpression() override;

    // Asks the input expression first, then the host factory with the parameters in their order.
    nQZBRIV100::iScaler* createScaler(const nQZVRQL200::tScalerContext& context,
                                      nQZTRAX100::tStatus2& status) override;
    // No auxiliary expression: null.
    virtual nQZVRQL200::iInputExpression* getAuxiliaryExpression() const;

    // The number of wires.
    void setResistanceConfiguration(int32_t configuration) { _resistanceConfiguration = configuration; }
    void setExcitationKind(uint32_t kind) { _excitationKind = kind; }
    // The excitation in use: amperes or volts by the kind.
    void setExcitationValue(double excitation) { _excitationValue = excitation; }
    // Reference resistor R1.
    void setR1(double r1) { _r1 = r1; }
    void setLeadWireResistance(double resistance) { _leadWireResistance = resistance; }
    // Steinhart-Hart coefficients.
    void setA(double a) { _a = a; }
    void setB(double b) { _b = b; }
    void setC(double c) { _c = c; }
    // The temperature offset of kAttrThermistorExtraParameter.
    void setExtraParameter(double parameter) { _extraParameter = parameter; }
    // Not owned; null converts the values as they come.
    void setInputPtr(nQZVRQL200::iInputExpression* input) { _input = input; }

    int32_t getResistanceConfiguration() const { return _resistanceConfiguration; }
    uint32_t getExcitationKind() const { return _excitationKind; }
    double getExcitationValue() const { return _excitationValue; }
    double getR1() const { return _r1; }
    double getLeadWireResistance() const { return _leadWireResistance; }
    double getA() const { return _a; }
    double getB() const { return _b; }
    double getC() const { return _c; }
    double getExtraParameter() const { return _extraParameter; }
    nQZVRQL200::iInputExpression* getInputPtr() const { return _input; }

private:
    int32_t _resistanceConfiguration = 0;
    uint32_t _excitationKind = 0;
    double _excitationValue = 0.0;
    double _r1 = 0.0;
    double _leadWireResistance = 0.0;
    double _a = 0.0;
    double _b = 0.0;
    double _c = 0.0;
    double _extraParameter = 0.0;
    nQZVRQL200::iInputExpression* _input = nullptr;
};

} // namespace nQZTOVK100
