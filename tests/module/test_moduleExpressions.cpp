// The module's scale expressions, the replay and null scalers, and the TEDS linear mapping.
#include <gtest/gtest.h>

#include "qzflav/thermocoupleConvert.h"

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "factoryRecorder.h"
#include "qzbriv/tReferenceCountingScaler.h"
#include "qzbriv/tScalerFactory.h"
#include "qzcaba/namedConstants.h"
#include "qzcabs/tVector.h"
#include "qzhlx/reportKeys.h"
#include "qzhlx/tIntrinsicTypeReportable.h"
#include "qzkep/memory.h"
#include "qzkob/tClass.h"
#include "qztrax/renderStatus.h"
#include "qztrax/tStatus2.h"
#include "qztrax/tStatus2Description.h"
#include "qzvrql/tInputLinearScaleExpression.h"
#include "support/allocationSweep.h"
#include "tInputDummyScaleExpression.h"
#include "tInputDummyScaler.h"
#include "tInputRTDScaleExpression.h"
#include "tInputRosetteStrainScaleExpression.h"
#include "tInputStrainScaleExpression.h"
#include "tInputTEDSLinearScaleExpression.h"
#include "tInputTEDSPieceWisePolynomialScaleExpression.h"
#include "tInputThermistorScaleExpression.h"
#include "tInputThermocouplePolynomialScaleExpression.h"
#include "tNullScaler.h"

using namespace nQZTOVK100;
using nQZBRIV100::iScaler;
using nQZBRIV100::tReferenceCountingScaler;
using nQZBRIV100::tScalerFactory;
using nQZCABS100::tVector;
using nQZKOB100::kobCast;
using nQZKOB100::tClass;
using nQZKOB100::tObject;
using nQZTRAX100::renderStatus;
using nQZTRAX100::tStatus2;
using nQZVRQL200::iInputExpression;
using nQZVRQL200::tScalerContext;

namespace {

// The tests need a code that counts as an error and that they can recognise again: comparing with
// it after a call shows that the callee kept the caller's first error instead of putting its own
// in its place.
constexpr int32_t kAnyError = -1;
// The replay tests use small positive samples and zeros, so a double that still holds -99 was not
// written by the scaler.
constexpr double kSentinel = -99.0;

// Values are appended in the order of the braces, which is the order of breakpoints or samples. An
// empty list gives an empty vector; the replay test without samples depends on that.
tVector<double> vectorOf(std::initializer_list<double> values) {
    tVector<double> v;
    for (double value : values)
        v.push_back(value);
    return v;
}

// A scaler standing for whatever an input expression delivers; counts the live ones.
class tTestScaler : public tReferenceCountingScaler {
public:
    // Shared by all tests of this binary. Tests expect 0 once the outer scaler has been released,
    // so a test scaler left over by one test makes later ones fail as well.
    static int live;
    tTestScaler() { ++live; }
    ~tTestScaler() override { --live; }

    bool supportsDataType(int32_t) const override { return true; }
    int32_t getOutputDataType() const override { return nQZBRIV100::kScalerDataTypeScaledFloat64; }
    // The buffer stays as it is; counting the calls is enough to show whether an outer scaler has
    // run its input.
    void scaleSamples(void*, uint32_t, const void*, uint32_t, int32_t, uint64_t, int32_t,
                      tStatus2&) override {
        ++scaleCalls;
    }
    // The question is recorded before it is answered, so a test can check that the outer scaler
    // passed the stream number on unchanged and returned the mask as it got it.
    uint64_t getStreamDataMask(uint32_t stream, tStatus2& status) override {
        askedStream = stream;
        askedWithCode = status.getCode();
        return mask;
    }
    void readExternal(nQZKOB100::iObjectReader&, tStatus2&) override {}
    void writeExternal(nQZKOB100::iObjectWriter&, tStatus2&) const override {}

    int scaleCalls = 0;
    uint64_t mask = 0;
    uint32_t askedStream = 0;
    int32_t askedWithCode = 0;
};
int tTestScaler::live = 0;

// An input expression that writes its name into a shared log when asked, with the status code
// it saw, and answers as a real input would: null with an error status, else a new test scaler.
class tRecordingExpression : public iInputExpression {
public:
    // The log is held by reference and must outlive the expression, so the tests declare the
    // string first. Several expressions can share one log, which then shows the order in which
    // they were asked.
    tRecordingExpression(char name, std::string& log) : _name(name), _log(log) {}
    // The name is logged before the status is looked at, so a request made with an error status
    // still shows. The new scaler belongs to whoever asked; made keeps its address for comparison
    // and must not be followed once the outer scaler is released.
    iScaler* createScaler(const tScalerContext&, tStatus2& status) override {
        _log += _name;
        seenCode = status.getCode();
        made = status.isFatal() ? nullptr : new tTestScaler();
        return made;
    }
    // Zero is also the value before the first call, so a seenCode of 0 means something only
    // together with the name in the log.
    int32_t seenCode = 0;
    iScaler* made = nullptr;

private:
    char _name;
    std::string& _log;
};

// The result is null when the description is of another class, so a caller has to check it before
// reading items.
const nQZTRAX100::tStatus2Description* itemsOf(const tStatus2& status) {
    return kobCast<nQZTRAX100::tStatus2Description>(status.getDescription());
}

} // namespace

// ---- expressions over host sensor scalers ----

