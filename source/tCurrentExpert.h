#pragma once

#include <cstdint>

#include "qzvrql/tInputLinearScaleExpression.h"
#include "tTransducerExpert.h"

namespace nQZTOVK100 {

// A current measured as the voltage across a shunt resistor: the device below measures volts, the
// channel is in amperes, I = V / R. The shunt sits inside the device (internal) or in the user's
// wiring (external); the connection is named after that. 6109 and 6110 hold the range in amperes
// and go down to the device as volts (I x R).
//
// With an internal shunt the resistance in use is the default the range initializers gave (the
// device's), whatever the user asked for; the user's value stays visible as the desired one.
class tCurrentExpert : public tTransducerExpert {
public:
    tCurrentExpert();
    ~tCurrentExpert() override;

    // --- tTovkan's own operations ---
    bool isInputProvider() override { return true; }
    bool isOutputProvider() override { return false; }
    void onAttach(nQZTRAX100::tStatus2& status) override;
    // First call: binds 6131 and 6130, then the base's initialisation. Later calls reset 6131 and
    // 6130 to their defaults (6109 and 6110 keep their values).
    void initializeAttributes(nQZTRAX100::tStatus2& status) override;
    // x / R and x * R (or through the TEDS linear mapping); the limit role and the coerce flag do
    // not matter.
    void convertToPhysical(double& value, int32_t limitRole, int32_t coerce, int32_t& inverted,
                           nQZTRAX100::tStatus2& status) override;
    void convertToElectrical(double& value, int32_t limitRole, int32_t coerce, int32_t& inverted,
                             nQZTRAX100::tStatus2& status) override;
    // "Current Int Res" or "Current Ext Res" by the shunt location, then the terminal lists.
    void updateConnectionInfo(nQZTRAX100::tStatus2& status) override;
    void getAttributeRangeInitializerClassName(nQZCABS100::tNarrowString& name) override;

    // --- tTransducerExpert's own operations ---
    // The expert's own 1/R scale over the device's input.
    nQZVRQL200::iInputExpression* getNormalizedInputExpression(nQZTRAX100::tStatus2& status) override;
    double normalizedToElectrical(double value, nQZTRAX100::tStatus2& status) override;
    double electricalToNormalized(double value, nQZTRAX100::tStatus2& status) override;

    // --- tObject ---
    void* ___CPPVOXDynamicCast(const nQZKOB100::tClassID* id) override;
    const void* ___CPPVOXDynamicCast(const nQZKOB100::tClassID* id) const {
        return const_cast<tCurrentExpert*>(this)->___CPPVOXDynamicCast(id);
    }
    nQZKOB100::tClass getClass(int32_t& status) const override;
    nQZKOB100::tObject* ___KOBGetTObject() override;

    // --- Host interfaces ---
    // With an internal shunt an unprocessed resistance falls back to its default, then the range
    // goes down to the device in volts. Only once a channel exists.
    void verifyConfiguration(nQZTRAX100::tStatus2& status) override;
    // The 1/R scale over the lower provider's expression (-89000 without one), then the read-back
    // of the device's coerced range in amperes; a clean build marks the resistance processed.
    void buildScalingChain(nQZTRAX100::tStatus2& status) override;
    void exportUserDesiredValues(nQZKOB100::iObjectWriter& writer, nQZTRAX100::tStatus2& status) override;
    // The attached TEDS linear expression, else the own scale; the changed flag is raised (never
    // lowered) while a pushed range is pending.
    nQZVRQL200::iInputExpression* getInputExpression(int32_t& changed, nQZTRAX100::tStatus2& status) override;
    nQZHLX200::tAttributeBase* getAttribute(int32_t attributeID, nQZTRAX100::tStatus2& status) override;

    const nQZVRQL200::tInputLinearScaleExpression& getInputScaleExpression() const { return _inputScale; }

    static const nQZKOB100::tClassID classID;

private:
    // R: the current value of 6131 after its retrieval strategy.
    double shuntResistance(nQZTRAX100::tStatus2& status);

    nQZVRQL200::tInputLinearScaleExpression _inputScale;
    nQZHLX200::tAttribute<int32_t> _shuntLocation;
    nQZHLX200::tAttribute<double> _shuntResistance;
};

} // namespace nQZTOVK100
