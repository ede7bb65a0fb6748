#pragma once

#include <cstdint>

#include "qzcaba/namedConstants.h"
#include "qzcabs/tVector.h"
#include "qzhlx/tAttribute.h"
#include "registeredObject.h"
#include "tInputDummyScaleExpression.h"
#include "tOwnAttributeTable.h"
#include "tTovkan.h"

namespace nQZTOVK100 {

// Makes a channel deliver the samples the user stores in 12239 kAttrDummyData, replayed
// cyclically into every block, instead of what the device measures. It converts nothing and names
// no range initializer; every other attribute is the stack's below.
class tDummyVoltageDataExpert : public tTovkan {
    QZ_REGISTERED_OBJECT(tDummyVoltageDataExpert, tTovkan)

public:
    using tDoubleList = nQZCABS100::tVector<double>;

    tDummyVoltageDataExpert();
    ~tDummyVoltageDataExpert() override;

    // --- tTovkan's ---
    bool isInputProvider() override { return true; }
    bool isOutputProvider() override { return false; }
    void onAttach(nQZTRAX100::tStatus2&) override {}
    void initializeAttributes(nQZTRAX100::tStatus2& status) override;
    // The value passes unchanged.
    void convertToPhysical(double&, int32_t, int32_t, int32_t&, nQZTRAX100::tStatus2&) override {}
    void convertToElectrical(double&, int32_t, int32_t, int32_t&, nQZTRAX100::tStatus2&) override {}
    void updateConnectionInfo(nQZTRAX100::tStatus2&) override {}
    void getAttributeRangeInitializerClassName(nQZCABS100::tNarrowString& name) override;

    // --- Host interfaces ---
    void verifyConfiguration(nQZTRAX100::tStatus2& status) override;
    // The samples copied into the replay when they changed, the lower expression its input.
    void buildScalingChain(nQZTRAX100::tStatus2& status) override;
    void exportUserDesiredValues(nQZKOB100::iObjectWriter&, nQZTRAX100::tStatus2&) override {}
    // Both answer as getAttribute.
    nQZHLX200::tAttributeBase* findDeviceAttribute(int32_t attributeID, uint64_t selector,
                                                   nQZTRAX100::tStatus2& status) override;
    nQZHLX200::tAttributeBase* findAttribute(int32_t attributeID, nQZTRAX100::tStatus2& status) override;
    nQZVRQL200::iInputExpression* getInputExpression(int32_t& changed, nQZTRAX100::tStatus2& status) override;
    // 12239 its own; any other ID the lower expert's.
    nQZHLX200::tAttributeBase* getAttribute(int32_t attributeID, nQZTRAX100::tStatus2& status) override;

    const tInputDummyScaleExpression& getReplayExpression() const { return _replay; }

    static const tOwnAttribute kAttributes[];

private:
    tInputDummyScaleExpression _replay;
    nQZHLX200::tAttribute<tDoubleList> _samples{nQZCABA100::kAttrDummyData};
};

} // namespace nQZTOVK100