namespace {

using tBuild = iScaler* (*)(iInputExpression* input, tStatus2& status);

// One row describes one expression type and serves three tests: with a recording input, with no
// input, and with an error status on entry. The builders capture nothing, which lets them convert
// to the plain function pointer tBuild.
struct tSingleInputCase {
    const char* name;
    // The expression is a local of the builder and is gone when it returns. The scaler is used and
    // released after that, so it must not depend on its expression.
    tBuild build;
    const char* creator;
    // Every field the expression hands on, in the creator's order; each value differs from the
    // others, so a swap shows.
    std::vector<double> parameters;
    int32_t code; // what the creator answers
};

// The order of the rows matters: ConvertThroughTheHostScalers pairs row i with entry i of its own
// list and repeats the fields set here as arguments of the single-value routines. Moving a row or
// changing a field needs the same change there.
const tSingleInputCase kSingleInputCases[] = {
    {"RTD",
     [](iInputExpression* input, tStatus2& status) {
         // The recorder compares doubles, so integer fields turn up converted: the configuration 3
         // is expected as 3.0 at the end of the list.
         tInputRTDScaleExpression e;
         e.setExcitationCurrent(1e-3);
         e.setR0(100.0);
         e.setA(3.9083e-3);
         e.setB(-5.775e-7);
         e.setC(-4.183e-12);
         e.setLeadWireResistance(0.5);
         e.setResistanceConfiguration(3);
         e.setInputPtr(input);
         return e.createScaler(tScalerContext{}, status);
     },
     "RTD",
     {1e-3, 100.0, 3.9083e-3, -5.775e-7, -4.183e-12, 0.5, 3.0},
     0},
    {"strain",
     [](iInputExpression* input, tStatus2& status) {
         tInputStrainScaleExpression e;
         e.setStrainGageConfiguration(10271);
         e.setPoissonRatio(0.3);
         e.setNominalGageResistance(350.0);
         e.setLeadWireResistance(0.75);
         e.setInitialBridgeVoltage(1.5e-4);
         e.setGageFactor(2.05);
         e.setGainAdjustment(1.01);
         e.setExcitationValue(2.5);
         e.setInputPtr(input);
         return e.createScaler(tScalerContext{}, status);
     },
     "strain",
     {10271.0, 0.3, 350.0, 0.75, 1.5e-4, 2.05, 1.01, 2.5},
     0},
    {"thermistor",
     [](iInputExpression* input, tStatus2& status) {
         tInputThermistorScaleExpression e;
         e.setResistanceConfiguration(3);
         // This constant is the 10322.0 in the expected parameters, second after the resistance
         // configuration.
         e.setExcitationKind(nQZCABA100::kValueVoltage);
         e.setExcitationValue(2.5);
         e.setR1(5000.0);
         e.setLeadWireResistance(2.0);
         e.setA(1.295e-3);
         e.setB(2.158e-4);
         e.setC(9.179e-8);
         e.setExtraParameter(0.25);
         e.setInputPtr(input);
         return e.createScaler(tScalerContext{}, status);
     },
     "thermistor",
     {3.0, 10322.0, 2.5, 5000.0, 2.0, 1.295e-3, 2.158e-4, 9.179e-8, 0.25},
     0},
    {"TEDS piecewise polynomial",
     [](iInputExpression* input, tStatus2& status) {
         // 1.5 + 2.25 x from -1 to 0.5, then -0.75 x^2 to 4.
         tInputTEDSPieceWisePolynomialScaleExpression e;
         // A term is a pair of coefficient and exponent, so {2.25, 1.0} stands for 2.25 x. Two
         // segments need three breakpoints. The factory sees it all flattened: the segment count,
         // then for each segment its pair count and pairs, then the breakpoint count and the
         // breakpoints. Here that makes 1 + (1 + 4) + (1 + 2) + (1 + 3) = 13 values.
         tInputTEDSPieceWisePolynomialScaleExpression::tSegments segments;
         tInputTEDSPieceWisePolynomialScaleExpression::tSegment first, second;
         first.push_back({1.5, 0.0});
         first.push_back({2.25, 1.0});
         second.push_back({-0.75, 2.0});
         segments.push_back(first);
         segments.push_back(second);
         e.setSegments(segments, status);
         e.setBreakpoints(vectorOf({-1.0, 0.5, 4.0}), status);
         e.setInputPtr(input);
         return e.createScaler(tScalerContext{}, status);
     },
     "TEDS piecewise polynomial",
     // Two segments: two pairs, one pair; three breakpoints.
     {2.0, 2.0, 1.5, 0.0, 2.25, 1.0, 1.0, -0.75, 2.0, 3.0, -1.0, 0.5, 4.0},
     0},
};

} // namespace

// Each expression asks its input first and hands the input's scaler, and its fields by value in
// the creator's order, to the factory, which takes the scaler over.
TEST(SensorScaleExpressions, AskTheirInputFirstAndHandTheirFieldsToTheFactory) {
    for (const tSingleInputCase& c : kSingleInputCases) {
        SCOPED_TRACE(c.name);
        std::string log;
        tRecordingExpression input('a', log);
        // The status lives in the inner block because it can own a description. Only when the
        // block has closed does the count compare like with like.
        const int64_t liveBefore = kepLiveAllocationCount();
        {
            tStatus2 status;
            // The result is dropped on purpose: this empties the recorder of what an earlier row
            // or test left, so the call taken after the build is the one this row made.
            takeFactoryCall();
            iScaler* scaler = c.build(&input, status);
            EXPECT_EQ(status.getCode(), c.code) << renderStatus(status);
            EXPECT_EQ(scaler != nullptr, c.code == 0);
            const tFactoryCall call = takeFactoryCall();
            EXPECT_EQ(call.creator, c.creator);
            EXPECT_EQ(call.parameters, c.parameters);
            // Compared by address while the outer scaler is still alive: exactly one scaler was
            // handed over, and it is the one the input made.
            EXPECT_EQ(call.scalers, std::vector<iScaler*>{input.made});
            // The test gives up just the outer reference. The input's scaler has to go with it,
            // which the live count checks below.
            if (scaler)
                scaler->removeReference();
        }
        EXPECT_EQ(log, "a");
        EXPECT_EQ(input.seenCode, 0);
        EXPECT_EQ(tTestScaler::live, 0) << "the input's scaler was not released";
        EXPECT_EQ(kepLiveAllocationCount(), liveBefore);
    }
}

