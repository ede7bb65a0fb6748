#pragma once

#include <cstdint>

#include "qzcaba/namedConstants.h"
#include "qzhlx/tAttribute.h"
#include "qztrax/tStatus2.h"
#include "qzvrql/tInputLinearScaleExpression.h"

namespace nQZTOVK100 {

class tTransducerExpert;

// One unit a sensitivity may be given in, with its factor into the normalised unit.
struct tSensitivityUnit {
    int32_t units;
    double factor;
};

// What one kind of sensor with a voltage proportional to its quantity makes of its sensitivity.
struct tSensitivityKind {
    const tSensitivityUnit* units;
    uint32_t unitCount;
    // The factor of a units value outside the list (the units' own range lets none in).
    double otherFactor;
    // Physical units per volt at a normalised sensitivity of 1: physical = volts x this /
    // normalised (1000 for g from mV/g, 0.001 for metres from V/mm).
    double physicalPerVolt;
    // The coupling the sensor needs: suggested (left alone when the user chose one), or required
    // (a user's other choice is refused with -201279 naming the coupling and this usage type).
    int32_t coupling;
    bool couplingRequired;
    int32_t usageType;
};

// The sensitivity of such a sensor, its units and the one linear expression from the device's volts
// to the sensor's quantity; the steps the experts share, each doing nothing on a failed status.
//
// The normalised sensitivity is taken at verification whenever the sensitivity or its units lost
// their valid mark; until the first verification the conversions use the configured one. A value
// that cannot divide (not positive and finite) is refused with -200077 naming the sensitivity and
// the channel, rather than divided by.
class tLinearSensitivity {
public:
    tLinearSensitivity(int32_t sensitivityID, int32_t unitsID, const tSensitivityKind& kind)
        : sensitivity(sensitivityID), units(unitsID), _kind(kind) {}
    // A sensitivity given in one unit only: the units are no attribute of the expert's, never
    // change and take the kind's other factor.
    tLinearSensitivity(int32_t sensitivityID, const tSensitivityKind& kind)
        : sensitivity(sensitivityID), units(0), _kind(kind) {
        units.setValidMark(1);
    }

    nQZHLX200::tAttribute<double> sensitivity;
    nQZHLX200::tAttribute<int32_t> units;

    // The coupling pushed into the lower expert when it has one (state 2, skipped where it holds it).
    void pushCoupling(const tTransducerExpert& expert, nQZTRAX100::tStatus2& status);
    // At verification: normalised again when the sensitivity or its units changed; true then (the
    // range goes down again).
    bool normalize(const tTransducerExpert& expert, nQZTRAX100::tStatus2& status);
    // At chain building, while the range changed: the slope for the value in use.
    void loadSlope(const tTransducerExpert& expert, nQZTRAX100::tStatus2& status);
    // While the expert tries a setting at another value (a refused limit): the conversions use the
    // configured sensitivity (true), then the one taken again (false).
    void useConfiguredSettings(bool configured, nQZTRAX100::tStatus2&) { _tryingConfigured = configured; }
    // The conversions of one value for the value in use; the value stays as it was on a failure.
    void toPhysical(double& value, const tTransducerExpert& expert, nQZTRAX100::tStatus2& status);
    void toElectrical(double& value, const tTransducerExpert& expert, nQZTRAX100::tStatus2& status);

    bool requiresCoupling() const { return _kind.couplingRequired; }
    // The sensitivity in the normalised unit taken at the last verification, 0 before the first.
    double normalized() const { return _normalized; }
    nQZVRQL200::tInputLinearScaleExpression& expression() { return _expression; }
    const nQZVRQL200::tInputLinearScaleExpression& expression() const { return _expression; }

private:
    // The configured sensitivity in the normalised unit, retrieval strategies first.
    double configured(nQZTRAX100::tStatus2& status);
    // The value the conversions use; false (and -200077) when it cannot divide.
    bool inUse(double& normalized, const tTransducerExpert& expert, nQZTRAX100::tStatus2& status);
    bool checkUsable(double normalized, const tTransducerExpert& expert, nQZTRAX100::tStatus2& status);

    const tSensitivityKind& _kind;
    nQZVRQL200::tInputLinearScaleExpression _expression;
    double _normalized = 0.0;
    // Whether a verification has taken the normalised sensitivity.
    bool _taken = false;
    bool _tryingConfigured = false;
};

// The dB reference of a sensor read in decibels, which the expert only stores and checks: its
// default 1.0 and a finite range, given at the first initialisation.
void bindDbReference(nQZHLX200::tAttribute<double>& reference, nQZTRAX100::tStatus2& status);
// The same with another default (a microphone's 20 uPa).
void bindDbReference(nQZHLX200::tAttribute<double>& reference, double defaultValue,
                     nQZTRAX100::tStatus2& status);
// A dB reference the user set below 0: -201179 naming it with its value and the channel.
void checkDbReference(const nQZHLX200::tAttribute<double>& reference, const tTransducerExpert& expert,
                      nQZTRAX100::tStatus2& status);

} // namespace nQZTOVK100
