// The cold-junction expert on the simulated device's cold-junction channel (cjtemp): the device's
// sensor kind (6385) chooses the RTD, thermistor or IC expert it builds inside, which then serves
// the channel. The device's sensor is a thermistor of 5 kohm at 25 degC unless a test says otherwise.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qzcaba/namedConstants.h"
#include "qzhlx/expertInterfaces.h"
#include "qzhlx/tPhysicalChannelConfiguration.h"
#include "qzkob/tGUID.h"
#include "qzplov/tGenericStatusDescription.h"
#include "qztrax/renderStatus.h"
#include "qztrax/tStatus2.h"
#include "support/expertTask.h"
#include "tCJCExpert.h"
#include "tICExpert.h"
#include "tRTDExpert.h"
#include "tThermistorExpert.h"

namespace {

using namespace nQZCABA100;
using namespace nQZHLX200;
using nQZKOB100::tObject;
using nQZTEST::doubleOf;
using nQZTEST::integerOf;
using nQZTEST::textOf;
using nQZTOVK100::tCJCExpert;
using nQZTOVK100::tTransducerExpert;
using nQZTRAX100::renderStatus;
using nQZTRAX100::tStatus2;
using tText = nQZCABS100::tCaseInsensitiveBasicString;

constexpr char kCjcClass[] = "nQZTOVK100::tCJCExpert";

class ColdJunctionTest : public nQZTEST::ExpertTaskTest {
protected:
    tCJCExpert* addCjc(const char16_t* physical = u"Dev1/cjtemp") {
        addChannel({kCjcClass}, physical);
        return expertAt<tCJCExpert>();
    }
};

// Made without the task (which stacks it on cold-junction channels only): what the host does with
// the expert directly, on Dev1/cjtemp unless said otherwise.
class tStandaloneCjc {
public:
    tStandaloneCjc(nQZHOST::tTask& task, nQZHOST::tSimulatedDevice& device,
                   const char16_t* physical = u"cjtemp")
        : _device(device) {
        tStatus2 status;
        expert.attachToDevice(&task, tSessionReference(&task.getSession()), status);
        expert.setDeviceExpert(&device, status);
        _deviceNode.deviceIdentifier() = device.getName();
        _endpoint.setParent(&_deviceNode);
        _endpoint.setEndpoint(true);
        _endpoint.deviceIdentifier() = device.getName();
        _endpoint.componentGUID() = device.getComponentGUID();
        _endpoint.physicalChannelNames().push_back(tText(physical));
        _node.setParent(&_endpoint);
    }
    ~tStandaloneCjc() {
        tStatus2 status;
        expert.deleteChannel(tText(u"cj0"), status);
    }
    iChannelExpert* create(tStatus2& status) {
        tPhysicalChannelConfigurationItr position(&_node);
        return expert.createChannel(tText(u"cj0"), position, status);
    }
    bool deviceHasChannel() const { return _device.findChannelExpert(tText(u"cj0")) != nullptr; }

