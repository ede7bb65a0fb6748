/*
 * Decodes one template per reader into the caller's variables, at fixed bit offsets or at offsets
 * that a select field chooses. Each reader starts with startsReading and leaves its outputs
 * untouched when that refuses. After that most fields are read without a test in between: a
 * failure makes the status fatal and the remaining reads give 0, so outputs count only if the
 * status is not fatal on return. A scaled field of all ones gives NaN with no error. The table and
 * curve readers also fill lists, and they stop at the first failure.
 */
#include "tedsTemplateReaders.h"

#include <utility>

#include "origin.h"
#include "qzcaba/namedConstants.h"
#include "qztrax/tStatus2.h"

namespace nQZTOVK100 {

namespace {

using nQZTRAX100::tStatus2;
using namespace nQZCABA100;

constexpr char kSource[] = "source/tedsTemplateReaders";

// These share the unitCode field with codes taken straight from the stream by readPhysicalRange,
// so both must use one numbering.
enum : uint32_t {
    kUnitDegC = 1,
    kUnitStrain = 2,
    kUnitVolts = 41,
    kUnitAmperes = 43,
    kUnitMilliamperes = 46,
    kUnitOhms = 47,
    kUnitVoltsPerVolt = 48,
};

// What every reader checks first: a clean status and its own template.
bool startsReading(const tTedsTemplateEntry& entry, uint8_t templateID, tStatus2& status) {
    if (status.isFatal())
        return false;
    // A wrong ID gives the same code as damaged data, so the caller cannot tell the two apart by
    // the status.
    if (entry.templateID != templateID) {
        markTedsMalformed(status);
        return false;
    }
    return true;
}

void readLegacySensitivity(const tTedsBytes& bytes, const tTedsTemplateEntry& entry, uint8_t templateID,
                           double start, double tolerance, double& sensitivity, tStatus2& status) {
    if (!startsReading(entry, templateID, status))
        return;
    // The four legacy templates keep the sensitivity in the same 16 bits at offset 24; only start
    // and tolerance differ.
    sensitivity = tTedsTemplateFields(bytes, entry, status).conRelRes(24, 16, start, tolerance);
}

// Unit code, minimum and maximum of templates 30 to 33.
void readPhysicalRange(const tTedsTemplateFields& fields, tTedsRange& physical) {
    // The three fields fill offsets 8 to 77, which is why the select of these templates is read at
    // 78. The unit code is not bounded here; lengthRule does that while the chain is parsed.
    physical.unitCode = fields.bits(8, 6);
    physical.minimum = fields.float32(14);
    physical.maximum = fields.float32(46);
}

// An electrical range of two ConRes fields of one width, the maximum right after the minimum.
void readConResRange(const tTedsTemplateFields& fields, uint32_t k, uint8_t width, double start, double step,
                     tTedsRange& range) {
    // With k = 80, width 11, start -20.48 and step 0.02, the minimum is at 80 and the maximum at
    // 91. Raw 1024 gives 0.0 and raw 2046, the largest that is not NaN, gives 20.44.
    range.minimum = fields.conRes(k, width, start, step);
    range.maximum = fields.conRes(k + width, width, start, step);
}

void readFloatRange(const tTedsTemplateFields& fields, uint32_t k, tTedsRange& range) {
    range.minimum = fields.float32(k);
    range.maximum = fields.float32(k + 32);
}

// A select outside its cases: -200753, and the range reads as failed fields do.
void failRange(tTedsRange& range, tStatus2& status) {
    markTedsMalformed(status);
    range.minimum = 0.0;
    range.maximum = 0.0;
}

struct tRtdCoefficients {
    double a, b, c;
};

// Template 37's own sets for coefficient selects 0 to 5.
constexpr tRtdCoefficients kRtdCoefficientSets[6] = {
    {0.00381, -6.02e-7, -6e-12},      {0.0039083, -5.775e-7, -4.183e-12}, {0.0039692, -5.8495e-7, -4.229e-12},
    {0.0039739, -5.87e-7, -4.39e-12}, {0.0039787, -5.8685e-7, -4.16e-12}, {0.0039888, -5.915e-7, -3.816e-12},
};

// Indexed by the 2-bit select of readRtdTemplate; select 3 has no entry because the value then
// comes from the stream.
constexpr double kRtdR0[3] = {100.0, 120.0, 1000.0};

} // namespace

void readLegacyAccelerometerTemplate0(const tTedsBytes& bytes, const tTedsTemplateEntry& entry,
                                      double& sensitivity, tStatus2& status) {
    // Raw 0 gives 0.0001 and each step multiplies by 1.0002, so the relative resolution is
    // constant; raw 65534 gives about 49.
    readLegacySensitivity(bytes, entry, 0, 0.0001, 0.0001, sensitivity, status);
}

void readLegacyAccelerometerTemplate1(const tTedsBytes& bytes, const tTedsTemplateEntry& entry,
                                      double& sensitivity, tStatus2& status) {
    readLegacySensitivity(bytes, entry, 1, 0.0001, 0.0001, sensitivity, status);
}

void readLegacyMicrophoneTemplate12(const tTedsBytes& bytes, const tTedsTemplateEntry& entry,
                                    double& sensitivity, tStatus2& status) {
    readLegacySensitivity(bytes, entry, 12, 0.0001, 0.0001, sensitivity, status);
}

void readLegacyAccelerometerTemplate24(const tTedsBytes& bytes, const tTedsTemplateEntry& entry,
                                       double& sensitivity, tStatus2& status) {
    // A lower start and a coarser factor of 1.0003 widen the span: 5e-7 at raw 0, about 172 at raw
    // 65534.
    readLegacySensitivity(bytes, entry, 24, 5e-7, 0.00015, sensitivity, status);
}

void readAccelerometerForceTemplate(const tTedsBytes& bytes, const tTedsTemplateEntry& entry,
                                    double& sensitivity, tStatus2& status) {
    if (!startsReading(entry, 25, status))
        return;
    const tTedsTemplateFields fields(bytes, entry, status);
    // Only the layout with bit 9 clear has its sensitivity at 10. Marking the status does not
    // return, but the read below then gives 0.0, so no value from another layout gets out.
    if (fields.bits(9, 1) != 0)
        markTedsMalformed(status);
    sensitivity = fields.conRelRes(10, 16, 5e-7, 0.00015);
}

void readMicrophoneTemplate27(const tTedsBytes& bytes, const tTedsTemplateEntry& entry, double& sensitivity,
                              tStatus2& status) {
    if (!startsReading(entry, 27, status))
        return;
    const tTedsTemplateFields fields(bytes, entry, status);
    // With bit 8 clear the sensitivity fills offsets 9 to 24, which fits the x = 25 of lengthRule.
    // Otherwise the read below gives 0.0.
    if (fields.bits(8, 1) != 0)
        markTedsMalformed(status);
    sensitivity = fields.conRelRes(9, 16, 1e-5, 0.0001);
}

void readMicrophoneTemplate28(const tTedsBytes& bytes, const tTedsTemplateEntry& entry, double& sensitivity,
                              double& level, tStatus2& status) {
    if (!startsReading(entry, 28, status))
        return;
    const tTedsTemplateFields fields(bytes, entry, status);
    // Stricter than lengthRule, which also measures selects 0 and 1 and layouts with bit 43 set. A
    // chain that parsed without error can therefore still be refused here.
    if (fields.bits(8, 2) != 2 || fields.bits(43, 1) != 0)
        markTedsMalformed(status);
    // Raw 1600 gives 0.0 and raw 4000 gives 60.0.
    level = fields.conRes(44, 12, -40.0, 0.025);
    sensitivity = fields.conRelRes(120, 16, 1e-5, 0.0001);
}

void readVoltageTemplate(const tTedsBytes& bytes, const tTedsTemplateEntry& entry, tTedsRange& physical,
                         tTedsRange& electrical, tStatus2& status) {
    if (!startsReading(entry, 30, status))
        return;
    const tTedsTemplateFields fields(bytes, entry, status);
    readPhysicalRange(fields, physical);
    // Selects 0 and 1 imply their range and read no further bits. A failed select reads as 0 and
    // so yields 0 to 10 V, with the status fatal.
    switch (fields.bits(78, 2)) {
    case 0:
        electrical.minimum = 0.0;
        electrical.maximum = 10.0;
        break;
    case 1:
        electrical.minimum = -10.0;
        electrical.maximum = 10.0;
        break;
    case 2:
        readConResRange(fields, 80, 11, -20.48, 0.02, electrical);
        break;
    default:
        readFloatRange(fields, 80, electrical);
    }
    electrical.unitCode = kUnitVolts;
}

void readCurrentLoopTemplate(const tTedsBytes& bytes, const tTedsTemplateEntry& entry, tTedsRange& physical,
                             tTedsRange& electrical, tStatus2& status) {
    if (!startsReading(entry, 31, status))
        return;
    const tTedsTemplateFields fields(bytes, entry, status);
    readPhysicalRange(fields, physical);
    // The implied range is in milliamperes and the explicit one in amperes: 20 mA appears as 20.0
    // in the first case and 0.02 in the second. Callers must look at unitCode before using the
    // numbers.
    if (fields.bits(78, 1) == 0) {
        electrical.minimum = 4.0;
        electrical.maximum = 20.0;
        electrical.unitCode = kUnitMilliamperes;
    } else {
        readFloatRange(fields, 79, electrical);
        electrical.unitCode = kUnitAmperes;
    }
}

void readResistanceTemplate(const tTedsBytes& bytes, const tTedsTemplateEntry& entry, tTedsRange& physical,
                            tTedsRange& electrical, uint32_t& mapping, tStatus2& status) {
    if (!startsReading(entry, 32, status))
        return;
    const tTedsTemplateFields fields(bytes, entry, status);
    readPhysicalRange(fields, physical);
    // The mapping follows the range, so its offset depends on the range's width: 80 + 2 x 7 = 94,
    // 80 + 2 x 10 = 100, 80 + 2 x 16 = 112, 80 + 2 x 32 = 144.
    uint32_t mappingAt = 0;
    switch (fields.bits(78, 2)) {
    case 0:
        readConResRange(fields, 80, 7, 0.0, 10.0, electrical);
        mappingAt = 94;
        break;
    case 1:
        readConResRange(fields, 80, 10, 0.0, 1000.0, electrical);
        mappingAt = 100;
        break;
    case 2:
        readConResRange(fields, 80, 16, 0.0, 1.0, electrical);
        mappingAt = 112;
        break;
    default:
        readFloatRange(fields, 80, electrical);
        mappingAt = 144;
    }
    electrical.unitCode = kUnitOhms;
    mapping = fields.bits(mappingAt, 2);
}

void readBridgeTemplate(const tTedsBytes& bytes, const tTedsTemplateEntry& entry, tTedsRange& physical,
                        tTedsRange& electrical, uint32_t& bridgeType, double& impedance, tStatus2& status) {
    if (!startsReading(entry, 33, status))
        return;
    const tTedsTemplateFields fields(bytes, entry, status);
    readPhysicalRange(fields, physical);
    // Offset just past the electrical range. For select 3 it stays 0, but failRange has made the
    // status fatal, so the reads at next return 0 without touching the stream.
    uint32_t next = 0;
    switch (fields.bits(78, 2)) {
    case 0:
        readConResRange(fields, 80, 11, -1.0, 0.001, electrical);
        next = 102;
        break;
    case 1:
        // Raw 262000 is the zero point, since 262000 x 2.5e-8 = 0.00655.
        readConResRange(fields, 80, 19, -0.00655, 2.5e-8, electrical);
        next = 118;
        break;
    case 2:
        readFloatRange(fields, 80, electrical);
        next = 144;
        break;
    default:
        failRange(electrical, status);
    }
    electrical.unitCode = kUnitVoltsPerVolt;
    bridgeType = fields.bits(next, 2);
    // Raw 3490 gives 1.0 + 349.0 = 350.0.
    impedance = fields.conRes(next + 2, 18, 1.0, 0.1);
}

void readLvdtRvdtTemplate(const tTedsBytes& bytes, const tTedsTemplateEntry& entry, tTedsRange& physical,
                          tTedsRange& electrical, double& scaledFrequency, tStatus2& status) {
    if (!startsReading(entry, 34, status))
        return;
    // m, mm, inches, radians, degrees of angle.
    static constexpr uint32_t kUnits[5] = {16, 17, 18, 22, 23};
    const tTedsTemplateFields fields(bytes, entry, status);
    const uint32_t unitSelect = fields.bits(8, 3);
    // Three bits can give 5 to 7, so this test guards the five-entry table. After a refusal the
    // fields below all read as 0.
    if (unitSelect < 5) {
        physical.unitCode = kUnits[unitSelect];
    } else {
        markTedsMalformed(status);
        physical.unitCode = 0;
    }
    physical.minimum = fields.float32(11);
    physical.maximum = fields.float32(43);
    // Two 11-bit fields end at 76 + 22 = 98 and two floats at 76 + 64 = 140. The frequency field
    // lies 22 bits further on, at 120 or 162.
    uint32_t next = 0;
    if (fields.bits(75, 1) == 0) {
        readConResRange(fields, 76, 11, -1.0, 0.001, electrical);
        next = 98;
    } else {
        readFloatRange(fields, 76, electrical);
        next = 140;
    }
    electrical.unitCode = kUnitVoltsPerVolt;
    // The factor 10 is applied after decoding: raw 249 gives 250.0 and then 2500.0. NaN stays NaN.
    scaledFrequency = fields.conRes(next + 22, 12, 1.0, 1.0) * 10.0;
}

void readStrainGageTemplate(const tTedsBytes& bytes, const tTedsTemplateEntry& entry, tTedsRange& physical,
                            tTedsRange& electrical, uint32_t& gageConfiguration, double& gageFactor,
                            double& poissonRatio, uint32_t& configurationModifier, double& nominalResistance,
                            tStatus2& status) {
    if (!startsReading(entry, 35, status))
        return;
    const tTedsTemplateFields fields(bytes, entry, status);
    // Values are plain strain, not microstrain. Raw 8000 is zero here (8000 x 5e-5 = 0.4) and also
    // in the electrical range below (8000 x 0.000125 = 1.0).
    readConResRange(fields, 8, 14, -0.4, 5e-5, physical);
    physical.unitCode = kUnitStrain;
    readConResRange(fields, 36, 14, -1.0, 0.000125, electrical);
    electrical.unitCode = kUnitVoltsPerVolt;
    gageConfiguration = fields.bits(64, 5);
    // Each step multiplies by 1.000844; raw 341 gives about 2.0.
    gageFactor = fields.conRelRes(69, 13, 1.5, 0.000422);
    poissonRatio = fields.conRes(111, 14, 0.0, 0.0001);
    configurationModifier = fields.bits(146, 2);
    // Each step multiplies by 1.000656; raw 1335 gives about 120 from the start of 50.
    nominalResistance = fields.conRelRes(148, 13, 50.0, 0.000328);
}

void readThermocoupleTemplate(const tTedsBytes& bytes, const tTedsTemplateEntry& entry,
                              tTedsRange& temperature, tTedsRange& electrical, uint32_t& thermocoupleType,
                              uint32_t& coldJunction, tStatus2& status) {
    if (!startsReading(entry, 36, status))
        return;
    const tTedsTemplateFields fields(bytes, entry, status);
    // Raw 0 gives -273 and raw 273 gives 0 degrees.
    readConResRange(fields, 8, 11, -273.0, 1.0, temperature);
    temperature.unitCode = kUnitDegC;
    // Seven bits in steps of 1 mV: raw 25 gives 0 V and raw 126 gives 0.101 V.
    readConResRange(fields, 30, 7, -0.025, 0.001, electrical);
    electrical.unitCode = kUnitVolts;
    thermocoupleType = fields.bits(44, 4);
    coldJunction = fields.bits(48, 1);
}

void readRtdTemplate(const tTedsBytes& bytes, const tTedsTemplateEntry& entry, tTedsRange& temperature,
                     tTedsRange& resistance, double& r0, double& a, double& b, double& c, tStatus2& status) {
    if (!startsReading(entry, 37, status))
        return;
    const tTedsTemplateFields fields(bytes, entry, status);
    readConResRange(fields, 8, 11, -200.0, 1.0, temperature);
    temperature.unitCode = kUnitDegC;
    // The two fields have different widths, 11 and 13 bits, so readConResRange cannot serve. The
    // minimum reaches 2046 ohms, the maximum 8190.
    resistance.minimum = fields.conRes(30, 11, 0.0, 1.0);
    resistance.maximum = fields.conRes(41, 13, 0.0, 1.0);
    resistance.unitCode = kUnitOhms;
    const uint32_t r0Select = fields.bits(54, 2);
    uint32_t x = 56;
    if (r0Select < 3) {
        r0 = kRtdR0[r0Select];
    } else {
        // A factor of 1.000009 per step over 20 bits: raw 511688 gives about 100. The field ends
        // at 76, where the next select then starts.
        r0 = fields.conRelRes(56, 20, 1.0, 4.5e-6);
        x = 76;
    }
    const uint32_t select = fields.bits(x, 3);
    // The test keeps the index inside the six-entry table. If a read has failed, select is 0 and
    // row 0 goes out with a fatal status.
    if (select < 6) {
        a = kRtdCoefficientSets[select].a;
        b = kRtdCoefficientSets[select].b;
        c = kRtdCoefficientSets[select].c;
    } else if (select == 6) {
        // Raw values 4332, 650 and 79 reproduce row 1 of the table: 0.0039083, -5.775e-7 and
        // -4.183e-12.
        a = fields.conRes(x + 3, 13, 0.0038, 2.5e-8);
        b = fields.conRes(x + 16, 10, -6.1e-7, 5e-11);
        c = fields.conRes(x + 26, 7, -6e-12, 2.3e-14);
    } else {
        a = fields.float32(x + 3);
        b = fields.float32(x + 35);
        c = fields.float32(x + 67);
    }
}

void readThermistorTemplate(const tTedsBytes& bytes, const tTedsTemplateEntry& entry, tTedsRange& temperature,
                            tTedsRange& resistance, double& first, double& second, double& third,
                            tStatus2& status) {
    if (!startsReading(entry, 38, status))
        return;
    const tTedsTemplateFields fields(bytes, entry, status);
    readConResRange(fields, 8, 11, -200.0, 1.0, temperature);
    temperature.unitCode = kUnitDegC;
    // The 18-bit fields start at 30 and 48 and reach 262142 ohms.
    readConResRange(fields, 30, 18, 0.0, 1.0, resistance);
    resistance.unitCode = kUnitOhms;
    first = fields.float32(86);
    second = fields.float32(118);
    third = fields.float32(150);
}

void readCalibrationTableTemplate(const tTedsBytes& bytes, const tTedsTemplateEntry& entry, uint32_t& domain,
                                  tTedsCalibrationPoints& points, tStatus2& status) {
    if (!startsReading(entry, 40, status))
        return;
    const tTedsTemplateFields fields(bytes, entry, status);
    domain = fields.bits(8, 1);
    const uint32_t count = fields.bits(9, 7);
    // Cleared before the failure test, so a count that cannot be read leaves an empty list and not
    // the points of an earlier call.
    points.clear();
    if (fields.failed())
        return;
    // At most 127 points, whatever the stream says.
    if (!points.reserve(count)) {
        QZ_RAISE(status, kErrorOutOfMemory, nullptr);
        return;
    }
    for (uint32_t i = 0; i < count && !fields.failed(); ++i) {
        // A point takes 16 + 21 = 37 bits, so the one with i = 2 starts at 90 and its deviation at
        // 106. Raw 1000000 is a deviation of zero.
        const uint32_t at = 16 + 37 * i;
        tTedsCalibrationPoint point;
        point.domainValue = fields.conRes(at, 16, 0.0, 0.00153);
        point.deviation = fields.conRes(at + 16, 21, -100.0, 0.0001);
        // Tested before the append, so a point cut off by the end of the data is never stored; the
        // complete ones before it stay in the list.
        if (fields.failed())
            return;
        if (!points.push_back(point)) {
            QZ_RAISE(status, kErrorOutOfMemory, nullptr);
            return;
        }
    }
}

void readCalibrationCurveTemplate(const tTedsBytes& bytes, const tTedsTemplateEntry& entry, uint32_t& domain,
                                  tTedsCalibrationSegments& segments, tStatus2& status) {
    if (!startsReading(entry, 41, status))
        return;
    const tTedsTemplateFields fields(bytes, entry, status);
    domain = fields.bits(8, 1);
    const uint32_t count = fields.bits(9, 8);
    segments.clear();
    // A count of zero is no error; it leaves the list empty.
    if (count == 0 || fields.failed())
        return;
    // At most 255 segments of at most 127 terms each.
    if (!segments.reserve(count)) {
        QZ_RAISE(status, kErrorOutOfMemory, nullptr);
        return;
    }
    // Advances exactly as in calibrationCurveEnd; the two must agree, or the chain and this reader
    // would see different segments.
    uint32_t start = 17;
    for (uint32_t i = 0; i < count; ++i) {
        tTedsCalibrationSegment segment;
        segment.start = fields.conRes(start, 13, 0.0, 0.0123);
        const uint32_t terms = fields.bits(start + 13, 7);
        // The term count must be known good before it sizes the list and the loop.
        if (fields.failed())
            return;
        if (!segment.terms.reserve(terms)) {
            QZ_RAISE(status, kErrorOutOfMemory, nullptr);
            return;
        }
        for (uint32_t j = 0; j < terms; ++j) {
            const uint32_t at = start + 20 + 39 * j;
            tTedsCalibrationTerm term;
            // Half steps from -32: raw 64 is power 0, raw 66 is power 1 and raw 126 is power 31.
            term.power = fields.conRes(at, 7, -32.0, 0.5);
            term.coefficient = fields.float32(at + 7);
            // Returning here drops the segment being built, since it is appended only after its
            // last term; earlier segments stay.
            if (fields.failed())
                return;
            segment.terms.push_back(term); // reserved
        }
        if (!segments.push_back(std::move(segment))) {
            QZ_RAISE(status, kErrorOutOfMemory, nullptr);
            return;
        }
        // Depends on the term count just read: a first segment with 2 terms moves start from 17 to
        // 115.
        start += 20 + 39 * terms;
    }
}

} // namespace nQZTOVK100