// Without an input the scalers convert the buffer's volts as the single-value routines do (the
// thermistor's in kelvins, the expert subtracting 273.15 above it); the TEDS curve's second segment
// gives -0.75 x^2.
TEST(SensorScaleExpressions, ConvertThroughTheHostScalers) {
    struct tCase {
        const char* name;
        double volts;
        double expected;
    };
    // The variable starts as the voltage and the routine overwrites it with the temperature. The
    // strain below is converted in place in the same way, while the thermistor routine returns its
    // result.
    double rtd = 0.0605;
    nQZFLAV100::rtdVoltageToTemperature(rtd, 1e-3, 100.0, 3.9083e-3, -5.775e-7, -4.183e-12, 0.5, 3);
    double strain = -0.0011;
    nQZFLAV100::bridgeValueToStrain(strain, 10271, 0.3, 350.0, 0.75, 1.5e-4, 2.05, 1.01, 2.5);
    tStatus2 single;
    const double thermistor =
        nQZFLAV100::thermistorVoltageToTemperature(1.2, 3, nQZCABA100::kValueVoltage, 2.5, 5000.0, 2.0,
                                                   1.295e-3, 2.158e-4, 9.179e-8, 0.25, single) +
        273.15;
    // The volts repeat the starting values above, since those variables now hold the converted
    // results. For the TEDS curve, 2.0 lies between the breakpoints 0.5 and 4, so the second
    // segment applies: -0.75 * 2 * 2 = -3.
    const tCase cases[] = {{"RTD", 0.0605, rtd},
                           {"strain", -0.0011, strain},
                           {"thermistor", 1.2, thermistor},
                           {"TEDS piecewise polynomial", 2.0, -3.0}};
    // The index joins this list to the table of builders. It also picks the tolerance: 0.01 for
    // row 0, and for the others 1e-12 of the expected size, so that a strain far below 1 is held
    // as tightly as a temperature in the hundreds.
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(cases[i].name);
        tStatus2 status;
        iScaler* scaler = kSingleInputCases[i].build(nullptr, status);
        ASSERT_NE(scaler, nullptr) << renderStatus(status);
        double value = cases[i].volts;
        // With no input scaler below it, the scaler takes its volts from the buffer and writes the
        // result over them: one double, stride 8 bytes, no raw data.
        scaler->scaleSamples(&value, 8, nullptr, 0, nQZBRIV100::kScalerDataTypeNone, 1,
                             nQZBRIV100::kScalerDataTypeFloat64, status);
        EXPECT_EQ(status.getCode(), 0) << renderStatus(status);
        // The RTD's scaler converges where the routine stops at a change of 0.1 degC.
        EXPECT_NEAR(value, cases[i].expected, i == 0 ? 0.01 : 1e-12 * std::fabs(cases[i].expected));
        scaler->removeReference();
    }
}

// The thermocouple expression's scaler is the host's multi-range polynomial: microvolts in,
// degrees out, as the single-value routine converts.
TEST(SensorScaleExpressions, ThermocoupleExpressionConvertsThroughTheHostScaler) {
    tInputThermocouplePolynomialScaleExpression e;
    e.setThermocoupleType(10073);
    e.setScalingDirection(nQZVRQL200::kScalingDirectionForward);
    tStatus2 status;
    nQZBRIV100::iScaler* scaler = e.createScaler(tScalerContext{}, status);
    ASSERT_NE(scaler, nullptr) << renderStatus(status);
    double value = 4096.0; // type K at 100 degC
    scaler->scaleSamples(&value, 8, nullptr, 0, nQZBRIV100::kScalerDataTypeNone, 1,
                         nQZBRIV100::kScalerDataTypeFloat64, status);
    EXPECT_EQ(status.getCode(), 0) << renderStatus(status);
    // The scaler takes microvolts and the routine volts, so 4096 becomes 0.004096. This check
    // alone would miss an error that both share; the looser one against 100 degrees catches that.
    EXPECT_NEAR(value, nQZFLAV100::voltageToThermocoupleTemperature(0.004096, 10073, status), 1e-9);
    EXPECT_NEAR(value, 100.0, 0.05);
    scaler->removeReference();
}

// Only the TEDS linear expression stops at an error status; the others leave it to their input
// and to the factory, so the input is still asked.
TEST(SensorScaleExpressions, ErrorStatusOnEntry) {
    // The recording input answers null when it sees the error, so these expressions go on to the
    // factory with no input scaler and must still return null with the code unchanged.
    for (const tSingleInputCase& c : kSingleInputCases) {
        SCOPED_TRACE(c.name);
        std::string log;
        tRecordingExpression input('a', log);
        tStatus2 status;
        status.setCode(kAnyError);
        EXPECT_EQ(c.build(&input, status), nullptr);
        EXPECT_EQ(log, "a");
        EXPECT_EQ(input.seenCode, kAnyError);
        EXPECT_EQ(status.getCode(), kAnyError);
    }
    // The counterpart to the loop: an empty log shows that the TEDS linear expression returned
    // before it reached its input.
    std::string log;
    tRecordingExpression input('a', log);
    tInputTEDSLinearScaleExpression teds;
    teds.setInputPtr(&input);
    tStatus2 status;
    status.setCode(kAnyError);
    EXPECT_EQ(teds.createScaler(tScalerContext{}, status), nullptr);
    EXPECT_EQ(log, "");
    EXPECT_EQ(status.getCode(), kAnyError);
}

// Two orders are checked here that run against each other: the inputs are asked from the last to
// the first, but their scalers are handed to the factory from the first to the last.
TEST(SensorScaleExpressions, RosetteAsksThirdSecondFirstAndHandsThemOnInOrder) {
    struct tCase {
        bool withThird;
        const char* expectedOrder;
    };
    for (const tCase& c : {tCase{true, "cba"}, tCase{false, "ba"}}) {
        SCOPED_TRACE(c.expectedOrder);
        std::string log;
        tRecordingExpression first('a', log), second('b', log), third('c', log);
        tInputRosetteStrainScaleExpression rosette;
        rosette.setRosetteType(15968);
        rosette.setRosetteMeasurementType(15974);
        rosette.setRosetteOrientation(30.0);
        rosette.setFirstInputPtr(&first);
        rosette.setSecondInputPtr(&second);
        // The third expression exists in both rounds and just the pointer differs. When it is not
        // set it is never asked, so third.made stays null and the expected scaler list ends in a
        // null entry instead of becoming shorter.
        rosette.setThirdInputPtr(c.withThird ? &third : nullptr);
        tStatus2 status;
        takeFactoryCall();
        iScaler* made = rosette.createScaler(tScalerContext{}, status);
        // This check does not stop the test, so the order and the factory call are still compared
        // when creation fails. The release further down therefore tests the pointer first.
        EXPECT_NE(made, nullptr);
        EXPECT_EQ(log, c.expectedOrder);
        // Type, measurement and orientation in that order; the gages first, second, third.
        const tFactoryCall call = takeFactoryCall();
        EXPECT_EQ(call.creator, "rosette");
        EXPECT_EQ(call.parameters, (std::vector<double>{15968.0, 15974.0, 30.0}));
        EXPECT_EQ(call.scalers, (std::vector<iScaler*>{first.made, second.made, third.made}));
        EXPECT_NE(first.made, nullptr);
        EXPECT_NE(second.made, nullptr);
        EXPECT_EQ(first.seenCode, 0);
        EXPECT_EQ(second.seenCode, 0);
        EXPECT_EQ(status.getCode(), 0);
        if (made)
            made->removeReference();
        EXPECT_EQ(tTestScaler::live, 0) << "the gage scalers were not released";
    }
}

