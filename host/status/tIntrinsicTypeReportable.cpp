/*
 * Defines the host's reportables for a plain double and for a wide string through the shared
 * host-class macro, each with a class name and an implementation name of its own.
 */
#include "qzhlx/tIntrinsicTypeReportable.h"

#include "../broker/hostClassFunctions.h"

namespace nQZTRAX100 {

using tDoubleReportable = tIntrinsicTypeReportable<double>;
using tWideStringReportable = tIntrinsicTypeReportable<nQZCABS100::tWideString>;

QZ_DEFINE_HOST_TEMPLATE_CLASS(tDoubleReportable, "nQZTRAX100::tIntrinsicTypeReportable<double>",
                              gDoubleImplementation)
QZ_DEFINE_HOST_TEMPLATE_CLASS(tWideStringReportable, "nQZTRAX100::tIntrinsicTypeReportable<wstring>",
                              gWideStringImplementation)

} // namespace nQZTRAX100
