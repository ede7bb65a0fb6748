#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "qzhlx/expertInterfaces.h"
#include "qzhlx/tAttribute.h"
#include "qzkob/tObject.h"
#include "qztrax/tStatus2.h"

namespace nQZTEST {

// A transducer expert as the TEDS decoders see it: a channel expert that serves every attribute a
// decoder writes, with the type its real expert declares it with (4149 observable), and nothing
// else. It takes its defaults and ranges from the module's range initializers, by name when the
// module is registered, or from initializer objects given to it. One attribute at a time can be
// given a committal strategy that refuses every value (-200077 naming the attribute), so that a
// write's rollback shows.
class tTedsStubExpert : public virtual nQZKOB100::tObject,
                        public virtual nQZHLX200::iChannelExpert,
                        public virtual nQZHLX200::iAttributeProvider {
public:
    using tStatus2 = nQZTRAX100::tStatus2;

    tTedsStubExpert();
    ~tTedsStubExpert() override;
    tTedsStubExpert(const tTedsStubExpert&) = delete;
    tTedsStubExpert& operator=(const tTedsStubExpert&) = delete;

    // The initializers that cover its attributes, in the order they are applied.
    static const std::vector<const char*>& rangeInitializerNames();
    // Each of rangeInitializerNames created by name, applied and deleted; a class that is not
    // registered gives its broker status as -89000.
    void initializeRangesByName(tStatus2& status);
    void initializeRanges(nQZHLX200::iAttributeRangeInitializer& initializer, tStatus2& status);

    // The attribute of the ID as A, or null.
    template <class A> A* attribute(int32_t attributeID) {
        return nQZHLX200::attributeCast<A>(find(attributeID));
    }
    // The IDs it serves, in a fixed order.
    std::vector<int32_t> attributeIDs() const;
    // It no longer serves the ID.
    void removeAttribute(int32_t attributeID);
    // The refusing strategy moves to this attribute (0: to none).
    void refuseCommitsOf(int32_t attributeID);

    // tObject
    using nQZKOB100::tObject::___CPPVOXDynamicCast;
    void* ___CPPVOXDynamicCast(const nQZKOB100::tClassID* id) override;

    // iChannelExpert
    void setUpperExpert(nQZHLX200::iChannelExpert*, tStatus2&) override {}
    nQZHLX200::tAttributeBase* findDeviceAttribute(int32_t, uint64_t, tStatus2&) override { return nullptr; }
    nQZHLX200::tAttributeBase* findAttribute(int32_t attributeID, tStatus2& status) override;
    nQZKOB100::tObject* findInterfaceBelow(const nQZKOB100::tClass&, tStatus2&) override { return nullptr; }
    nQZKOB100::tObject* findInterfaceAbove(const nQZKOB100::tClass&, tStatus2&) override { return nullptr; }
    void exportUserDesiredValues(nQZKOB100::iObjectWriter&, tStatus2&) override {}

    // iAttributeProvider
    nQZKOB100::tObject* getProviderExtension(tStatus2&) override { return nullptr; }
    nQZHLX200::tAttributeBase* getAttribute(int32_t attributeID, tStatus2& status) override;

    static const nQZKOB100::tClassID classID;

private:
    nQZHLX200::tAttributeBase* find(int32_t attributeID) const;

    struct tRefusingCommit : nQZHLX200::iAttributeCommittalStrategy {
        int32_t commit(nQZHLX200::tAttributeBase& attribute, tStatus2& status) override;
    };

    std::vector<std::unique_ptr<nQZHLX200::tAttributeBase>> _attributes;
    tRefusingCommit _refusing;
};

} // namespace nQZTEST
