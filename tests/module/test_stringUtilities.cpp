/*
 * These tests check case folding of UTF-16 units, the case-insensitive comparison built on that
 * folding, and the conversion of wide text to a narrow code page. Folding is pinned first by known
 * units and then by a sweep of the 16-bit range; the comparison is held to hand-written results
 * and to a plain reference that folds both strings in full before comparing. The conversion tests
 * pass a status object through each call and check the code left in it together with the bytes in
 * the output string. The last test makes chosen allocations fail and compares live allocation
 * counts before and after.
 */
#include "qzmuv/stringUtilities.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "qzcaba/namedConstants.h"
#include "qzcabs/tCaseInsensitiveBasicString.h"
#include "qzkep/memory.h"
#include "qztrax/tStatus2.h"

using nQZCABS100::tCaseInsensitiveBasicString;
using nQZCABS100::tNarrowString;
using nQZTRAX100::tStatus2;
using namespace nQZMUV200;

namespace {

// Lone surrogates cannot be written as escapes.
constexpr char16_t kHighSurrogate = 0xD801;
constexpr char16_t kLowSurrogate = 0xDC00;

// foldCase writes the folded units to the buffer and returns how many there are. Three is the
// longest folding the sweep below accepts, as for U+FB03, which becomes "ffi", so a longer one
// would overrun this array.
std::u16string fold(char16_t unit) {
    char16_t out[3] = {};
    const int count = foldCase(unit, out);
    return std::u16string(out, out + count);
}

// Folds unit by unit without looking at neighbours, so the two halves of a surrogate pair go
// through separately.
std::u16string foldAll(const std::u16string& text) {
    std::u16string folded;
    for (char16_t unit : text)
        folded += fold(unit);
    return folded;
}

// The definition the comparison must agree with: the fully folded strings, unit by unit as
// unsigned values, a proper prefix first.
int referenceCompare(const std::u16string& a, const std::u16string& b) {
    const std::u16string fa = foldAll(a);
    const std::u16string fb = foldAll(b);
    // The first differing unit decides. For U+00DF against "st" the folded strings are "ss" and
    // "st": the first units match, then 's' is below 't' and the result is -1.
    for (size_t i = 0; i < fa.size() && i < fb.size(); ++i)
        if (fa[i] != fb[i])
            return static_cast<uint16_t>(fa[i]) < static_cast<uint16_t>(fb[i]) ? -1 : 1;
    // Reaching this point means one folded string is a prefix of the other, so only the lengths
    // are left to decide. The folded lengths count, not the original ones: U+00DF against "s" is
    // two units against one and gives 1.
    if (fa.size() == fb.size())
        return 0;
    return fa.size() < fb.size() ? -1 : 1;
}

// Hands over each string as a begin and end pointer, so the length comes from size() and not from
// a terminating zero.
int compare(const std::u16string& a, const std::u16string& b) {
    return compareNoCase(a.data(), a.data() + a.size(), b.data(), b.data() + b.size());
}

std::string hex(const std::u16string& text) {
    std::string out;
    // Four hex digits, a space and the terminating zero take six of the eight characters.
    char unit[8];
    for (char16_t c : text) {
        // The space after each unit also ends the text, which is why the failure messages continue
        // with "vs " and no space in front.
        std::snprintf(unit, sizeof(unit), "%04X ", static_cast<unsigned>(c));
        out += unit;
    }
    return out.empty() ? "(empty)" : out;
}

// Copies by size, so a stray zero byte or a wrong length in the result shows up in the comparison
// instead of being cut off.
std::string bytesOf(const tNarrowString& text) {
    return std::string(text.data(), text.size());
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Folding

TEST(StringUtilitiesFold, KnownUnits) {
    struct tCase {
        char16_t unit;
        std::u16string folded;
    };
    // Rows sit at the edges of the folded ranges as well as inside them, so a range that is one
    // unit too long or too short fails here by name. The zero unit and the lone surrogates are
    // built with a count, since a plain literal u"\0" would turn into an empty string.
    const tCase cases[] = {
        {u'A', u"a"},
        {u'Z', u"z"},
        {u'a', u"a"},
        {u'@', u"@"}, // just below the first range
        {u'[', u"["},
        {u'\u00B5', u"\u03BC"}, // micro sign to Greek small mu
        {u'\u00C0', u"\u00E0"},
        {u'\u00DF', u"ss"},
        {u'\u0130', u"i\u0307"},
        {u'\u0149', u"\u02BCn"},
        {u'\u017F', u"s"}, // long s
        {u'\u01C4', u"\u01C6"},
        {u'\u01C5', u"\u01C6"},
        {u'\u01F0', u"j\u030C"},
        {u'\u0232', u"\u0233"}, // last unit of the first range
        {u'\u0233', u"\u0233"},
        {u'\u023A', u"\u023A"}, // past the range: folds to itself although Unicode folds it
        {u'\u1E00', u"\u1E01"},
        {u'\u1E96', u"h\u0331"},
        {u'\u1E9B', u"\u1E61"},
        {u'\u1E9E', u"\u1E9E"}, // capital sharp s lies past the range
        {u'\u2160', u"\u2170"},
        {u'\u216B', u"\u217B"},
        {u'\u216F', u"\u217F"},
        {u'\u2170', u"\u2170"},
        {u'\u24B6', u"\u24D0"},
        {u'\u24CF', u"\u24E9"},
        {u'\uFB00', u"ff"},
        {u'\uFB03', u"ffi"},
        {u'\uFB04', u"ffl"},
        {u'\uFB06', u"st"},
        {u'\uFB07', u"\uFB07"},
        {u'\uFF21', u"\uFF41"},
        {u'\uFF3A', u"\uFF5A"},
        {u'\uFF41', u"\uFF41"},
        {u'\u0391', u"\u0391"}, // Greek, Cyrillic and Armenian keep their case
        {u'\u03A3', u"\u03A3"},
        {u'\u0414', u"\u0414"},
        {u'\u0531', u"\u0531"},
        {u'\u212A', u"\u212A"},                              // Kelvin sign
        {kHighSurrogate, std::u16string(1, kHighSurrogate)}, // surrogates as they are
        {kLowSurrogate, std::u16string(1, kLowSurrogate)},
        {u'\0', std::u16string(1, u'\0')},
    };
    for (const tCase& c : cases)
        EXPECT_EQ(fold(c.unit), c.folded) << "U+" << hex(std::u16string(1, c.unit));
}

// Sweeps every code unit: only the six ranges change anything, only two units expand to three,
// and a folding is itself folded (which the comparison's one-sided match relies on).
TEST(StringUtilitiesFold, WholeCodeUnitSpace) {
    struct tRange {
        char16_t first, last;
        // The most units a folding in this range may have; a shorter one is accepted.
        int width;
    };
    const tRange ranges[] = {{0x0041, 0x0232, 2}, {0x1E00, 0x1E9B, 2}, {0x2160, 0x216F, 1},
                             {0x24B6, 0x24CF, 1}, {0xFB00, 0xFB06, 3}, {0xFF21, 0xFF3A, 1}};
    std::vector<char16_t> threeUnits;
    // The counter is wider than char16_t on purpose: a 16-bit counter would wrap from 0xFFFF to 0
    // and the loop would never end.
    for (uint32_t value = 0; value <= 0xFFFF; ++value) {
        const char16_t unit = static_cast<char16_t>(value);
        const std::u16string folded = fold(unit);
        // Stays null when the unit lies in none of the ranges, and such a unit must fold to
        // exactly itself.
        const tRange* range = nullptr;
        for (const tRange& r : ranges)
            if (unit >= r.first && unit <= r.last)
                range = &r;
        if (!range) {
            ASSERT_EQ(folded, std::u16string(1, unit)) << hex(folded);
            continue;
        }
        ASSERT_GE(folded.size(), 1u);
        ASSERT_LE(static_cast<int>(folded.size()), range->width) << "U+" << hex(std::u16string(1, unit));
        if (folded.size() == 3)
            threeUnits.push_back(unit);
        // Each unit of a folding must fold to itself, so folding twice equals folding once.
        // U+1E9B, for example, gives U+1E61, which must stay U+1E61. A zero unit is refused as
        // well, since it would mean a gap in the folding.
        for (char16_t u : folded) {
            ASSERT_NE(u, 0) << "U+" << hex(std::u16string(1, unit));
            ASSERT_EQ(fold(u), std::u16string(1, u)) << "U+" << hex(std::u16string(1, unit));
        }
    }
    // The sweep runs upwards, so the units are collected in ascending order and the list can be
    // compared directly.
    EXPECT_EQ(threeUnits, (std::vector<char16_t>{0xFB03, 0xFB04}));
}

// ---------------------------------------------------------------------------------------------
// Comparison

TEST(StringUtilitiesCompare, TrickyPairs) {
    struct tCase {
        std::u16string a, b;
        // The exact result, -1, 0 or 1, and not just its sign.
        int expected;
    };
    const tCase cases[] = {
        {u"STRASSE", u"stra\u00DFe", 0},
        {u"stra\u00DFe", u"STRASSE", 0},
        {u"\uFB03", u"FFI", 0},
        {u"FFI", u"\uFB03", 0},
        {u"ffi", u"\uFB03", 0},
        {u"\uFB00i", u"\uFB03", 0}, // only the folded walk sees this
        {u"f\uFB01", u"\uFB03", 0},
        {u"\uFB03x", u"ffiy", -1},
        {u"\u216B", u"\u217B", 0},
        {u"\u0414", u"\u0434", -1},
        {u"\u0434", u"\u0414", 1},
        {u"abc", u"ABCD", -1},
        {u"ABCD", u"abc", 1},
        {u"", u"", 0},
        {u"", u"a", -1},
        {u"a", u"", 1},
        {u"\u00DF", u"sS", 0},
        {u"\u00DF", u"SS", 0},
        {u"\u00DF", u"s", 1},
        {u"\u00DF", u"st", -1},
        {u"ss", u"\u00DF", 0},
        {u"\u00DFa", u"ssB", -1},
        {u"\u017F", u"S", 0},
        {u"\u0130", u"i\u0307", 0},
        {u"\u0130", u"I\u0307", 0},
        {u"\u0130", u"I", 1},
        {u"\u0130", u"i", 1},
        {u"[", u"A", -1}, // folded 'a' is above '['
        {u"_", u"a", -1},
        {u"A", u"_", 1},
        {u"\u01C4", u"\u01C5", 0},
        {u"K", u"\u212A", -1},
        {u"\u00B5", u"\u03BC", 0},
        {u"\u00B5", u"\u039C", 1},
        {u"\u01F0", u"J\u030C", 0},
        {u"\u0149", u"\u02BCN", 0},
        {u"\u0149", u"\u02BCn", 0}, // the smaller unit expands into the larger's string
        {u"\u0149x", u"\u02BCnY", -1},
        {u"\u1E9B", u"\u1E60", 0},
        {u"\u24B6\u24B7", u"\u24D0\u24D1", 0},
        {u"\uFF21", u"\uFF41", 0},
        {u"\uFF21", u"a", 1},
        {u"\U0001F600", u"\U0001F600", 0},
        {u"\U0001F600", u"a", 1},
        {u"channel0", u"CHANNEL1", -1},
        {u"Dev1/ai0", u"dev1/AI0", 0},
    };
    // The reference is checked against the same hand-written results, so the random test below can
    // lean on it.
    for (const tCase& c : cases) {
        EXPECT_EQ(compare(c.a, c.b), c.expected) << hex(c.a) << "vs " << hex(c.b);
        EXPECT_EQ(referenceCompare(c.a, c.b), c.expected) << hex(c.a) << "vs " << hex(c.b);
    }
}

// Pseudo-random strings from an alphabet full of expansions and near misses, compared against the
// folded reference. Half of the pairs are spellings of the same tokens, so that equal results and
// late differences are common rather than rare.
TEST(StringUtilitiesCompare, AgreesWithFoldedReference) {
    // The spellings within one row fold to the same string. Different rows can still join to the
    // same text, such as "ff" then "i" against "ffi", so the expected result must come from the
    // reference and not from comparing token numbers.
    const std::vector<std::vector<std::u16string>> tokens = {
        {u"ss", u"\u00DF", u"sS", u"SS", u"\u017Fs", u"s\u017F"},
        {u"ffi", u"\uFB03", u"FFI", u"\uFB00i", u"f\uFB01", u"fFI"},
        {u"ff", u"\uFB00", u"FF"},
        {u"i\u0307", u"\u0130", u"I\u0307"},
        {u"\u02BCn", u"\u0149", u"\u02BCN"},
        {u"i", u"I"},
        {u"f", u"F"},
        {u"s", u"S", u"\u017F"},
        {u"a", u"A"},
        {u"k", u"K"},
        {u"\u217B", u"\u216B"},
        {u"\u0414"},
        {u"\u0434"},
        {u"\u1E9E"},
        {u"\u0307"},
        {u"["},
        {u"t", u"T"},
    };
    // The fixed seed makes a failing round come back on the next run.
    std::mt19937 random(20240611u);
    // Gives 0 to n - 1. n must not be zero, which is why the cases below test for an empty list
    // before picking from it.
    auto pick = [&](size_t n) { return static_cast<size_t>(random() % n); };
    // Picks a spelling anew for each token, so two calls with the same list usually give different
    // text that folds alike.
    auto spell = [&](const std::vector<size_t>& ids) {
        std::u16string text;
        for (size_t id : ids)
            text += tokens[id][pick(tokens[id].size())];
        return text;
    };
    // Of the 2000 even rounds about 500 keep their tokens unchanged and must compare equal. Empty
    // lists, which two of the other cases leave empty, add roughly 140 more, which carries the
    // equal count past the limit checked at the end.
    int equal = 0, less = 0, greater = 0;
    for (int round = 0; round < 4000; ++round) {
        std::vector<size_t> ids(pick(7));
        for (size_t& id : ids)
            id = pick(tokens.size());
        const std::u16string a = spell(ids);
        std::u16string b;
        if (round % 2 == 0) {
            // Same tokens; now and then one token changed, dropped or added.
            switch (pick(4)) {
            case 0:
                if (!ids.empty())
                    ids[pick(ids.size())] = pick(tokens.size());
                break;
            case 1:
                if (!ids.empty())
                    ids.pop_back();
                break;
            case 2:
                ids.push_back(pick(tokens.size()));
                break;
            default:
                break;
            }
            // a was spelled before the change and b is spelled after it, so they differ by at most
            // one token.
            b = spell(ids);
        } else {
            std::vector<size_t> other(pick(7));
            for (size_t& id : other)
                id = pick(tokens.size());
            b = spell(other);
        }
        const int expected = referenceCompare(a, b);
        ASSERT_EQ(compare(a, b), expected) << hex(a) << "vs " << hex(b);
        // Swapping the arguments must flip the sign, which also puts an expanding unit on the
        // other side of the comparison.
        ASSERT_EQ(compare(b, a), -expected) << hex(b) << "vs " << hex(a);
        (expected == 0 ? equal : expected < 0 ? less : greater)++;
    }
    // The mix must really exercise all three outcomes.
    EXPECT_GT(equal, 500);
    EXPECT_GT(less, 500);
    EXPECT_GT(greater, 500);
}

// The string class's own operators must give the folded order. '[' (0x5B) against 'A' (0x41) shows
// it: by raw units '[' would be greater, but 'A' folds to 'a' (0x61) and '[' comes first.
TEST(StringUtilitiesCompare, StringTraitsUseTheFolding) {
    const tCaseInsensitiveBasicString upper(u"STRASSE");
    const tCaseInsensitiveBasicString sharp(u"stra\u00DFe");
    EXPECT_TRUE(upper == sharp);
    EXPECT_FALSE(upper != sharp);
    EXPECT_TRUE(tCaseInsensitiveBasicString(u"[") < tCaseInsensitiveBasicString(u"A"));
    EXPECT_TRUE(tCaseInsensitiveBasicString(u"\u0414") < tCaseInsensitiveBasicString(u"\u0434"));
}

TEST(StringUtilitiesCompare, EmptyTests) {
    EXPECT_TRUE(isEmpty(tCaseInsensitiveBasicString()));
    EXPECT_TRUE(isEmpty(tCaseInsensitiveBasicString(u"")));
    EXPECT_FALSE(isNotEmpty(tCaseInsensitiveBasicString()));
    EXPECT_FALSE(isEmpty(tCaseInsensitiveBasicString(u"a")));
    EXPECT_TRUE(isNotEmpty(tCaseInsensitiveBasicString(u"\u00DF")));
}

// ---------------------------------------------------------------------------------------------
// Code pages and conversion

TEST(StringUtilitiesConvert, CodePageForLanguage) {
    // Languages 0 to 6 have a code page. Numbers on either side, up to the limits of int32_t, give
    // 65535, and the conversion tests below expect an error for such languages.
    const struct {
        int32_t language;
        uint32_t codePage;
    } cases[] = {{0, 1252}, {1, 1252},  {2, 1252},   {3, 1252},    {4, 932},           {5, 949},
                 {6, 936},  {7, 65535}, {-1, 65535}, {100, 65535}, {INT32_MIN, 65535}, {INT32_MAX, 65535}};
    for (const auto& c : cases)
        EXPECT_EQ(codePageForLanguage(c.language), c.codePage) << c.language;
}

TEST(StringUtilitiesConvert, TextInTheLanguagesCodePage) {
    const struct {
        std::u16string wide;
        int32_t language;
        std::string narrow;
    } cases[] = {
        {u"Thermocouple", 0, "Thermocouple"},
        {u"Temp\u00E9rature \u20AC", 1, "Temp\xE9rature \x80"},
        {u"Temp\u00E9rature", 3, "Temp\xE9rature"},
        {u"\u65E5\u672C\u8A9E", 4, "\x93\xFA\x96\x7B\x8C\xEA"},
        {u"\uD55C\uAD6D\uC5B4", 5, "\xC7\xD1\xB1\xB9\xBE\xEE"},
        {u"\u4E2D\u6587", 6, "\xD6\xD0\xCE\xC4"},
        // Characters the code page lacks become '?', as the system service does without flags.
        {u"a\u65E5b", 1, "a?b"},
        {u"x\U0001F600y", 4, "x?y"},
        {u"\u0414", 2, "?"},
        // The conversion ends at the first zero unit.
        {std::u16string(u"ab\0cd", 5), 0, "ab"},
        {std::u16string(u"\0x", 2), 1, ""},
    };
    for (const auto& c : cases) {
        // Built from pointer and length so that the rows with a zero unit in the middle reach the
        // conversion whole.
        const tCaseInsensitiveBasicString wide(c.wide.data(), c.wide.size());
        // Starts with text in it, so a conversion that appended, or left the output alone for an
        // empty result, would fail.
        tNarrowString narrow("previous");
        tStatus2 status;
        convertToMultiByte(wide, narrow, c.language, status);
        EXPECT_EQ(status.getCode(), 0) << hex(c.wide);
        EXPECT_EQ(bytesOf(narrow), c.narrow) << hex(c.wide);
    }
}

// Calls the overload without a language. The expected byte 0xB0 for the degree sign holds where
// the system code page places it there, as 1252 does.
TEST(StringUtilitiesConvert, DefaultLanguageIsTheSystemCodePage) {
    tNarrowString narrow;
    tStatus2 status;
    convertToMultiByte(tCaseInsensitiveBasicString(u"Thermocouple \u00B0C"), narrow, status);
    EXPECT_EQ(status.getCode(), 0);
    // The literal is split because 'C' is a hex digit and would otherwise be read as part of the
    // \xB0 escape.
    EXPECT_EQ(bytesOf(narrow), "Thermocouple \xB0"
                               "C");
}

// Language 7 fails for other text, so success here shows that empty text is handled before a
// missing code page can matter. The output is still cleared.
TEST(StringUtilitiesConvert, EmptyTextNeedsNoCodePage) {
    tNarrowString narrow("previous");
    tStatus2 status;
    convertToMultiByte(tCaseInsensitiveBasicString(), narrow, 7, status);
    EXPECT_EQ(status.getCode(), 0);
    EXPECT_TRUE(narrow.empty());
}

TEST(StringUtilitiesConvert, FailuresReportTextConversion) {
    // Two kinds of failure: a language without a code page, and a surrogate without its partner,
    // in the middle or at the end of the text. Unlike a character the code page merely lacks, a
    // lone surrogate is not replaced by '?'.
    const struct {
        std::u16string wide;
        int32_t language;
    } cases[] = {
        {u"Thermocouple", 7},
        {u"Thermocouple", -1},
        {std::u16string{u'a', kHighSurrogate, u'b'}, 1},
        {std::u16string{u'a', kLowSurrogate, u'b'}, 4},
        {std::u16string{u'a', u'b', kHighSurrogate}, 0},
    };
    for (const auto& c : cases) {
        const tCaseInsensitiveBasicString wide(c.wide.data(), c.wide.size());
        tNarrowString narrow("previous");
        tStatus2 status;
        convertToMultiByte(wide, narrow, c.language, status);
        EXPECT_EQ(status.getCode(), nQZCABA100::kErrorTextConversion) << hex(c.wide);
        EXPECT_STREQ(status.getComponent(), "qzmuv2u");
        EXPECT_STREQ(status.getSource(), "source/qzmuv/stringUtilities");
        // A failed conversion keeps the caller's old text.
        EXPECT_EQ(bytesOf(narrow), "previous");
    }
}

TEST(StringUtilitiesConvert, ErrorStatusDoesNothing) {
    tNarrowString narrow("previous");
    tStatus2 status;
    status.setCode(-12345);
    convertToMultiByte(tCaseInsensitiveBasicString(u"Thermocouple"), narrow, 0, status);
    // Empty text would normally clear the output, so this call shows that the incoming status is
    // looked at before anything else.
    convertToMultiByte(tCaseInsensitiveBasicString(), narrow, 0, status);
    EXPECT_EQ(status.getCode(), -12345);
    EXPECT_EQ(bytesOf(narrow), "previous");
}

TEST(StringUtilitiesConvert, WarningStatusStillConverts) {
    tNarrowString narrow;
    tStatus2 status;
    // A positive code is a warning: the conversion runs, and its success must not reset the code
    // to 0.
    status.setCode(200043);
    convertToMultiByte(tCaseInsensitiveBasicString(u"ai0"), narrow, 0, status);
    EXPECT_EQ(status.getCode(), 200043);
    EXPECT_EQ(bytesOf(narrow), "ai0");
}

// The first allocation is the conversion buffer, the second the narrow string's.
TEST(StringUtilitiesConvert, AllocationFailureReportsOutOfMemoryWithoutLeaking) {
    for (uint64_t nth : {1u, 2u}) {
        // Created before the count is taken and before the fault is armed, so its own allocation
        // affects neither.
        const tCaseInsensitiveBasicString wide(u"\u65E5\u672C\u8A9E Thermocouple");
        const int64_t liveBefore = kepLiveAllocationCount();
        {
            // This block ends before the count is compared, so that whatever narrow and status
            // hold has been released by then.
            tNarrowString narrow;
            tStatus2 status;
            {
                // The fault lives just for the conversion; the checks that follow run after it is
                // destroyed.
                tKEPAllocationFault fault(nth);
                convertToMultiByte(wide, narrow, 4, status);
            }
            EXPECT_EQ(status.getCode(), nQZCABA100::kErrorOutOfMemory) << nth;
            EXPECT_STREQ(status.getComponent(), "qzmuv2u");
            EXPECT_TRUE(narrow.empty()) << nth;
        }
        EXPECT_EQ(kepLiveAllocationCount(), liveBefore) << nth;
    }
}
