// The TEDS piecewise-polynomial scaler: one polynomial per segment between breakpoints. Terms of
// whole powers 0 to 25 run a Horner kernel compiled once per vector target (see vectorKernels.h);
// terms of other powers are added by pow.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "tPiecewisePolynomialScaler.cpp"
#include <hwy/foreach_target.h> // IWYU pragma: keep
#include <hwy/highway.h>

#include <cstddef>
#include <cstdint>

#include "vectorKernels-inl.h"
#include "vectorKernels.h"

#ifndef QZ_PIECEWISE_KERNEL_PARAMETERS
#define QZ_PIECEWISE_KERNEL_PARAMETERS
namespace nQZBRIV100 {

// A sample u (negated when the breakpoints descend) lies in segment s when
// bounds[s] <= u < bounds[s + 1]: bounds holds -DBL_MAX, the inner breakpoints, then +DBL_MAX, so
// a breakpoint belongs to the segment it starts, values beyond either end take the end segment's
// polynomial, and NaN takes the first.
inline size_t segmentOf(const double* bounds, size_t segments, double u) {
    size_t at = 0;
    for (size_t len = segments; len > 1;) {
        const size_t half = len / 2;
        at = bounds[at + half] <= u ? at + half : at;
        len -= half;
    }
    return at;
}

struct tPiecewiseParameters {
    tAffineMap map;       // applied to each sample first
    bool descending;      // the breakpoints descend: bounds are negated
    size_t segments;      // at least 2 (one segment is a plain polynomial stage)
    const double* bounds; // segments + 1, as segmentOf reads them
    // Segment s's coefficients at coefficients + (s << shift), ascending, zero above its count.
    const double* coefficients;
    int shift;
    const uint32_t* counts; // each segment's count of coefficients, at least 2
    size_t steps;           // the largest count
    // Step k's coefficient of segment s at rows[k * kPiecewiseRowStride + s], when the segments
    // fit in the widest vector: a lane then picks its own by permute instead of a gather.
    const double* rows;
};
constexpr size_t kPiecewiseRowStride = 8;
// Up to this many segments a lane's segment is counted bound by bound; beyond, searched.
constexpr size_t kPiecewiseCountedSegments = 8;

} // namespace nQZBRIV100
#endif

