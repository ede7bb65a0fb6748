// The strain rosette on the host's task: a calculated channel over gage channels (voltage channels
// stand in for strain gauges: their volts are the strains), the textbook results through the whole
// chain, and the inputs it must refuse or forget.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "qzcaba/namedConstants.h"
#include "qzhlx/tAttribute.h"
#include "qztrax/renderStatus.h"
#include "qztrax/tStatus2.h"
#include "support/expertTask.h"
#include "tRosetteStrainGageExpert.h"

using namespace nQZCABA100;
using nQZHLX200::kAttributeStateDefault;
using nQZHLX200::kAttributeStateExpert;
using nQZTOVK100::tRosetteStrainGageExpert;
using nQZTRAX100::renderStatus;
using nQZTRAX100::tStatus2;

namespace {

constexpr const char* kRosette = "nQZTOVK100::tRosetteStrainGageExpert";
constexpr const char* kGage = "nQZTOVK100::tVoltageExpert";

using tNames = std::vector<std::u16string>;

class RosetteTest : public nQZTEST::ExpertTaskTest {
protected:
    // Gages a, b, c on ai0 to ai2, the rosette r computed from the names given.
    void SetUp() override {
        nQZTEST::ExpertTaskTest::SetUp();
        addChannel({kGage}, u"Dev1/ai0", u"a");
        addChannel({kGage}, u"Dev1/ai1", u"b");
        addChannel({kGage}, u"Dev1/ai2", u"c");
        addChannel({kRosette}, u"", u"r");
    }
    void gages(const std::vector<double>& a, const std::vector<double>& b, const std::vector<double>& c) {
        tStatus2 status;
        task.setSamples(u"a", a, status);
        task.setSamples(u"b", b, status);
        task.setSamples(u"c", c, status);
        ASSERT_EQ(status.getCode(), 0) << renderStatus(status);
    }
    // The rosette's values, or the failure's code in code.
    std::vector<double> read(int32_t* code = nullptr) {
        tStatus2 status;
        task.verify(status);
        std::vector<double> values = task.readSamples(u"r", status);
        if (code)
            *code = status.getCode();
        else
            EXPECT_EQ(status.getCode(), 0) << renderStatus(status);
        return values;
    }
};

TEST_F(RosetteTest, AFreshRosetteHasItsOwnDefaultsWithinItsInitializersSets) {
    EXPECT_EQ(nQZTEST::integerOf(get(u"r", kAttrRosetteType)), kRosetteType2);
    EXPECT_EQ(nQZTEST::integerOf(get(u"r", kAttrRosetteMeasurementType)), kRosetteMeasurement1);
    EXPECT_EQ(nQZTEST::doubleOf(get(u"r", kAttrRosetteOrientation)), 0.0);
    EXPECT_EQ(nQZTEST::integerOf(get(u"r", kAttrChannelType)), kChannelTypeCalculated);
    EXPECT_EQ(nQZTEST::integerOf(get(u"r", kAttrUsageType)), kUsageCalculated);
    for (int32_t id : {kAttrRosetteType, kAttrRosetteMeasurementType, kAttrRosetteOrientation}) {
        tStatus2 status;
        EXPECT_EQ(task.findAttribute(u"r", id, status)->getState(), kAttributeStateDefault) << id;
    }
    const struct {
        int32_t id;
        nQZHOST::tAttributeValue value;
    } refused[] = {
        {kAttrRosetteType, int64_t{kRosetteType1 - 1}},
        {kAttrRosetteType, int64_t{kRosetteMeasurement1}},
        {kAttrRosetteMeasurementType, int64_t{kRosetteMeasurement8 + 1}},
        {kAttrRosetteOrientation, std::numeric_limits<double>::quiet_NaN()},
    };
    for (const auto& r : refused) {
        tStatus2 status;
        task.setAttribute(u"r", r.id, r.value, status);
        EXPECT_EQ(status.getCode(), kErrorValueOutOfRange) << r.id;
    }
    // The device's channel is no layer of a calculated channel.
    EXPECT_EQ(task.getDeviceChannelExpert(u"r"), nullptr);
}

// Gages fed strains (not microstrain); the results of the strain transformation.
TEST_F(RosetteTest, GivesTheTextbookResultsThroughTheChain) {
    struct tCase {
        const char* what;
        int64_t type;
        double orientation;
        int64_t measurement;
        double expected; // microstrain or degrees
    };
    const tCase cases[] = {
        {"rectangular e1", kRosetteType2, 0.0, kRosetteMeasurement1, 523.6068},
        {"rectangular e2", kRosetteType2, 0.0, kRosetteMeasurement2, 76.3932},
        {"rectangular maximum shear", kRosetteType2, 0.0, kRosetteMeasurement7, 447.2136},
        {"rectangular principal angle", kRosetteType2, 0.0, kRosetteMeasurement3, 13.2825},
        {"rectangular at 30 ex", kRosetteType2, 30.0, kRosetteMeasurement4, 313.3975},
        {"rectangular at 30 ey", kRosetteType2, 30.0, kRosetteMeasurement5, 286.6025},
        {"rectangular at 30 shear", kRosetteType2, 30.0, kRosetteMeasurement6, 446.4102},
        {"tee ey", kRosetteType1, 0.0, kRosetteMeasurement5, 400.0},
    };
    set(u"r", kAttrCalculatedInputChannels, tNames{u"a", u"b", u"c"});
    gages({500e-6, 500e-6}, {400e-6, 400e-6}, {100e-6, 100e-6});
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.what);
        set(u"r", kAttrRosetteType, c.type);
        set(u"r", kAttrRosetteOrientation, c.orientation);
        set(u"r", kAttrRosetteMeasurementType, c.measurement);
        const bool angle = c.measurement == kRosetteMeasurement3;
        const std::vector<double> values = read();
        ASSERT_EQ(values.size(), 2u);
        EXPECT_NEAR(angle ? values[1] : values[1] * 1e6, c.expected, 1e-4);
    }
    // Delta 500, 300, 100.
    gages({500e-6}, {300e-6}, {100e-6});
    set(u"r", kAttrRosetteType, int64_t{kRosetteType3});
    set(u"r", kAttrRosetteOrientation, 0.0);
    set(u"r", kAttrRosetteMeasurementType, int64_t{kRosetteMeasurement1});
    EXPECT_NEAR(read().at(0) * 1e6, 530.9401, 1e-4);
}

