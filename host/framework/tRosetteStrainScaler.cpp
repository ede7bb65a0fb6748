// The rosette strain scaler: the strains of two or three gages of a rosette to one quantity of the
// plane strain they measure. Its kernel is compiled once per vector target (see vectorKernels.h).
//
// Geometry (gage angles from gage A, counterclockwise):
//   kRosetteType1 tee          A 0, B 90 degrees; two gages, no shear assumed
//   kRosetteType2 rectangular  A 0, B 45, C 90 degrees
//   kRosetteType3 delta        A 0, B 60, C 120 degrees
// In the rosette's frame (x' along gage A), from the strain at angle t,
// e(t) = (ex + ey) / 2 + (ex - ey) / 2 cos 2t + gxy / 2 sin 2t:
//   tee          ex' = A, ey' = B,                  gxy' = 0
//   rectangular  ex' = A, ey' = C,                  gxy' = 2 B - A - C
//   delta        ex' = A, ey' = (2 B + 2 C - A) / 3, gxy' = 2 (B - C) / sqrt(3)
// The orientation p (degrees) is the angle from the result's x axis to gage A, counterclockwise:
// with c = (ex' + ey') / 2, d' = (ex' - ey') / 2 and g' = gxy' / 2,
//   d = d' cos 2p - g' sin 2p,  g = d' sin 2p + g' cos 2p,  ex = c + d,  ey = c - d,  gxy = 2 g.
// Quantities (strains as the gages give them, angles in degrees, counterclockwise from x):
//   kRosetteMeasurement1 principal strain e1 = c + sqrt(d^2 + g^2)
//   kRosetteMeasurement2 principal strain e2 = c - sqrt(d^2 + g^2)
//   kRosetteMeasurement3 principal angle, of e1: atan2(g, d) / 2, in (-90, 90]
//   kRosetteMeasurement4 ex
//   kRosetteMeasurement5 ey
//   kRosetteMeasurement6 engineering shear strain gxy
//   kRosetteMeasurement7 maximum engineering shear strain e1 - e2 = 2 sqrt(d^2 + g^2)
//   kRosetteMeasurement8 its angle, the principal angle less 45: atan2(-d, g) / 2, in (-90, 90]
// Every quantity is one of three forms over three linear combinations u, v, w of the gages:
// u; u + s sqrt(v^2 + w^2); k atan2(v, w). The creator folds the geometry, the orientation and the
// affine stages below each gage into the combinations.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "tRosetteStrainScaler.cpp"
#include <hwy/foreach_target.h> // IWYU pragma: keep
#include <hwy/highway.h>

#include <hwy/contrib/math/math-inl.h>

#include <cstddef>
#include <cstdint>

#include "vectorKernels-inl.h"
#include "vectorKernels.h"

#include "rosetteKernel.h"

