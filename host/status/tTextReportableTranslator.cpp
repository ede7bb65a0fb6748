/*
 * Turns reportables into readable text. translateReportable starts the work, and the reportable
 * calls back for separators and for the text of each value, building the output itself. Two fields
 * carry state through one translation: where the values start and how many separators were
 * requested. With them, translateReportable puts brackets around a list of values once the
 * reportable is done. Because that state is reset for each reportable, one translator can serve
 * many in turn, but not two at once.
 */
#include "qztrax/tTextReportableTranslator.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "qzcaba/namedConstants.h"
#include "qztrax/iVariantReportable.h"
#include "qztrax/tStatus2.h"
#include "textAppend.h"

namespace nQZTRAX100 {

namespace {

constexpr char kComponent[] = "qztraxu";
constexpr char kSource[] = "host/status/tTextReportableTranslator";
using nQZCABA100::kErrorOutOfMemory;

// Replaces the text instead of adding to it, so the get...Text methods built on it can be given a
// string that was used before.
void assignAscii(nQZCABS100::tWideString& text, const char* ascii, tStatus2& status) {
    text.clear();
    if (!appendAscii(text, ascii))
        QZ_RAISE(status, kErrorOutOfMemory, nullptr);
}

// "name (value)", or the value alone when no constant of the kind has it.
void assignNamed(nQZCABA100::tConstantKind kind, int32_t value, nQZCABS100::tWideString& text,
                 tStatus2& status) {
    char buffer[160];
    const char* name = nQZCABA100::nameOfConstant(kind, value);
    if (name)
        std::snprintf(buffer, sizeof buffer, "%s (%" PRId32 ")", name, value);
    else
        std::snprintf(buffer, sizeof buffer, "%" PRId32, value);
    assignAscii(text, buffer, status);
}

// Days since 1970-01-01 to a civil date (proleptic Gregorian).
void civilFromDays(int64_t days, int64_t& year, unsigned& month, unsigned& day) {
    days += 719468;
    // Division truncates toward zero, so negative days are shifted first to round down: -1 belongs
    // to era -1, not era 0. This keeps dayOfEra between 0 and 146096.
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const unsigned dayOfEra = static_cast<unsigned>(days - era * 146097);
    const unsigned yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const unsigned mp = (5 * dayOfYear + 2) / 153;
    day = dayOfYear - (153 * mp + 2) / 5 + 1;
    // mp counts months from March as 0, so 0 to 9 are March to December, and 10 and 11 are January
    // and February of the next calendar year.
    month = mp < 10 ? mp + 3 : mp - 9;
    year = static_cast<int64_t>(yearOfEra) + era * 400 + (month <= 2 ? 1 : 0);
}

} // namespace

const nQZKOB100::tClassID tTextReportableTranslator::classID{"nQZTRAX100::tTextReportableTranslator"};

void* tTextReportableTranslator::___CPPVOXDynamicCast(const nQZKOB100::tClassID* id) {
    QZ_CAST_AS(tTextReportableTranslator, id);
    QZ_CAST_AS(iReportableTranslator, id);
    QZ_CAST_AS(iReportableTranslatorForEmptyContainers, id);
    return nQZKOB100::tObject::___CPPVOXDynamicCast(id);
}

void tTextReportableTranslator::translateReportable(const iVariantReportable& reportable,
                                                    nQZCABS100::tWideString& output, tStatus2& status) {
    if (status.isFatal())
        return;
    // The start defaults to the current end of the output, so text from earlier items stays
    // outside the brackets even if the reportable never calls actOnOutput.
    _valuesStart = output.size();
    _separators = 0;
    reportable.translate(*this, output, status);
    // A single value needs no brackets. The start is also checked against the size, because the
    // length of the second part is found by unsigned subtraction.
    if (status.isFatal() || _separators == 0 || _valuesStart > output.size())
        return;
    // The result is built aside and swapped in whole: with "x = 1, 2" and a start of 4, it becomes
    // "x = [1, 2]". If an append fails, the output keeps its unbracketed text.
    nQZCABS100::tWideString bracketed;
    if (!appendWide(bracketed, output.data(), _valuesStart) || !appendWide(bracketed, u"[") ||
        !appendWide(bracketed, output.data() + _valuesStart, output.size() - _valuesStart) ||
        !appendWide(bracketed, u"]")) {
        QZ_RAISE(status, kErrorOutOfMemory, nullptr);
        return;
    }
    output.swap(bracketed);
}

const char16_t* tTextReportableTranslator::getOpeningText() {
    return u"";
}

// A reportable calls this just before its first value. Separators requested earlier are forgotten,
// so only those between values lead to brackets.
void tTextReportableTranslator::actOnOutput(nQZCABS100::tWideString& output, tStatus2& status) {
    if (status.isFatal())
        return;
    _valuesStart = output.size();
    _separators = 0;
}

void tTextReportableTranslator::formatDouble(double value, char* text, size_t capacity) {
    if (std::isnan(value)) {
        std::snprintf(text, capacity, "nan");
        return;
    }
    if (std::isinf(value)) {
        std::snprintf(text, capacity, value < 0 ? "-inf" : "inf");
        return;
    }
    // Looks for the fewest digits that read back as the same double: 0.1 needs one and 2.5 needs
    // two. If none up to 16 will do, the loop ends at 17, which is enough for any finite double.
    int precision = 1;
    for (; precision < 17; ++precision) {
        std::snprintf(text, capacity, "%.*g", precision, value);
        if (std::strtod(text, nullptr) == value)
            break;
    }
    // Whole numbers of moderate size read better without an exponent: 1000, not 1e+03.
    const int exponent = value == 0.0 ? 0 : static_cast<int>(std::floor(std::log10(std::fabs(value))));
    // For 1000 the search stops at precision 1 with exponent 3, so precision becomes 4 and the
    // text is "1000". An exponent of 17 or more keeps its short form, such as 1e+17.
    if (exponent >= precision && exponent < 17)
        precision = exponent + 1;
    std::snprintf(text, capacity, "%.*g", precision, value);
}

void tTextReportableTranslator::formatTime(const tZRTimeAbsolute& time, char* text, size_t capacity) {
    // 1904-01-01 lies 24107 days before 1970-01-01.
    constexpr int64_t kSecondsPerDay = 86400;
    const int64_t seconds = time.getSeconds();
    int64_t days = seconds / kSecondsPerDay;
    int64_t inDay = seconds % kSecondsPerDay;
    // The remainder takes the sign of the seconds, so times before the epoch borrow a day: -1
    // second becomes day -1 at 86399, which prints as 1903-12-31T23:59:59Z.
    if (inDay < 0) {
        inDay += kSecondsPerDay;
        --days;
    }
    int64_t year;
    unsigned month, day;
    civilFromDays(days - 24107, year, month, day);
    const int length =
        std::snprintf(text, capacity, "%04" PRId64 "-%02u-%02uT%02u:%02u:%02u", year, month, day,
                      static_cast<unsigned>(inDay / 3600), static_cast<unsigned>(inDay / 60 % 60),
                      static_cast<unsigned>(inDay % 60));
    if (length < 0 || static_cast<size_t>(length) >= capacity)
        return;
    size_t end = static_cast<size_t>(length);
    // The fraction counts units of 2^-64 second. The product needs 128 bits, and the shift rounds
    // down, so the result stays below 1000000000 and never carries into the seconds: 2^63 gives
    // 500000000.
    const uint64_t nanoseconds =
        static_cast<uint64_t>((static_cast<unsigned __int128>(time.getFraction()) * 1000000000u) >> 64);
    if (nanoseconds) {
        char fraction[16];
        std::snprintf(fraction, sizeof fraction, ".%09" PRIu64, nanoseconds);
        // The ten characters are the point and nine digits. Trailing zeros are cut, so
        // ".500000000" becomes ".5"; the loop must stop before the point because the value is not
        // zero.
        size_t digits = 10;
        while (fraction[digits - 1] == '0')
            --digits;
        fraction[digits] = 0;
        std::snprintf(text + end, capacity - end, "%s", fraction);
        end += digits;
    }
    if (end < capacity)
        std::snprintf(text + end, capacity - end, "Z");
}

void tTextReportableTranslator::getDoubleText(double value, nQZCABS100::tWideString& text, tStatus2& status) {
    if (status.isFatal())
        return;
    char buffer[32];
    formatDouble(value, buffer, sizeof buffer);
    assignAscii(text, buffer, status);
}

void tTextReportableTranslator::getWideStringText(const char16_t* value, uint32_t count,
                                                  nQZCABS100::tWideString& text, tStatus2& status) {
    if (status.isFatal())
        return;
    text.clear();
    // A null value is shown as an empty pair of quotes, and its count is ignored.
    if (!appendWide(text, u"\"") || !appendWide(text, value ? value : u"", value ? count : 0) ||
        !appendWide(text, u"\""))
        QZ_RAISE(status, kErrorOutOfMemory, nullptr);
}

void tTextReportableTranslator::getInt32Text(int32_t value, nQZCABS100::tWideString& text, tStatus2& status) {
    if (status.isFatal())
        return;
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%" PRId32, value);
    assignAscii(text, buffer, status);
}

void tTextReportableTranslator::getUInt32Text(uint32_t value, nQZCABS100::tWideString& text,
                                              tStatus2& status) {
    if (status.isFatal())
        return;
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%" PRIu32, value);
    assignAscii(text, buffer, status);
}

void tTextReportableTranslator::getAttributeIDText(int32_t attributeID, nQZCABS100::tWideString& text,
                                                   tStatus2& status) {
    if (status.isFatal())
        return;
    assignNamed(nQZCABA100::tConstantKind::Attr, attributeID, text, status);
}

void tTextReportableTranslator::getEnumValueText(int32_t value, nQZCABS100::tWideString& text,
                                                 tStatus2& status) {
    if (status.isFatal())
        return;
    assignNamed(nQZCABA100::tConstantKind::Value, value, text, status);
}

void tTextReportableTranslator::getTimeText(const tZRTimeAbsolute& time, nQZCABS100::tWideString& text,
                                            tStatus2& status) {
    if (status.isFatal())
        return;
    char buffer[48];
    formatTime(time, buffer, sizeof buffer);
    assignAscii(text, buffer, status);
}

// Each call counts as one written separator, so a reportable should ask only when it is about to
// append the text; one call is enough to bring brackets.
const char16_t* tTextReportableTranslator::getValueSeparatorText() {
    ++_separators;
    return u", ";
}

const char16_t* tTextReportableTranslator::getRangeSeparatorText() {
    ++_separators;
    return u", ";
}

// Unlike the two separators above, this one and the next are not counted, because they stand
// between a name and its values.
const char16_t* tTextReportableTranslator::getPropertyValueSeparatorText() {
    return u" = ";
}

const char16_t* tTextReportableTranslator::getAllowedValuesSeparatorText() {
    return u" in ";
}

const char16_t* tTextReportableTranslator::getEmptyContainerText() {
    return u"[]";
}

} // namespace nQZTRAX100
