// The TEDS template readers against streams the test encoder wrote from values.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "qzcaba/namedConstants.h"
#include "qzkep/memory.h"
#include "qztrax/tStatus2.h"
#include "support/tedsEncoder.h"
#include "support/tedsReaderTable.h"
#include "tedsTemplateReaders.h"

using namespace nQZTOVK100;
using nQZTEST::tTedsEncoder;
using nQZTRAX100::tStatus2;

namespace {

// Checks each template reader by a round trip: a test builds a bit stream with the encoder from
// known values, hands the bytes and a template entry to the reader, then compares the decoded
// outputs and the status code. Most streams come from one helper that places a single template at
// a fixed offset, so the field offsets in the tests count from the start of the template's ID.
// Beyond good input, the tests pin what is left in the outputs after a wrong template, an invalid
// select value, a cut stream or a refused allocation. A status that already holds an error stops a
// reader, so tests that reuse one status clear it after an expected failure.
constexpr int32_t kMalformed = nQZCABA100::kErrorTedsMalformed;
constexpr int32_t kOutOfMemory = nQZCABA100::kErrorOutOfMemory;
// Offsets in the tests are relative to this bit, and the ID takes the first 8 bits, so the
// earliest data field is at offset 8, which is bit 74 of the stream.
constexpr uint32_t kT = 66; // the first template's ID field, after the basic TEDS and its selector

// One template, written by fill at its offsets and padded to end (the chain is not walked here).
struct tSheet {
    tTedsBytes bytes;
    // Pairs the template number with the bit position of its ID; the readers are given this
    // directly instead of searching the stream for it.
    tTedsTemplateEntry entry;
};

// The end value is relative to the ID, like the field offsets. The default of 400 lies beyond the
// last field any test here writes through this helper, so a reader that also looks at fields the
// fill left out still stays inside the data. A fill that needs more than 400 bits must pass its
// own end.
tSheet sheet(uint8_t templateID, const std::function<void(tTedsEncoder&)>& fill, uint32_t end = 400) {
    tTedsEncoder encoder;
    encoder.beginTemplate(templateID);
    fill(encoder);
    encoder.endTemplate(end);
    // An encoder error would otherwise surface later as a puzzling reader mismatch, so it is
    // reported here with the encoder's own text.
    EXPECT_FALSE(encoder.failed()) << encoder.error();
    // The entry relies on the encoder putting its first template at kT. If that start moved, each
    // test built on this helper would read from the wrong bit.
    tSheet out{{}, {templateID, kT}};
    for (uint8_t b : encoder.bytes())
        out.bytes.push_back(b);
    return out;
}

// A tolerance of 0 demands exact equality. That suits ranges stored as floats or fixed by a select
// value; ranges stored in steps usually get a small allowance for the start + raw * step
// arithmetic.
void expectRange(const tTedsRange& range, double minimum, double maximum, uint32_t unitCode, double tolerance,
                 const char* what) {
    EXPECT_NEAR(range.minimum, minimum, tolerance) << what;
    EXPECT_NEAR(range.maximum, maximum, tolerance) << what;
    EXPECT_EQ(range.unitCode, unitCode) << what;
}

TEST(TedsReaders, EachReadsOnlyItsOwnTemplateAndNothingOnAFailedStatus) {
    // Goes through the shared reader table, so a reader added there is covered here without a
    // change to this test.
    for (const nQZTEST::tTedsReader& reader : nQZTEST::kTedsReaders) {
        const tSheet s = sheet(reader.templateID, [](tTedsEncoder&) {});
        tStatus2 status;
        // Flipping the lowest bit always gives a different number, such as 27 to 26, while the
        // bytes still carry the right ID. The mismatch between entry and reader alone must cause
        // the error.
        reader.read(s.bytes, {static_cast<uint8_t>(reader.templateID ^ 1), kT}, status);
        EXPECT_EQ(status.getCode(), kMalformed) << reader.name;
        // The code alone, as the bit routines store it.
        EXPECT_STREQ(status.getSource(), "") << reader.name;

        // With valid bytes and a valid entry, the only reason to stop is the earlier error. The
        // code must survive as -1, neither cleared nor replaced by the malformed code.
        status.setCode(-1);
        reader.read(s.bytes, s.entry, status);
        EXPECT_EQ(status.getCode(), -1) << reader.name;

        // Past the data: the stream holds only the ID.
        tTedsBytes cut;
        // Ten bytes are 80 bits. The ID fills bits 66 to 73, which leaves 6 bits of data, too few
        // for any of the readers to finish.
        for (size_t i = 0; i < 10; ++i)
            cut.push_back(s.bytes[i]);
        status.clear();
        reader.read(cut, s.entry, status);
        EXPECT_EQ(status.getCode(), kMalformed) << reader.name;
    }
    // A wrong template leaves the outputs alone.
    double sensitivity = -99.0;
    // The marker -99.0 must survive here because the template is refused before any output is
    // written. This differs from a bad select bit inside the right template, where the output
    // becomes 0.
    tStatus2 status;
    readMicrophoneTemplate27(sheet(27, [](tTedsEncoder&) {}).bytes, {28, kT}, sensitivity, status);
    EXPECT_EQ(sensitivity, -99.0);
}

TEST(TedsReaders, Sensitivities) {
    struct tCase {
        uint8_t templateID;
        uint32_t offset;
        // Start and tolerance are the encoding's constants for the template. They must match the
        // ones the reader uses, since the raw field holds only the exponent.
        double start, tolerance, value;
        void (*read)(const tTedsBytes&, const tTedsTemplateEntry&, double&, tStatus2&);
    };
    // The rows differ in offset and scale, not in width: each sensitivity is a 16-bit relative
    // field. For template 27, 0.0475 is 1e-5 times 1.0002 to the power of about 42,300, which fits
    // below 65,535.
    const tCase cases[] = {
        {0, 24, 0.0001, 0.0001, 0.0102, readLegacyAccelerometerTemplate0},
        {1, 24, 0.0001, 0.0001, 0.1, readLegacyAccelerometerTemplate1},
        {12, 24, 0.0001, 0.0001, 0.05, readLegacyMicrophoneTemplate12},
        {24, 24, 5e-7, 0.00015, 0.01, readLegacyAccelerometerTemplate24},
        {25, 10, 5e-7, 0.00015, 0.0051, readAccelerometerForceTemplate},
        {27, 9, 1e-5, 0.0001, 0.0475, readMicrophoneTemplate27},
    };
    for (const tCase& c : cases) {
        const tSheet s = sheet(c.templateID, [&](tTedsEncoder& e) {
            e.bits(8, 1, c.templateID == 25 ? 1 : 0); // template 25's offset 8 is not read
            e.conRelRes(c.offset, 16, c.value, c.start, c.tolerance);
        });
        double sensitivity = 0.0;
        tStatus2 status;
        c.read(s.bytes, s.entry, sensitivity, status);
        // The value is stored at the nearest step, so the ratio to the input can be off by about
        // half a step, which is the tolerance itself. The factor 1.01 leaves room for rounding.
        EXPECT_EQ(status.getCode(), 0) << int(c.templateID);
        // One step of the encoding is a factor of 1 + 2 tolerance.
        EXPECT_NEAR(sensitivity / c.value, 1.0, c.tolerance * 1.01) << int(c.templateID);
    }

    // The select bits that must be 0: the sensitivity then reads as 0.
    for (const uint8_t templateID : {25, 27}) {
        // The select bit is offset 9 for template 25 and offset 8 for template 27, and the
        // sensitivity follows directly. Filling that field with ones means a reader that ignored
        // the select bit would return a large value, not 0.
        const tSheet s = sheet(templateID, [&](tTedsEncoder& e) {
            e.bits(templateID == 25 ? 9 : 8, 1, 1).allOnes(templateID == 25 ? 10 : 9, 16);
        });
        double sensitivity = -99.0;
        tStatus2 status;
        (templateID == 25 ? readAccelerometerForceTemplate : readMicrophoneTemplate27)(s.bytes, s.entry,
                                                                                       sensitivity, status);
        EXPECT_EQ(status.getCode(), kMalformed) << int(templateID);
        EXPECT_EQ(sensitivity, 0.0) << int(templateID);
    }
}

TEST(TedsReaders, MicrophoneTemplate28NeedsSelect2AndAShortForm) {
    const tSheet good = sheet(28, [](tTedsEncoder& e) {
        // The level is stored as raw 1680, because (2.0 + 40.0) / 0.025 = 1680, and decodes as -40
        // + 1680 * 0.025 = 2.0.
        e.bits(8, 2, 2).conRes(44, 12, 2.0, -40.0, 0.025).conRelRes(120, 16, 0.05, 1e-5, 0.0001);
    });
    double sensitivity = 0.0, level = 0.0;
    tStatus2 status;
    readMicrophoneTemplate28(good.bytes, good.entry, sensitivity, level, status);
    EXPECT_EQ(status.getCode(), 0);
    EXPECT_DOUBLE_EQ(level, 2.0);
    EXPECT_NEAR(sensitivity, 0.05, 0.05 * 0.0002);

    // Each entry breaks one condition: the first has select 0 where 2 is needed, the second keeps
    // select 2 but sets the bit at offset 43. Both still hold a valid level, so a result of 0
    // shows that the condition was checked before the level was taken.
    for (const auto& fill : std::vector<std::function<void(tTedsEncoder&)>>{
             [](tTedsEncoder& e) { e.bits(8, 2, 0).conRes(44, 12, 2.0, -40.0, 0.025); },
             [](tTedsEncoder& e) { e.bits(8, 2, 2).bits(43, 1, 1).conRes(44, 12, 2.0, -40.0, 0.025); }}) {
        const tSheet bad = sheet(28, fill);
        level = -99.0;
        status.clear();
        readMicrophoneTemplate28(bad.bytes, bad.entry, sensitivity, level, status);
        EXPECT_EQ(status.getCode(), kMalformed);
        EXPECT_EQ(level, 0.0);
    }
}

TEST(TedsReaders, VoltageAndCurrentLoopElectricalRanges) {
    // The common head of both templates: a 6-bit unit code at 8, then two 32-bit floats at 14 and
    // 46, so the electrical select starts at 78. Both limits are exact in binary, which allows the
    // comparison with tolerance 0.
    const auto physical = [](tTedsEncoder& e) { e.bits(8, 6, 33).float32(14, -2.5f).float32(46, 7.25f); };
    struct tCase {
        uint32_t select;
        std::function<void(tTedsEncoder&)> fill;
        double minimum, maximum;
    };
    // Selects 0 and 1 stand for fixed ranges and store no limits. Select 2 stores two 11-bit steps
    // from -20.48, so -4.0 is raw 824 and 6.0 is raw 1324. Select 3 stores two floats, which
    // pushes the second limit from offset 91 to 112.
    const std::vector<tCase> cases = {
        {0, [](tTedsEncoder&) {}, 0.0, 10.0},
        {1, [](tTedsEncoder&) {}, -10.0, 10.0},
        {2, [](tTedsEncoder& e) { e.conRes(80, 11, -4.0, -20.48, 0.02).conRes(91, 11, 6.0, -20.48, 0.02); },
         -4.0, 6.0},
        {3, [](tTedsEncoder& e) { e.float32(80, -0.125f).float32(112, 0.5f); }, -0.125, 0.5},
    };
    for (const tCase& c : cases) {
        const tSheet s = sheet(30, [&](tTedsEncoder& e) {
            physical(e);
            e.bits(78, 2, c.select);
            c.fill(e);
        });
        tTedsRange p, el;
        tStatus2 status;
        readVoltageTemplate(s.bytes, s.entry, p, el, status);
        EXPECT_EQ(status.getCode(), 0) << c.select;
        expectRange(p, -2.5, 7.25, 33, 0.0, "physical");
        expectRange(el, c.minimum, c.maximum, 41, 1e-9, "electrical");
    }

    // Select 0 reads nothing after offset 79: the stream may stop there. (A calibration table of
    // four points first puts offset 80 on a byte boundary.)
    tTedsEncoder encoder;
    // A lone template starts at bit 66, and 66 + 80 = 146 is not a whole number of bytes, so the
    // stream could not end exactly after the select. The table in front takes 16 + 4 * 37 = 164
    // bits and shifts the voltage template to a start divisible by 8.
    encoder.beginTemplate(40).bits(9, 7, 4).endTemplate(16 + 4 * 37);
    encoder.beginTemplate(30).bits(8, 6, 33).float32(14, -2.5f).float32(46, 7.25f).bits(78, 2, 0);
    const uint32_t t = static_cast<uint32_t>(encoder.templateOffset());
    tTedsBytes bytes;
    for (uint8_t b : encoder.truncate(t + 80).bytes())
        bytes.push_back(b);
    // Confirms that the data really ends right after the select. With spare bits behind it, the
    // test would pass even if the reader touched offset 80.
    ASSERT_EQ(bytes.size() * 8, t + 80u);
    tTedsRange p, el;
    tStatus2 status;
    readVoltageTemplate(bytes, {30, t}, p, el, status);
    EXPECT_EQ(status.getCode(), 0);
    expectRange(el, 0.0, 10.0, 41, 0.0, "select 0");

    // The two floats are present in both rounds. With the bit at 78 clear they must be ignored in
    // favour of the fixed 4 to 20 range, and the unit code changes from 43 to 46 along with the
    // scale.
    for (const bool floats : {false, true}) {
        const tSheet s = sheet(31, [&](tTedsEncoder& e) {
            physical(e);
            e.bits(78, 1, floats).float32(79, 0.004f).float32(111, 0.02f);
        });
        status.clear();
        readCurrentLoopTemplate(s.bytes, s.entry, p, el, status);
        EXPECT_EQ(status.getCode(), 0);
        expectRange(p, -2.5, 7.25, 33, 0.0, "current physical");
        if (floats)
            expectRange(el, 0.004f, 0.02f, 43, 0.0, "amperes");
        else
            expectRange(el, 4.0, 20.0, 46, 0.0, "milliamperes");
    }
}

TEST(TedsReaders, ResistanceRangesAndTheMappingFieldAfterThem) {
    struct tCase {
        uint32_t select;
        uint8_t width;
        double step;
        uint32_t mappingAt;
        double minimum, maximum;
    };
    // The mapping field moves with the select because it follows two limits of the chosen width:
    // 80 + 2 * 7 = 94, 80 + 2 * 10 = 100, 80 + 2 * 16 = 112 and 80 + 2 * 32 = 144. Reading it
    // correctly proves that the reader advanced by the right width.
    for (const tCase c : {tCase{0, 7, 10.0, 94, 20.0, 1000.0}, tCase{1, 10, 1000.0, 100, 0.0, 500000.0},
                          tCase{2, 16, 1.0, 112, 10.0, 60000.0}, tCase{3, 32, 0.0, 144, 0.5, 1e6}}) {
        const tSheet s = sheet(32, [&](tTedsEncoder& e) {
            e.bits(8, 6, 5).float32(14, 0.0f).float32(46, 1.0f).bits(78, 2, c.select);
            if (c.select == 3)
                e.float32(80, float(c.minimum)).float32(112, float(c.maximum));
            else
                e.conRes(80, c.width, c.minimum, 0.0, c.step)
                    .conRes(80 + c.width, c.width, c.maximum, 0.0, c.step);
            e.bits(c.mappingAt, 2, 3);
        });
        tTedsRange p, el;
        uint32_t mapping = 0;
        tStatus2 status;
        readResistanceTemplate(s.bytes, s.entry, p, el, mapping, status);
        EXPECT_EQ(status.getCode(), 0) << c.select;
        expectRange(p, 0.0, 1.0, 5, 0.0, "physical");
        expectRange(el, c.minimum, c.maximum, 47, 1e-9, "resistance");
        EXPECT_EQ(mapping, 3u) << c.select;
    }
}

TEST(TedsReaders, BridgeRangesTypeAndImpedance) {
    struct tCase {
        uint32_t select;
        uint8_t width;
        double start, step;
        uint32_t next;
        double minimum, maximum;
    };
    // As with resistance, the next offset is 80 plus twice the width, for example 80 + 2 * 19 =
    // 118. The bridge type takes 2 bits there and the impedance the 18 bits after it, so both
    // depend on the select.
    for (const tCase c :
         {tCase{0, 11, -1.0, 0.001, 102, -0.003, 0.003}, tCase{1, 19, -0.00655, 2.5e-8, 118, -0.002, 0.0025},
          tCase{2, 32, 0, 0, 144, -0.5, 0.25}}) {
        const tSheet s = sheet(33, [&](tTedsEncoder& e) {
            e.bits(8, 6, 40).float32(14, -100.0f).float32(46, 100.0f).bits(78, 2, c.select);
            if (c.select == 2)
                e.float32(80, float(c.minimum)).float32(112, float(c.maximum));
            else
                e.conRes(80, c.width, c.minimum, c.start, c.step)
                    .conRes(80 + c.width, c.width, c.maximum, c.start, c.step);
            e.bits(c.next, 2, 1).conRes(c.next + 2, 18, 120.0, 1.0, 0.1);
        });
        tTedsRange p, el;
        uint32_t bridgeType = 0;
        double impedance = 0.0;
        tStatus2 status;
        readBridgeTemplate(s.bytes, s.entry, p, el, bridgeType, impedance, status);
        EXPECT_EQ(status.getCode(), 0) << c.select;
        expectRange(p, -100.0, 100.0, 40, 0.0, "physical");
        expectRange(el, c.minimum, c.maximum, 48, 1e-9, "electrical");
        EXPECT_EQ(bridgeType, 1u);
        EXPECT_NEAR(impedance, 120.0, 1e-9);
    }

    // Select 3 is no layout: what follows reads as 0.
    const tSheet s = sheet(33, [](tTedsEncoder& e) {
        e.bits(8, 6, 40).float32(14, -100.0f).float32(46, 100.0f).bits(78, 2, 3).allOnes(80, 100);
    });
    // The outputs start at 9 so that a reset to 0 is visible. The ones written from offset 80 on
    // would give nonzero results if the reader guessed a layout. The physical range comes before
    // the select and is therefore kept.
    tTedsRange p, el{9.0, 9.0, 9};
    uint32_t bridgeType = 9;
    double impedance = 9.0;
    tStatus2 status;
    readBridgeTemplate(s.bytes, s.entry, p, el, bridgeType, impedance, status);
    EXPECT_EQ(status.getCode(), kMalformed);
    expectRange(p, -100.0, 100.0, 40, 0.0, "kept");
    EXPECT_EQ(el.minimum, 0.0);
    EXPECT_EQ(el.maximum, 0.0);
    EXPECT_EQ(bridgeType, 0u);
    EXPECT_EQ(impedance, 0.0);
}

TEST(TedsReaders, LvdtRvdtUnitsRangesAndFrequency) {
    // Indexed by the 3-bit select. Values 5 to 7 have no unit: the code reads as 0 and the status
    // becomes malformed.
    const uint32_t units[] = {16, 17, 18, 22, 23, 0, 0, 0};
    for (uint32_t select = 0; select < 8; ++select) {
        for (const bool floats : {false, true}) {
            // Two floats from 76 end at 140, two 11-bit steps end at 98. The frequency lies 22
            // bits further on in either case.
            const uint32_t next = floats ? 140 : 98;
            const tSheet s = sheet(34, [&](tTedsEncoder& e) {
                e.bits(8, 3, select).float32(11, -0.05f).float32(43, 0.05f).bits(75, 1, floats);
                if (floats)
                    e.float32(76, -0.25f).float32(108, 0.75f);
                else
                    e.conRes(76, 11, -0.25, -1.0, 0.001).conRes(87, 11, 0.75, -1.0, 0.001);
                e.conRes(next + 22, 12, 250.0, 1.0, 1.0);
            });
            tTedsRange p, el;
            double frequency = -1.0;
            tStatus2 status;
            readLvdtRvdtTemplate(s.bytes, s.entry, p, el, frequency, status);
            EXPECT_EQ(p.unitCode, units[select]) << select;
            if (select > 4) {
                EXPECT_EQ(status.getCode(), kMalformed) << select;
                // The stream holds a valid frequency here too, but the unit error comes first and
                // the fields after it read as 0.
                EXPECT_EQ(frequency, 0.0);
                continue;
            }
            EXPECT_EQ(status.getCode(), 0) << select;
            expectRange(p, -0.05f, 0.05f, units[select], 0.0, "physical");
            expectRange(el, -0.25, 0.75, 48, 1e-9, "electrical");
            // The field was written as 250, and the reader returns ten times that.
            EXPECT_NEAR(frequency, 2500.0, 1e-9);
        }
    }
}

TEST(TedsReaders, StrainGageThermocoupleAndThermistorFields) {
    const tSheet strain = sheet(35, [](tTedsEncoder& e) {
        e.conRes(8, 14, -0.002, -0.4, 5e-5).conRes(22, 14, 0.003, -0.4, 5e-5);
        e.conRes(36, 14, -0.0025, -1.0, 0.000125).conRes(50, 14, 0.0025, -1.0, 0.000125).bits(64, 5, 17);
        e.conRelRes(69, 13, 2.1, 1.5, 0.000422).conRes(111, 14, 0.285, 0.0, 0.0001).bits(146, 2, 2);
        e.conRelRes(148, 13, 120.0, 50.0, 0.000328);
    });
    tTedsRange p, el;
    uint32_t configuration = 0, modifier = 0;
    double factor = 0.0, poisson = 0.0, resistance = 0.0;
    // One status serves all three readers in this test. It is not cleared between them, so a
    // failure in the first would also stop the two that follow.
    tStatus2 status;
    readStrainGageTemplate(strain.bytes, strain.entry, p, el, configuration, factor, poisson, modifier,
                           resistance, status);
    EXPECT_EQ(status.getCode(), 0);
    expectRange(p, -0.002, 0.003, 2, 1e-12, "strain");
    expectRange(el, -0.0025, 0.0025, 48, 1e-12, "electrical");
    EXPECT_EQ(configuration, 17u);
    EXPECT_NEAR(factor, 2.1, 2.1 * 0.000422);
    EXPECT_NEAR(poisson, 0.285, 1e-12);
    EXPECT_EQ(modifier, 2u);
    EXPECT_NEAR(resistance, 120.0, 120.0 * 0.000328);

    const tSheet thermocouple = sheet(36, [](tTedsEncoder& e) {
        e.conRes(8, 11, -200.0, -273.0, 1.0).conRes(19, 11, 1250.0, -273.0, 1.0);
        e.conRes(30, 7, -0.006, -0.025, 0.001)
            .conRes(37, 7, 0.05, -0.025, 0.001)
            .bits(44, 4, 11)
            .bits(48, 1, 1);
    });
    uint32_t type = 0, coldJunction = 0;
    readThermocoupleTemplate(thermocouple.bytes, thermocouple.entry, p, el, type, coldJunction, status);
    EXPECT_EQ(status.getCode(), 0);
    expectRange(p, -200.0, 1250.0, 1, 1e-12, "temperature");
    expectRange(el, -0.006, 0.05, 41, 1e-12, "thermoelectric");
    EXPECT_EQ(type, 11u);
    EXPECT_EQ(coldJunction, 1u);

    const tSheet thermistor = sheet(38, [](tTedsEncoder& e) {
        // Temperatures are whole degrees above -200, so -80 is raw 120. The resistances use 18
        // bits with step 1, which reaches 262,143 and so has room for 250,000.
        e.conRes(8, 11, -80.0, -200.0, 1.0).conRes(19, 11, 250.0, -200.0, 1.0);
        e.conRes(30, 18, 35.0, 0.0, 1.0).conRes(48, 18, 250000.0, 0.0, 1.0);
        e.float32(86, 1.4e-3f).float32(118, 2.4e-4f).float32(150, 1e-7f);
    });
    double first = 0.0, second = 0.0, third = 0.0;
    readThermistorTemplate(thermistor.bytes, thermistor.entry, p, el, first, second, third, status);
    EXPECT_EQ(status.getCode(), 0);
    expectRange(p, -80.0, 250.0, 1, 0.0, "temperature");
    expectRange(el, 35.0, 250000.0, 47, 0.0, "resistance");
    EXPECT_EQ(first, 1.4e-3f);
    EXPECT_EQ(second, 2.4e-4f);
    EXPECT_EQ(third, 1e-7f);
}

TEST(TedsReaders, RtdR0AndCoefficientSelects) {
    struct tSet {
        double a, b, c;
    };
    // The template's own sets, as the data sheet standard lists them.
    const tSet sets[6] = {{0.00381, -6.02e-7, -6e-12},         {0.0039083, -5.775e-7, -4.183e-12},
                          {0.0039692, -5.8495e-7, -4.229e-12}, {0.0039739, -5.87e-7, -4.39e-12},
                          {0.0039787, -5.8685e-7, -4.16e-12},  {0.0039888, -5.915e-7, -3.816e-12}};
    const double fixedR0[3] = {100.0, 120.0, 1000.0};
    // Both selects are crossed, 4 * 8 = 32 streams, because the R0 choice shifts the coefficient
    // block by 20 bits and each coefficient layout has to work at both positions.
    for (uint32_t r0Select = 0; r0Select < 4; ++r0Select) {
        // R0 select 3 puts a 20-bit R0 at 56 and moves the coefficient select to 76.
        const uint32_t x = r0Select == 3 ? 76 : 56;
        for (uint32_t select = 0; select < 8; ++select) {
            const tSheet s = sheet(37, [&](tTedsEncoder& e) {
                e.conRes(8, 11, -100.0, -200.0, 1.0).conRes(19, 11, 600.0, -200.0, 1.0);
                e.conRes(30, 11, 60.0, 0.0, 1.0).conRes(41, 13, 313.0, 0.0, 1.0).bits(54, 2, r0Select);
                if (r0Select == 3)
                    e.conRelRes(56, 20, 500.0, 1.0, 4.5e-6);
                e.bits(x, 3, select);
                // Select 6 packs the coefficients into 13, 10 and 7 bits. For instance, a is raw
                // 2000, since (0.00385 - 0.0038) / 2.5e-8 = 2000. Selects 0 to 5 store nothing
                // more, and select 7 stores three floats.
                if (select == 6)
                    e.conRes(x + 3, 13, 0.00385, 0.0038, 2.5e-8)
                        .conRes(x + 16, 10, -5.8e-7, -6.1e-7, 5e-11)
                        .conRes(x + 26, 7, -4.2e-12, -6e-12, 2.3e-14);
                if (select == 7)
                    e.float32(x + 3, 3.9e-3f).float32(x + 35, -5.8e-7f).float32(x + 67, -4.3e-12f);
            });
            tTedsRange temperature, resistance;
            double r0 = 0.0, a = 0.0, b = 0.0, c = 0.0;
            tStatus2 status;
            readRtdTemplate(s.bytes, s.entry, temperature, resistance, r0, a, b, c, status);
            EXPECT_EQ(status.getCode(), 0) << r0Select << " " << select;
            expectRange(temperature, -100.0, 600.0, 1, 0.0, "temperature");
            expectRange(resistance, 60.0, 313.0, 47, 0.0, "resistance");
            if (r0Select < 3)
                EXPECT_EQ(r0, fixedR0[r0Select]);
            else
                EXPECT_NEAR(r0, 500.0, 500.0 * 1e-5);
            if (select < 6) {
                EXPECT_EQ(a, sets[select].a);
                EXPECT_EQ(b, sets[select].b);
                EXPECT_EQ(c, sets[select].c);
            } else if (select == 6) {
                // The allowances are about half of each field's step, the largest error that
                // rounding to the nearest step can cause. For c, -4.2e-12 falls between steps and
                // is stored as raw 78, about -4.206e-12.
                EXPECT_NEAR(a, 0.00385, 1.25e-8);
                EXPECT_NEAR(b, -5.8e-7, 2.5e-11);
                EXPECT_NEAR(c, -4.2e-12, 1.2e-14);
            } else {
                EXPECT_EQ(a, 3.9e-3f);
                EXPECT_EQ(b, -5.8e-7f);
                EXPECT_EQ(c, -4.3e-12f);
            }
        }
    }
}

TEST(TedsReaders, CalibrationTablePoints) {
    const double points[][2] = {{0.0, -1.5}, {33.3, 0.25}, {100.0, 104.0}};
    const tSheet s = sheet(40, [&](tTedsEncoder& e) {
        // A 1-bit domain and a 7-bit count fill offsets 8 to 15. The points follow without gaps,
        // 37 bits each, so point i starts at 16 + 37 * i.
        e.bits(8, 1, 1).bits(9, 7, 3);
        for (uint32_t i = 0; i < 3; ++i)
            e.tablePoint(16 + 37 * i, points[i][0], points[i][1]);
    });
    uint32_t domain = 0;
    tTedsCalibrationPoints read;
    read.push_back({7.0, 7.0}); // replaced
    tStatus2 status;
    readCalibrationTableTemplate(s.bytes, s.entry, domain, read, status);
    EXPECT_EQ(status.getCode(), 0);
    EXPECT_EQ(domain, 1u);
    ASSERT_EQ(read.size(), 3u);
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(read[i].domainValue, points[i][0], 0.00153 / 2) << i;
        EXPECT_NEAR(read[i].deviation, points[i][1], 0.0001 / 2) << i;
    }