HWY_BEFORE_NAMESPACE();
namespace nQZBRIV100 {
namespace HWY_NAMESPACE {

// A combination of the gages held in vectors: k[0] a + k[1] b + k[2] c + k[3].
template <bool kThird, class tTag> struct tCombination {
    using tVec = hn::Vec<tTag>;
    tVec k[4];
    HWY_INLINE tCombination(tTag d, const double* r) {
        for (size_t j = 0; j < 4; ++j)
            k[j] = hn::Set(d, r[j]);
    }
    HWY_INLINE tVec operator()(tVec a, tVec b, tVec c) const {
        tVec sum = hn::MulAdd(k[1], b, hn::MulAdd(k[0], a, k[3]));
        if constexpr (kThird)
            sum = hn::MulAdd(k[2], c, sum);
        return sum;
    }
};

// atan2(y, x) from the library's atan over [0, 1] and the quadrant: |y| > |x| takes pi/2 less
// the atan of the ratio the other way up, x < 0 the angle from pi, y < 0 the angle's negation. A
// zero x counts as positive (equal strains have the angle 0); NaN stays NaN.
template <class tTag, class tVec> HWY_INLINE tVec angleOf(tTag d, tVec y, tVec x) {
    const tVec ax = hn::Abs(x), ay = hn::Abs(y);
    const auto steep = hn::Gt(ay, ax);
    const tVec top = hn::IfThenElse(steep, ax, ay);
    const tVec bottom = hn::IfThenElse(steep, ay, ax);
    const tVec zero = hn::Zero(d);
    // 0 / 0 where both are 0.
    const tVec ratio = hn::IfThenElse(hn::Eq(bottom, zero), zero, hn::Div(top, bottom));
    tVec r = hn::Atan(d, ratio);
    r = hn::IfThenElse(steep, hn::Sub(hn::Set(d, 1.5707963267948966), r), r);
    r = hn::IfThenElse(hn::Lt(x, zero), hn::Sub(hn::Set(d, 3.141592653589793), r), r);
    return hn::IfThenElse(hn::Lt(y, zero), hn::Neg(r), r);
}

// The quantity of the vector at i.
template <tRosetteForm kForm, bool kThird, class tTag, class tVec>
HWY_INLINE void rosetteVector(tTag d, double* HWY_RESTRICT values, const double* HWY_RESTRICT second,
                              const double* HWY_RESTRICT third, size_t i, const tCombination<kThird, tTag>& u,
                              const tCombination<kThird, tTag>& v, const tCombination<kThird, tTag>& w,
                              tVec sign, tVec angleScale) {
    const tVec a = hn::LoadU(d, values + i);
    const tVec b = hn::LoadU(d, second + i);
    tVec c = a;
    if constexpr (kThird)
        c = hn::LoadU(d, third + i);
    if constexpr (kForm == tRosetteForm::kLinear) {
        hn::StoreU(u(a, b, c), d, values + i);
    } else if constexpr (kForm == tRosetteForm::kRoot) {
        const tVec vi = v(a, b, c), wi = w(a, b, c);
        const tVec root = hn::Sqrt(hn::MulAdd(vi, vi, hn::Mul(wi, wi)));
        hn::StoreU(hn::MulAdd(sign, root, u(a, b, c)), d, values + i);
    } else {
        hn::StoreU(hn::Mul(angleScale, angleOf(d, v(a, b, c), w(a, b, c))), d, values + i);
    }
}

// From start to the last whole vector of tTag's lanes, kGroup vectors at a time while they last;
// returns where it stopped. The parameters go into registers first: stores through values cannot
// then make them reload.
template <tRosetteForm kForm, bool kThird, size_t kGroup, class tTag>
HWY_INLINE size_t rosetteVectors(tTag d, double* HWY_RESTRICT values, const double* HWY_RESTRICT second,
                                 const double* HWY_RESTRICT third, size_t start, size_t n,
                                 const tRosetteParameters& p) {
    const size_t lanes = hn::Lanes(d);
    const tCombination<kThird, tTag> u(d, p.u), v(d, p.v), w(d, p.w);
    const auto sign = hn::Set(d, p.sign);
    const auto angleScale = hn::Set(d, p.angleScale);
    size_t i = start;
    for (; i + kGroup * lanes <= n; i += kGroup * lanes) {
        QZ_EACH_VECTOR
        for (size_t j = 0; j < kGroup; ++j)
            rosetteVector<kForm, kThird>(d, values, second, third, i + j * lanes, u, v, w, sign, angleScale);
    }
    for (; i + lanes <= n; i += lanes)
        rosetteVector<kForm, kThird>(d, values, second, third, i, u, v, w, sign, angleScale);
    return i;
}

template <tRosetteForm kForm, bool kThird>
HWY_INLINE void rosetteForm(double* values, const double* second, const double* third, size_t n,
                            const tRosetteParameters& p) {
    const size_t i = rosetteVectors<kForm, kThird, kUnroll>(tD(), values, second, third, 0, n, p);
    // The rest one lane at a time, with the vectors' arithmetic.
    rosetteVectors<kForm, kThird, 1>(hn::CappedTag<double, 1>(), values, second, third, i, n, p);
}

void rosetteKernel(double* values, const double* second, const double* third, size_t n,
                   const tRosetteParameters& p, tRosetteForm form) {
    if (third) {
        if (form == tRosetteForm::kLinear)
            rosetteForm<tRosetteForm::kLinear, true>(values, second, third, n, p);
        else if (form == tRosetteForm::kRoot)
            rosetteForm<tRosetteForm::kRoot, true>(values, second, third, n, p);
        else
            rosetteForm<tRosetteForm::kAngle, true>(values, second, third, n, p);
    } else {
        if (form == tRosetteForm::kLinear)
            rosetteForm<tRosetteForm::kLinear, false>(values, second, nullptr, n, p);
        else if (form == tRosetteForm::kRoot)
            rosetteForm<tRosetteForm::kRoot, false>(values, second, nullptr, n, p);
        else
            rosetteForm<tRosetteForm::kAngle, false>(values, second, nullptr, n, p);
    }
}

} // namespace HWY_NAMESPACE
} // namespace nQZBRIV100
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
#include <cmath>
#include <cstring>
#include <utility>

