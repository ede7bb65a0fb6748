// The attribute range initializers, each created by its registered name and run on a provider that
// holds the attributes its expert declares. The expected tables below are written out by hand
// from the attribute lists of each channel kind, one row per attribute in the order the
// initializer sets them, so that a wrong default, range or order in the module is caught.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "qzcabs/tCaseInsensitiveBasicString.h"
#include "qzhlx/expertInterfaces.h"
#include "qzhlx/tAttribute.h"
#include "qzkep/memory.h"
#include "qzkob/tClass.h"
#include "qzkob/tObject.h"
#include "qztrax/renderStatus.h"
#include "qztrax/tStatus2.h"
#include "support/allocationSweep.h"

using nQZHLX200::attributeCast;
using nQZHLX200::iAttributeObserver;
using nQZHLX200::iAttributeProvider;
using nQZHLX200::iAttributeRangeInitializer;
using nQZHLX200::tAttribute;
using nQZHLX200::tAttributeBase;
using nQZHLX200::tAttributeEnum;
using nQZHLX200::tAttributeObservable;
using nQZHLX200::tCaseInsensitiveBasicString;
using nQZHLX200::tChannelNameAttributeSerializationStrategy;
using nQZHLX200::tScaleNameAttributeSerializationStrategy;
using nQZKOB100::kobCast;
using nQZKOB100::tClass;
using nQZKOB100::tObject;
using nQZTRAX100::renderStatus;
using nQZTRAX100::tStatus2;
using ::testing::AssertionFailure;
using ::testing::AssertionResult;
using ::testing::AssertionSuccess;