TEST(SensorScaleExpressions, AuxiliaryExpressionIsNull) {
    EXPECT_EQ(tInputRTDScaleExpression().getAuxiliaryExpression(), nullptr);
    EXPECT_EQ(tInputStrainScaleExpression().getAuxiliaryExpression(), nullptr);
    EXPECT_EQ(tInputRosetteStrainScaleExpression().getAuxiliaryExpression(), nullptr);
    EXPECT_EQ(tInputThermistorScaleExpression().getAuxiliaryExpression(), nullptr);
    EXPECT_EQ(tInputDummyScaleExpression().getAuxiliaryExpression(), nullptr);
}

// The segments hold one, two and three terms with coefficients 1, 2 and 3, so a copy that cuts a
// segment short or mixes two of them compares unequal. The last is {3, 0}, {3, 1}, {3, 2}.
TEST(SensorScaleExpressions, PiecewiseSegmentsAreCopiedWhole) {
    tInputTEDSPieceWisePolynomialScaleExpression::tSegments segments;
    for (int s = 0; s < 3; ++s) {
        tInputTEDSPieceWisePolynomialScaleExpression::tSegment segment;
        for (int t = 0; t <= s; ++t)
            segment.push_back({1.0 + s, static_cast<double>(t)});
        segments.push_back(segment);
    }
    tInputTEDSPieceWisePolynomialScaleExpression e;
    tStatus2 status;
    e.setSegments(segments, status);
    ASSERT_EQ(status.getCode(), 0);
    EXPECT_TRUE(e.getSegments() == segments);

    // Any allocation of the copy failing keeps the old segments and reports -50352.
    tInputTEDSPieceWisePolynomialScaleExpression::tSegments other;
    other.push_back(segments[2]);
    other.push_back(segments[1]);
    // The copy of two segments allocates the outer list and one block for each segment. The fault
    // is placed at the first, second and third allocation in turn, so the later rounds fail with
    // part of the copy already built.
    for (uint64_t n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        tStatus2 failing;
        {
            // The fault is lifted at the end of this block, before the checks, so that their own
            // allocations are not the ones that fail.
            tKEPAllocationFault fault(n);
            e.setSegments(other, failing);
        }
        EXPECT_EQ(failing.getCode(), nQZCABA100::kErrorOutOfMemory);
        EXPECT_TRUE(e.getSegments() == segments);
    }
}

// ---- TEDS linear mapping ----

namespace {

// A row is used in both directions: x forward must give y, and y in reverse must give x. The
// values therefore have to keep the divisors of both directions away from zero.
struct tTedsCase {
    uint32_t kind;
    double m;
    double b;
    double x;
    double y;
};

// Worked by hand from the four mappings.
const tTedsCase kTedsCases[] = {
    {0, 2.0, 1.0, 3.0, 7.0},  // 2 * 3 + 1
    {1, 6.0, 1.0, 1.0, 3.0},  // 6 / (1 + 1)
    {2, 6.0, 1.0, 2.0, 4.0},  // 6 / 2 + 1
    {3, 2.0, 0.5, 4.0, 1.0},  // 1 / (2 / 4 + 0.5)
    {0, -0.5, 4.0, 2.0, 3.0}, // a falling line
};

// The forward table, for the chain through the host scaler.
double forwardByTable(uint32_t kind, double m, double b, double x) {
    // Written out apart from the expression, so the chain test has a second source for the
    // expected values.
    switch (kind) {
    case 0:
        return m * x + b;
    case 1:
        return m / (x + b);
    case 2:
        return m / x + b;
    // Kind 3, but other numbers end up here too instead of being refused, so callers must stay
    // within 0 to 3.
    default:
        return 1.0 / (m / x + b);
    }
}

// The expression comes back without an input. A test that builds a chain sets one on its own copy
// before calling createScaler.
tInputTEDSLinearScaleExpression tedsExpression(uint32_t kind, double m, double b) {
    tInputTEDSLinearScaleExpression e;
    e.setMappingKind(kind);
    e.setScalingValues(m, b);
    return e;
}

} // namespace

// The reverse solves each mapping for x. For kind 1, y = 3 gives 6 / 3 - 1 = 1; for kind 3, y = 1
// gives 2 / (1 / 1 - 0.5) = 4. The status is shared by both calls, so an error in the first would
// also keep the second from converting.
TEST(TedsLinearMapping, ForwardAndReverse) {
    for (const tTedsCase& c : kTedsCases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " m " << c.m << " b " << c.b);
        const tInputTEDSLinearScaleExpression e = tedsExpression(c.kind, c.m, c.b);
        tStatus2 status;
        EXPECT_DOUBLE_EQ(e.scaleForward(c.x, status), c.y);
        EXPECT_DOUBLE_EQ(e.scaleReverse(c.y, status), c.x);
        EXPECT_EQ(status.getCode(), 0) << renderStatus(status);
    }
}

