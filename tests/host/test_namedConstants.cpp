/*
 * Checks the constant table through its two look-ups, name to entry and kind plus value to name,
 * and by walking it from namedConstantsBegin to namedConstantsEnd. A short list of expected
 * entries pins literal values in both directions, and single misses show that the reverse look-up
 * needs the right kind and that names match exactly. The walk then holds for the whole table:
 * unique names, a prefix and sign that fit the kind, ascending order, and each entry found again
 * by both look-ups.
 */
#include "qzcaba/namedConstants.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

using namespace nQZCABA100;

namespace {

// The value column is a literal typed in this test and the enumerator column is the compiled
// constant. Keeping both makes a row fail when the header changes a number, which comparing the
// enumerator with the table alone would not show.
struct tKnownConstant {
    const char* name;
    tConstantKind kind;
    int32_t value;
    int32_t enumerator;
};

// Values fixed by the host; the enumerator column checks that the enumerations agree with the table.
const tKnownConstant knownConstants[] = {
    {"kAttrMax", tConstantKind::Attr, 6109, kAttrMax},
    {"kAttrMin", tConstantKind::Attr, 6110, kAttrMin},
    {"kAttrUsageType", tConstantKind::Attr, 1685, kAttrUsageType},
    {"kAttrConnectionName", tConstantKind::Attr, 8649, kAttrConnectionName},
    {"kValueNone", tConstantKind::Value, 10230, kValueNone},
    {"kValueInternal", tConstantKind::Value, 10200, kValueInternal},
    {"kValueExternal", tConstantKind::Value, 10167, kValueExternal},
    {"kUnitsFromCustomScale", tConstantKind::Value, 10065, kUnitsFromCustomScale},
    {"kThermocoupleTypeK", tConstantKind::Value, 10073, kThermocoupleTypeK},
    {"kErrorValueOutOfRange", tConstantKind::Status, -200077, kErrorValueOutOfRange},
    {"kErrorRequiredObjectMissing", tConstantKind::Status, -89000, kErrorRequiredObjectMissing},
    {"kErrorOutOfMemory", tConstantKind::Status, -50352, kErrorOutOfMemory},
    {"kErrorAbstractClass", tConstantKind::Status, -88306, kErrorAbstractClass},
    {"kWarningCalExpired", tConstantKind::Status, 200043, kWarningCalExpired},
};

// Serves the failure message of the walk below. A kind outside the four cases reaches the "?"
// after the switch, so the message can be printed for it too.
const char* kindName(tConstantKind kind) {
    switch (kind) {
    case tConstantKind::Attr:
        return "Attr";
    case tConstantKind::Value:
        return "Value";
    case tConstantKind::Status:
        return "Status";
    case tConstantKind::Usage:
        return "Usage";
    }
    return "?";
}

} // namespace

TEST(NamedConstants, KnownConstantsLookUpBothWays) {
    for (const tKnownConstant& known : knownConstants) {
        SCOPED_TRACE(known.name);
        EXPECT_EQ(known.enumerator, known.value);
        const tNamedConstant* found = findConstantByName(known.name);
        // The following checks read through found, so a null has to end the test here instead of
        // being noted and passed over.
        ASSERT_NE(found, nullptr);
        EXPECT_STREQ(found->name, known.name);
        EXPECT_EQ(found->kind, known.kind);
        EXPECT_EQ(found->value, known.value);
        const char* name = nameOfConstant(known.kind, known.value);
        ASSERT_NE(name, nullptr);
        EXPECT_STREQ(name, known.name);
    }
}

TEST(NamedConstants, ReverseLookupIsByKind) {
    // 6109 is an attribute ID, not a value or a status; 10230 is a value only.
    EXPECT_EQ(nameOfConstant(tConstantKind::Value, 6109), nullptr);
    EXPECT_EQ(nameOfConstant(tConstantKind::Status, 6109), nullptr);
    EXPECT_EQ(nameOfConstant(tConstantKind::Attr, 10230), nullptr);
    EXPECT_EQ(nameOfConstant(tConstantKind::Status, 10230), nullptr);
    EXPECT_EQ(nameOfConstant(tConstantKind::Attr, -200077), nullptr);
    // Zero has no status name, in line with the walk below, which requires a Status entry to be
    // non-zero.
    EXPECT_EQ(nameOfConstant(tConstantKind::Status, 0), nullptr);
    EXPECT_EQ(nameOfConstant(tConstantKind::Value, -1), nullptr);
}

