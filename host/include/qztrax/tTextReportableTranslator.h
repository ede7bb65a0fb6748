#pragma once

#include <cstddef>
#include <cstdint>

#include "qztrax/iReportableTranslator.h"
#include "qztrax/iReportableTranslatorForEmptyContainers.h"

namespace nQZTRAX100 {

class iVariantReportable;

// Renders values as readable text: doubles in their shortest round-trippable form, strings in
// double quotes, attribute IDs and enumeration values as "kAttrMax (6109)" (the number alone when
// the constant has no name), times as ISO-8601 UTC, lists of two or more values as "[a, b, c]",
// ranges as "[low, high]" and empty lists as "[]". A single value goes without brackets.
class QZHOST_API tTextReportableTranslator : public virtual iReportableTranslator,
                                             public virtual iReportableTranslatorForEmptyContainers {
public:
    tTextReportableTranslator() = default;

    // Appends the reportable's text to output: translate, then the brackets around a list or a range.
    void translateReportable(const iVariantReportable& reportable, nQZCABS100::tWideString& output,
                             tStatus2& status);

    const char16_t* getOpeningText() override;
    void actOnOutput(nQZCABS100::tWideString& output, tStatus2& status) override;
    void getDoubleText(double value, nQZCABS100::tWideString& text, tStatus2& status) override;
    void getWideStringText(const char16_t* value, uint32_t count, nQZCABS100::tWideString& text,
                           tStatus2& status) override;
    void getInt32Text(int32_t value, nQZCABS100::tWideString& text, tStatus2& status) override;
    void getUInt32Text(uint32_t value, nQZCABS100::tWideString& text, tStatus2& status) override;
    void getAttributeIDText(int32_t attributeID, nQZCABS100::tWideString& text, tStatus2& status) override;
    void getEnumValueText(int32_t value, nQZCABS100::tWideString& text, tStatus2& status) override;
    void getTimeText(const tZRTimeAbsolute& time, nQZCABS100::tWideString& text, tStatus2& status) override;
    const char16_t* getValueSeparatorText() override;
    const char16_t* getRangeSeparatorText() override;
    const char16_t* getPropertyValueSeparatorText() override;
    const char16_t* getAllowedValuesSeparatorText() override;
    const char16_t* getEmptyContainerText() override;

    void* ___CPPVOXDynamicCast(const nQZKOB100::tClassID* id) override;

    // The shortest "%.*g" form that reads back as the same double ("inf", "-inf", "nan" for the
    // others). The buffer needs 32 characters.
    static void formatDouble(double value, char* text, size_t capacity);
    // "YYYY-MM-DDThh:mm:ss[.fffffffff]Z", the fraction cut to nanoseconds without trailing zeros.
    // The buffer needs 48 characters.
    static void formatTime(const tZRTimeAbsolute& time, char* text, size_t capacity);

    static const nQZKOB100::tClassID classID;

private:
    // Where the values of the present reportable begin in the output, and how many separators
    // were asked for since: any separator means a list or a range, which gets brackets.
    size_t _valuesStart = 0;
    uint32_t _separators = 0;
};

} // namespace nQZTRAX100