namespace {

constexpr int32_t kErrorOutOfMemory = -50352;
constexpr int32_t kErrorValueOutOfRange = -200077;
// Serves as the open upper end of a span. expectContinuous recognises it with isinf and then
// probes 1e300 instead of stepping past the maximum, because no double lies above infinity.
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// ---------------------------------------------------------------------------------------------
// Expected tables

// How the expert declares the attribute.
enum class tKind {
    kReal,        // double, continuous range
    kChoice,      // signed 32-bit, discrete set
    // Shares the value type and the set check with kChoice, but the provider builds it as an
    // observable attribute with a recording observer attached, so the tests can count its
    // notifications.
    kObserved,    // observable signed 32-bit, discrete set
    kFlag,        // unsigned 32-bit, discrete set
    kWidth,       // unsigned 32-bit, continuous range
    kText,        // plain wide string
    kChannelName, // observable channel-name wide string
    kScaleName,   // scale-name wide string
};

// Both ends belong to the range: expectContinuous accepts the exact minimum and a finite maximum,
// and rejects the next double beyond them. Unsigned widths use the same doubles, which hold any
// 32-bit integer exactly.
struct tSpan {
    double minimum;
    double maximum;
};

// Only the fields that a kind needs are filled in; the builders below leave the rest zero or
// empty, and the checks choose by kind which ones to read. The builders initialise by position, so
// a change in the order of these fields must be carried into all of them.
struct tRow {
    int32_t id;
    tKind kind;
    // Integer defaults are kept here too and cast back in holdsDefault. A double represents each
    // 32-bit integer exactly, so 10167 comes back as 10167.
    double number;               // default of a numeric row
    std::u16string text;         // default of a string row
    tSpan span;                  // continuous range
    // Compared with the stored set element by element, so the order written in a row counts. It is
    // 64 bits wide so that signed and unsigned sets share one type, and so that the probe one
    // below the smallest value cannot overflow.
    std::vector<int64_t> values; // discrete set, in stored order
};

// The bounds are the largest finite doubles. One step outwards from either is an infinity, so the
// rejection probes of expectContinuous check here that infinities are refused.
const tSpan kFinite{-1.7976931348623157e308, 1.7976931348623157e308};
// Starts at 1e-07, not just above zero: 0 and 5e-08 are both outside.
const tSpan kPositive{1e-07, kInfinity};
// Zero itself is inside. The probe below it is the smallest negative denormal, so even a tiny
// negative value has to be rejected.
const tSpan kNonNegative{0.0, kInfinity};
const tSpan kFemtoAndAbove{1e-16, kInfinity};
const tSpan kHalfToOneAndHalf{0.5, 1.5};

tRow real(int32_t id, double defaultValue, tSpan span) {
    return {id, tKind::kReal, defaultValue, u"", span, {}};
}
// The default is cast explicitly because list initialisation does not allow an implicit conversion
// from a non-constant integer to double. The other integer builders convert for the same reason.
tRow choice(int32_t id, int32_t defaultValue, std::vector<int64_t> values) {
    return {id, tKind::kChoice, static_cast<double>(defaultValue), u"", {}, std::move(values)};
}
tRow observed(int32_t id, int32_t defaultValue, std::vector<int64_t> values) {
    return {id, tKind::kObserved, static_cast<double>(defaultValue), u"", {}, std::move(values)};
}
tRow flag(int32_t id, uint32_t defaultValue, std::vector<int64_t> values) {
    return {id, tKind::kFlag, static_cast<double>(defaultValue), u"", {}, std::move(values)};
}
// Describes an unsigned attribute with bounds instead of a set. The bounds travel as doubles and
// expectContinuous casts them back, so a row with 1 and 32 is probed at 1 and 32 as inside and at
// 0 and 33 as outside.
tRow width(int32_t id, uint32_t defaultValue, uint32_t minimum, uint32_t maximum) {
    return {id, tKind::kWidth, static_cast<double>(defaultValue), u"", {double(minimum), double(maximum)},
            {}};
}
// The row keeps its own copy of the text. The pointer must not be null, since a standard string is
// built from it; an empty default is written as an empty literal.
tRow text(int32_t id, const char16_t* defaultText) {
    return {id, tKind::kText, 0.0, defaultText, {}, {}};
}
tRow channelName(int32_t id, const char16_t* defaultText) {
    return {id, tKind::kChannelName, 0.0, defaultText, {}, {}};
}
tRow scaleName(int32_t id, const char16_t* defaultText) {
    return {id, tKind::kScaleName, 0.0, defaultText, {}, {}};
}

// Covers the three string kinds, whatever their attribute class. The allocation sweep uses it to
// count the defaults that have to be copied and to check that a failure fell on such a row.
bool isText(tKind kind) {
    return kind == tKind::kText || kind == tKind::kChannelName || kind == tKind::kScaleName;
}

// One initializer and its expected rows. The name is used to create the object and also to name
// the test, and the rows are in the order in which the IDs must be asked for.
struct tCase {
    const char* className;
    std::vector<tRow> rows;
};

// GoogleTest finds this by argument-dependent look-up when it prints a test parameter. Without it
// a failing test would show the raw bytes of the structure instead of the class name.
void PrintTo(const tCase& c, std::ostream* out) {
    *out << c.className;
}

// The tables are built on the first call and stay unchanged until the program ends, so the
// references that caseNamed and the tests hold into them remain valid. Moving a row changes the
// expected order of the look-ups, and a few failure tests also rely on positions in the
// thermocouple table.
const std::vector<tCase>& allCases() {
    static const std::vector<tCase> cases = {
        {"nQZTOVK100::tThermocoupleAttributeRangeInitializer",
         {
             real(6110, 0, kFinite),                                                        // min
             real(6109, 100, kFinite),                                                      // max
             choice(4176, 10072, {10072, 10073, 10077, 10082, 10085, 10086, 10047, 10055}), // type
             real(4150, 25, kFinite),                                                       // CJC value
             channelName(4148, u""),                                                        // CJC channel
             text(6431, u""),                                                               // built-in CJC
             text(8649, u"Thermocouple"),                                                   // connection
             observed(4149, 10116, {10116, 10113}),                                         // CJC source
             real(12216, 0, kFinite),                                                       // lead offset
         }},
        {"nQZTOVK100::tThermocoupleBuiltInCJCAttributeRangeInitializer",
         {
             real(6110, 0, kFinite),
             real(6109, 100, kFinite),
             choice(4176, 10072, {10072, 10073, 10077, 10082, 10085, 10086, 10047, 10055}),
             real(4150, 25, kFinite),
             channelName(4148, u""),
             text(6431, u""),
             text(8649, u"Thermocouple"),
             observed(4149, 10116, {10200, 10116, 10113}),
             real(12216, 0, kFinite),
         }},
        {"nQZTOVK100::tThermistorAttributeRangeInitializer",
         {
             real(6110, 0, kFinite),
             real(6109, 100, kFinite),
             choice(6132, 10167, {10200, 10167}),
             choice(6134, 10134, {10322, 10134}),
             real(6275, 1e-05, kPositive),
             real(4193, 5000, kNonNegative),
             choice(6273, 4, {2, 3, 4}),
             real(6133, 1e-05, kPositive),
             real(6126, 0, kFinite),
             real(6345, 0.001295361, kFinite),
             real(6347, 0.0002343159, kFinite),
             real(6346, 1.018703e-07, kFinite),
             real(10675, 0, kNonNegative),
             text(8649, u"Resistive 4-wire"),
             choice(12218, 15952, {15952, 10450}),
         }},
        {"nQZTOVK100::tRTDAttributeRangeInitializer",
         {
             real(6110, 0, kFinite),
             real(6109, 100, kFinite),
             choice(6132, 10167, {10200, 10167}),
             choice(6134, 10134, {10134}),
             real(6275, 0.001, kPositive),
             real(4144, 100, kPositive),
             choice(6273, 4, {2, 3, 4}),
             real(6133, 0.001, kPositive),
             real(6126, 0, kNonNegative),
             real(4112, 0.00381, kFinite),
             real(4113, -6.02e-07, kFinite),
             real(4115, -6e-12, kFinite),
             choice(4146, 10053, {12481, 10071, 12482, 10069, 10053, 12483, 10137}),
             text(8649, u"Resistive 4-wire"),
         }},
        {"nQZTOVK100::tCurrentAttributeRangeInitializer",
         {
             real(6110, -0.01, kFinite),
             real(6109, 0.01, kFinite),
             real(6131, 249, kPositive),
             choice(6130, 10167, {10167}),
             text(8649, u"Current Ext Res"),
         }},
        {"nQZTOVK100::tResistanceAttributeRangeInitializer",
         {
             real(6110, -0.01, kFinite),
             real(6109, 0.01, kFinite),
             choice(6132, 10167, {10200, 10167}),
             choice(6134, 10134, {10134}),
             real(6133, 0.001, kPositive),
             real(6275, 0.001, kPositive),
             choice(6273, 4, {2, 3, 4}),
             real(6126, 0, kNonNegative),
             text(8649, u"Resistive 4-wire"),
         }},
        {"nQZTOVK100::tCustomVoltageAttributeRangeInitializer",
         {
             real(6110, -0.01, kFinite),
             real(6109, 0.01, kFinite),
             choice(6132, 10167, {10200, 10167}),
             choice(6134, 10322, {10322}),
             flag(6140, 0, {1, 0}),
             real(6125, 0, kFinite),
             real(12166, 0, kFinite),
             choice(135, 10182, {10182, 10187, 10270, 10228}),
             real(6133, 2.5, kPositive),
             real(6275, 2.5, kPositive),
             real(6463, 1, kHalfToOneAndHalf),
             text(8649, u"Full Bridge"),
             text(8770, u"nQZFEN100::tSoftwareBridgeNullCalibration"),
             text(10829, u"nQZFEN100::tBasicShuntCalibration"),
         }},
        {"nQZTOVK100::tBridgeAttributeRangeInitializer",
         {
             real(6110, -0.01, kFinite),
             real(6109, 0.01, kFinite),
             choice(6132, 10167, {10200, 10167}),
             choice(6134, 10322, {10322}),
             real(6125, 0, kFinite),
             real(12166, 0, kFinite),
             choice(12169, 10230, {10230, 15898, 10450, 10449}),
             choice(12167, 15896, {15896, 15897}),
             choice(12168, 15875, {15875, 15876, 15877, 10081, 15879, 15880, 15881, 15882, 15883, 15884}),
             real(12170, 0, kFinite),
             real(12171, 0, kFinite),
             real(12172, 0, kFinite),
             real(12173, 0, kFinite),
             choice(135, 10182, {10182, 10187, 10270}),
             real(6124, 350, kPositive),
             real(6133, 2.5, kPositive),
             real(6275, 2.5, kPositive),
             real(6463, 1, kHalfToOneAndHalf),
             text(8649, u"Full Bridge"),
             text(8770, u"nQZFEN100::tSoftwareBridgeNullCalibration"),
             text(10829, u"nQZFEN100::tBasicShuntCalibration"),
         }},
        {"nQZTOVK100::tVoltageAttributeRangeInitializer",
         {
             real(6110, -0.01, kFinite),
             real(6109, 0.01, kFinite),
             text(8649, u""),
         }},
        {"nQZTOVK100::tStrainGageAttributeRangeInitializer",
         {
             real(6110, -0.001, kFinite),
             real(6109, 0.001, kFinite),
             choice(6132, 10167, {10200, 10167}),
             choice(6134, 10322, {10322}),
             choice(2434, 10183, {10183, 10184, 10185, 10188, 10189, 10271, 10272}),
             real(6131, 249, kPositive),
             real(2456, 0.3, kFinite),
             real(6124, 350, kPositive),
             real(6126, 0, kNonNegative),
             real(6125, 1.25, kFinite),
             real(12166, 0, kFinite),
             real(2452, 2, kPositive),
             real(6275, 2.5, kPositive),
             real(6133, 2.5, kPositive),
             real(6463, 1, kHalfToOneAndHalf),
             text(8649, u"Strain Gage Full Bridge 1"),
             text(8770, u"nQZFEN100::tSoftwareBridgeNullCalibration"),
             text(10829, u"nQZFEN100::tBasicShuntCalibration"),
         }},
        {"nQZTOVK100::tMicrophoneAttributeRangeInitializer",
         {
             real(6110, -0.001, kFinite),
             real(6109, 0.001, kFinite),
             real(5430, 1, kPositive),
             real(8762, 1, kFinite),
             choice(6132, 10200, {10200, 10167, 10230}),
             real(6133, 1, kFinite),
             text(8649, u""),
         }},
        {"nQZTOVK100::tAccelerometerAttributeRangeInitializer",
         {
             real(6110, -0.001, kFinite),
             real(6109, 0.001, kFinite),
             real(1682, 1, kPositive),
             choice(8604, 12509, {12509, 12510}),
             text(8649, u""),
         }},
        {"nQZTOVK100::tVelocityIEPESensorAttributeRangeInitializer",
         {
             real(6110, -50, kFinite),
             real(6109, 50, kFinite),
             real(12278, 0.002, kPositive),
             choice(12279, 15963, {15963, 15964}),
         }},
        {"nQZTOVK100::tIEPEForceSensorAttributeRangeInitializer",
         {
             real(6110, -0.001, kFinite),
             real(6109, 0.001, kFinite),
             real(12161, 2.25, kPositive),
             choice(12162, 15891, {15891, 15892}),
         }},
        {"nQZTOVK100::tRosetteStrainGageAttributeRangeInitializer",
         {
             real(6110, -10, kFinite),
             real(6109, 10, kFinite),
             real(12284, 0, kFinite),
             choice(12285, 15971, {15971, 15972, 15973, 15974, 15975, 15976, 15977, 15978}),
             choice(12286, 15968, {15968, 15969, 15970}),
         }},
        {"nQZTOVK100::tLVDTAttributeRangeInitializer",
         {
             real(6110, -0.1, kFinite),
             real(6109, 0.1, kFinite),
             choice(6132, 10200, {10200, 10167}),
             real(2361, 50, kPositive),
             choice(8602, 12506, {12506, 12505}),
             real(6133, 1, kFinite),
             real(6275, 1, kPositive),
             text(8649, u"LVDT 4-wire"),
         }},
        {"nQZTOVK100::tRVDTAttributeRangeInitializer",
         {
             real(6110, -70, kFinite),
             real(6109, 70, kFinite),
             choice(6132, 10200, {10200, 10167}),
             real(2307, 50, kPositive),
             choice(8603, 12507, {12507, 12508}),
             real(6133, 1, kFinite),
             real(6275, 1, kPositive),
             text(8649, u"RVDT 4-wire"),
         }},
        {"nQZTOVK100::tEddyProxProbeAttributeRangeInitializer",
         {
             real(6110, 0, kNonNegative),
             real(6109, 0.00254, kFemtoAndAbove),
             real(10942, 1, kFemtoAndAbove),
             choice(10943, 14836, {14836, 14837, 14838, 14839, 14840}),
         }},
        {"nQZTOVK100::tAIcustomScaleAttributeRangeInitializer",
         {
             real(6110, -10, kFinite),
             real(6109, 10, kFinite),
             scaleName(6112, u""),
             text(6447, u""),
             real(4150, 25, kFinite),
             choice(4244, 10348, {10348, 10065, 12516}),
             choice(6114, 10348, {10348, 10065}),
             choice(1793, 10342, {10342, 10065, 12516}),
             choice(6115, 10342, {10342, 10065}),
             choice(4147, 10143, {10143, 10144, 10325, 10145, 10065}),
             choice(2433, 10299, {10299, 10065}),
             choice(2389, 10384, {10384, 10065, 12516}),
             choice(2054, 10373, {10373, 10065}),
             choice(2320, 10219, {10219, 10377, 10379, 10065}),
             choice(2167, 10146, {10146, 10273, 10065}),
             choice(10944, 10219, {10219, 10379, 10065}),
             choice(5416, 10081, {10081, 10065}),
             choice(1651, 10186, {10186, 12470, 12471, 10065}),
             choice(12276, 15959, {15959, 15960, 10065}),
             choice(12149, 15875, {15875, 15876, 15877, 10065}),
             choice(12150, 15879, {10081, 15879, 15880, 10065}),
             choice(12151, 15881, {15881, 15882, 15883, 15884, 10065}),
             choice(12178, 15896, {15896, 15897, 10065, 12516}),
             choice(8920, 10230, {10230, 12555, 12556}),
             width(8921, 16, 1, 32),
             text(8649, u"Voltage"),
         }},
        {"nQZTOVK100::tAOcustomScaleAttributeRangeInitializer",
         {
             real(4486, 10, kFinite),
             real(4487, -10, kFinite),
             scaleName(4488, u""),
             text(6447, u""),
             choice(4484, 10348, {10348, 10065}),
             choice(4361, 10342, {10342, 10065}),
         }},
        {"nQZTOVK100::tCIcustomScaleAttributeRangeInitializer",
         {
             real(6301, -10, kFinite),
             real(6300, 10, kFinite),
             scaleName(6302, u""),
             text(6447, u""),
             real(2184, 0, kFinite),
             real(2177, 0, kFinite),
             real(2325, 0, kFinite),
             real(2321, 0, kFinite),
             choice(6305, 10373, {10373, 10304, 10065}),
             choice(6307, 10364, {10364, 10304, 10065}),
             choice(2083, 10364, {10364, 10304, 10065}),
             choice(6316, 10364, {10364, 10304, 10065}),
             choice(6319, 10364, {10364, 10304, 10065}),
             choice(8883, 10364, {10364, 10065}),
             choice(6310, 10146, {10146, 10273, 10304, 10065}),
             choice(6313, 10219, {10219, 10379, 10304, 10065}),
         }},
        {"nQZTOVK100::tSystemCalAttributeRangeInitializer",
         {
             real(6109, 10, kFinite),
             real(6110, -10, kFinite),
             flag(8855, 0, {1, 0}),
             flag(8856, 0, {1, 0}),
             flag(8857, 0, {1, 0}),
             choice(8860, 10450, {10450, 10449, 10230}),
             text(8867, u""),
             text(8868, u""),
         }},
    };
    return cases;
}

// Compares the full name, namespace included, and case-sensitively.
const tCase& caseNamed(const char* className) {
    for (const tCase& c : allCases())
        if (std::strcmp(c.className, className) == 0)
            return c;
    // The failure is recorded without leaving the caller. The first table is returned so that the
    // reference is valid; the test goes on with the wrong rows but is already marked as failed.
    ADD_FAILURE() << "no expected table for " << className;
    return allCases().front();
}

// Gives the sequence that tTableProvider::asked must equal after a complete walk of the table.
std::vector<int32_t> idsOf(const std::vector<tRow>& rows) {
    std::vector<int32_t> ids;
    for (const tRow& row : rows)
        ids.push_back(row.id);
    return ids;
}

// ---------------------------------------------------------------------------------------------
// Attributes as text, so that "left as it was" is one comparison

std::u16string exact(const tCaseInsensitiveBasicString& text) {
    // Standard strings compare unit by unit, so a difference in case counts. Passing the length
    // keeps any zero unit inside the text instead of stopping at it.
    return std::u16string(text.c_str(), text.size());
}

// For messages and descriptions. Each unit from 0x80 upwards becomes a question mark, so a
// character stored as a surrogate pair shows as two. Exact comparisons of defaults use the wide
// text instead.
std::string narrow(const std::u16string& text) {
    std::string out;
    for (char16_t unit : text)
        out += unit < 0x80 ? static_cast<char>(unit) : '?';
    return out;
}

template <class T> void describeValue(std::ostream& out, const T& value) {
    out << value;
}
// An exact match with a plain function is preferred to the template above, so strings take this
// path. The quotes keep an empty value visible in a message.
void describeValue(std::ostream& out, const tCaseInsensitiveBasicString& value) {
    out << '"' << narrow(exact(value)) << '"';
}

// Writes nothing and returns false when the attribute holds another type, which lets describe try
// one type after another on the same stream.
template <class T> bool describeAs(std::ostream& out, const tAttributeBase& base) {
    const auto* attribute = attributeCast<tAttribute<T>>(&base);
    if (!attribute)
        return false;
    out << " default ";
    describeValue(out, attribute->getDefaultValue());
    out << " desired ";
    describeValue(out, attribute->getDesiredValue());
    out << " current ";
    describeValue(out, attribute->getCurrentValue());
    // The range and its descriptions print as addresses, so a before-and-after comparison also
    // notices a range object that was exchanged for an equal one. The constexpr condition removes
    // this branch for strings, so these calls need not compile for them.
    if constexpr (!std::is_same_v<T, tCaseInsensitiveBasicString>)
        out << " range " << attribute->getRange() << ' ' << attribute->getContinuousRangeDescription() << ' '
            << attribute->getDiscreteRangeDescription();
    return true;
}

// Two equal texts mean the same ID, state, valid mark, three values and, for numbers, range
// addresses. The tests take one text before a run and one after it to show that a row was not
// touched.
std::string describe(const tAttributeBase& attribute) {
    std::ostringstream out;
    out << "id " << attribute.getID() << " state " << attribute.getState() << " valid "
        << attribute.getValidMark();
    // The chain stops at the first type that matches, so one set of values is written. The last
    // line is reached when all four casts fail.
    if (!describeAs<double>(out, attribute) && !describeAs<int32_t>(out, attribute) &&
        !describeAs<uint32_t>(out, attribute) && !describeAs<tCaseInsensitiveBasicString>(out, attribute))
        out << " of an unknown type";
    return out.str();
}

// ---------------------------------------------------------------------------------------------
// The provider

// Records what it is told in fixed fields: it runs while allocations may be made to fail.
class tRecordingObserver : public iAttributeObserver {
public:
    // Plain numbers copied during the notification, so the checks do not depend on how long the
    // attribute passed as the earlier contents lives. A value of -1 means not recorded; for a
    // string attribute the default and current fields keep it.
    struct tSeen {
        int32_t state = -1;
        int32_t validMark = -1;
        int32_t defaultValue = -1;
        int32_t current = -1;
    };
    void attributeChanged(const tAttributeBase& before, tAttributeBase& attribute,
                          tStatus2& status) override {
        // Counted before anything can fail, so a notification that reports an error is counted
        // too.
        ++calls;
        lastBefore = seen(before);
        lastAfter = seen(attribute);
        // Zero leaves the status alone, so a warning already in it is not overwritten by the
        // observer.
        if (failWith != 0)
            status.setCode(failWith);
    }
    // State and mark are read from any attribute, the two values only if it is a signed 32-bit
    // one. The cast gives null for a string attribute, and the fields then stay at -1.
    static tSeen seen(const tAttributeBase& attribute) {
        tSeen result;
        result.state = attribute.getState();
        result.validMark = attribute.getValidMark();
        if (const auto* number = attributeCast<tAttribute<int32_t>>(&attribute)) {
            result.defaultValue = number->getDefaultValue();
            result.current = number->getCurrentValue();
        }
        return result;
    }
    int32_t calls = 0;
    tSeen lastBefore;
    tSeen lastAfter;
    // Set by a test before the run. With -50002, for example, the observer still records the call
    // and then puts that code into the status it was given.
    int32_t failWith = 0;
};

// Holds an attribute of the declared type for every row not withheld, each set by the user
// first, and records the IDs it is asked for, in order.
class tTableProvider : public iAttributeProvider {
public:
    // A withheld row gets no attribute at all, so asking for it takes the same path as an unknown
    // ID. IDs are the keys of the map, so a table must not name one twice: the second would
    // replace the first.
    explicit tTableProvider(const std::vector<tRow>& rows, const std::set<int32_t>& withheld = {}) {
        // Recording must not allocate while an initializer runs under allocation faults.
        asked.reserve(64);
        for (const tRow& row : rows)
            if (!withheld.count(row.id))
                _attributes[row.id].reset(makeUserSetAttribute(row));
    }

