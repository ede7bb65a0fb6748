#include "tSystemCalExpert.h"

#include <initializer_list>
#include <utility>

#include "misc.h"
#include "qzplov/tGenericStatusDescriptionWithF64.h"
#include "qztrax/tEnumPropertyReportable.h"
#include "qztrax/tPropertyIDReportable.h"
#include "qztrax/tStatus2Description.h"
#include "qztrax/tZRTimeAbsoluteReportable.h"
#include "tUnitsConversion.h"

namespace nQZTOVK100 {

namespace {

using nQZHLX200::kAttributeStateDefault;
using nQZHLX200::kAttributeStateUser;
using nQZHLX200::tAttributeBase;
using nQZPLOV100::tGenericStatusDescription;
using nQZTRAX100::tStatus2;
using namespace nQZCABA100;

constexpr char kSource[] = "source/tSystemCalExpert";
constexpr char kRangeInitializer[] = "nQZTOVK100::tSystemCalAttributeRangeInitializer";

constexpr int32_t kUsagePropertyID = nQZPLOV100::kUsagePropertyID;
constexpr int32_t kUsageAttributeWithValue = 25;
constexpr int32_t kUsageReportedAttribute = 36;
constexpr int32_t kUsageMissingAttribute = 122;
constexpr int32_t kUsageLength = 275;
constexpr int32_t kUsageNotDistinctValue = 276;
// Pre-scaled values closer than this are one value.
constexpr double kDistinctPreScaled = 1e-07;

// Nearest end of [low, high] with coerce; without, -200077 (no description) and false.
bool withinBounds(double& value, const nQZCABS100::tVector<double>& points, int32_t coerce,
                  tStatus2& status) {
    double low = points[0];
    double high = points[0];
    for (double p : points) {
        low = p < low ? p : low;
        high = p > high ? p : high;
    }
    if (value >= low && value <= high)
        return true;
    if (coerce == 0) {
        QZ_RAISE(status, kErrorValueOutOfRange, nullptr);
        return false;
    }
    value = value < low ? low : high;
    return true;
}

} // namespace

// In export order, which is also the order of binding and reset. Applied, enabled, the reverse
// coefficients and what is only kept are never marked valid by this expert.
constexpr tOwnAttribute tSystemCalExpert::kAttributes[] = {
    QZ_OWN_ATTRIBUTE(tSystemCalExpert, _calibrationDate),
    QZ_OWN_ATTRIBUTE(tSystemCalExpert, _expirationDate),
    QZ_OWN_ATTRIBUTE(tSystemCalExpert, _maximum),
    QZ_OWN_ATTRIBUTE(tSystemCalExpert, _minimum),
    QZ_OWN_ATTRIBUTE(tSystemCalExpert, _applied).without(kRoleMarkValid),
    QZ_OWN_ATTRIBUTE(tSystemCalExpert, _enabled).without(kRoleMarkValid),
    QZ_OWN_ATTRIBUTE(tSystemCalExpert, _expiredIsWarning),
    QZ_OWN_ATTRIBUTE(tSystemCalExpert, _scaleType),
    QZ_OWN_ATTRIBUTE(tSystemCalExpert, _tablePreScaled),
    QZ_OWN_ATTRIBUTE(tSystemCalExpert, _tableScaled),
    QZ_OWN_ATTRIBUTE(tSystemCalExpert, _forwardCoefficients),
    QZ_OWN_ATTRIBUTE(tSystemCalExpert, _reverseCoefficients).without(kRoleMarkValid),
    QZ_OWN_ATTRIBUTE(tSystemCalExpert, _vectorE).without(kRoleMarkValid),
    QZ_OWN_ATTRIBUTE(tSystemCalExpert, _vectorF).without(kRoleMarkValid),
    QZ_OWN_ATTRIBUTE(tSystemCalExpert, _textA).without(kRoleMarkValid),
    QZ_OWN_ATTRIBUTE(tSystemCalExpert, _textB).without(kRoleMarkValid),
};

namespace {
constexpr tOwnAttributeTable kTable(tSystemCalExpert::kAttributes);
}

QZ_DEFINE_CLASS(tSystemCalExpert)

tSystemCalExpert::tSystemCalExpert() = default;

tSystemCalExpert::~tSystemCalExpert() = default;

void tSystemCalExpert::getAttributeRangeInitializerClassName(nQZCABS100::tNarrowString& name) {
    name.assign(kRangeInitializer);
}

void tSystemCalExpert::initializeAttributes(tStatus2& status) {
    if (status.isFatal())
        return;
    if (_initialized == 1) {
        kTable.reset(this, status);
        return;
    }
    kTable.checkAllocations(this, status);
    if (status.isFatal())
        return;
    kTable.bindOwners(this, _accessor);
    const tDoubleList empty;
    for (tDoubleListAttribute* list : {&_tablePreScaled, &_tableScaled, &_forwardCoefficients,
                                       &_reverseCoefficients, &_vectorE, &_vectorF})
        list->setDefaultValue(empty, status);
    _calibrationDate.setDefaultValue(tZRTimeAbsolute(), status);
    _expirationDate.setDefaultValue(tZRTimeAbsolute(), status);
    auto& provider = *static_cast<nQZHLX200::iAttributeProvider*>(this);
    applyRangeInitializer(kRangeInitializer, provider, status);
    applyLowerRangeInitializer(_lowerExpert, provider, status);
    if (status.isNotFatal())
        _initialized = 1;
}

// ---- single values ----

bool tSystemCalExpert::describeLimitConversion(nQZPLOV100::tGenericStatusDescription& description) const {
    if (_active == 0 || !_activeExpression)
        return false;
    tStatus2 scratch;
    description.set(nQZPLOV100::kUsageProblem,
                    u"the channel's limits as the system calibration converts them", scratch);
    if (_activeExpression == &_polynomial) {
        description.setWithAttributeID(nQZPLOV100::kUsagePropertyID, kAttrSysCalReverseCoeffs, scratch);
    } else {
        description.setWithAttributeID(nQZPLOV100::kUsagePropertyID, kAttrSysCalTablePreScaled, scratch);
        description.setWithAttributeID(nQZPLOV100::kUsagePropertyID, kAttrSysCalTableScaled, scratch);
    }
    return true;
}

bool tSystemCalExpert::activeTable(const tDoubleList*& x, const tDoubleList*& y) const {
    x = &_table.getXValues();
    y = &_table.getYValues();
    return !x->empty() && x->size() == y->size();
}

void tSystemCalExpert::convertToPhysical(double& value, int32_t, int32_t coerce, int32_t& inverted,
                                         tStatus2& status) {
    // What the last verification set up decides, not the settings since.
    if (status.isFatal() || _active == 0 || !_activeExpression)
        return;
    if (_activeExpression == &_polynomial) {
        if (_polynomial.getCoefficients().empty())
            return;
        value = tUnitsConversion::evaluatePolynomial(value, _polynomial.getCoefficients(), status);
    } else {
        const tDoubleList* x = nullptr;
        const tDoubleList* y = nullptr;
        if (!activeTable(x, y) || !withinBounds(value, *x, coerce, status))
            return;
        value = tUnitsConversion::interpolateTable(value, *x, *y, status);
    }
    if (_rangeReversed == 1)
        inverted = inverted == 0 ? 1 : 0;
}

void tSystemCalExpert::convertToElectrical(double& value, int32_t, int32_t coerce, int32_t& inverted,
                                           tStatus2& status) {
    if (status.isFatal() || _active == 0 || !_activeExpression)
        return;
    if (_activeExpression == &_polynomial) {
        const tDoubleList& reverse = _reverseCoefficients.getAttributeValueRef(status);
        if (status.isFatal() || reverse.empty())
            return;
        value = tUnitsConversion::evaluatePolynomial(value, reverse, status);
    } else {
        const tDoubleList* x = nullptr;
        const tDoubleList* y = nullptr;
        if (!activeTable(x, y) || !withinBounds(value, *y, coerce, status))
            return;
        value = tUnitsConversion::interpolateTable(value, *y, *x, status);
    }
    if (_rangeReversed == 1)
        inverted = inverted == 0 ? 1 : 0;
}

// ---- verification ----

void tSystemCalExpert::setApplied(uint32_t value, tStatus2& status) {
    pushUserValue(_applied, value, status);
}

void tSystemCalExpert::raiseMissing(int32_t code, int32_t missingID, bool withScaleType, tStatus2& status) {
    tStatus2 scratch;
    tGenericStatusDescription description;
    description.set(nQZPLOV100::kUsageChannelName, _channelName, scratch);
    if (withScaleType) {
        description.setAttributeAndCorrespondingValue(kAttrSysCalScaleType, _scaleType.getDesiredValue(),
                                                      scratch);
    } else {
        description.setWithAttributeID(kUsagePropertyID, kAttrSysCalEnable, scratch);
        description.setWithEnumAttrValue(kUsageAttributeWithValue, kAttrSysCalEnable,
                                         static_cast<int32_t>(_enabled.getCurrentValue()), scratch);
    }
    description.setWithAttributeID(kUsageMissingAttribute, missingID, scratch);
    QZ_RAISE(status, code, &description);
}

void tSystemCalExpert::verifyConfiguration(tStatus2& status) {
    if (status.isFatal())
        return;
    clearRangeChanged();
    const bool unchanged = _enabled.getValidMark() == 1 && _expiredIsWarning.getValidMark() == 1 &&
                           _scaleType.getValidMark() == 1 && _tablePreScaled.getValidMark() == 1 &&
                           _tableScaled.getValidMark() == 1 && _forwardCoefficients.getValidMark() == 1 &&
                           _expirationDate.getValidMark() == 1 && _minimum.getValidMark() == 1 &&
                           _maximum.getValidMark() == 1;
    if (!_channelName.empty() && !unchanged) {
        markRangeChanged();
        setApplied(0, status);
        _active = 0;
        const uint32_t enabled = _enabled.getAttributeValueRef(status);
        if (status.isNotFatal() && enabled != 0)
            verifyCalibration(status);
        verifyLimits(status);
        markRangeChanged();
    }
    nameChannelInFailure(_channelName, status);
}

void tSystemCalExpert::verifyCalibration(tStatus2& status) {
    if (_expirationDate.getState() == kAttributeStateDefault) {
        raiseMissing(kErrorCalExpirationDateMissing, kAttrSysCalExpirationDate, false, status);
        return;
    }
    const tZRTimeAbsolute now = tKEPSysInfo::getTime(status);
    if (status.isFatal())
        return;
    if (_expirationDate.getCurrentValue() < now) {
        tStatus2 scratch;
        nQZTRAX100::tStatus2Description description;
        description.addReportItem(kUsagePropertyID,
                                  nQZTRAX100::tPropertyIDReportable(kAttrSysCalExpiredIsWarning), scratch);
        description.addReportItem(
            kUsageReportedAttribute,
            nQZTRAX100::tEnumPropertyReportable(kAttrSysCalExpiredIsWarning,
                                                static_cast<int32_t>(_expiredIsWarning.getCurrentValue())),
            scratch);
        description.addReportItem(kUsagePropertyID,
                                  nQZTRAX100::tPropertyIDReportable(kAttrSysCalExpirationDate), scratch);
        description.addReportItem(kUsageReportedAttribute,
                                  nQZTRAX100::tZRTimeAbsoluteReportable(_expirationDate.getCurrentValue()),
                                  scratch);
        if (_expiredIsWarning.getCurrentValue() == 0) {
            QZ_RAISE(status, kErrorCalExpired, &description);
            appendChannelNameToStatus(_channelName, status);
            return;
        }
        // Only a clean status takes the warning; verification goes on.
        if (status.getCode() == 0)
            QZ_RAISE(status, kWarningCalExpired, &description);
    }
    if (_scaleType.getState() == kAttributeStateDefault) {
        raiseMissing(kErrorCalScaleTypeMissing, kAttrSysCalScaleType, false, status);
        return;
    }
    const int32_t type = _scaleType.getAttributeValueRef(status);
    if (type == kScaleTypeTable) {
        const tDoubleList& preScaled = _tablePreScaled.getAttributeValueRef(status);
        const tDoubleList& scaled = _tableScaled.getAttributeValueRef(status);
        if (status.isFatal())
            return;
        if (preScaled.empty()) {
            raiseMissing(kErrorCalTablePreScaledEmpty, kAttrSysCalTablePreScaled, true, status);
            return;
        }
        if (scaled.empty()) {
            raiseMissing(kErrorCalTableScaledEmpty, kAttrSysCalTableScaled, true, status);
            return;
        }
        if (preScaled.size() != scaled.size()) {
            tStatus2 scratch;
            tGenericStatusDescription description;
            description.set(nQZPLOV100::kUsageChannelName, _channelName, scratch);
            description.setWithAttributeID(kUsagePropertyID, kAttrSysCalTablePreScaled, scratch);
            description.set(kUsageLength, static_cast<uint32_t>(preScaled.size()), scratch);
            description.setWithAttributeID(kUsagePropertyID, kAttrSysCalTableScaled, scratch);
            description.set(kUsageLength, static_cast<uint32_t>(scaled.size()), scratch);
            QZ_RAISE(status, kErrorCalTableSizesDiffer, &description);
            return;
        }
        tDoubleList sortedPreScaled(preScaled);
        tDoubleList sortedScaled(scaled);
        if (sortedPreScaled.allocationFailed() || sortedScaled.allocationFailed()) {
            QZ_RAISE(status, kErrorOutOfMemory, nullptr);
            return;
        }
        sortPairedVectors(sortedPreScaled, sortedScaled);
        for (size_t i = 0; i + 1 < sortedPreScaled.size(); ++i) {
            if (sortedPreScaled[i + 1] - sortedPreScaled[i] < kDistinctPreScaled) {
                tStatus2 scratch;
                nQZPLOV100::tGenericStatusDescriptionWithF64 description;
                description.set(nQZPLOV100::kUsageChannelName, _channelName, scratch);
                description.setWithAttributeID(kUsagePropertyID, kAttrSysCalTablePreScaled, scratch);
                description.set(kUsageNotDistinctValue, sortedPreScaled[i], scratch);
                QZ_RAISE(status, kErrorCalTableNotDistinct, &description);
                return;
            }
        }
        _table.setScalingValues(sortedPreScaled, sortedScaled, status);
        if (status.isFatal())
            return;
        _sortedPreScaled.swap(sortedPreScaled);
        _sortedScaled.swap(sortedScaled);
        _activeExpression = &_table;
    } else if (type == kScaleTypePolynomial) {
        const tDoubleList& forward = _forwardCoefficients.getAttributeValueRef(status);
        const tDoubleList& reverse = _reverseCoefficients.getAttributeValueRef(status);
        if (status.isFatal())
            return;
        if (forward.empty()) {
            raiseMissing(kErrorCalForwardCoeffsEmpty, kAttrSysCalForwardCoeffs, true, status);
            return;
        }
        if (reverse.empty()) {
            raiseMissing(kErrorCalReverseCoeffsEmpty, kAttrSysCalReverseCoeffs, true, status);
            return;
        }
        _polynomial.setCoefficients(forward, status);
        if (status.isFatal())
            return;
        _activeExpression = &_polynomial;
    } else {
        // None: applied, with nothing to apply.
        _activeExpression = nullptr;
    }
    setApplied(1, status);
    if (status.isNotFatal())
        _active = 1;
}

void tSystemCalExpert::verifyLimits(tStatus2& status) {
    if (status.isFatal() || (_maximum.getValidMark() == 1 && _minimum.getValidMark() == 1))
        return;
    const bool table = _active == 1 && _activeExpression == &_table;
    if (!pushUserRange(*this, _maximum, _minimum, table ? &_table.getYValues() : nullptr, _lowerMaximum,
                       _lowerMinimum, _rangeReversed, QZ_ORIGIN, status) &&
        table)
        nameTableBehindRefusedLimits(status);
}

void tSystemCalExpert::nameTableBehindRefusedLimits(tStatus2& status) {
    const tDoubleList& scaled = _table.getYValues();
    auto* description = nQZKOB100::kobCast<nQZPLOV100::tGenericStatusDescription>(
        const_cast<nQZTRAX100::iStatus2Description*>(status.getDescription()));
    if (status.getCode() != kErrorValueOutOfRange || scaled.empty() || !description)
        return;
    const auto [smallest, largest] = spanOf(scaled);
    bool outside = false;
    for (const auto* limit : {&_minimum, &_maximum})
        outside = outside || limit->getDesiredValue() < smallest || limit->getDesiredValue() > largest;
    tStatus2 scratch;
    if (outside)
        description->setWithAttributeID(nQZPLOV100::kUsagePropertyID, kAttrSysCalTableScaled, scratch);
}

// ---- chain building ----

void tSystemCalExpert::buildScalingChain(tStatus2& status) {
    if (status.isFatal())
        return;
    if (!_channelName.empty()) {
        if (isRangeChanged() && _lowerMaximum && _lowerMinimum) {
            double maximum = _lowerMaximum->getAttributeValueRef(status);
            double minimum = _lowerMinimum->getAttributeValueRef(status);
            int32_t scratch = 0;
            convertToPhysical(maximum, kLimitRoleMaximum, 1, scratch, status);
            convertToPhysical(minimum, kLimitRoleMinimum, 1, scratch, status);
            if (minimum > maximum)
                std::swap(minimum, maximum);
            if (status.isNotFatal()) {
                _maximum.assignValueIfDifferent(maximum, status);
                _minimum.assignValueIfDifferent(minimum, status);
            }
        }
        stampCalibrationDate(status);
        if (status.isNotFatal())
            kTable.markValid(this);
    }
    nameChannelInFailure(_channelName, status);
}

void tSystemCalExpert::stampCalibrationDate(tStatus2& status) {
    if (status.isFatal() || _calibrationDate.getState() != kAttributeStateDefault)
        return;
    bool userCalibrated = false;
    for (const tAttributeBase* set :
         std::initializer_list<const tAttributeBase*>{&_enabled, &_scaleType, &_tablePreScaled, &_tableScaled,
                                                      &_forwardCoefficients, &_reverseCoefficients})
        userCalibrated = userCalibrated || set->getState() == kAttributeStateUser;
    if (!userCalibrated)
        return;
    const tZRTimeAbsolute now = tKEPSysInfo::getTime(status);
    pushUserValue(_calibrationDate, now, status);
}

// ---- expressions and attributes ----

void tSystemCalExpert::setScaleExpressionInputs(nQZVRQL200::iInputExpression* input) {
    _polynomial.setInputPtr(input);
    _table.setInputPtr(input);
}

nQZVRQL200::iInputExpression* tSystemCalExpert::getInputExpression(int32_t& changed, tStatus2& status) {
    if (status.isFatal())
        return nullptr;
    changed = isRangeChanged() ? 1 : 0;
    nQZVRQL200::iInputExpression* calibration = _active == 1 ? _activeExpression : nullptr;
    if (_embedded == 1)
        return calibration;
    // On its own the channel's input comes up through it, calibrated where a calibration applies.
    nQZHLX200::iInputProviderExpert* provider = requireLowerInputProvider(_lowerExpert, status);
    if (!provider)
        return nullptr;
    int32_t lowerChanged = 0;
    nQZVRQL200::iInputExpression* lower = provider->getInputExpression(lowerChanged, status);
    if (lowerChanged != 0)
        changed = 1;
    if (status.isFatal() || !calibration)
        return lower;
    setScaleExpressionInputs(lower);
    return calibration;
}

tAttributeBase* tSystemCalExpert::getAttribute(int32_t attributeID, tStatus2& status) {
    if (status.isFatal())
        return nullptr;
    return kTable.find(this, attributeID);
}

tAttributeBase* tSystemCalExpert::findAttribute(int32_t attributeID, tStatus2& status) {
    if (status.isFatal())
        return nullptr;
    tAttributeBase* own = getAttribute(attributeID, status);
    return own ? own : findAttributeIn(_lowerExpert, attributeID, status);
}

void tSystemCalExpert::exportUserDesiredValues(nQZKOB100::iObjectWriter& writer, tStatus2& status) {
    if (status.isNotFatal())
        kTable.exportDesired(this, writer, status);
}

} // namespace nQZTOVK100
