// The thermocouple multi-range polynomial scaler: the reference functions (degrees Celsius to
// microvolts) or their inverse functions (microvolts to degrees Celsius) of one thermocouple type,
// with the polynomial sets and range rule of includes/qzflav/thermocoupleConvert. Its kernel is
// compiled once per vector target (see vectorKernels.h).
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "tThermocoupleScaler.cpp"
#include <hwy/foreach_target.h> // IWYU pragma: keep
#include <hwy/highway.h>

#include <cstddef>
#include <cstdint>

#include "qzcaba/namedConstants.h"
#include "qzflav/thermocoupleConvert.h"
#include "vectorKernels-inl.h"
#include "vectorKernels.h"

#ifndef QZ_THERMOCOUPLE_KERNEL_PARAMETERS
#define QZ_THERMOCOUPLE_KERNEL_PARAMETERS
namespace nQZBRIV100 {
struct tThermocoupleParameters {
    tAffineMap map;                        // applied to each sample first
    const nQZFLAV100::tPolynomialSet* set; // the polynomials
    uint32_t steps;                        // the largest coefficient count of the set's ranges
    bool exponential;                      // type K, degrees to microvolts
    // Step k's coefficient of range b at rows[k * kRowStride + b], for targets whose vectors hold
    // a step's coefficients of every range.
    double rows[nQZFLAV100::kMaxPolynomialCoefficients * 8];
};
constexpr size_t kRowStride = 8; // doubles: the widest vector

} // namespace nQZBRIV100
#endif

