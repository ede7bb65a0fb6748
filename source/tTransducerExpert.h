#pragma once

#include <cstdint>

#include "iTedsSensor.h"
#include "qzkob/tGUID.h"
#include "tTovkan.h"

namespace nQZVRQL200 {
class iInputExpression;
}

namespace nQZTOVK100 {

class tInputTEDSLinearScaleExpression;

// Base of the experts for physical sensors: adds the channel range in physical units (6109, 6110),
// binds the attributes and applies the range initializers at initialisation, pushes the range
// converted into electrical units into the lower expert at verification and reads the device's
// coerced range back at chain building. A TEDS linear scale plugs in through the TEDS linear
// expression link.
//
// A concrete expert overrides getAttributeRangeInitializerClassName, convertToPhysical and
// convertToElectrical (toggling inverted when its conversion decreases; going through the TEDS
// linear expression when one is attached), getNormalizedInputExpression, normalizedToElectrical,
// electricalToNormalized, getInputExpression, getClass and ___KOBGetTObject, and usually
// getAttribute (own IDs first, then this class's), verifyConfiguration and buildScalingChain
// (its own checks, then this class's body, then appendChannelNameToStatus on a failure).
//
// Without a lower expert the stack below is simply empty: findAttribute ends with this expert's
// own attributes (null, no error), initializeAttributes applies no device initializer, the range
// push writes nothing and the read-back, which needs both lower limits found at the last push,
// leaves 6109 and 6110 as they are.
class tTransducerExpert : public tTovkan {
public:
    tTransducerExpert();
    ~tTransducerExpert() override;

    // --- Own operations, after tTovkan's, in slot order ---
    virtual void setTransducerFlag(int32_t value, nQZTRAX100::tStatus2& status);
    // The expression that turns the device's input into the sensor's normalised electrical value.
    virtual nQZVRQL200::iInputExpression* getNormalizedInputExpression(nQZTRAX100::tStatus2& status) = 0;
    virtual double normalizedToElectrical(double value, nQZTRAX100::tStatus2& status) = 0;
    virtual double electricalToNormalized(double value, nQZTRAX100::tStatus2& status) = 0;
    // {slope, offset} of the data sheet's linear scale: the sensor's own by default.
    virtual tTedsLinearScale getLinearScalingCoefficients(iTedsSensor& sensor, nQZTRAX100::tStatus2& status);

    // --- tTovkan's operations ---
    bool isInputProvider() override { return true; }
    bool isOutputProvider() override { return false; }
    // First run: owners bound, the expert's range initializer and then the device's (6436 of the
    // lower expert) applied; any failure leaves the expert uninitialised, to be repeated in full.
    // Later runs reset 6110, 6109, 8649, 8652 and 8653 to their defaults and commit them.
    void initializeAttributes(nQZTRAX100::tStatus2& status) override;
    // Through the TEDS linear expression when one is attached; unchanged otherwise.
    void convertToPhysical(double& value, int32_t limitRole, int32_t coerce, int32_t& inverted,
                           nQZTRAX100::tStatus2& status) override;
    void convertToElectrical(double& value, int32_t limitRole, int32_t coerce, int32_t& inverted,
                             nQZTRAX100::tStatus2& status) override;

    void* ___CPPVOXDynamicCast(const nQZKOB100::tClassID* id) override;
    const void* ___CPPVOXDynamicCast(const nQZKOB100::tClassID* id) const {
        return const_cast<tTransducerExpert*>(this)->___CPPVOXDynamicCast(id);
    }

    // tTovkan's, then the endpoint the channel sits on is remembered.
    nQZHLX200::iChannelExpert* createChannel(const tText& channelName,
                                             nQZHLX200::tPhysicalChannelConfigurationItr& position,
                                             nQZTRAX100::tStatus2& status) override;
    // Also forgets the lower limits found at the last push: they go with the channel.
    void deleteChannel(tText channelName, nQZTRAX100::tStatus2& status) override;
    // The range push: the desired range converted into electrical units (swapped when the
    // conversion reverses it) into the lower expert's 6109 and 6110 with state 2. -200082 when the
    // minimum is not below the maximum. Never asks the lower expert to verify itself.
    void verifyConfiguration(nQZTRAX100::tStatus2& status) override;
    // The read-back of the lower expert's coerced range into the current values of 6109 and 6110
    // (after a push), then the TEDS linear expression's input.
    void buildScalingChain(nQZTRAX100::tStatus2& status) override;
    // This expert's getAttribute (the most-derived one), then the lower expert's findAttribute.
    nQZHLX200::tAttributeBase* findAttribute(int32_t attributeID, nQZTRAX100::tStatus2& status) override;
    void exportUserDesiredValues(nQZKOB100::iObjectWriter& writer, nQZTRAX100::tStatus2& status) override;
    // 6109 and 6110, then tTovkan's.
    nQZHLX200::tAttributeBase* getAttribute(int32_t attributeID, nQZTRAX100::tStatus2& status) override;

    // --- The TEDS linear expression link (not owned) ---
    void setTEDSLinearExpression(tInputTEDSLinearScaleExpression* expression) {
        _tedsLinearExpression = expression;
    }
    tInputTEDSLinearScaleExpression* getTEDSLinearExpression() const { return _tedsLinearExpression; }

    bool isRangeReversed() const { return _rangeReversed == 1; }
    int32_t getTransducerFlag() const { return _transducerFlag; }
    const nQZKOB100::tGUID& getComponentGUID() const { return _componentGUID; }
    const tText& getEndpointDeviceIdentifier() const { return _endpointDeviceIdentifier; }
    const tText& getPhysicalChannelName() const { return _physicalChannelName; }

    static const nQZKOB100::tClassID classID;

protected:
    // Creates the named range initializer, applies it to this expert's attributes and deletes it.
    void applyRangeInitializer(const nQZCABS100::tNarrowString& className, nQZTRAX100::tStatus2& status);
    // Writes one electrical limit into the lower expert's attribute of that ID (state 2); the
    // attribute, or null when the lower expert has none.
    nQZHLX200::tAttribute<double>* pushLimitToLowerExpert(int32_t attributeID, double value,
                                                          nQZTRAX100::tStatus2& status);

    nQZHLX200::tAttribute<double> _maximum;
    nQZHLX200::tAttribute<double> _minimum;
    // The lower expert's limits found at the last push; not owned.
    nQZHLX200::tAttribute<double>* _lowerMaximum = nullptr;
    nQZHLX200::tAttribute<double>* _lowerMinimum = nullptr;
    nQZKOB100::tGUID _componentGUID;
    tText _endpointDeviceIdentifier;
    tText _physicalChannelName;
    tInputTEDSLinearScaleExpression* _tedsLinearExpression = nullptr;
    int32_t _rangeReversed = 0;
    int32_t _transducerFlag = 0;
};

} // namespace nQZTOVK100
