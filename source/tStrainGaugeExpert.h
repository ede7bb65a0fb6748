#pragma once

#include <cstdint>

#include "qzvrql/tInputLinearScaleExpression.h"
#include "tInputStrainScaleExpression.h"
#include "tTransducerExpert.h"

namespace nQZTOVK100 {

// A strain gauge wired as a full, half or quarter bridge in one of the seven strain
// configurations (2434), which the device excites and measures as a voltage. The strain
// expression turns the device's volts into strain by the configuration's bridge equation; the
// channel's limits stay inside the strain the equation can reach (the limits are taken when a
// limit changes, not when the gauge's parameters do).
//
// The excitation E is the user's actual excitation value (6275) with internal excitation once set,
// and then within 0.5 V of the excitation the device applies; else the excitation value (6133),
// which with internal excitation becomes the value the device applies. Until the first
// verification the conversions use what is configured; an E that is not positive and finite is
// refused with -200077 rather than divided by.
class tStrainGaugeExpert : public tTransducerExpert {
    QZ_REGISTERED_OBJECT(tStrainGaugeExpert, tTransducerExpert)

public:
    tStrainGaugeExpert();
    ~tStrainGaugeExpert() override;

    // "Strain Gage Full Bridge 1" and so on with internal excitation, the external excitation names
    // otherwise, and the bridge's terminal pairs.
    void updateConnectionInfo(nQZTRAX100::tStatus2& status) override;
    // The lower input divided by E: volts per volt.
    nQZVRQL200::iInputExpression* getNormalizedInputExpression(nQZTRAX100::tStatus2& status) override;
    // x E and x / E.
    double normalizedToElectrical(double value, nQZTRAX100::tStatus2& status) override;
    double electricalToNormalized(double value, nQZTRAX100::tStatus2& status) override;
    // The attached TEDS linear expression, else the strain expression.
    nQZVRQL200::iInputExpression* getInputExpression(int32_t& changed, nQZTRAX100::tStatus2& status) override;

    // The initial bridge offset in volts (getInitialBridgeOffset of bridgeExcitation).
    double getInitialBridgeOffset(nQZTRAX100::tStatus2& status);
    // The strain the configuration's equation reaches, short of its pole, and the volts the bridge
    // gives at its ends.
    void computeStrainRange(nQZTRAX100::tStatus2& status);

    const tInputStrainScaleExpression& getStrainExpression() const { return _strainExpression; }
    double getScalingExcitation() const { return _excitation.inUse(); }
    double getLowStrainLimit() const { return _lowStrain; }
    double getHighStrainLimit() const { return _highStrain; }
    double getLowVoltageLimit() const { return _lowVoltage; }
    double getHighVoltageLimit() const { return _highVoltage; }

    static const tOwnAttribute kAttributes[];

protected:
    // The configurations, excitation and nominal resistance pushed (current values), the Poisson
    // ratio and the actual excitation checked, the strain flag handed to the task, the scaling
    // excitation taken, the limits checked against the strain range.
    void verifySteps(nQZTRAX100::tStatus2& status) override;
    // The scaling excitation taken back, the strain expression loaded over the lower input.
    void buildSteps(nQZTRAX100::tStatus2& status) override;
    // The strain flag starts at 1.
    void bindAttributes(nQZTRAX100::tStatus2& status) override;
    // The voltage and strain limits; the excitation in use made sure of.
    bool conversionBounds(int32_t limitRole, tConversionBounds& bounds,
                          nQZTRAX100::tStatus2& status) override;
    // The configuration's bridge equation and its inverse.
    void physicalFromElectrical(double& value, int32_t limitRole, int32_t coerce,
                                nQZTRAX100::tStatus2& status) override;
    void electricalFromPhysical(double& value, int32_t limitRole, int32_t coerce,
                                nQZTRAX100::tStatus2& status) override;

private:
    // The gauge's parameters as the equations take them.
    struct tGauge {
        int32_t configuration = 0;
        double poissonRatio = 0.0;
        double resistance = 1.0;
        double leadResistance = 0.0;
        double offset = 0.0;
        double gageFactor = 1.0;
        double gain = 1.0;
    };
    bool gauge(tGauge& parameters, nQZTRAX100::tStatus2& status);
    // The strain limits of the gauge's equation: from the side of zero to short of its pole.
    static void strainLimits(const tGauge& g, double& low, double& high);
    // A gage factor that brought the pole within the channel's limits, where the default keeps it
    // outside, is named (-200077) rather than the limit.
    void checkGageFactorKeepsPoleOutside(nQZTRAX100::tStatus2& status);
    // The Poisson ratio of a configuration that uses it: at least 1e-07 (-200077).
    void checkPoissonRatio(nQZTRAX100::tStatus2& status);
    // The user's actual excitation within 0.5 V of the excitation the device applies (-200077).
    void checkActualExcitation(nQZTRAX100::tStatus2& status);
    void handFlagToTask(nQZTRAX100::tStatus2& status);
    template <class A> void pushCurrentBelow(A& own, nQZTRAX100::tStatus2& status);

    tInputStrainScaleExpression _strainExpression;
    nQZHLX200::tSafeAttribute<nQZCABA100::kAttrStrainGageConfiguration> _configuration;
    // 6132, 6134, 6133, 6275 and the lead resistance 6126.
    tExcitationAndWiring _excitation;
    nQZHLX200::tSafeAttribute<nQZCABA100::kAttrPoissonRatio, double> _poissonRatio;
    nQZHLX200::tSafeAttribute<nQZCABA100::kAttrNominalBridgeResistance, double> _nominalResistance;
    nQZHLX200::tSafeAttribute<nQZCABA100::kAttrInitialBridgeVoltage, double> _initialVoltage;
    nQZHLX200::tSafeAttribute<nQZCABA100::kAttrInitialBridgeRatio, double> _initialRatio;
    nQZHLX200::tSafeAttribute<nQZCABA100::kAttrGageFactor, double> _gageFactor;
    nQZHLX200::tSafeAttribute<nQZCABA100::kAttrGainAdjustment, double> _gain;
    nQZHLX200::tSafeAttribute<nQZCABA100::kAttrShuntResistorValue, double> _shuntResistor;
    nQZHLX200::tSafeAttribute<nQZCABA100::kAttrShuntElementLocation> _shuntLocation;
    nQZHLX200::tSafeAttribute<nQZCABA100::kAttrNullingCalibrationClass, tText> _nullingClass;
    nQZHLX200::tSafeAttribute<nQZCABA100::kAttrStrainU32, uint32_t> _strainFlag;
    nQZHLX200::tAttribute<tText> _shuntClass{nQZCABA100::kAttrShuntCalibrationClass};
    double _lowVoltage = -10.0;
    double _highVoltage = 10.0;
    double _lowStrain = -100.0;
    double _highStrain = 100.0;
    nQZVRQL200::tInputLinearScaleExpression _ratiometric;
};

} // namespace nQZTOVK100