// Each gage marked as an input of a calculation; the first one's resolution and sample size taken.
TEST_F(RosetteTest, MarksItsGagesAndTakesTheFirstOnesResolution) {
    set(u"r", kAttrCalculatedInputChannels, tNames{u"b", u"a", u"c"});
    tStatus2 status;
    auto* resolution = nQZHLX200::attributeCast<nQZHLX200::tAttribute<double>>(
        deviceChannel(u"b")->findAttribute(kAttrCalculatedResolution, status));
    ASSERT_NE(resolution, nullptr);
    resolution->setAttributeValue(nQZHLX200::kAttributeStateUser, 12.0, status);
    gages({1e-4}, {2e-4}, {3e-4});
    read();
    for (const char16_t* gage : {u"a", u"b", u"c"}) {
        auto* mark = attribute<nQZHLX200::tAttribute<uint32_t>>(kAttrCalculationInputFlag, gage);
        ASSERT_NE(mark, nullptr);
        EXPECT_EQ(mark->getCurrentValue(), 1u);
        EXPECT_EQ(mark->getState(), kAttributeStateExpert);
    }
    EXPECT_EQ(nQZTEST::doubleOf(get(u"r", kAttrCalculatedResolution)), 12.0);
    EXPECT_EQ(nQZTEST::integerOf(get(u"r", kAttrCalculatedSampleSize)), 16);
}

