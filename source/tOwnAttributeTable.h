#pragma once

#include <cstdint>
#include <type_traits>

#include "qzhlx/expertInterfaces.h"
#include "qzhlx/tAttribute.h"
#include "qzkob/tObject.h"
#include "qztrax/tStatus2.h"

namespace nQZTOVK100 {

// What is done with one of an expert's own attributes. Every row is owned (its owner bound at the
// first initialisation, its allocation checked there) and found by the expert's getAttribute.
enum tAttributeRole : uint32_t {
    // Reset to its default (and committed) by every later initialisation.
    kRoleReset = 1u << 0,
    // Written by exportUserDesiredValues, in the order of the rows.
    kRoleExport = 1u << 1,
    // Marked valid after a good chain build.
    kRoleMarkValid = 1u << 2,
    // Enters convertToElectrical: a change makes the next verification push the range again.
    kRoleEntersConversion = 1u << 3,
    // A 32-bit attribute the connection is named after: a change composes 8649 again.
    kRoleNamesConnection = 1u << 4,
    // Enters the expert's own scale expression: a change builds it again (isAnyUnprocessed).
    kRoleEntersScale = 1u << 5,
    // Gives the limits the expert derives and pushes, without entering the conversion: a refused
    // limit may be blamed on it, as on a double row that enters the conversion.
    kRoleDerivesLimits = 1u << 6,
    // From here the bits are the expert's own, for a list its Part names (isAnyUnprocessed).
    kRoleFirstOfExpert = 1u << 16,
};

// The roles of a row that names none: reset, exported and marked valid.
inline constexpr uint32_t kDefaultRoles = kRoleReset | kRoleExport | kRoleMarkValid;
// The rank of a row that gives none: its place in the table.
inline constexpr uint32_t kRankOfRow = 0xFFFFFFFFu;
// How many naming rows (kRoleNamesConnection) a table keeps the values of.
inline constexpr uint32_t kMaxConnectionKeys = 4;
// The rows a refused limit may be blamed on: doubles that enter the conversion or give the limits.
inline constexpr uint32_t kRolesOfLimitSettings = kRoleEntersConversion | kRoleDerivesLimits;
// How many of them a table may hold (the trial keeps their values on the stack).
inline constexpr uint32_t kMaxLimitSettings = 16;

// One row of an expert's attribute table; write it with QZ_OWN_ATTRIBUTE or QZ_COMPONENT_ATTRIBUTE
// and name only what differs from the default: .with(roles), .without(roles), .ranked(rank).
struct tOwnAttribute {
    nQZHLX200::tAttributeBase& (*attribute)(void* expert);
    int32_t (*resetAndCommit)(nQZHLX200::tAttributeBase& attribute, nQZTRAX100::tStatus2& status);
    void (*checkAllocation)(const nQZHLX200::tAttributeBase& attribute, nQZTRAX100::tStatus2& status);
    // A tAttribute<int32_t> (or derived from it), as a naming row must be.
    bool holdsInt32;
    // A tAttribute<double> (or derived from it), as a limit setting must be.
    bool holdsDouble;
    // A component's row: the component's conversions use its configured settings rather than those
    // a verification took (true), then those again (false); null when it keeps none of its own.
    void (*useConfiguredSettings)(void* expert, bool configured, nQZTRAX100::tStatus2& status) = nullptr;
    uint32_t roles = kDefaultRoles;
    // Position in the order of binding and reset, where it differs from the order of the rows.
    uint32_t resetRank = kRankOfRow;

