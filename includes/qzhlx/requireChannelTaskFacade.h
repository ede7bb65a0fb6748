#pragma once

#include "qzcaba/namedConstants.h"
#include "qzhlx/expertInterfaces.h"
#include "qzkob/tObject.h"
#include "qztrax/tStatus2.h"

namespace nQZHLX200 {

// The object as the task's channel facade. Null when the status holds an error (left as it is);
// a null object or one that is not a facade gives -89000 as a bare code, without description.
inline iChannelTaskFacade* requireChannelTaskFacade(nQZKOB100::tObject* object,
                                                    nQZTRAX100::tStatus2& status) {
    if (status.isFatal())
        return nullptr;
    iChannelTaskFacade* facade = nQZKOB100::kobCast<iChannelTaskFacade>(object);
    if (!facade)
        status.setCode(nQZCABA100::kErrorRequiredObjectMissing);
    return facade;
}

} // namespace nQZHLX200
