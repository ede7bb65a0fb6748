#pragma once

#include <cstdint>

#include "qzcaba/namedConstants.h"
#include "tInputCustomScaleExpert.h"
#include "tOwnAttributeTable.h"

namespace nQZTOVK100 {

class tSystemCalExpert;

// The top expert of an analog-input channel: the channel's units (one units attribute per kind of
// measurement, chosen by the lower expert's measurement type 1685; a units conversion by factor
// and offset, or a named stored scale for 10065), its range 6109/6110 in those units pushed down
// converted, the constant cold-junction temperature pushed down in degrees Celsius, the raw-data
// compression settings, and a system calibration embedded above it once one of its attributes is
// asked for. The input chain is the lower expression, the units conversion, the custom scale, the
// system calibration, each where it applies.
class tAIcustomScaleExpert : public tInputCustomScaleExpert {
    QZ_REGISTERED_OBJECT(tAIcustomScaleExpert, tInputCustomScaleExpert)

public:
    using tUnitsAttribute = nQZHLX200::tAttributeEnum<int32_t>;

    tAIcustomScaleExpert();
    ~tAIcustomScaleExpert() override;

    // --- tTovkan's ---
    void initializeAttributes(nQZTRAX100::tStatus2& status) override;
    void convertToPhysical(double& value, int32_t limitRole, int32_t coerce, int32_t& inverted,
                           nQZTRAX100::tStatus2& status) override;
    void convertToElectrical(double& value, int32_t limitRole, int32_t coerce, int32_t& inverted,
                             nQZTRAX100::tStatus2& status) override;
    // "Frequency" for a frequency channel, else "Voltage", then the terminal lists.
    void updateConnectionInfo(nQZTRAX100::tStatus2& status) override;

    // --- tCustomScaleExpert's ---
    void determineUnits(nQZTRAX100::tStatus2& status) override;
    tScaleNameAttribute& getScaleNameAttribute() override { return _scaleName; }
    int32_t getAlternateUnitsFlag(nQZTRAX100::tStatus2& status) override;

    // --- Host interfaces ---
    void verifyConfiguration(nQZTRAX100::tStatus2& status) override;
    void buildScalingChain(nQZTRAX100::tStatus2& status) override;
    void exportUserDesiredValues(nQZKOB100::iObjectWriter& writer, nQZTRAX100::tStatus2& status) override;
    double scale(double value, int32_t limitRole, int32_t direction, int32_t coerce, int32_t& inverted,
                 nQZTRAX100::tStatus2& status) override;
    nQZVRQL200::iInputExpression* getInputExpression(int32_t& changed, nQZTRAX100::tStatus2& status) override;
    // The system calibration's attributes first once it exists; asking for one of its own (8855 to
    // 8864, 8867, 8868) creates it.
    nQZHLX200::tAttributeBase* getAttribute(int32_t attributeID, nQZTRAX100::tStatus2& status) override;

    tSystemCalExpert* getSystemCalExpert() const { return _systemCal; }
    const nQZVRQL200::tInputLinearScaleExpression& getUnitsConversionExpression() const {
        return _scale.unitsConversion();
    }
    const nQZVRQL200::iInputExpression* getActiveScaleExpression() const { return _scale.active(); }
    const nQZVRQL200::tInputTableScaleExpression& getScaleTableExpression() const { return _scale.table(); }

    static const tOwnAttribute kAttributes[];

private:
    // Builds the calibration expert and stacks it directly above this one; on a failure the stack
    // is as it was and a later request tries again.
    void createSystemCalExpert(int32_t requestedID, nQZTRAX100::tStatus2& status);
    // The per-type check of a units attribute that serves the listed measurement types.
    void verifyUnitsAttributeForTypes(tUnitsAttribute& units, const int32_t* types, uint32_t count,
                                      nQZTRAX100::tStatus2& status);
    void verifyColdJunctionValue(nQZTRAX100::tStatus2& status);
    void verifyRange(nQZTRAX100::tStatus2& status);
    // A refused range that the embedded calibration converted names the calibration's setting.
    void nameCalibrationBehindRefusedRange(nQZTRAX100::tStatus2& status);
    void verifyCompression(nQZTRAX100::tStatus2& status);
    // Native to chosen units (into the scale's pre-scaled units for 10065).
    void unitsConversion(double& factor, double& offset, nQZTRAX100::tStatus2& status);

    tUnitsAttribute _voltageUnits{nQZCABA100::kAttrVoltageUnits};
    tUnitsAttribute _voltageUnitsSecond{nQZCABA100::kAttrVoltageUnitsSecond};
    tUnitsAttribute _temperatureUnits{nQZCABA100::kAttrTemperatureUnits};
    tUnitsAttribute _currentUnits{nQZCABA100::kAttrCurrentUnits};
    tUnitsAttribute _currentUnitsSecond{nQZCABA100::kAttrCurrentUnitsSecond};
    tUnitsAttribute _strainUnits{nQZCABA100::kAttrStrainUnits};
    tUnitsAttribute _resistanceUnits{nQZCABA100::kAttrResistanceUnits};
    tUnitsAttribute _frequencyUnits{nQZCABA100::kAttrFrequencyUnits};
    tUnitsAttribute _lengthUnits{nQZCABA100::kAttrLengthUnits};
    tUnitsAttribute _angleUnits{nQZCABA100::kAttrAngleUnits};
    tUnitsAttribute _eddyProbeLengthUnits{nQZCABA100::kAttrEddyProbeLengthUnits};
    tUnitsAttribute _soundPressureUnits{nQZCABA100::kAttrSoundPressureUnits};
    tUnitsAttribute _accelUnits{nQZCABA100::kAttrAccelUnits};
    tUnitsAttribute _velocityUnits{nQZCABA100::kAttrVelocityUnits};
    tUnitsAttribute _forceUnits{nQZCABA100::kAttrForceUnits};
    tUnitsAttribute _bridgeUnits{nQZCABA100::kAttrBridgeUnits};
    tUnitsAttribute _pressureUnits{nQZCABA100::kAttrPressureUnits};
    tUnitsAttribute _torqueUnits{nQZCABA100::kAttrTorqueUnits};
    nQZHLX200::tAttribute<double> _maximum{nQZCABA100::kAttrMax};
    nQZHLX200::tAttribute<double> _minimum{nQZCABA100::kAttrMin};
    nQZHLX200::tAttribute<double> _cjcValue{nQZCABA100::kAttrCjcValue};
    nQZHLX200::tAttribute<uint32_t> _auxiliary{nQZCABA100::kAttrAiAuxiliaryU32};
    tUnitsAttribute _compressionType{nQZCABA100::kAttrRawDataCompressionType};
    nQZHLX200::tAttribute<uint32_t> _compressionWidth{nQZCABA100::kAttrRawDataCompressionWidth};
    tScaleNameAttribute _scaleName{nQZCABA100::kAttrAiCustomScaleName};
    nQZHLX200::tAttribute<uint32_t> _tedsSensorPresent{nQZCABA100::kAttrTedsSensorPresent};
    nQZHLX200::tAttribute<double> _voltageDbReference{nQZCABA100::kAttrVoltageDbReference};
    double _celsiusCjcValue = 25.0;
    tSystemCalExpert* _systemCal = nullptr;
    int32_t _nativeUnits = 0;
};

} // namespace nQZTOVK100
