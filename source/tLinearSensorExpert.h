#pragma once

#include <cstdint>

#include "tLinearSensitivity.h"
#include "tTransducerExpert.h"

namespace nQZTOVK100 {

// What the experts for sensors with a voltage proportional to their quantity do alike (the
// accelerometer, velocity, IEPE force and eddy-current probe experts): each stands on the device's
// voltage channel, gives the device the coupling its sensor needs, normalises its sensitivity and
// hands up one linear expression over the device's volts. The concrete expert holds the
// sensitivity (its attribute table lists the component's attributes) and registers under its own
// class; this class adds no class of its own to the casts.
class tLinearSensorExpert : public tTransducerExpert {
public:
    const tLinearSensitivity& getSensitivity() const { return _sensitivity; }

    // The attached TEDS linear expression, else the sensitivity's scale.
    nQZVRQL200::iInputExpression* getInputExpression(int32_t& changed, nQZTRAX100::tStatus2& status) override;

protected:
    // The sensitivity is the concrete expert's member; it is only used once the expert is made.
    tLinearSensorExpert(const tExpertDeclaration& declaration, tLinearSensitivity& sensitivity)
        : tTransducerExpert(declaration), _sensitivity(sensitivity) {}
    ~tLinearSensorExpert() override;

    // The coupling and the normalisation; a sensor that requires its coupling is normalised first.
    void verifySteps(nQZTRAX100::tStatus2& status) override;
    // The slope loaded while the range changed, over the lower provider's expression.
    void buildSteps(nQZTRAX100::tStatus2& status) override;
    void physicalFromElectrical(double& value, int32_t limitRole, int32_t coerce,
                                nQZTRAX100::tStatus2& status) override;
    void electricalFromPhysical(double& value, int32_t limitRole, int32_t coerce,
                                nQZTRAX100::tStatus2& status) override;

    tLinearSensitivity& _sensitivity;
};

} // namespace nQZTOVK100
