// Per-target helpers of the host's vector kernels: included once per target through
// hwy/foreach_target.h (see vectorKernels.h), hence the toggled guard instead of #pragma once.
#if defined(QZ_VECTOR_KERNELS_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef QZ_VECTOR_KERNELS_INL_H_
#undef QZ_VECTOR_KERNELS_INL_H_
#else
#define QZ_VECTOR_KERNELS_INL_H_
#endif

#include <cstddef>
#include <cstring>
#include <type_traits>

#include <hwy/highway.h>

#include "vectorKernels.h"

HWY_BEFORE_NAMESPACE();
namespace nQZBRIV100 {
namespace HWY_NAMESPACE {

namespace hn = hwy::HWY_NAMESPACE;
using tD = hn::ScalableTag<double>;
using tV = hn::Vec<tD>;

// Vectors converted together: independent chains that hide the latency of a multiply-add (eight
// where 32 vector registers hold them).
#if HWY_TARGET == HWY_AVX3 || HWY_TARGET == HWY_AVX3_DL
constexpr size_t kUnroll = 8;
#else
constexpr size_t kUnroll = 4;
#endif

#define QZ_EACH_VECTOR _Pragma("GCC unroll 16")

// x = m x + b on every vector, unless the map is the identity (which keeps -0 and the bits).
template <size_t kCount>
HWY_INLINE void applyAffine(tD d, const tAffineMap& map, bool identity, tV (&x)[kCount]) {
    if (identity)
        return;
    const tV m = hn::Set(d, map.m);
    const tV b = hn::Set(d, map.b);
    QZ_EACH_VECTOR
    for (size_t j = 0; j < kCount; ++j)
        x[j] = hn::MulAdd(m, x[j], b);
}

// Horner over kTerms coefficients in ascending powers, from the highest down, starting at c[top].
template <size_t kTerms, size_t kCount>
HWY_INLINE void hornerFromTop(tD d, const double* c, const tV (&x)[kCount], tV (&r)[kCount]) {
    static_assert(kTerms >= 1);
    QZ_EACH_VECTOR
    for (size_t j = 0; j < kCount; ++j)
        r[j] = hn::Set(d, c[kTerms - 1]);
    for (size_t k = kTerms - 1; k-- > 0;) {
        const tV ck = hn::Set(d, c[k]);
        QZ_EACH_VECTOR
        for (size_t j = 0; j < kCount; ++j)
            r[j] = hn::MulAdd(r[j], x[j], ck);
    }
}

// Calls f with std::integral_constant<size_t, count> for counts up to kMaxUnrolledTerms, so that
// Horner steps unroll at compile time; with 0 beyond.
constexpr size_t kMaxUnrolledTerms = 16;
template <size_t kTerms = 1, class tF> HWY_INLINE void withTerms(size_t count, const tF& f) {
    if constexpr (kTerms > kMaxUnrolledTerms)
        f(std::integral_constant<size_t, 0>());
    else if (count == kTerms)
        f(std::integral_constant<size_t, kTerms>());
    else
        withTerms<kTerms + 1>(count, f);
}

// Horner in ascending powers after the map. kTerms > 0: the count is known at compile time and the
// Horner steps unroll; 0: a loop over count.
template <size_t kTerms> struct tPolynomialOp {
    tAffineMap map;
    bool identity;
    const double* c;
    size_t count;
    template <size_t kCount> HWY_INLINE void apply(tD d, tV (&x)[kCount]) const {
        applyAffine(d, map, identity, x);
        tV r[kCount];
        if constexpr (kTerms > 0) {
            hornerFromTop<kTerms>(d, c, x, r);
        } else {
            QZ_EACH_VECTOR
            for (size_t j = 0; j < kCount; ++j)
                r[j] = hn::Set(d, c[count - 1]);
            for (size_t k = count - 1; k-- > 0;) {
                const tV ck = hn::Set(d, c[k]);
                QZ_EACH_VECTOR
                for (size_t j = 0; j < kCount; ++j)
                    r[j] = hn::MulAdd(r[j], x[j], ck);
            }
        }
        QZ_EACH_VECTOR
        for (size_t j = 0; j < kCount; ++j)
            x[j] = r[j];
    }
};

// op, plus addend.m x + addend.b of the vectors op was given.
template <class tOp> struct tAdding {
    tOp op;
    tAffineMap addend;
    template <size_t kCount> HWY_INLINE void apply(tD d, tV (&x)[kCount]) const {
        tV plus[kCount];
        const tV m = hn::Set(d, addend.m);
        const tV b = hn::Set(d, addend.b);
        QZ_EACH_VECTOR
        for (size_t j = 0; j < kCount; ++j)
            plus[j] = hn::MulAdd(m, x[j], b);
        op.template apply<kCount>(d, x);
        QZ_EACH_VECTOR
        for (size_t j = 0; j < kCount; ++j)
            x[j] = hn::Add(x[j], plus[j]);
    }
};

// Holds values within [minimum, maximum]; NaN stays NaN (infinite limits hold nothing).
struct tClampOp {
    double minimum;
    double maximum;
    template <size_t kCount> HWY_INLINE void apply(tD d, tV (&x)[kCount]) const {
        const tV low = hn::Set(d, minimum);
        const tV high = hn::Set(d, maximum);
        QZ_EACH_VECTOR
        for (size_t j = 0; j < kCount; ++j) {
#if HWY_ARCH_X86 && HWY_TARGET != HWY_SCALAR && HWY_TARGET != HWY_EMU128
            // x86's min and max return their second operand when either is NaN: two instructions
            // instead of four, and a NaN sample stays NaN.
            x[j] = hn::Min(high, hn::Max(low, x[j]));
#elif HWY_TARGET == HWY_SCALAR
            // One lane: the comparisons themselves, without the masks' bit operations.
            const double v = hn::GetLane(x[j]);
            x[j] = hn::Set(d, v < minimum ? minimum : v > maximum ? maximum : v);
#else
            const tV raised = hn::IfThenElse(hn::Lt(x[j], low), low, x[j]);
            x[j] = hn::IfThenElse(hn::Gt(raised, high), high, raised);
#endif
        }
    }
};

// op after holding each sample within limits: a converter's saturation folded into the first
// kernel's load.
template <class tOp> struct tHolding {
    tClampOp limits;
    tOp op;
    template <size_t kCount> HWY_INLINE void apply(tD d, tV (&x)[kCount]) const {
        limits.template apply<kCount>(d, x);
        op.template apply<kCount>(d, x);
    }
};

// Runs op over from[0, n) into to[0, n) (the same buffer or apart): kGroup vectors at a time,
// then single vectors, then the last partial vector through a copy padded with the last value (so
// padding lanes never change a group's choices, and nothing outside the buffers is read or
// written). kGroup vectors go together (an op that keeps masks per vector may want fewer).
template <size_t kGroup = kUnroll, class tOp>
HWY_INLINE void convertFrom(const double* from, double* to, size_t n, const tOp& op) {
    const tD d;
    const size_t lanes = hn::Lanes(d);
    size_t i = 0;
    for (; i + kGroup * lanes <= n; i += kGroup * lanes) {
        tV x[kGroup];
        QZ_EACH_VECTOR
        for (size_t j = 0; j < kGroup; ++j)
            x[j] = hn::LoadU(d, from + i + j * lanes);
        op.template apply<kGroup>(d, x);
        QZ_EACH_VECTOR
        for (size_t j = 0; j < kGroup; ++j)
            hn::StoreU(x[j], d, to + i + j * lanes);
    }
    for (; i + lanes <= n; i += lanes) {
        tV x[1] = {hn::LoadU(d, from + i)};
        op.template apply<1>(d, x);
        hn::StoreU(x[0], d, to + i);
    }
    if (i == n)
        return;
    constexpr size_t kMaxLanes = hn::MaxLanes(tD());
    HWY_ALIGN double tail[kMaxLanes];
    for (size_t j = 0; j < kMaxLanes; ++j)
        tail[j] = from[i + j < n ? i + j : n - 1];
    tV x[1] = {hn::Load(d, tail)};
    op.template apply<1>(d, x);
    hn::Store(x[0], d, tail);
    std::memcpy(to + i, tail, (n - i) * sizeof(double));
}

// The same in place.
template <size_t kGroup = kUnroll, class tOp>
HWY_INLINE void convertInPlace(double* HWY_RESTRICT values, size_t n, const tOp& op) {
    convertFrom<kGroup>(values, values, n, op);
}

} // namespace HWY_NAMESPACE
} // namespace nQZBRIV100
HWY_AFTER_NAMESPACE();

#endif