    tObject* getProviderExtension(tStatus2&) override { return nullptr; }
    tAttributeBase* getAttribute(int32_t attributeID, tStatus2& status) override {
        // Recorded before the look-up, so IDs that are not served appear in the list as well. The
        // longest table has 26 rows, well within the 64 reserved; a table with more than 64 would
        // make this allocate in the middle of the sweep.
        asked.push_back(attributeID);
        auto found = _attributes.find(attributeID);
        if (found != _attributes.end())
            return found->second.get();
        // An empty std::function throws when called, hence the test. Without a hook a missing
        // attribute gives null and leaves the status as it was; with one, a test decides whether
        // that is a warning or an error.
        if (onMissing)
            onMissing(attributeID, status);
        return nullptr;
    }

    // Looks up without adding to the list of asked IDs, so the checks can read attributes before
    // and after a run without disturbing the recorded order.
    const tAttributeBase* find(int32_t attributeID) const {
        auto found = _attributes.find(attributeID);
        return found == _attributes.end() ? nullptr : found->second.get();
    }
    // Gives one text per row in row order, so index i belongs to rows[i]. A withheld row reads
    // "absent" both before and after a run and therefore compares as unchanged.
    std::vector<std::string> describeAll(const std::vector<tRow>& rows) const {
        std::vector<std::string> texts;
        for (const tRow& row : rows)
            texts.push_back(find(row.id) ? describe(*find(row.id)) : "absent");
        return texts;
    }