TEST(TedsLinearMapping, UnknownKindAndErrorStatusLeaveTheValue) {
    const tInputTEDSLinearScaleExpression e = tedsExpression(4, 2.0, 1.0);
    for (bool reverse : {false, true}) {
        // A new status for each direction is needed: an error left from the forward call would by
        // itself make the reverse call return its argument, and the unknown kind would go
        // untested.
        tStatus2 status;
        EXPECT_EQ(reverse ? e.scaleReverse(3.0, status) : e.scaleForward(3.0, status), 3.0);
        EXPECT_EQ(status.getCode(), nQZCABA100::kErrorTedsLinearModeUnknown);
        EXPECT_STREQ(status.getSource(), "source/tInputTEDSLinearScaleExpression");
    }
    // The kind is valid here, so the error on entry is the sole reason for the value to stay at 3;
    // converted it would be 2 * 3 + 1 = 7.
    const tInputTEDSLinearScaleExpression valid = tedsExpression(0, 2.0, 1.0);
    tStatus2 status;
    status.setCode(kAnyError);
    EXPECT_EQ(valid.scaleForward(3.0, status), 3.0);
    EXPECT_EQ(valid.scaleReverse(3.0, status), 3.0);
    EXPECT_EQ(status.getCode(), kAnyError);
    // A description would mean that the conversion had reported an error of its own on top of the
    // caller's.
    EXPECT_EQ(status.getDescription(), nullptr);
}

// A zero divisor would hand an infinity or NaN to the range push: refused, naming the value.
TEST(TedsLinearMapping, ZeroDivisorIsReportedAndLeavesTheValue) {
    // The value is x when reverse is false and y when it is true. It is also what must come back,
    // both as the result and in the report.
    struct tCase {
        const char* what;
        uint32_t kind;
        double m;
        double b;
        bool reverse;
        double value;
    };
    // The numbers are exact in binary, so the divisors come out as exactly zero. Kind 3 can fail
    // at two places in each direction: forward at x = 0 and at x = -4, where 2 / -4 + 0.5 = 0; in
    // reverse at y = 0 and at y = 2, where 1 / 2 - 0.5 = 0. Kind 2 with x = 0 and m = 0 would be 0
    // / 0, a NaN and not an infinity.
    const tCase cases[] = {
        {"kind 0 reverse, m = 0", 0, 0.0, 1.0, true, 5.0},
        {"kind 1 forward, x + b = 0", 1, 6.0, 1.0, false, -1.0},
        {"kind 1 reverse, y = 0", 1, 6.0, 1.0, true, 0.0},
        {"kind 2 forward, x = 0", 2, 6.0, 1.0, false, 0.0},
        {"kind 2 forward, x = 0 and m = 0", 2, 0.0, 1.0, false, 0.0},
        {"kind 2 reverse, y - b = 0", 2, 6.0, 1.0, true, 1.0},
        {"kind 3 forward, x = 0", 3, 2.0, 0.5, false, 0.0},
        {"kind 3 forward, m / x + b = 0", 3, 2.0, 0.5, false, -4.0},
        {"kind 3 reverse, y = 0", 3, 2.0, 0.5, true, 0.0},
        {"kind 3 reverse, 1 / y = b", 3, 2.0, 0.5, true, 2.0},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.what);
        const tInputTEDSLinearScaleExpression e = tedsExpression(c.kind, c.m, c.b);
        tStatus2 status;
        const double result = c.reverse ? e.scaleReverse(c.value, status) : e.scaleForward(c.value, status);
        EXPECT_EQ(result, c.value);
        EXPECT_EQ(status.getCode(), nQZCABA100::kErrorValueOutOfRange);
        EXPECT_STREQ(status.getSource(), "source/tInputTEDSLinearScaleExpression");
        const auto* items = itemsOf(status);
        // The test has to stop here on null, since the next lines read through the pointer.
        ASSERT_NE(items, nullptr) << renderStatus(status);
        ASSERT_EQ(items->getItemCount(), 1u);
        EXPECT_EQ(items->getItem(0).key, nQZHLX200::kReportKeyValue);
        const auto* reported =
            kobCast<nQZTRAX100::tIntrinsicTypeReportable<double>>(items->getItem(0).reportable);
        ASSERT_NE(reported, nullptr);
        ASSERT_EQ(reported->getValueCount(), 1u);
        // What is reported is the argument as the caller passed it, not the divisor that became
        // zero: for kind 3 with x = -4 the report says -4.
        EXPECT_EQ(reported->getValues()[0], c.value);
    }
    // Kind 0 forward has no divisor: m = 0 is a constant.
    tStatus2 status;
    EXPECT_EQ(tedsExpression(0, 0.0, 1.5).scaleForward(7.0, status), 1.5);
    EXPECT_EQ(status.getCode(), 0);
}

// A real chain: the host's linear expression below the TEDS one; the block matches the forward
// table applied to the linear stage's values, for every kind, and matches scaleForward.
TEST(TedsLinearMapping, ScalerChainFollowsTheForwardTable) {
    for (uint32_t kind = 0; kind <= 3; ++kind) {
        SCOPED_TRACE(kind);
        // The 19 inputs run from 0.75 to 9.75, which the linear stage turns into 2.0 to 20.0. With
        // a positive m and b no divisor of the four kinds can reach zero there.
        const double m = 3.0, b = 0.25;
        nQZVRQL200::tInputLinearScaleExpression linear;
        linear.setScalingValues(2.0, 0.5);
        tInputTEDSLinearScaleExpression teds = tedsExpression(kind, m, b);
        // The linear expression is declared before the TEDS one and outlives it, so the pointer is
        // still good when createScaler asks the input.
        teds.setInputPtr(&linear);
        tStatus2 status;
        iScaler* scaler = teds.createScaler(tScalerContext{}, status);
        ASSERT_NE(scaler, nullptr) << renderStatus(status);
        std::vector<double> block;
        for (int i = 0; i < 19; ++i)
            block.push_back(0.75 + 0.5 * i);
        // The block is converted in place, so the inputs have to be copied before the call to have
        // something to compute the expected values from.
        const std::vector<double> x = block;
        scaler->scaleSamples(block.data(), sizeof(double), nullptr, 0, nQZBRIV100::kScalerDataTypeNone,
                             block.size(), nQZBRIV100::kScalerDataTypeFloat64, status);
        ASSERT_EQ(status.getCode(), 0) << renderStatus(status);
        for (size_t i = 0; i < x.size(); ++i) {
            // The linear stage done by hand, and for both checks below. The first input, 0.75,
            // becomes 2.0, which kind 0 then maps to 3 * 2 + 0.25 = 6.25.
            const double electrical = 2.0 * x[i] + 0.5;
            EXPECT_DOUBLE_EQ(block[i], forwardByTable(kind, m, b, electrical)) << i;
            EXPECT_DOUBLE_EQ(block[i], teds.scaleForward(electrical, status)) << i;
        }
        scaler->removeReference();
    }
}