HWY_BEFORE_NAMESPACE();
namespace nQZBRIV100 {
namespace HWY_NAMESPACE {

// Horner from 0 and the highest power down, as the routines evaluate a range (so an infinite
// sample gives NaN as theirs does).
template <size_t kCount>
HWY_INLINE void hornerFromZero(tD d, const double* c, size_t terms, const tV (&x)[kCount], tV (&r)[kCount]) {
    QZ_EACH_VECTOR
    for (size_t j = 0; j < kCount; ++j)
        r[j] = hn::Zero(d);
    for (size_t k = terms; k-- > 0;) {
        const tV ck = hn::Set(d, c[k]);
        QZ_EACH_VECTOR
        for (size_t j = 0; j < kCount; ++j)
            r[j] = hn::MulAdd(r[j], x[j], ck);
    }
}

// The same with each lane's coefficients chosen per step by the lane's masks (at or below bound b).
template <uint32_t kBounds, size_t kCount>
HWY_INLINE void hornerMixed(tD d, const nQZFLAV100::tPolynomialSet& set, size_t terms,
                            const hn::Mask<tD> (&atOrBelow)[nQZFLAV100::kMaxPolynomialBounds][kCount],
                            const tV (&x)[kCount], tV (&r)[kCount]) {
    QZ_EACH_VECTOR
    for (size_t j = 0; j < kCount; ++j)
        r[j] = hn::Zero(d);
    for (size_t k = terms; k-- > 0;) {
        tV row[kBounds + 1];
        for (uint32_t b = 0; b <= kBounds; ++b)
            row[b] = hn::Set(d, set.ranges[b].coefficients[k]);
        QZ_EACH_VECTOR
        for (size_t j = 0; j < kCount; ++j) {
            tV c = row[kBounds];
            for (uint32_t b = kBounds; b-- > 0;)
                c = hn::IfThenElse(atOrBelow[b][j], row[b], c);
            r[j] = hn::MulAdd(r[j], x[j], c);
        }
    }
}

// The same with each step's coefficients of every range in the first lanes of rows[k]: each lane
// picks its range's (range[j], the count of bounds it lies above) by permute.
template <size_t kCount, class tIndices>
HWY_INLINE void hornerPermuted(tD d, size_t steps, const double* rows, const tIndices (&range)[kCount],
                               const tV (&x)[kCount], tV (&r)[kCount]) {
    QZ_EACH_VECTOR
    for (size_t j = 0; j < kCount; ++j)
        r[j] = hn::Zero(d);
    for (size_t k = steps; k-- > 0;) {
        const tV row = hn::LoadU(d, rows + k * kRowStride);
        QZ_EACH_VECTOR
        for (size_t j = 0; j < kCount; ++j)
            r[j] = hn::MulAdd(r[j], x[j], hn::TableLookupLanes(row, range[j]));
    }
}

// No sample branches on its range: a sample's range is the count of bounds it lies above (a value
// on a bound stays below; NaN lies above every bound and takes the last range, as the routines'
// walk decides). Only a group of vectors chooses between two ways: when all its samples share a
// range (most groups of a real signal) that range's coefficients serve every lane for its own
// count of steps; a mixed group picks each lane's coefficient per step from the ranges' rows and
// runs the set's largest count of steps (rows are zero above their own count, and from 0 those
// steps leave 0).
template <uint32_t kBounds, bool kExponential> struct tThermocoupleOp {
    // Whether a vector holds every range's coefficient of a step, so a lane picks its own with
    // one permute instead of a select per bound.
    static constexpr bool kPermute = kBounds > 0 &&
                                     hn::MaxLanes(tD()) >= kBounds + 1 && hn::MaxLanes(tD()) <= kRowStride;
    // Whether a group tells it shares a range from its extremes rather than from each bound's
    // masks (measured): AVX-512 keeps masks in few mask registers and reduces them slowly, and
    // SSE4 and SSSE3 gain on a sweep; AVX2 and scalar code reduce their masks cheaply, and their
    // mixed groups (the most of random samples) reuse them.
    static constexpr bool kExtremes = HWY_TARGET != HWY_AVX2 && HWY_TARGET != HWY_SCALAR;
    const tThermocoupleParameters* p;
    bool identity;

    // Whether every sample of the group that is a number lies in one range, and which: the
    // group's extremes against the bounds. Lanes that are not numbers take NaN from any range's
    // coefficients (Horner starts from 0), but a NaN may hide another lane from a minimum, so a
    // group holding one (its sum is NaN) counts as mixed.
    template <size_t kCount>
    static HWY_INLINE bool oneRange(tD d, const nQZFLAV100::tPolynomialSet& set, const tV (&x)[kCount],
                                    uint32_t& range) {
        tV low = x[0], high = x[0], sum = x[0];
        QZ_EACH_VECTOR
        for (size_t j = 1; j < kCount; ++j) {
            low = hn::Min(low, x[j]);
            high = hn::Max(high, x[j]);
            sum = hn::Add(sum, x[j]);
        }
        const double lowest = hn::GetLane(hn::MinOfLanes(d, low));
        const double highest = hn::GetLane(hn::MaxOfLanes(d, high));
        // A branch per bound: a signal's groups take the same ones (measured: a third quicker on a
        // sweep than without branches, and no slower on random samples).
        if (!hn::AllFalse(d, hn::IsNaN(sum)))
            return false;
        range = 0;
        for (uint32_t b = 0; b < kBounds; ++b) {
            if (!(lowest > set.bounds[b]))
                return highest <= set.bounds[b];
            ++range;
        }
        return true;
    }

    // The same from each bound's masks, which stay for a mixed group.
    template <size_t kCount>
    static HWY_INLINE bool
    masksShareRange(tD d, const nQZFLAV100::tPolynomialSet& set, const tV (&x)[kCount],
                    hn::Mask<tD> (&atOrBelow)[nQZFLAV100::kMaxPolynomialBounds][kCount], uint32_t& range) {
        bool uniform = true;
        range = 0;
        for (uint32_t b = 0; b < kBounds; ++b) {
            const tV bound = hn::Set(d, set.bounds[b]);
            QZ_EACH_VECTOR
            for (size_t j = 0; j < kCount; ++j)
                atOrBelow[b][j] = hn::Le(x[j], bound);
            auto all = atOrBelow[b][0];
            auto any = atOrBelow[b][0];
            QZ_EACH_VECTOR
            for (size_t j = 1; j < kCount; ++j) {
                all = hn::And(all, atOrBelow[b][j]);
                any = hn::Or(any, atOrBelow[b][j]);
            }
            const bool none = hn::AllFalse(d, any);
            range += static_cast<uint32_t>(none);
            uniform &= none | hn::AllTrue(d, all);
        }
        return uniform;
    }

    template <size_t kCount> HWY_INLINE void apply(tD d, tV (&x)[kCount]) const {
        const nQZFLAV100::tPolynomialSet& set = *p->set;
        applyAffine(d, p->map, identity, x);
        tV r[kCount];
        uint32_t range = 0;
        hn::Mask<tD> atOrBelow[nQZFLAV100::kMaxPolynomialBounds][kCount];
        bool uniform;
        if constexpr (kExtremes)
            uniform = oneRange(d, set, x, range);
        else
            uniform = masksShareRange(d, set, x, atOrBelow, range);
        if (uniform) {
            const nQZFLAV100::tPolynomialRange& row = set.ranges[range];
            hornerFromZero(d, row.coefficients, row.coefficientCount, x, r);
        } else if constexpr (kPermute) {
            // A lane's range is the count of bounds it lies above.
            const hn::RebindToSigned<tD> di;
            const auto one = hn::Set(di, 1);
            decltype(hn::IndicesFromVec(d, hn::Zero(di))) lanes[kCount];
            QZ_EACH_VECTOR
            for (size_t j = 0; j < kCount; ++j) {
                auto above = hn::Zero(di);
                for (uint32_t b = 0; b < kBounds; ++b)
                    above = hn::IfThenElse(hn::RebindMask(di, hn::Le(x[j], hn::Set(d, set.bounds[b]))), above,
                                           hn::Add(above, one));
                lanes[j] = hn::IndicesFromVec(d, above);
            }
            hornerPermuted(d, p->steps, p->rows, lanes, x, r);
        } else {
            if constexpr (kExtremes) {
                for (uint32_t b = 0; b < kBounds; ++b) {
                    const tV bound = hn::Set(d, set.bounds[b]);
                    QZ_EACH_VECTOR
                    for (size_t j = 0; j < kCount; ++j)
                        atOrBelow[b][j] = hn::Le(x[j], bound);
                }
            }
            hornerMixed<kBounds>(d, set, p->steps, atOrBelow, x, r);
        }
        if constexpr (kExponential) {
            // Above 0 degC only.
            constexpr size_t kMaxLanes = hn::MaxLanes(tD());
            const size_t lanes = hn::Lanes(d);
            HWY_ALIGN double t[kMaxLanes];
            HWY_ALIGN double v[kMaxLanes];
            for (size_t j = 0; j < kCount; ++j) {
                hn::Store(x[j], d, t);
                hn::Store(r[j], d, v);
                for (size_t i = 0; i < lanes; ++i)
                    if (t[i] > 0.0)
                        v[i] += nQZFLAV100::typeKExponentialTerm(t[i]);
                r[j] = hn::Load(d, v);
            }
        }
        QZ_EACH_VECTOR
        for (size_t j = 0; j < kCount; ++j)
            x[j] = r[j];
    }
};

// Vectors a group: enough independent multiply-adds to cover their latency (eight where 32
// vector registers hold them and the lanes' ranges), within the registers.
constexpr size_t kGroup = kUnroll;

// Converts from into to, each sample first held within limits (the device's column); in place
// without limits.
template <uint32_t kBounds, bool kExponential>
HWY_INLINE void convertWithOp(const double* from, double* to, size_t n,
                              const tThermocoupleParameters& parameters, const tLimits* limits) {
    const tThermocoupleOp<kBounds, kExponential> op{&parameters, parameters.map.isIdentity()};
    if (limits)
        convertFrom<kGroup>(from, to, n, tHolding<decltype(op)>{{limits->lowest, limits->highest}, op});
    else
        convertInPlace<kGroup>(to, n, op);
}

template <uint32_t kBounds>
HWY_INLINE void convertWith(const double* from, double* to, size_t n,
                            const tThermocoupleParameters& parameters, const tLimits* limits) {
    if (parameters.exponential)
        convertWithOp<kBounds, true>(from, to, n, parameters, limits);
    else
        convertWithOp<kBounds, false>(from, to, n, parameters, limits);
}

void thermocoupleFromKernel(const double* from, double* to, size_t n,
                            const tThermocoupleParameters& parameters, const tLimits* limits) {
    switch (parameters.set->boundCount) {
    case 0:
        convertWith<0>(from, to, n, parameters, limits);
        break;
    case 1:
        convertWith<1>(from, to, n, parameters, limits);
        break;
    case 2:
        convertWith<2>(from, to, n, parameters, limits);
        break;
    default:
        convertWith<3>(from, to, n, parameters, limits);
        break;
    }
}

} // namespace HWY_NAMESPACE
} // namespace nQZBRIV100
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
#include "qzbriv/tScalerFactory.h"
#include "qztrax/tStatus2.h"

