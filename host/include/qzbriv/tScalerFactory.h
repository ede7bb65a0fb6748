#pragma once

#include "qzcaba/namedConstants.h"
#include <cstdint>

#include "qzbriv/iScaler.h"
#include "qzcabs/tVector.h"
#include "qzvrql/tScalingDirection.h"

namespace nQZTRAX100 {
class tStatus2;
}

namespace nQZBRIV100 {

// Parameter errors of the creators: no scaler is made.
//  A NaN or infinite parameter (infinite limits excepted), a polynomial without coefficients,
//  limits whose minimum lies above their maximum.
using nQZCABA100::kErrorScalerParameterInvalid;
//  A table whose lists differ in length or have fewer than two points.
using nQZCABA100::kErrorScalerTableInvalid;
// kErrorScalerBufferNotSupported (iScaler.h) comes from scaleSamples.
// Also used: -50352 out of memory, -200077 a written value outside the verified limits,
// -229710 an unknown TEDS linear mapping kind.

// Samples per block of the add scaler when the caller names no block size, and the bounds of a
// block size it names.
constexpr uint32_t kAddScalerDefaultBlockSize = 1024;
constexpr uint32_t kAddScalerMinimumBlockSize = 16;
constexpr uint32_t kAddScalerMaximumBlockSize = 65536;

struct tScalerPair {
    double first = 0.0;
    double second = 0.0;
    bool operator==(const tScalerPair& other) const { return first == other.first && second == other.second; }
};

// Creators of the host's scalers. Each takes its parameters, then its input (or output)
// scaler(s), then the status, and returns a new scaler holding one reference for the caller, or
// null. Ownership: a creator takes over the caller's reference on every scaler it is given, also
// when it fails (it then gives them up at once). With an error status on entry nothing is
// created. A null input scaler is a pass-through: the stage converts the buffer as it is.
// Input scalers convert acquired values (device units to engineering units); output scalers
// convert written values (engineering units to device units) and then hand them to their output
// scaler.
class QZHOST_API tScalerFactory {
public:
    // y = m x + b.
    static iScaler* createInputLinearScaler(double m, double b, iScaler* input, nQZTRAX100::tStatus2& status);
    // y = c0 + c1 x + c2 x^2 + ... (coefficients in ascending powers, at least one).
    static iScaler* createInputPolynomialScaler(const nQZCABS100::tVector<double>& coefficients,
                                                iScaler* input, nQZTRAX100::tStatus2& status);
    // Piecewise linear through (x[i], y[i]); x ascends or descends as its end points say, and
    // a value falls in the first segment whose right end reaches it, so tables that fold back
    // (type B's microvolts) convert as a walk from the start would; values beyond either end give
    // that end's y. NaN or infinite x values are refused (kErrorScalerParameterInvalid).
    static iScaler* createInputTableScaler(const nQZCABS100::tVector<double>& xValues,
                                           const nQZCABS100::tVector<double>& yValues, iScaler* input,
                                           nQZTRAX100::tStatus2& status);
    // left + right; both see the same request. A null addend passes the buffer's value.
    static iScaler* createInputAddScaler(iScaler* left, iScaler* right, nQZTRAX100::tStatus2& status);
    // The same with the block size (samples) of its scratch buffer; 0 chooses the default,
    // others are held within the minimum and maximum above.
    static iScaler* createInputAddScaler(uint32_t blockSize, iScaler* left, iScaler* right,
                                         nQZTRAX100::tStatus2& status);

    static iScaler* createOutputLinearScaler(double m, double b, iScaler* output,
                                             nQZTRAX100::tStatus2& status);
    static iScaler* createOutputPolynomialScaler(const nQZCABS100::tVector<double>& coefficients,
                                                 iScaler* output, nQZTRAX100::tStatus2& status);
    static iScaler* createOutputTableScaler(const nQZCABS100::tVector<double>& xValues,
                                            const nQZCABS100::tVector<double>& yValues, iScaler* output,
                                            nQZTRAX100::tStatus2& status);
    // Rejects a block holding a value outside [minimum, maximum] (or NaN) with -200077 naming the
    // limits; values inside are held within [coerced minimum, coerced maximum], the range the
    // device was coerced to. Limits may be infinite.
    static iScaler* createOutputLimitVerifyingScaler(double minimum, double maximum, double coercedMinimum,
                                                     double coercedMaximum, iScaler* output,
                                                     nQZTRAX100::tStatus2& status);

    // TEDS linear mapping, electrical x to physical y: kind 0 y = m x + b, 1 y = m / (x + b),
    // 2 y = m / x + b, 3 y = 1 / (m / x + b). A pole gives an IEEE infinity; another kind -229710.
    static iScaler* createInputTEDSLinearScaler(uint32_t mappingKind, double m, double b, iScaler* input,
                                                nQZTRAX100::tStatus2& status);

    // Sensor models (parameters in the order their expressions hold them).
    static iScaler* createInputRTDScaler(double excitationCurrent, double r0, double a, double b, double c,
                                         double leadWireResistance, int32_t resistanceConfiguration,
                                         iScaler* input, nQZTRAX100::tStatus2& status);
    static iScaler* createInputStrainScaler(uint32_t strainGageConfiguration, double poissonRatio,
                                            double nominalGageResistance, double leadWireResistance,
                                            double initialBridgeVoltage, double gageFactor,
                                            double gainAdjustment, double excitationValue, iScaler* input,
                                            nQZTRAX100::tStatus2& status);
    // The third gage may be null (a two-gage rosette).
    static iScaler* createInputRosetteStrainScaler(uint32_t rosetteType, uint32_t measurementType,
                                                   double orientation, iScaler* first, iScaler* second,
                                                   iScaler* third, nQZTRAX100::tStatus2& status);
    static iScaler* createInputThermistorScaler(int32_t resistanceConfiguration, uint32_t excitationKind,
                                                double excitationValue, double r1, double leadWireResistance,
                                                double a, double b, double c, double extraParameter,
                                                iScaler* input, nQZTRAX100::tStatus2& status);
    // One polynomial per segment, the sum of coefficient (first) times x to the power (second);
    // breakpoints, one more than segments, ascend or descend strictly. x at breakpoint i takes
    // segment i; x beyond either end takes the end segment; NaN gives NaN. Terms with a zero
    // coefficient are dropped. Refused: no segment, another count of breakpoints, breakpoints that
    // are not strictly monotonic (kErrorScalerTableInvalid); an empty segment, a NaN or infinite
    // coefficient, power or breakpoint (kErrorScalerParameterInvalid). Whole powers 0 to 25 are
    // evaluated by Horner's rule; others by pow, so a negative x with a fractional power gives NaN.
    static iScaler* createInputTEDSPieceWisePolynomialScaler(
        const nQZCABS100::tVector<nQZCABS100::tVector<tScalerPair>>& segments,
        const nQZCABS100::tVector<double>& breakpoints, iScaler* input, nQZTRAX100::tStatus2& status);
    static iScaler* createInputThermocoupleMultiRangePolynomialScaler(uint32_t thermocoupleType,
                                                                      nQZVRQL200::tScalingDirection direction,
                                                                      iScaler* input,
                                                                      nQZTRAX100::tStatus2& status);
};

} // namespace nQZBRIV100