TEST(TedsLinearMapping, ScalerOfAnUnknownKindIsRefused) {
    std::string log;
    tRecordingExpression input('a', log);
    tInputTEDSLinearScaleExpression teds = tedsExpression(4, 1.0, 0.0);
    teds.setInputPtr(&input);
    tStatus2 status;
    EXPECT_EQ(teds.createScaler(tScalerContext{}, status), nullptr);
    // The kind is refused after the input has been asked, so a scaler for the input already exists
    // at that point. The live count of 0 below shows that the refusal also released it.
    EXPECT_EQ(log, "a");
    EXPECT_EQ(status.getCode(), nQZCABA100::kErrorTedsLinearModeUnknown);
    EXPECT_EQ(tTestScaler::live, 0);
}

// ---- replay ----

namespace {

// A buffer of count slots of stride doubles each, every double set to the sentinel.
std::vector<double> sentinelBuffer(size_t count, size_t strideDoubles) {
    // One double more than the slots take, so that a write just past the last slot is seen. Seven
    // slots at a stride of two give 15 doubles.
    return std::vector<double>(count * strideDoubles + 1, kSentinel);
}

// The caller owns the one reference the new scaler starts with and ends it with removeReference,
// which destroys the scaler; it has to be on the heap for that.
tInputDummyScaler* replayScaler(std::initializer_list<double> samples) {
    auto* scaler = new tInputDummyScaler();
    tStatus2 status;
    scaler->setSamples(vectorOf(samples), status);
    EXPECT_EQ(status.getCode(), 0);
    return scaler;
}

} // namespace

TEST(Replay, WritesTheSamplesCyclicallyAtTheStrideFromTheFirstEachCall) {
    struct tCase {
        uint32_t strideBytes;
        size_t strideDoubles;
    };
    // Stride 16 leaves a slot between samples; 8 and 0 are packed.
    for (const tCase& c : {tCase{16, 2}, tCase{8, 1}, tCase{0, 1}}) {
        SCOPED_TRACE(c.strideBytes);
        tInputDummyScaler* scaler = replayScaler({1.0, 2.0, 3.0});
        // The second call uses the same scaler with a fresh buffer. Seven is not a multiple of
        // three, so a scaler that kept its position would start the second round at 2 and not at
        // 1.
        for (int call = 0; call < 2; ++call) {
            std::vector<double> buffer = sentinelBuffer(7, c.strideDoubles);
            tStatus2 status;
            scaler->scaleSamples(buffer.data(), c.strideBytes, nullptr, 0, nQZBRIV100::kScalerDataTypeNone, 7,
                                 nQZBRIV100::kScalerDataTypeFloat64, status);
            EXPECT_EQ(status.getCode(), 0);
            const double expected[] = {1, 2, 3, 1, 2, 3, 1};
            for (size_t i = 0; i < buffer.size(); ++i) {
                // At a stride of two the slots are the even indices 0 to 12. Index 14 is even as
                // well, but it is the extra double, which the second condition leaves out.
                const bool slot = i % c.strideDoubles == 0 && i / c.strideDoubles < 7;
                EXPECT_EQ(buffer[i], slot ? expected[i / c.strideDoubles] : kSentinel)
                    << "call " << call << " at " << i;
            }
        }
        scaler->removeReference();
    }
}

TEST(Replay, CountZeroAndErrorStatusWriteNothing) {
    tInputDummyScaler* scaler = replayScaler({1.0, 2.0, 3.0});
    std::vector<double> buffer = sentinelBuffer(4, 2);
    tStatus2 clean;
    scaler->scaleSamples(buffer.data(), 16, nullptr, 0, 0, 0, nQZBRIV100::kScalerDataTypeFloat64, clean);
    EXPECT_EQ(clean.getCode(), 0);
    tStatus2 failed;
    failed.setCode(kAnyError);
    // The same buffer is used again with a count of 4 that would write. The loop at the end thus
    // covers both calls: neither the zero count nor the error status may have touched a double.
    scaler->scaleSamples(buffer.data(), 16, nullptr, 0, 0, 4, nQZBRIV100::kScalerDataTypeFloat64, failed);
    EXPECT_EQ(failed.getCode(), kAnyError);
    for (double value : buffer)
        EXPECT_EQ(value, kSentinel);
    scaler->removeReference();
}

// Without samples the replay used to take i mod 0; it now writes zeros where samples belong.
TEST(Replay, EmptyListWritesZerosAtTheStride) {
    for (uint32_t strideBytes : {16u, 8u}) {
        SCOPED_TRACE(strideBytes);
        tInputDummyScaler* scaler = replayScaler({});
        const size_t strideDoubles = strideBytes / sizeof(double);
        std::vector<double> buffer = sentinelBuffer(5, strideDoubles);
        tStatus2 status;
        scaler->scaleSamples(buffer.data(), strideBytes, nullptr, 0, 0, 5, nQZBRIV100::kScalerDataTypeFloat64,
                             status);
        EXPECT_EQ(status.getCode(), 0);
        for (size_t i = 0; i < buffer.size(); ++i) {
            // At a stride of 16 bytes zeros are expected at 0, 2, 4, 6 and 8, and the sentinel
            // everywhere else, including the extra double at 10.
            const bool slot = i % strideDoubles == 0 && i / strideDoubles < 5;
            EXPECT_EQ(buffer[i], slot ? 0.0 : kSentinel) << i;
        }
        scaler->removeReference();
    }
}

