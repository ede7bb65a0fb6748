#pragma once

#include <cstdint>

#include "qzcabs/tVector.h"
#include "qzvrql/tInputLinearScaleExpression.h"
#include "qzvrql/tInputPolynomialScaleExpression.h"
#include "qzvrql/tInputTableScaleExpression.h"
#include "tTransducerExpert.h"

namespace nQZTOVK100 {

// A Wheatstone bridge (load cell, pressure or torque transducer, or a bridge read as a ratio) that
// the device excites and measures as a voltage. The bridge ratio is gain x (V - offset) / E, E the
// scaling excitation and the offset the initial bridge voltage (6125, or 12166 x E). With a
// physical scale (two-point, table or polynomial over the ratio in V/V or mV/V) the channel gives
// force, pressure or torque in the canonical unit of the device's measurement type 1685 (newtons,
// psi, newton-metres); without one (15908, a plain bridge) the ratio in V/V.
//
// E is the user's actual excitation value (6275) with internal excitation once set, else the
// excitation value (6133), which with internal excitation becomes the value the device applies.
// Until the first verification the conversions use what is configured; an E that is not positive
// and finite is refused with -200077 rather than divided by. A table scale is checked (both lists
// set and of one length) and an empty polynomial counts as unset wherever it is used, not only at
// chain building.
class tBridgeExpert : public tTransducerExpert {
    QZ_REGISTERED_OBJECT(tBridgeExpert, tTransducerExpert)

public:
    using tList = nQZCABS100::tVector<double>;

    tBridgeExpert();
    ~tBridgeExpert() override;

    // "Full Bridge", "Half Bridge" or "Quarter Bridge" with internal excitation, the external
    // excitation names otherwise, and the bridge's terminal pairs.
    void updateConnectionInfo(nQZTRAX100::tStatus2& status) override;
    // The linear input expression: the bridge ratio in the physical scale's electrical units.
    nQZVRQL200::iInputExpression* getNormalizedInputExpression(nQZTRAX100::tStatus2& status) override;
    // offset + ratio x E / gain and (V - offset) x gain / E.
    double normalizedToElectrical(double value, nQZTRAX100::tStatus2& status) override;
    double electricalToNormalized(double value, nQZTRAX100::tStatus2& status) override;
    // The attached TEDS linear expression, else the physical-units expression over the active
    // physical scale, else the linear input expression.
    nQZVRQL200::iInputExpression* getInputExpression(int32_t& changed, nQZTRAX100::tStatus2& status) override;

    // The initial bridge offset in volts (getInitialBridgeOffset of bridgeExcitation).
    double getInitialBridgeOffset(nQZTRAX100::tStatus2& status);

    const nQZVRQL200::tInputLinearScaleExpression& getLinearInputExpression() const { return _linearInput; }
    const nQZVRQL200::tInputLinearScaleExpression& getPhysicalUnitsExpression() const {
        return _physicalUnits;
    }
    const nQZVRQL200::iInputExpression* getActivePhysicalScaleExpression() const { return _active; }
    double getScalingExcitation() const { return _excitation.inUse(); }

