#pragma once

#include <cstdint>

#include "qzcabs/tVector.h"
#include "qzvrql/tInputLinearScaleExpression.h"
#include "qzvrql/tInputTableScaleExpression.h"
#include "tInputThermistorScaleExpression.h"
#include "tTransducerExpert.h"

namespace nQZTOVK100 {

// A thermistor on the device's voltage channel: volts below, degrees Celsius here, -50 to 300
// degC. The device measures V = R I (current excitation) or V = Vex R / (R1 + R) (voltage
// excitation through the reference resistor R1), with two, three or four wires. The temperature
// follows by Steinhart-Hart, 1/T = A + B ln R + C (ln R)^3 less the offset p, or by a table from the
// device's reading to degrees.
//
// Both directions use the configured coefficients and the leads the wiring leaves in, so that the
// range pushed down reads back as the temperatures asked for. A device with a thermistor of its own
// (the built-in cold-junction sensor) supplies its scale type, coefficients and table to every
// setting the user has not set; they are taken at verification, before the range goes down. Any
// change of what the conversion uses pushes the range again.
//
// The excitation in use is the user's actual excitation value (6275) once set, else the excitation
// value (6133), which with internal excitation takes the value the device applies. Until the first
// verification the conversions use what is configured; an excitation that is not positive and
// finite is refused with -200077 rather than divided by.
class tThermistorExpert : public tTransducerExpert {
    QZ_REGISTERED_OBJECT(tThermistorExpert, tTransducerExpert)

public:
    tThermistorExpert();
    ~tThermistorExpert() override;

    // "Thermistor Vex N-Wire" or "Resistive Temperature N-Wire" by kind with internal excitation, with
    // the excitation terminals of the kind; "Thermistor Ext Vex" or "Resistive Temperature Ext Excit"
    // with external excitation.
    void updateConnectionInfo(nQZTRAX100::tStatus2& status) override;
    // The resistance over the lower expert's input: slope 1 / G and offset -lead, G the current or
    // Vex / R1. Only a TEDS linear expression uses these three.
    nQZVRQL200::iInputExpression* getNormalizedInputExpression(nQZTRAX100::tStatus2& status) override;
    double normalizedToElectrical(double value, nQZTRAX100::tStatus2& status) override;
    double electricalToNormalized(double value, nQZTRAX100::tStatus2& status) override;
    // The attached TEDS linear expression, else the output expression; the changed flag is raised
    // while a pushed range is pending.
    nQZVRQL200::iInputExpression* getInputExpression(int32_t& changed, nQZTRAX100::tStatus2& status) override;

    const tInputThermistorScaleExpression& getThermistorScaleExpression() const {
        return _thermistorExpression;
    }
    const nQZVRQL200::tInputTableScaleExpression& getTableExpression() const { return _tableExpression; }
    const nQZVRQL200::tInputLinearScaleExpression& getOutputExpression() const { return _outputExpression; }
    double getExcitationInUse() const { return _excitation.inUse(); }
    double getElectricalLow() const { return _electricalLow; }
    double getElectricalHigh() const { return _electricalHigh; }

    static const tOwnAttribute kAttributes[];

protected:
    // The excitation and wiring pushed and checked, the device's settings taken, the tables checked,
    // the limits checked and the electrical bounds computed for what is in use.
    void verifySteps(nQZTRAX100::tStatus2& status) override;
    // The device's excitation taken back, the scale of the scale type over the lower provider's
    // expression.
    void buildSteps(nQZTRAX100::tStatus2& status) override;
    // The empty tables.
    void bindAttributes(nQZTRAX100::tStatus2& status) override;
    // Steinhart-Hart: the electrical bounds and -50 to 300 degC, checked (-200077 without coerce)
    // or clamped around the conversion. The table checks its own ends.
    bool conversionBounds(int32_t limitRole, tConversionBounds& bounds,
                          nQZTRAX100::tStatus2& status) override;
    void physicalFromElectrical(double& value, int32_t limitRole, int32_t coerce,
                                nQZTRAX100::tStatus2& status) override;
    void electricalFromPhysical(double& value, int32_t limitRole, int32_t coerce,
                                nQZTRAX100::tStatus2& status) override;

private:
    using tList = nQZCABS100::tVector<double>;

    // What Steinhart-Hart takes from the attributes, both ways and for the host's scaler.
    struct tSteinhartHart {
        int32_t wires;
        uint32_t kind;
        double r1;
        double lead;
        double a;
        double b;
        double c;
        double offset;
    };

    int32_t scaleType(nQZTRAX100::tStatus2& status);
    // The current values, retrieval strategies first; false on a failed status.
    bool readSteinhartHart(tSteinhartHart& parameters, nQZTRAX100::tStatus2& status);
    // Voltage excitation with 2 wires (-200162) or an R1 below 1e-07 (-200163); false when refused.
    bool checkDivider(nQZTRAX100::tStatus2& status);
    // The device's scale type, coefficients and table where the user has not set them.
    void takeDeviceSettings(nQZTRAX100::tStatus2& status);
    // Both tables non-empty and of one length: -200349, -200348, -200350 naming the channel.
    bool checkTables(nQZTRAX100::tStatus2& status);
    // One table lookup within the ends of the column looked up in (-201363 naming 6110 below them,
    // 6109 above, or clamped with coerce).
    bool interpolate(double& value, const tList& from, const tList& to, int32_t coerce,
                     nQZTRAX100::tStatus2& status);
    // The Steinhart-Hart voltage of a temperature with what is configured and in use.
    double voltageOf(double temperature, nQZTRAX100::tStatus2& status);
    // Before the first verification: the configured excitation and its bounds.
    bool ensureSettingsInUse(nQZTRAX100::tStatus2& status);
    void computeElectricalBounds(nQZTRAX100::tStatus2& status);
    // -200077 naming the coefficient that leaves the supported temperatures without a finite voltage.
    void reportCoefficientWithoutVoltage(nQZTRAX100::tStatus2& status);
    // G: the current, or Vex / R1 with voltage excitation (an R1 that cannot divide: -200163).
    bool gainOf(double& gain, nQZTRAX100::tStatus2& status);

    tInputThermistorScaleExpression _thermistorExpression;
    nQZVRQL200::tInputTableScaleExpression _tableExpression;
    nQZVRQL200::tInputLinearScaleExpression _outputExpression;
    // 6132, 6134, 6133, 6275, the wiring 6273 and the lead resistance 6126.
    tExcitationAndWiring _excitation;
    nQZHLX200::tAttribute<double> _r1{nQZCABA100::kAttrThermistorR1};
    nQZHLX200::tAttribute<double> _a{nQZCABA100::kAttrThermistorA};
    nQZHLX200::tAttribute<double> _b{nQZCABA100::kAttrThermistorB};
    nQZHLX200::tAttribute<double> _c{nQZCABA100::kAttrThermistorC};
    nQZHLX200::tAttribute<double> _offset{nQZCABA100::kAttrThermistorExtraParameter};
    nQZHLX200::tAttribute<int32_t> _scaleType{nQZCABA100::kAttrThermistorScaleType};
    nQZHLX200::tAttribute<tList> _tableX{nQZCABA100::kAttrThermistorTableX};
    nQZHLX200::tAttribute<tList> _tableY{nQZCABA100::kAttrThermistorTableY};
    // Device values of -50 and 300 degC, lower first.
    double _electricalLow = 0.0;
    double _electricalHigh = 0.0;
    nQZVRQL200::tInputLinearScaleExpression _normalizedExpression;
    // Whether the excitation in use and the bounds have been computed.
    int32_t _inUseComputed = 0;
};

} // namespace nQZTOVK100