// The input data and the input scaler play no part in what is written.
TEST(Replay, IgnoresInputDataAndInputScaler) {
    tInputDummyScaler* scaler = replayScaler({4.0, 5.0});
    // The replay takes this scaler over, so the test does not release it. Its call counter has to
    // be read before the replay is released, because the input is destroyed along with it.
    auto* input = new tTestScaler();
    tStatus2 status;
    scaler->setInputScaler(input, status);
    // The type, stride and count describe this array correctly, so a replay that read it would
    // give 100, 200, 300 and not 4, 5, 4.
    const int16_t raw[3] = {100, 200, 300};
    double out[3] = {};
    scaler->scaleSamples(out, 8, raw, 2, nQZBRIV100::kScalerDataTypeInt16, 3,
                         nQZBRIV100::kScalerDataTypeFloat64, status);
    EXPECT_EQ(status.getCode(), 0);
    EXPECT_EQ(out[0], 4.0);
    EXPECT_EQ(out[1], 5.0);
    EXPECT_EQ(out[2], 4.0);
    EXPECT_EQ(input->scaleCalls, 0);
    scaler->removeReference();
    EXPECT_EQ(tTestScaler::live, 0);
}

// ---- the replay and null scalers as classes ----

TEST(ModuleScalers, CreatedByNameThroughTheBroker) {
    for (const char* name : {"nQZTOVK100::tInputDummyScaler", "nQZTOVK100::tNullScaler"}) {
        SCOPED_TRACE(name);
        const int64_t liveBefore = kepLiveAllocationCount();
        // The class records report through a bare integer, not a tStatus2. It is passed on from
        // forName to newInstance, so one check afterwards covers both.
        int32_t status = 0;
        const tClass record = tClass::forName(name, status);
        tObject* object = record.newInstance(status);
        ASSERT_EQ(status, 0);
        ASSERT_NE(object, nullptr);
        EXPECT_NE(kobCast<iScaler>(object), nullptr);
        EXPECT_NE(kobCast<nQZKOB100::iExternalizable>(object), nullptr);
        EXPECT_NE(kobCast<nQZBRIV100::iStreamDataMask>(object), nullptr);
        EXPECT_EQ(object->getClass(status), record);
        EXPECT_STREQ(object->getClass(status).getName(), name);
        EXPECT_EQ(object->___KOBGetTObject(), object);
        auto* scaler = kobCast<tReferenceCountingScaler>(object);
        ASSERT_NE(scaler, nullptr);
        // A new object starts with the one reference of its creator. Two more make 3, one removal
        // leaves 2, and the last two removals destroy it; the object must not be used after that,
        // so only the allocation count is checked.
        EXPECT_EQ(scaler->getReferenceCount(), 1);
        scaler->addReference();
        scaler->addReference();
        scaler->removeReference();
        EXPECT_EQ(scaler->getReferenceCount(), 2);
        scaler->removeReference();
        scaler->removeReference();
        EXPECT_EQ(kepLiveAllocationCount(), liveBefore) << "the last reference did not destroy it";

        // Deleting through the class record frees it too; an error status creates nothing.
        tObject* again = record.newInstance(status);
        record.deleteInstance(again, status);
        EXPECT_EQ(status, 0);
        int32_t failed = kAnyError;
        EXPECT_EQ(record.newInstance(failed), nullptr);
        EXPECT_EQ(kepLiveAllocationCount(), liveBefore);
    }
    // The loop has shown what the two classes share. Here each object must cast to its own class
    // and to null for the other.
    int32_t status = 0;
    tObject* dummy = tClass::forName("nQZTOVK100::tInputDummyScaler", status).newInstance(status);
    tObject* null = tClass::forName("nQZTOVK100::tNullScaler", status).newInstance(status);
    EXPECT_NE(kobCast<tInputDummyScaler>(dummy), nullptr);
    EXPECT_EQ(kobCast<tNullScaler>(dummy), nullptr);
    EXPECT_NE(kobCast<tNullScaler>(null), nullptr);
    EXPECT_EQ(kobCast<tInputDummyScaler>(null), nullptr);
    dummy->getClass(status).deleteInstance(dummy, status);
    null->getClass(status).deleteInstance(null, status);
}

TEST(ModuleScalers, DataTypesAndOutputTypes) {
    // These live on the stack and end with the test, so removeReference must not be called on
    // them.
    tInputDummyScaler dummy;
    tNullScaler null;
    // The range goes past the accepted codes at both ends. The replay takes five of the fourteen,
    // while the null scaler takes them all, -1 included.
    for (int32_t code = -1; code <= 12; ++code) {
        SCOPED_TRACE(code);
        const bool replayReads = code == 2 || code == 5 || code == 6 || code == 7 || code == 11;
        EXPECT_EQ(dummy.supportsDataType(code), replayReads);
        EXPECT_TRUE(null.supportsDataType(code));
    }
    EXPECT_EQ(dummy.getOutputDataType(), 8);
    EXPECT_EQ(null.getOutputDataType(), 0);
}

TEST(ModuleScalers, NullScalerLeavesTheBufferAndReachesNoDevice) {
    tNullScaler null;
    double values[3] = {1.5, -2.5, 3.5};
    tStatus2 status;
    null.scaleSamples(values, 8, nullptr, 0, 0, 3, nQZBRIV100::kScalerDataTypeFloat64, status);
    EXPECT_EQ(values[0], 1.5);
    EXPECT_EQ(values[1], -2.5);
    EXPECT_EQ(values[2], 3.5);
    EXPECT_EQ(null.getStreamDataMask(0, status), 0u);
    EXPECT_EQ(status.getCode(), 0);
}

TEST(ModuleScalers, ReplayPassesTheStreamMaskQuestionToItsInput) {
    tInputDummyScaler* scaler = replayScaler({1.0});
    tStatus2 status;
    // With no input to ask, the mask is 0 and the status stays clean. Once an input is set, its
    // answer is passed back instead.
    EXPECT_EQ(scaler->getStreamDataMask(3, status), 0u);
    auto* input = new tTestScaler();
    input->mask = 0x50;
    scaler->setInputScaler(input, status);
    EXPECT_EQ(scaler->getInputScaler(), input);
    EXPECT_EQ(scaler->getStreamDataMask(3, status), 0x50u);
    EXPECT_EQ(input->askedStream, 3u);
    EXPECT_EQ(status.getCode(), 0);
    scaler->removeReference();
}