    // No points: empty and clean.
    const tSheet none = sheet(40, [](tTedsEncoder& e) { e.bits(8, 1, 0); });
    // The list still holds the three points from the previous read, so an empty result shows that
    // the reader clears it even when the count is 0.
    readCalibrationTableTemplate(none.bytes, none.entry, domain, read, status);
    EXPECT_EQ(status.getCode(), 0);
    EXPECT_EQ(domain, 0u);
    EXPECT_TRUE(read.empty());

    // A count beyond the data keeps the whole points before the cut.
    tTedsBytes cut;
    // The sum is 66 + 16 + 74 + 20 = 176 bits, exactly 22 bytes. The stream ends 20 bits into the
    // 37-bit third point, so two points are whole and the partial one must not be added.
    for (size_t i = 0; i < (kT + 16 + 37 * 2 + 20) / 8; ++i)
        cut.push_back(s.bytes[i]);
    readCalibrationTableTemplate(cut, s.entry, domain, read, status);
    EXPECT_EQ(status.getCode(), kMalformed);
    EXPECT_EQ(read.size(), 2u);
}

TEST(TedsReaders, CalibrationCurveSegmentsAndPowers) {
    const tSheet s = sheet(41, [](tTedsEncoder& e) {
        e.bits(8, 1, 0).bits(9, 8, 3);
        // Each segment is a 13-bit start, a 7-bit term count and 39 bits per term, a 7-bit power
        // and a 32-bit coefficient. Three terms make 20 + 3 * 39 = 137 bits, and the encoder
        // returns the offset where the next segment begins.
        uint32_t next = e.curveSegment(17, 0.0, {{-32.0, 1.0f}, {0.0, -2.5f}, {31.0, 0.125f}});
        next = e.curveSegment(next, 40.0, {});
        // Raw powers: 127 (all ones) reads as NaN.
        e.conRes(next, 13, 75.0, 0.0, 0.0123)
            .bits(next + 13, 7, 1)
            .allOnes(next + 20, 7)
            .float32(next + 27, 3.0f);
    });
    uint32_t domain = 9;
    tTedsCalibrationSegments segments;
    tStatus2 status;
    readCalibrationCurveTemplate(s.bytes, s.entry, domain, segments, status);
    EXPECT_EQ(status.getCode(), 0);
    EXPECT_EQ(domain, 0u);
    ASSERT_EQ(segments.size(), 3u);
    EXPECT_EQ(segments[0].start, 0.0);
    ASSERT_EQ(segments[0].terms.size(), 3u);
    // Powers decode as raw / 2 - 32, so raw 0 is -32, raw 64 is 0 and raw 126 is 31.
    EXPECT_EQ(segments[0].terms[0].power, -32.0); // raw 0
    EXPECT_EQ(segments[0].terms[0].coefficient, 1.0);
    EXPECT_EQ(segments[0].terms[1].power, 0.0); // raw 64
    EXPECT_EQ(segments[0].terms[1].coefficient, -2.5);
    EXPECT_EQ(segments[0].terms[2].power, 31.0); // raw 126, the largest
    EXPECT_NEAR(segments[1].start, 40.0, 0.0123 / 2);
    EXPECT_TRUE(segments[1].terms.empty());
    EXPECT_NEAR(segments[2].start, 75.0, 0.0123 / 2);
    ASSERT_EQ(segments[2].terms.size(), 1u);
    // The all-ones power marks only that value as NaN. The status stays 0 and the term keeps its
    // coefficient, so callers have to check the power themselves.
    EXPECT_TRUE(std::isnan(segments[2].terms[0].power));
    EXPECT_EQ(segments[2].terms[0].coefficient, 3.0);

    // No segments: empty and clean.
    const tSheet none = sheet(41, [](tTedsEncoder& e) { e.bits(8, 1, 1); });
    readCalibrationCurveTemplate(none.bytes, none.entry, domain, segments, status);
    EXPECT_EQ(status.getCode(), 0);
    EXPECT_EQ(domain, 1u);
    EXPECT_TRUE(segments.empty());

    // Cut inside the third segment's term: the two whole segments stay.
    tTedsBytes cut;
    // The sum is 270 bits, which rounds down to 33 bytes or 264 bits. The third segment starts at
    // bit 240 and its term at bit 260, so the header is complete but only 4 bits of the power
    // remain. The segment is dropped as a whole, not kept without its term.
    for (size_t i = 0; i < (kT + 17 + 137 + 20 + 20 + 10) / 8; ++i)
        cut.push_back(s.bytes[i]);
    readCalibrationCurveTemplate(cut, s.entry, domain, segments, status);
    EXPECT_EQ(status.getCode(), kMalformed);
    EXPECT_EQ(segments.size(), 2u);
}

