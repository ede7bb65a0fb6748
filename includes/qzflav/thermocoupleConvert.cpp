/*
 * Converts between sensor readings and physical quantities for thermocouples, RTDs, thermistors
 * and strain-gage bridges. The thermocouple code finds a type's row in kTypes, picks a polynomial
 * by comparing the input with ascending bounds, and evaluates it. tcConvert does this for both
 * directions, two wrappers around it scale between volts and microvolts, and getThermocoupleTable
 * samples the same forward function at every whole degree. The RTD, thermistor and bridge
 * functions work from their arguments with closed formulas or short iterations. Constants are the
 * only shared state, so calls may come in any order.
 */
#include "qzflav/thermocoupleConvert.h"
#include "qzcaba/namedConstants.h"

#include <cmath>
#include <cstdint>

#include "qztrax/tStatus2.h"

namespace nQZFLAV100 {

namespace {

using nQZCABS100::tVector;
using nQZTRAX100::tStatus2;

constexpr char kComponent[] = "qztovku";
constexpr char kSource[] = "includes/qzflav/thermocoupleConvert";

using nQZCABA100::kErrorOperationNotSupported;

// Voltages in microvolts, temperatures in degrees Celsius.
// BEGIN generated polynomial sets (scripts/generateThermocoupleTables.py)
// clang-format off
// Type B.
constexpr tPolynomialSet kForwardB = {
    1,
    {630.615},
    {
        {7,
         {
             0.0,
             -2.465081834600e-01,
             5.904042117100e-03,
             -1.325793163600e-06,
             1.566829190100e-09,
             -1.694452924000e-12,
             6.299034709400e-16,
         }},
        {9,
         {
             -3.893816862100e+03,
             2.857174747000e+01,
             -8.488510478500e-02,
             1.578528016400e-04,
             -1.683534486400e-07,
             1.110979401300e-10,
             -4.451543103300e-14,
             9.897564082100e-18,
             -9.379133028900e-22,
         }},
    },
};
// Inverse sets take microvolts, so their bounds are microvolts too. The low end does not mirror
// kForwardB: 0 degC gives 0 microvolts, but 0 microvolts comes back as the first coefficient,
// about 98.4 degC.
constexpr tPolynomialSet kInverseB = {
    1,
    {2431.0},
    {
        {9,
         {
             9.842332100e+01,
             6.997150000e-01,
             -8.476530400e-04,
             1.005264400e-06,
             -8.334595200e-10,
             4.550854200e-13,
             -1.552303700e-16,
             2.988675000e-20,
             -2.474286000e-24,
         }},
        {9,
         {
             2.131507100e+02,
             2.851050400e-01,
             -5.274288700e-05,
             9.916080400e-09,
             -1.296530300e-12,
             1.119587000e-16,
             -6.062519900e-21,
             1.866169600e-25,
             -2.487858500e-30,
         }},
    },
};
// Type E.
constexpr tPolynomialSet kForwardE = {
    1,
    {0.0},
    {
        {14,
         {
             0.0,
             5.866550870800e+01,
             4.541097712400e-02,
             -7.799804868600e-04,
             -2.580016084300e-05,
             -5.945258305700e-07,
             -9.321405866700e-09,
             -1.028760553400e-10,
             -8.037012362100e-13,
             -4.397949739100e-15,
             -1.641477635500e-17,
             -3.967361951600e-20,
             -5.582732872100e-23,
             -3.465784201300e-26,
         }},
        {11,
         {
             0.0,
             5.866550871000e+01,
             4.503227558200e-02,
             2.890840721200e-05,
             -3.305689665200e-07,
             6.502440327000e-10,
             -1.919749550400e-13,
             -1.253660049700e-15,
             2.148921756900e-18,
             -1.438804178200e-21,
             3.596089948100e-25,
         }},
    },
};
// Both ranges have a zero constant term, so they meet at exactly 0 microvolts and 0 degC.
constexpr tPolynomialSet kInverseE = {
    1,
    {0.0},
    {
        {9,
         {
             0.0,
             1.697728800e-02,
             -4.351497000e-07,
             -1.585969700e-10,
             -9.250287100e-14,
             -2.608431400e-17,
             -4.136019900e-21,
             -3.403403000e-25,
             -1.156489000e-29,
         }},
        {10,
         {
             0.0,
             1.705703500e-02,
             -2.330175900e-07,
             6.543558500e-12,
             -7.356274900e-17,
             -1.789600100e-21,
             8.403616500e-26,
             -1.373587900e-30,
             1.062982300e-35,
             -3.244708700e-41,
         }},
    },
};
// Type J.
constexpr tPolynomialSet kForwardJ = {
    1,
    {760.0},
    {
        {9,
         {
             0.0,
             5.038118781500e+01,
             3.047583693000e-02,
             -8.568106572000e-05,
             1.322819529500e-07,
             -1.705295833700e-10,
             2.094809069700e-13,
             -1.253839533600e-16,
             1.563172569700e-20,
         }},
        {6,
         {
             2.964562568100e+05,
             -1.497612778600e+03,
             3.178710392400e+00,
             -3.184768670100e-03,
             1.572081900400e-06,
             -3.069136905600e-10,
         }},
    },
};
// The second bound is the forward curve's own break seen from the other side: kForwardJ at 760
// degC gives about 42919 microvolts. Changing a break in one set without the other makes the two
// directions disagree there.
constexpr tPolynomialSet kInverseJ = {
    2,
    {0.0, 42919.0},
    {
        {9,
         {
             0.0,
             1.952826800e-02,
             -1.228618500e-06,
             -1.075217800e-09,
             -5.908693300e-13,
             -1.725671300e-16,
             -2.813151300e-20,
             -2.396337000e-24,
             -8.382332100e-29,
         }},
        {8,
         {
             0.0,
             1.978425000e-02,
             -2.001204000e-07,
             1.036969000e-11,
             -2.549687000e-16,
             3.585153000e-21,
             -5.344285000e-26,
             5.099890000e-31,
         }},
        {6,
         {
             -3.113581870e+03,
             3.005436840e-01,
             -9.947732300e-06,
             1.702766300e-10,
             -1.430334680e-15,
             4.738860840e-21,
         }},
    },
};
// Type K.
constexpr tPolynomialSet kForwardK = {
    1,
    {0.0},
    {
        {11,
         {
             0.0,
             3.945012802500e+01,
             2.362237359800e-02,
             -3.285890678400e-04,
             -4.990482877700e-06,
             -6.750905917300e-08,
             -5.741032742800e-10,
             -3.108887289400e-12,
             -1.045160936500e-14,
             -1.988926687800e-17,
             -1.632269748600e-20,
         }},
        {10,
         {
             -1.760041368600e+01,
             3.892120497500e+01,
             1.855877003200e-02,
             -9.945759287400e-05,
             3.184094571900e-07,
             -5.607284488900e-10,
             5.607505905900e-13,
             -3.202072000300e-16,
             9.715114715200e-20,
             -1.210472127500e-23,
         }},
    },
};
// Three ranges for two bounds: up to and including 0, then up to and including 20644, then
// everything above. The exponential term of the forward direction has no counterpart here, since
// these polynomials yield the temperature on their own.
constexpr tPolynomialSet kInverseK = {
    2,
    {0.0, 20644.0},
    {
        {9,
         {
             0.0,
             2.517346200e-02,
             -1.166287800e-06,
             -1.083363800e-09,
             -8.977354000e-13,
             -3.734237700e-16,
             -8.663264300e-20,
             -1.045059800e-23,
             -5.192057700e-28,
         }},
        {10,
         {
             0.0,
             2.508355000e-02,
             7.860106000e-08,
             -2.503131000e-10,
             8.315270000e-14,
             -1.228034000e-17,
             9.804036000e-22,
             -4.413030000e-26,
             1.057734000e-30,
             -1.052755000e-35,
         }},
        {7,
         {
             -1.318058000e+02,
             4.830222000e-02,
             -1.646031000e-06,
             5.464731000e-11,
             -9.650715000e-16,
             8.802193000e-21,
             -3.110810000e-26,
         }},
    },
};
// Type N.
constexpr tPolynomialSet kForwardN = {
    1,
    {0.0},
    {
        {9,
         {
             0.0,
             2.615910596200e+01,
             1.095748422800e-02,
             -9.384111155400e-05,
             -4.641203975900e-08,
             -2.630335771600e-09,
             -2.265343800300e-11,
             -7.608930079100e-14,
             -9.341966783500e-17,
         }},
        {11,
         {
             0.0,
             2.592939460100e+01,
             1.571014188000e-02,
             4.382562723700e-05,
             -2.526116979400e-07,
             6.431181933900e-10,
             -1.006347151900e-12,
             9.974533899200e-16,
             -6.086324560700e-19,
             2.084922933900e-22,
             -3.068219615100e-26,
         }},
    },
};
// Every set holds one more range than its boundCount, and each range's leading number has to equal
// the length of its coefficient list, because evaluation trusts that count.
constexpr tPolynomialSet kInverseN = {
    2,
    {0.0, 20613.0},
    {
        {10,
         {
             0.0,
             3.843684700e-02,
             1.101048500e-06,
             5.222931200e-09,
             7.206052500e-12,
             5.848858600e-15,
             2.775491600e-18,
             7.707516600e-22,
             1.158266500e-25,
             7.313886800e-30,
         }},
        {8,
         {
             0.0,
             3.868960000e-02,
             -1.082670000e-06,
             4.702050000e-11,
             -2.121690000e-18,
             -1.172720000e-19,
             5.392800000e-24,
             -7.981560000e-29,
         }},
        {6,
         {
             1.972485000e+01,
             3.300943000e-02,
             -3.915159000e-07,
             9.855391000e-12,
             -1.274371000e-16,
             7.767022000e-22,
         }},
    },
};
// Type R.
constexpr tPolynomialSet kForwardR = {
    2,
    {1064.18, 1664.5},
    {
        {10,
         {
             0.0,
             5.289617297650e+00,
             1.391665897820e-02,
             -2.388556930170e-05,
             3.569160010630e-08,
             -4.623476662980e-11,
             5.007774410340e-14,
             -3.731058861910e-17,
             1.577164823670e-20,
             -2.810386252510e-24,
         }},
        {6,
         {
             2.951579253160e+03,
             -2.520612513320e+00,
             1.595645018650e-02,
             -7.640859475760e-06,
             2.053052910240e-09,
             -2.933596681730e-13,
         }},
        {5,
         {
             1.522321182090e+05,
             -2.688198885450e+02,
             1.712802804710e-01,
             -3.458957064530e-05,
             -9.346339710460e-12,
         }},
    },
};
// Four ranges against three in kForwardR, so range indexes of the two directions do not
// correspond. The first bound, 1923 microvolts, lies at about 250 degC, where the forward set has
// no break.
constexpr tPolynomialSet kInverseR = {
    3,
    {1923.0, 13228.0, 19739.0},
    {
        {11,
         {
             0.0,
             1.889138000e-01,
             -9.383529000e-05,
             1.306861900e-07,
             -2.270358000e-10,
             3.514565900e-13,
             -3.895390000e-16,
             2.823947100e-19,
             -1.260728100e-22,
             3.135361100e-26,
             -3.318776900e-30,
         }},
        {10,
         {
             1.334584505e+01,
             1.472644573e-01,
             -1.844024844e-05,
             4.031129726e-09,
             -6.249428360e-13,
             6.468412046e-17,
             -4.458750426e-21,
             1.994710149e-25,
             -5.313401790e-30,
             6.481976217e-35,
         }},
        {6,
         {
             -8.199599416e+01,
             1.553962042e-01,
             -8.342197663e-06,
             4.279433549e-10,
             -1.191577910e-14,
             1.492290091e-19,
         }},
        {5,
         {
             3.406177836e+04,
             -7.023729171e+00,
             5.582903813e-04,
             -1.952394635e-08,
             2.560740231e-13,
         }},
    },
};
// Type S.
constexpr tPolynomialSet kForwardS = {
    2,
    {1064.18, 1664.5},
    {
        {9,
         {
             0.0,
             5.403133086310e+00,
             1.259342897400e-02,
             -2.324779686890e-05,
             3.220288230360e-08,
             -3.314651963890e-11,
             2.557442517860e-14,
             -1.250688713930e-17,
             2.714431761450e-21,
         }},
        {5,
         {
             1.329004440850e+03,
             3.345093113440e+00,
             6.548051928180e-03,
             -1.648562592090e-06,
             1.299896051740e-11,
         }},
        {5,
         {
             1.466282326360e+05,
             -2.584305167520e+02,
             1.636935746410e-01,
             -3.304390469870e-05,
             -9.432236906120e-12,
         }},
    },
};
// Coefficients run from the constant term upwards, so entry i multiplies the i-th power of the
// microvolts.
constexpr tPolynomialSet kInverseS = {
    3,
    {1874.0, 11950.0, 17536.0},
    {
        {10,
         {
             0.0,
             1.849494600e-01,
             -8.005040620e-05,
             1.022374300e-07,
             -1.522485920e-10,
             1.888213430e-13,
             -1.590859410e-16,
             8.230278800e-20,
             -2.341819440e-23,
             2.797862600e-27,
         }},
        {10,
         {
             1.291507177e+01,
             1.466298863e-01,
             -1.534713402e-05,
             3.145945973e-09,
             -4.163257839e-13,
             3.187963771e-17,
             -1.291637500e-21,
             2.183475087e-26,
             -1.447379511e-31,
             8.211272125e-36,
         }},
        {6,
         {
             -8.087801117e+01,
             1.621573104e-01,
             -8.536869453e-06,
             4.719686976e-10,
             -1.441693666e-14,
             2.081618890e-19,
         }},
        {5,
         {
             5.333875126e+04,
             -1.235892298e+01,
             1.092657613e-03,
             -4.265693686e-08,
             6.247205420e-13,
         }},
    },
};
// Type T.
constexpr tPolynomialSet kForwardT = {
    1,
    {0.0},
    {
        {15,
         {
             0.0,
             3.874810636400e+01,
             4.419443434700e-02,
             1.184432310500e-04,
             2.003297355400e-05,
             9.013801955900e-07,
             2.265115659300e-08,
             3.607115420500e-10,
             3.849393988300e-12,
             2.821352192500e-14,
             1.425159477900e-16,
             4.876866228600e-19,
             1.079553927000e-21,
             1.394502706200e-24,
             7.979515392700e-28,
         }},
        {9,
         {
             0.0,
             3.874810636400e+01,
             3.329222788000e-02,
             2.061824340400e-04,
             -2.188225684600e-06,
             1.099688092800e-08,
             -3.081575877200e-11,
             4.547913529000e-14,
             -2.751290167300e-17,
         }},
    },
};
// For example 1000 microvolts falls in the second range: 25.928 - 0.760 + 0.046 - 0.002 gives
// about 25.21 degC.
constexpr tPolynomialSet kInverseT = {
    1,
    {0.0},
    {
        {8,
         {
             0.0,
             2.594919200e-02,
             -2.131696700e-07,
             7.901869200e-10,
             4.252777700e-13,
             1.330447300e-16,
             2.024144600e-20,
             1.266817100e-24,
         }},
        {7,
         {
             0.0,
             2.592800000e-02,
             -7.602961000e-07,
             4.637791000e-11,
             -2.165394000e-15,
             6.048144000e-20,
             -7.293422000e-25,
         }},
    },
};
// Type K's exponential term above 0 degC: a0 in microvolts, a1 per degC squared, a2 in degC.
constexpr double kTypeKA0 = 1.185976000000e+02;
// Negative, so the term is a bell curve that fades on both sides of kTypeKA2.
constexpr double kTypeKA1 = -1.183432000000e-04;
// Centre of the bell: at this temperature the exponent is 0 and the term reaches its peak,
// kTypeKA0.
constexpr double kTypeKA2 = 1.269686000000e+02;
// clang-format on
// END generated polynomial sets

struct tThermocoupleType {
    // Lookup key, compared for equality by findType.
    uint32_t type;
    // Lowest and highest whole degrees Celsius of the type. They set the rows of the lookup table
    // and the reported limits, but conversions do not check them: an input outside is evaluated
    // with the nearest end range.
    int32_t minimum;
    int32_t maximum;
    // Points to a constant set with static storage, so it stays valid for the whole run and is
    // never freed.
    const tPolynomialSet* forward;
    const tPolynomialSet* inverse;
};

// One row per supported type; a type without a row is reported as unsupported by the conversions
// and limits, and gives null sets and empty tables elsewhere.
constexpr tThermocoupleType kTypes[] = {
    {kThermocoupleTypeB, 0, 1820, &kForwardB, &kInverseB},
    {kThermocoupleTypeE, -270, 1000, &kForwardE, &kInverseE},
    {kThermocoupleTypeJ, -210, 1200, &kForwardJ, &kInverseJ},
    {kThermocoupleTypeK, -270, 1372, &kForwardK, &kInverseK},
    {kThermocoupleTypeN, -270, 1300, &kForwardN, &kInverseN},
    {kThermocoupleTypeR, -50, 1768, &kForwardR, &kInverseR},
    {kThermocoupleTypeS, -50, 1768, &kForwardS, &kInverseS},
    {kThermocoupleTypeT, -270, 400, &kForwardT, &kInverseT},
};

// Returns a pointer into kTypes, or null for an unknown type, which each caller has to test before
// use.
const tThermocoupleType* findType(uint32_t type) {
    for (const tThermocoupleType& entry : kTypes)
        if (entry.type == type)
            return &entry;
    return nullptr;
}

// Temperature in degC to microvolts. Everything that needs the forward curve should come through
// here rather than evaluate entry.forward directly, or type K loses its exponential term.
double forwardFunction(const tThermocoupleType& entry, double temperature) {
    double microvolts = evaluatePolynomialSet(*entry.forward, temperature);
    // The strict comparison matches selectPolynomialRange, which puts exactly 0 in the lower
    // range. Just above 0 the upper polynomial starts at -17.6 microvolts and the exponential adds
    // about 17.6, so the curve stays continuous; adding the term at 0 itself would shift the
    // result by that amount.
    if (entry.type == kThermocoupleTypeK && temperature > 0.0)
        microvolts += typeKExponentialTerm(temperature);
    return microvolts;
}

// Sentinel rows around every lookup table, beyond any reading.
constexpr double kSentinelMicrovolts = 1000000.0;
constexpr double kSentinelDegrees = 10000000.0;

} // namespace

// Null for an unknown type. For type K the set alone is not the full forward curve: above 0 degC
// the caller must add typeKExponentialTerm.
const tPolynomialSet* getForwardPolynomialTable(uint32_t type) {
    const tThermocoupleType* entry = findType(type);
    return entry ? entry->forward : nullptr;
}

// Null for an unknown type. The set expects microvolts and gives degrees Celsius.
const tPolynomialSet* getInversePolynomialTable(uint32_t type) {
    const tThermocoupleType* entry = findType(type);
    return entry ? entry->inverse : nullptr;
}

// Horner's scheme: starts at the highest power and folds in one coefficient per step, so no powers
// are computed. A range with no coefficients gives 0.
double evaluatePolynomialRange(const tPolynomialRange& range, double x) {
    double r = 0.0;
    // The decrement sits inside the test because size_t cannot go below zero; a plain i >= 0
    // condition would never end.
    for (size_t i = range.coefficientCount; i-- > 0;)
        r = r * x + range.coefficients[i];
    return r;
}

// Index of the first bound not below x. A value equal to a bound belongs to the lower range: with
// bounds 0 and 20644, an x of 0 gives 0, 20644 gives 1 and 20645 gives 2. The bounds must ascend.
uint32_t selectPolynomialRange(const tPolynomialSet& set, double x) {
    uint32_t i = 0;
    // Written as a negated >= so that NaN, which fails every comparison, runs on to the last range
    // and comes out as NaN instead of stopping at the first bound.
    while (i < set.boundCount && !(set.bounds[i] >= x))
        ++i;
    return i;
}

double evaluatePolynomialSet(const tPolynomialSet& set, double x) {
    return evaluatePolynomialRange(set.ranges[selectPolynomialRange(set, x)], x);
}

// Microvolts to add to type K's forward polynomial. It does not check the sign of the temperature
// itself; forwardFunction applies it above 0 degC only.
double typeKExponentialTerm(double temperature) {
    const double d = temperature - kTypeKA2;
    return kTypeKA0 * std::exp(kTypeKA1 * (d * d));
}

// Converts value in place: degC to microvolts for kThermocoupleForward, microvolts to degC for any
// other direction. With a fatal status on entry or an unknown type, value keeps its input, so
// callers have to look at the status before using it.
void tcConvert(double& value, uint32_t type, int32_t direction, tStatus2& status) {
    if (status.isFatal())
        return;
    const tThermocoupleType* entry = findType(type);
    if (!entry) {
        QZ_RAISE(status, kErrorOperationNotSupported, nullptr);
        return;
    }
    // The inverse goes straight to the polynomial set, since only the forward direction has a term
    // outside it.
    value = direction == kThermocoupleForward ? forwardFunction(*entry, value)
                                              : evaluatePolynomialSet(*entry->inverse, value);
}

// Returns volts. If tcConvert fails, value is still the temperature and the result is that number
// divided by a million, so it means something only when the status is good.
double temperatureToThermocoupleVoltage(double temperature, uint32_t type, tStatus2& status) {
    double value = temperature;
    tcConvert(value, type, kThermocoupleForward, status);
    return value / 1000000.0;
}

// Takes volts, returns degC. The scaling comes before the call because the inverse sets and their
// bounds are in microvolts; after a failure the scaled input is returned.
double voltageToThermocoupleTemperature(double volts, uint32_t type, tStatus2& status) {
    double value = volts * 1000000.0;
    // A direction of 0 selects the inverse as long as kThermocoupleForward is not 0.
    tcConvert(value, type, 0, status);
    return value;
}

// Returns 0 on failure, which is also a genuine minimum (type B), so only the status tells the two
// apart.
double getThermocoupleMinTemperature(uint32_t type, tStatus2& status) {
    if (status.isFatal())
        return 0.0;
    const tThermocoupleType* entry = findType(type);
    if (!entry) {
        QZ_RAISE(status, kErrorOperationNotSupported, nullptr);
        return 0.0;
    }
    return entry->minimum;
}

// Upper counterpart of getThermocoupleMinTemperature, with the same 0 on failure.
double getThermocoupleMaxTemperature(uint32_t type, tStatus2& status) {
    if (status.isFatal())
        return 0.0;
    const tThermocoupleType* entry = findType(type);
    if (!entry) {
        QZ_RAISE(status, kErrorOperationNotSupported, nullptr);
        return 0.0;
    }
    return entry->maximum;
}

// Fills two parallel vectors, where row i pairs a rounded microvolt value with its whole degree,
// between two sentinel rows. Type K reserves 1372 + 270 + 3 = 1645 rows: 1643 temperatures and 2
// sentinels. Skipped duplicates can leave fewer. An unknown type or a failed reservation leaves
// both empty.
void getThermocoupleTable(uint32_t type, tVector<double>& microvolts, tVector<double>& degrees) {
    microvolts.clear();
    degrees.clear();
    microvolts.clearAllocationFailure();
    degrees.clearAllocationFailure();
    const tThermocoupleType* entry = findType(type);
    if (!entry)
        return;
    // Built from the forward function each time: the rule fixes the contents, and the caller owns
    // the copy anyway. Room for every row first, so the rows below cannot fail halfway.
    const size_t rows = static_cast<size_t>(entry->maximum - entry->minimum) + 3;
    if (!microvolts.reserve(rows) || !degrees.reserve(rows))
        return;
    microvolts.push_back(-kSentinelMicrovolts);
    degrees.push_back(-kSentinelDegrees);
    for (int32_t t = entry->minimum; t <= entry->maximum; ++t) {
        // + 0.0 turns a rounded -0 into 0.
        const double e = std::round(forwardFunction(*entry, t)) + 0.0;
        // Keeps the first of neighbouring degrees that round to the same microvolt: type B gives 0
        // at 0, 1 and 2 degC, so only 0 stays, and 3 degC adds -1. Just the previous row is
        // compared, so a value can return later; type B dips below zero and reaches 0 again near
        // 40 degC.
        if (t != entry->minimum && e == microvolts.back())
            continue;
        // Both vectors grow together, or the rows would no longer pair up.
        microvolts.push_back(e);
        degrees.push_back(t);
    }
    microvolts.push_back(kSentinelMicrovolts);
    degrees.push_back(kSentinelDegrees);
}

// ---- RTD, thermistor and strain-gage bridge ----

namespace {

// The thermistor's built-in Steinhart-Hart coefficients, and (B0 / (3 C0))^3 as stored.
constexpr double kThermistorA0 = 0.001295361;
// These coefficients give 1/T = A0 + B0 L + C0 L^3, with T in kelvins and L the natural logarithm
// of the resistance.
constexpr double kThermistorB0 = 0.0002343159;
constexpr double kThermistorC0 = 1.018703e-07;
// Depends on B0 and C0, so all three have to change together.
constexpr double kThermistorCardanoTerm = 450711624.36986935;
// Base of the exponential that turns L back into ohms, given to 12 digits; using std::exp instead
// would shift results slightly.
constexpr double kThermistorBase = 2.71828182846;
constexpr double kZeroCelsius = 273.15;

// Ends the RTD iteration when it does not converge, including for NaN, whose differences never
// pass the tolerance test.
constexpr int32_t kRtdMaxSteps = 500;
// In degC, and measured on the change between two passes, not on the error of the result.
constexpr double kRtdStepTolerance = 0.1;

// Absolute tolerance on the cube, not on the root.
constexpr double kCubeTolerance = 1e-6;
// Far above what any finite input needs (about 16000 passes near 1e-6, a few thousand elsewhere):
// the search ends on its own once the step no longer moves the root.
constexpr uint32_t kCubeRootMaxPasses = 1u << 16;

// The resistance is never taken below 0 ohms.
double atLeastZero(double resistance) {
    return resistance < 0.0 ? 0.0 : resistance;
}

} // namespace

// Turns the measured voltage in value into degC, in place. After the lead correction it inverts R
// = r0 (1 + a t + b t^2 + c (t - 100) t^3), where the c term counts only below 0 degC: a closed
// solution serves r >= r0 and an iteration the rest.
void rtdVoltageToTemperature(double& value, double excitationCurrent, double r0, double a, double b, double c,
                             double leadResistance, int32_t wireCount) {
    double r = value / excitationCurrent;
    // Three wires leave one lead in the reading and two wires leave both; other counts are taken
    // as lead-free.
    if (wireCount == 3)
        r -= leadResistance;
    else if (wireCount == 2)
        r -= 2.0 * leadResistance;
    // Must follow the lead correction, which can push a small reading below zero.
    r = atLeastZero(r);
    if (r >= r0) {
        const double r0a = r0 * a;
        // Root of the quadratic with the square root in the denominator, so b may be 0 and nearby
        // numbers are not subtracted. With r0 = 100, a = 3.9083e-3, b = -5.775e-7 and r = 138.5055
        // this is -38.5055 / -0.385055 = 100 degC.
        value = (r0 - r) / (-0.5 * (r0a + std::sqrt(r0a * r0a - 4.0 * r0 * b * (r0 - r))));
        return;
    }
    // First-order temperature, exact if b and c were 0; the loop adds the higher terms to it.
    const double q = (r / r0 - 1.0) / a;
    const double ca = c / a;
    const double ba = b / a;
    double t = -100.0;
    for (int32_t step = 0; step < kRtdMaxSteps; ++step) {
        // The resistance equation solved for its linear term, as a fixed-point step. With r / r0 =
        // 0.8, the coefficients above and c = -4.183e-12, q is -51.17 and t runs -100, -49.48,
        // -50.79, -50.77, where the last change is below the tolerance.
        const double next = ((t * -ca + 100.0 * ca) * t - ba) * t * t + q;
        const bool settled = std::fabs(next - t) <= kRtdStepTolerance;
        t = next;
        if (settled)
            break;
    }
    value = t;
}

// Works with the built-in coefficients: solves the Steinhart-Hart equation for L, takes the
// resistance from it, then applies the excitation. Lead resistance does not enter. At 25 degC with
// no offset, L is about 8.517 and the resistance about 5000 ohms.
double thermistorTemperatureToVoltage(double temperature, int32_t, uint32_t excitationKind, double excitation,
                                      double r1, double offset) {
    const double kelvins = temperature + offset + kZeroCelsius;
    // Constant term of the cubic L^3 + (B0/C0) L + x = 0, which is the equation divided by C0.
    const double x = (kThermistorA0 - 1.0 / kelvins) / kThermistorC0;
    // The stored term is positive, so the radicand is too and the cubic has a single real root. y
    // also exceeds |x| / 2, which gives the two cube roots below opposite signs.
    const double y = std::sqrt(x * x * 0.25 + kThermistorCardanoTerm);
    const double l = cubeRoot(-0.5 * x - y) + cubeRoot(-0.5 * x + y);
    const double r = std::pow(kThermistorBase, l);
    // Voltage divider with the thermistor on the measured side: r equal to r1 gives half the
    // excitation. Otherwise the excitation is a current and Ohm's law applies.
    if (excitationKind == nQZCABA100::kValueVoltage)
        return excitation / (r1 / r + 1.0);
    return r * excitation;
}

// Steinhart-Hart from ohms to kelvins. The offset is taken off here and added back in the
// functions that start from a temperature, so both directions agree only when given the same
// offset.
double thermistorResistanceToKelvins(double resistance, double a, double b, double c, double offset) {
    const double l = std::log(resistance);
    // Without a cubic term an endless L (0 ohms, an open divider) leaves no 0 x infinity.
    const double cubic = c == 0.0 ? 0.0 : c * (l * l * l);
    return 1.0 / (a + b * l + cubic) - offset;
}

// Exact inverse of thermistorResistanceToKelvins apart from the unit, as this one takes degC. It
// solves for L and returns e^L, so a finite L gives a resistance that is not negative.
double thermistorTemperatureToResistance(double temperature, double a, double b, double c, double offset) {
    // c L^3 + b L + (a - 1/T) = 0 for L = ln R, T in kelvins.
    const double constant = a - 1.0 / (temperature + offset + kZeroCelsius);
    double l;
    if (c == 0.0) {
        // Without a cubic term the equation is linear; dividing by c further down would fail.
        l = -constant / b;
    } else {
        // Reduced form L^3 + p L + q = 0; the sign of its discriminant tells one real root from
        // three.
        const double p = b / c;
        const double q = constant / c;
        const double discriminant = 0.25 * q * q + p * p * p / 27.0;
        if (discriminant >= 0.0) {
            const double root = std::sqrt(discriminant);
            l = std::cbrt(-0.5 * q + root) + std::cbrt(-0.5 * q - root);
        } else {
            // Three real roots (p < 0): the largest.
            const double r = 2.0 * std::sqrt(-p / 3.0);
            // Rounding can carry the quotient just past 1 or -1, where acos returns NaN, hence the
            // clamp. A third of the acos angle is at most 60 degrees, so its cosine is at least
            // 0.5, which is why this root is the largest.
            const double cosine = std::fmin(1.0, std::fmax(-1.0, 3.0 * q / (p * r)));
            l = r * std::cos(std::acos(cosine) / 3.0);
        }
        // One Newton step takes off what Cardano's cancellation leaves.
        const double slope = 3.0 * c * l * l + b;
        // The slope is 0 at a repeated root, where the correction would divide by zero; the
        // Cardano value then stands.
        if (slope != 0.0)
            l -= ((c * l * l + b) * l + constant) / slope;
    }
    return std::exp(l);
}

// Voltage an instrument would read, leads included. thermistorVoltageToTemperature undoes it, so
// the lead rules in the two must change together.
double thermistorTemperatureToMeasuredVoltage(double temperature, int32_t wireCount, uint32_t excitationKind,
                                              double excitation, double r1, double leadResistance, double a,
                                              double b, double c, double offset) {
    const double r = thermistorTemperatureToResistance(temperature, a, b, c, offset);
    if (excitationKind == nQZCABA100::kValueVoltage) {
        // With voltage excitation only the three-wire case counts a lead; a two-wire lead
        // resistance is ignored here and in the inverse.
        const double measured = wireCount == 3 ? r + leadResistance : r;
        return excitation * measured / (r1 + measured);
    }
    const double leads = wireCount == 2 ? 2.0 * leadResistance : (wireCount == 3 ? leadResistance : 0.0);
    return (r + leads) * excitation;
}

// Recovers the resistance from the reading, removes the leads and returns degC. A status already
// fatal gives 0, and the status is not otherwise used.
double thermistorVoltageToTemperature(double voltage, int32_t wireCount, uint32_t excitationKind,
                                      double excitation, double r1, double leadResistance, double a, double b,
                                      double c, double offset, tStatus2& status) {
    if (status.isFatal())
        return 0.0;
    double r;
    if (excitationKind == nQZCABA100::kValueVoltage) {
        // Divider solved for the thermistor: 2.5 V of a 5 V excitation with r1 = 5000 gives 5000
        // ohms. A reading equal to the excitation divides by zero and gives an infinite
        // resistance.
        r = voltage * r1 / (excitation - voltage);
        if (wireCount == 3)
            r -= leadResistance;
    } else {
        r = voltage / excitation;
        if (wireCount == 2)
            r -= 2.0 * leadResistance;
        else if (wireCount == 3)
            r -= leadResistance;
    }
    // A negative resistance, as from a reading above the excitation, becomes 0 ohms. With positive
    // b and c, its logarithm of minus infinity makes the reciprocal 0, so the result is -273.15 -
    // offset.
    return thermistorResistanceToKelvins(atLeastZero(r), a, b, c, offset) - kZeroCelsius;
}

// Replaces the bridge voltage in value with strain. Each case is the algebraic inverse of the same
// case in strainToBridgeValue, so a change to one formula needs the matching change in the other.
void bridgeValueToStrain(double& value, uint32_t configuration, double poissonRatio, double gageResistance,
                         double leadResistance, double initialBridgeVoltage, double gageFactor,
                         double gainAdjustment, double excitation) {
    // Change from the unstrained reading as a fraction of the excitation; every formula below
    // works on this ratio.
    const double vr = (value - initialBridgeVoltage) / excitation;
    // Makes up for the signal lost in the leads. It enters the half and quarter bridge formulas
    // only.
    const double k = 1.0 + leadResistance / gageResistance;
    const double nu = poissonRatio;
    const double gf = gageFactor;
    const double g = gainAdjustment;
    switch (configuration) {
    case nQZCABA100::kStrainFullBridgeI:
        value = -(vr / gf) * g;
        break;
    case nQZCABA100::kStrainFullBridgeII:
        value = vr * -2.0 / ((nu + 1.0) * gf) * g;
        break;
    case nQZCABA100::kStrainFullBridgeIII:
        value = vr * -2.0 / (((nu + 1.0) - (nu - 1.0) * vr) * gf) * g;
        break;
    case nQZCABA100::kStrainHalfBridgeI:
        value = k * (-4.0 * vr) / (((nu + 1.0) - (nu - 1.0) * 2.0 * vr) * gf) * g;
        break;
    case nQZCABA100::kStrainHalfBridgeII:
        value = vr * -2.0 * k / gf * g;
        break;
    case nQZCABA100::kStrainQuarterBridgeI:
    case nQZCABA100::kStrainQuarterBridgeII:
        // The ratio in the denominator corrects for the bridge's nonlinearity. With gf = 2, k = 1
        // and g = 1, a vr of -0.0004995 gives 0.001998 / (0.999001 * 2) = 0.001 strain.
        value = k * (-4.0 * vr) / ((2.0 * vr + 1.0) * gf) * g;
        break;
    // An unknown configuration leaves value as the voltage it was, with no error raised.
    default:
        break;
    }
}

// Strain to bridge voltage: undoes the gain adjustment, finds the voltage ratio for the
// configuration, then scales by the excitation and adds the unstrained offset.
double strainToBridgeValue(double strain, uint32_t configuration, double poissonRatio, double gageResistance,
                           double leadResistance, double initialBridgeVoltage, double gageFactor,
                           double gainAdjustment, double excitation) {
    // Divides where bridgeValueToStrain multiplies, so the adjustment cancels on a round trip.
    const double s = strain / gainAdjustment;
    const double G = s * gageFactor;
    // The reciprocal forms would divide by zero; at zero strain every bridge is at its offset.
    if (G == 0.0)
        return initialBridgeVoltage;
    const double k = 1.0 + leadResistance / gageResistance;
    const double nu = poissonRatio;
    double vr = 0.0;
    switch (configuration) {
    case nQZCABA100::kStrainFullBridgeI:
        vr = -G;
        break;
    case nQZCABA100::kStrainFullBridgeII:
        vr = -0.5 * G * (nu + 1.0);
        break;
    case nQZCABA100::kStrainFullBridgeIII:
        vr = (nu + 1.0) / (-2.0 / G + (nu - 1.0));
        break;
    case nQZCABA100::kStrainHalfBridgeI:
        vr = (nu + 1.0) / (-4.0 / G * k + 2.0 * (nu - 1.0));
        break;
    case nQZCABA100::kStrainHalfBridgeII:
        vr = 1.0 / (-2.0 / G * k);
        break;
    case nQZCABA100::kStrainQuarterBridgeI:
    case nQZCABA100::kStrainQuarterBridgeII:
        // The quarter bridge formula solved for vr and divided through by G. Strain 0.001 with a
        // gage factor of 2 and k = 1 gives 1 / (-2000 - 2) = -0.0004995.
        vr = 1.0 / (-4.0 / G * k - 2.0);
        break;
    // vr stays 0, so an unknown configuration returns the initial bridge voltage.
    default:
        break;
    }
    return vr * excitation + initialBridgeVoltage;
}

// Finds the root by stepping: moves away from zero while the cube is too small, and halves the
// step and moves back when it is too large. For 27 the guesses run 9, 4.5, 2.25, 4.5, 3.375,
// 2.8125 and close in on 3.
double cubeRoot(double x) {
    // NaN and infinities would never settle.
    if (!std::isfinite(x))
        return x;
    double r = x / 3.0;
    // Carries the sign of x, so adding it always moves away from zero and one loop serves negative
    // inputs as well.
    double step = x / 3.0;
    // For inputs this small the cube of x / 3 is practically 0, hence already within the tolerance
    // of x, and no search is needed.
    if (std::fabs(x) <= kCubeTolerance)
        return r;
    for (uint32_t pass = 0; pass < kCubeRootMaxPasses; ++pass) {
        const double cube = std::pow(r, 3.0);
        if (std::fabs(x - cube) <= kCubeTolerance)
            return r;
        // Large magnitudes never get within the absolute tolerance: stop once the step is below
        // the root's resolution, at the closest root doubles hold.
        double next;
        // Compares magnitudes so that the test holds for either sign.
        if (std::fabs(x) > std::fabs(cube)) {
            next = r + step;
        } else {
            // Halved before it is used, so the move back covers half of the last distance and does
            // not land on the previous guess.
            step *= 0.5;
            next = r - step;
        }
        // The step is now too small to change r, so further passes would repeat the same value.
        if (next == r)
            return r;
        r = next;
    }
    return r;
}

} // namespace nQZFLAV100
