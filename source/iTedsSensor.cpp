/*
 * Carries the contents of a decoded TEDS data sheet into a channel: settings go into the
 * attributes of the channel's expert, and pairs of ranges or a sensitivity become a slope and an
 * offset. Template lookup and its error report are shared here too. The functions that take a
 * status leave an earlier fatal error in place, and the scale functions return zeros after a
 * failure, so callers test the status and not the numbers.
 */
#include "iTedsSensor.h"

#include <cmath>

#include "misc.h"
#include "qzcaba/namedConstants.h"
#include "qzhlx/expertInterfaces.h"
#include "qzhlx/reportKeys.h"
#include "qzhlx/tAttribute.h"
#include "qztrax/tEnumPropertyReportable.h"
#include "qztrax/tStatus2.h"
#include "qztrax/tStatus2Description.h"

namespace nQZTOVK100 {

namespace {

constexpr char kSource[] = "source/iTedsSensor";

using nQZHLX200::attributeCast;
using nQZHLX200::tAttribute;
using nQZTRAX100::tStatus2;

// Whether the attribute took the setting (or rightly left it alone); false for another type.
template <class A, class T> bool suggest(nQZHLX200::tAttributeBase* found, const T& value, tStatus2& status) {
    A* attribute = attributeCast<A>(found);
    if (!attribute)
        return false;
    // A value set by the user is kept, yet the result is still true. Returning false here would
    // make writeSetting report a type mismatch.
    if (attribute->getState() != nQZHLX200::kAttributeStateUser)
        pushExpertValue(*attribute, value, status);
    return true;
}

void writeSetting(nQZHLX200::iChannelExpert& channel, const tTedsSetting& setting, tStatus2& status) {
    nQZHLX200::tAttributeBase* found = channel.findAttribute(setting.attributeID, status);
    if (!found || status.isFatal())
        return;
    // Stays false when the attribute has none of the types tried. A push that fails still counts
    // as written, so its own error stays in the status and is not followed by the type error
    // below.
    bool written = false;
    switch (setting.kind) {
    case tTedsSettingKind::kLong:
        // An observer (the thermocouple's cold-junction source) must hear of the change.
        written = suggest<nQZHLX200::tAttributeObservable<int32_t>>(found, setting.integer, status) ||
                  suggest<tAttribute<int32_t>>(found, setting.integer, status);
        break;
    case tTedsSettingKind::kULong:
        // Undoes the cast made by ulongSetting: 4294967295 travels in the integer field as -1 and
        // comes back here as 4294967295.
        written = suggest<tAttribute<uint32_t>>(found, static_cast<uint32_t>(setting.integer), status);
        break;
    case tTedsSettingKind::kDouble:
        written = suggest<tAttribute<double>>(found, setting.real, status);
        break;
    }
    if (!written)
        QZ_RAISE(status, nQZCABA100::kErrorRequiredObjectMissing, nullptr);
}

bool finite(double value) {
    return std::isfinite(value);
}

} // namespace

void writeTedsSettings(nQZHLX200::iChannelExpert& channel, const tTedsSetting* settings, uint32_t count,
                       tStatus2& status) {
    for (uint32_t i = 0; i < count && status.isNotFatal(); ++i)
        writeSetting(channel, settings[i], status);
}

tTedsLinearScale computeLinearScale(const tTedsRange& electrical, const tTedsRange& physical,
                                    uint32_t mappingKind, tStatus2& status) {
    if (status.isFatal())
        return {};
    const auto empty = [&status]() {
        QZ_RAISE(status, nQZCABA100::kErrorTedsPhysicalRangeEmpty, nullptr);
        return tTedsLinearScale{};
    };
    // The negated comparison also refuses NaN, for which every ordering test is false. The
    // electrical range may run downwards; equal electrical ends are caught further down, after any
    // reciprocal is taken.
    if (!(physical.minimum < physical.maximum) || !finite(physical.minimum) || !finite(physical.maximum) ||
        !finite(electrical.minimum) || !finite(electrical.maximum))
        return empty();
    // Kinds 2 and 3 take 1 / x, kinds 1 and 3 1 / y; each is a straight line in those coordinates.
    const bool reciprocalX = mappingKind == 2 || mappingKind == 3;
    const bool reciprocalY = mappingKind == 1 || mappingKind == 3;
    // Has to come before the divisions: an electrical range of 0 to 10 has no 1 / x at its lower
    // end, so kinds 2 and 3 refuse it, while kinds 0 and 1 accept it.
    if ((reciprocalX && (electrical.minimum == 0.0 || electrical.maximum == 0.0)) ||
        (reciprocalY && (physical.minimum == 0.0 || physical.maximum == 0.0)))
        return empty();
    const double u0 = reciprocalX ? 1.0 / electrical.minimum : electrical.minimum;
    const double u1 = reciprocalX ? 1.0 / electrical.maximum : electrical.maximum;
    const double v0 = reciprocalY ? 1.0 / physical.minimum : physical.minimum;
    const double v1 = reciprocalY ? 1.0 / physical.maximum : physical.maximum;
    tTedsLinearScale scale;
    if (mappingKind == 1) {
        // y = m / (x + b) is x = m (1 / y) - b: x is the line's value.
        if (v1 == v0)
            return empty();
        // With electrical 1 to 4 and physical 2 to 4, v0 is 0.5 and v1 is 0.25, so the slope is 3
        // / -0.25 = -12 and the offset -12 * 0.25 - 4 = -7. Check: -12 / (1 - 7) = 2 and -12 / (4
        // - 7) = 4.
        scale.slope = (u1 - u0) / (v1 - v0);
        scale.offset = scale.slope * v1 - u1;
    } else {
        if (u1 == u0)
            return empty();
        // With kind 0, electrical 4 to 20 and physical 0 to 100, the slope is 100 / 16 = 6.25 and
        // the offset 100 - 6.25 * 20 = -25, which maps 4 back to 0.
        scale.slope = (v1 - v0) / (u1 - u0);
        scale.offset = v1 - scale.slope * u1;
    }
    // Finite end points are not enough: a wide span divided by a tiny one can still overflow.
    if (!finite(scale.slope) || !finite(scale.offset))
        return empty();
    return scale;
}

tTedsLinearScale sensitivityLinearScale(double numerator, double sensitivity, tStatus2& status) {
    if (status.isFatal())
        return {};
    const double slope = numerator / sensitivity;
    // The quotient is tested as well, since a very small positive sensitivity can make it overflow
    // to infinity.
    if (!(sensitivity > 0.0) || !finite(sensitivity) || !finite(slope)) {
        QZ_RAISE(status, nQZCABA100::kErrorTedsMalformed, nullptr);
        return {};
    }
    return {slope, 0.0};
}

void raiseTemplateMissing(tStatus2& status, uint32_t measurementType, const char* component,
                          const char* source, int32_t line) {
    if (status.isFatal())
        return;
    nQZTRAX100::tStatus2Description description;
    description.addReportItem(nQZHLX200::kReportKeyTedsPropertyValue,
                              nQZTRAX100::tEnumPropertyReportable(nQZCABA100::kAttrTedsUsageType,
                                                                  static_cast<int32_t>(measurementType)),
                              status);
    // Without memory for the report the status holds -50352, which wins.
    nQZTRAX100::raiseStatus(status, nQZCABA100::kErrorTedsTemplateMissing, component, source, line,
                            &description);
}

tTedsTemplateEntry findTemplate(const tTedsTemplateList& list, uint8_t templateID, uint32_t measurementType,
                                tStatus2& status) {
    // The list is searched before the status matters, so a match is returned even on a failed
    // status. With duplicate IDs the earlier entry wins.
    for (const tTedsTemplateEntry& entry : list)
        if (entry.templateID == templateID)
            return entry;
    QZ_RAISE_TEMPLATE_MISSING(status, measurementType);
    return {};
}

} // namespace nQZTOVK100
