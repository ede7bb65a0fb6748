#pragma once

#include <cstdint>

#include "qzhlx/expertInterfaces.h"
#include "qzhlx/tRangeFlyweight.h"
#include "qzkob/tClass.h"
#include "qzkob/tObject.h"
#include "qztrax/tStatus2.h"
#include "rangeConstants.h"
#include "registeredObject.h"

// The range initializers are tables: each row names one attribute of an expert, the type it is
// declared with, its default and its valid range. One engine applies a table to an expert's
// attribute provider, row by row in table order.

namespace nQZTOVK100 {

// How a row's attribute is declared, which decides the creation helper that sets it.
enum class tAttributeRangeKind : uint32_t {
    kDouble,          // double, continuous range
    kLong,            // signed 32-bit (enumerated or a count), discrete set
    kObservableLong,  // observable signed 32-bit: its observer hears of the default
    kDiscreteULong,   // unsigned 32-bit, discrete set
    kContinuousULong, // unsigned 32-bit, continuous range
    kWideString,      // any wide-string attribute, plain setter, no range
};

// One row. Only the default and the range of the row's kind are used; the ranges are module
// constants, since the attribute keeps a reference to its description.
struct tAttributeRangeRow {
    int32_t attributeID;
    tAttributeRangeKind kind;
    double realDefault;
    int32_t signedDefault;
    uint32_t unsignedDefault;
    const char16_t* textDefault;
    const nQZHLX200::tContinuousRangeFlyweight<double>* realRange;
    const nQZHLX200::tDiscreteRangeFlyweight<int32_t>* signedSet;
    const nQZHLX200::tDiscreteRangeFlyweight<uint32_t>* unsignedSet;
    const nQZHLX200::tContinuousRangeFlyweight<uint32_t>* unsignedRange;
};

constexpr tAttributeRangeRow doubleRow(int32_t attributeID, double defaultValue,
                                       const nQZHLX200::tContinuousRangeFlyweight<double>& range) {
    return {attributeID, tAttributeRangeKind::kDouble, defaultValue, 0, 0u, nullptr, &range, nullptr, nullptr,
            nullptr};
}

constexpr tAttributeRangeRow longRow(int32_t attributeID, int32_t defaultValue,
                                     const nQZHLX200::tDiscreteRangeFlyweight<int32_t>& range) {
    return {attributeID, tAttributeRangeKind::kLong, 0.0, defaultValue, 0u, nullptr, nullptr, &range, nullptr,
            nullptr};
}

constexpr tAttributeRangeRow observableLongRow(int32_t attributeID, int32_t defaultValue,
                                               const nQZHLX200::tDiscreteRangeFlyweight<int32_t>& range) {
    return {attributeID, tAttributeRangeKind::kObservableLong,
            0.0,         defaultValue,
            0u,          nullptr,
            nullptr,     &range,
            nullptr,     nullptr};
}

constexpr tAttributeRangeRow ulongRow(int32_t attributeID, uint32_t defaultValue,
                                      const nQZHLX200::tDiscreteRangeFlyweight<uint32_t>& range) {
    return {attributeID,  tAttributeRangeKind::kDiscreteULong,
            0.0,          0,
            defaultValue, nullptr,
            nullptr,      nullptr,
            &range,       nullptr};
}

constexpr tAttributeRangeRow ulongRow(int32_t attributeID, uint32_t defaultValue,
                                      const nQZHLX200::tContinuousRangeFlyweight<uint32_t>& range) {
    return {attributeID,  tAttributeRangeKind::kContinuousULong,
            0.0,          0,
            defaultValue, nullptr,
            nullptr,      nullptr,
            nullptr,      &range};
}

constexpr tAttributeRangeRow textRow(int32_t attributeID, const char16_t* defaultText) {
    return {attributeID, tAttributeRangeKind::kWideString, 0.0, 0, 0u, defaultText, nullptr, nullptr, nullptr,
            nullptr};
}

// A discrete set over a constant array, in the array's order (the order a range error lists).
template <class T, uint32_t N>
constexpr nQZHLX200::tDiscreteRangeFlyweight<T> discreteSet(const T (&values)[N]) {
    return {values, N, 0u};
}

// Applies the rows in order. Nothing on an error status; an attribute the provider does not
// serve is skipped; the first failure ends it, leaving later attributes as they were.
void applyAttributeRangeTable(const tAttributeRangeRow* rows, uint32_t count,
                              nQZHLX200::iAttributeProvider& provider, nQZTRAX100::tStatus2& status);

template <uint32_t N>
void applyAttributeRangeTable(const tAttributeRangeRow (&rows)[N], nQZHLX200::iAttributeProvider& provider,
                              nQZTRAX100::tStatus2& status) {
    applyAttributeRangeTable(rows, N, provider, status);
}

} // namespace nQZTOVK100

// The class of one initializer. Every one has the same shape and no data; only its table differs.
#define QZ_DECLARE_ATTRIBUTE_RANGE_INITIALIZER(Name)                                                         \
    namespace nQZTOVK100 {                                                                                   \
    class Name : public virtual nQZHLX200::iAttributeRangeInitializer, public virtual nQZKOB100::tObject {   \
    public:                                                                                                  \
        Name() = default;                                                                                    \
        ~Name() override;                                                                                    \
        void* ___CPPVOXDynamicCast(const nQZKOB100::tClassID* id) override;                                  \
        const void* ___CPPVOXDynamicCast(const nQZKOB100::tClassID* id) const {                              \
            return const_cast<Name*>(this)->___CPPVOXDynamicCast(id);                                        \
        }                                                                                                    \
        nQZKOB100::tClass getClass(int32_t& status) const override;                                          \
        nQZKOB100::tObject* ___KOBGetTObject() override;                                                     \
        void initializeRanges(nQZHLX200::iAttributeProvider& provider,                                       \
                              nQZTRAX100::tStatus2& status) override;                                        \
        static const nQZKOB100::tClassID classID;                                                            \
    };                                                                                                       \
    }

// Its operations, over the given table. The host's interface has no cast of its own, so the
// class answers for the interface's ID itself before deferring to the broker's.
#define QZ_DEFINE_ATTRIBUTE_RANGE_INITIALIZER(Name, rows)                                                    \
    namespace nQZTOVK100 {                                                                                   \
    QZ_DEFINE_CLASS(Name)                                                                                    \
    Name::~Name() = default;                                                                                 \
    void* Name::___CPPVOXDynamicCast(const nQZKOB100::tClassID* id) {                                        \
        QZ_CAST_AS(Name, id);                                                                                \
        QZ_CAST_AS(nQZHLX200::iAttributeRangeInitializer, id);                                               \
        return nQZHLX200::iAttributeRangeInitializer::___CPPVOXDynamicCast(id);                              \
    }                                                                                                        \
    nQZKOB100::tObject* Name::___KOBGetTObject() {                                                           \
        return static_cast<nQZKOB100::tObject*>(this);                                                       \
    }                                                                                                        \
    void Name::initializeRanges(nQZHLX200::iAttributeProvider& provider, nQZTRAX100::tStatus2& status) {     \
        applyAttributeRangeTable(rows, provider, status);                                                    \
    }                                                                                                        \
    }
