#pragma once

#include <cstdint>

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

// The first entry with the ID, whatever the status. None: {0, 0}, and on a status that is not
// already an error -200756 (kErrorTedsTemplateMissing) naming the measurement type (report item
// 240: attribute 8808 with that value). Callers that only probe for a template pass a fresh status.
tTedsTemplateEntry findTemplate(const tTedsTemplateList& list, uint8_t templateID, uint32_t measurementType,
                                nQZTRAX100::tStatus2& status);

} // namespace nQZTOVK100
