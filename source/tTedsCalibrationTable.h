#pragma once

#include <cstdint>

#include "iTedsSensor.h"
#include "qzcabs/tVector.h"
#include "tedsBitStream.h"
#include "tedsTemplateReaders.h"

namespace nQZTRAX100 {
class tStatus2;
}

namespace nQZTOVK100 {

// A TEDS calibration table (template 40): deviations from the sensor's nominal transfer function at
// points of one domain. The owning decoder copies its two ranges in after construction.
class tTedsCalibrationTable {
public:
    // Reads the first template 40 of the bytes. A missing template gives -200756 naming the
    // measurement type; a malformed one, or a point whose value or deviation reads as NaN (an
    // all-ones field), -200753. After a failure the table holds no points.
    tTedsCalibrationTable(const tTedsBytes& bytes, uint32_t measurementType, nQZTRAX100::tStatus2& status);
    virtual ~tTedsCalibrationTable();

    tTedsCalibrationTable(const tTedsCalibrationTable&) = delete;
    tTedsCalibrationTable& operator=(const tTedsCalibrationTable&) = delete;

    void setElectricalRange(const tTedsRange& range) { _electrical = range; }
    void setPhysicalRange(const tTedsRange& range) { _physical = range; }

    // 0: the points are electrical values with physical deviations; 1 the other way round.
    uint32_t getDomain() const { return _domain; }
    const tTedsCalibrationPoints& getPoints() const { return _points; }
    const tTedsRange& getElectricalRange() const { return _electrical; }
    const tTedsRange& getPhysicalRange() const { return _physical; }

private:
    uint32_t _domain = 0;
    tTedsCalibrationPoints _points;
    tTedsRange _electrical;
    tTedsRange _physical;
};

// Whether a scale can be calibrated over the range: finite, with a width.
bool isScalableRange(const tTedsRange& range);

// The table as two lists of equal length for a table scale over the electrical input, whose output
// is added to the transducer's nominal scale. With E and P the electrical and physical ranges, a
// point (d, v) gives:
// - domain 0: x = E.min + d / 100 x Espan, y = v / 100 x Pspan;
// - domain 1 (the sensor puts out its nominal electrical value plus v percent of Espan at the
//   physical value d percent along P): the electrical value x = E.min + (d + v) / 100 x Espan, where
//   the nominal scale reads (d + v) percent along P instead of d, so the correction there is
//   -v / 100 x Pspan. The corrections go into x and the electrical values into y: the TEDS expert
//   exchanges the lists of this domain.
// In both domains the electrical value E.min with a correction of 0 comes first unless some point
// has d = 0, and E.max with 0 last unless some point has d = 100 (to within half the field's step
// of 0.00153, since no raw value reads as exactly 100). Ranges that are not finite or have no width give
// -200753; a list that cannot be stored -50352. The lists are emptied first and stay empty after a failure;
// nothing is done on a failed status.
void toScalingVectors(const tTedsCalibrationTable& table, nQZCABS100::tVector<double>& x,
                      nQZCABS100::tVector<double>& y, uint32_t& domain, nQZTRAX100::tStatus2& status);

} // namespace nQZTOVK100