// The input scaler is the replay's own: deleted through its class record, which for a host
// scaler gives up one reference and for a module scaler destroys it.
TEST(ModuleScalers, ReplayDeletesItsInputScalerThroughItsClass) {
    const int64_t liveBefore = kepLiveAllocationCount();
    {
        tStatus2 status;
        iScaler* host = tScalerFactory::createInputLinearScaler(2.0, 0.0, nullptr, status);
        ASSERT_NE(host, nullptr);
        // The extra reference belongs to the test. It brings the count to 2, so after the replay
        // has given up one the scaler is still there to be inspected with a count of 1.
        host->addReference();
        tInputDummyScaler* scaler = replayScaler({1.0});
        scaler->setInputScaler(host, status);
        scaler->removeReference();
        auto* counted = kobCast<tReferenceCountingScaler>(host->___KOBGetTObject());
        ASSERT_NE(counted, nullptr);
        EXPECT_EQ(counted->getReferenceCount(), 1);
        host->removeReference();
    }
    {
        int32_t bare = 0;
        // No extra reference is taken here. The object is gone after the replay is released, so
        // the allocation count at the end of the test is what shows that it was destroyed.
        tObject* null = tClass::forName("nQZTOVK100::tNullScaler", bare).newInstance(bare);
        tStatus2 status;
        tInputDummyScaler* scaler = replayScaler({1.0});
        scaler->setInputScaler(kobCast<iScaler>(null), status);
        scaler->removeReference();
    }
    {
        // Replacing the input deletes the one held before; an error status stores nothing.
        tInputDummyScaler* scaler = replayScaler({1.0});
        tStatus2 status;
        scaler->setInputScaler(new tTestScaler(), status);
        auto* second = new tTestScaler();
        scaler->setInputScaler(second, status);
        // Two were created and one is left, so the first was deleted at the moment it was replaced
        // and not when the replay ended.
        EXPECT_EQ(tTestScaler::live, 1);
        tStatus2 failed;
        failed.setCode(kAnyError);
        auto* refused = new tTestScaler();
        scaler->setInputScaler(refused, failed);
        EXPECT_EQ(scaler->getInputScaler(), second);
        // With an error status the ownership does not pass to the replay, so the test still has to
        // release this one itself.
        refused->removeReference();
        scaler->removeReference();
        EXPECT_EQ(tTestScaler::live, 0);
    }
    // Covers all three blocks. Each has its own braces, so the statuses and what they hold are
    // gone by now.
    EXPECT_EQ(kepLiveAllocationCount(), liveBefore);
}

// ---- the replay expression ----

TEST(ReplayExpression, CreatesAReplayScalerWithACopyOfTheSamples) {
    std::string log;
    tRecordingExpression input('a', log);
    tInputDummyScaleExpression e;
    e.setInputPtr(&input);
    tStatus2 status;
    e.setSamples(vectorOf({1.0, 2.0, 3.0}), status);
    iScaler* scaler = e.createScaler(tScalerContext{}, status);
    ASSERT_NE(scaler, nullptr) << renderStatus(status);
    EXPECT_EQ(log, "") << "the replay asks no input";
    auto* replay = kobCast<tInputDummyScaler>(scaler->___KOBGetTObject());
    ASSERT_NE(replay, nullptr);
    // Compares the contents. That the two lists are separate is shown further down, by changing
    // the expression's list.
    EXPECT_TRUE(replay->getSamples() == e.getSamples());
    EXPECT_EQ(replay->getInputScaler(), nullptr);
    EXPECT_EQ(replay->getReferenceCount(), 1);

    // The scaler keeps its own copy.
    e.setSamples(vectorOf({9.0}), status);
    // Four values from three samples: the last one wraps round to 1.0. Had the scaler followed the
    // expression to its new single sample, all four would be 9.0.
    double out[4] = {};
    scaler->scaleSamples(out, 8, nullptr, 0, 0, 4, nQZBRIV100::kScalerDataTypeFloat64, status);
    EXPECT_EQ(out[0], 1.0);
    EXPECT_EQ(out[3], 1.0);
    scaler->removeReference();

    // Counted after the first scaler is released. The expression still holds its samples on both
    // sides of the comparison, so they cancel out.
    const int64_t liveBefore = kepLiveAllocationCount();
    tStatus2 failed;
    failed.setCode(kAnyError);
    EXPECT_EQ(e.createScaler(tScalerContext{}, failed), nullptr);
    EXPECT_EQ(failed.getCode(), kAnyError);
    EXPECT_EQ(kepLiveAllocationCount(), liveBefore);
}

TEST(ReplayExpression, AllocationFailureGivesNullAndLeaksNothing) {
    tInputDummyScaleExpression e;
    tStatus2 setup;
    // The samples are stored before a fault is armed, so the allocations that fail are those of
    // createScaler.
    e.setSamples(vectorOf({1.0, 2.0}), setup);
    // The scaler itself, then every later allocation on the way (the samples' copy). The count is
    // compared once the status, which holds where the error was raised, is gone.
    nQZTEST::tSweepOptions singleFaults;
    singleFaults.modes = {nQZTEST::tFaultMode::kSingle};
    // Each run answers with the status code if scaler and code agree. A scaler with an error, or
    // null with a clean status, gives 1 instead, a value that stands for neither success nor the
    // code that was raised.
    const nQZTEST::tSweepCounts counts = nQZTEST::sweepAllocationFailures(
        [&](const nQZTEST::tSweepRun& run) {
            tStatus2 status;
            iScaler* scaler = nullptr;
            {
                // The fault ends with this block, so releasing the scaler and reading the status
                // are not affected by it.
                const auto fault = run.arm();
                scaler = e.createScaler(tScalerContext{}, status);
            }
            if (scaler)
                scaler->removeReference();
            // A scaler comes with a clean status, a failure without one.
            return (scaler != nullptr) == (status.getCode() == 0) ? status.getCode() : 1;
        },
        singleFaults);
    // Guards against a sweep that passes because it failed nothing: at least the scaler and the
    // copy of its samples must have been hit.
    EXPECT_GE(counts.single, 2u);
}