#include "multipleInputScaler.h"
#include "qzbriv/tScalerFactory.h"
#include "qzcaba/namedConstants.h"
#include "qzcabs/tVector.h"
#include "sampleAccess.h"
#include "sensorScalers.h"

namespace nQZBRIV100 {

HWY_EXPORT(rosetteKernel);

void rosetteKernel(double* values, const double* second, const double* third, size_t n,
                   const tRosetteParameters& parameters, tRosetteForm form) {
    HWY_DYNAMIC_DISPATCH(rosetteKernel)(values, second, third, n, parameters, form);
}

namespace {

using nQZTRAX100::tStatus2;

constexpr char kComponent[] = "qzcabfu";
constexpr char kSource[] = "host/framework/tScalerFactory";

constexpr double kPi = 3.141592653589793;

// Blocks that start on a cache line: unaligned wide loads cost the kernel a third (measured).
constexpr size_t kLine = 64 / sizeof(double);
double* onCacheLine(double* at) {
    const uintptr_t address = reinterpret_cast<uintptr_t>(at);
    return reinterpret_cast<double*>((address + 63) & ~uintptr_t{63});
}

// The gages' scalers, a block at a time: gage A fills the output block, B and C scratch blocks
// that start as copies of it, so that every gage sees the same request; then the kernel.
class tRosetteStrainScaler final : public tMultipleInputScaler<3> {
public:
    // Takes over the references on the gages (null: the gage passes the buffer as it is; third is
    // read only with three gages).
    tRosetteStrainScaler(nQZCABS100::tVector<double>&& scratch, const tRosetteParameters& parameters,
                         tRosetteForm form, bool threeGages, iScaler* const (&gages)[3])
        : tMultipleInputScaler<3>(gages), _scratch(std::move(scratch)), _parameters(parameters), _form(form),
          _threeGages(threeGages) {}

