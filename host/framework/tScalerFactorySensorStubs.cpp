// The rosette creator of the scaler factory, until its scaler exists: it takes over the references
// it is given, as every creator does, and makes no scaler.
#include <cstdint>
#include <initializer_list>

#include "qzbriv/tScalerFactory.h"
#include "qzcaba/namedConstants.h"
#include "qztrax/tStatus2.h"

namespace nQZBRIV100 {

namespace {

using nQZTRAX100::tStatus2;

constexpr char kComponent[] = "qzcabfu";
constexpr char kSource[] = "host/framework/tScalerFactory";

using nQZCABA100::kErrorOperationNotSupported;

// Gives up the handed references and refuses; an error already in the status stays.
iScaler* refuseSensorScaler(tStatus2& status, iScaler* a, iScaler* b = nullptr, iScaler* c = nullptr) {
    for (iScaler* scaler : {a, b, c})
        if (scaler)
            scaler->removeReference();
    if (status.isNotFatal())
        QZ_RAISE(status, kErrorOperationNotSupported, nullptr);
    return nullptr;
}

} // namespace

iScaler* tScalerFactory::createInputRosetteStrainScaler(uint32_t, uint32_t, double, iScaler* first,
                                                        iScaler* second, iScaler* third, tStatus2& status) {
    return refuseSensorScaler(status, first, second, third);
}

} // namespace nQZBRIV100
