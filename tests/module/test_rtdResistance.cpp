// The resistance expert on the host's task over the simulated device's voltage channel:
// created by class name, set as a user would and verified; what goes down to the device, what
// comes back, the connection diagrams, and the refusals (no internal excitation, no excitation
// attribute, currents that cannot divide).
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include "qzcaba/namedConstants.h"
#include "qzhlx/expertInterfaces.h"
#include "qzhlx/tContinuousRangeErrorDescription.h"
#include "qzhost/tSimulatedChannelExpert.h"
#include "qzhost/tSimulatedCounterChannel.h"
#include "qzhost/tSimulatedDevice.h"
#include "qzhost/tTask.h"
#include "qztrax/renderStatus.h"
#include "qztrax/tStatus2.h"
#include "support/expertTask.h"
#include "support/testClass.h"
#include "tResistanceExpert.h"

using namespace nQZCABA100;
using namespace nQZHLX200;
using nQZHOST::tAttributeValue;
using nQZHOST::tSimulatedChannelExpert;
using nQZHOST::tTask;
using nQZKOB100::tClassID;
using nQZKOB100::tClassImplementation;
using nQZKOB100::tObject;
using nQZTOVK100::tResistanceExpert;
using nQZTRAX100::renderStatus;
using nQZTRAX100::tStatus2;

namespace {

constexpr char kResistanceClass[] = "nQZTOVK100::tResistanceExpert";

// Cases print as what they are about.
template <class T>
requires requires(const T& c) {
    c.what;
}
void PrintTo(const T& c, std::ostream* out) {
    *out << c.what;
}

const tContinuousRangeErrorDescription<double>* rangeErrorOf(const tStatus2& status) {
    return nQZKOB100::kobCast<tContinuousRangeErrorDescription<double>>(
        static_cast<const tObject*>(status.getDescription()));
}

// The shared task fixture with the two experts and the device channel at hand.
class ResistiveOnTaskTest : public nQZTEST::ExpertTaskTest {
protected:
    void build(const std::vector<std::string>& classes, const char16_t* physical = u"Dev1/ai0") {
        addChannel(classes, physical);
        channel = deviceChannel();
        resistance = findExpert<tResistanceExpert>();
    }
    double number(int32_t attributeID) { return nQZTEST::doubleOf(get(attributeID)); }
    std::u16string text(int32_t attributeID) { return nQZTEST::textOf(get(attributeID)); }
    std::vector<std::u16string> texts(int32_t attributeID) { return nQZTEST::textsOf(get(attributeID)); }
    template <class T> tAttribute<T>& onDevice(int32_t attributeID) {
        tStatus2 status;
        auto* found = attributeCast<tAttribute<T>>(channel->getAttribute(attributeID, status));
        EXPECT_NE(found, nullptr) << attributeID;
        return *found;
    }
    template <class T> tAttribute<T>& own(int32_t attributeID) {
        return *attribute<tAttribute<T>>(attributeID);
    }
    // External excitation: the device is told the source and the wiring, never the current.
    void expectOnlySourceAndWiringPushed() {
        EXPECT_EQ(onDevice<int32_t>(kAttrExcitationSource).getState(), kAttributeStateExpert);
        EXPECT_EQ(onDevice<int32_t>(kAttrResistanceConfiguration).getState(), kAttributeStateExpert);
        EXPECT_NE(onDevice<int32_t>(kAttrExcitationKind).getState(), kAttributeStateExpert);
        EXPECT_NE(onDevice<double>(kAttrExcitationValue).getState(), kAttributeStateExpert);
    }
    // The expert's own verification over a device channel without excitation attributes (a
    // counter channel); the channel's own lower expert is put back afterwards.
    void verifyOverCounterChannel(nQZTOVK100::tTransducerExpert& expert, tStatus2& status) {
        nQZHOST::tSimulatedCounterChannel counter(nullptr, u"Dev1", u"ch0", u"ctr0", 0);
        nQZHLX200::iChannelExpert* lower = expert.getLowerExpert();
        expert.setLowerExpert(&counter);
        expert.verifyConfiguration(status);
        expert.setLowerExpert(lower);
    }