    static const tOwnAttribute kAttributes[];

protected:
    // The configuration, excitation and nominal resistance pushed (the user's desired values), the
    // scaling excitation taken.
    void verifySteps(nQZTRAX100::tStatus2& status) override;
    // The scale type checked against the measurement type, the scaling excitation taken back, the
    // expressions loaded.
    void buildSteps(nQZTRAX100::tStatus2& status) override;
    // The four lists start empty.
    void bindAttributes(nQZTRAX100::tStatus2& status) override;
    // No bounds: the excitation in use made sure of.
    bool conversionBounds(int32_t limitRole, tConversionBounds& bounds,
                          nQZTRAX100::tStatus2& status) override;
    // Volts to the ratio, then through the physical scale; the table checks (without coerce) or
    // clamps the value into its electrical (physical) list.
    void physicalFromElectrical(double& value, int32_t limitRole, int32_t coerce,
                                nQZTRAX100::tStatus2& status) override;
    void electricalFromPhysical(double& value, int32_t limitRole, int32_t coerce,
                                nQZTRAX100::tStatus2& status) override;

private:
    int32_t scaleType(nQZTRAX100::tStatus2& status);
    // The desired value of the lower expert's 1685; -89000 without one.
    int32_t measurementType(nQZTRAX100::tStatus2& status);
    // Validates the physical scale's attributes, loads the matching expression and makes it active.
    void setupBridgeScaleExpressions(nQZTRAX100::tStatus2& status);
    // -201333 naming the attribute; no physical scale is active then.
    void requireScalingAttribute(int32_t attributeID, nQZTRAX100::tStatus2& status);
    // Both lists of the table set and of one length (-201333, -201335).
    bool checkTable(nQZTRAX100::tStatus2& status);
    // A polynomial's coefficients set and not empty (-201333).
    bool checkCoefficients(nQZHLX200::tAttribute<tList>& coefficients, nQZTRAX100::tStatus2& status);
    // From a ratio in V/V to the physical scale's electrical units.
    double getElectricalUnitsFactor(nQZTRAX100::tStatus2& status);
    // From the physical scale's units to the canonical unit of the measured quantity.
    double convertPhysicalUnits(nQZTRAX100::tStatus2& status);
    // Slope and offset of the two-point scale; equal values give -201334 and leave them.
    void computeTwoPointLinear(double& slope, double& offset, nQZTRAX100::tStatus2& status);
    // value through the table from one list to the other, checked or clamped into the first.
    bool throughTable(double& value, const tList& from, const tList& to, int32_t coerce, int32_t unitsID,
                      int32_t tableID, nQZTRAX100::tStatus2& status);
    // Pushes an own attribute's desired value into the lower expert's of the same ID, if it has one.
    template <class A> void pushDesiredBelow(A& own, nQZTRAX100::tStatus2& status);

    nQZVRQL200::tInputLinearScaleExpression _linearInput;
    // 6132, 6134, 6133 and 6275.
    tExcitationAndWiring _excitation;
    nQZHLX200::tAttribute<double> _initialVoltage{nQZCABA100::kAttrInitialBridgeVoltage};
    nQZHLX200::tAttribute<double> _initialRatio{nQZCABA100::kAttrInitialBridgeRatio};
    nQZHLX200::tAttribute<double> _nominalResistance{nQZCABA100::kAttrNominalBridgeResistance};
    nQZHLX200::tAttribute<int32_t> _configuration{nQZCABA100::kAttrBridgeConfiguration};
    nQZHLX200::tAttribute<double> _gain{nQZCABA100::kAttrGainAdjustment};
    nQZHLX200::tAttribute<tText> _nullingClass{nQZCABA100::kAttrNullingCalibrationClass};
    nQZHLX200::tAttribute<tText> _shuntClass{nQZCABA100::kAttrShuntCalibrationClass};
    nQZVRQL200::tInputLinearScaleExpression _twoPoint;
    nQZVRQL200::tInputTableScaleExpression _table;
    nQZVRQL200::tInputPolynomialScaleExpression _polynomial;
    // Null or one of the three above; not owned.
    nQZVRQL200::iInputExpression* _active = nullptr;
    nQZVRQL200::tInputLinearScaleExpression _physicalUnits;
    nQZHLX200::tAttribute<int32_t> _scaleType{nQZCABA100::kAttrBridgeScaleType};
    nQZHLX200::tAttribute<int32_t> _electricalUnits{nQZCABA100::kAttrBridgeElectricalUnits};
    nQZHLX200::tAttribute<int32_t> _physicalUnitsID{nQZCABA100::kAttrBridgePhysicalUnits};
    nQZHLX200::tAttribute<double> _firstElectrical{nQZCABA100::kAttrBridgeFirstElectricalValue};
    nQZHLX200::tAttribute<double> _firstPhysical{nQZCABA100::kAttrBridgeFirstPhysicalValue};
    nQZHLX200::tAttribute<double> _secondElectrical{nQZCABA100::kAttrBridgeSecondElectricalValue};
    nQZHLX200::tAttribute<double> _secondPhysical{nQZCABA100::kAttrBridgeSecondPhysicalValue};
    nQZHLX200::tAttribute<tList> _tableElectrical{nQZCABA100::kAttrBridgeTableElectricalValues};
    nQZHLX200::tAttribute<tList> _tablePhysical{nQZCABA100::kAttrBridgeTablePhysicalValues};
    nQZHLX200::tAttribute<tList> _forward{nQZCABA100::kAttrBridgeForwardCoeffs};
    nQZHLX200::tAttribute<tList> _reverse{nQZCABA100::kAttrBridgeReverseCoeffs};
};

} // namespace nQZTOVK100