namespace nQZBRIV100 {

HWY_EXPORT(thermocoupleFromKernel);

namespace {

using nQZFLAV100::tPolynomialSet;
using nQZTRAX100::tStatus2;

constexpr char kComponent[] = "qzcabfu";
constexpr char kSource[] = "host/framework/tThermocoupleScaler";

using nQZCABA100::kErrorOutOfMemory;

class tThermocoupleScaler final : public tInputStage {
public:
    tThermocoupleScaler(const tPolynomialSet& set, bool exponential, const tAffineMap& map, iScaler* input)
        : tInputStage(input), _set(set), _parameters{map, &_set, largestCount(set), exponential, {}} {
        for (size_t k = 0; k < _parameters.steps; ++k)
            for (uint32_t b = 0; b <= set.boundCount; ++b)
                _parameters.rows[k * kRowStride + b] = set.ranges[b].coefficients[k];
    }

    bool convertBlockFrom(const double* from, double* to, size_t n, const tLimits& limits) const override {
        HWY_DYNAMIC_DISPATCH(thermocoupleFromKernel)(from, to, n, _parameters, &limits);
        return false;
    }

protected:
    void convertBlock(double* values, size_t n) const override {
        HWY_DYNAMIC_DISPATCH(thermocoupleFromKernel)(values, values, n, _parameters, nullptr);
    }

private:
    static uint32_t largestCount(const tPolynomialSet& set) {
        uint32_t most = 0;
        for (uint32_t i = 0; i <= set.boundCount; ++i)
            most = set.ranges[i].coefficientCount > most ? set.ranges[i].coefficientCount : most;
        return most;
    }

