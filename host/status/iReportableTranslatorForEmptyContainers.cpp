/*
 * Defines the class ID by which tEnumPropertyReportable finds a translator's empty-list support.
 */
#include "qztrax/iReportableTranslatorForEmptyContainers.h"

namespace nQZTRAX100 {
const nQZKOB100::tClassID iReportableTranslatorForEmptyContainers::classID{
    "nQZTRAX100::iReportableTranslatorForEmptyContainers"};
} // namespace nQZTRAX100
