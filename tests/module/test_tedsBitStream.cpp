// TEDS bit fields, value encodings, the template chain with every template's length rule, and the
// template lookup; the streams come from the test encoder.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "iTedsSensor.h"
#include "qzcaba/namedConstants.h"
#include "qzhlx/reportKeys.h"
#include "qzkep/memory.h"
#include "qzkob/tObject.h"
#include "qztrax/tEnumPropertyReportable.h"
#include "qztrax/tStatus2.h"
#include "qztrax/tStatus2Description.h"
#include "support/tedsEncoder.h"
#include "support/tedsReaderTable.h"
#include "support/tedsSheets.h"
#include "tedsBitStream.h"

using namespace nQZTOVK100;
using nQZTEST::tTedsEncoder;
using nQZTRAX100::tStatus2;

namespace {

constexpr int32_t kMalformed = nQZCABA100::kErrorTedsMalformed;
constexpr int32_t kOutOfMemory = nQZCABA100::kErrorOutOfMemory;

// tTedsBytes is filled one push_back at a time, so the tests can write their streams as plain
// vectors and initializer lists.
tTedsBytes toBytes(const std::vector<uint8_t>& in) {
    tTedsBytes out;
    for (uint8_t b : in)
        out.push_back(b);
    return out;
}

// Every encoder stream that is meant to be valid goes through here. EXPECT rather than ASSERT lets
// the bytes be returned even after an encoder error, so the parser checks that follow may fail as
// well; read the encoder's message first.
tTedsBytes encoded(const tTedsEncoder& encoder) {
    EXPECT_FALSE(encoder.failed()) << encoder.error();
    return toBytes(encoder.bytes());
}

// A status holding a warning with a description, to see what an error does to it.
tStatus2 warningStatus() {
    // The warning code is positive, where the tests use negative codes such as -1 and -7 for
    // errors. The item under key 36 lets a later check tell whether the old description survived.
    tStatus2 status;
    nQZTRAX100::tStatus2Description description;
    description.addReportItem(36, nQZTRAX100::tEnumPropertyReportable(1, 2), status);
    nQZTRAX100::raiseStatus(status, 12345, "test", "test", 1, &description);
    return status;
}

std::vector<uint8_t> idsOf(const tTedsTemplateList& list) {
    std::vector<uint8_t> ids;
    for (const tTedsTemplateEntry& entry : list)
        ids.push_back(entry.templateID);
    return ids;
}

TEST(TedsEncoder, WritesFieldsLeastSignificantBitFirstAndRefusesWhatCannotBeRead) {
    // Selector 0 at bit 64, ID 0x2A at 66, 5 at offset 8 (bit 74), selector 3 at offset 12.
    tTedsEncoder encoder;
    // Traced by hand: the low six bits of 0x2A (101010) fill bits 2 to 7 of byte 8, giving 0xA8.
    // In byte 9 the ID's two top bits are 0, the 5 sets bits 2 and 4 (0x14) and selector 3 sets
    // bits 6 and 7 (0xC0), together 0xD4. Bit 77, which nothing writes, stays 0.
    encoder.beginTemplate(0x2A).bits(8, 3, 5).endTemplate(12).endChain();
    EXPECT_FALSE(encoder.failed());
    const std::vector<uint8_t> bytes = encoder.bytes();
    ASSERT_EQ(bytes.size(), 10u);
    EXPECT_EQ(bytes[8], 0xA8);
    EXPECT_EQ(bytes[9], 0xD4);
    EXPECT_EQ(tTedsEncoder().beginTemplate(0).endTemplateAligned(72).end(),
              144u); // 66 + 72 down to a byte, + 8

    // A constant-resolution field holds (value - start) / step: (-37.5 + 40) / 0.025 = 100. The
    // largest usable raw value in 16 bits is 65534, and a value below the start has no raw form at
    // all.
    EXPECT_EQ(nQZTEST::quantiseConRes(-37.5, 12, -40.0, 0.025), 100u);
    EXPECT_EQ(nQZTEST::quantiseConRes(65534.0, 16, 0.0, 1.0), 65534u);
    EXPECT_FALSE(nQZTEST::quantiseConRes(65535.0, 16, 0.0, 1.0)); // all ones reads as NaN
    EXPECT_FALSE(nQZTEST::quantiseConRes(-1.0, 16, 0.0, 1.0));
    // Relative resolution grows by a factor of 1 + 2 * tolerance per raw step, here 1.0002, so raw
    // 1 is one factor above the start. Zero cannot be reached by multiplying a positive start.
    EXPECT_EQ(nQZTEST::quantiseConRelRes(0.0001 * 1.0002, 16, 0.0001, 0.0001), 1u);
    EXPECT_FALSE(nQZTEST::quantiseConRelRes(0.0, 16, 0.0001, 0.0001));
    // Eleven bits leave 2046 as the highest raw value, which is -20.48 + 2046 * 0.02 = 20.44. The
    // value 100 would need raw 6024, so the encoder must fail rather than cut it down.
    EXPECT_TRUE(tTedsEncoder().beginTemplate(30).conRes(80, 11, 100.0, -20.48, 0.02).failed());
    // A field past the template's end would be overwritten by the next selector.
    EXPECT_TRUE(tTedsEncoder().beginTemplate(36).bits(130, 1, 1).endTemplate(121).endChain().failed());
}

TEST(TedsBits, FieldsAreReadLeastSignificantBitFirstAcrossBytes) {
    const tTedsBytes bytes = toBytes({0xA5, 0x3C, 0xF0, 0x0F, 0x81, 0x7E});
    // The same six bytes as one integer, with the first byte lowest. Bit n of the stream is then
    // bit n of this number, which gives an expected value independent of the reader's own byte
    // handling.
    const uint64_t stream = 0x7E810FF03CA5ull;
    for (uint32_t offset : {0u, 1u, 3u, 7u, 8u, 13u}) {
        for (uint8_t width : {0, 1, 5, 8, 9, 16, 24, 31, 32}) {
            if (offset + width > 48)
                continue;
            tStatus2 status;
            // Offset 7, width 8 takes the top bit of 0xA5 and the low seven bits of 0x3C, giving
            // 0x79. The mask is built in 64 bits because shifting a 32-bit 1 by 32 would be
            // undefined.
            const uint64_t expected = (stream >> offset) & ((uint64_t{1} << width) - 1);
            EXPECT_EQ(readTedsBits(bytes, offset, width, status), expected) << offset << " " << int(width);
            EXPECT_EQ(status.getCode(), 0);
        }
    }
}

TEST(TedsBits, FieldsReachingPastTheDataOrWiderThan32BitsAreMalformed) {
    const tTedsBytes bytes = toBytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
    struct tCase {
        uint32_t offset;
        uint8_t width;
    };
    // The data is 40 bits long. Offset 40 is refused even for an empty field, and 33 + 8 and 36 +
    // 5 both end at bit 41. Only the case 0, 40 lies wholly inside the data, so it alone tests the
    // 32-bit width limit. UINT32_MAX + 1 wraps to 0 in 32 bits, so a bounds check that adds in
    // that type would let it through.
    for (const tCase c : {tCase{40, 0}, tCase{40, 1}, tCase{33, 8}, tCase{36, 5}, tCase{8, 33}, tCase{0, 40},
                          tCase{UINT32_MAX, 1}}) {
        tStatus2 status;
        readTedsBits(bytes, c.offset, c.width, status);
        EXPECT_EQ(status.getCode(), kMalformed) << c.offset << " " << int(c.width);
    }
    tStatus2 status;
    EXPECT_EQ(readTedsBits(bytes, 33, 7, status), 0x7Fu); // up to the very last bit
    EXPECT_EQ(status.getCode(), 0);
    // With no data there is no valid offset, so even a zero-width read at 0 is an error, whereas a
    // zero-width read inside the data gives 0 and leaves the status alone.
    EXPECT_EQ(readTedsBits(tTedsBytes(), 0, 0, status), 0u);
    EXPECT_EQ(status.getCode(), kMalformed);
}

TEST(TedsBits, MalformedReplacesAWarningAndItsDescriptionAndLeavesAnErrorAlone) {
    const tTedsBytes bytes = toBytes({1});
    tStatus2 status = warningStatus();
    // The data has bits 0 to 7, so bit 8 is the first one outside it.
    readTedsBits(bytes, 8, 1, status);
    EXPECT_EQ(status.getCode(), kMalformed);
    // The code alone: no description and no origin.
    EXPECT_EQ(status.getDescription(), nullptr);
    EXPECT_STREQ(status.getComponent(), "");
    EXPECT_STREQ(status.getSource(), "");

    // Bit 0 of the data is 1, so a result of 0 shows that the reader returns early on a failed
    // status instead of reading and merely keeping the code.
    status.setCode(-1);
    EXPECT_EQ(readTedsBits(bytes, 0, 1, status), 0u);
    EXPECT_EQ(status.getCode(), -1);
}

TEST(TedsBits, EncodingsReadTheirValuesAndAllOnesAsNaN) {
    tTedsEncoder encoder;
    encoder.beginTemplate(0).bits(8, 16, 0).bits(24, 16, 1).allOnes(40, 16).bits(56, 12, 100);
    encoder.float32(68, -1.5e-3f).bits(100, 32, 0x7FC00001u);
    const tTedsBytes bytes = encoded(encoder);
    // Encoder offsets count from the template ID, while the readers take stream offsets. The ID
    // stands at 66: 64 bits of basic TEDS and a two-bit selector come first.
    const uint32_t t = 66;
    tStatus2 status;
    // Raw 0 gives the start itself and raw 1 the start times 1.0002, the inverse of the quantising
    // checked in the encoder test.
    EXPECT_DOUBLE_EQ(readConRelRes(bytes, t + 8, 16, 0.0001, 0.0001, status), 0.0001);
    EXPECT_DOUBLE_EQ(readConRelRes(bytes, t + 24, 16, 0.0001, 0.0001, status), 0.0001 * 1.0002);
    EXPECT_TRUE(std::isnan(readConRelRes(bytes, t + 40, 16, 0.0001, 0.0001, status)));
    EXPECT_TRUE(std::isnan(readConRes(bytes, t + 40, 16, 0.0, 1.0, status)));
    EXPECT_DOUBLE_EQ(readConRes(bytes, t + 56, 12, -40.0, 0.025, status), -37.5);
    EXPECT_EQ(readTedsFloat(bytes, t + 68, status), -1.5e-3f);
    EXPECT_TRUE(std::isnan(readTedsFloat(bytes, t + 100, status)));
    EXPECT_EQ(status.getCode(), 0);

    // The NaN of an all-ones field is the quiet one with every payload bit set.
    const double nan = readConRes(bytes, t + 40, 16, 0.0, 1.0, status);
    uint64_t pattern;
    // NaN compares unequal even to itself, so the value has to be compared by its bit pattern.
    std::memcpy(&pattern, &nan, sizeof pattern);
    EXPECT_EQ(pattern, 0x7FFFFFFFFFFFFFFFull);

    // The offset is the first bit after the data. A raw 0 decoded with start 1.0 would give 1.0,
    // so the result 0.0 proves that a failed read skips the scaling.
    EXPECT_EQ(readConRes(bytes, 8 * uint32_t(bytes.size()), 4, 1.0, 1.0, status), 0.0);
    EXPECT_EQ(status.getCode(), kMalformed);
}

// --- the chain ---

TEST(TedsChain, BasicTedsAloneAndSelectors) {
    struct tCase {
        const char* name;
        std::vector<uint8_t> bytes;
        int32_t code;
    };
    // Eight bytes are the least that a stream can have, and the chain may stop right there without
    // an end selector. In the last row the selector takes bits 64 and 65, and the eight ID bits
    // from 66 on do not fit in the data.
    const std::vector<tCase> cases = {
        {"no bytes", {}, kMalformed},
        {"one byte", {0}, kMalformed},
        {"seven bytes", std::vector<uint8_t>(7, 0xFF), kMalformed},
        {"exactly the basic TEDS", std::vector<uint8_t>(8, 0), 0},
        {"end of chain right after it", tTedsEncoder().endChain().bytes(), 0},
        {"selector 1", tTedsEncoder().selector(1).bytes(), kMalformed},
        {"selector 2", tTedsEncoder().selector(2).bytes(), kMalformed},
        {"a template ID cut off", tTedsEncoder().selector(0).bytes(), kMalformed},
    };
    for (const tCase& c : cases) {
        tTedsTemplateList list;
        tStatus2 status;
        parseTemplateChain(toBytes(c.bytes), list, status);
        EXPECT_EQ(status.getCode(), c.code) << c.name;
        // None of these streams gets as far as a complete template ID, so the list stays empty for
        // the accepted and the refused ones alike.
        EXPECT_TRUE(list.empty()) << c.name;
    }
}

// One row per case of a template's length rule: the fields that steer it and the end it gives.
struct tLengthCase {
    const char* name;
    uint8_t templateID;
    // Offsets count from the template ID, whose own eight bits are 0 to 7, so steering fields
    // start at 8. Bits that a row leaves out are 0 in the stream.
    std::vector<std::vector<uint32_t>> fields; // {offset, width, value}
    // Ends with 0xFFFF in the high half are aligned: the low half is the offset before rounding,
    // so 0xFFFF0048 means 72.
    uint32_t end;                              // template offset; 0 for a malformed template
};

const std::vector<tLengthCase>& lengthCases() {
    // Counted templates show how rows are worked out. Template 40 is 16 + 37 bits per point: three
    // points give 127, and 127, the most that its seven-bit count can hold, gives 4715. Template
    // 42 is 15 + 36 per point, so two give 87. Template 41 is 17 bits, then 20 per segment and 39
    // per term: 17 + (20 + 39) + 20 = 96, with the second term count at 89. A new row needs its
    // end derived from the template's layout, not copied from what the parser returns.
    static const std::vector<tLengthCase> cases = {
        {"0", 0, {}, 0xFFFF0048},
        {"1", 1, {}, 0xFFFF007B},
        {"12", 12, {}, 0xFFFF0032},
        {"24", 24, {}, 123},
        {"25 (0,0)", 25, {}, 111},
        {"25 (0,1) long", 25, {{9, 1, 1}, {70, 1, 1}}, 176},
        {"25 (1,0)", 25, {{8, 1, 1}}, 123},
        {"25 (1,1) long", 25, {{8, 2, 3}, {88, 1, 1}}, 194},
        {"26 short", 26, {}, 112},
        {"26 short, second form", 26, {{9, 1, 1}}, 136},
        {"26 long, first form", 26, {{8, 1, 1}}, 182},
        {"26 long, second form", 26, {{8, 1, 1}, {73, 1, 1}, {134, 1, 1}}, 240},
        {"27 shortest", 27, {}, 104},
        {"27 longest", 27, {{8, 1, 1}, {54, 1, 1}, {77, 1, 1}}, 193},
        {"28 select 0", 28, {}, 131},
        {"28 select 0, five-bit count", 28, {{43, 1, 1}, {71, 1, 1}, {141, 5, 3}}, 230},
        {"28 select 1, short", 28, {{8, 2, 1}, {27, 1, 1}}, 182},
        {"28 select 1, long", 28, {{8, 2, 1}, {10, 1, 1}, {113, 1, 1}, {136, 1, 1}}, 271},
        {"28 select 2", 28, {{8, 2, 2}}, 308},
        {"28 select 2, long", 28, {{8, 2, 2}, {43, 1, 1}}, 323},
        {"28 select 3", 28, {{8, 2, 3}}, 0},
        {"29", 29, {}, 122},
        {"30 select 0", 30, {{8, 6, 45}}, 154},
        {"30 select 1, long", 30, {{78, 2, 1}, {99, 1, 1}}, 189},
        {"30 select 2", 30, {{78, 2, 2}}, 176},
        {"30 select 3, long", 30, {{78, 2, 3}, {163, 1, 1}}, 253},
        {"30 unit 46", 30, {{8, 6, 46}}, 0},
        {"31 short", 31, {}, 158},
        {"31 long", 31, {{78, 1, 1}, {149, 1, 1}}, 238},
        {"31 unit 63", 31, {{8, 6, 63}}, 0},
        {"32 select 0", 32, {}, 172},
        {"32 select 1", 32, {{78, 2, 1}}, 178},
        {"32 select 2", 32, {{78, 2, 2}}, 190},
        {"32 select 3", 32, {{78, 2, 3}}, 222},
        {"32 unit 46", 32, {{8, 6, 46}}, 0},
        {"33 select 0", 33, {}, 209},
        {"33 select 1", 33, {{78, 2, 1}}, 225},
        {"33 select 2", 33, {{78, 2, 2}}, 251},
        {"33 select 3", 33, {{78, 2, 3}}, 0},
        {"33 unit 46", 33, {{8, 6, 46}}, 0},
        {"34 short", 34, {{8, 3, 4}}, 217},
        {"34 long", 34, {{75, 1, 1}}, 259},
        {"34 unit select 5", 34, {{8, 3, 5}}, 0},
        {"35", 35, {}, 237},
        {"36", 36, {}, 121},
        {"37 coefficient set", 37, {{54, 2, 2}, {56, 3, 5}}, 135},
        {"37 coefficient fields", 37, {{56, 3, 6}}, 165},
        {"37 R0 field, coefficient floats", 37, {{54, 2, 3}, {76, 3, 7}}, 251},
        {"37 R0 field, coefficient set", 37, {{54, 2, 3}}, 155},
        {"38", 38, {}, 263},
        {"39 short", 39, {}, 180},
        {"39 long", 39, {{78, 1, 1}}, 220},
        {"39 unit 46", 39, {{8, 6, 46}}, 0},
        {"40 no points", 40, {}, 16},
        {"40 three points", 40, {{9, 7, 3}}, 127},
        {"40 127 points", 40, {{9, 7, 127}}, 4715},
        {"41 no segments", 41, {}, 17},
        {"41 segments of one and no terms", 41, {{9, 8, 2}, {30, 7, 1}, {89, 7, 0}}, 96},
        {"42 no points", 42, {}, 15},
        {"42 two points", 42, {{8, 7, 2}}, 87},
        {"43 short", 43, {}, 111},
        {"43 short, second form", 43, {{9, 1, 1}}, 134},
        {"43 long, first form", 43, {{8, 1, 1}}, 182},
        {"43 long, second form", 43, {{8, 1, 1}, {73, 1, 1}, {134, 1, 1}}, 252},
        {"2 has no rule", 2, {}, 0},
        {"44 has no rule", 44, {}, 0},
        {"255 has no rule", 255, {}, 0},
    };
    return cases;
}

// The largest plain end in the table is 4715, so no real offset can be mistaken for a marked one.
constexpr uint32_t kAligned = 0xFFFF0000; // marks the byte-aligned ends: low half is the offset

TEST(TedsChain, EveryLengthRuleEndsTheTemplateWhereTheNextSelectorStands) {
    for (const tLengthCase& c : lengthCases()) {
        tTedsEncoder encoder;
        encoder.beginTemplate(c.templateID);
        for (const std::vector<uint32_t>& field : c.fields)
            encoder.bits(field[0], field[1], field[2]);
        // An aligned end is rounded in stream bits, not template bits: offset 123 of template 1 is
        // bit 189, which goes down to 184 and then up by 8 to 192.
        if ((c.end & kAligned) == kAligned)
            encoder.endTemplateAligned(c.end & 0xFFFF);
        else
            encoder.endTemplate(c.end ? c.end : 400); // room for every field a failing rule reads
        // Taken before endChain adds its selector, so this is the stream bit where that selector
        // starts, for example 66 + 123 = 189 for template 24.
        const uint64_t expectedEnd = encoder.end();
        encoder.endChain();

        const tTedsBytes bytes = encoded(encoder);
        tTedsTemplateList list;
        tStatus2 status;
        parseTemplateChain(bytes, list, status);
        // One entry is expected for malformed rows too, because the parser lists a template before
        // it applies the length rule. ASSERT is needed since list[0] is read next.
        ASSERT_EQ(list.size(), 1u) << c.name;
        EXPECT_EQ(list[0].templateID, c.templateID) << c.name;
        EXPECT_EQ(list[0].bitOffset, 66u) << c.name;
        EXPECT_EQ(status.getCode(), c.end ? 0 : kMalformed) << c.name;

        // A separate status is required: after a malformed row the first one already holds an
        // error, and templateEndOffset would then give up without applying its rule.
        tStatus2 fresh;
        const uint32_t end = templateEndOffset(bytes, list[0], fresh);
        // On failure the function returns the entry's own offset, 66, so a caller must look at the
        // status and not at the returned number.
        EXPECT_EQ(end, c.end ? expectedEnd : 66u) << c.name;
        EXPECT_EQ(fresh.getCode(), c.end ? 0 : kMalformed) << c.name;
    }
}

TEST(TedsChain, LengthRulesThatReadPastTheDataAreMalformed) {
    // Template 41 whose second segment's term count lies past the data.
    tTedsEncoder encoder;
    // With no terms the first segment runs from 17 to 37, which puts the second term count at 37 +
    // 13 = 50, stream bit 116. The data is cut at bit 106, so the segment count can be read but
    // that term count cannot.
    encoder.beginTemplate(41).bits(9, 8, 2).bits(30, 7, 0);
    const tTedsBytes bytes = encoded(encoder.truncate(66 + 40));
    tStatus2 status;
    EXPECT_EQ(templateEndOffset(bytes, {41, 66}, status), 66u);
    EXPECT_EQ(status.getCode(), kMalformed);

    // Template 24 has a fixed length and would end at 189. Getting 66 and an unchanged -1 shows
    // that an earlier error stops the function.
    status.setCode(-1);
    EXPECT_EQ(templateEndOffset(bytes, {24, 66}, status), 66u);
    EXPECT_EQ(status.getCode(), -1);
}

TEST(TedsChain, SampleSheetsWalkCleanAndEveryReaderReadsItsTemplate) {
    for (const nQZTEST::tTedsSheet& sheet : nQZTEST::tedsSampleSheets()) {
        EXPECT_EQ(sheet.encoderError, "") << sheet.name;
        const tTedsBytes bytes = toBytes(sheet.bytes);
        tTedsTemplateList list;
        tStatus2 status;
        parseTemplateChain(bytes, list, status);
        EXPECT_EQ(status.getCode(), 0) << sheet.name;
        EXPECT_EQ(idsOf(list), sheet.templateIDs) << sheet.name;
        // Offsets must rise strictly, since an equal or smaller one would mean that the walk had
        // not moved forward.
        for (size_t i = 1; i < list.size(); ++i)
            EXPECT_GT(list[i].bitOffset, list[i - 1].bitOffset) << sheet.name;
        for (const nQZTEST::tTedsReader& reader : nQZTEST::kTedsReaders) {
            tStatus2 found;
            // The lookup gets its own status because most sheets lack some templates, and that
            // error must not reach the reader. The 0 is the measurement type, which matters only
            // for the report of a missing template.
            const tTedsTemplateEntry entry = findTemplate(list, reader.templateID, 0, found);
            if (found.isFatal())
                continue;
            tStatus2 read;
            reader.read(bytes, entry, read);
            EXPECT_EQ(read.getCode(), 0) << sheet.name << ": " << reader.name;
        }
    }
}

TEST(TedsChain, OnlyLegacyTemplatesMayEndBeyondTheData) {
    struct tCase {
        uint8_t templateID;
        uint32_t end;
        bool accepted;
    };
    // The data is cut at the last whole byte before each end. Template 25 ends at 66 + 111 = 177
    // and keeps 176 bits, one too few; template 0 ends at 144 and keeps 136. Template 12 has an
    // aligned end like 0 and 1 but is still refused, so alignment is not what grants the leniency.
    for (const tCase c : {tCase{0, 72, true}, tCase{1, 123, true}, tCase{12, 50, false},
                          tCase{25, 111, false}, tCase{24, 123, false}}) {
        tTedsEncoder encoder;
        encoder.beginTemplate(c.templateID);
        if (c.templateID == 24 || c.templateID == 25)
            encoder.endTemplate(c.end);
        else
            encoder.endTemplateAligned(c.end);
        // A byte short of the template's end, past every field its rule reads.
        const tTedsBytes bytes = encoded(encoder.truncate((encoder.end() - 1) / 8 * 8));
        tTedsTemplateList list;
        tStatus2 status;
        parseTemplateChain(bytes, list, status);
        EXPECT_EQ(status.getCode(), c.accepted ? 0 : kMalformed) << int(c.templateID);
        // The entry is present in the refused cases as well, so a filled list alone does not mean
        // that the chain was valid.
        EXPECT_EQ(list.size(), 1u) << int(c.templateID);
    }

    // A template 0 earlier in the chain lets a later one end beyond the data too.
    tTedsEncoder encoder;
    // Template 0 ends at bit 144, so the ID of template 25 stands at 146 and its end at 257.
    // Cutting eight bits off leaves that end outside the data, which template 25 on its own would
    // not be forgiven.
    encoder.beginTemplate(0).endTemplateAligned(72).beginTemplate(25).endTemplate(111);
    tTedsTemplateList list;
    tStatus2 status;
    parseTemplateChain(encoded(encoder.truncate(encoder.end() - 8)), list, status);
    EXPECT_EQ(status.getCode(), 0);
    EXPECT_EQ(idsOf(list), (std::vector<uint8_t>{0, 25}));
}

TEST(TedsChain, AFailureKeepsTheEntriesFoundBeforeIt) {
    tTedsEncoder encoder;
    // Template 36 is valid; template 30 fails because its unit field holds 50, where 45 is
    // accepted and 46 is not.
    encoder.beginTemplate(36).endTemplate(121).beginTemplate(30).bits(8, 6, 50).endTemplate(300).endChain();
    tTedsTemplateList list;
    list.push_back({99, 1}); // the chain is appended to what the list holds
    tStatus2 status = warningStatus();
    parseTemplateChain(encoded(encoder), list, status);
    EXPECT_EQ(status.getCode(), kMalformed);
    EXPECT_EQ(status.getDescription(), nullptr);
    // The failing template 30 is kept too: its ID was read and stored before its length rule
    // refused it.
    EXPECT_EQ(idsOf(list), (std::vector<uint8_t>{99, 36, 30}));
}

TEST(TedsChain, AnEntryThatCannotBeStoredIsOutOfMemoryNeverAMissingTemplate) {
    // Six templates: the list grows twice.
    tTedsEncoder encoder;
    for (int i = 0; i < 6; ++i)
        encoder.beginTemplate(29).endTemplate(122);
    // The template looked up below comes last, so an entry dropped without an error anywhere in
    // the walk would show in the count or in this lookup.
    encoder.beginTemplate(36).endTemplate(121).endChain();
    const tTedsBytes bytes = encoded(encoder);

    // Each round refuses a later allocation, until nth exceeds the number that the parser makes
    // and the walk succeeds. The upper limit is enforced at the end of the body.
    for (uint64_t nth = 1;; ++nth) {
        tTedsTemplateList list;
        const int64_t live = kepLiveAllocationCount();
        tStatus2 status;
        {
            // The inner braces limit the refusal to the parser call, so the checks afterwards are
            // not affected by it.
            tKEPAllocationFault fault(nth);
            parseTemplateChain(bytes, list, status);
        }
        if (status.getCode() == 0) {
            EXPECT_GT(nth, 1u) << "nothing was refused";
            EXPECT_EQ(list.size(), 7u);
            EXPECT_TRUE(containsTemplate(list, 36, status));
            break;
        }
        EXPECT_EQ(status.getCode(), kOutOfMemory) << nth;
        EXPECT_FALSE(containsTemplate(list, 36, status)); // nothing to probe on a failed status
        // The list and the status must both let go of what they hold before the live count is
        // compared, otherwise their own memory would look like a leak.
        list = tTedsTemplateList();
        status.clear();
        EXPECT_EQ(kepLiveAllocationCount(), live) << nth;
        // Ends the test if the parser keeps reporting an error however late the refusal comes;
        // without it the loop could run forever.
        ASSERT_LT(nth, 10u);
    }
}

// --- lookup ---

TEST(TedsLookup, TheFirstEntryOfAnIDIsFoundWhateverTheStatus) {
    tTedsTemplateList list;
    list.push_back({36, 66});
    list.push_back({40, 189});
    list.push_back({36, 300});
    tStatus2 status;
    // The two lookups treat a failed status differently: findTemplate still returns the entry and
    // leaves -7 in place, while containsTemplate answers false although 36 is in the list. A false
    // from it therefore means absence only when the status was good beforehand.
    status.setCode(-7);
    const tTedsTemplateEntry entry = findTemplate(list, 36, 10303, status);
    EXPECT_EQ(entry.bitOffset, 66u);
    EXPECT_EQ(status.getCode(), -7);
    EXPECT_FALSE(containsTemplate(list, 36, status));
    status.clear();
    EXPECT_TRUE(containsTemplate(list, 40, status));
    EXPECT_FALSE(containsTemplate(list, 41, status));
}

TEST(TedsLookup, AMissingTemplateNamesTheMeasurementType) {
    tTedsTemplateList list;
    list.push_back({36, 66});
    for (const bool withWarning : {false, true}) {
        tStatus2 status = withWarning ? warningStatus() : tStatus2();
        const tTedsTemplateEntry entry = findTemplate(list, 40, 10303, status);
        // The empty entry has ID 0, which is also a real template ID, so callers have to test the
        // status to learn that nothing was found.
        EXPECT_EQ(entry.templateID, 0u);
        EXPECT_EQ(entry.bitOffset, 0u);
        EXPECT_EQ(status.getCode(), nQZCABA100::kErrorTedsTemplateMissing);
        EXPECT_STREQ(status.getSource(), "source/iTedsSensor");
        auto* items = nQZKOB100::kobCast<nQZTRAX100::tStatus2Description>(status.getDescription());
        ASSERT_NE(items, nullptr);
        // Exactly one item, also in the round that starts with a warning: the warning's item under
        // key 36 must be gone, not joined by the new one.
        ASSERT_EQ(items->getItemCount(), 1u);
        EXPECT_EQ(items->getItem(0).key, nQZHLX200::kReportKeyTedsPropertyValue);
        auto* value = nQZKOB100::kobCast<nQZTRAX100::tEnumPropertyReportable>(items->getItem(0).reportable);
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(value->getAttributeID(), nQZCABA100::kAttrTedsUsageType);
        EXPECT_EQ(value->getValue(), 10303);
    }

    // Without memory for its report the lookup still fails, never reading as found.
    for (uint64_t nth = 1; nth < 10; ++nth) {
        tStatus2 status;
        {
            tKEPAllocationFault fault(nth);
            findTemplate(list, 40, 10303, status);
        }
        // Both codes are allowed because a late nth may lie beyond the allocations that the report
        // needs, in which case the ordinary missing-template error is raised.
        EXPECT_TRUE(status.getCode() == kOutOfMemory ||
                    status.getCode() == nQZCABA100::kErrorTedsTemplateMissing)
            << nth << ": " << status.getCode();
    }
}

} // namespace
