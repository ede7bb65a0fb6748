#pragma once

#include <cstdint>

#include "qzcabs/tBasicString.h"
#include "qzkep/tZRTimeAbsolute.h"
#include "qzkob/tObject.h"

namespace nQZTRAX100 {

class tStatus2;

// Turns the values of a reportable into text. A reportable's translate appends, in order: the
// opening text; then calls actOnOutput; then the text of each value, with the value separator
// between two values of a list (or the range separator between the two bounds of a range).
// Before a list of allowed values it appends the allowed-values separator and calls actOnOutput
// again, so that the translator knows where the list starts.
//
// The value operations assign the text for one value to text (replacing what it held) and report
// -50352 when it cannot be allocated. The fixed texts are zero-terminated and never null.
class QZHOST_API iReportableTranslator : public virtual nQZKOB100::tObject {
public:
    virtual const char16_t* getOpeningText() = 0;
    // Lets the translator act on the output: values follow from its present end.
    virtual void actOnOutput(nQZCABS100::tWideString& output, tStatus2& status) = 0;

    virtual void getDoubleText(double value, nQZCABS100::tWideString& text, tStatus2& status) = 0;
    virtual void getWideStringText(const char16_t* value, uint32_t count, nQZCABS100::tWideString& text,
                                   tStatus2& status) = 0;
    virtual void getInt32Text(int32_t value, nQZCABS100::tWideString& text, tStatus2& status) = 0;
    virtual void getUInt32Text(uint32_t value, nQZCABS100::tWideString& text, tStatus2& status) = 0;
    virtual void getAttributeIDText(int32_t attributeID, nQZCABS100::tWideString& text, tStatus2& status) = 0;
    virtual void getEnumValueText(int32_t value, nQZCABS100::tWideString& text, tStatus2& status) = 0;
    virtual void getTimeText(const tZRTimeAbsolute& time, nQZCABS100::tWideString& text,
                             tStatus2& status) = 0;

    // Between two values of a list.
    virtual const char16_t* getValueSeparatorText() = 0;
    // Between the low and the high bound of a range.
    virtual const char16_t* getRangeSeparatorText() = 0;
    // Between an attribute and its value.
    virtual const char16_t* getPropertyValueSeparatorText() = 0;
    // Between an attribute and the list of values it allows.
    virtual const char16_t* getAllowedValuesSeparatorText() = 0;

    static const nQZKOB100::tClassID classID;
};

} // namespace nQZTRAX100
