#pragma once

#include <cstdint>

#include "qzvrql/tInputLinearScaleExpression.h"
#include "tTransducerExpert.h"

namespace nQZTOVK100 {

// An integrated-circuit temperature sensor whose output voltage is linear in temperature, on the
// device's voltage channel: T = slope x V + offset, in degC. It names no range initializer; every
// initialisation gives the slope (1), the offset (0), the maximum (100) and the minimum (0) their
// defaults and finite ranges again, then applies the device's range initializer (6436), while the
// connection attributes keep what they hold. A change of slope or offset pushes the range again.
// The cold-junction expert builds one for a device whose built-in sensor is of this kind.
class tICExpert : public tTransducerExpert {
    QZ_REGISTERED_OBJECT(tICExpert, tTransducerExpert)

public:
    tICExpert();
    ~tICExpert() override;

    void initializeAttributes(nQZTRAX100::tStatus2& status) override;
    // No TEDS path: no normalised expression, and 0 for a normalised value.
    nQZVRQL200::iInputExpression* getNormalizedInputExpression(nQZTRAX100::tStatus2& status) override;
    double normalizedToElectrical(double value, nQZTRAX100::tStatus2& status) override;
    double electricalToNormalized(double value, nQZTRAX100::tStatus2& status) override;
    // The linear expression; the changed flag is raised while a pushed range is pending.
    nQZVRQL200::iInputExpression* getInputExpression(int32_t& changed, nQZTRAX100::tStatus2& status) override;

    const nQZVRQL200::tInputLinearScaleExpression& getLinearExpression() const { return _linearExpression; }

    static const tOwnAttribute kAttributes[];

protected:
    // A slope of 0 cannot be converted back into volts: -200077 naming 6383 and the channel.
    void verifySteps(nQZTRAX100::tStatus2& status) override;
    // Slope and offset over the lower provider's expression.
    void buildSteps(nQZTRAX100::tStatus2& status) override;
    // The defaults and ranges of the first initialisation.
    void bindAttributes(nQZTRAX100::tStatus2& status) override;
    void physicalFromElectrical(double& value, int32_t limitRole, int32_t coerce,
                                nQZTRAX100::tStatus2& status) override;
    void electricalFromPhysical(double& value, int32_t limitRole, int32_t coerce,
                                nQZTRAX100::tStatus2& status) override;

private:
    void giveDefaults(nQZTRAX100::tStatus2& status);
    // Slope and offset after their retrieval strategies; false on a failed status or (with the
    // report) a slope of 0.
    bool readSlopeAndOffset(double& slope, double& offset, nQZTRAX100::tStatus2& status);

    nQZVRQL200::tInputLinearScaleExpression _linearExpression;
    nQZHLX200::tAttribute<double> _slope{nQZCABA100::kAttrIcSlope};
    nQZHLX200::tAttribute<double> _offset{nQZCABA100::kAttrIcOffset};
};

} // namespace nQZTOVK100
