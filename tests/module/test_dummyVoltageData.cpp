// The simulated-data expert on the host's task: the stored samples replayed cyclically in place of
// what the device measures, a change taking effect at the next chain step, and every other
// attribute the stack's below.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qzcaba/namedConstants.h"
#include "qzhlx/tAttribute.h"
#include "qzhost/tSimulatedChannelExpert.h"
#include "qztrax/renderStatus.h"
#include "qztrax/tStatus2.h"
#include "support/expertTask.h"
#include "tDummyVoltageDataExpert.h"

using namespace nQZCABA100;
using namespace nQZHLX200;
using nQZTOVK100::tDummyVoltageDataExpert;
using nQZTRAX100::renderStatus;
using nQZTRAX100::tStatus2;

namespace {

class DummyVoltageDataTest : public nQZTEST::ExpertTaskTest {
protected:
    void build() {
        addChannel({"nQZTOVK100::tDummyVoltageDataExpert"});
        expert = findExpert<tDummyVoltageDataExpert>();
        ASSERT_NE(expert, nullptr);
    }
    tDummyVoltageDataExpert* expert = nullptr;
};

// The samples replace the device's, round after round; a new list takes effect at the next chain
// step, which reports a changed chain so that the host makes a scaler with the new samples.
TEST_F(DummyVoltageDataTest, TheSamplesAreReplayedAndAChangeTakesEffectAtTheNextChainStep) {
    build();
    set(kAttrDummyData, std::vector<double>{1.0, 2.0});
    verify();
    EXPECT_EQ(convert({9.0, 9.0, 9.0, 9.0, 9.0}), (std::vector<double>{1.0, 2.0, 1.0, 2.0, 1.0}));
    tStatus2 status;
    int32_t changed = 0;
    expert->verifyConfiguration(status);
    expert->buildScalingChain(status);
    expert->getInputExpression(changed, status);
    EXPECT_EQ(changed, 0) << "nothing changed";
    set(kAttrDummyData, std::vector<double>{3.0});
    expert->verifyConfiguration(status);
    expert->buildScalingChain(status);
    expert->getInputExpression(changed, status);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(status.getCode(), 0) << renderStatus(status);
    verify();
    EXPECT_EQ(convert({9.0, 9.0, 9.0}), (std::vector<double>{3.0, 3.0, 3.0}));
    // An empty list replays zeros and fails nothing.
    set(kAttrDummyData, std::vector<double>{});
    verify();
    EXPECT_EQ(convert({9.0, 9.0}), (std::vector<double>{0.0, 0.0}));
}

// Its own attribute is the samples, also as a device attribute; the rest is the device's.
TEST_F(DummyVoltageDataTest, OtherAttributesAreTheStacksBelow) {
    build();
    tStatus2 status;
    EXPECT_EQ(expert->getAttribute(kAttrMax, status), deviceChannel()->findAttribute(kAttrMax, status));
    tAttributeBase* samples = expert->getAttribute(kAttrDummyData, status);
    ASSERT_NE(samples, nullptr);
    EXPECT_EQ(expert->findDeviceAttribute(kAttrDummyData, 0, status), samples);
    EXPECT_EQ(deviceChannel()->findAttribute(kAttrDummyData, status), nullptr);
    EXPECT_EQ(status.getCode(), 0) << renderStatus(status);
}

// Without an input below there is nothing to stand on: -89000 naming the channel, the samples
// copied all the same.
TEST_F(DummyVoltageDataTest, AMissingInputBelowIsReportedWithTheChannel) {
    build();
    set(kAttrDummyData, std::vector<double>{4.0});
    nQZHLX200::iChannelExpert* lower = expert->getLowerExpert();
    expert->setLowerExpert(nullptr);
    tStatus2 status;
    expert->buildScalingChain(status);
    expert->setLowerExpert(lower);
    EXPECT_EQ(status.getCode(), kErrorRequiredObjectMissing) << renderStatus(status);
    EXPECT_NE(renderStatus(status).find("ch0"), std::string::npos) << renderStatus(status);
    EXPECT_EQ(expert->getReplayExpression().getSamples().size(), 1u);
}

} // namespace