HWY_BEFORE_NAMESPACE();
namespace nQZBRIV100 {
namespace HWY_NAMESPACE {

// A group whose samples share one segment (most groups of a real signal) runs that segment's
// Horner steps. A mixed group finds each lane's segment without a branch and runs the largest count
// of steps from 0 with each lane's coefficients (zero above a segment's count, and from 0 those
// steps leave 0), which gives every finite sample the same bits as the shared path. Every count is
// at least 2, so a NaN sample gives NaN on either path (the group's minimum and maximum may pass a
// NaN over); infinite samples lie beyond the outer bounds and always take the mixed path.
struct tPiecewiseOp {
    const tPiecewiseParameters* p;
    bool identity;
    bool permute;
    bool counted;
    template <size_t kCount> HWY_INLINE void apply(tD d, tV (&x)[kCount]) const {
        applyAffine(d, p->map, identity, x);
        tV smallest = x[0];
        tV largest = x[0];
        QZ_EACH_VECTOR
        for (size_t j = 1; j < kCount; ++j) {
            smallest = hn::Min(smallest, x[j]);
            largest = hn::Max(largest, x[j]);
        }
        const double xLow = hn::GetLane(hn::MinOfLanes(d, smallest));
        const double xHigh = hn::GetLane(hn::MaxOfLanes(d, largest));
        const double low = p->descending ? -xHigh : xLow;
        const double high = p->descending ? -xLow : xHigh;
        // The first sample's segment, which the Horner steps need long before the group's extremes
        // are known; they decide only whether it serves the group.
        const double first = hn::GetLane(x[0]);
        const size_t shared = segmentOf(p->bounds, p->segments, p->descending ? -first : first);
        if (low >= p->bounds[shared] && high < p->bounds[shared + 1]) {
            tPolynomialOp<0>{tAffineMap(), true, p->coefficients + (shared << p->shift), p->counts[shared]}
                .apply(d, x);
            return;
        }

        tV u[kCount];
        QZ_EACH_VECTOR
        for (size_t j = 0; j < kCount; ++j)
            u[j] = p->descending ? hn::Neg(x[j]) : x[j];
        const hn::RebindToSigned<tD> di;
        using tI = hn::Vec<decltype(di)>;
        tI at[kCount];
        QZ_EACH_VECTOR
        for (size_t j = 0; j < kCount; ++j)
            at[j] = hn::Zero(di);
        if (counted) {
            for (size_t b = 1; b < p->segments; ++b) {
                const tV bound = hn::Set(d, p->bounds[b]);
                QZ_EACH_VECTOR
                for (size_t j = 0; j < kCount; ++j)
                    at[j] = hn::Sub(at[j], hn::VecFromMask(di, hn::RebindMask(di, hn::Ge(u[j], bound))));
            }
        } else {
            // segmentOf, a lane at a time.
            for (size_t len = p->segments; len > 1;) {
                const size_t half = len / 2;
                const tI step = hn::Set(di, static_cast<int64_t>(half));
                QZ_EACH_VECTOR
                for (size_t j = 0; j < kCount; ++j) {
                    const tI next = hn::Add(at[j], step);
                    const auto reached = hn::Ge(u[j], hn::GatherIndex(d, p->bounds, next));
                    at[j] = hn::IfThenElse(hn::RebindMask(di, reached), next, at[j]);
                }
                len -= half;
            }
        }
        tV r[kCount];
        QZ_EACH_VECTOR
        for (size_t j = 0; j < kCount; ++j)
            r[j] = hn::Zero(d);
        if (permute) {
            using tIndices = decltype(hn::IndicesFromVec(d, hn::Zero(di)));
            tIndices lane[kCount];
            QZ_EACH_VECTOR
            for (size_t j = 0; j < kCount; ++j)
                lane[j] = hn::IndicesFromVec(d, at[j]);
            for (size_t k = p->steps; k-- > 0;) {
                const tV row = hn::LoadU(d, p->rows + k * kPiecewiseRowStride);
                QZ_EACH_VECTOR
                for (size_t j = 0; j < kCount; ++j)
                    r[j] = hn::MulAdd(r[j], x[j], hn::TableLookupLanes(row, lane[j]));
            }
        } else {
            QZ_EACH_VECTOR
            for (size_t j = 0; j < kCount; ++j)
                at[j] = hn::ShiftLeftSame(at[j], p->shift);
            for (size_t k = p->steps; k-- > 0;) {
                QZ_EACH_VECTOR
                for (size_t j = 0; j < kCount; ++j)
                    r[j] = hn::MulAdd(r[j], x[j], hn::GatherIndex(d, p->coefficients + k, at[j]));
            }
        }
        QZ_EACH_VECTOR
        for (size_t j = 0; j < kCount; ++j)
            x[j] = r[j];
    }
};

void piecewisePolynomialKernel(double* values, size_t n, const tPiecewiseParameters& parameters) {
    const tD d;
    const bool permute = parameters.segments <= hn::Lanes(d) && parameters.segments <= kPiecewiseRowStride;
    convertInPlace(values, n,
                   tPiecewiseOp{&parameters, parameters.map.isIdentity(), permute,
                                parameters.segments <= kPiecewiseCountedSegments});
}

} // namespace HWY_NAMESPACE
} // namespace nQZBRIV100
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
#include <cfloat>
#include <cmath>
#include <utility>

#include "qzbriv/tScalerFactory.h"
#include "qzcaba/namedConstants.h"
#include "qztrax/tStatus2.h"