    tCJCExpert expert;

private:
    nQZHOST::tSimulatedDevice& _device;
    tPhysicalChannelConfiguration _deviceNode;
    tPhysicalChannelConfiguration _endpoint;
    tPhysicalChannelConfiguration _node;
};

// A thermistor, as the device says: the channel's attributes are the inner thermistor's, it converts
// as a thermistor does, and the expert's own conversion passes values through.
TEST_F(ColdJunctionTest, TheDevicesThermistorServesTheChannel) {
    tCJCExpert* cjc = addCjc();
    ASSERT_NE(cjc, nullptr);
    auto* inner = nQZKOB100::kobCast<nQZTOVK100::tThermistorExpert>(cjc->getInnerExpert());
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(cjc->getSensorKind().getCurrentValue(), kCjcSensorThermistor);
    EXPECT_EQ(cjc->getSensorKind().getState(), kAttributeStateExpert);
    EXPECT_EQ(inner->getLowerExpert(), cjc->getLowerExpert());
    EXPECT_EQ(inner->getUpperExpert(), static_cast<iChannelExpert*>(cjc));
    EXPECT_EQ(inner->getChannelName(), tText(u"ch0"));

    tStatus2 status;
    EXPECT_EQ(cjc->findAttribute(kAttrThermistorA, status), inner->getAttribute(kAttrThermistorA, status));
    EXPECT_EQ(textOf(get(kAttrConnectionName)), u"Resistive Temperature Ext Excit");
    verify();
    // The device's own coefficients, taken at verification.
    EXPECT_DOUBLE_EQ(doubleOf(get(kAttrThermistorA)), 0.001295361);
    // 10 uA through 5 kohm at 25 degC.
    EXPECT_NEAR(convertOne(0.05), 25.0, 1e-3);

    double value = 0.05;
    int32_t inverted = 0;
    cjc->convertToPhysical(value, 0, 0, inverted, status);
    cjc->convertToElectrical(value, 2, 0, inverted, status);
    EXPECT_EQ(value, 0.05);
    EXPECT_EQ(inverted, 0);
    EXPECT_EQ(status.getCode(), 0) << renderStatus(status);
}

// Each kind the device names gets its expert; any other kind, and a device channel with no kind at
// all, is refused naming the channel, and no channel is made.
TEST_F(ColdJunctionTest, TheSensorKindChoosesTheInnerExpert) {
    const struct {
        const char* what;
        int64_t kind;
        const nQZKOB100::tClassID* inner;
    } cases[] = {
        {"RTD", kCjcSensorRtd, &nQZTOVK100::tRTDExpert::classID},
        {"thermistor", kCjcSensorThermistor, &nQZTOVK100::tThermistorExpert::classID},
        {"IC", kCjcSensorIc, &nQZTOVK100::tICExpert::classID},
        {"unspecified", kCjcSensorUnspecified, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        nQZHOST::tTask local;
        tStatus2 status;
        nQZHOST::tSimulatedDevice* dev = local.addDevice(u"Dev1", status);
        ASSERT_NE(dev, nullptr);
        dev->setPhysicalChannelDefault(u"cjtemp", kAttrCjcSensorKind, c.kind, status);
        ASSERT_EQ(status.getCode(), 0) << renderStatus(status);
        local.addChannel(u"cj0", u"Dev1/cjtemp", {kCjcClass}, status);
        if (!c.inner) {
            EXPECT_EQ(status.getCode(), kErrorUnsupportedCjcSensor) << renderStatus(status);
            EXPECT_NE(renderStatus(status).find("\"cj0\""), std::string::npos) << renderStatus(status);
            EXPECT_EQ(dev->findChannelExpert(tText(u"cj0")), nullptr);
            continue;
        }
        ASSERT_EQ(status.getCode(), 0) << renderStatus(status);
        auto* cjc = nQZKOB100::kobCast<tCJCExpert>(local.getModuleExperts(u"cj0").at(0));
        ASSERT_NE(cjc, nullptr);
        ASSERT_NE(cjc->getInnerExpert(), nullptr);
        EXPECT_NE(cjc->getInnerExpert()->___CPPVOXDynamicCast(c.inner), nullptr);
    }

    // A voltage channel names no kind: 6385 stays unspecified.
    tStandaloneCjc onVoltage(task, *device, u"ai0");
    tStatus2 status;
    EXPECT_EQ(onVoltage.create(status), nullptr);
    EXPECT_EQ(status.getCode(), kErrorUnsupportedCjcSensor) << renderStatus(status);
    EXPECT_NE(renderStatus(status).find("\"cj0\""), std::string::npos) << renderStatus(status);
    EXPECT_EQ(onVoltage.expert.getSensorKind().getCurrentValue(), kCjcSensorUnspecified);
    EXPECT_EQ(onVoltage.expert.getInnerExpert(), nullptr);
    EXPECT_FALSE(onVoltage.deviceHasChannel());
}

// An IC sensor as the device's: its default slope asks a +-10 V device for 100 V, so the channel
// sets its sensor's slope (10 mV per degree here) and then measures.
TEST_F(ColdJunctionTest, AnIcSensorMeasuresOnceItsSlopeIsSet) {
    setDeviceDefault(u"cjtemp", kAttrCjcSensorKind, int64_t{kCjcSensorIc});
    tCJCExpert* cjc = addCjc();
    ASSERT_NE(cjc, nullptr);
    ASSERT_NE(nQZKOB100::kobCast<nQZTOVK100::tICExpert>(cjc->getInnerExpert()), nullptr);
    tStatus2 status;
    task.verify(status);
    EXPECT_EQ(status.getCode(), kErrorValueOutOfRange) << renderStatus(status);
    EXPECT_NE(renderStatus(status).find("\"ch0\""), std::string::npos) << renderStatus(status);

    set(kAttrIcSlope, 100.0);
    set(kAttrMax, 50.0);
    verify();
    EXPECT_DOUBLE_EQ(deviceChannel()->getMaximumAttribute().getDesiredValue(), 0.5);
    EXPECT_DOUBLE_EQ(convertOne(0.25), 25.0);
}

// The inner expert has no channel of its own, so its component GUID stays zero: a report of the
// device's missing excitation carries that zero GUID, while the channel's expert knows the device's.
TEST_F(ColdJunctionTest, TheInnerExpertsReportsCarryAZeroComponentGUID) {
    setDeviceDefault(u"cjtemp", kAttrSimulatedInternalExcitation, int64_t{0});
    tCJCExpert* cjc = addCjc();
    ASSERT_NE(cjc, nullptr);
    set(kAttrExcitationSource, int64_t{kValueInternal});
    tStatus2 status;
    task.verify(status);
    EXPECT_EQ(status.getCode(), kErrorExcitationValueUnavailable) << renderStatus(status);
    const auto* description = nQZKOB100::kobCast<nQZPLOV100::tGenericStatusDescription>(
        static_cast<const tObject*>(status.getDescription()));
    ASSERT_NE(description, nullptr);
    int guids = 0;
    for (uint32_t i = 0; i < description->getEntryCount(); ++i) {
        if (description->getUsageAndDataTypeVector()[i].usage != nQZPLOV100::kUsageComponentGUID)
            continue;
        ++guids;
        EXPECT_EQ(description->getEntryValue(i).guid, nQZKOB100::tGUID());
    }
    EXPECT_EQ(guids, 1);
    EXPECT_EQ(cjc->getComponentGUID(), device->getComponentGUID());
    EXPECT_EQ(cjc->getInnerExpert()->getComponentGUID(), nQZKOB100::tGUID());
}

// A channel deleted and made again gets a new inner expert with its defaults; a deletion with a
// failed status still deletes the inner expert and hands the device's channel back.
TEST_F(ColdJunctionTest, DeletingTheChannelDeletesTheInnerExpertWhateverTheStatus) {
    tStandaloneCjc standalone(task, *device);
    tStatus2 status;
    iChannelExpert* channel = standalone.create(status);
    ASSERT_NE(channel, nullptr) << renderStatus(status);
    auto* r1 = attributeCast<tAttribute<double>>(channel->findAttribute(kAttrThermistorR1, status));
    ASSERT_NE(r1, nullptr);
    const double defaultR1 = r1->getDefaultValue();
    r1->setAttributeValue(kAttributeStateUser, 2 * defaultR1 + 1.0, status);
    ASSERT_EQ(status.getCode(), 0) << renderStatus(status);

    standalone.expert.deleteChannel(tText(u"cj0"), status);
    EXPECT_EQ(standalone.expert.getInnerExpert(), nullptr);
    EXPECT_FALSE(standalone.deviceHasChannel());
    ASSERT_NE(standalone.create(status), nullptr) << renderStatus(status);
    r1 = attributeCast<tAttribute<double>>(channel->findAttribute(kAttrThermistorR1, status));
    ASSERT_NE(r1, nullptr);
    EXPECT_EQ(r1->getCurrentValue(), defaultR1);
    EXPECT_EQ(r1->getState(), kAttributeStateDefault);

    tStatus2 failed;
    nQZTRAX100::raiseStatus(failed, -201000, "test", "test", 0);
    standalone.expert.deleteChannel(tText(u"cj0"), failed);
    EXPECT_EQ(failed.getCode(), -201000);
    EXPECT_EQ(standalone.expert.getInnerExpert(), nullptr);
    EXPECT_FALSE(standalone.deviceHasChannel());
    EXPECT_EQ(standalone.expert.getChannelName(), tText());
    EXPECT_EQ(standalone.expert.getLowerExpert(), nullptr);
    // Without an inner expert nothing is found or converted, and nothing fails.
    EXPECT_EQ(channel->findAttribute(kAttrThermistorR1, status), nullptr);
    standalone.expert.verifyConfiguration(status);
    standalone.expert.buildScalingChain(status);
    EXPECT_EQ(status.getCode(), 0) << renderStatus(status);
}

} // namespace