// The gages are those the list names at this verification: a changed list, a shorter one, a
// removed channel leave nothing of what it named before.
TEST_F(RosetteTest, TheGagesAreThoseTheListNamesNow) {
    set(u"r", kAttrRosetteMeasurementType, int64_t{kRosetteMeasurement4}); // ex = gage A at 0 degrees
    gages({1e-4}, {2e-4}, {3e-4});
    set(u"r", kAttrCalculatedInputChannels, tNames{u"a", u"b", u"c"});
    EXPECT_NEAR(read().at(0), 1e-4, 1e-15);
    set(u"r", kAttrCalculatedInputChannels, tNames{u"c", u"b", u"a"});
    EXPECT_NEAR(read().at(0), 3e-4, 1e-15);
    // A tee over two gages: verified twice, its first gage never becomes a third.
    set(u"r", kAttrRosetteType, int64_t{kRosetteType1});
    set(u"r", kAttrRosetteMeasurementType, int64_t{kRosetteMeasurement5});
    set(u"r", kAttrCalculatedInputChannels, tNames{u"a", u"b"});
    EXPECT_NEAR(read().at(0), 2e-4, 1e-15);
    EXPECT_NEAR(read().at(0), 2e-4, 1e-15);
    EXPECT_EQ(expertAt<tRosetteStrainGageExpert>(0, u"r")->getRosetteExpression().getThirdInputPtr(),
              nullptr);

    // Too few gages for the type, an empty list, a gage channel gone: refused, naming 12283 and
    // the channel, with no expression of the gages named before.
    set(u"r", kAttrRosetteType, int64_t{kRosetteType2});
    int32_t code = 0;
    read(&code);
    EXPECT_EQ(code, kErrorValueOutOfRange);
    const std::string told = renderStatus(*task.getChannelStatus(u"r"));
    EXPECT_NE(told.find("kAttrCalculatedInputChannels (12283)"), std::string::npos) << told;
    EXPECT_NE(told.find("channel \"r\""), std::string::npos) << told;
    set(u"r", kAttrCalculatedInputChannels, tNames{});
    read(&code);
    EXPECT_EQ(code, kErrorValueOutOfRange);
    auto* rosette = expertAt<tRosetteStrainGageExpert>(0, u"r");
    EXPECT_EQ(rosette->getRosetteExpression().getFirstInputPtr(), nullptr);

    set(u"r", kAttrCalculatedInputChannels, tNames{u"a", u"b", u"c"});
    EXPECT_NEAR(read().at(0), 3e-4, 1e-15); // ey of a rectangular rosette: gage C
    tStatus2 status;
    task.removeChannel(u"c", status);
    ASSERT_EQ(status.getCode(), 0) << renderStatus(status);
    read(&code);
    EXPECT_EQ(code, kErrorValueOutOfRange);
    EXPECT_EQ(rosette->getRosetteExpression().getThirdInputPtr(), nullptr);
}

// A rosette over itself, or two calculated channels over each other, would scale forever.
TEST_F(RosetteTest, ChannelsComputedFromThemselvesAreRefused) {
    set(u"r", kAttrCalculatedInputChannels, tNames{u"a", u"r", u"c"});
    int32_t code = 0;
    read(&code);
    EXPECT_EQ(code, kErrorValueOutOfRange);
    addChannel({kRosette}, u"", u"s");
    set(u"s", kAttrCalculatedInputChannels, tNames{u"a", u"b", u"r"});
    set(u"r", kAttrCalculatedInputChannels, tNames{u"s", u"b", u"c"});
    tStatus2 status;
    task.verify(status);
    EXPECT_EQ(task.getChannelStatus(u"r")->getCode(), kErrorValueOutOfRange);
    EXPECT_EQ(task.getChannelStatus(u"s")->getCode(), kErrorValueOutOfRange);
    EXPECT_NE(renderStatus(*task.getChannelStatus(u"s")).find("(12283)"), std::string::npos);
}

// A later initialisation resets the rosette's three attributes and keeps its inputs.
TEST_F(RosetteTest, ReinitializationResetsItsOwnAttributesOnly) {
    set(u"r", kAttrCalculatedInputChannels, tNames{u"a", u"b", u"c"});
    set(u"r", kAttrRosetteType, int64_t{kRosetteType3});
    set(u"r", kAttrRosetteOrientation, 45.0);
    auto* rosette = expertAt<tRosetteStrainGageExpert>(0, u"r");
    tStatus2 status;
    rosette->initializeAttributes(status);
    ASSERT_EQ(status.getCode(), 0) << renderStatus(status);
    EXPECT_EQ(nQZTEST::integerOf(get(u"r", kAttrRosetteType)), kRosetteType2);
    EXPECT_EQ(nQZTEST::doubleOf(get(u"r", kAttrRosetteOrientation)), 0.0);
    EXPECT_EQ(nQZTEST::textsOf(get(u"r", kAttrCalculatedInputChannels)), (tNames{u"a", u"b", u"c"}));
}

} // namespace