    void scaleSamples(void* output, uint32_t outputStrideBytes, const void* input, uint32_t inputStrideBytes,
                      int32_t inputDataType, uint64_t count, int32_t outputDataType,
                      tStatus2& status) override {
        if (!acceptRequest(output, outputStrideBytes, count, outputDataType, status))
            return;
        const size_t inputStep = inputStrideBytes ? inputStrideBytes : scalerDataTypeSize(inputDataType);
        double* second = onCacheLine(_scratch.data());
        double* third = _threeGages ? second + kBlockSamples : nullptr;
        for (uint64_t start = 0; start < count; start += kBlockSamples) {
            const size_t n =
                count - start < kBlockSamples ? static_cast<size_t>(count - start) : kBlockSamples;
            unsigned char* out = static_cast<unsigned char*>(output) + start * outputStrideBytes;
            const void* in = input ? static_cast<const unsigned char*>(input) + start * inputStep : nullptr;
            const bool packed = isPacked(out, outputStrideBytes);
            double local[kBlockSamples];
            double* first = packed ? reinterpret_cast<double*>(out) : local;
            if (!packed)
                for (size_t i = 0; i < n; ++i)
                    local[i] = tStrided{out, outputStrideBytes}.load(i);
            std::memcpy(second, first, n * sizeof(double));
            if (third)
                std::memcpy(third, first, n * sizeof(double));
            if (_inputs[0])
                _inputs[0]->scaleSamples(out, outputStrideBytes, in, inputStrideBytes, inputDataType, n,
                                         outputDataType, status);
            if (_inputs[1])
                _inputs[1]->scaleSamples(second, sizeof(double), in, inputStrideBytes, inputDataType, n,
                                         outputDataType, status);
            if (third && _inputs[2])
                _inputs[2]->scaleSamples(third, sizeof(double), in, inputStrideBytes, inputDataType, n,
                                         outputDataType, status);
            if (status.isFatal())
                return;
            if (packed) {
                rosetteKernel(first, second, third, n, _parameters, _form);
                continue;
            }
            const tStrided samples{out, outputStrideBytes};
            for (size_t i = 0; i < n; ++i)
                local[i] = samples.load(i);
            rosetteKernel(local, second, third, n, _parameters, _form);
            for (size_t i = 0; i < n; ++i)
                samples.store(i, local[i]);
        }
    }

private:
    nQZCABS100::tVector<double> _scratch;
    tRosetteParameters _parameters;
    tRosetteForm _form;
    bool _threeGages;
};

// A combination as factors of the gages A, B, C and a constant.
struct tRow {
    double k[4];
};
tRow operator+(const tRow& x, const tRow& y) {
    return {{x.k[0] + y.k[0], x.k[1] + y.k[1], x.k[2] + y.k[2], x.k[3] + y.k[3]}};
}
tRow operator*(double s, const tRow& x) {
    return {{s * x.k[0], s * x.k[1], s * x.k[2], s * x.k[3]}};
}

constexpr tRow kGageA{{1.0, 0.0, 0.0, 0.0}};
constexpr tRow kGageB{{0.0, 1.0, 0.0, 0.0}};
constexpr tRow kGageC{{0.0, 0.0, 1.0, 0.0}};

struct tFrame {
    tRow center; // (ex + ey) / 2
    tRow half;   // (ex - ey) / 2
    tRow shear;  // gxy / 2
};

// The rosette's frame, then turned by the orientation into the result's.
tFrame resultFrame(uint32_t rosetteType, double orientationDegrees) {
    tRow ex = kGageA;
    tRow ey = kGageB;
    tRow shear = 0.0 * kGageA;
    if (rosetteType == nQZCABA100::kRosetteType2) {
        ey = kGageC;
        shear = kGageB + (-0.5) * (kGageA + kGageC);
    } else if (rosetteType == nQZCABA100::kRosetteType3) {
        ey = (1.0 / 3.0) * ((-1.0) * kGageA + 2.0 * kGageB + 2.0 * kGageC);
        shear = (1.0 / std::sqrt(3.0)) * (kGageB + (-1.0) * kGageC);
    }
    const tRow center = 0.5 * (ex + ey);
    const tRow half = 0.5 * (ex + (-1.0) * ey);
    const double twice = 2.0 * orientationDegrees * kPi / 180.0;
    const double cosine = std::cos(twice), sine = std::sin(twice);
    return {center, cosine * half + (-sine) * shear, sine * half + cosine * shear};
}

// The gage's affine stage taken into the row's factor of it.
void absorbGage(iScaler*& gage, size_t index, tRow* rows[3]) {
    const tAffineMap map = absorbAffineInput(gage);
    for (size_t r = 0; r < 3; ++r) {
        tRow& row = *rows[r];
        row.k[3] += row.k[index] * map.b;
        row.k[index] *= map.m;
    }
}

bool finiteRow(const tRow& row) {
    return allFinite({row.k[0], row.k[1], row.k[2], row.k[3]});
}

} // namespace

iScaler* tScalerFactory::createInputRosetteStrainScaler(uint32_t rosetteType, uint32_t measurementType,
                                                        double orientation, iScaler* first, iScaler* second,
                                                        iScaler* third, tStatus2& status) {
    iScaler* gages[3] = {first, second, third};
    auto giveUp = [&]() -> iScaler* {
        for (iScaler* gage : gages)
            if (gage)
                gage->removeReference();
        return nullptr;
    };
    if (status.isFatal())
        return giveUp();
    const bool knownType =
        rosetteType >= nQZCABA100::kRosetteType1 && rosetteType <= nQZCABA100::kRosetteType3;
    const bool knownMeasurement = measurementType >= nQZCABA100::kRosetteMeasurement1 &&
                                  measurementType <= nQZCABA100::kRosetteMeasurement8;
    const bool threeGages = rosetteType != nQZCABA100::kRosetteType1;
    const tScalerParameter parameters[] = {
        {u"rosette type", static_cast<double>(rosetteType), knownType},
        {u"measurement type", static_cast<double>(measurementType), knownMeasurement},
        {u"orientation", orientation, std::isfinite(orientation)},
    };
    for (const tScalerParameter& parameter : parameters)
        if (!parameter.valid) {
            refuseScalerParameter(u"rosette", parameter, status);
            return giveUp();
        }
    // A null gage would convert the buffer as it stands: never a gage's strain.
    const char16_t* const names[] = {u"first gage", u"second gage", u"third gage"};
    for (size_t i = 0; i < (threeGages ? 3u : 2u); ++i)
        if (!gages[i]) {
            refuseMissingScalerInput(u"rosette", names[i], status);
            return giveUp();
        }
    // A tee reads two gages.
    if (!threeGages && third) {
        third->removeReference();
        gages[2] = nullptr;
    }

    const tFrame frame = resultFrame(rosetteType, orientation);
    tRow u = frame.center, v = frame.half, w = frame.shear;
    tRosetteParameters p{};
    tRosetteForm form = tRosetteForm::kLinear;
    switch (measurementType) {
    case nQZCABA100::kRosetteMeasurement1:
    case nQZCABA100::kRosetteMeasurement2:
        form = tRosetteForm::kRoot;
        p.sign = measurementType == nQZCABA100::kRosetteMeasurement1 ? 1.0 : -1.0;
        break;
    case nQZCABA100::kRosetteMeasurement3:
        form = tRosetteForm::kAngle;
        v = frame.shear;
        w = frame.half;
        break;
    case nQZCABA100::kRosetteMeasurement4:
        u = frame.center + frame.half;
        break;
    case nQZCABA100::kRosetteMeasurement5:
        u = frame.center + (-1.0) * frame.half;
        break;
    case nQZCABA100::kRosetteMeasurement6:
        u = 2.0 * frame.shear;
        break;
    case nQZCABA100::kRosetteMeasurement7:
        form = tRosetteForm::kRoot;
        p.sign = 2.0;
        u = 0.0 * frame.center;
        break;
    default: // kRosetteMeasurement8
        form = tRosetteForm::kAngle;
        v = (-1.0) * frame.half;
        w = frame.shear;
        break;
    }
    p.angleScale = 90.0 / kPi;
    // Linear stages below the gages run inside the kernel.
    tRow* rows[3] = {&u, &v, &w};
    for (size_t i = 0; i < 3; ++i)
        if (gages[i])
            absorbGage(gages[i], i, rows);
    if (!finiteRow(u) || !finiteRow(v) || !finiteRow(w)) {
        refuseScalerParameter(u"rosette", {u"orientation", orientation, false}, status);
        return giveUp();
    }
    std::memcpy(p.u, u.k, sizeof p.u);
    std::memcpy(p.v, v.k, sizeof p.v);
    std::memcpy(p.w, w.k, sizeof p.w);

    nQZCABS100::tVector<double> scratch;
    if (!scratch.resize((threeGages ? 2 : 1) * kBlockSamples + kLine)) {
        QZ_RAISE(status, nQZCABA100::kErrorOutOfMemory, nullptr);
        return giveUp();
    }
    auto* scaler = new tRosetteStrainScaler(std::move(scratch), p, form, threeGages, gages);
    if (!scaler) {
        QZ_RAISE(status, nQZCABA100::kErrorOutOfMemory, nullptr);
        return giveUp();
    }
    return scaler;
}

} // namespace nQZBRIV100
#endif
