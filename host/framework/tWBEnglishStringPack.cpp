// The host's English string pack, registered as "nQZGORM100::tWBEnglishStringPack".
#include <cstring>
#include <string>

#include "qzcaba/namedConstants.h"
#include "qzdunk/iStringResource.h"
#include "qzkob/tClass.h"
#include "qztrax/tStatus2.h"

namespace nQZDUNK100 {
const nQZKOB100::tClassID iStringResource::classID{"nQZDUNK100::iStringResource"};
}

namespace nQZGORM100 {

namespace {

constexpr char kComponent[] = "qzdunku";
constexpr char kSource[] = "host/framework/tWBEnglishStringPack";

// One override: the value to match and the text getString gives for it, ahead of the words wordsOf
// would derive.
struct tValueName {
    int32_t value;
    const char* text;
};

// Names that are not just the constant's words.
constexpr tValueName kNames[] = {
    {nQZCABA100::kUnitsDegC, "Deg C"},
    {nQZCABA100::kUnitsDegF, "Deg F"},
    {nQZCABA100::kUnitsDegR, "Deg R"},
    {nQZCABA100::kUnitsG, "g"},
    {nQZCABA100::kUnitsStrain, "Strain"},
    {nQZCABA100::kUnitsFromCustomScale, "From Custom Scale"},
    {nQZCABA100::kUnitsFromTeds, "From TEDS"},
    {nQZCABA100::kUnitsPsi, "psi"},
    {nQZCABA100::kUnitsInchOunces, "Inch-Ounces"},
    {nQZCABA100::kUnitsInchPounds, "Inch-Pounds"},
};

// "kUnitsMetersPerSecondSquared" reads "Meters Per Second Squared".
std::string wordsOf(const char* constantName) {
    // Only one prefix goes: a name that starts with kUnits loses those six letters, another name
    // loses at most its leading k.
    const char* p = constantName;
    if (std::strncmp(p, "kUnits", 6) == 0)
        p += 6;
    else if (*p == 'k')
        ++p;
    std::string words;
    for (; *p; ++p) {
        // A capital starts a new word, except as the first letter, where it would put a space in
        // front of the text. Runs of capitals split letter by letter, so kUnitsFromTEDS would read
        // "From T E D S"; digits stay attached to the word before them.
        if (*p >= 'A' && *p <= 'Z' && !words.empty())
            words += ' ';
        words += *p;
    }
    return words;
}

class tWBEnglishStringPack : public nQZDUNK100::iStringResource {
public:
    static const nQZKOB100::tClassID classID;

    void* ___CPPVOXDynamicCast(const nQZKOB100::tClassID* id) override {
        QZ_CAST_AS(tWBEnglishStringPack, id);
        QZ_CAST_AS(nQZDUNK100::iStringResource, id);
        return tObject::___CPPVOXDynamicCast(id);
    }
    nQZKOB100::tClass getClass(int32_t& status) const override;

    // Looks in kNames first, then at the constant's own name, then falls back to the decimal
    // number. With a fatal status on entry, text keeps its content.
    void getString(int32_t table, int32_t, int32_t value, nQZTRAX100::tStatus2& status,
                   nQZCABS100::tCaseInsensitiveBasicString& text) override {
        if (status.isFatal())
            return;
        std::string words;
        for (const tValueName& name : kNames)
            if (name.value == value)
                words = name.text;
        if (words.empty()) {
            // A null name means no constant has this value, so the caller gets its digits instead
            // of an empty string.
            const char* constant = nQZCABA100::nameOfConstant(nQZCABA100::tConstantKind::Value, value);
            words = constant ? wordsOf(constant) : std::to_string(value);
        }
        // Names apply to the attribute value table alone; for another table the number replaces
        // whatever was found above.
        if (table != nQZDUNK100::kStringTableAttributeValues)
            words = std::to_string(value);
        // Widens char by char, which is right for ASCII only, so texts in kNames must stay within
        // it.
        std::u16string wide(words.begin(), words.end());
        text.assign(wide.c_str());
        // assign takes no status, so a failed allocation is read from the string itself and raised
        // here.
        if (text.allocationFailed())
            QZ_RAISE(status, nQZCABA100::kErrorOutOfMemory, nullptr);
    }
};

const nQZKOB100::tClassID tWBEnglishStringPack::classID{"nQZGORM100::tWBEnglishStringPack"};

nQZKOB100::tObject* createPack(int32_t& status) {
    // Negative statuses are errors; zero and positive ones let creation go on.
    if (status < 0)
        return nullptr;
    tWBEnglishStringPack* pack = new tWBEnglishStringPack;
    if (!pack)
        nQZTRAX100::raiseBare(status, nQZCABA100::kErrorOutOfMemory);
    return pack;
}

void deletePack(nQZKOB100::tObject* object, int32_t& status) {
    if (status >= 0 && object)
        delete object;
}

nQZKOB100::tClassImplementation gRegistration("nQZGORM100::tWBEnglishStringPack", &createPack, &deletePack,
                                              &tWBEnglishStringPack::classID);

// Defined after gRegistration because it hands out that object's address.
nQZKOB100::tClass tWBEnglishStringPack::getClass(int32_t&) const {
    return nQZKOB100::tClass(&gRegistration);
}

} // namespace

} // namespace nQZGORM100
