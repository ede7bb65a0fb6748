#pragma once

#include "qzcabs/tBasicString.h"
#include "qzkob/interfaces.h"

namespace nQZTRAX100 {

class tStatus2;

// What went wrong, in data; the host renders it into text.
class QZHOST_API iStatus2Description : public virtual nQZKOB100::iCloneableExternalizable {
public:
    // Appends a readable rendering of every item to the text.
    virtual void toString(nQZCABS100::tWideString& text, tStatus2& status) const = 0;
    virtual void clear() = 0;
    virtual void _makeEmpty() = 0;
    static const nQZKOB100::tClassID classID;
};

} // namespace nQZTRAX100
