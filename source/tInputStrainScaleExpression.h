#pragma once

#include <cstdint>

#include "qzvrql/iInputExpression.h"

namespace nQZTOVK100 {

// Bridge voltage of a strain gage to strain, by the host's strain scaler over the input
// expression's values. The strain-gauge expert fills in the parameters.
class tInputStrainScaleExpression : public nQZVRQL200::iInputExpression {
public:
    ~tInputStrainScaleExpression() override;

    // Asks the input expression first, then the host factory with the parameters in their order.
    nQZBRIV100::iScaler* createScaler(const nQZVRQL200::tScalerContext& context,
                                      nQZTRAX100::tStatus2& status) override;
    // No auxiliary expression: null.
    virtual nQZVRQL200::iInputExpression* getAuxiliaryExpression() const;

    void setStrainGageConfiguration(uint32_t configuration) { _strainGageConfiguration = configuration; }
    void setPoissonRatio(double ratio) { _poissonRatio = ratio; }
    void setNominalGageResistance(double resistance) { _nominalGageResistance = resistance; }
    void setLeadWireResistance(double resistance) { _leadWireResistance = resistance; }
    // Volts.
    void setInitialBridgeVoltage(double voltage) { _initialBridgeVoltage = voltage; }
    void setGageFactor(double factor) { _gageFactor = factor; }
    void setGainAdjustment(double gain) { _gainAdjustment = gain; }
    // The excitation in use, volts.
    void setExcitationValue(double excitation) { _excitationValue = excitation; }
    // Not owned; null converts the values as they come.
    void setInputPtr(nQZVRQL200::iInputExpression* input) { _input = input; }

    uint32_t getStrainGageConfiguration() const { return _strainGageConfiguration; }
    double getPoissonRatio() const { return _poissonRatio; }
    double getNominalGageResistance() const { return _nominalGageResistance; }
    double getLeadWireResistance() const { return _leadWireResistance; }
    double getInitialBridgeVoltage() const { return _initialBridgeVoltage; }
    double getGageFactor() const { return _gageFactor; }
    double getGainAdjustment() const { return _gainAdjustment; }
    double getExcitationValue() const { return _excitationValue; }
    nQZVRQL200::iInputExpression* getInputPtr() const { return _input; }

private:
    // What the strain-gauge expert starts from: no division by zero before it fills them in.
    uint32_t _strainGageConfiguration = 0;
    double _poissonRatio = 0.0;
    double _nominalGageResistance = 1.0;
    double _leadWireResistance = 0.0;
    double _initialBridgeVoltage = 0.0;
    double _gageFactor = 1.0;
    double _gainAdjustment = 1.0;
    double _excitationValue = 1.0;
    nQZVRQL200::iInputExpression* _input = nullptr;
};

} // namespace nQZTOVK100
