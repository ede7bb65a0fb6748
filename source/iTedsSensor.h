#pragma once

#include <cstdint>

#include "origin.h"
#include "tedsBitStream.h"

namespace nQZTRAX100 {
class tStatus2;
}
namespace nQZHLX200 {
class iChannelExpert;
}

namespace nQZTOVK100 {

// The calibration objects a decoder owns; here only their names are needed.
class tTedsCalibrationPolynomial;
class tTedsCalibrationTable;

// A range of a TEDS template, a decoder or a calibration object.
struct tTedsRange {
    double minimum = 0.0;
    double maximum = 0.0;
    uint32_t unitCode = 0;
};

// y = slope x + offset of a TEDS linear scale.
struct tTedsLinearScale {
    double slope = 0.0;
    double offset = 0.0;
};

// A decoded TEDS data sheet, one implementation per sensor kind. Kept apart from the decoders so
// that the transducer base builds without them.
class iTedsSensor {
public:
    // Destroys the owned calibration table, then the owned calibration curve.
    virtual ~iTedsSensor() = default;

    // Writes the decoded sensor settings into the attributes of the channel's transducer expert.
    virtual void configureExpert(nQZHLX200::iChannelExpert& channel, nQZTRAX100::tStatus2& status) = 0;

    // Owned by the decoder and alive as long as it is; null when the data sheet has none.
    virtual tTedsCalibrationPolynomial* getCalibrationPolynomial() const = 0;
    virtual tTedsCalibrationTable* getCalibrationTable() const = 0;

    // 0 to 3: the mapping kind of a TEDS linear scale (0 y = m x + b, 1 y = m / (x + b),
    // 2 y = m / x + b, 3 y = 1 / (m / x + b)); 4 thermocouple, 5 thermistor, 6 RTD, 7 strain gage,
    // for which the transducer expert builds its own scale.
    virtual uint32_t getScaleType() const = 0;

    virtual tTedsLinearScale getLinearScale(nQZTRAX100::tStatus2& status) const = 0;
};

// A setting a decoder writes into the transducer expert, by the type the expert declares it with.
enum class tTedsSettingKind : uint8_t { kLong, kULong, kDouble };
struct tTedsSetting {
    int32_t attributeID;
    tTedsSettingKind kind;
    int32_t integer;
    double real;
};
constexpr tTedsSetting longSetting(int32_t attributeID, int32_t value) {
    return {attributeID, tTedsSettingKind::kLong, value, 0.0};
}
constexpr tTedsSetting ulongSetting(int32_t attributeID, uint32_t value) {
    return {attributeID, tTedsSettingKind::kULong, static_cast<int32_t>(value), 0.0};
}
constexpr tTedsSetting doubleSetting(int32_t attributeID, double value) {
    return {attributeID, tTedsSettingKind::kDouble, 0, value};
}

// The settings in order, each through the channel's findAttribute. A data sheet only suggests:
// an attribute the expert does not have is skipped, one the user set (state 1) is left alone, and
// one that already holds the value in state 2 without a committal strategy is not written again.
// Otherwise the value is written with state 2 and committed, and put back when the commit fails
// (observable attributes tell their observer). An attribute of another type than the setting's
// gives -89000. After a failure the remaining settings are skipped.
void writeTedsSettings(nQZHLX200::iChannelExpert& channel, const tTedsSetting* settings, uint32_t count,
                       nQZTRAX100::tStatus2& status);
template <uint32_t N>
void writeTedsSettings(nQZHLX200::iChannelExpert& channel, const tTedsSetting (&settings)[N],
                       nQZTRAX100::tStatus2& status) {
    writeTedsSettings(channel, settings, N, status);
}

// The scale of the mapping kind (0 y = m x + b, 1 y = m / (x + b), 2 y = m / x + b,
// 3 y = 1 / (m / x + b)) through the two end points of the ranges, x electrical and y physical:
// {m, b} fitted in the kind's own linear coordinates. {0, 0} on a failed status. -200815
// (kErrorTedsPhysicalRangeEmpty) and {0, 0} when the physical minimum is not below the maximum,
// a bound is not finite, the kind takes the reciprocal of a zero end point, the end points
// coincide in the kind's coordinates, or the coefficients would not be finite.
tTedsLinearScale computeLinearScale(const tTedsRange& electrical, const tTedsRange& physical,
                                    uint32_t mappingKind, nQZTRAX100::tStatus2& status);

// {numerator / sensitivity, 0}: the scale of a sensitivity-based sensor. A sensitivity that is
// not a positive finite number gives -200753 (kErrorTedsMalformed) and {0, 0}, since the data sheet
// reached the scale without the expert's range check.
tTedsLinearScale sensitivityLinearScale(double numerator, double sensitivity, nQZTRAX100::tStatus2& status);

// -200756 (kErrorTedsTemplateMissing) naming the measurement type (report item 240: attribute
// 8808 with that value), raised with the caller's origin unless the status already failed. Use
// QZ_RAISE_TEMPLATE_MISSING.
void raiseTemplateMissing(nQZTRAX100::tStatus2& status, uint32_t measurementType, const char* component,
                          const char* source, int32_t line);
#define QZ_RAISE_TEMPLATE_MISSING(status, measurementType)                                                   \
    ::nQZTOVK100::raiseTemplateMissing((status), (measurementType), QZ_ORIGIN)

// The first entry with the ID, whatever the status. None: {0, 0}, and on a status that is not
// already an error -200756 (kErrorTedsTemplateMissing) naming the measurement type (report item
// 240: attribute 8808 with that value). Callers that only probe for a template pass a fresh status.
tTedsTemplateEntry findTemplate(const tTedsTemplateList& list, uint8_t templateID, uint32_t measurementType,
                                nQZTRAX100::tStatus2& status);

} // namespace nQZTOVK100
