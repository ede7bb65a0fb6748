#pragma once

#include <cstdint>

#include "qzcaba/namedConstants.h"
#include "tInputCustomScaleExpert.h"
#include "tOwnAttributeTable.h"

namespace nQZTOVK100 {

// The top expert of a counter-input channel: one units attribute per measurement type (chosen by
// the lower expert's 6304); time and frequency units are handed down, the counter measuring in
// them, angle and length units converted here from the counter's degrees and metres, or a named
// stored scale for 10065. Its range 6300/6301 in those units is pushed down converted, and the
// values 2184, 2177, 2325, 2321 go down in metres or degrees and come back in the chosen units.
// The input chain is the lower expression, the units conversion, the custom scale, where each
// applies.
class tCIcustomScaleExpert : public tInputCustomScaleExpert {
    QZ_REGISTERED_OBJECT(tCIcustomScaleExpert, tInputCustomScaleExpert)

public:
    using tUnitsAttribute = nQZHLX200::tAttributeEnum<int32_t>;

    tCIcustomScaleExpert();
    ~tCIcustomScaleExpert() override;

    // --- tTovkan's ---
    // Through the units conversion and the scale, as the input chain converts.
    void convertToPhysical(double& value, int32_t limitRole, int32_t coerce, int32_t& inverted,
                           nQZTRAX100::tStatus2& status) override;
    void convertToElectrical(double& value, int32_t limitRole, int32_t coerce, int32_t& inverted,
                             nQZTRAX100::tStatus2& status) override;

    // --- tCustomScaleExpert's ---
    void determineUnits(nQZTRAX100::tStatus2& status) override;
    tScaleNameAttribute& getScaleNameAttribute() override { return _scaleName; }
    int32_t getAlternateUnitsFlag(nQZTRAX100::tStatus2&) override { return 0; }

    // --- Host interfaces ---
    void verifyConfiguration(nQZTRAX100::tStatus2& status) override;
    void buildScalingChain(nQZTRAX100::tStatus2& status) override;

    static const tOwnAttribute kAttributes[];

private:
    // Steps shared by the time and position checks; false when the attribute has nothing more to say.
    bool beginUnitsCheck(tUnitsAttribute& units, int32_t servingType, nQZTRAX100::tStatus2& status);
    // Time and frequency: the counter measures in the units handed down.
    void verifyCounterTimeUnits(tUnitsAttribute& units, int32_t servingType, nQZTRAX100::tStatus2& status);
    // Angle and length: converted here from the counter's degrees and metres.
    void verifyCounterPositionUnits(tUnitsAttribute& units, int32_t servingType,
                                    nQZTRAX100::tStatus2& status);
    void handDown(int32_t attributeID, int32_t value, nQZTRAX100::tStatus2& status);
    // The value 2184, 2177, 2325 or 2321 in the counter's units, and back.
    double valueFactor(int32_t attributeID, bool toCounter) const;
    void verifyValues(nQZTRAX100::tStatus2& status);
    void readValuesBack(nQZTRAX100::tStatus2& status);

    tUnitsAttribute _frequencyUnits{nQZCABA100::kAttrCiFrequencyUnits};
    tUnitsAttribute _timeUnits{nQZCABA100::kAttrCiTimeUnits};
    tUnitsAttribute _angleUnits{nQZCABA100::kAttrCiAngleUnits};
    tUnitsAttribute _lengthUnits{nQZCABA100::kAttrCiLengthUnits};
    tUnitsAttribute _timeUnitsSecond{nQZCABA100::kAttrCiTimeUnitsSecond};
    tUnitsAttribute _timeUnitsThird{nQZCABA100::kAttrCiTimeUnitsThird};
    tUnitsAttribute _timeUnitsFourth{nQZCABA100::kAttrCiTimeUnitsFourth};
    tUnitsAttribute _timeUnitsFifth{nQZCABA100::kAttrCiTimeUnitsFifth};
    nQZHLX200::tAttribute<double> _maximum{nQZCABA100::kAttrCiMax};
    nQZHLX200::tAttribute<double> _minimum{nQZCABA100::kAttrCiMin};
    nQZHLX200::tAttribute<double> _valueA{nQZCABA100::kAttrCiValueA};
    nQZHLX200::tAttribute<double> _valueB{nQZCABA100::kAttrCiValueB};
    nQZHLX200::tAttribute<double> _valueC{nQZCABA100::kAttrCiValueC};
    nQZHLX200::tAttribute<double> _valueD{nQZCABA100::kAttrCiValueD};
    // The lower expert's values of the same IDs (A, B, C, D), found when each was pushed.
    nQZHLX200::tAttribute<double>* _lowerValues[4] = {};
    tScaleNameAttribute _scaleName{nQZCABA100::kAttrCiCustomScaleName};
};

} // namespace nQZTOVK100
