#pragma once

#include <cstdint>

#include "qzcabs/tCaseInsensitiveBasicString.h"
#include "qzcabs/tVector.h"
#include "qztrax/tStatus2.h"
#include "qzvrql/tInputLinearScaleExpression.h"
#include "qzvrql/tInputPolynomialScaleExpression.h"
#include "qzvrql/tInputTableScaleExpression.h"

namespace nQZTOVK100 {

// The input form of a stored custom scale, for the experts whose chain takes the device's values
// up (analog and counter inputs): its three expressions and the one in use, the units conversion
// that may run before it, and a polynomial's reverse coefficients for the way down. Each operation
// does nothing with an error status.
class tInputCustomScale {
public:
    using tDoubleList = nQZCABS100::tVector<double>;
    using tText = nQZCABS100::tCaseInsensitiveBasicString;

    void setLinear(double slope, double intercept, nQZTRAX100::tStatus2& status);
    void setMapRanges(const tDoubleList& preScaled, const tDoubleList& scaled, nQZTRAX100::tStatus2& status);
    // -50352 when the reverse coefficients cannot be kept.
    void setPolynomial(const tDoubleList& reverse, const tDoubleList& forward, nQZTRAX100::tStatus2& status);
    // Pre-scaled values (sorted) closer than 1e-7: -200598 naming the scale and the channel, and
    // nothing is loaded.
    void setTable(const tDoubleList& preScaled, const tDoubleList& scaled, const tText& scaleName,
                  const tText& channelName, nQZTRAX100::tStatus2& status);

    // A value through the scale of that type, pre-scaled to scaled (up) or back (down); a table
    // refuses a value beyond it without coerce (-200077, false) and clamps it with.
    bool up(double& value, int32_t scaleType, int32_t coerce, nQZTRAX100::tStatus2& status) const;
    bool down(double& value, int32_t scaleType, int32_t coerce, nQZTRAX100::tStatus2& status) const;

    // The chain over the lower expression: the units conversion when it runs, then the scale when
    // the units come from it; -89000 for a scale that was never loaded.
    nQZVRQL200::iInputExpression* chain(nQZVRQL200::iInputExpression* lower, bool preConversion,
                                        bool fromScale, nQZTRAX100::tStatus2& status);

    nQZVRQL200::tInputLinearScaleExpression& unitsConversion() { return _unitsConversion; }
    const nQZVRQL200::tInputLinearScaleExpression& unitsConversion() const { return _unitsConversion; }
    const nQZVRQL200::tInputLinearScaleExpression& linear() const { return _linear; }
    const nQZVRQL200::tInputTableScaleExpression& table() const { return _table; }
    const nQZVRQL200::iInputExpression* active() const { return _active; }

private:
    nQZVRQL200::tInputLinearScaleExpression _linear;
    nQZVRQL200::tInputPolynomialScaleExpression _polynomial;
    nQZVRQL200::tInputTableScaleExpression _table;
    nQZVRQL200::tInputLinearScaleExpression _unitsConversion;
    nQZVRQL200::iInputExpression* _active = nullptr;
    tDoubleList _reverse;
};

} // namespace nQZTOVK100