    std::vector<int32_t> asked;
    // Called with the ID and the caller's status each time an attribute is not found. Left empty,
    // a miss is silent.
    std::function<void(int32_t, tStatus2&)> onMissing;
    // The attributes keep pointers to these elements, which stay valid because a std::map does not
    // move its nodes when others are inserted. Asking for an ID that has no observer creates one
    // with zero calls.
    std::map<int32_t, tRecordingObserver> observers; // one per observable attribute

private:
    // The old default and user value differ from the default of every row, so a value that the
    // initializer failed to replace cannot pass for the expected one. The check is an EXPECT
    // because an ASSERT needs a function that returns void. The attribute stays owned by whoever
    // created it.
    template <class A, class tValue>
    A* userSet(A* attribute, const tValue& oldDefault, const tValue& userValue) {
        tStatus2 status;
        attribute->setDefaultValue(oldDefault, status);
        attribute->setAttributeValue(nQZHLX200::kAttributeStateUser, userValue, status);
        attribute->setValidMark(1);
        EXPECT_EQ(status.getCode(), 0) << renderStatus(status);
        return attribute;
    }
    // Builds the concrete attribute class for each kind, already set by the user. The result is a
    // bare owning pointer that the constructor puts straight into a unique_ptr.
    tAttributeBase* makeUserSetAttribute(const tRow& row) {
        const tCaseInsensitiveBasicString oldText(u"Old default");
        const tCaseInsensitiveBasicString userText(u"User text");
        switch (row.kind) {
        case tKind::kReal:
            return userSet(new tAttribute<double>(row.id), -12345.5, 4321.25);
        case tKind::kChoice:
            return userSet(new tAttributeEnum<int32_t>(row.id), 77, 78);
        case tKind::kObserved: {
            auto* attribute = userSet(new tAttributeObservable<int32_t>(row.id), 77, 78);
            // Attached after the user's values are in place, so the setup is not counted and the
            // number of calls starts at zero for the initializer's run.
            attribute->setObserver(&observers[row.id]);
            return attribute;
        }
        case tKind::kFlag:
        case tKind::kWidth:
            return userSet(new tAttribute<uint32_t>(row.id), 5u, 6u);
        case tKind::kText:
            return userSet(new tAttribute<tCaseInsensitiveBasicString>(row.id), oldText, userText);
        case tKind::kChannelName: {
            auto* attribute =
                userSet(new tAttributeObservable<tCaseInsensitiveBasicString,
                                                 tChannelNameAttributeSerializationStrategy>(row.id),
                        oldText, userText);
            // Attached after the setup, as above. Here the tests expect the count to remain zero,
            // because setting a string default must not notify.
            attribute->setObserver(&observers[row.id]);
            return attribute;
        }
        case tKind::kScaleName:
            return userSet(
                new tAttribute<tCaseInsensitiveBasicString, tScaleNameAttributeSerializationStrategy>(row.id),
                oldText, userText);
        }
        // Not reached for any of the enumerators, since each case returns; it gives the function a
        // result for other values.
        return nullptr;
    }