    tSimulatedChannelExpert* channel = nullptr;
    tResistanceExpert* resistance = nullptr;
};

// ---------------------------------------------------------------------------------------------
// Resistance expert

using ResistanceExpertTest = ResistiveOnTaskTest;

TEST_F(ResistanceExpertTest, ExternalExcitationOnlyScales) {
    build({kResistanceClass});
    ASSERT_NE(resistance, nullptr);
    int32_t bare = 0;
    EXPECT_STREQ(resistance->getClass(bare).getName(), kResistanceClass);
    EXPECT_EQ(text(kAttrConnectionName), u"Current Ext Res");
    set(kAttrMin, 0.0);
    set(kAttrMax, 200.0);
    verify();
    expectOnlySourceAndWiringPushed();
    EXPECT_DOUBLE_EQ(channel->getMaximumAttribute().getDesiredValue(), 0.2);
    // 0.1 V at 1 mA is 100 ohms.
    tStatus2 status;
    const std::vector<double> ohms = task.convertSamples(u"ch0", {0.1, 0.0255}, status);
    ASSERT_EQ(status.getCode(), 0) << renderStatus(status);
    ASSERT_EQ(ohms.size(), 2u);
    EXPECT_NEAR(ohms[0], 100.0, 1e-9);
    EXPECT_NEAR(ohms[1], 25.5, 1e-9);
}

TEST_F(ResistanceExpertTest, TheLeadsTheWiringLeavesInAreTakenOff) {
    build({kResistanceClass});
    set(kAttrExcitationSource, int64_t{kValueInternal});
    set(kAttrResistanceConfiguration, int64_t{2});
    set(kAttrLeadWireResistance, 1.5);
    set(kAttrMin, 0.0);
    set(kAttrMax, 100.0);
    verify();
    EXPECT_DOUBLE_EQ(resistance->getLeadOffset(), 3.0);
    EXPECT_DOUBLE_EQ(resistance->getInputScaleExpression().getM(), 1000.0);
    EXPECT_DOUBLE_EQ(resistance->getInputScaleExpression().getB(), -3.0);
    EXPECT_NEAR(channel->getMinimumAttribute().getDesiredValue(), 0.003, 1e-15);
    EXPECT_NEAR(channel->getMaximumAttribute().getDesiredValue(), 0.103, 1e-15);
    EXPECT_EQ(onDevice<int32_t>(kAttrExcitationKind).getState(), kAttributeStateExpert);
    EXPECT_EQ(onDevice<int32_t>(kAttrResistanceConfiguration).getCurrentValue(), 2);
}

// A change of the lead resistance or the wiring after a build reaches the device's range.
struct tWiringChangeCase {
    const char* what;
    int32_t attributeID;
    tAttributeValue value;
    double leadOffset;
};

const tWiringChangeCase kWiringChangeCases[] = {
    {"lead", kAttrLeadWireResistance, 2.0, 4.0},
    {"wiring", kAttrResistanceConfiguration, int64_t{4}, 0.0},
    {"three wires", kAttrResistanceConfiguration, int64_t{3}, 1.5},
};

class WiringChangeTest : public ResistanceExpertTest,
                         public ::testing::WithParamInterface<tWiringChangeCase> {};

TEST_P(WiringChangeTest, ALeadOrWiringChangeAfterABuildPushesTheRangeAgain) {
    const tWiringChangeCase& c = GetParam();
    build({kResistanceClass});
    set(kAttrExcitationSource, int64_t{kValueInternal});
    set(kAttrResistanceConfiguration, int64_t{2});
    set(kAttrLeadWireResistance, 1.5);
    set(kAttrMin, 0.0);
    set(kAttrMax, 100.0);
    verify();
    set(c.attributeID, c.value);
    verify();
    EXPECT_DOUBLE_EQ(resistance->getLeadOffset(), c.leadOffset);
    EXPECT_NEAR(channel->getMaximumAttribute().getDesiredValue(), (100.0 + c.leadOffset) * 0.001, 1e-15);
    EXPECT_NEAR(channel->getMinimumAttribute().getDesiredValue(), c.leadOffset * 0.001, 1e-15);
    EXPECT_DOUBLE_EQ(resistance->getInputScaleExpression().getB(), -c.leadOffset);
}

INSTANTIATE_TEST_SUITE_P(Cases, WiringChangeTest, ::testing::ValuesIn(kWiringChangeCases));

TEST_F(ResistanceExpertTest, TheExcitationInUseFollowsTheUserAndTheDevice) {
    build({kResistanceClass});
    set(kAttrExcitationSource, int64_t{kValueInternal});
    set(kAttrExcitationValue, 0.0009);
    verify();
    // The device's 1 mA replaces the 0.9 mA asked for and shows in 6275.
    EXPECT_DOUBLE_EQ(number(kAttrExcitationValue), 0.001);
    EXPECT_DOUBLE_EQ(number(kAttrActualExcitationValue), 0.001);
    EXPECT_DOUBLE_EQ(resistance->getExcitationInUse(), 0.001);
    EXPECT_DOUBLE_EQ(resistance->getInputScaleExpression().getM(), 1000.0);
    // The user's actual value wins.
    set(kAttrActualExcitationValue, 0.00098);
    verify();
    EXPECT_DOUBLE_EQ(resistance->getExcitationInUse(), 0.00098);
    EXPECT_DOUBLE_EQ(resistance->getInputScaleExpression().getM(), 1.0 / 0.00098);
}

TEST_F(ResistanceExpertTest, ADeviceWithoutInternalExcitationGivesExcitationUnavailable) {
    setDeviceDefault(u"ai0", kAttrSimulatedInternalExcitation, int64_t{0});
    build({kResistanceClass});
    set(kAttrExcitationSource, int64_t{kValueInternal});
    tStatus2 status;
    task.verify(status);
    EXPECT_EQ(status.getCode(), kErrorExcitationValueUnavailable) << renderStatus(status);
    const std::string rendered = renderStatus(status);
    EXPECT_NE(rendered.find("\"ch0\""), std::string::npos) << rendered;
    EXPECT_NE(rendered.find("component GUID"), std::string::npos) << rendered;
    // The refused source is put back and no range went down.
    EXPECT_EQ(onDevice<int32_t>(kAttrExcitationSource).getCurrentValue(), kValueExternal);
    EXPECT_NE(channel->getMaximumAttribute().getState(), kAttributeStateExpert);
}

TEST_F(ResistanceExpertTest, InternalExcitationOnADeviceWithoutExcitationValueFails) {
    build({kResistanceClass});
    set(kAttrExcitationSource, int64_t{kValueInternal});
    tStatus2 status;
    verifyOverCounterChannel(*resistance, status);
    EXPECT_EQ(status.getCode(), kErrorExcitationValueUnavailable) << renderStatus(status);
}

// Before the first verification the conversions use the configured current; a device that reports
// no current at all is refused instead of divided by.
TEST_F(ResistanceExpertTest, NoConversionDividesByAnUnusableCurrent) {
    build({kResistanceClass});
    tStatus2 status;
    int32_t inverted = 0;
    EXPECT_DOUBLE_EQ(
        resistance->scale(0.1, 0, tResistanceExpert::kScaleFromBottomToHere, 1, inverted, status), 100.0);
    EXPECT_EQ(status.getCode(), 0) << renderStatus(status);

    set(kAttrExcitationSource, int64_t{kValueInternal});
    resistance->verifyConfiguration(status);
    ASSERT_EQ(status.getCode(), 0) << renderStatus(status);
    onDevice<double>(kAttrExcitationValue).assignValueIfDifferent(0.0, status);
    resistance->buildScalingChain(status);
    ASSERT_EQ(status.getCode(), kErrorValueOutOfRange) << renderStatus(status);
    const auto* range = rangeErrorOf(status);
    ASSERT_NE(range, nullptr) << renderStatus(status);
    EXPECT_EQ(range->getAttributeID(), kAttrExcitationValue);
    EXPECT_DOUBLE_EQ(range->getRejectedValue(), 0.0);
    EXPECT_TRUE(std::isfinite(resistance->getInputScaleExpression().getM()));
}

// ---------------------------------------------------------------------------------------------
// Connection diagrams, both experts

struct tTerminalCase {
    const char* what;
    const char* expertClass;
    int64_t wires;
    const char16_t* name;
    std::vector<std::u16string> sensor, device;
};

const tTerminalCase kTerminalCases[] = {
    {"resistance, 4 wires",
     kResistanceClass,
     4,
     u"Resistive 4-wire",
     {u"Resistive 4-wire/EX+", u"Resistive 4-wire/EX-", u"Resistive 4-wire/CH+", u"Resistive 4-wire/CH-"},
     {u"Dev1/ex0+", u"Dev1/ex0-", u"Dev1/ai0", u"Dev1/ai8"}},
    {"resistance, 2 wires",
     kResistanceClass,
     2,
     u"Resistive 2-Wire",
     {u"Resistive 2-Wire/EX+", u"Resistive 2-Wire/EX-", u"Dev1/ex0+", u"Dev1/ex0-"},
     {u"Dev1/ex0+", u"Dev1/ex0-", u"Dev1/ai0", u"Dev1/ai8"}},
};

class TerminalTest : public ResistiveOnTaskTest, public ::testing::WithParamInterface<tTerminalCase> {};

TEST_P(TerminalTest, InternalExcitationNamesTheExcitationTerminals) {
    const tTerminalCase& c = GetParam();
    build({c.expertClass});
    set(kAttrExcitationSource, int64_t{kValueInternal});
    set(kAttrResistanceConfiguration, c.wires);
    EXPECT_EQ(text(kAttrConnectionName), c.name);
    EXPECT_EQ(texts(kAttrChannelTerminalNames), c.sensor);
    EXPECT_EQ(texts(kAttrDeviceTerminalNames), c.device);
}

INSTANTIATE_TEST_SUITE_P(Cases, TerminalTest, ::testing::ValuesIn(kTerminalCases));

TEST_F(ResistiveOnTaskTest, AnEmptyNegativeInputDropsTheLastPair) {
    setDeviceDefault(u"ai0", kAttrNegativeInputTerminal, std::u16string());
    build({kResistanceClass});
    set(kAttrExcitationSource, int64_t{kValueInternal});
    EXPECT_EQ(texts(kAttrChannelTerminalNames),
              (std::vector<std::u16string>{u"Resistive 4-wire/EX+", u"Resistive 4-wire/EX-",
                                           u"Resistive 4-wire/CH+"}));
    EXPECT_EQ(texts(kAttrDeviceTerminalNames),
              (std::vector<std::u16string>{u"Dev1/ex0+", u"Dev1/ex0-", u"Dev1/ai0"}));
}

} // namespace
