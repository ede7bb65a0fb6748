#pragma once

#include <cstdint>

#include "qzvrql/tInputLinearScaleExpression.h"
#include "tInputRTDScaleExpression.h"
#include "tTransducerExpert.h"

namespace nQZTOVK100 {

// A resistive temperature detector on the device's voltage channel: volts below, degrees Celsius
// here. The sensor follows Callendar-Van Dusen, R(T) = R0 (1 + A T + B T^2 + C (T - 100) T^3) (C
// below 0 degC only), with the coefficient set of its type or the user's own (custom type). The
// range goes down as the voltage R0 (1 + A T + B T^2) I at the excitation current I; the acquired
// volts go up through the host's RTD scaler.
//
// I is the user's actual excitation value (6275) once set, else the excitation value (6133), which
// with internal excitation takes the value the device really applies before the range goes down. A
// change of R0, the type, the custom coefficients or the current pushes the range again and
// recomputes the electrical limits. Until the first verification the conversions use what is configured; a
// current that is not positive and finite is refused with -200077 rather than divided by, and so is a custom
// A that is not positive (the inverse needs A > 0).
class tRTDExpert : public tTransducerExpert {
    QZ_REGISTERED_OBJECT(tRTDExpert, tTransducerExpert)

public:
    // Callendar-Van Dusen coefficients.
    struct tCoefficients {
        double a;
        double b;
        double c;
    };

    tRTDExpert();
    ~tRTDExpert() override;

    // "Resistive Temperature N-Wire" with internal excitation and the excitation terminals;
    // "Resistive Temperature Ext Excit" with external excitation.
    void updateConnectionInfo(nQZTRAX100::tStatus2& status) override;
    // The resistance: the device's input over I, less the leads.
    nQZVRQL200::iInputExpression* getNormalizedInputExpression(nQZTRAX100::tStatus2& status) override;
    // (x + L) I and x / I - L, L the lead resistance the wiring leaves in.
    double normalizedToElectrical(double value, nQZTRAX100::tStatus2& status) override;
    double electricalToNormalized(double value, nQZTRAX100::tStatus2& status) override;
    // The attached TEDS linear expression, else the RTD scale; the changed flag is raised (never
    // lowered) while a pushed range is pending.
    nQZVRQL200::iInputExpression* getInputExpression(int32_t& changed, nQZTRAX100::tStatus2& status) override;

    const tInputRTDScaleExpression& getRTDScaleExpression() const { return _rtdExpression; }
    const nQZVRQL200::tInputLinearScaleExpression& getResistanceExpression() const {
        return _resistanceExpression;
    }
    double getExcitationInUse() const { return _excitation.inUse(); }
    double getElectricalLow() const { return _electricalLow; }
    double getElectricalHigh() const { return _electricalHigh; }
    const tCoefficients& getCoefficientsInUse() const { return _coefficients; }

    static const tOwnAttribute kAttributes[];

protected:
    // The excitation and wiring pushed; the current, coefficient set and electrical limits in use.
    void verifySteps(nQZTRAX100::tStatus2& status) override;
    // The device's excitation taken back, the RTD scale set over the lower provider's expression.
    void buildSteps(nQZTRAX100::tStatus2& status) override;
    // The electrical limits for the current, R0 and set in use and [-273.15, 800] degC, each checked
    // (-200077 without coerce) or clamped before the conversion, a TEDS linear expression's too.
    bool conversionBounds(int32_t limitRole, tConversionBounds& bounds,
                          nQZTRAX100::tStatus2& status) override;
    // Volts to degrees through the inverse of Callendar-Van Dusen.
    void physicalFromElectrical(double& value, int32_t limitRole, int32_t coerce,
                                nQZTRAX100::tStatus2& status) override;
    // Degrees to volts, (R0 (1 + A T + B T^2 + C (T - 100) T^3) + leads) I, C below 0 degC only.
    void electricalFromPhysical(double& value, int32_t limitRole, int32_t coerce,
                                nQZTRAX100::tStatus2& status) override;
    // The coefficient set of the type and custom coefficients as configured while a refused
    // limit's settings are tried, then the set in use again.
    void useConfiguredSettings(bool configured, nQZTRAX100::tStatus2& status) override;

private:
    bool isCustomType(nQZTRAX100::tStatus2& status);
    // The set of 4146 (the custom one from 4112, 4113, 4115); a custom A below 1e-300: -200077
    // naming 4112. Another type keeps the set given.
    void chooseCoefficients(tCoefficients& coefficients, nQZTRAX100::tStatus2& status);
    // A custom set whose limits at -273.15 and 800 degC, or their conversion back, are not finite:
    // -200077 naming the coefficient to blame and the channel.
    void checkCustomSetConverts(nQZTRAX100::tStatus2& status);
    // Before the first verification: the configured current and set, and their electrical limits.
    bool ensureSettingsInUse(nQZTRAX100::tStatus2& status);
    void computeElectricalLimits(nQZTRAX100::tStatus2& status);
    // Whether a custom coefficient lost its valid mark while the custom type is in use.
    bool customCoefficientsUnprocessed(nQZTRAX100::tStatus2& status);

    nQZVRQL200::tInputLinearScaleExpression _resistanceExpression;
    tInputRTDScaleExpression _rtdExpression;
    nQZHLX200::tAttribute<int32_t> _rtdType{nQZCABA100::kAttrRtdType};
    nQZHLX200::tAttribute<double> _r0{nQZCABA100::kAttrRtdR0};
    nQZHLX200::tAttribute<double> _a{nQZCABA100::kAttrRtdA};
    nQZHLX200::tAttribute<double> _b{nQZCABA100::kAttrRtdB};
    nQZHLX200::tAttribute<double> _c{nQZCABA100::kAttrRtdC};
    // 6132, 6134, 6133, 6275, the wiring 6273 and the lead resistance 6126.
    tExcitationAndWiring _excitation;
    double _electricalLow = 0.0;
    double _electricalHigh = 0.0;
    tCoefficients _coefficients = {0.0, 0.0, 0.0};
    tCoefficients _takenCoefficients = {0.0, 0.0, 0.0};
    // Whether verification has chosen the current and set in use.
    int32_t _inUseComputed = 0;
};

} // namespace nQZTOVK100
