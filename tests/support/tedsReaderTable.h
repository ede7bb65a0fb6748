/*
 * Lets one loop call readers whose output parameters differ, through a plain function pointer.
 * Readers with the same outputs share a function template that takes the reader as its argument;
 * the others have a small adapter each. An adapter gives the reader local variables for its
 * outputs and hands back only the status, so that is where a caller sees how a read went. The
 * table at the end ties each adapter to its template ID, and the caller has to pair a reader with
 * an entry of that template, as the adapters do not compare the two.
 */
#pragma once

#include <array>
#include <cstdint>

#include "qztrax/tStatus2.h"
#include "tedsTemplateReaders.h"

// Every template reader of the module behind one signature, with the template it reads, for
// tests and the fuzz target that run all of them alike. The outputs are thrown away.
namespace nQZTEST {

// Holds only an integer and plain pointers, so that the whole table can be a compile-time
// constant. It owns nothing: the names in the table are string literals.
struct tTedsReader {
    uint8_t templateID;
    const char* name;
    void (*read)(const nQZTOVK100::tTedsBytes& bytes, const nQZTOVK100::tTedsTemplateEntry& entry,
                 nQZTRAX100::tStatus2& status);
};

namespace tedsReaderDetail {

using namespace nQZTOVK100;
using nQZTRAX100::tStatus2;

// The reader is a template argument, not a parameter, so each instantiation is a function of its
// own whose address fits tTedsReader::read. A lambda capturing the reader would not convert to
// that pointer.
template <void (*reader)(const tTedsBytes&, const tTedsTemplateEntry&, double&, tStatus2&)>
void sensitivityOnly(const tTedsBytes& bytes, const tTedsTemplateEntry& entry, tStatus2& status) {
    double sensitivity = 0.0;
    reader(bytes, entry, sensitivity, status);
}

// Takes only readers whose outputs are exactly two ranges; one with a further output, such as the
// resistance reader, does not match this signature and needs its own adapter.
template <void (*reader)(const tTedsBytes&, const tTedsTemplateEntry&, tTedsRange&, tTedsRange&, tStatus2&)>
void rangesOnly(const tTedsBytes& bytes, const tTedsTemplateEntry& entry, tStatus2& status) {
    tTedsRange physical, electrical;
    reader(bytes, entry, physical, electrical, status);
}

// The second double output keeps this reader out of sensitivityOnly. The adapters from here on are
// marked inline because the header may be included in several source files; the function templates
// above do not need that.
inline void microphone28(const tTedsBytes& bytes, const tTedsTemplateEntry& entry, tStatus2& status) {
    double sensitivity = 0.0, level = 0.0;
    readMicrophoneTemplate28(bytes, entry, sensitivity, level, status);
}
inline void resistance(const tTedsBytes& bytes, const tTedsTemplateEntry& entry, tStatus2& status) {
    tTedsRange physical, electrical;
    uint32_t mapping = 0;
    readResistanceTemplate(bytes, entry, physical, electrical, mapping, status);
}
inline void bridge(const tTedsBytes& bytes, const tTedsTemplateEntry& entry, tStatus2& status) {
    tTedsRange physical, electrical;
    uint32_t bridgeType = 0;
    double impedance = 0.0;
    readBridgeTemplate(bytes, entry, physical, electrical, bridgeType, impedance, status);
}
inline void lvdt(const tTedsBytes& bytes, const tTedsTemplateEntry& entry, tStatus2& status) {
    tTedsRange physical, electrical;
    double frequency = 0.0;
    readLvdtRvdtTemplate(bytes, entry, physical, electrical, frequency, status);
}
inline void strainGage(const tTedsBytes& bytes, const tTedsTemplateEntry& entry, tStatus2& status) {
    tTedsRange physical, electrical;
    uint32_t configuration = 0, modifier = 0;
    double factor = 0.0, poisson = 0.0, resistance = 0.0;
    readStrainGageTemplate(bytes, entry, physical, electrical, configuration, factor, poisson, modifier,
                           resistance, status);
}
inline void thermocouple(const tTedsBytes& bytes, const tTedsTemplateEntry& entry, tStatus2& status) {
    tTedsRange temperature, electrical;
    uint32_t type = 0, coldJunction = 0;
    readThermocoupleTemplate(bytes, entry, temperature, electrical, type, coldJunction, status);
}
inline void rtd(const tTedsBytes& bytes, const tTedsTemplateEntry& entry, tStatus2& status) {
    tTedsRange temperature, resistance;
    double r0 = 0.0, a = 0.0, b = 0.0, c = 0.0;
    readRtdTemplate(bytes, entry, temperature, resistance, r0, a, b, c, status);
}
inline void thermistor(const tTedsBytes& bytes, const tTedsTemplateEntry& entry, tStatus2& status) {
    tTedsRange temperature, resistance;
    double first = 0.0, second = 0.0, third = 0.0;
    readThermistorTemplate(bytes, entry, temperature, resistance, first, second, third, status);
}
// The points are a new local on each call, so nothing read from one sheet carries over into the
// next.
inline void calibrationTable(const tTedsBytes& bytes, const tTedsTemplateEntry& entry, tStatus2& status) {
    uint32_t domain = 0;
    tTedsCalibrationPoints points;
    readCalibrationTableTemplate(bytes, entry, domain, points, status);
}
inline void calibrationCurve(const tTedsBytes& bytes, const tTedsTemplateEntry& entry, tStatus2& status) {
    uint32_t domain = 0;
    tTedsCalibrationSegments segments;
    readCalibrationCurveTemplate(bytes, entry, domain, segments, status);
}

} // namespace tedsReaderDetail

// The size is written out, so it must follow the rows: a row too many does not compile, but a row
// too few leaves a last element with a null read pointer. The IDs ascend with gaps, so an index is
// not an ID: element 7 is template 30. Templates 26, 29, 39, 42 and 43, which the sample sheets
// also write, have no row here.
inline constexpr std::array<tTedsReader, 18> kTedsReaders = {{
    {0, "legacy accelerometer 0",
     tedsReaderDetail::sensitivityOnly<nQZTOVK100::readLegacyAccelerometerTemplate0>},
    {1, "legacy accelerometer 1",
     tedsReaderDetail::sensitivityOnly<nQZTOVK100::readLegacyAccelerometerTemplate1>},
    {12, "legacy microphone", tedsReaderDetail::sensitivityOnly<nQZTOVK100::readLegacyMicrophoneTemplate12>},
    {24, "legacy accelerometer 24",
     tedsReaderDetail::sensitivityOnly<nQZTOVK100::readLegacyAccelerometerTemplate24>},
    {25, "accelerometer and force",
     tedsReaderDetail::sensitivityOnly<nQZTOVK100::readAccelerometerForceTemplate>},
    {27, "microphone 27", tedsReaderDetail::sensitivityOnly<nQZTOVK100::readMicrophoneTemplate27>},
    {28, "microphone 28", tedsReaderDetail::microphone28},
    {30, "voltage", tedsReaderDetail::rangesOnly<nQZTOVK100::readVoltageTemplate>},
    {31, "current loop", tedsReaderDetail::rangesOnly<nQZTOVK100::readCurrentLoopTemplate>},
    {32, "resistance", tedsReaderDetail::resistance},
    {33, "bridge", tedsReaderDetail::bridge},
    {34, "LVDT and RVDT", tedsReaderDetail::lvdt},
    {35, "strain gage", tedsReaderDetail::strainGage},
    {36, "thermocouple", tedsReaderDetail::thermocouple},
    {37, "RTD", tedsReaderDetail::rtd},
    {38, "thermistor", tedsReaderDetail::thermistor},
    {40, "calibration table", tedsReaderDetail::calibrationTable},
    {41, "calibration curve", tedsReaderDetail::calibrationCurve},
}};

} // namespace nQZTEST
