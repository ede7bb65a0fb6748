/*
 * Turns table rows into attributes on an expert's provider, picking one creation helper per row by
 * its kind. The shared status carries a row's failure back to the loop, which then stops.
 */
#include "attributeRangeTable.h"

#include "qzhlx/attributeCreation.h"

namespace nQZTOVK100 {

namespace {

void applyRow(const tAttributeRangeRow& row, nQZHLX200::iAttributeProvider& provider,
              nQZTRAX100::tStatus2& status) {
    using tKind = tAttributeRangeKind;
    // Each case dereferences just the range pointer of its own kind; the row builders leave the
    // others null, so a new kind needs a builder that fills the pointer its case reads. A kind
    // outside the enumeration changes nothing.
    switch (row.kind) {
    case tKind::kDouble:
        nQZHLX200::addDoubleAttribute(provider, row.attributeID, row.realDefault, *row.realRange, status);
        break;
    case tKind::kLong:
        nQZHLX200::addLongAttribute(provider, row.attributeID, row.signedDefault, *row.signedSet, status);
        break;
    // Reads the same two fields as kLong; the helper is the whole difference.
    case tKind::kObservableLong:
        nQZHLX200::addEnumAttribute(provider, row.attributeID, row.signedDefault, *row.signedSet, status);
        break;
    case tKind::kDiscreteULong:
        nQZHLX200::addDiscreteULongAttribute(provider, row.attributeID, row.unsignedDefault, *row.unsignedSet,
                                             status);
        break;
    case tKind::kContinuousULong:
        nQZHLX200::addULongAttribute(provider, row.attributeID, row.unsignedDefault, *row.unsignedRange,
                                     status);
        break;
    case tKind::kWideString:
        nQZHLX200::addWStringAttribute(provider, row.attributeID, row.textDefault, status);
        break;
    }
}

} // namespace

// A count of 0 returns without reading rows.
void applyAttributeRangeTable(const tAttributeRangeRow* rows, uint32_t count,
                              nQZHLX200::iAttributeProvider& provider, nQZTRAX100::tStatus2& status) {
    // A missing attribute leaves the status alone, so only a failure stops the walk.
    for (uint32_t i = 0; i < count && status.isNotFatal(); ++i)
        applyRow(rows[i], provider, status);
}

} // namespace nQZTOVK100
