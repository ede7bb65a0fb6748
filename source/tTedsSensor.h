#pragma once

#include <cstdint>

#include "iTedsSensor.h"
#include "tedsBitStream.h"

namespace nQZTOVK100 {

// What every decoder shares: the calibration table or curve it owns and the ranges of its template.
// Unless a decoder says otherwise it writes nothing, its scale kind is 0 and its linear scale runs
// through the end points of the ranges.
class tTedsSensor : public iTedsSensor {
public:
    tTedsSensor() = default;
    // The table first, then the curve.
    ~tTedsSensor() override;
    tTedsSensor(const tTedsSensor&) = delete;
    tTedsSensor& operator=(const tTedsSensor&) = delete;

    void configureExpert(nQZHLX200::iChannelExpert&, nQZTRAX100::tStatus2&) override {}
    tTedsCalibrationPolynomial* getCalibrationPolynomial() const override { return _curve; }
    tTedsCalibrationTable* getCalibrationTable() const override { return _table; }
    uint32_t getScaleType() const override { return 0; }
    tTedsLinearScale getLinearScale(nQZTRAX100::tStatus2& status) const override;

protected:
    // For a decoder with ranges, on a clean status: a calibration table (template 40) or else a
    // curve (template 41) read from the bytes with the measurement type, the two ranges copied in.
    // One whose reading failed is not kept; its failure stays in the status. Whether the data
    // sheet holds both, which the decoder reports (-200755) under its own name.
    bool readCalibration(const tTedsBytes& bytes, const tTedsTemplateList& list, uint32_t measurementType,
                         nQZTRAX100::tStatus2& status);

    // Electrical (or resistance) and physical (or temperature), as the decoder's experts take them.
    tTedsRange _electrical;
    tTedsRange _physical;

private:
    tTedsCalibrationTable* _table = nullptr;
    tTedsCalibrationPolynomial* _curve = nullptr;
};

} // namespace nQZTOVK100
