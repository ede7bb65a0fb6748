#pragma once

#include <cstdint>

#include "qzcaba/namedConstants.h"
#include "qzcabs/tCaseInsensitiveBasicString.h"
#include "qzhlx/expertInterfaces.h"
#include "qzhlx/tAttribute.h"
#include "qztrax/tStatus2.h"
#include "qzvrql/tInputLinearScaleExpression.h"

namespace nQZTEST {

// A temperature sensor written against the host's interfaces alone, so that it stacks on the
// simulated device whether the module is linked in or loaded: degrees = slope x volts + offset
// (100 degC per volt), range 0 to 100 degC pushed down as volts and read back from the device's
// coerced range. It can serve a thermocouple's cold junction: it has the temperature units 4147
// (degC), the custom-scale name 6112 ("") and the cold-junction flag 6392 (1).
class tSensorTestExpert : public virtual nQZKOB100::tObject,
                          public virtual nQZHLX200::iDeviceExpert,
                          public virtual nQZHLX200::iChannelExpert,
                          public virtual nQZHLX200::iChannelExpertScaler,
                          public virtual nQZHLX200::iInputProviderExpert,
                          public virtual nQZHLX200::iAttributeProvider {
public:
    using tText = nQZCABS100::tCaseInsensitiveBasicString;
    using tStatus2 = nQZTRAX100::tStatus2;

    tSensorTestExpert();
    ~tSensorTestExpert() override;

    // tObject
    using nQZKOB100::tObject::___CPPVOXDynamicCast;
    void* ___CPPVOXDynamicCast(const nQZKOB100::tClassID* id) override;

    // iDeviceExpertAccessor
    int32_t refusesAttributeChanges(tStatus2&) override { return 0; }
    nQZKOB100::tObject* getTaskObject(tStatus2&) override { return nullptr; }
    nQZKOB100::tObject* getDeviceObject(tStatus2&) override { return nullptr; }

    // iDeviceExpert
    void attachToDevice(nQZHLX200::iDeviceExpertAccessor* accessor, nQZHLX200::tSessionReference session,
                        tStatus2& status) override;
    void setDeviceExpert(nQZHLX200::iDeviceExpert* deviceExpert, tStatus2& status) override;
    void prepareChannelCreation(tStatus2&) override {}
    nQZHLX200::iChannelExpert* createChannel(const tText& channelName,
                                             nQZHLX200::tPhysicalChannelConfigurationItr& position,
                                             tStatus2& status) override;
    void deleteChannel(tText channelName, tStatus2& status) override;
    void prepareVerification(tStatus2&) override {}
    void verifyConfiguration(tStatus2& status) override;
    void prepareScalingChain(tStatus2&) override {}
    void buildScalingChain(tStatus2& status) override;

    // iChannelExpert
    void setUpperExpert(nQZHLX200::iChannelExpert* upperExpert, tStatus2& status) override;
    nQZHLX200::tAttributeBase* findDeviceAttribute(int32_t attributeID, uint64_t selector,
                                                   tStatus2& status) override;
    nQZHLX200::tAttributeBase* findAttribute(int32_t attributeID, tStatus2& status) override;
    nQZKOB100::tObject* findInterfaceBelow(const nQZKOB100::tClass& interfaceClass,
                                           tStatus2& status) override;
    nQZKOB100::tObject* findInterfaceAbove(const nQZKOB100::tClass& interfaceClass,
                                           tStatus2& status) override;
    void exportUserDesiredValues(nQZKOB100::iObjectWriter& writer, tStatus2& status) override;

    // iChannelExpertScaler: directions 0 and 2 give degrees, 1 and 3 volts.
    double scale(double value, int32_t limitRole, int32_t direction, int32_t coerce, int32_t& inverted,
                 tStatus2& status) override;

    // iInputProviderExpert
    nQZVRQL200::iInputExpression* getInputExpression(int32_t& changed, tStatus2& status) override;

    // iAttributeProvider
    nQZKOB100::tObject* getProviderExtension(tStatus2&) override { return nullptr; }
    nQZHLX200::tAttributeBase* getAttribute(int32_t attributeID, tStatus2& status) override;

    static const nQZKOB100::tClassID classID;

    double slope = 100.0;
    double offset = 0.0;
    // createChannel reports this instead of making the channel (0: it makes it).
    int32_t refuseWith = 0;
    nQZHLX200::tAttribute<double> maximum;
    nQZHLX200::tAttribute<double> minimum;
    nQZHLX200::tAttribute<int32_t> units;
    nQZHLX200::tAttribute<tText, nQZHLX200::tScaleNameAttributeSerializationStrategy> scaleName;
    nQZHLX200::tAttribute<uint32_t> capable;

protected:
    nQZHLX200::iDeviceExpertAccessor* _accessor = nullptr;
    nQZHLX200::tSessionReference _session;
    nQZHLX200::iDeviceExpert* _device = nullptr;
    nQZHLX200::iChannelExpert* _lower = nullptr;
    nQZHLX200::iChannelExpert* _upper = nullptr;
    tText _channelName;
    nQZVRQL200::tInputLinearScaleExpression _scale;
};

// A lower expert with an excitation value (6133) but no actual excitation value (6275).
class tExcitationValueOnlyTestExpert : public tSensorTestExpert {
public:
    nQZHLX200::tAttributeBase* findAttribute(int32_t attributeID, tStatus2& status) override;

    nQZHLX200::tAttribute<double> excitationValue{nQZCABA100::kAttrExcitationValue};
};

} // namespace nQZTEST
