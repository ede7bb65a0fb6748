#pragma once

#include <cstdint>

#include "qzvrql/tInputLinearScaleExpression.h"
#include "tTransducerExpert.h"

namespace nQZTOVK100 {

// A sensor that the device excites and reads as a voltage, optionally wired as a bridge: the
// channel gives (V - offset) x gain, divided by the excitation E when the use-excitation setting
// (6140) is 1 (a ratiometric reading). The offset is the initial bridge voltage (6125), or the
// initial bridge ratio (12166) x E, each kept in step with the other. Without a bridge
// configuration (10228) the device's volts go up unchanged.
//
// E is the user's actual excitation value (6275) with internal excitation once set, else the
// excitation value (6133), which with internal excitation becomes the value the device applies.
// Until the first verification the conversions use what is configured; an E that is not positive
// and finite is refused with -200077 rather than divided by.
class tCustomVoltageExpert : public tTransducerExpert {
    QZ_REGISTERED_OBJECT(tCustomVoltageExpert, tTransducerExpert)

public:
    tCustomVoltageExpert();
    ~tCustomVoltageExpert() override;

    // Named after the bridge configuration and the excitation, as the bridge expert's.
    void updateConnectionInfo(nQZTRAX100::tStatus2& status) override;
    // The active expression: the linear input expression, or the device's own without a bridge.
    nQZVRQL200::iInputExpression* getNormalizedInputExpression(nQZTRAX100::tStatus2& status) override;
    // offset + x [x E] / gain and (V - offset) x gain [/ E]; unchanged without a bridge.
    double normalizedToElectrical(double value, nQZTRAX100::tStatus2& status) override;
    double electricalToNormalized(double value, nQZTRAX100::tStatus2& status) override;
    // The attached TEDS linear expression, else the active expression.
    nQZVRQL200::iInputExpression* getInputExpression(int32_t& changed, nQZTRAX100::tStatus2& status) override;

    // The initial offset in volts (getInitialBridgeOffset of bridgeExcitation).
    double getInitialBridgeOffset(nQZTRAX100::tStatus2& status);

    const nQZVRQL200::tInputLinearScaleExpression& getLinearInputExpression() const { return _linearInput; }
    const nQZVRQL200::iInputExpression* getActiveExpression() const { return _active; }
    double getScalingExcitation() const { return _excitation.inUse(); }

    static const tOwnAttribute kAttributes[];

protected:
    // The configuration, use-excitation and excitation pushed (current values), the scaling
    // excitation taken.
    void verifySteps(nQZTRAX100::tStatus2& status) override;
    // The scaling excitation taken back, the linear input expression loaded or the device's own
    // handed up.
    void buildSteps(nQZTRAX100::tStatus2& status) override;

private:
    bool hasBridge(nQZTRAX100::tStatus2& status);
    bool dividesByExcitation(nQZTRAX100::tStatus2& status);
    // What both conversions use: the gain, whether they divide by E, the offset in volts. False
    // without a bridge (the value passes unchanged) or on a failure.
    struct tTerms {
        double gain = 1.0;
        bool divides = false;
        double offset = 0.0;
    };
    bool conversionTerms(tTerms& terms, nQZTRAX100::tStatus2& status);
    template <class A> void pushCurrentBelow(A& own, nQZTRAX100::tStatus2& status);

    nQZVRQL200::tInputLinearScaleExpression _linearInput;
    // What the expert hands up; not owned, null until the first build.
    nQZVRQL200::iInputExpression* _active = nullptr;
    // 6132, 6134, 6133 and 6275.
    tExcitationAndWiring _excitation;
    nQZHLX200::tAttribute<double> _initialVoltage{nQZCABA100::kAttrInitialBridgeVoltage};
    nQZHLX200::tAttribute<double> _initialRatio{nQZCABA100::kAttrInitialBridgeRatio};
    nQZHLX200::tAttribute<int32_t> _configuration{nQZCABA100::kAttrBridgeConfiguration};
    nQZHLX200::tAttribute<uint32_t> _useExcitation{nQZCABA100::kAttrUseExcitationForScaling};
    nQZHLX200::tAttribute<double> _gain{nQZCABA100::kAttrGainAdjustment};
    nQZHLX200::tAttribute<tText> _nullingClass{nQZCABA100::kAttrNullingCalibrationClass};
    nQZHLX200::tAttribute<tText> _shuntClass{nQZCABA100::kAttrShuntCalibrationClass};
};

} // namespace nQZTOVK100
