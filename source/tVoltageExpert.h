#pragma once

#include <cstdint>

#include "tTransducerExpert.h"

namespace nQZTOVK100 {

// A channel whose sensor gives the wanted quantity as a voltage: volts in, volts out. The device's
// input expression goes up the stack unchanged; only a TEDS linear expression, when the TEDS
// expert attached one, changes a value. Serves 6109 and 6110 in volts and the connection
// attributes, which keep what the range initializer gave them.
class tVoltageExpert : public tTransducerExpert {
public:
    tVoltageExpert();
    ~tVoltageExpert() override;

    // --- tTovkan's own operations ---
    bool isInputProvider() override { return true; }
    bool isOutputProvider() override { return false; }
    void onAttach(nQZTRAX100::tStatus2& status) override;
    // The base's initialisation on the first call only; a later call keeps every value the user set.
    void initializeAttributes(nQZTRAX100::tStatus2& status) override;
    // The identity, or the TEDS linear mapping; the limit role and the coerce flag do not matter.
    void convertToPhysical(double& value, int32_t limitRole, int32_t coerce, int32_t& inverted,
                           nQZTRAX100::tStatus2& status) override;
    void convertToElectrical(double& value, int32_t limitRole, int32_t coerce, int32_t& inverted,
                             nQZTRAX100::tStatus2& status) override;
    // Nothing to name: no connection name and no terminal lists.
    void updateConnectionInfo(nQZTRAX100::tStatus2& status) override;
    void getAttributeRangeInitializerClassName(nQZCABS100::tNarrowString& name) override;

    // --- tTransducerExpert's own operations ---
    // The lower input provider's expression.
    nQZVRQL200::iInputExpression* getNormalizedInputExpression(nQZTRAX100::tStatus2& status) override;
    double normalizedToElectrical(double value, nQZTRAX100::tStatus2& status) override;
    double electricalToNormalized(double value, nQZTRAX100::tStatus2& status) override;

    // --- tObject ---
    void* ___CPPVOXDynamicCast(const nQZKOB100::tClassID* id) override;
    const void* ___CPPVOXDynamicCast(const nQZKOB100::tClassID* id) const {
        return const_cast<tVoltageExpert*>(this)->___CPPVOXDynamicCast(id);
    }
    nQZKOB100::tClass getClass(int32_t& status) const override;
    nQZKOB100::tObject* ___KOBGetTObject() override;

    // --- Host interfaces ---
    // The range push, only once a channel exists; the range-changed mark is cleared first.
    void verifyConfiguration(nQZTRAX100::tStatus2& status) override;
    // The read-back of the device's coerced range, only once a channel exists.
    void buildScalingChain(nQZTRAX100::tStatus2& status) override;
    void exportUserDesiredValues(nQZKOB100::iObjectWriter& writer, nQZTRAX100::tStatus2& status) override;
    // The attached TEDS linear expression, else the lower provider's own expression with the
    // caller's changed flag handed down to it. No provider below: -89000, null.
    nQZVRQL200::iInputExpression* getInputExpression(int32_t& changed, nQZTRAX100::tStatus2& status) override;
    nQZHLX200::tAttributeBase* getAttribute(int32_t attributeID, nQZTRAX100::tStatus2& status) override;

    static const nQZKOB100::tClassID classID;

private:
    nQZVRQL200::iInputExpression* lowerInputExpression(int32_t& changed, nQZTRAX100::tStatus2& status);
};

} // namespace nQZTOVK100
