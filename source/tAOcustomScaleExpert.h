#pragma once

#include <cstdint>

#include "qzcaba/namedConstants.h"
#include "qzvrql/tOutputLimitVerifyingExpression.h"
#include "qzvrql/tOutputLinearScaleExpression.h"
#include "qzvrql/tOutputPolynomialScaleExpression.h"
#include "qzvrql/tOutputTableScaleExpression.h"
#include "tCustomScaleExpert.h"
#include "tOwnAttributeTable.h"

namespace nQZTOVK100 {

// The top expert of an analog-output channel: written values in the channel's units (native, or
// from a named stored scale for 10065), its range 4486/4487 in those units pushed down converted
// into device values. The output chain is a limit-verifying expression holding the range in
// scaled units, over the output form of the scale, over the lower expert's output expression;
// without a scale, the lower expression alone.
class tAOcustomScaleExpert : public tCustomScaleExpert {
    QZ_REGISTERED_OBJECT(tAOcustomScaleExpert, tCustomScaleExpert)

public:
    using tUnitsAttribute = nQZHLX200::tAttributeEnum<int32_t>;

    tAOcustomScaleExpert();
    ~tAOcustomScaleExpert() override;

    // --- tTovkan's ---
    bool isInputProvider() override { return false; }
    bool isOutputProvider() override { return true; }
    // Device values into the channel's units and back, through the scale alone.
    void convertToPhysical(double& value, int32_t limitRole, int32_t coerce, int32_t& inverted,
                           nQZTRAX100::tStatus2& status) override;
    void convertToElectrical(double& value, int32_t limitRole, int32_t coerce, int32_t& inverted,
                             nQZTRAX100::tStatus2& status) override;

    // --- tCustomScaleExpert's: each loader makes the limit-verifying expression the active one ---
    void determineUnits(nQZTRAX100::tStatus2& status) override;
    void setLinearScaling(double slope, double intercept, nQZTRAX100::tStatus2& status) override;
    void setMapRangesScaling(const tDoubleList& preScaled, const tDoubleList& scaled,
                             nQZTRAX100::tStatus2& status) override;
    void setPolynomialScaling(const tDoubleList& reverse, const tDoubleList& forward,
                              nQZTRAX100::tStatus2& status) override;
    void setTableScaling(const tDoubleList& preScaled, const tDoubleList& scaled,
                         nQZTRAX100::tStatus2& status) override;
    tScaleNameAttribute& getScaleNameAttribute() override { return _scaleName; }
    int32_t getAlternateUnitsFlag(nQZTRAX100::tStatus2&) override { return 0; }

    // --- Host interfaces ---
    void verifyConfiguration(nQZTRAX100::tStatus2& status) override;
    void buildScalingChain(nQZTRAX100::tStatus2& status) override;
    nQZVRQL200::iOutputExpression* getOutputExpression(int32_t& changed,
                                                       nQZTRAX100::tStatus2& status) override;

    const nQZVRQL200::tOutputLimitVerifyingExpression& getLimitVerifyingExpression() const {
        return _limitVerifying;
    }
    const nQZVRQL200::tOutputLinearScaleExpression& getScaleLinearExpression() const { return _scaleLinear; }
    const nQZVRQL200::tOutputTableScaleExpression& getScaleTableExpression() const { return _scaleTable; }

    static const tOwnAttribute kAttributes[];

private:
    // The scale expression becomes the limit-verifying expression's output, and that the active one.
    void activate(nQZVRQL200::iOutputExpression& scale);
    // The scaled limits from the user's range, the coerced ones from the range the device took.
    void limitsFromRange(nQZTRAX100::tStatus2& status);
    // Both limits from the span of a table's scaled values.
    void limitsFromTable(nQZTRAX100::tStatus2& status);
    void verifyRange(nQZTRAX100::tStatus2& status);
    // A table or map ranges as the output table (x the scaled values); scaled values that are one
    // value have no inverse and are refused with -200599.
    void loadTable(const tDoubleList& preScaled, const tDoubleList& scaled, nQZTRAX100::tStatus2& status);

    nQZVRQL200::tOutputLimitVerifyingExpression _limitVerifying;
    nQZVRQL200::tOutputLinearScaleExpression _scaleLinear;
    nQZVRQL200::tOutputPolynomialScaleExpression _scalePolynomial;
    nQZVRQL200::tOutputTableScaleExpression _scaleTable;
    nQZVRQL200::iOutputExpression* _active = nullptr;
    tUnitsAttribute _voltageUnits{nQZCABA100::kAttrAoVoltageUnits};
    tUnitsAttribute _currentUnits{nQZCABA100::kAttrAoCurrentUnits};
    nQZHLX200::tAttribute<double> _maximum{nQZCABA100::kAttrAoMax};
    nQZHLX200::tAttribute<double> _minimum{nQZCABA100::kAttrAoMin};
    tScaleNameAttribute _scaleName{nQZCABA100::kAttrAoCustomScaleName};
    tDoubleList _forwardCoefficients;
};

} // namespace nQZTOVK100
