#pragma once

#include <cstdint>
#include <utility>

#include "qzcaba/namedConstants.h"
#include "qzcabs/tCaseInsensitiveBasicString.h"
#include "qzcabs/tVector.h"
#include "qzhlx/expertInterfaces.h"
#include "qzhlx/iRange.h"
#include "qzhlx/tAttribute.h"
#include "qzhlx/tRangeFlyweight.h"
#include "qztrax/tStatus2.h"

// What range initializers use to give an expert's attribute its default and valid range. Each
// asks the provider for the attribute: when the provider has none, nothing happens and null comes
// back; an attribute of another type than the helper's gives -89000. Otherwise the attribute is
// put in state 0 with its valid mark 0 and the default in all three values, and, for the ranged
// types, keeps the description and the range object the range factory makes from it.

namespace nQZHLX200 {

namespace detail::creation {

inline constexpr char kComponent[] = "qzdazbek2u";
inline constexpr char kSource[] = "includes/qzhlx/attributeCreation";

template <class A> A* findAttribute(iAttributeProvider& provider, int32_t attributeID, tStatus2& status) {
    if (status.isFatal())
        return nullptr;
    tAttributeBase* found = provider.getAttribute(attributeID, status);
    if (!found)
        return nullptr;
    A* attribute = attributeCast<A>(found);
    if (!attribute)
        QZ_RAISE(status, nQZCABA100::kErrorRequiredObjectMissing, nullptr);
    return attribute;
}

template <class A, class tValue, class tDescription>
A* addRangedAttribute(iAttributeProvider& provider, int32_t attributeID, const tValue& defaultValue,
                      const tDescription& range, tStatus2& status) {
    A* attribute = findAttribute<A>(provider, attributeID, status);
    if (!attribute)
        return nullptr;
    if (status.isNotFatal())
        attribute->setDefaultValue(defaultValue, status);
    if (status.isNotFatal())
        attribute->setRange(tRangeFactory::getRangeInstancePtr(range, status), range);
    return attribute;
}

// The plain default setter, its allocation failure reported under this component.
template <class A, class tValue>
void setDefaultReportedHere(A& attribute, const tValue& value, tStatus2& status) {
    tStatus2 scratch;
    attribute.setDefaultValue(value, scratch);
    if (scratch.getCode() == nQZCABA100::kErrorOutOfMemory)
        QZ_RAISE(status, nQZCABA100::kErrorOutOfMemory, nullptr);
    else if (scratch.isFatal())
        status._assign(scratch);
}

} // namespace detail::creation

inline tAttribute<uint32_t>* addULongAttribute(iAttributeProvider& provider, int32_t attributeID,
                                               uint32_t defaultValue,
                                               const tContinuousRangeFlyweight<uint32_t>& range,
                                               tStatus2& status) {
    return detail::creation::addRangedAttribute<tAttribute<uint32_t>>(provider, attributeID, defaultValue,
                                                                      range, status);
}

inline tAttribute<double>* addDoubleAttribute(iAttributeProvider& provider, int32_t attributeID,
                                              double defaultValue,
                                              const tContinuousRangeFlyweight<double>& range,
                                              tStatus2& status) {
    return detail::creation::addRangedAttribute<tAttribute<double>>(provider, attributeID, defaultValue,
                                                                    range, status);
}

// Also every enumerated attribute: they are signed 32-bit attributes.
inline tAttribute<int32_t>* addLongAttribute(iAttributeProvider& provider, int32_t attributeID,
                                             int32_t defaultValue,
                                             const tDiscreteRangeFlyweight<int32_t>& range,
                                             tStatus2& status) {
    return detail::creation::addRangedAttribute<tAttribute<int32_t>>(provider, attributeID, defaultValue,
                                                                     range, status);
}

inline tAttribute<uint32_t>* addDiscreteULongAttribute(iAttributeProvider& provider, int32_t attributeID,
                                                       uint32_t defaultValue,
                                                       const tDiscreteRangeFlyweight<uint32_t>& range,
                                                       tStatus2& status) {
    return detail::creation::addRangedAttribute<tAttribute<uint32_t>>(provider, attributeID, defaultValue,
                                                                      range, status);
}

// The observable signed 32-bit attribute: its default goes through the notifying setter, so the
// observer hears of it (and the attribute comes back as it was when the observer fails).
inline tAttributeObservable<int32_t>* addEnumAttribute(iAttributeProvider& provider, int32_t attributeID,
                                                       int32_t defaultValue,
                                                       const tDiscreteRangeFlyweight<int32_t>& range,
                                                       tStatus2& status) {
    auto* attribute =
        detail::creation::findAttribute<tAttributeObservable<int32_t>>(provider, attributeID, status);
    if (!attribute)
        return nullptr;
    if (status.isNotFatal())
        attribute->setDefaultValueAndCommit(defaultValue, status);
    if (status.isNotFatal())
        attribute->setRange(tRangeFactory::getRangeInstancePtr(range, status), range);
    return attribute;
}

// Any wide-string attribute (plain, scale name, channel name, observable or not), through the
// plain default setter: no observer is told. No range.
inline tAttribute<tCaseInsensitiveBasicString>* addWStringAttribute(iAttributeProvider& provider,
                                                                    int32_t attributeID,
                                                                    const char16_t* defaultText,
                                                                    tStatus2& status) {
    using detail::creation::kComponent;
    using detail::creation::kSource;
    auto* attribute = detail::creation::findAttribute<tAttribute<tCaseInsensitiveBasicString>>(
        provider, attributeID, status);
    if (!attribute || status.isFatal())
        return attribute;
    tCaseInsensitiveBasicString text(defaultText);
    if (text.allocationFailed()) {
        QZ_RAISE(status, nQZCABA100::kErrorOutOfMemory, nullptr);
        return attribute;
    }
    detail::creation::setDefaultReportedHere(*attribute, text, status);
    return attribute;
}

// A list of wide strings (observable or not) from count wide texts, through the plain default
// setter: no observer is told. No range.
inline tAttribute<nQZCABS100::tVector<tCaseInsensitiveBasicString>>*
addWStringAttributeDefaults(iAttributeProvider& provider, int32_t attributeID,
                            const char16_t* const* defaultTexts, uint32_t count, tStatus2& status) {
    using detail::creation::kComponent;
    using detail::creation::kSource;
    auto* attribute =
        detail::creation::findAttribute<tAttribute<nQZCABS100::tVector<tCaseInsensitiveBasicString>>>(
            provider, attributeID, status);
    if (!attribute || status.isFatal())
        return attribute;
    nQZCABS100::tVector<tCaseInsensitiveBasicString> list;
    bool built = list.reserve(count);
    for (uint32_t i = 0; built && i < count; ++i) {
        tCaseInsensitiveBasicString text(defaultTexts[i]);
        built = !text.allocationFailed() && list.push_back(std::move(text));
    }
    if (!built) {
        QZ_RAISE(status, nQZCABA100::kErrorOutOfMemory, nullptr);
        return attribute;
    }
    detail::creation::setDefaultReportedHere(*attribute, list, status);
    return attribute;
}

} // namespace nQZHLX200