namespace nQZBRIV100 {

HWY_EXPORT(piecewisePolynomialKernel);

namespace {

using nQZCABS100::tVector;
using nQZTRAX100::tStatus2;
using tSegments = tVector<tVector<tScalerPair>>;

constexpr char kComponent[] = "qzcabfu";
constexpr char kSource[] = "host/framework/tPiecewisePolynomialScaler";

using nQZCABA100::kErrorOutOfMemory;

// The highest power the Horner path takes: the calibration-curve refit fits up to it and hands over
// zero coefficients above.
constexpr double kHornerHighestPower = 25.0;

// 0, or why the segments and breakpoints make no scaler.
int32_t checkSegments(const tSegments& segments, const tVector<double>& breakpoints) {
    if (segments.empty() || breakpoints.size() != segments.size() + 1)
        return kErrorScalerTableInvalid;
    for (const tVector<tScalerPair>& segment : segments) {
        if (segment.empty())
            return kErrorScalerParameterInvalid;
        for (const tScalerPair& term : segment)
            if (!std::isfinite(term.first) || !std::isfinite(term.second))
                return kErrorScalerParameterInvalid;
    }
    for (double breakpoint : breakpoints)
        if (!std::isfinite(breakpoint))
            return kErrorScalerParameterInvalid;
    const bool ascending = breakpoints[1] > breakpoints[0];
    for (size_t i = 1; i < breakpoints.size(); ++i)
        if (ascending ? !(breakpoints[i] > breakpoints[i - 1]) : !(breakpoints[i] < breakpoints[i - 1]))
            return kErrorScalerTableInvalid;
    return 0;
}

constexpr size_t kMostCoefficients = static_cast<size_t>(kHornerHighestPower) + 1;

bool isHornerPower(double power) {
    return power >= 0.0 && power <= kHornerHighestPower && power == std::floor(power);
}

// The segment's terms of whole powers 0 to 25 as coefficients of ascending powers (terms of one
// power summed), without the zeros above the highest power that has one; at least one
// coefficient. c holds kMostCoefficients zeros. Returns the count; others counts the terms of other
// powers with a coefficient.
size_t denseCoefficients(const tVector<tScalerPair>& segment, double* c, size_t& others) {
    for (const tScalerPair& term : segment) {
        if (term.first == 0.0)
            continue;
        if (isHornerPower(term.second))
            c[static_cast<size_t>(term.second)] += term.first;
        else
            ++others;
    }
    size_t count = kMostCoefficients;
    while (count > 1 && c[count - 1] == 0.0)
        --count;
    return count;
}

// -DBL_MAX, the inner breakpoints (negated when they descend), +DBL_MAX.
void fillBounds(const tVector<double>& breakpoints, bool descending, double* bounds) {
    const size_t segments = breakpoints.size() - 1;
    bounds[0] = -DBL_MAX;
    for (size_t s = 1; s < segments; ++s)
        bounds[s] = descending ? -breakpoints[s] : breakpoints[s];
    bounds[segments] = DBL_MAX;
}

// The kernel evaluates the terms of whole powers 0 to 25; terms of other powers (a data sheet's
// half or negative powers) are added by pow, a sample at a time.
class tPiecewisePolynomialScaler final : public tInputStage {
public:
    tPiecewisePolynomialScaler(tVector<double>&& data, tVector<uint32_t>&& counts,
                               tVector<tScalerPair>&& others, tVector<uint32_t>&& starts,
                               const tPiecewiseParameters& parameters, iScaler* input)
        : tInputStage(input), _data(std::move(data)), _counts(std::move(counts)), _others(std::move(others)),
          _starts(std::move(starts)), _parameters(parameters), _map(parameters.map) {
        const size_t segments = _parameters.segments;
        _parameters.bounds = _data.data();
        _parameters.coefficients = _data.data() + segments + 1;
        _parameters.rows = _parameters.coefficients + (segments << _parameters.shift);
        _parameters.counts = _counts.data();
        // With other terms the map runs first here, so both parts see the same x.
        if (!_others.empty())
            _parameters.map = tAffineMap();
    }

protected:
    void convertBlock(double* values, size_t n) const override {
        if (_others.empty()) {
            HWY_DYNAMIC_DISPATCH(piecewisePolynomialKernel)(values, n, _parameters);
            return;
        }
        double x[kBlockSamples];
        for (size_t i = 0; i < n; ++i)
            x[i] = values[i] = _map.m * values[i] + _map.b;
        HWY_DYNAMIC_DISPATCH(piecewisePolynomialKernel)(values, n, _parameters);
        for (size_t i = 0; i < n; ++i) {
            const size_t s =
                segmentOf(_parameters.bounds, _parameters.segments, _parameters.descending ? -x[i] : x[i]);
            double sum = values[i];
            for (uint32_t t = _starts[s]; t < _starts[s + 1]; ++t)
                sum += _others[t].first * std::pow(x[i], _others[t].second);
            values[i] = sum;
        }
    }

private:
    tVector<double> _data;
    tVector<uint32_t> _counts;
    tVector<tScalerPair> _others; // every segment's terms of other powers, one segment after the other
    tVector<uint32_t> _starts;    // segment s's from _starts[s] to _starts[s + 1] (empty without others)
    tPiecewiseParameters _parameters;
    tAffineMap _map;
};

iScaler* makeScaler(const tSegments& segments, const tVector<double>& breakpoints, const tAffineMap& map,
                    iScaler* input) {
    const size_t count = segments.size();
    tVector<uint32_t> counts;
    tVector<double> dense;
    if (!counts.resize(count) || !dense.resize(count * kMostCoefficients))
        return nullptr;
    size_t steps = 2;
    size_t others = 0;
    for (size_t s = 0; s < count; ++s) {
        // A constant's zero x term makes NaN give NaN.
        const size_t n = denseCoefficients(segments[s], dense.data() + s * kMostCoefficients, others);
        counts[s] = static_cast<uint32_t>(n > 2 ? n : 2);
        steps = counts[s] > steps ? counts[s] : steps;
    }
    tVector<tScalerPair> otherTerms;
    tVector<uint32_t> starts;
    if (others != 0) {
        if (!otherTerms.reserve(others) || !starts.reserve(count + 1))
            return nullptr;
        for (const tVector<tScalerPair>& segment : segments) {
            starts.push_back(static_cast<uint32_t>(otherTerms.size())); // reserved
            for (const tScalerPair& term : segment)
                if (term.first != 0.0 && !isHornerPower(term.second))
                    otherTerms.push_back(term); // reserved
        }
        starts.push_back(static_cast<uint32_t>(otherTerms.size()));
    }
    int shift = 0;
    while ((size_t{1} << shift) < steps)
        ++shift;
    const size_t rows = count <= kPiecewiseRowStride ? steps * kPiecewiseRowStride : 0;
    tVector<double> data;
    if (!data.resize(count + 1 + (count << shift) + rows))
        return nullptr;
    const bool descending = breakpoints[1] < breakpoints[0];
    double* bounds = data.data();
    double* coefficients = bounds + count + 1;
    double* row = coefficients + (count << shift);
    fillBounds(breakpoints, descending, bounds);
    for (size_t s = 0; s < count; ++s)
        for (size_t k = 0; k < counts[s]; ++k) {
            coefficients[(s << shift) + k] = dense[s * kMostCoefficients + k];
            if (rows)
                row[k * kPiecewiseRowStride + s] = dense[s * kMostCoefficients + k];
        }
    const tPiecewiseParameters parameters{map,   descending, count, nullptr, nullptr,
                                          shift, nullptr,    steps, nullptr};
    return new tPiecewisePolynomialScaler(std::move(data), std::move(counts), std::move(otherTerms),
                                          std::move(starts), parameters, input);
}

} // namespace

iScaler* tScalerFactory::createInputTEDSPieceWisePolynomialScaler(const tSegments& segments,
                                                                  const tVector<double>& breakpoints,
                                                                  iScaler* input, tStatus2& status) {
    if (status.isNotFatal()) {
        const int32_t code = checkSegments(segments, breakpoints);
        double c[kMostCoefficients] = {};
        size_t others = 0;
        const size_t count =
            code == 0 && segments.size() == 1 ? denseCoefficients(segments[0], c, others) : 0;
        if (code != 0) {
            QZ_RAISE(status, code, nullptr);
        } else if (count > 1 && others == 0) {
            // The breakpoints choose nothing: a plain polynomial stage. (A constant stays here,
            // where NaN gives NaN as every polynomial does.)
            tVector<double> coefficients;
            if (coefficients.assign(c, c + count))
                return createInputPolynomialScaler(coefficients, input, status);
            QZ_RAISE(status, kErrorOutOfMemory, nullptr);
        } else {
            // Linear stages below run in this kernel.
            const tAffineMap map = absorbAffineInput(input);
            if (iScaler* scaler = makeScaler(segments, breakpoints, map, input))
                return scaler;
            QZ_RAISE(status, kErrorOutOfMemory, nullptr);
        }
    }
    // The caller's reference on the input is given up.
    if (input)
        input->removeReference();
    return nullptr;
}

} // namespace nQZBRIV100
#endif