TEST(TedsReaders, CalibrationListsReportOutOfMemoryNeverAShortList) {
    const tSheet table = sheet(
        40, [](tTedsEncoder& e) { e.bits(9, 7, 2).tablePoint(16, 10.0, 1.0).tablePoint(53, 90.0, -1.0); });
    const tSheet curve = sheet(41, [](tTedsEncoder& e) {
        e.bits(9, 8, 2);
        // The inner call runs first and returns 17 + 20 + 39 = 76, where the second segment
        // starts. Segments with one and two terms make the nested term lists allocate as well as
        // the outer list.
        e.curveSegment(e.curveSegment(17, 0.0, {{1.0, 2.0f}}), 50.0, {{2.0, 3.0f}, {0.0, 1.0f}});
    });
    // Moves the refused allocation one further each round until both readers finish without
    // meeting it. In each round a reader must either deliver the full list or report out of
    // memory.
    for (uint64_t nth = 1;; ++nth) {
        const int64_t live = kepLiveAllocationCount();
        uint32_t domain = 0;
        tTedsCalibrationPoints points;
        tTedsCalibrationSegments segments;
        tStatus2 tableStatus, curveStatus;
        {
            // Each reader gets its own fault in its own scope, so the count starts afresh and the
            // fault is gone before the checks below run.
            tKEPAllocationFault fault(nth);
            readCalibrationTableTemplate(table.bytes, table.entry, domain, points, tableStatus);
        }
        {
            tKEPAllocationFault fault(nth);
            readCalibrationCurveTemplate(curve.bytes, curve.entry, domain, segments, curveStatus);
        }
        EXPECT_TRUE(tableStatus.getCode() == 0 ? points.size() == 2 : tableStatus.getCode() == kOutOfMemory)
            << nth;
        EXPECT_TRUE(curveStatus.getCode() == 0 ? segments.size() == 2 && segments[1].terms.size() == 2
                                               : curveStatus.getCode() == kOutOfMemory)
            << nth;
        const bool done = tableStatus.getCode() == 0 && curveStatus.getCode() == 0;
        // The lists and statuses are emptied before counting, since whatever they still hold would
        // look like a leak. The count must then return to the value taken at the top of the round.
        points = tTedsCalibrationPoints();
        segments = tTedsCalibrationSegments();
        tableStatus.clear();
        curveStatus.clear();
        EXPECT_EQ(kepLiveAllocationCount(), live) << nth;
        if (done) {
            EXPECT_GT(nth, 1u) << "nothing was refused";
            break;
        }
        // Ends the loop if a reader keeps failing; both are expected to need fewer than ten
        // allocations for these small inputs.
        ASSERT_LT(nth, 10u);
    }
}

} // namespace
