#pragma once

#include <cstdint>

#include "qzvrql/tInputLinearScaleExpression.h"
#include "tTransducerExpert.h"

namespace nQZTOVK100 {

// A current measured as the voltage across a shunt resistor: the device below measures volts, the
// channel is in amperes, I = V / R. The shunt sits inside the device (internal) or in the user's
// wiring (external); the connection is named after that. 6109 and 6110 hold the range in amperes
// and go down to the device as volts (I x R).
//
// With an internal shunt the resistance in use is the default the range initializers gave (the
// device's), whatever the user asked for; the user's value stays visible as the desired one.
class tCurrentExpert : public tTransducerExpert {
    QZ_REGISTERED_OBJECT(tCurrentExpert, tTransducerExpert)

public:
    tCurrentExpert();
    ~tCurrentExpert() override;

    // "Current Int Res" or "Current Ext Res" by the shunt location, then the terminal lists.
    void updateConnectionInfo(nQZTRAX100::tStatus2& status) override;
    // The expert's own 1/R scale over the device's input.
    nQZVRQL200::iInputExpression* getNormalizedInputExpression(nQZTRAX100::tStatus2& status) override;
    // x * R and x / R.
    double normalizedToElectrical(double value, nQZTRAX100::tStatus2& status) override;
    double electricalToNormalized(double value, nQZTRAX100::tStatus2& status) override;
    // The attached TEDS linear expression, else the own scale; the changed flag is raised (never
    // lowered) while a pushed range is pending.
    nQZVRQL200::iInputExpression* getInputExpression(int32_t& changed, nQZTRAX100::tStatus2& status) override;

    const nQZVRQL200::tInputLinearScaleExpression& getInputScaleExpression() const { return _inputScale; }

    static const tOwnAttribute kAttributes[];

protected:
    // The resistance in use follows the location: with an internal shunt the device's default,
    // with an external one the user's value.
    void verifySteps(nQZTRAX100::tStatus2& status) override;
    // The 1/R scale over the lower provider's expression (-89000 without one).
    void buildSteps(nQZTRAX100::tStatus2& status) override;

private:
    // R: the current value of 6131 after its retrieval strategy.
    double shuntResistance(nQZTRAX100::tStatus2& status);

    nQZVRQL200::tInputLinearScaleExpression _inputScale;
    nQZHLX200::tAttribute<int32_t> _shuntLocation{nQZCABA100::kAttrShuntResistorLocation};
    nQZHLX200::tAttribute<double> _shuntResistance{nQZCABA100::kAttrShuntResistorValue};
    // Whether the device's resistance replaced the user's in the current value of 6131, and the
    // user's value it replaced.
    int32_t _deviceShuntInUse = 0;
    double _usersResistance = 0.0;
};

} // namespace nQZTOVK100