TEST(NamedConstants, UnknownNamesGiveNull) {
    // Apart from the empty string, these are near misses of kAttrMax: changed case, a letter cut
    // or added, or a space at one end. The look-up must therefore compare whole names, case
    // included, without trimming.
    const char* unknown[] = {"",          "kattrMax", "KAttrMax",  "kAttrMAX", "kAttrMa",
                             "kAttrMaxx", "AttrMax",  " kAttrMax", "kAttrMax "};
    for (const char* name : unknown) {
        SCOPED_TRACE(name);
        EXPECT_EQ(findConstantByName(name), nullptr);
    }
    EXPECT_EQ(findConstantByName(nullptr), nullptr);
}

TEST(NamedConstants, ListIsWellFormed) {
    // An empty table would let the loop pass without checking anything.
    ASSERT_LT(namedConstantsBegin(), namedConstantsEnd());
    std::set<std::string> names;
    const tNamedConstant* previous = nullptr;
    for (const tNamedConstant* c = namedConstantsBegin(); c != namedConstantsEnd(); ++c) {
        SCOPED_TRACE(c->name);
        ASSERT_NE(c->name, nullptr);
        EXPECT_TRUE(names.insert(c->name).second) << "name listed twice";
        // Two characters must exist before name[0] and name[1] are tested as 'k' and a capital
        // letter.
        ASSERT_GE(std::strlen(c->name), 2u);
        EXPECT_EQ(c->name[0], 'k');
        EXPECT_TRUE(c->name[1] >= 'A' && c->name[1] <= 'Z');

        // The kind follows from the name, and the sign from the kind.
        const bool attrName = std::strncmp(c->name, "kAttr", 5) == 0;
        const bool errorName = std::strncmp(c->name, "kError", 6) == 0;
        const bool warningName = std::strncmp(c->name, "kWarning", 8) == 0;
        switch (c->kind) {
        case tConstantKind::Attr:
            EXPECT_TRUE(attrName);
            EXPECT_GT(c->value, 0);
            break;
        case tConstantKind::Value:
            EXPECT_FALSE(attrName || errorName || warningName);
            EXPECT_GT(c->value, 0);
            break;
        case tConstantKind::Status:
            EXPECT_NE(c->value, 0);
            if (errorName) {
                EXPECT_LT(c->value, 0);
            }
            if (warningName) {
                EXPECT_GT(c->value, 0);
            }
            break;
        case tConstantKind::Usage:
            EXPECT_EQ(std::strncmp(c->name, "kUsage", 6), 0);
            // Zero is allowed here, unlike for the other kinds.
            EXPECT_GE(c->value, 0);
            break;
        }

        // Grouped Attr, Value, Status and ascending inside each group.
        if (previous) {
            // Relies on the numeric order of the tConstantKind enumerators. Inside one kind the
            // value must rise strictly, so two names of one kind cannot share a number.
            EXPECT_LE(static_cast<int>(previous->kind), static_cast<int>(c->kind));
            if (previous->kind == c->kind) {
                EXPECT_LT(previous->value, c->value) << "after " << previous->name;
            }
        }
        previous = c;

        // Every entry is reachable through both look-ups.
        EXPECT_EQ(findConstantByName(c->name), c);
        const char* reverse = nameOfConstant(c->kind, c->value);
        ASSERT_NE(reverse, nullptr) << kindName(c->kind);
        const tNamedConstant* first = findConstantByName(reverse);
        ASSERT_NE(first, nullptr);
        EXPECT_LE(first, c) << "reverse look-up must give the first of equal values";
        EXPECT_EQ(first->kind, c->kind);
        EXPECT_EQ(first->value, c->value);
    }
}
