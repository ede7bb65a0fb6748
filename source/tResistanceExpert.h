#pragma once

#include <cstdint>

#include "qzvrql/tInputLinearScaleExpression.h"
#include "tTransducerExpert.h"

namespace nQZTOVK100 {

// A resistance measured by driving a known current I through it and measuring the voltage across
// it with two, three or four wires: volts below, ohms here, R = V / I - lead offset (the leads the
// wiring leaves in the measurement: two with 2 wires, one with 3, none with 4). With internal
// excitation the device supplies the current: the expert pushes the excitation and the wiring down
// and names the connection with its excitation terminals; with external excitation it only scales.
//
// I is the user's actual excitation value (6275) once set, else the excitation value (6133), which
// with internal excitation takes the value the device really applies before the range goes down.
// Until the first verification the conversions use what is configured; a current that is not
// positive and finite is refused with -200077 rather than divided by.
class tResistanceExpert : public tTransducerExpert {
    QZ_REGISTERED_OBJECT(tResistanceExpert, tTransducerExpert)

public:
    tResistanceExpert();
    ~tResistanceExpert() override;

    // "Resistive N-Wire" with internal excitation and the excitation terminals; "Current Ext Res"
    // with external excitation.
    void updateConnectionInfo(nQZTRAX100::tStatus2& status) override;
    // The expert's own 1/I scale less the lead offset over the device's input.
    nQZVRQL200::iInputExpression* getNormalizedInputExpression(nQZTRAX100::tStatus2& status) override;
    // (x + lead) * I and x / I - lead.
    double normalizedToElectrical(double value, nQZTRAX100::tStatus2& status) override;
    double electricalToNormalized(double value, nQZTRAX100::tStatus2& status) override;
    // The attached TEDS linear expression, else the own scale; the changed flag is raised (never
    // lowered) while a pushed range is pending.
    nQZVRQL200::iInputExpression* getInputExpression(int32_t& changed, nQZTRAX100::tStatus2& status) override;

    const nQZVRQL200::tInputLinearScaleExpression& getInputScaleExpression() const { return _inputScale; }
    double getExcitationInUse() const { return _excitation.inUse(); }
    double getLeadOffset() const { return _leadOffset; }

    static const tOwnAttribute kAttributes[];

protected:
    // The excitation and wiring pushed, the current and lead offset in use computed.
    void verifySteps(nQZTRAX100::tStatus2& status) override;
    // The device's excitation taken back, the scale set over the lower provider's expression.
    void buildSteps(nQZTRAX100::tStatus2& status) override;

private:
    // I and the lead offset in use; before the first verification the configured ones.
    bool excitationAndLead(double& current, double& lead, nQZTRAX100::tStatus2& status);

    nQZVRQL200::tInputLinearScaleExpression _inputScale;
    // 6132, 6134, 6133, 6275, the lead resistance 6126 and the wiring 6273.
    tExcitationAndWiring _excitation;
    double _leadOffset = 0.0;
    // Whether verification has computed I and the lead offset.
    int32_t _inUseComputed = 0;
};

} // namespace nQZTOVK100