    tPolynomialSet _set;
    tThermocoupleParameters _parameters;
};

} // namespace

// Direction kScalingDirectionForward converts the measured microvolts to degrees Celsius (the
// inverse functions); kScalingDirectionReverse degrees Celsius to microvolts (the reference
// functions, with type K's exponential term).
iScaler* tScalerFactory::createInputThermocoupleMultiRangePolynomialScaler(
    uint32_t thermocoupleType, nQZVRQL200::tScalingDirection direction, iScaler* input, tStatus2& status) {
    const tPolynomialSet* set = nullptr;
    if (status.isNotFatal()) {
        if (direction == nQZVRQL200::kScalingDirectionForward)
            set = nQZFLAV100::getInversePolynomialTable(thermocoupleType);
        else if (direction == nQZVRQL200::kScalingDirectionReverse)
            set = nQZFLAV100::getForwardPolynomialTable(thermocoupleType);
        if (!set)
            QZ_RAISE(status, kErrorScalerParameterInvalid, nullptr);
    }
    iScaler* scaler = nullptr;
    if (set) {
        const bool exponential = direction == nQZVRQL200::kScalingDirectionReverse &&
                                 thermocoupleType == nQZFLAV100::kThermocoupleTypeK;
        // Linear stages below (volts to microvolts, a constant cold junction) run in this kernel.
        const tAffineMap map = absorbAffineInput(input);
        scaler = new tThermocoupleScaler(*set, exponential, map, input);
        if (!scaler)
            QZ_RAISE(status, kErrorOutOfMemory, nullptr);
    }
    // The caller's reference on the input passes to the new scaler, or is given up.
    if (!scaler && input)
        input->removeReference();
    return scaler;
}

} // namespace nQZBRIV100
#endif
