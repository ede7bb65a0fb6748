// The kernels of the scaler factory's own scalers, compiled once per vector target.
#undef HWY_TARGET_INCLUDE
// Holds the sample loops behind the scalers and picks a version for the running processor.
// foreach_target.h includes the file named here again for each further target, and every pass puts
// its kernels into that target's own HWY_NAMESPACE. The HWY_ONCE part at the end is compiled a
// single time and defines the plain functions that callers use, which forward to the chosen
// version. Most kernels wrap their arithmetic in a small op whose apply works on a group of
// vectors, and leave the walk over the buffer to convertInPlace or convertFrom.
#define HWY_TARGET_INCLUDE "scalerKernels.cpp"
#include <hwy/foreach_target.h> // IWYU pragma: keep
#include <hwy/highway.h>

#include <cstddef>
#include <type_traits>

#include "scalerKernels.h"
#include "vectorKernels-inl.h"

// Functions between this and HWY_AFTER_NAMESPACE may use the current target's instructions, so a
// kernel placed outside the pair would not be compiled for them.
HWY_BEFORE_NAMESPACE();
namespace nQZBRIV100 {
namespace HWY_NAMESPACE {

// The map is the whole job here, so false is passed where the other ops pass their identity flag.
struct tLinearOp {
    tAffineMap map;
    template <size_t kCount> HWY_INLINE void apply(tD d, tV (&x)[kCount]) const {
        applyAffine(d, map, false, x);
    }
};

void linearKernel(double* values, size_t n, const tAffineMap& map) {
    convertInPlace(values, n, tLinearOp{map});
}

// Vectors a polynomial group: over a buffer it is bound by memory, and on AVX-512 eight vectors'
// stores in a burst hold it back (measured); four cover Horner's latency nearly as well.
constexpr size_t kPolynomialGroup = 4;

void polynomialKernel(double* values, size_t n, const tAffineMap& map, const double* coefficients,
                      size_t count) {
    // withTerms hands the lambda a type that carries a number as a compile-time constant, so the
    // op is instantiated for it; the run-time count goes along as well.
    withTerms(count, [&](auto terms) {
        convertInPlace<kPolynomialGroup>(
            values, n, tPolynomialOp<decltype(terms)::value>{map, map.isIdentity(), coefficients, count});
    });
}

void polynomialAddingKernel(double* values, size_t n, const tAffineMap& map, const double* coefficients,
                            size_t count, const tAffineMap& addend) {
    // The polynomial op is wrapped together with the addend, so both are dealt with in one pass
    // over the buffer.
    withTerms(count, [&](auto terms) {
        using tOp = tPolynomialOp<decltype(terms)::value>;
        convertInPlace<kPolynomialGroup>(
            values, n, tAdding<tOp>{tOp{map, map.isIdentity(), coefficients, count}, addend});
    });
}

// From i to the last whole vector of tTag's lanes.
template <class tTag>
HWY_INLINE void addAffineVectors(tTag d, double* HWY_RESTRICT values, const double* HWY_RESTRICT original,
                                 size_t& i, size_t n, const tAffineMap& addend) {
    // Adds m * original + b to the value: with m 2, b 1, an original of 3 and a value of 10 the
    // result is 17. The two buffers are declared HWY_RESTRICT and must not overlap.
    const auto m = hn::Set(d, addend.m);
    const auto b = hn::Set(d, addend.b);
    for (; i + hn::Lanes(d) <= n; i += hn::Lanes(d))
        hn::StoreU(hn::Add(hn::LoadU(d, values + i), hn::MulAdd(m, hn::LoadU(d, original + i), b)), d,
                   values + i);
}

void addAffineKernel(double* values, const double* original, size_t n, const tAffineMap& addend) {
    // Both calls share i, so the second goes on where the first stopped: with 4 lanes and n of 11
    // the first does 0 to 7 and the second 8 to 10.
    size_t i = 0;
    addAffineVectors(tD(), values, original, i, n, addend);
    // The rest one lane at a time, with the vectors' rounding.
    addAffineVectors(hn::CappedTag<double, 1>(), values, original, i, n, addend);
}

void addKernel(double* values, const double* addend, size_t n) {
    const tD d;
    const size_t lanes = hn::Lanes(d);
    size_t i = 0;
    for (; i + lanes <= n; i += lanes)
        hn::StoreU(hn::Add(hn::LoadU(d, values + i), hn::LoadU(d, addend + i)), d, values + i);
    // A lone addition rounds the same in a vector and in a scalar, so a plain loop will do for the
    // rest.
    for (; i < n; ++i)
        values[i] += addend[i];
}

// The search and the look-up's own expression (no fused multiply-add), so that the values agree
// with the single-value look-up to the bit.
struct tTableOp {
    // Borrowed from the caller, so the parameters must outlive the conversion. The table needs at
    // least two points, because the interpolation reads the entry after the one found.
    const tTableParameters* p;
    bool identity;
    template <size_t kCount> HWY_INLINE void apply(tD d, tV (&x)[kCount]) const {
        const hn::RebindToSigned<tD> di;
        using tI = hn::Vec<decltype(di)>;
        applyAffine(d, p->map, identity, x);
        const tV sign = hn::Set(d, p->sign);
        tV u[kCount];
        tI at[kCount];
        QZ_EACH_VECTOR
        for (size_t j = 0; j < kCount; ++j) {
            // The search, the interpolation and the end tests all use the signed value, so reach,
            // x, xFirst and xLast must be held in the same signed terms.
            u[j] = hn::Mul(x[j], sign);
            at[j] = hn::Zero(di);
        }
        // The last i in [0, n - 2] whose reach lies below u; inside the table k = i + 1.
        for (size_t len = p->n - 1; len > 1;) {
            // The halving depends on n alone, so all lanes take the same number of steps. With n
            // of 5, len goes 4, 2, 1 and the steps are 2 and 1, which keeps the index within 0 to
            // 3.
            const size_t half = len / 2;
            const tI step = hn::Set(di, static_cast<int64_t>(half));
            QZ_EACH_VECTOR
            for (size_t j = 0; j < kCount; ++j) {
                const tI next = hn::Add(at[j], step);
                const auto below = hn::Lt(hn::GatherIndex(d, p->reach, next), u[j]);
                // A NaN compares false and stays at index 0; it then fails both end tests too and
                // comes out as NaN.
                at[j] = hn::IfThenElse(hn::RebindMask(di, below), next, at[j]);
            }
            len -= half;
        }
        const tI one = hn::Set(di, 1);
        QZ_EACH_VECTOR
        for (size_t j = 0; j < kCount; ++j) {
            const tI k = hn::Add(at[j], one);
            const tV x0 = hn::GatherIndex(d, p->x, at[j]);
            const tV x1 = hn::GatherIndex(d, p->x, k);
            const tV y0 = hn::GatherIndex(d, p->y, at[j]);
            const tV y1 = hn::GatherIndex(d, p->y, k);
            // Between (2, 10) and (4, 20), a u of 3 gives 10 * 0.5 + 10 = 15.
            tV r = hn::Add(hn::Mul(hn::Sub(y1, y0), hn::Div(hn::Sub(u[j], x0), hn::Sub(x1, x0))), y0);
            // Lanes outside the table were extrapolated above; these selections replace them with
            // the end values.
            r = hn::IfThenElse(hn::Ge(u[j], hn::Set(d, p->xLast)), hn::Set(d, p->yLast), r);
            // The first end wins when both ends are equal.
            x[j] = hn::IfThenElse(hn::Le(u[j], hn::Set(d, p->xFirst)), hn::Set(d, p->yFirst), r);
        }
    }
};

void tableKernel(double* values, size_t n, const tTableParameters& parameters) {
    convertInPlace(values, n, tTableOp{&parameters, parameters.map.isIdentity()});
}

// TEDS mappings 1 to 3 (0 is the linear kernel).
template <uint32_t kKind> struct tTedsOp {
    tAffineMap map;
    bool identity;
    double m;
    double b;
    template <size_t kCount> HWY_INLINE void apply(tD d, tV (&x)[kCount]) const {
        applyAffine(d, map, identity, x);
        const tV vm = hn::Set(d, m);
        const tV vb = hn::Set(d, b);
        QZ_EACH_VECTOR
        for (size_t j = 0; j < kCount; ++j) {
            // With m 6, b 1 and a mapped x of 2, kind 1 gives 6 / 3 = 2, kind 2 gives 3 + 1 = 4
            // and kind 3 gives 1 / 4 = 0.25. A zero divisor follows floating-point rules and does
            // not trap.
            if constexpr (kKind == 1)
                x[j] = hn::Div(vm, hn::Add(x[j], vb));
            else if constexpr (kKind == 2)
                x[j] = hn::Add(hn::Div(vm, x[j]), vb);
            else
                x[j] = hn::Div(hn::Set(d, 1.0), hn::Add(hn::Div(vm, x[j]), vb));
        }
    }
};

void tedsLinearKernel(double* values, size_t n, const tAffineMap& map, uint32_t kind, double m, double b) {
    const bool identity = map.isIdentity();
    // The kind is settled here so that the loop carries no test for it. Any value other than 1 or
    // 2 runs as kind 3, so kind 0 must not be sent here.
    if (kind == 1)
        convertInPlace(values, n, tTedsOp<1>{map, identity, m, b});
    else if (kind == 2)
        convertInPlace(values, n, tTedsOp<2>{map, identity, m, b});
    else
        convertInPlace(values, n, tTedsOp<3>{map, identity, m, b});
}

void clampKernel(double* values, size_t n, double minimum, double maximum) {
    convertInPlace(values, n, tClampOp{minimum, maximum});
}

// Unlike clampKernel this leaves the source untouched and writes the limited values to a second
// buffer.
void holdKernel(const double* from, double* to, size_t n, double minimum, double maximum) {
    convertFrom(from, to, n, tClampOp{minimum, maximum});
}

bool allWithinKernel(const double* values, size_t n, double minimum, double maximum) {
    const tD d;
    const size_t lanes = hn::Lanes(d);
    const tV low = hn::Set(d, minimum);
    const tV high = hn::Set(d, maximum);
    auto inside = hn::Eq(low, low); // every lane true
    size_t i = 0;
    for (; i + lanes <= n; i += lanes) {
        const tV v = hn::LoadU(d, values + i);
        // Both limits count as inside, and a NaN fails both comparisons. The result is gathered
        // without leaving early, which keeps the loop free of branches.
        inside = hn::And(inside, hn::And(hn::Ge(v, low), hn::Le(v, high)));
    }
    bool all = hn::AllTrue(d, inside);
    for (; i < n; ++i)
        all &= (values[i] >= minimum) & (values[i] <= maximum);
    return all;
}

} // namespace HWY_NAMESPACE
} // namespace nQZBRIV100
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace nQZBRIV100 {

// Each export builds the table of per-target versions that HWY_DYNAMIC_DISPATCH looks up by name,
// so a new kernel needs a version in HWY_NAMESPACE, an export and a forwarding function.
HWY_EXPORT(linearKernel);
HWY_EXPORT(polynomialKernel);
HWY_EXPORT(polynomialAddingKernel);
HWY_EXPORT(addKernel);
HWY_EXPORT(addAffineKernel);
HWY_EXPORT(tableKernel);
HWY_EXPORT(tedsLinearKernel);
HWY_EXPORT(clampKernel);
HWY_EXPORT(holdKernel);
HWY_EXPORT(allWithinKernel);

void linearKernel(double* values, size_t n, const tAffineMap& map) {
    HWY_DYNAMIC_DISPATCH(linearKernel)(values, n, map);
}
void polynomialKernel(double* values, size_t n, const tAffineMap& map, const double* coefficients,
                      size_t count) {
    HWY_DYNAMIC_DISPATCH(polynomialKernel)(values, n, map, coefficients, count);
}
void polynomialAddingKernel(double* values, size_t n, const tAffineMap& map, const double* coefficients,
                            size_t count, const tAffineMap& addend) {
    HWY_DYNAMIC_DISPATCH(polynomialAddingKernel)(values, n, map, coefficients, count, addend);
}
void addKernel(double* values, const double* addend, size_t n) {
    HWY_DYNAMIC_DISPATCH(addKernel)(values, addend, n);
}
void addAffineKernel(double* values, const double* original, size_t n, const tAffineMap& addend) {
    HWY_DYNAMIC_DISPATCH(addAffineKernel)(values, original, n, addend);
}
void tableKernel(double* values, size_t n, const tTableParameters& parameters) {
    HWY_DYNAMIC_DISPATCH(tableKernel)(values, n, parameters);
}
void tedsLinearKernel(double* values, size_t n, const tAffineMap& map, uint32_t kind, double m, double b) {
    HWY_DYNAMIC_DISPATCH(tedsLinearKernel)(values, n, map, kind, m, b);
}
void clampKernel(double* values, size_t n, double minimum, double maximum) {
    HWY_DYNAMIC_DISPATCH(clampKernel)(values, n, minimum, maximum);
}
void holdKernel(const double* from, double* to, size_t n, double minimum, double maximum) {
    HWY_DYNAMIC_DISPATCH(holdKernel)(from, to, n, minimum, maximum);
}
bool allWithinKernel(const double* values, size_t n, double minimum, double maximum) {
    return HWY_DYNAMIC_DISPATCH(allWithinKernel)(values, n, minimum, maximum);
}

} // namespace nQZBRIV100
#endif
