#pragma once

#include <cstddef>
#include <cstdint>

#include "qzkep/export.h"
#include "qzkep/memory.h"
#include "qzkob/tObject.h"

namespace nQZTRAX100 {
class tStatus2;
}
namespace nQZKOB100 {
class iObjectReader;
class iObjectWriter;
} // namespace nQZKOB100

namespace nQZHLX200 {

using nQZKOB100::tClassID;

class iDeviceExpertAccessor;
class tAttributeBase;

// Applies a written value to the device. A failed status means the value was rejected.
class QZHOST_API iAttributeCommittalStrategy {
public:
    virtual ~iAttributeCommittalStrategy() = default;
    virtual int32_t commit(tAttributeBase& attribute, nQZTRAX100::tStatus2& status) = 0;
};

// Refreshes an attribute's current value before it is read.
class QZHOST_API iAttributeRetrievalStrategy {
public:
    virtual ~iAttributeRetrievalStrategy() = default;
    virtual void retrieve(tAttributeBase& attribute, nQZTRAX100::tStatus2& status) = 0;
};

// States of an attribute's value.
constexpr int32_t kAttributeStateDefault = 0;
constexpr int32_t kAttributeStateUser = 1;
constexpr int32_t kAttributeStateExpert = 2;
constexpr int32_t kAttributeStateNeverSet = 3;

// What every attribute is, whatever its value type. Attributes carry class IDs for casts but are
// not broker objects. The owner and the strategies are not owned.
class QZHOST_API tAttributeBase {
public:
    explicit tAttributeBase(int32_t attributeID) : _attributeID(attributeID) {}
    tAttributeBase(const tAttributeBase&) = default;
    tAttributeBase& operator=(const tAttributeBase&) = default;

    virtual const void* ___CPPVOXDynamicCast(const tClassID* id) const;
    virtual void* ___CPPVOXDynamicCast(const tClassID* id);
    virtual ~tAttributeBase();
    virtual int32_t getID() const;
    // Read and write the attribute ID; each value type adds its desired value after it.
    virtual void importUserDesiredValue(nQZKOB100::iObjectReader& reader, nQZTRAX100::tStatus2& status);
    virtual void exportUserDesiredValue(nQZKOB100::iObjectWriter& writer, nQZTRAX100::tStatus2& status);

    iDeviceExpertAccessor* getOwner() const { return _owner; }
    void setOwner(iDeviceExpertAccessor* owner) { _owner = owner; }
    iAttributeCommittalStrategy* getCommittalStrategy() const { return _committalStrategy; }
    void setCommittalStrategy(iAttributeCommittalStrategy* strategy) { _committalStrategy = strategy; }
    iAttributeRetrievalStrategy* getRetrievalStrategy() const { return _retrievalStrategy; }
    void setRetrievalStrategy(iAttributeRetrievalStrategy* strategy) { _retrievalStrategy = strategy; }
    bool hasCommittalStrategy() const { return _committalStrategy != nullptr; }
    int32_t getValidMark() const { return _validMark; }
    void setValidMark(int32_t mark) { _validMark = mark; }
    int32_t getState() const { return _state; }

    // Runs the retrieval strategy, when there is one.
    void _invokeRetrievalStrategy(nQZTRAX100::tStatus2& status);
    // The committal strategy's result; 1 without a strategy, 0 with a failed status.
    int32_t _invokeCommittalStrategy(nQZTRAX100::tStatus2& status);
    // Whether the owner refuses changes now; false without an owner.
    bool ownerRefusesChanges(nQZTRAX100::tStatus2& status);
    // Raises the code with a description naming this attribute.
    void setStatusAndDescription(int32_t code, nQZTRAX100::tStatus2& status) const;

    // Attributes held on the heap come from the platform allocator on both sides of the module
    // boundary; a failed allocation yields null and constructs nothing.
    static void* operator new(size_t size) noexcept { return _memNewUsingCRT(size, 0); }
    static void* operator new(size_t, void* memory) noexcept { return memory; }
    static void operator delete(void* memory) noexcept { _memDelete(memory); }

    static const tClassID classID;

protected:
    void _swapBaseFields(tAttributeBase& other);

    int32_t _attributeID;
    iDeviceExpertAccessor* _owner = nullptr;
    iAttributeCommittalStrategy* _committalStrategy = nullptr;
    iAttributeRetrievalStrategy* _retrievalStrategy = nullptr;
    int32_t _validMark = 0;
    int32_t _state = kAttributeStateNeverSet;
};

// The attribute seen as A (an attribute class with a static classID), or null.
template <class A> A* attributeCast(tAttributeBase* attribute) {
    return attribute ? static_cast<A*>(attribute->___CPPVOXDynamicCast(&A::classID)) : nullptr;
}
template <class A> const A* attributeCast(const tAttributeBase* attribute) {
    return attribute ? static_cast<const A*>(attribute->___CPPVOXDynamicCast(&A::classID)) : nullptr;
}

} // namespace nQZHLX200
