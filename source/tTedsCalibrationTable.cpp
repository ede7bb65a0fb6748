#include "tTedsCalibrationTable.h"

#include <cmath>
#include <utility>

#include "origin.h"
#include "qzcaba/namedConstants.h"
#include "qztrax/tStatus2.h"

namespace nQZTOVK100 {

namespace {

using nQZTRAX100::tStatus2;
using namespace nQZCABA100;

constexpr char kSource[] = "source/tTedsCalibrationTable";

constexpr uint8_t kTableTemplate = 40;
// The domain field's step: no raw value reads as exactly 100 percent, the nearest one lies within
// half a step of it.
constexpr double kDomainStep = 0.00153;

} // namespace

bool isScalableRange(const tTedsRange& range) {
    const double span = range.maximum - range.minimum;
    return std::isfinite(span) && span != 0.0;
}

tTedsCalibrationTable::tTedsCalibrationTable(const tTedsBytes& bytes, uint32_t measurementType,
                                             tStatus2& status) {
    tTedsTemplateList list;
    parseTemplateChain(bytes, list, status);
    // Neither the search nor the reader does anything once the status has failed.
    tTedsCalibrationPoints points;
    readCalibrationTableTemplate(bytes, findTemplate(list, kTableTemplate, measurementType, status), _domain,
                                 points, status);
    if (status.isFatal())
        return;
    // An all-ones field reads as NaN: no value a table scale could use.
    for (const tTedsCalibrationPoint& point : points) {
        if (std::isnan(point.domainValue) || std::isnan(point.deviation)) {
            QZ_RAISE(status, kErrorTedsMalformed, nullptr);
            return;
        }
    }
    _points.swap(points);
}

tTedsCalibrationTable::~tTedsCalibrationTable() = default;

void toScalingVectors(const tTedsCalibrationTable& table, nQZCABS100::tVector<double>& x,
                      nQZCABS100::tVector<double>& y, uint32_t& domain, tStatus2& status) {
    if (status.isFatal())
        return;
    x.clear();
    y.clear();
    domain = table.getDomain();
    const tTedsRange& e = table.getElectricalRange();
    const tTedsRange& p = table.getPhysicalRange();
    if (!isScalableRange(e) || !isScalableRange(p)) {
        QZ_RAISE(status, kErrorTedsMalformed, nullptr);
        return;
    }
    const tTedsCalibrationPoints& points = table.getPoints();
    if (!x.reserve(points.size() + 2) || !y.reserve(points.size() + 2)) {
        QZ_RAISE(status, kErrorOutOfMemory, nullptr);
        return;
    }
    bool z0 = false, z100 = false;
    for (const tTedsCalibrationPoint& point : points) {
        z0 = z0 || point.domainValue == 0.0;
        z100 = z100 || std::fabs(point.domainValue - 100.0) <= kDomainStep / 2;
    }
    const double eSpan = e.maximum - e.minimum;
    const double pSpan = p.maximum - p.minimum;
    // Reserved: nothing below can fail. Built as (electrical, correction) and exchanged at the end
    // for the physical domain.
    if (!z0) {
        x.push_back(e.minimum);
        y.push_back(0.0);
    }
    for (const tTedsCalibrationPoint& point : points) {
        if (domain == 0) {
            x.push_back(e.minimum + point.domainValue / 100.0 * eSpan);
            y.push_back(point.deviation / 100.0 * pSpan);
        } else {
            x.push_back(e.minimum + (point.domainValue + point.deviation) / 100.0 * eSpan);
            y.push_back(-point.deviation / 100.0 * pSpan);
        }
    }
    if (!z100) {
        x.push_back(eSpan + e.minimum);
        y.push_back(0.0);
    }
    if (domain != 0)
        x.swap(y);
}

} // namespace nQZTOVK100
