#pragma once

#include <cstdint>

#include "iTedsSensor.h"
#include "qzcabs/tVector.h"
#include "tedsBitStream.h"

// One reader per IEEE 1451.4 template the module decodes, over the entry that findTemplate gave.
// Offsets, widths and encodings are the templates' wire format.
//
// Every reader does nothing when the status already holds an error, and gives -200753
// (kErrorTedsMalformed) without touching its outputs when the entry is another template. A select
// value outside its cases or a field past the data gives -200753 too: the outputs written until
// then stay, and the later ones read as 0. All-ones fields read as NaN, which is no error here.
//
// Unit codes: 1 degrees Celsius, 2 strain, 16 m, 17 mm, 18 inches, 22 radians, 23 degrees of
// angle, 41 volts, 43 amperes, 46 mA, 47 ohms, 48 volts per volt. Templates 30 to 33 pass their
// physical unit field through unchanged.
namespace nQZTOVK100 {

// A calibration-table point: domain value in percent of the domain's span, deviation in percent
// of the other quantity's span.
struct tTedsCalibrationPoint {
    double domainValue = 0.0;
    double deviation = 0.0;
};

// A calibration-curve term: coefficient x (value ^ power).
struct tTedsCalibrationTerm {
    double power = 0.0;
    double coefficient = 0.0;
};

// A calibration-curve segment from start (percent of the domain's span) on, terms in stream order.
struct tTedsCalibrationSegment {
    double start = 0.0;
    nQZCABS100::tVector<tTedsCalibrationTerm> terms;
};

using tTedsCalibrationPoints = nQZCABS100::tVector<tTedsCalibrationPoint>;
using tTedsCalibrationSegments = nQZCABS100::tVector<tTedsCalibrationSegment>;

// Legacy sensitivities (templates 0, 1, 12 and 24).
void readLegacyAccelerometerTemplate0(const tTedsBytes& bytes, const tTedsTemplateEntry& entry,
                                      double& sensitivity, nQZTRAX100::tStatus2& status);
void readLegacyAccelerometerTemplate1(const tTedsBytes& bytes, const tTedsTemplateEntry& entry,
                                      double& sensitivity, nQZTRAX100::tStatus2& status);
void readLegacyMicrophoneTemplate12(const tTedsBytes& bytes, const tTedsTemplateEntry& entry,
                                    double& sensitivity, nQZTRAX100::tStatus2& status);
void readLegacyAccelerometerTemplate24(const tTedsBytes& bytes, const tTedsTemplateEntry& entry,
                                       double& sensitivity, nQZTRAX100::tStatus2& status);

// Template 25.
void readAccelerometerForceTemplate(const tTedsBytes& bytes, const tTedsTemplateEntry& entry,
                                    double& sensitivity, nQZTRAX100::tStatus2& status);
// Template 27.
void readMicrophoneTemplate27(const tTedsBytes& bytes, const tTedsTemplateEntry& entry, double& sensitivity,
                              nQZTRAX100::tStatus2& status);
// Template 28, select 2 only.
void readMicrophoneTemplate28(const tTedsBytes& bytes, const tTedsTemplateEntry& entry, double& sensitivity,
                              double& level, nQZTRAX100::tStatus2& status);

// Template 30.
void readVoltageTemplate(const tTedsBytes& bytes, const tTedsTemplateEntry& entry, tTedsRange& physical,
                         tTedsRange& electrical, nQZTRAX100::tStatus2& status);
// Template 31.
void readCurrentLoopTemplate(const tTedsBytes& bytes, const tTedsTemplateEntry& entry, tTedsRange& physical,
                             tTedsRange& electrical, nQZTRAX100::tStatus2& status);
// Template 32; the electrical range is the resistance range.
void readResistanceTemplate(const tTedsBytes& bytes, const tTedsTemplateEntry& entry, tTedsRange& physical,
                            tTedsRange& electrical, uint32_t& mapping, nQZTRAX100::tStatus2& status);
// Template 33; impedance in ohms.
void readBridgeTemplate(const tTedsBytes& bytes, const tTedsTemplateEntry& entry, tTedsRange& physical,
                        tTedsRange& electrical, uint32_t& bridgeType, double& impedance,
                        nQZTRAX100::tStatus2& status);
// Template 34.
void readLvdtRvdtTemplate(const tTedsBytes& bytes, const tTedsTemplateEntry& entry, tTedsRange& physical,
                          tTedsRange& electrical, double& scaledFrequency, nQZTRAX100::tStatus2& status);
// Template 35; nominal resistance in ohms.
void readStrainGageTemplate(const tTedsBytes& bytes, const tTedsTemplateEntry& entry, tTedsRange& physical,
                            tTedsRange& electrical, uint32_t& gageConfiguration, double& gageFactor,
                            double& poissonRatio, uint32_t& configurationModifier, double& nominalResistance,
                            nQZTRAX100::tStatus2& status);
// Template 36.
void readThermocoupleTemplate(const tTedsBytes& bytes, const tTedsTemplateEntry& entry,
                              tTedsRange& temperature, tTedsRange& electrical, uint32_t& thermocoupleType,
                              uint32_t& coldJunction, nQZTRAX100::tStatus2& status);
// Template 37: R0 and the Callendar-Van Dusen coefficients, from the template's own fixed sets
// or from its fields.
void readRtdTemplate(const tTedsBytes& bytes, const tTedsTemplateEntry& entry, tTedsRange& temperature,
                     tTedsRange& resistance, double& r0, double& a, double& b, double& c,
                     nQZTRAX100::tStatus2& status);
// Template 38.
void readThermistorTemplate(const tTedsBytes& bytes, const tTedsTemplateEntry& entry, tTedsRange& temperature,
                            tTedsRange& resistance, double& first, double& second, double& third,
                            nQZTRAX100::tStatus2& status);

// Template 40. Domain 0 electrical, 1 physical. The list is replaced by the points read while the
// status stays clean; one that cannot be stored gives -50352.
void readCalibrationTableTemplate(const tTedsBytes& bytes, const tTedsTemplateEntry& entry, uint32_t& domain,
                                  tTedsCalibrationPoints& points, nQZTRAX100::tStatus2& status);
// Template 41. The list is replaced by the whole segments read; a segment cut short by a failure
// is dropped. One that cannot be stored gives -50352.
void readCalibrationCurveTemplate(const tTedsBytes& bytes, const tTedsTemplateEntry& entry, uint32_t& domain,
                                  tTedsCalibrationSegments& segments, nQZTRAX100::tStatus2& status);

} // namespace nQZTOVK100