    constexpr tOwnAttribute with(uint32_t more) const {
        tOwnAttribute row = *this;
        row.roles |= more;
        return row;
    }
    constexpr tOwnAttribute without(uint32_t fewer) const {
        tOwnAttribute row = *this;
        row.roles &= ~fewer;
        return row;
    }
    constexpr tOwnAttribute ranked(uint32_t rank) const {
        tOwnAttribute row = *this;
        row.resetRank = rank;
        return row;
    }
};

namespace detail {
template <class E, class A, A E::*kMember> nQZHLX200::tAttributeBase& ownAttribute(void* expert) {
    return static_cast<E*>(expert)->*kMember;
}
template <class E, class C, C E::*kComponent, class A, A C::*kMember>
nQZHLX200::tAttributeBase& componentAttribute(void* expert) {
    return (static_cast<E*>(expert)->*kComponent).*kMember;
}
template <class A>
int32_t resetOwnAttribute(nQZHLX200::tAttributeBase& attribute, nQZTRAX100::tStatus2& status) {
    // The attribute's own reset: an observable one tells its observer.
    return static_cast<A&>(attribute).resetAttributeToDefaultAndCommit(status);
}
template <class A>
void checkOwnAttribute(const nQZHLX200::tAttributeBase& attribute, nQZTRAX100::tStatus2& status) {
    static_cast<const A&>(attribute).checkAttributeAllocation(status);
}
template <class A> constexpr tOwnAttribute row(nQZHLX200::tAttributeBase& (*attribute)(void*)) {
    return {attribute, &resetOwnAttribute<A>, &checkOwnAttribute<A>,
            std::is_base_of_v<nQZHLX200::tAttribute<int32_t>, A>,
            std::is_base_of_v<nQZHLX200::tAttribute<double>, A>};
}
template <class E, class C, C E::*kComponent>
void componentUsesConfigured(void* expert, bool configured, nQZTRAX100::tStatus2& status) {
    (static_cast<E*>(expert)->*kComponent).useConfiguredSettings(configured, status);
}
template <class E, class C, C E::*kComponent, class A, A C::*kMember> constexpr tOwnAttribute componentRow() {
    tOwnAttribute built = row<A>(&componentAttribute<E, C, kComponent, A, kMember>);
    if constexpr (requires(C & component, nQZTRAX100::tStatus2 & status) {
                      component.useConfiguredSettings(true, status);
                  })
        built.useConfiguredSettings = &componentUsesConfigured<E, C, kComponent>;
    return built;
}

// Never defined: a table that calls one does not compile, and the compiler names the fault.
void declaredRanksAreNotAPermutation();
void namingRowIsNot32Bit();
void moreNamingRowsThanTheBaseKeeps();
void moreLimitSettingsThanTheBaseTries();
} // namespace detail

// A row of the table: the expert's class and the attribute member.
#define QZ_OWN_ATTRIBUTE(Class, member)                                                                      \
    ::nQZTOVK100::detail::row<decltype(Class::member)>(                                                      \
        &::nQZTOVK100::detail::ownAttribute<Class, decltype(Class::member), &Class::member>)
// A row for an attribute of a component the expert holds (its excitation and wiring, say): the
// component member and the component's attribute member.
#define QZ_COMPONENT_ATTRIBUTE(Class, component, member)                                                     \
    ::nQZTOVK100::detail::componentRow<Class, decltype(Class::component), &Class::component,                 \
                                       decltype(decltype(Class::component)::member),                         \
                                       &decltype(Class::component)::member>()

// The values of the naming rows at the last connection update, which a table compares with now.
struct tConnectionKeys {
    int32_t values[kMaxConnectionKeys] = {};
    int32_t valid = 0;
};

// An expert's table of own attributes and the service over it: look-up, owners, allocation checks,
// resets, export and valid marks, for an expert on any base (or none). The rows are written for
// the most-derived object, which each call takes as self. Resets and bindings go in the order of
// the ranks, export and look-up in the order of the rows.
class tOwnAttributeTable {
public:
    constexpr tOwnAttributeTable() = default;
    // The table, checked as it compiles: the ranks of the rows (their place where they give none)
    // are each place once, the naming rows are 32-bit and no more than the table keeps, and the
    // limit settings no more than kMaxLimitSettings.
    template <uint32_t kCount>
    consteval explicit tOwnAttributeTable(const tOwnAttribute (&rows)[kCount]) : _rows(rows), _count(kCount) {
        uint32_t naming = 0;
        uint32_t limitSettings = 0;
        for (uint32_t rank = 0; rank < kCount; ++rank) {
            if (isLimitSetting(rows[rank]))
                ++limitSettings;
            uint32_t holders = 0;
            for (uint32_t i = 0; i < kCount; ++i)
                holders += rankOf(rows[i], i) == rank ? 1 : 0;
            if (holders != 1)
                detail::declaredRanksAreNotAPermutation();
            if ((rows[rank].roles & kRoleNamesConnection) != 0) {
                ++naming;
                if (!rows[rank].holdsInt32)
                    detail::namingRowIsNot32Bit();
            }
        }
        if (naming > kMaxConnectionKeys)
            detail::moreNamingRowsThanTheBaseKeeps();
        if (limitSettings > kMaxLimitSettings)
            detail::moreLimitSettingsThanTheBaseTries();
    }

    // Whether a refused limit may be blamed on the row.
    static constexpr bool isLimitSetting(const tOwnAttribute& row) {
        return row.holdsDouble && (row.roles & kRolesOfLimitSettings) != 0;
    }

    uint32_t size() const { return _count; }
    const tOwnAttribute& row(uint32_t index) const { return _rows[index]; }

    // The attribute of that ID, or null.
    nQZHLX200::tAttributeBase* find(void* self, int32_t attributeID) const;
    // Whether an attribute with that role has lost its valid mark.
    bool isAnyUnprocessed(void* self, uint32_t role) const;
    // The allocation check of every row (-50352).
    void checkAllocations(void* self, nQZTRAX100::tStatus2& status) const;
    // Every row owned by the owner.
    void bindOwners(void* self, nQZHLX200::iDeviceExpertAccessor* owner) const;
    // The rows marked for it back to their defaults, each committed.
    void reset(void* self, nQZTRAX100::tStatus2& status) const;
    // An initialisation over the table: after the first (initialized 1) the rows' reset and false;
    // the first checks the rows' allocations and binds their owner, and is true while the status
    // stays clean, for the expert to go on with its first initialisation.
    bool beginInitialization(void* self, int32_t initialized, nQZHLX200::iDeviceExpertAccessor* owner,
                             nQZTRAX100::tStatus2& status) const;
    // The desired values of the rows marked for export.
    void exportDesired(void* self, nQZKOB100::iObjectWriter& writer, nQZTRAX100::tStatus2& status) const;
    // The rows marked for it marked valid.
    void markValid(void* self) const;
    // Whether the naming rows hold other values than at the last call (or there was none); keys
    // then hold the values of now. False for a table without naming rows.
    bool namedForOtherValues(void* self, tConnectionKeys& keys) const;

private:
    static constexpr uint32_t rankOf(const tOwnAttribute& row, uint32_t index) {
        return row.resetRank == kRankOfRow ? index : row.resetRank;
    }
    // The rows in the order of their ranks.
    template <class F> void inRankOrder(F action) const {
        for (uint32_t rank = 0; rank < _count; ++rank)
            for (uint32_t i = 0; i < _count; ++i)
                if (rankOf(_rows[i], i) == rank)
                    action(_rows[i]);
    }

    const tOwnAttribute* _rows = nullptr;
    uint32_t _count = 0;
};

} // namespace nQZTOVK100
