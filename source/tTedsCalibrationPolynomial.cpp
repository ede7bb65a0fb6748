/*
 * Turns a calibration curve given in percent of the spans into polynomials in engineering units,
 * one pair per segment. The constructor reads and checks the segments and works out their ends;
 * both ranges must be set before buildPiecewisePolynomial runs. That function has refitSegment
 * sample and fit each segment in both directions, then adds the electrical breakpoints. It and the
 * constructor gather results in locals and swap them in last, so a failure leaves no partial
 * lists.
 */
#include "tTedsCalibrationPolynomial.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "analysis/analysisMemory.h"
#include "analysis/polynomialFit.h"
#include "origin.h"
#include "qzcaba/namedConstants.h"
#include "qztrax/tStatus2.h"
#include "tTedsCalibrationTable.h"

namespace nQZTOVK100 {

namespace {

using nQZTRAX100::tStatus2;
using namespace nQZCABA100;

constexpr char kSource[] = "source/tTedsCalibrationPolynomial";

constexpr uint8_t kCurveTemplate = 41;

void malformed(tStatus2& status) {
    QZ_RAISE(status, kErrorTedsMalformed, nullptr);
}

void outOfMemory(tStatus2& status) {
    QZ_RAISE(status, kErrorOutOfMemory, nullptr);
}

bool finiteSegment(const tTedsCalibrationSegment& segment) {
    if (!std::isfinite(segment.start))
        return false;
    for (const tTedsCalibrationTerm& term : segment.terms)
        if (!std::isfinite(term.power) || !std::isfinite(term.coefficient))
            return false;
    return true;
}

// Counts on a sorted copy, since std::unique drops only equal neighbours and the samples
// themselves must stay paired by index. The values 2, 1, 2 give 2. They must not be NaN, which
// would break the sort.
size_t distinctValues(const double* values, size_t n, double* work) {
    std::copy(values, values + n, work);
    std::sort(work, work + n);
    return static_cast<size_t>(std::unique(work, work + n) - work);
}

// One direction: y over x of n samples into {c_k, k} pairs. work holds n scratch values,
// coefficients order + 1.
bool fitDirection(const double* x, const double* y, size_t n, int32_t order, double* work,
                  double* coefficients, tTedsCurvePairs& pairs, tStatus2& status) {
    std::fill(coefficients, coefficients + order + 1, 0.0);
    double meanSquaredError = 0.0;
    const int32_t code =
        polynomialFit(x, y, static_cast<int64_t>(n), order, work, coefficients, &meanSquaredError);
    // On an error the coefficients are NaN; 20031 (powers above 25 left at 0) is no error.
    if (code < 0) {
        QZ_RAISE(status, code == kAnalysisOutOfMemory ? kErrorOutOfMemory : kErrorTedsMalformed, nullptr);
        return false;
    }
    if (!std::all_of(coefficients, coefficients + order + 1, [](double c) { return std::isfinite(c); })) {
        malformed(status);
        return false;
    }
    if (!pairs.reserve(static_cast<size_t>(order) + 1)) {
        outOfMemory(status);
        return false;
    }
    for (int32_t k = 0; k <= order; ++k)
        pairs.push_back({coefficients[k], static_cast<double>(k)});
    return true;
}

} // namespace

tTedsCalibrationPolynomial::tTedsCalibrationPolynomial(const tTedsBytes& bytes, uint32_t measurementType,
                                                       tStatus2& status) {
    tTedsTemplateList list;
    parseTemplateChain(bytes, list, status);
    // Neither the search nor the reader does anything once the status has failed.
    tTedsCalibrationSegments segments;
    readCalibrationCurveTemplate(bytes, findTemplate(list, kCurveTemplate, measurementType, status), _domain,
                                 segments, status);
    if (status.isFatal())
        return;
    // All-ones fields read as NaN, and float32 fields may hold infinities: no curve to sample.
    if (!std::all_of(segments.begin(), segments.end(), finiteSegment)) {
        malformed(status);
        return;
    }
    tTedsCalibrationSegmentRecords records;
    if (!records.reserve(segments.size())) {
        outOfMemory(status);
        return;
    }
    for (size_t i = 0; i < segments.size(); ++i) {
        tTedsCalibrationSegmentRecord record;
        record.start = segments[i].start;
        // Starts of 0, 40 and 70 give the segments 0 to 40, 40 to 70 and 70 to 100. Starts out of
        // order are not caught here; refitSegment rejects a segment whose start is not below its
        // end.
        record.end = i + 1 < segments.size() ? segments[i + 1].start : 100.0;
        // The terms are copied, not moved, because segments is itself kept as _segments.
        if (!record.terms.assign(segments[i].terms.begin(), segments[i].terms.end())) {
            outOfMemory(status);
            return;
        }
        records.push_back(std::move(record)); // reserved
    }
    // Swapped after the last step that can fail, so both lists match index by index or both stay
    // empty.
    _segments.swap(segments);
    _records.swap(records);
}

tTedsCalibrationPolynomial::~tTedsCalibrationPolynomial() = default;

double evaluatePolynomial(const tTedsCalibrationTerms& terms, double x, tStatus2& status) {
    if (status.isFatal())
        return 0.0;
    double sum = 0.0;
    // The sum may not be finite: x = 0 with a power of -1 is one case. Callers therefore test the
    // values they derive from it.
    for (const tTedsCalibrationTerm& term : terms)
        sum += term.coefficient * std::pow(x, term.power);
    return sum;
}

void refitSegment(uint32_t domain, const tTedsRange& electrical, const tTedsRange& physical,
                  const tTedsCalibrationSegmentRecord& segment, tTedsCurvePairs& forward,
                  tTedsCurvePairs& reverse, tStatus2& status) {
    if (status.isFatal())
        return;
    forward.clear();
    reverse.clear();
    const double start = segment.start;
    const double end = segment.end;
    // Anything else leaves the fit without enough distinct samples, or with none that are finite.
    if (segment.terms.empty() || !isScalableRange(electrical) || !isScalableRange(physical) ||
        !(start >= 0.0 && start < end && end <= 100.0)) {
        malformed(status);
        return;
    }
    // Two terms give 12 samples and order 7, which means 8 coefficients. There are always four
    // more samples than coefficients.
    const size_t n = segment.terms.size() + 10;
    const int32_t order = static_cast<int32_t>(segment.terms.size() + 5);
    // Powers above kFitHighestPower are not fitted, so they need no distinct samples, though the
    // coefficient array still has room for them.
    const size_t columns = static_cast<size_t>(std::min(order, kFitHighestPower)) + 1;

    // Electrical samples, physical samples, the fit's scratch and its coefficients, in one block.
    nQZCABS100::tVector<double> block;
    // For two terms this is 3 x 12 + 8 = 44 values, with the parts starting at 0, 12, 24 and 36.
    if (!block.resize(3 * n + static_cast<size_t>(order) + 1)) {
        outOfMemory(status);
        return;
    }
    double* e = block.data();
    double* f = e + n;
    double* work = f + n;
    double* coefficients = work + n;

    const double eSpan = electrical.maximum - electrical.minimum;
    const double pSpan = physical.maximum - physical.minimum;
    // Both ends are sampled. As there is at least one term, n is at least 11 and the division by n
    // - 1 is never by zero.
    for (size_t i = 0; i < n; ++i) {
        // Percent of the domain's span, and the data sheet's value there in percent of the other.
        const double p = start + static_cast<double>(i) * (end - start) / static_cast<double>(n - 1);
        const double q = evaluatePolynomial(segment.terms, p, status);
        // The domain decides which quantity p runs along; q belongs to the other. With an
        // electrical range of 4 to 20, p = 25 in domain 0 gives 4 + 25 x 16 / 100 = 8.
        if (domain == 0) {
            e[i] = electrical.minimum + p * eSpan / 100.0;
            f[i] = physical.minimum + q * pSpan / 100.0;
        } else {
            f[i] = physical.minimum + p * pSpan / 100.0;
            e[i] = electrical.minimum + q * eSpan / 100.0;
        }
        if (!std::isfinite(e[i]) || !std::isfinite(f[i])) {
            malformed(status);
            return;
        }
    }
    // Both lists are tested because each serves once as the fit's x. work is free here; the fits
    // overwrite it later.
    if (distinctValues(e, n, work) < columns || distinctValues(f, n, work) < columns) {
        malformed(status);
        return;
    }
    if (!fitDirection(e, f, n, order, work, coefficients, forward, status) ||
        !fitDirection(f, e, n, order, work, coefficients, reverse, status)) {
        // forward may already be filled when the reverse fit fails, so both are emptied.
        forward.clear();
        reverse.clear();
    }
}

void buildPiecewisePolynomial(const tTedsCalibrationPolynomial& curve,
                              nQZCABS100::tVector<double>& breakpoints, tTedsCurveLists& forward,
                              tTedsCurveLists& reverse, tStatus2& status) {
    if (status.isFatal())
        return;
    breakpoints.clear();
    forward.clear();
    reverse.clear();
    const tTedsCalibrationSegmentRecords& records = curve.getSegmentRecords();
    if (records.empty()) {
        malformed(status);
        return;
    }
    nQZCABS100::tVector<double> b;
    tTedsCurveLists f, r;
    if (!b.reserve(records.size() + 1) || !f.resize(records.size()) || !r.resize(records.size())) {
        outOfMemory(status);
        return;
    }
    const tTedsRange& electrical = curve.getElectricalRange();
    const double span = electrical.maximum - electrical.minimum;
    for (size_t s = 0; s < records.size(); ++s) {
        const tTedsCalibrationSegmentRecord& record = records[s];
        refitSegment(curve.getDomain(), electrical, curve.getPhysicalRange(), record, f[s], r[s], status);
        if (status.isFatal())
            return;
        // Breakpoints are electrical. In domain 1 the start is a physical percentage and goes
        // through the curve first: a start of 40 on the curve 0.5x gives 20 percent, which is 2 on
        // a range of 0 to 10.
        const double at =
            curve.getDomain() == 0 ? record.start : evaluatePolynomial(record.terms, record.start, status);
        b.push_back(electrical.minimum + at * span / 100.0); // reserved
    }
    // The last breakpoint is the range's maximum, even where a domain 1 curve gives another value
    // at 100 percent.
    b.push_back(electrical.maximum);
    // The scale picks a segment by its breakpoints: they must run one way.
    const bool rising = b[1] > b[0];
    // The first pair sets the direction and the rest must follow it strictly: 0, 4, 10 and 10, 4,
    // 0 pass, while 0, 4, 4 fails.
    for (size_t i = 0; i < b.size(); ++i) {
        if (!std::isfinite(b[i]) || (i > 0 && (rising ? !(b[i] > b[i - 1]) : !(b[i] < b[i - 1])))) {
            malformed(status);
            return;
        }
    }
    breakpoints.swap(b);
    forward.swap(f);
    reverse.swap(r);
}

} // namespace nQZTOVK100
