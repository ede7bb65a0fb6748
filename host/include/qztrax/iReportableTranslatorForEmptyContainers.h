#pragma once

#include "qzkob/tObject.h"

namespace nQZTRAX100 {

// Offered by a translator that has a text for a list without values; a reportable finds it
// through a cast of the translator.
class QZHOST_API iReportableTranslatorForEmptyContainers : public virtual nQZKOB100::tObject {
public:
    virtual const char16_t* getEmptyContainerText() = 0;
    static const nQZKOB100::tClassID classID;
};

} // namespace nQZTRAX100
