#pragma once

#include <cstdint>

#include "iTedsSensor.h"
#include "qzbriv/tScalerFactory.h"
#include "qzcabs/tVector.h"
#include "tedsBitStream.h"
#include "tedsTemplateReaders.h"

namespace nQZTRAX100 {
class tStatus2;
}

namespace nQZTOVK100 {

using tTedsCalibrationTerms = nQZCABS100::tVector<tTedsCalibrationTerm>;

// A curve segment with its end: the next segment's start, 100 for the last.
struct tTedsCalibrationSegmentRecord {
    double start = 0.0;
    double end = 0.0;
    tTedsCalibrationTerms terms;
};

using tTedsCalibrationSegmentRecords = nQZCABS100::tVector<tTedsCalibrationSegmentRecord>;

// One direction of one segment in engineering units: {coefficient, power} pairs.
using tTedsCurvePairs = nQZCABS100::tVector<nQZBRIV100::tScalerPair>;
using tTedsCurveLists = nQZCABS100::tVector<tTedsCurvePairs>;

// A TEDS calibration curve (template 41): one polynomial per segment in percent of the spans,
// from the domain's quantity to the other one. The owning decoder copies its two ranges in after
// construction.
class tTedsCalibrationPolynomial {
public:
    // Reads the first template 41 of the bytes. A missing template gives -200756 naming the
    // measurement type; a malformed one, or a start, power or coefficient that is not a finite
    // number (all-ones fields, float32 NaN or infinity), -200753; a list that cannot be stored
    // -50352. After a failure the curve holds no segments.
    tTedsCalibrationPolynomial(const tTedsBytes& bytes, uint32_t measurementType,
                               nQZTRAX100::tStatus2& status);
    virtual ~tTedsCalibrationPolynomial();

    tTedsCalibrationPolynomial(const tTedsCalibrationPolynomial&) = delete;
    tTedsCalibrationPolynomial& operator=(const tTedsCalibrationPolynomial&) = delete;

    void setElectricalRange(const tTedsRange& range) { _electrical = range; }
    void setPhysicalRange(const tTedsRange& range) { _physical = range; }

    // 0: the data sheet maps electrical to physical values; 1 physical to electrical.
    uint32_t getDomain() const { return _domain; }
    // The data sheet's segments as read, and the same with their ends.
    const tTedsCalibrationSegments& getSegments() const { return _segments; }
    const tTedsCalibrationSegmentRecords& getSegmentRecords() const { return _records; }
    const tTedsRange& getElectricalRange() const { return _electrical; }
    const tTedsRange& getPhysicalRange() const { return _physical; }

private:
    uint32_t _domain = 0;
    tTedsCalibrationSegments _segments;
    tTedsCalibrationSegmentRecords _records;
    tTedsRange _electrical;
    tTedsRange _physical;
};

// The sum of coefficient x x^power over the terms (any real power); 0 without terms or on a failed
// status.
double evaluatePolynomial(const tTedsCalibrationTerms& terms, double x, nQZTRAX100::tStatus2& status);

// Both directions of one segment in engineering units, fitted by least squares to the same
// samples of the data sheet's polynomial: forward from electrical to physical values, reverse from
// physical to electrical, each of order terms + 5 over terms + 10 samples from the segment's start
// to its end, {c_k, k} for k = 0 to the order (0 above power 25). The data sheet's own terms stay
// in the segment.
//
// -200753 when the segment has no terms, does not lie within 0 to 100 with its start below its
// end, a range is not finite or has no width, a sample is not finite, or the samples of either
// direction have fewer distinct values than the fit has coefficients (a constant polynomial, for
// one); the fit's other failures give -200753 too, and its lack of memory -50352. The pairs are
// emptied first and stay empty after a failure; nothing is done on a failed status.
void refitSegment(uint32_t domain, const tTedsRange& electrical, const tTedsRange& physical,
                  const tTedsCalibrationSegmentRecord& segment, tTedsCurvePairs& forward,
                  tTedsCurvePairs& reverse, nQZTRAX100::tStatus2& status);

// Every segment refitted, and the electrical breakpoints between them: segments + 1 values, the
// segment starts in electrical units (domain 1: the data sheet's polynomial at the start), then
// E.max. A curve without segments, or breakpoints that are not finite or do not run strictly one
// way, give -200753. The lists are emptied first and stay empty after a failure; nothing is done on
// a failed status.
void buildPiecewisePolynomial(const tTedsCalibrationPolynomial& curve,
                              nQZCABS100::tVector<double>& breakpoints, tTedsCurveLists& forward,
                              tTedsCurveLists& reverse, nQZTRAX100::tStatus2& status);

} // namespace nQZTOVK100
