#pragma once

#include <cstdint>

#include "qzvrql/tInputLinearScaleExpression.h"
#include "tTransducerExpert.h"

namespace nQZTOVK100 {

// The sensitivity units, names and factors of one kind (the source).
struct tTransformerKind;

// What the LVDT and RVDT experts share: a ratiometric position sensor on the device's voltage
// channel. Its output is V = Vex x S x travel, Vex the excitation in volts and S the sensitivity in
// mV/V per unit of travel, normalised to mV/V per mm (read out in metres) or per degree (read out in
// degrees, the mV taken as 0.001 V). The connection is "4-Wire" or "5-Wire" after the device's
// wire mode 6349, with the voltage excitation terminals and for five wires the ground.
//
// The excitation in use is the user's actual excitation value (6275) once set, else the excitation
// value (6133), which with internal excitation becomes the value the device applies; the device is
// asked for a voltage excitation (6134) where it has a kind. An excitation that is not positive
// and finite cannot scale: -200318 at verification and build. Until the first verification the
// conversions use the configured excitation and sensitivity and refuse one that cannot divide with
// -200077.
class tDifferentialTransformerExpert : public tTransducerExpert {
public:
    enum class tTravel : int32_t { kLinear, kRotary };

    ~tDifferentialTransformerExpert() override;

    // "LVDT 4-Wire" or "LVDT 5-Wire" (RVDT) after the device's wire mode, with the excitation
    // pairs and for five wires the ground. A device without a wire mode: -89000 (the lists stay).
    void updateConnectionInfo(nQZTRAX100::tStatus2& status) override;
    // The excitation ratio over the lower provider's expression (slope 1 / Vex): what a TEDS linear
    // expression stands on.
    nQZVRQL200::iInputExpression* getNormalizedInputExpression(nQZTRAX100::tStatus2& status) override;
    double normalizedToElectrical(double value, nQZTRAX100::tStatus2& status) override;
    double electricalToNormalized(double value, nQZTRAX100::tStatus2& status) override;
    nQZVRQL200::iInputExpression* getInputExpression(int32_t& changed, nQZTRAX100::tStatus2& status) override;
    // The base's; a connection attribute read after the device's wire mode changed is named again.
    nQZHLX200::tAttributeBase* getAttribute(int32_t attributeID, nQZTRAX100::tStatus2& status) override;

    const nQZVRQL200::tInputLinearScaleExpression& getLinearExpression() const { return _linearExpression; }
    double getScalingExcitation() const { return _excitation.inUse(); }
    double getNormalizedSensitivity() const { return _normalized; }

    // The class the attribute rows are written for; not registered.
    static const nQZKOB100::tClassID classID;
    void* ___CPPVOXDynamicCast(const nQZKOB100::tClassID* id) override;
    static const tOwnAttribute kAttributes[];

protected:
    explicit tDifferentialTransformerExpert(tTravel travel);

    // The sensitivity normalised, the source, kind and value pushed, the excitation taken.
    void verifySteps(nQZTRAX100::tStatus2& status) override;
    // The device's excitation taken back, the slope while the range changed, the lower input.
    void buildSteps(nQZTRAX100::tStatus2& status) override;
    // The kind the device is asked for.
    void bindAttributes(nQZTRAX100::tStatus2& status) override;
    // The excitation and sensitivity in use, checked.
    bool conversionBounds(int32_t limitRole, tConversionBounds& bounds,
                          nQZTRAX100::tStatus2& status) override;
    void physicalFromElectrical(double& value, int32_t limitRole, int32_t coerce,
                                nQZTRAX100::tStatus2& status) override;
    void electricalFromPhysical(double& value, int32_t limitRole, int32_t coerce,
                                nQZTRAX100::tStatus2& status) override;
    // The configured sensitivity while a refused limit's settings are tried.
    void useConfiguredSettings(bool configured, nQZTRAX100::tStatus2& status) override;

private:
    // The configured sensitivity in the normalised unit, retrieval strategies first.
    double configuredSensitivity(nQZTRAX100::tStatus2& status);
    // The sensitivity the conversions use; false (and -200077 naming it) when it cannot divide.
    bool sensitivityInUse(double& normalized, nQZTRAX100::tStatus2& status);
    // Vex x S in volts per unit of travel; false when either cannot divide.
    bool voltsPerTravel(double& gain, nQZTRAX100::tStatus2& status);

    const tTransformerKind& _kind;
    nQZVRQL200::tInputLinearScaleExpression _linearExpression;
    nQZHLX200::tAttribute<double> _sensitivity;
    nQZHLX200::tAttribute<int32_t> _units;
    // 6132, 6275 and 6133 are the user's; the kind stays voltage.
    tExcitationAndWiring _excitation;
    double _normalized = 0.0;
    bool _normalizedTaken = false;
    bool _tryingConfigured = false;
    nQZVRQL200::tInputLinearScaleExpression _ratioExpression;
    // The device's wire mode the connection was last named after.
    int32_t _namedWires = 0;
    bool _wiresNamed = false;
};

} // namespace nQZTOVK100
