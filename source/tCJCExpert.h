#pragma once

#include <cstdint>

#include "tTransducerExpert.h"

namespace nQZTOVK100 {

// A channel on a device's cold-junction temperature sensor (the hidden built-in channel a
// thermocouple asks for, say). The device tells its sensor's kind (6385); at initialisation this
// expert builds an RTD, thermistor or IC expert of its own for it, stacks it on the same device
// channel and hands it almost every request, so the channel looks like a channel of that sensor.
// The inner expert never makes a channel of its own: it shares this one's name and lower expert,
// and its component GUID stays zero.
class tCJCExpert : public tTransducerExpert {
    QZ_REGISTERED_OBJECT(tCJCExpert, tTransducerExpert)

public:
    tCJCExpert();
    ~tCJCExpert() override;

    // 6385 owned, back to unspecified (10442).
    void onAttach(nQZTRAX100::tStatus2& status) override;
    // The device's sensor kind taken, the inner expert built for it and initialised: -200255 for a
    // kind it cannot serve, -50352 when it cannot be allocated. A previous inner expert goes first.
    void initializeAttributes(nQZTRAX100::tStatus2& status) override;
    // The inner expert converts; the value passes here unchanged.
    void convertToPhysical(double& value, int32_t limitRole, int32_t coerce, int32_t& inverted,
                           nQZTRAX100::tStatus2& status) override;
    void convertToElectrical(double& value, int32_t limitRole, int32_t coerce, int32_t& inverted,
                             nQZTRAX100::tStatus2& status) override;

    // --- Forwarded to the inner expert (nothing or null without one) ---
    nQZVRQL200::iInputExpression* getNormalizedInputExpression(nQZTRAX100::tStatus2& status) override;
    double normalizedToElectrical(double value, nQZTRAX100::tStatus2& status) override;
    double electricalToNormalized(double value, nQZTRAX100::tStatus2& status) override;
    tTedsLinearScale getLinearScalingCoefficients(iTedsSensor& sensor, nQZTRAX100::tStatus2& status) override;
    // With a channel; the channel name added to a failure.
    void verifyConfiguration(nQZTRAX100::tStatus2& status) override;
    void buildScalingChain(nQZTRAX100::tStatus2& status) override;
    nQZHLX200::tAttributeBase* findAttribute(int32_t attributeID, nQZTRAX100::tStatus2& status) override;
    nQZHLX200::tAttributeBase* findDeviceAttribute(int32_t attributeID, uint64_t selector,
                                                   nQZTRAX100::tStatus2& status) override;
    nQZHLX200::tAttributeBase* getAttribute(int32_t attributeID, nQZTRAX100::tStatus2& status) override;
    void exportUserDesiredValues(nQZKOB100::iObjectWriter& writer, nQZTRAX100::tStatus2& status) override;
    nQZVRQL200::iInputExpression* getInputExpression(int32_t& changed, nQZTRAX100::tStatus2& status) override;

    // The inner expert is deleted and the channel handed back to the device, whatever the status
    // holds (the base rule).
    void deleteChannel(tText channelName, nQZTRAX100::tStatus2& status) override;

    tTransducerExpert* getInnerExpert() const { return _inner; }
    const nQZHLX200::tAttribute<int32_t>& getSensorKind() const { return _sensorKind; }

private:
    // A new inner expert for the kind; null for a kind it cannot serve or a failed allocation.
    static tTransducerExpert* newInnerExpert(int32_t kind);
    void deleteInnerExpert();

    nQZHLX200::tAttribute<int32_t> _sensorKind{nQZCABA100::kAttrCjcSensorKind};
    tTransducerExpert* _inner = nullptr;
};

} // namespace nQZTOVK100
