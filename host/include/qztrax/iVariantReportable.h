#pragma once

#include "qzcabs/tBasicString.h"
#include "qzkob/interfaces.h"

namespace nQZTRAX100 {

class iReportableTranslator;
class tStatus2;

// A typed value filed as an item of a report-item description (tStatus2Description).
class QZHOST_API iVariantReportable : public virtual nQZKOB100::iCloneableExternalizable {
public:
    // Redeclared so that the slot order reads as it is: clone, readExternal, writeExternal,
    // translate, equals.
    nQZKOB100::tObject* clone(tStatus2& status) const override = 0;
    void readExternal(nQZKOB100::iObjectReader& reader, tStatus2& status) override = 0;
    void writeExternal(nQZKOB100::iObjectWriter& writer, tStatus2& status) const override = 0;

    // Appends the values to output through the translator (see iReportableTranslator).
    virtual void translate(iReportableTranslator& translator, nQZCABS100::tWideString& output,
                           tStatus2& status) const = 0;
    // Whether other is of the same class with the same values; false on an error status.
    virtual bool equals(const iVariantReportable& other, tStatus2& status) const = 0;

    static const nQZKOB100::tClassID classID;
};

} // namespace nQZTRAX100
