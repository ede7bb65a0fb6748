/*
 * Walks an expert's rows and applies one service to the attributes they reach inside self. The
 * table holds no state of the expert, so the caller passes the object, the status and the
 * connection keys with each call. Work done through inRankOrder meets each row once, because the
 * ranks are a permutation checked at compile time.
 */
#include "tOwnAttributeTable.h"

namespace nQZTOVK100 {

using nQZHLX200::tAttributeBase;
using nQZTRAX100::tStatus2;

tAttributeBase* tOwnAttributeTable::find(void* self, int32_t attributeID) const {
    for (uint32_t i = 0; i < _count; ++i) {
        tAttributeBase& attribute = _rows[i].attribute(self);
        if (attribute.getID() == attributeID)
            return &attribute;
    }
    return nullptr;
}

// The role may combine several bits; a row that has one of them is enough.
bool tOwnAttributeTable::isAnyUnprocessed(void* self, uint32_t role) const {
    for (uint32_t i = 0; i < _count; ++i)
        if ((_rows[i].roles & role) != 0 && _rows[i].attribute(self).getValidMark() == 0)
            return true;
    return false;
}

void tOwnAttributeTable::checkAllocations(void* self, tStatus2& status) const {
    inRankOrder([&](const tOwnAttribute& row) { row.checkAllocation(row.attribute(self), status); });
}

void tOwnAttributeTable::bindOwners(void* self, nQZHLX200::iDeviceExpertAccessor* owner) const {
    inRankOrder([&](const tOwnAttribute& row) { row.attribute(self).setOwner(owner); });
}

void tOwnAttributeTable::reset(void* self, tStatus2& status) const {
    inRankOrder([&](const tOwnAttribute& row) {
        if ((row.roles & kRoleReset) != 0)
            row.resetAndCommit(row.attribute(self), status);
    });
}

bool tOwnAttributeTable::beginInitialization(void* self, int32_t initialized,
                                             nQZHLX200::iDeviceExpertAccessor* owner,
                                             tStatus2& status) const {
    if (status.isFatal())
        return false;
    // A repeat returns false even when the reset succeeds: there is no first initialisation to go
    // on with, and only the status tells of a failure.
    if (initialized == 1) {
        reset(self, status);
        return false;
    }
    // Checked before binding, so a failed allocation leaves the owners unbound.
    checkAllocations(self, status);
    if (status.isNotFatal())
        bindOwners(self, owner);
    return status.isNotFatal();
}

void tOwnAttributeTable::exportDesired(void* self, nQZKOB100::iObjectWriter& writer, tStatus2& status) const {
    for (uint32_t i = 0; i < _count; ++i)
        if ((_rows[i].roles & kRoleExport) != 0)
            _rows[i].attribute(self).exportUserDesiredValue(writer, status);
}

void tOwnAttributeTable::markValid(void* self) const {
    for (uint32_t i = 0; i < _count; ++i)
        if ((_rows[i].roles & kRoleMarkValid) != 0)
            _rows[i].attribute(self).setValidMark(1);
}

bool tOwnAttributeTable::namedForOtherValues(void* self, tConnectionKeys& keys) const {
    uint32_t key = 0;
    bool differs = keys.valid == 0;
    // The loop goes on after a difference, so one call refreshes every key. With four wires as the
    // only key, the first call gives true, the next false, and a change to three wires gives true
    // once.
    for (uint32_t i = 0; i < _count && key < kMaxConnectionKeys; ++i) {
        if ((_rows[i].roles & kRoleNamesConnection) == 0)
            continue;
        const auto* value =
            nQZHLX200::attributeCast<nQZHLX200::tAttribute<int32_t>>(&_rows[i].attribute(self));
        const int32_t current = value ? value->getCurrentValue() : 0;
        if (current != keys.values[key])
            differs = true;
        keys.values[key++] = current;
    }
    keys.valid = 1;
    return differs && key > 0;
}

} // namespace nQZTOVK100