    // Owns the attributes. Declared after the observers, so it is destroyed before them and no
    // attribute outlives the observer it points to.
    std::map<int32_t, std::unique_ptr<tAttributeBase>> _attributes;
};

// ---------------------------------------------------------------------------------------------
// Checks

template <class T> AssertionResult holdsDefaultAs(const tAttributeBase& base, const T& expected) {
    // The cast gives null when the attribute holds another type, which becomes a readable failure
    // here instead of a dereference.
    const auto* attribute = attributeCast<tAttribute<T>>(&base);
    if (!attribute)
        return AssertionFailure() << "not of the declared type";
    // Doubles are compared exactly on purpose: the default is stored, not computed, so
    // 0.0002343159 must come back as the same double. Writing the test as a negated equality also
    // makes a NaN fail.
    if (attribute->getState() != 0 || attribute->getValidMark() != 0 ||
        !(attribute->getDefaultValue() == expected) || !(attribute->getDesiredValue() == expected) ||
        !(attribute->getCurrentValue() == expected))
        return AssertionFailure() << describe(base);
    return AssertionSuccess();
}

// State 0, valid mark 0 and the row's default in all three values (strings exactly, case included).
AssertionResult holdsDefault(const tTableProvider& provider, const tRow& row) {
    // Uses the silent look-up, so checking a row does not count as a request by the initializer.
    const tAttributeBase* base = provider.find(row.id);
    if (!base)
        return AssertionFailure() << "attribute " << row.id << " missing";
    switch (row.kind) {
    case tKind::kReal:
        return holdsDefaultAs<double>(*base, row.number);
    case tKind::kChoice:
    case tKind::kObserved:
        return holdsDefaultAs<int32_t>(*base, static_cast<int32_t>(row.number));
    case tKind::kFlag:
    case tKind::kWidth:
        return holdsDefaultAs<uint32_t>(*base, static_cast<uint32_t>(row.number));
    case tKind::kText:
    case tKind::kChannelName:
    case tKind::kScaleName: {
        // Strings do not go through holdsDefaultAs because that uses the equality of the string
        // type itself. Comparing the exact units catches a default that differs only in case.
        const auto* attribute = attributeCast<tAttribute<tCaseInsensitiveBasicString>>(base);
        if (!attribute)
            return AssertionFailure() << "not a string attribute";
        if (attribute->getState() != 0 || attribute->getValidMark() != 0 ||
            exact(attribute->getDefaultValue()) != row.text ||
            exact(attribute->getDesiredValue()) != row.text ||
            exact(attribute->getCurrentValue()) != row.text)
            return AssertionFailure() << describe(*base) << ", expected \"" << narrow(row.text) << '"';
        return AssertionSuccess();
    }
    }
    return AssertionFailure();
}

// The status a user's write of the probe gets, on a copy of the attribute (same range).
template <class T> int32_t codeForWriting(const tAttribute<T>& attribute, T probe) {
    // Each probe writes to a fresh copy, so probes do not affect one another and the provider's
    // attribute keeps its default. The copy is a plain tAttribute even when the original is of a
    // derived class.
    tAttribute<T> copy(attribute);
    tStatus2 status;
    copy.setAttributeValue(nQZHLX200::kAttributeStateUser, probe, status);
    // An accepted write must also keep the value unchanged; a range that quietly moved it to the
    // nearest bound would fail here. The code goes back to the caller, which decides whether
    // acceptance was expected.
    if (status.getCode() == 0) {
        EXPECT_EQ(copy.getCurrentValue(), probe) << "an accepted value is stored as written";
    }
    return status.getCode();
}

// T is deduced from both arguments, so they must agree exactly. This is why callers cast their
// 64-bit or computed probes to T first.
template <class T> void expectAccepts(const tAttribute<T>& attribute, T probe) {
    EXPECT_EQ(codeForWriting(attribute, probe), 0) << "value " << probe << " should be inside";
}
// Requires the out-of-range code itself, so a write refused for some other reason does not count
// as a correct rejection.
template <class T> void expectRejects(const tAttribute<T>& attribute, T probe) {
    EXPECT_EQ(codeForWriting(attribute, probe), kErrorValueOutOfRange)
        << "value " << probe << " should be outside";
}

// Checks the stored bounds first and then the behaviour at them. The ASSERT lines leave this
// helper before a null pointer is dereferenced, but they do not stop the calling test, which goes
// on to its next row.
template <class T> void expectContinuous(const tAttributeBase& base, const tSpan& span) {
    const auto* attribute = attributeCast<tAttribute<T>>(&base);
    ASSERT_NE(attribute, nullptr);
    ASSERT_NE(attribute->getRange(), nullptr);
    ASSERT_NE(attribute->getContinuousRangeDescription(), nullptr);
    // A numeric attribute has one form of range: a continuous one must have no discrete
    // description, and expectDiscrete demands the reverse.
    EXPECT_EQ(attribute->getDiscreteRangeDescription(), nullptr);
    const auto& description = *attribute->getContinuousRangeDescription();
    EXPECT_EQ(static_cast<double>(description.minimum), span.minimum);
    EXPECT_EQ(static_cast<double>(description.maximum), span.maximum);
    EXPECT_EQ(description.reserved, 0u);
    if constexpr (std::is_same_v<T, double>) {
        expectAccepts(*attribute, span.minimum);
        // nextafter gives the closest double below the minimum. For a minimum of 1e-07 that is a
        // value just under it, so a bound that is off by the smallest possible amount is still
        // noticed.
        expectRejects(*attribute, std::nextafter(span.minimum, -kInfinity));
        if (std::isinf(span.maximum)) {
            expectAccepts(*attribute, 1e300);
        } else {
            expectAccepts(*attribute, span.maximum);
            expectRejects(*attribute, std::nextafter(span.maximum, kInfinity));
        }
        // A NaN compares false with both bounds, so a range test written as below minimum or above
        // maximum would let it through. It has to be refused explicitly.
        expectRejects(*attribute, std::numeric_limits<double>::quiet_NaN());
    } else {
        const T minimum = static_cast<T>(span.minimum);
        const T maximum = static_cast<T>(span.maximum);
        expectAccepts(*attribute, minimum);
        expectAccepts(*attribute, maximum);
        // The arithmetic is unsigned. With a minimum of 1 the probe is 0; a minimum of 0 would
        // wrap round to 4294967295, which is outside only while the maximum is lower than that.
        expectRejects(*attribute, static_cast<T>(minimum - 1));
        expectRejects(*attribute, static_cast<T>(maximum + 1));
    }
}

// Compares the stored set with the row, then writes every member and a few values around the set.
// Used for signed choices and for unsigned flags, with the same 64-bit list.
template <class T> void expectDiscrete(const tAttributeBase& base, const std::vector<int64_t>& values) {
    const auto* attribute = attributeCast<tAttribute<T>>(&base);
    ASSERT_NE(attribute, nullptr);
    ASSERT_NE(attribute->getRange(), nullptr);
    ASSERT_NE(attribute->getDiscreteRangeDescription(), nullptr);
    EXPECT_EQ(attribute->getContinuousRangeDescription(), nullptr);
    const auto& description = *attribute->getDiscreteRangeDescription();
    EXPECT_EQ(description.reserved, 0u);
    // Copied into 64-bit integers so that signed and unsigned sets can be compared with the row by
    // one equality, which covers count, members and order.
    std::vector<int64_t> stored(description.values, description.values + description.count);
    EXPECT_EQ(stored, values) << "the set, in its stored order";
    // Needs at least one value, since front on an empty vector is undefined. A row of a discrete
    // kind must therefore not have an empty set.
    int64_t smallest = values.front();
    int64_t largest = values.front();
    for (int64_t value : values) {
        expectAccepts(*attribute, static_cast<T>(value));
        smallest = std::min(smallest, value);
        largest = std::max(largest, value);
    }
    // For {10200, 10167} the probes are 10166, 10201 and 0. For {1, 0} they are -1, 2 and 0: the 0
    // is skipped as a member, and -1 becomes 4294967295 when cast to the unsigned type, which is
    // still outside.
    for (int64_t outside : {smallest - 1, largest + 1, int64_t{0}})
        if (std::find(values.begin(), values.end(), outside) == values.end())
            expectRejects(*attribute, static_cast<T>(outside));
}

// Chooses the range check by kind: kWidth and kFlag are both unsigned, but the first has bounds
// and the second a set. A missing attribute ends this helper only.
void expectRange(const tTableProvider& provider, const tRow& row) {
    const tAttributeBase* base = provider.find(row.id);
    ASSERT_NE(base, nullptr);
    switch (row.kind) {
    case tKind::kReal:
        return expectContinuous<double>(*base, row.span);
    case tKind::kWidth:
        return expectContinuous<uint32_t>(*base, row.span);
    case tKind::kChoice:
    case tKind::kObserved:
        return expectDiscrete<int32_t>(*base, row.values);
    case tKind::kFlag:
        return expectDiscrete<uint32_t>(*base, row.values);
    case tKind::kText:
    case tKind::kChannelName:
    case tKind::kScaleName:
        return; // strings carry no range
    }
}

// ---------------------------------------------------------------------------------------------
// Creation by name

// An initializer made by the broker, deleted through its class at the end of the scope.
class tCreatedInitializer {
public:
    // Finds the class record by name, makes an instance and asks it for the initializer interface.
    // The checks are EXPECTs because a constructor cannot contain an ASSERT, so the object may
    // exist without a usable initializer; run allows for that.
    explicit tCreatedInitializer(const char* className) {
        int32_t status = 0;
        record = tClass::forName(className, status);
        EXPECT_EQ(status, 0) << className;
        object = record.newInstance(status);
        EXPECT_EQ(status, 0) << className;
        initializer = kobCast<iAttributeRangeInitializer>(object);
        EXPECT_NE(initializer, nullptr) << className;
    }
    // The instance goes back through the same class record that made it, not through delete. The
    // end of the scope therefore matters to tests that count live allocations.
    ~tCreatedInitializer() {
        int32_t status = 0;
        record.deleteInstance(object, status);
        EXPECT_EQ(status, 0);
    }
    // The object owns its instance, and a copy would delete the same one a second time.
    tCreatedInitializer(const tCreatedInitializer&) = delete;
    tCreatedInitializer& operator=(const tCreatedInitializer&) = delete;

