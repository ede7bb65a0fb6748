#pragma once

#include "qzcabs/tVector.h"

namespace nQZVRQL200 {

// The scale expressions keep their own copies of the values they are given: all lists are
// replaced, or none when a copy cannot be allocated (false; the caller reports -50352).
inline bool replaceWithCopies(nQZCABS100::tVector<double>& values, const nQZCABS100::tVector<double>& from) {
    nQZCABS100::tVector<double> copy;
    if (!copy.assign(from.begin(), from.end()))
        return false;
    values.swap(copy);
    return true;
}

inline bool replaceWithCopies(nQZCABS100::tVector<double>& xValues, const nQZCABS100::tVector<double>& xFrom,
                              nQZCABS100::tVector<double>& yValues,
                              const nQZCABS100::tVector<double>& yFrom) {
    nQZCABS100::tVector<double> x;
    nQZCABS100::tVector<double> y;
    if (!x.assign(xFrom.begin(), xFrom.end()) || !y.assign(yFrom.begin(), yFrom.end()))
        return false;
    xValues.swap(x);
    yValues.swap(y);
    return true;
}

} // namespace nQZVRQL200
