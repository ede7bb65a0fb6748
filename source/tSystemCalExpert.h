#pragma once

#include <cstdint>

#include "qzcaba/namedConstants.h"
#include "qzcabs/tVector.h"
#include "qzhlx/tAttribute.h"
#include "qzkep/tZRTimeAbsolute.h"
#include "qzvrql/tInputPolynomialScaleExpression.h"
#include "qzvrql/tInputTableScaleExpression.h"
#include "registeredObject.h"
#include "tOwnAttributeTable.h"
#include "tTovkan.h"

namespace nQZTOVK100 {

// A user's calibration of the whole measurement system over a channel: a table or a pair of
// polynomials, with a calibration date, an expiration date and whether an expired calibration is
// an error or a warning. While it is enabled and passed verification it hands out a calibration
// expression over the channel's value, converts single values both ways and converts the
// channel's limits back to pre-scaled units for the attributes its two range links point at.
//
// The analog-input custom-scale expert embeds one directly above itself (embed): it sets the
// links, the expressions' input and takes the calibration expression when one applies. On its own
// (made by name and stacked by the host) its range links stay null, so it pushes no limits, and it
// hands up the lower input with the calibration over it where one applies.
class tSystemCalExpert : public tTovkan {
    QZ_REGISTERED_OBJECT(tSystemCalExpert, tTovkan)

public:
    using tDoubleList = nQZCABS100::tVector<double>;
    using tDoubleListAttribute = nQZHLX200::tAttribute<tDoubleList>;
    using tTimeAttribute = nQZHLX200::tAttribute<tZRTimeAbsolute>;

    tSystemCalExpert();
    ~tSystemCalExpert() override;

    // --- tTovkan's ---
    bool isInputProvider() override { return true; }
    bool isOutputProvider() override { return false; }
    void initializeAttributes(nQZTRAX100::tStatus2& status) override;
    // Pre-scaled to calibrated values and back, while a calibration applies.
    void convertToPhysical(double& value, int32_t limitRole, int32_t coerce, int32_t& inverted,
                           nQZTRAX100::tStatus2& status) override;
    void convertToElectrical(double& value, int32_t limitRole, int32_t coerce, int32_t& inverted,
                             nQZTRAX100::tStatus2& status) override;
    void getAttributeRangeInitializerClassName(nQZCABS100::tNarrowString& name) override;

    // --- Host interfaces ---
    void verifyConfiguration(nQZTRAX100::tStatus2& status) override;
    void buildScalingChain(nQZTRAX100::tStatus2& status) override;
    nQZHLX200::tAttributeBase* findAttribute(int32_t attributeID, nQZTRAX100::tStatus2& status) override;
    void exportUserDesiredValues(nQZKOB100::iObjectWriter& writer, nQZTRAX100::tStatus2& status) override;
    nQZVRQL200::iInputExpression* getInputExpression(int32_t& changed, nQZTRAX100::tStatus2& status) override;
    // 6109, 6110 and 8855 to 8868; nothing else (no connection attributes).
    nQZHLX200::tAttributeBase* getAttribute(int32_t attributeID, nQZTRAX100::tStatus2& status) override;

    // --- What an embedding expert sets ---
    // Embedded directly above another expert, whose limits the range links point at: from then on
    // it hands out its calibration expression alone, and only while one applies.
    void embed(nQZHLX200::tAttribute<double>* lowerMaximum, nQZHLX200::tAttribute<double>* lowerMinimum) {
        _lowerMaximum = lowerMaximum;
        _lowerMinimum = lowerMinimum;
        _embedded = 1;
    }
    // The input of both calibration expressions.
    void setScaleExpressionInputs(nQZVRQL200::iInputExpression* input);
    bool isActive() const { return _active == 1; }
    const nQZVRQL200::iInputExpression* getActiveExpression() const { return _activeExpression; }
    // The settings through which the calibration set up takes the channel's limits into the units
    // below (the reverse coefficients, or the table), added to a description with what they did;
    // false while none does.
    bool describeLimitConversion(nQZPLOV100::tGenericStatusDescription& description) const;

    static const tOwnAttribute kAttributes[];

private:
    // The checks of an enabled calibration and the expression it sets up.
    void verifyCalibration(nQZTRAX100::tStatus2& status);
    void verifyLimits(nQZTRAX100::tStatus2& status);
    // A limit outside the table's scaled values was refused: the error names them.
    void nameTableBehindRefusedLimits(nQZTRAX100::tStatus2& status);
    // 8855 through the committing setter, unless it holds the value in state 1 with nothing to commit.
    void setApplied(uint32_t value, nQZTRAX100::tStatus2& status);
    // The report of a setting the enabled calibration is missing (usage 122 names it).
    void raiseMissing(int32_t code, int32_t missingID, bool withScaleType, nQZTRAX100::tStatus2& status);
    void stampCalibrationDate(nQZTRAX100::tStatus2& status);
    // The active table's pairs; false when there are none.
    bool activeTable(const tDoubleList*& x, const tDoubleList*& y) const;

    nQZHLX200::tAttribute<double> _maximum{nQZCABA100::kAttrMax};
    nQZHLX200::tAttribute<double> _minimum{nQZCABA100::kAttrMin};
    nQZHLX200::tAttribute<double>* _lowerMaximum = nullptr;
    nQZHLX200::tAttribute<double>* _lowerMinimum = nullptr;
    nQZHLX200::tAttribute<uint32_t> _applied{nQZCABA100::kAttrSysCalApplied};
    nQZHLX200::tAttribute<uint32_t> _enabled{nQZCABA100::kAttrSysCalEnable};
    nQZHLX200::tAttribute<uint32_t> _expiredIsWarning{nQZCABA100::kAttrSysCalExpiredIsWarning};
    nQZHLX200::tAttribute<int32_t> _scaleType{nQZCABA100::kAttrSysCalScaleType};
    tDoubleListAttribute _tablePreScaled{nQZCABA100::kAttrSysCalTablePreScaled};
    tDoubleListAttribute _tableScaled{nQZCABA100::kAttrSysCalTableScaled};
    tDoubleListAttribute _forwardCoefficients{nQZCABA100::kAttrSysCalForwardCoeffs};
    tDoubleListAttribute _reverseCoefficients{nQZCABA100::kAttrSysCalReverseCoeffs};
    tDoubleListAttribute _vectorE{nQZCABA100::kAttrSysCalVectorE};
    tDoubleListAttribute _vectorF{nQZCABA100::kAttrSysCalVectorF};
    tTextAttribute _textA{nQZCABA100::kAttrSysCalTextA};
    tTextAttribute _textB{nQZCABA100::kAttrSysCalTextB};
    tTimeAttribute _calibrationDate{nQZCABA100::kAttrSysCalDate};
    tTimeAttribute _expirationDate{nQZCABA100::kAttrSysCalExpirationDate};
    nQZVRQL200::tInputPolynomialScaleExpression _polynomial;
    nQZVRQL200::tInputTableScaleExpression _table;
    nQZVRQL200::iInputExpression* _activeExpression = nullptr;
    tDoubleList _sortedPreScaled;
    tDoubleList _sortedScaled;
    int32_t _rangeReversed = 0;
    int32_t _active = 0;
    int32_t _embedded = 0;
};

} // namespace nQZTOVK100