    void run(iAttributeProvider& provider, tStatus2& status) {
        // Does nothing if creation failed. That failure has already been reported by the
        // constructor, and the caller's status stays as it was.
        if (initializer)
            initializer->initializeRanges(provider, status);
    }

    tClass record;
    tObject* object = nullptr;
    // Another view of the object above, not a second one: it is not deleted separately and must
    // not be used after the destructor has run.
    iAttributeRangeInitializer* initializer = nullptr;
};

// The initializer is gone when this returns, so whatever the tests check afterwards must live in
// the provider's attributes alone. Creation uses its own status, so an error code passed in still
// lets the object be made and reaches initializeRanges.
void runByName(const char* className, iAttributeProvider& provider, tStatus2& status) {
    tCreatedInitializer created(className);
    created.run(provider, status);
}

// ---------------------------------------------------------------------------------------------
// Every initializer against its table

class RangeInitializerTable : public ::testing::TestWithParam<tCase> {};

// GoogleTest allows only letters, digits and underscores here, so the namespace and its colons are
// cut off: "nQZTOVK100::tCurrentAttributeRangeInitializer" becomes
// "tCurrentAttributeRangeInitializer". Each class name in the tables must contain the two colons
// and stay unique after the cut.
std::string caseName(const ::testing::TestParamInfo<tCase>& info) {
    std::string name = info.param.className;
    return name.substr(name.find("::") + 2);
}

// Runs each TEST_P below once per table, so a new entry in allCases is covered by all four without
// further code.
INSTANTIATE_TEST_SUITE_P(AllKinds, RangeInitializerTable, ::testing::ValuesIn(allCases()), caseName);

TEST_P(RangeInitializerTable, SetsExactlyItsAttributesDefaultsAndRangesInOrder) {
    const tCase& expected = GetParam();
    tTableProvider provider(expected.rows);
    tStatus2 status;
    runByName(expected.className, provider, status);

    EXPECT_EQ(status.getCode(), 0) << renderStatus(status);
    // Equality of the whole list catches an ID that is missing, extra, repeated or out of place.
    EXPECT_EQ(provider.asked, idsOf(expected.rows)) << "the IDs asked for, in order";
    for (const tRow& row : expected.rows) {
        SCOPED_TRACE("attribute " + std::to_string(row.id));
        // Every attribute was set by the user before; it comes back to its default in state 0.
        EXPECT_TRUE(holdsDefault(provider, row));
        expectRange(provider, row);
    }
    // Only the observable 32-bit attribute tells its observer; string defaults never do.
    for (const tRow& row : expected.rows) {
        // The range probes above wrote to copies, so the count still shows the initializer's run
        // alone: one notification for setting the default.
        if (row.kind == tKind::kObserved) {
            EXPECT_EQ(provider.observers[row.id].calls, 1) << row.id;
        }
        if (row.kind == tKind::kChannelName) {
            EXPECT_EQ(provider.observers[row.id].calls, 0) << row.id;
        }
    }
}

TEST_P(RangeInitializerTable, IsABrokerObjectOfItsOwnClass) {
    const tCase& expected = GetParam();
    // Taken before the instance is made and compared after the inner block has closed, when the
    // destructor has given it back.
    const int64_t liveBefore = kepLiveAllocationCount();
    {
        tCreatedInitializer created(expected.className);
        // Stops the test before the calls through the pointer below.
        ASSERT_NE(created.object, nullptr);
        tObject* object = created.object;
        const nQZKOB100::tClassID* ownID = created.record.getClassID();
        ASSERT_NE(ownID, nullptr);
        EXPECT_STREQ(ownID->name, expected.className);
        EXPECT_NE(object->___CPPVOXDynamicCast(ownID), nullptr);
        // Casting to the root class must give the very same pointer, while an interface that the
        // object does not implement, as in the next check, must give null.
        EXPECT_EQ(object->___CPPVOXDynamicCast(&tObject::classID), object);
        EXPECT_EQ(object->___CPPVOXDynamicCast(&iAttributeProvider::classID), nullptr);
        EXPECT_EQ(object->___KOBGetTObject(), object);

        int32_t status = 0;
        EXPECT_TRUE(object->getClass(status) == created.record);
        EXPECT_EQ(status, 0);
        EXPECT_STREQ(object->getClass(status).getName(), expected.className);
    }
    EXPECT_EQ(kepLiveAllocationCount(), liveBefore) << "deleting through the class frees the object";

    // An error status creates nothing.
    int32_t status = 0;
    // Looked up while the status is still zero and before the allocations are counted, so that the
    // comparison below covers newInstance alone.
    const tClass record = tClass::forName(expected.className, status);
    status = -50000;
    const uint64_t allocationsBefore = kepAllocationCount();
    EXPECT_EQ(record.newInstance(status), nullptr);
    EXPECT_EQ(status, -50000);
    EXPECT_EQ(kepAllocationCount(), allocationsBefore);
}

TEST_P(RangeInitializerTable, ChangesNothingOnAnErrorStatus) {
    const tCase& expected = GetParam();
    tTableProvider provider(expected.rows);
    const std::vector<std::string> before = provider.describeAll(expected.rows);
    tStatus2 status;
    // Set before the run. The initializer must return before its first look-up, which the empty
    // list of asked IDs shows, and must leave the code as it found it.
    status.setCode(-50000);
    runByName(expected.className, provider, status);

    EXPECT_EQ(status.getCode(), -50000);
    EXPECT_TRUE(provider.asked.empty());
    EXPECT_EQ(provider.describeAll(expected.rows), before);
}

TEST_P(RangeInitializerTable, SkipsAttributesTheProviderDoesNotServe) {
    const tCase& expected = GetParam();
    // Every other attribute withheld: the rest are still set, and nothing is reported.
    std::set<int32_t> withheld;
    // Withholds the rows at index 1, 3, 5 and so on. In a table of three rows that is the middle
    // one, so a served row follows a missing one.
    for (size_t i = 1; i < expected.rows.size(); i += 2)
        withheld.insert(expected.rows[i].id);
    tTableProvider provider(expected.rows, withheld);
    tStatus2 status;
    runByName(expected.className, provider, status);

    EXPECT_EQ(status.getCode(), 0) << renderStatus(status);
    // Withheld IDs are asked for as well: the walk must not stop or skip ahead when it receives
    // null.
    EXPECT_EQ(provider.asked, idsOf(expected.rows));
    for (const tRow& row : expected.rows)
        if (!withheld.count(row.id)) {
            EXPECT_TRUE(holdsDefault(provider, row)) << row.id;
        }

    // A provider that serves none of them: every ID asked, nothing reported.
    tTableProvider empty({});
    tStatus2 emptyStatus;
    runByName(expected.className, empty, emptyStatus);
    EXPECT_EQ(emptyStatus.getCode(), 0) << renderStatus(emptyStatus);
    EXPECT_EQ(empty.asked, idsOf(expected.rows));
}

// ---------------------------------------------------------------------------------------------
// Failures along the table

constexpr const char* kThermocouple = "nQZTOVK100::tThermocoupleAttributeRangeInitializer";
constexpr const char* kBuiltInCjc = "nQZTOVK100::tThermocoupleBuiltInCJCAttributeRangeInitializer";

TEST(RangeInitializerFailures, WhatTheProviderReportsStaysAndAnErrorEndsTheTable) {
    const std::vector<tRow>& rows = caseNamed(kThermocouple).rows;

    // A warning for a missing attribute stays; the walk goes on.
    {
        tTableProvider provider(rows, {4150});
        // A positive code is a warning. The setters of the later rows receive the same status, and
        // their success must not clear it.
        provider.onMissing = [](int32_t, tStatus2& status) { status.setCode(50001); };
        tStatus2 status;
        runByName(kThermocouple, provider, status);
        EXPECT_EQ(status.getCode(), 50001);
        EXPECT_EQ(provider.asked, idsOf(rows));
        for (const tRow& row : rows)
            if (row.id != 4150) {
                EXPECT_TRUE(holdsDefault(provider, row)) << row.id;
            }
    }
    // An error ends it: the attributes before keep their new defaults, the rest what they held.
    {
        tTableProvider provider(rows, {4150});
        provider.onMissing = [](int32_t, tStatus2& status) { status.setCode(-50001); };
        const std::vector<std::string> before = provider.describeAll(rows);
        tStatus2 status;
        runByName(kThermocouple, provider, status);
        EXPECT_EQ(status.getCode(), -50001);
        // 4150 is at index 3, so three rows are set before it and none is asked for after it. The
        // loop below uses the same 3 as its border; moving the row in the table means changing
        // both.
        EXPECT_EQ(provider.asked, (std::vector<int32_t>{6110, 6109, 4176, 4150}));
        const std::vector<std::string> after = provider.describeAll(rows);
        for (size_t i = 0; i < rows.size(); ++i) {
            if (i < 3) {
                EXPECT_TRUE(holdsDefault(provider, rows[i])) << rows[i].id;
            } else {
                EXPECT_EQ(after[i], before[i]);
            }
        }
    }
}

TEST(RangeInitializerFailures, CjcSourceObserverHearsThePreviousContents) {
    // The two tables offer different sets for 4149 but share its default, so the same expectations
    // hold for both classes.
    for (const char* className : {kThermocouple, kBuiltInCjc}) {
        SCOPED_TRACE(className);
        const std::vector<tRow>& rows = caseNamed(className).rows;
        tTableProvider provider(rows);
        tStatus2 status;
        runByName(className, provider, status);

        const tRecordingObserver& observer = provider.observers[4149];
        // An ASSERT, because without a call the recorded fields would still be -1 and each check
        // below would fail for no new reason.
        ASSERT_EQ(observer.calls, 1);
        // Before: as the user left it (default 77, set to 78, confirmed); after: the new default.
        EXPECT_EQ(observer.lastBefore.state, 1);
        EXPECT_EQ(observer.lastBefore.validMark, 1);
        EXPECT_EQ(observer.lastBefore.defaultValue, 77);
        EXPECT_EQ(observer.lastBefore.current, 78);
        EXPECT_EQ(observer.lastAfter.state, 0);
        EXPECT_EQ(observer.lastAfter.validMark, 0);
        EXPECT_EQ(observer.lastAfter.defaultValue, 10116);
        EXPECT_EQ(observer.lastAfter.current, 10116);
        EXPECT_EQ(provider.observers[4148].calls, 0) << "the channel-name default tells no one";
    }
}

TEST(RangeInitializerFailures, FailingCjcSourceObserverRestoresItAndEndsTheTable) {
    const std::vector<tRow>& rows = caseNamed(kThermocouple).rows;
    tTableProvider provider(rows);
    // The observer is told after the new default has been put in, so its error has to undo a
    // change already made to the attribute.
    provider.observers[4149].failWith = -50002;
    const std::vector<std::string> before = provider.describeAll(rows);
    tStatus2 status;
    runByName(kThermocouple, provider, status);

    EXPECT_EQ(status.getCode(), -50002);
    // 4149 is the last ID asked for. 12216 follows it in the table and is never reached.
    EXPECT_EQ(provider.asked, (std::vector<int32_t>{6110, 6109, 4176, 4150, 4148, 6431, 8649, 4149}));
    const std::vector<std::string> after = provider.describeAll(rows);
    for (size_t i = 0; i < rows.size(); ++i) {
        // The first of the two must be rolled back and the second was not touched. The compared
        // text includes values, state, mark and range addresses, so a partial restoration would
        // show.
        if (rows[i].id == 4149 || rows[i].id == 12216) {
            EXPECT_EQ(after[i], before[i]) << "left as the user set it";
        } else {
            EXPECT_TRUE(holdsDefault(provider, rows[i])) << rows[i].id;
        }
    }
}

TEST(RangeInitializerFailures, FailedStringCopyReportsOutOfMemoryAndEndsTheTable) {
    for (const tCase& expected : allCases()) {
        // Counts the string rows with a non-empty default, three in the full-bridge tables for
        // example. Tables where it is zero are skipped, since the sweep is about copying such
        // texts.
        size_t filledTexts = 0;
        for (const tRow& row : expected.rows)
            filledTexts += isText(row.kind) && !row.text.empty();
        if (filledTexts == 0)
            continue;
        SCOPED_TRACE(expected.className);
        // The object and the host's range objects exist before any allocation is made to fail.
        tCreatedInitializer created(expected.className);
        {
            tTableProvider warm(expected.rows);
            tStatus2 status;
            created.run(warm, status);
        }
        // Restricts the sweep to its single-fault mode, the one whose count is read at the end.
        nQZTEST::tSweepOptions singleFaults;
        singleFaults.modes = {nQZTEST::tFaultMode::kSingle};
        const nQZTEST::tSweepCounts counts = nQZTEST::sweepAllocationFailures(
            [&](const nQZTEST::tSweepRun& run) {
                // A new provider for each run, because the previous run has changed its
                // attributes. It is built before the fault is armed, so its own allocations cannot
                // be the ones that fail.
                tTableProvider provider(expected.rows);
                const std::vector<std::string> before = provider.describeAll(expected.rows);
                tStatus2 status;
                {
                    // The fault lasts as long as this variable. The inner block ends it before the
                    // checks, which allocate strings and vectors themselves.
                    const auto fault = run.arm();
                    created.run(provider, status);
                }
                // A run that reports success must be complete, with every default in place; a
                // failed copy that went unreported would be caught here.
                if (status.getCode() == 0) {
                    for (const tRow& row : expected.rows)
                        EXPECT_TRUE(holdsDefault(provider, row)) << row.id;
                    return status.getCode();
                }
                EXPECT_STREQ(status.getComponent(), "qzdazbek2u");
                EXPECT_FALSE(provider.asked.empty());
                // The subtraction below would wrap round to a huge index on an empty list, so the
                // run ends here after the failed expectation.
                if (provider.asked.empty())
                    return status.getCode();
                // The walk stops at the row that failed, so the last ID asked for belongs to it.
                // All rows are served, so positions in the list match the table: five IDs asked
                // for mean that rows[4] failed.
                const size_t failed = provider.asked.size() - 1;
                EXPECT_TRUE(isText(expected.rows[failed].kind)) << "allocation " << run.nth();
                const std::vector<std::string> after = provider.describeAll(expected.rows);
                for (size_t i = 0; i < expected.rows.size(); ++i) {
                    // Rows before the failure hold their new defaults. The failing row itself
                    // belongs to the other branch: it must be as the user left it, not half
                    // changed.
                    if (i < failed) {
                        EXPECT_TRUE(holdsDefault(provider, expected.rows[i])) << expected.rows[i].id;
                    } else {
                        EXPECT_EQ(after[i], before[i]) << "allocation " << run.nth();
                    }
                }
                return status.getCode();
            },
            singleFaults);
        const uint64_t failures = counts.single;
        // Each non-empty text must lead to at least one failing run, otherwise a copy went
        // unnoticed. The bound is not exact because setting one string may allocate more than
        // once.
        EXPECT_GE(failures, filledTexts);
    }
}

// ---------------------------------------------------------------------------------------------
// Edges of particular ranges

TEST(RangeInitializerEdges, InfiniteMaximumTakesEveryLargeFiniteValue) {
    for (const char* className : {"nQZTOVK100::tBridgeAttributeRangeInitializer",
                                  "nQZTOVK100::tStrainGageAttributeRangeInitializer"}) {
        SCOPED_TRACE(className);
        tTableProvider provider(caseNamed(className).rows);
        tStatus2 status;
        runByName(className, provider, status);
        const auto* resistance = attributeCast<tAttribute<double>>(provider.find(6124));
        ASSERT_NE(resistance, nullptr);
        expectAccepts(*resistance, 1e300);
        // 5e-08 is positive but below the minimum of 1e-07, so the open upper end must not have
        // loosened the lower one.
        expectRejects(*resistance, 5e-08);
    }
}

TEST(RangeInitializerEdges, OnlyTheBuiltInCjcVariantAllowsTheInternalSource) {
    // The same write of 10200 is tried on both variants; the expected code is the out-of-range
    // error for the first and 0 for the second, whose set contains the value.
    const struct {
        const char* className;
        int32_t expectedCode;
    } cases[] = {{kThermocouple, kErrorValueOutOfRange}, {kBuiltInCjc, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.className);
        tTableProvider provider(caseNamed(c.className).rows);
        tStatus2 status;
        runByName(c.className, provider, status);
        const auto* source = attributeCast<tAttribute<int32_t>>(provider.find(4149));
        ASSERT_NE(source, nullptr);
        EXPECT_EQ(source->getDefaultValue(), 10116);
        // The write goes to a copy, so the provider's attribute keeps the default checked in the
        // line above.
        EXPECT_EQ(codeForWriting(*source, int32_t{10200}), c.expectedCode);
    }
}

} // namespace
