/*
 * Converts one temperature to microvolts by building a short scaler chain per call, a null scaler
 * at the end and a host table scaler over it, running one sample through it and releasing it. The
 * overload by type only reads the type's table and hands it to the overload over vectors, which
 * does the rest. Errors go through the status: a fatal one on entry returns 0.0 before anything is
 * built.
 */
#include "thermocoupleTable.h"
#include "qzcaba/namedConstants.h"

#include "misc.h"
#include "qzbriv/iScaler.h"
#include "qzbriv/tScalerFactory.h"
#include "qzcabs/tVector.h"
#include "qzflav/thermocoupleConvert.h"
#include "qzkob/tClass.h"
#include "qzkob/tObject.h"
#include "qztrax/tStatus2.h"
#include "tNullScaler.h"

namespace nQZFLAV100 {

namespace {

constexpr char kComponent[] = "qztovku";
constexpr char kSource[] = "source/thermocoupleTable";

using nQZCABA100::kErrorOperationNotSupported;
using nQZCABA100::kErrorOutOfMemory;
using nQZCABA100::kErrorRequiredObjectMissing;

} // namespace

double interpolateTableAt(uint32_t type, double temperature, nQZTRAX100::tStatus2& status) {
    if (status.isFatal())
        return 0.0;
    nQZCABS100::tVector<double> microvolts;
    nQZCABS100::tVector<double> degrees;
    // The table comes back microvolts first, while the overload below takes degrees first. Both
    // are vectors of double, so the compiler accepts a swap.
    getThermocoupleTable(type, microvolts, degrees);
    if (microvolts.allocationFailed() || degrees.allocationFailed()) {
        QZ_RAISE(status, kErrorOutOfMemory, nullptr);
        return 0.0;
    }
    return interpolateTableAt(degrees, microvolts, temperature, status);
}

double interpolateTableAt(const nQZCABS100::tVector<double>& degrees,
                          const nQZCABS100::tVector<double>& microvolts, double temperature,
                          nQZTRAX100::tStatus2& status) {
    if (status.isFatal())
        return 0.0;
    if (microvolts.empty()) {
        QZ_RAISE(status, kErrorOperationNotSupported, nullptr);
        return 0.0;
    }

    // The end of the chain, by its class record as any module class is made.
    int32_t bare = 0;
    const nQZKOB100::tClass record = nQZKOB100::tClass::forName(nQZTOVK100::tNullScaler::classID.name, bare);
    nQZKOB100::tObject* object = record.newInstance(bare);
    // Either sign of failure counts. A negative code is passed on as it is; a null object without
    // one becomes kErrorRequiredObjectMissing.
    if (bare < 0 || !object) {
        QZ_RAISE(status, bare < 0 ? bare : kErrorRequiredObjectMissing, nullptr);
        int32_t fresh = 0;
        nQZTOVK100::releaseInstance(object, fresh);
        return 0.0;
    }
    nQZBRIV100::iScaler* nullScaler = nQZKOB100::kobCast<nQZBRIV100::iScaler>(object);
    if (!nullScaler) {
        QZ_RAISE(status, kErrorRequiredObjectMissing, nullptr);
        int32_t fresh = 0;
        nQZTOVK100::releaseInstance(object, fresh);
        return 0.0;
    }

    // The factory takes over the null scaler's reference, also when it fails.
    nQZBRIV100::iScaler* table =
        nQZBRIV100::tScalerFactory::createInputTableScaler(degrees, microvolts, nullScaler, status);
    if (!table)
        return 0.0;
    // Converted in place: value goes in as degrees and comes back as microvolts.
    double value = temperature;
    table->scaleSamples(&value, 8, nullptr, 0, nQZBRIV100::kScalerDataTypeNone, 1,
                        nQZBRIV100::kScalerDataTypeFloat64, status);
    // Released whatever the conversion reported.
    int32_t fresh = 0;
    nQZTOVK100::releaseInstance(table, fresh);
    return status.isFatal() ? 0.0 : value;
}

} // namespace nQZFLAV100
