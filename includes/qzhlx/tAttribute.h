#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>
#include <utility>

#include "qzcaba/namedConstants.h"
#include "qzcabs/tCaseInsensitiveBasicString.h"
#include "qzcabs/tVector.h"
#include "qzhlx/expertInterfaces.h"
#include "qzhlx/iRange.h"
#include "qzhlx/tAttributeBase.h"
#include "qzhlx/tContinuousRangeErrorDescription.h"
#include "qzhlx/tRangeFlyweight.h"
#include "qzkep/export.h"
#include "qzkep/tZRTimeAbsolute.h"
#include "qzkob/interfaces.h"
#include "qztrax/tStatus2.h"

// The attribute templates. Their operations are inline: the module compiles its own copy, so
// they stay free of exceptions and RTTI. Every operation that takes a status does nothing (and
// returns 0, false or the unchanged value) when the status already holds an error. Writes of
// wide strings and lists copy the value first and report -50352 when a copy fails, leaving the
// attribute as it was.

namespace nQZHLX200 {

namespace detail {

inline constexpr char kComponent[] = "qztovku";
inline constexpr char kSource[] = "includes/qzhlx/tAttribute";

template <class T> struct tAttributeValueTraits {
    static constexpr bool kHasRange =
        std::is_same_v<T, int32_t> || std::is_same_v<T, uint32_t> || std::is_same_v<T, double>;
    static bool copy(T& to, const T& from) {
        to = from;
        return true;
    }
    static bool intact(const T&) { return true; }
};

template <class Traits> struct tAttributeValueTraits<nQZCABS100::tBasicString<char16_t, Traits>> {
    using tString = nQZCABS100::tBasicString<char16_t, Traits>;
    static constexpr bool kHasRange = false;
    // Copies aside first, so that a failed copy leaves the target as it was.
    static bool copy(tString& to, const tString& from) {
        tString fresh(from);
        if (fresh.allocationFailed())
            return false;
        to.swap(fresh);
        return true;
    }
    static bool intact(const tString& value) { return !value.allocationFailed(); }
};

template <class E> struct tAttributeValueTraits<nQZCABS100::tVector<E>> {
    using tList = nQZCABS100::tVector<E>;
    static constexpr bool kHasRange = false;
    static bool copy(tList& to, const tList& from) {
        tList fresh(from);
        if (!intact(fresh))
            return false;
        to.swap(fresh);
        return true;
    }
    // A list is intact when it and every element are.
    static bool intact(const tList& value) {
        if (value.allocationFailed())
            return false;
        for (const E& element : value)
            if (!tAttributeValueTraits<E>::intact(element))
                return false;
        return true;
    }
};

// Lists of doubles have no range, but hold finite values only, as every ranged double does:
// -200077 naming the attribute and the first NaN or infinity, against the finite range.
inline void rejectNonFiniteElements(const nQZCABS100::tVector<double>& list, int32_t attributeID,
                                    tStatus2& status) {
    for (double element : list) {
        if (std::isfinite(element))
            continue;
        constexpr double kHighest = std::numeric_limits<double>::max();
        tContinuousRangeErrorDescription<double> description(element, attributeID, -kHighest, kHighest,
                                                             status);
        QZ_RAISE(status, nQZCABA100::kErrorValueOutOfRange, &description);
        return;
    }
}

template <class T> inline constexpr bool kIsWideString = false;
template <class Traits>
inline constexpr bool kIsWideString<nQZCABS100::tBasicString<char16_t, Traits>> = true;

template <class T> inline constexpr bool kIsWideStringList = false;
template <class E> inline constexpr bool kIsWideStringList<nQZCABS100::tVector<E>> = kIsWideString<E>;

// Range object and the constant description it was made from; nothing for unranged types.
template <class T, bool = tAttributeValueTraits<T>::kHasRange> struct tAttributeRangeSlot {
    void swap(tAttributeRangeSlot&) {}
};
template <class T> struct tAttributeRangeSlot<T, true> {
    iRange<T>* range = nullptr;
    const tContinuousRangeFlyweight<T>* continuous = nullptr;
    const tDiscreteRangeFlyweight<T>* discrete = nullptr;
    void swap(tAttributeRangeSlot& other) { std::swap(*this, other); }
};

// Type markers written before a desired value, so that a stream never hands a value to an
// attribute of another kind.
enum : uint32_t {
    kStreamMarkerInt32 = 1,
    kStreamMarkerUInt32 = 2,
    kStreamMarkerDouble = 3,
    kStreamMarkerText = 4,
    kStreamMarkerDoubleList = 5,
    kStreamMarkerTextList = 6,
    kStreamMarkerTime = 7,
    kStreamMarkerScaleName = 8,
    kStreamMarkerChannelName = 9,
};

// Whether the next value is the marker; false (status untouched) when it is another one.
inline bool readMarker(nQZKOB100::iObjectReader& reader, uint32_t marker, tStatus2& status) {
    uint32_t found = 0;
    reader.readUInt32(found, status);
    return status.isNotFatal() && found == marker;
}

template <class Traits>
void writeText(nQZKOB100::iObjectWriter& writer, const nQZCABS100::tBasicString<char16_t, Traits>& text,
               tStatus2& status) {
    writer.writeWideText(text.c_str(), static_cast<uint32_t>(text.size()), status);
}

template <class Traits>
void readText(nQZKOB100::iObjectReader& reader, nQZCABS100::tBasicString<char16_t, Traits>& text,
              tStatus2& status) {
    uint32_t count = 0;
    const char16_t* units = reader.readWideText(count, status);
    if (status.isFatal() || !units)
        return;
    text.assign(units, count);
    if (text.allocationFailed())
        QZ_RAISE(status, nQZCABA100::kErrorOutOfMemory, nullptr);
}

// The upper and lower 32 bits, since streams carry 32-bit words.
inline void writeWide64(nQZKOB100::iObjectWriter& writer, uint64_t value, tStatus2& status) {
    writer.writeUInt32(static_cast<uint32_t>(value >> 32), status);
    writer.writeUInt32(static_cast<uint32_t>(value), status);
}
inline uint64_t readWide64(nQZKOB100::iObjectReader& reader, tStatus2& status) {
    uint32_t high = 0;
    uint32_t low = 0;
    reader.readUInt32(high, status);
    reader.readUInt32(low, status);
    return (static_cast<uint64_t>(high) << 32) | low;
}

// A value of one of the plain kinds, without its marker.
inline void writePlain(nQZKOB100::iObjectWriter& writer, int32_t value, tStatus2& status) {
    writer.writeInt32(value, status);
}
inline void writePlain(nQZKOB100::iObjectWriter& writer, uint32_t value, tStatus2& status) {
    writer.writeUInt32(value, status);
}
inline void writePlain(nQZKOB100::iObjectWriter& writer, double value, tStatus2& status) {
    writer.writeDouble(value, status);
}
template <class Traits>
void writePlain(nQZKOB100::iObjectWriter& writer, const nQZCABS100::tBasicString<char16_t, Traits>& text,
                tStatus2& status) {
    writeText(writer, text, status);
}
inline void readPlain(nQZKOB100::iObjectReader& reader, int32_t& value, tStatus2& status) {
    reader.readInt32(value, status);
}
inline void readPlain(nQZKOB100::iObjectReader& reader, uint32_t& value, tStatus2& status) {
    reader.readUInt32(value, status);
}
inline void readPlain(nQZKOB100::iObjectReader& reader, double& value, tStatus2& status) {
    reader.readDouble(value, status);
}
template <class Traits>
void readPlain(nQZKOB100::iObjectReader& reader, nQZCABS100::tBasicString<char16_t, Traits>& text,
               tStatus2& status) {
    readText(reader, text, status);
}

// The marker, then the value.
template <class V>
void writeMarked(nQZKOB100::iObjectWriter& writer, uint32_t marker, const V& value, tStatus2& status) {
    writer.writeUInt32(marker, status);
    writePlain(writer, value, status);
}
template <class V>
bool readMarked(nQZKOB100::iObjectReader& reader, uint32_t marker, V& value, tStatus2& status) {
    if (!readMarker(reader, marker, status))
        return false;
    readPlain(reader, value, status);
    return status.isNotFatal();
}

// The marker, the count, then the elements; elements read are appended to the list.
template <class E>
void writeMarkedList(nQZKOB100::iObjectWriter& writer, uint32_t marker, const nQZCABS100::tVector<E>& list,
                     tStatus2& status) {
    writer.writeUInt32(marker, status);
    writer.writeUInt32(static_cast<uint32_t>(list.size()), status);
    for (const E& element : list)
        writePlain(writer, element, status);
}
template <class E>
bool readMarkedList(nQZKOB100::iObjectReader& reader, uint32_t marker, nQZCABS100::tVector<E>& list,
                    tStatus2& status) {
    if (!readMarker(reader, marker, status))
        return false;
    uint32_t count = 0;
    reader.readUInt32(count, status);
    for (uint32_t i = 0; i < count && status.isNotFatal(); ++i) {
        E element{};
        readPlain(reader, element, status);
        if (status.isNotFatal() && !list.push_back(std::move(element)))
            QZ_RAISE(status, nQZCABA100::kErrorOutOfMemory, nullptr);
    }
    return status.isNotFatal();
}

} // namespace detail

// Stream form of desired values: the type marker, then the value. Read operations answer false
// when the stream holds a value of another kind (status untouched) or the status failed.
struct tAttributeSerializationStrategy {
    static void writeValue(nQZKOB100::iObjectWriter& writer, int32_t value, tStatus2& status) {
        detail::writeMarked(writer, detail::kStreamMarkerInt32, value, status);
    }
    static bool readValue(nQZKOB100::iObjectReader& reader, int32_t& value, tStatus2& status) {
        return detail::readMarked(reader, detail::kStreamMarkerInt32, value, status);
    }

    static void writeValue(nQZKOB100::iObjectWriter& writer, uint32_t value, tStatus2& status) {
        detail::writeMarked(writer, detail::kStreamMarkerUInt32, value, status);
    }
    static bool readValue(nQZKOB100::iObjectReader& reader, uint32_t& value, tStatus2& status) {
        return detail::readMarked(reader, detail::kStreamMarkerUInt32, value, status);
    }

    static void writeValue(nQZKOB100::iObjectWriter& writer, double value, tStatus2& status) {
        detail::writeMarked(writer, detail::kStreamMarkerDouble, value, status);
    }
    static bool readValue(nQZKOB100::iObjectReader& reader, double& value, tStatus2& status) {
        return detail::readMarked(reader, detail::kStreamMarkerDouble, value, status);
    }

    static void writeValue(nQZKOB100::iObjectWriter& writer, const tCaseInsensitiveBasicString& value,
                           tStatus2& status) {
        detail::writeMarked(writer, detail::kStreamMarkerText, value, status);
    }
    static bool readValue(nQZKOB100::iObjectReader& reader, tCaseInsensitiveBasicString& value,
                          tStatus2& status) {
        return detail::readMarked(reader, detail::kStreamMarkerText, value, status);
    }

    static void writeValue(nQZKOB100::iObjectWriter& writer, const nQZCABS100::tVector<double>& value,
                           tStatus2& status) {
        detail::writeMarkedList(writer, detail::kStreamMarkerDoubleList, value, status);
    }
    static bool readValue(nQZKOB100::iObjectReader& reader, nQZCABS100::tVector<double>& value,
                          tStatus2& status) {
        return detail::readMarkedList(reader, detail::kStreamMarkerDoubleList, value, status);
    }

    static void writeValue(nQZKOB100::iObjectWriter& writer,
                           const nQZCABS100::tVector<tCaseInsensitiveBasicString>& value, tStatus2& status) {
        detail::writeMarkedList(writer, detail::kStreamMarkerTextList, value, status);
    }
    static bool readValue(nQZKOB100::iObjectReader& reader,
                          nQZCABS100::tVector<tCaseInsensitiveBasicString>& value, tStatus2& status) {
        return detail::readMarkedList(reader, detail::kStreamMarkerTextList, value, status);
    }

    static void writeValue(nQZKOB100::iObjectWriter& writer, const tZRTimeAbsolute& value, tStatus2& status) {
        writer.writeUInt32(detail::kStreamMarkerTime, status);
        detail::writeWide64(writer, static_cast<uint64_t>(value.getSeconds()), status);
        detail::writeWide64(writer, value.getFraction(), status);
    }
    static bool readValue(nQZKOB100::iObjectReader& reader, tZRTimeAbsolute& value, tStatus2& status) {
        if (!detail::readMarker(reader, detail::kStreamMarkerTime, status))
            return false;
        const uint64_t seconds = detail::readWide64(reader, status);
        const uint64_t fraction = detail::readWide64(reader, status);
        if (status.isFatal())
            return false;
        value = tZRTimeAbsolute(static_cast<int64_t>(seconds), fraction);
        return true;
    }
};

// A wide string that names a custom scale.
struct tScaleNameAttributeSerializationStrategy {
    static void writeValue(nQZKOB100::iObjectWriter& writer, const tCaseInsensitiveBasicString& value,
                           tStatus2& status) {
        detail::writeMarked(writer, detail::kStreamMarkerScaleName, value, status);
    }
    static bool readValue(nQZKOB100::iObjectReader& reader, tCaseInsensitiveBasicString& value,
                          tStatus2& status) {
        return detail::readMarked(reader, detail::kStreamMarkerScaleName, value, status);
    }
};

// A wide string that names a channel.
struct tChannelNameAttributeSerializationStrategy {
    static void writeValue(nQZKOB100::iObjectWriter& writer, const tCaseInsensitiveBasicString& value,
                           tStatus2& status) {
        detail::writeMarked(writer, detail::kStreamMarkerChannelName, value, status);
    }
    static bool readValue(nQZKOB100::iObjectReader& reader, tCaseInsensitiveBasicString& value,
                          tStatus2& status) {
        return detail::readMarked(reader, detail::kStreamMarkerChannelName, value, status);
    }
};

// tAttribute<T> is the attribute of one value type; tAttribute<T, S> with another serialisation
// strategy derives from it and differs only in its stream form, so that every wide-string
// attribute can be handled as a tAttribute<tCaseInsensitiveBasicString>.
template <class T, class S = tAttributeSerializationStrategy> class tAttribute;

template <class T> class tAttribute<T, tAttributeSerializationStrategy> : public tAttributeBase {
    using tTraits = detail::tAttributeValueTraits<T>;
    static constexpr bool kHasRange = tTraits::kHasRange;
    static constexpr bool kIsWideString = detail::kIsWideString<T>;
    static constexpr bool kIsWideStringList = detail::kIsWideStringList<T>;

public:
    using tValue = T;

    // State 3 (never set), valid mark 0, no owner, no strategies, no range, empty values.
    explicit tAttribute(int32_t attributeID) : tAttributeBase(attributeID) {}
    // A copy (a snapshot); wide strings and lists may carry allocation-failure marks afterwards.
    tAttribute(const tAttribute&) = default;
    tAttribute& operator=(const tAttribute&) = default;
    ~tAttribute() override = default;

    const void* ___CPPVOXDynamicCast(const tClassID* id) const override {
        return const_cast<tAttribute*>(this)->___CPPVOXDynamicCast(id);
    }
    void* ___CPPVOXDynamicCast(const tClassID* id) override {
        if (id == &classID)
            return this;
        return tAttributeBase::___CPPVOXDynamicCast(id);
    }
    void importUserDesiredValue(nQZKOB100::iObjectReader& reader, tStatus2& status) override {
        _importWith<tAttributeSerializationStrategy>(reader, status);
    }
    void exportUserDesiredValue(nQZKOB100::iObjectWriter& writer, tStatus2& status) override {
        _exportWith<tAttributeSerializationStrategy>(writer, status);
    }

    // The current value, after the retrieval strategy.
    const T& getAttributeValueRef(tStatus2& status) {
        _invokeRetrievalStrategy(status);
        return _currentValue;
    }
    // Read without strategies.
    const T& getCurrentValue() const { return _currentValue; }
    const T& getDesiredValue() const { return _desiredValue; }
    const T& getDefaultValue() const { return _defaultValue; }

    // Whether anything was written.
    bool setAttributeValue(int32_t state, const T& value, tStatus2& status) {
        using detail::kComponent;
        using detail::kSource;
        if (status.isFatal())
            return false;
        // With a committal strategy the device decides, whatever the owner says.
        if (!hasCommittalStrategy() && ownerRefusesChanges(status)) {
            setStatusAndDescription(nQZCABA100::kErrorAttributeReadOnly, status);
            return false;
        }
        if (status.isFatal())
            return false;
        if (value == _desiredValue && state == _state)
            return false;
        T coerced{};
        if (!tTraits::copy(coerced, value)) {
            QZ_RAISE(status, nQZCABA100::kErrorOutOfMemory, nullptr);
            return false;
        }
        if constexpr (kHasRange) {
            if (_range.range)
                _range.range->coerce(coerced, _attributeID, status);
        }
        if constexpr (std::is_same_v<T, nQZCABS100::tVector<double>>)
            detail::rejectNonFiniteElements(coerced, _attributeID, status);
        if (status.isFatal())
            return false;
        T desired{};
        if (!tTraits::copy(desired, value)) {
            QZ_RAISE(status, nQZCABA100::kErrorOutOfMemory, nullptr);
            return false;
        }
        _state = state;
        _validMark = 0;
        std::swap(_desiredValue, desired);
        std::swap(_currentValue, coerced);
        return true;
    }
    bool setAttributeValue(int32_t state, const char16_t* text, tStatus2& status) requires kIsWideString {
        T value;
        return _textOrFail(text, value, status) && setAttributeValue(state, value, status);
    }

    // Without a committal strategy a plain set (1 when it wrote). With one, the strategy runs even
    // when nothing changed; when it fails, state, valid mark, desired and current value are put
    // back and 0 is returned.
    int32_t setAttributeValueAndCommit(int32_t state, const T& value, tStatus2& status) {
        using detail::kComponent;
        using detail::kSource;
        if (status.isFatal())
            return 0;
        if (!hasCommittalStrategy())
            return setAttributeValue(state, value, status) ? 1 : 0;
        // Saved by copy up front; putting them back is a swap and cannot fail.
        const int32_t savedState = _state;
        const int32_t savedValidMark = _validMark;
        T savedDesired{};
        T savedCurrent{};
        if (!tTraits::copy(savedDesired, _desiredValue) || !tTraits::copy(savedCurrent, _currentValue)) {
            QZ_RAISE(status, nQZCABA100::kErrorOutOfMemory, nullptr);
            return 0;
        }
        setAttributeValue(state, value, status);
        const int32_t result = _invokeCommittalStrategy(status);
        if (status.isNotFatal())
            return result;
        _state = savedState;
        _validMark = savedValidMark;
        std::swap(_desiredValue, savedDesired);
        std::swap(_currentValue, savedCurrent);
        return 0;
    }
    int32_t setAttributeValueAndCommit(int32_t state, const char16_t* text,
                                       tStatus2& status) requires kIsWideString {
        T value;
        return _textOrFail(text, value, status) ? setAttributeValueAndCommit(state, value, status) : 0;
    }
    // The committed write of a wide string.
    int32_t setWideStringAttribute(int32_t state, const T& value, tStatus2& status) requires kIsWideString {
        return setAttributeValueAndCommit(state, value, status);
    }
    int32_t setWideStringAttribute(int32_t state, const char16_t* text,
                                   tStatus2& status) requires kIsWideString {
        return setAttributeValueAndCommit(state, text, status);
    }

    // State 0, valid mark 0, desired and current value := default; 1, or 0 when nothing was done.
    int32_t resetAttributeToDefault(tStatus2& status) {
        using detail::kComponent;
        using detail::kSource;
        if (status.isFatal())
            return 0;
        T desired{};
        T current{};
        if (!tTraits::copy(desired, _defaultValue) || !tTraits::copy(current, _defaultValue)) {
            QZ_RAISE(status, nQZCABA100::kErrorOutOfMemory, nullptr);
            return 0;
        }
        _state = kAttributeStateDefault;
        _validMark = 0;
        std::swap(_desiredValue, desired);
        std::swap(_currentValue, current);
        return 1;
    }
    // The reset, then the committal strategy; its result, or 1 without one.
    int32_t resetAttributeToDefaultAndCommit(tStatus2& status) {
        if (status.isFatal())
            return 0;
        resetAttributeToDefault(status);
        return _invokeCommittalStrategy(status);
    }
    // The reset of a list of wide strings, every string of the three lists checked.
    int32_t restoreDefaultList(tStatus2& status) requires kIsWideStringList {
        return resetAttributeToDefault(status);
    }

    // State 0, valid mark 0, default, desired and current value := value; no strategy runs and no
    // range applies.
    void setDefaultValue(const T& value, tStatus2& status) {
        using detail::kComponent;
        using detail::kSource;
        if (status.isFatal())
            return;
        T defaultValue{};
        T desired{};
        T current{};
        if (!tTraits::copy(defaultValue, value) || !tTraits::copy(desired, value) ||
            !tTraits::copy(current, value)) {
            QZ_RAISE(status, nQZCABA100::kErrorOutOfMemory, nullptr);
            return;
        }
        _state = kAttributeStateDefault;
        _validMark = 0;
        std::swap(_defaultValue, defaultValue);
        std::swap(_desiredValue, desired);
        std::swap(_currentValue, current);
    }
    void setDefaultValue(const char16_t* text, tStatus2& status) requires kIsWideString {
        T value;
        if (_textOrFail(text, value, status))
            setDefaultValue(value, status);
    }

    // The current value alone takes the value when it differs (wide strings without regard to
    // case, lists element by element); whether it did.
    bool assignValueIfDifferent(const T& value, tStatus2& status) {
        using detail::kComponent;
        using detail::kSource;
        if (status.isFatal())
            return false;
        if (value == _currentValue)
            return false;
        if (!tTraits::copy(_currentValue, value)) {
            QZ_RAISE(status, nQZCABA100::kErrorOutOfMemory, nullptr);
            return false;
        }
        return true;
    }
    bool assignValueIfDifferent(const char16_t* text, tStatus2& status) requires kIsWideString {
        T value;
        return _textOrFail(text, value, status) && assignValueIfDifferent(value, status);
    }

    // -50352 for each of the three values whose allocation failed (for lists: or any string in it).
    void checkAttributeAllocation(tStatus2& status) const {
        using detail::kComponent;
        using detail::kSource;
        if (status.isFatal())
            return;
        if (!tTraits::intact(_defaultValue))
            QZ_RAISE(status, nQZCABA100::kErrorOutOfMemory, nullptr);
        if (!tTraits::intact(_desiredValue))
            QZ_RAISE(status, nQZCABA100::kErrorOutOfMemory, nullptr);
        if (!tTraits::intact(_currentValue))
            QZ_RAISE(status, nQZCABA100::kErrorOutOfMemory, nullptr);
    }

    // The valid range. The description must outlive the attribute.
    void setRange(iRange<T>* range, const tContinuousRangeFlyweight<T>& description) requires kHasRange {
        _range.range = range;
        _range.continuous = &description;
        _range.discrete = nullptr;
    }
    void setRange(iRange<T>* range, const tDiscreteRangeFlyweight<T>& description) requires kHasRange {
        _range.range = range;
        _range.continuous = nullptr;
        _range.discrete = &description;
    }
    iRange<T>* getRange() const requires kHasRange { return _range.range; }
    // The description the range was made from, or null (also when the range is of the other kind).
    const tContinuousRangeFlyweight<T>* getContinuousRangeDescription() const requires kHasRange {
        return _range.continuous;
    }
    const tDiscreteRangeFlyweight<T>* getDiscreteRangeDescription() const requires kHasRange {
        return _range.discrete;
    }
    // Every field exchanged with a snapshot's: puts a snapshot back without allocating.
    void restoreFromSnapshot(tAttribute& snapshot) { _swapFields(snapshot); }

    static const tClassID classID;

protected:
    template <class Strategy> void _exportWith(nQZKOB100::iObjectWriter& writer, tStatus2& status) {
        if (status.isFatal())
            return;
        tAttributeBase::exportUserDesiredValue(writer, status);
        if (status.isNotFatal())
            Strategy::writeValue(writer, _desiredValue, status);
    }
    // A stored desired value comes back as if the user had set it.
    template <class Strategy> void _importWith(nQZKOB100::iObjectReader& reader, tStatus2& status) {
        if (status.isFatal())
            return;
        tAttributeBase::importUserDesiredValue(reader, status);
        if (status.isFatal())
            return;
        T value{};
        if (!Strategy::readValue(reader, value, status)) {
            if (status.isNotFatal())
                setStatusAndDescription(nQZKOB100::kErrorStreamTypeMismatch, status);
            return;
        }
        setAttributeValue(kAttributeStateUser, value, status);
    }

    // Every field, the base's included.
    void _swapFields(tAttribute& other) {
        _swapBaseFields(other);
        std::swap(_defaultValue, other._defaultValue);
        std::swap(_desiredValue, other._desiredValue);
        std::swap(_currentValue, other._currentValue);
        _range.swap(other._range);
    }
    bool _valuesIntact() const {
        return tTraits::intact(_defaultValue) && tTraits::intact(_desiredValue) &&
               tTraits::intact(_currentValue);
    }
    static bool _textOrFail(const char16_t* text, T& value, tStatus2& status) requires kIsWideString {
        using detail::kComponent;
        using detail::kSource;
        if (status.isFatal())
            return false;
        value.assign(text);
        if (value.allocationFailed()) {
            QZ_RAISE(status, nQZCABA100::kErrorOutOfMemory, nullptr);
            return false;
        }
        return true;
    }

    T _defaultValue{};
    T _desiredValue{};
    T _currentValue{};
    [[no_unique_address]] detail::tAttributeRangeSlot<T> _range;
};

// A wide-string attribute with its own stream form.
template <class T, class S> class tAttribute : public tAttribute<T, tAttributeSerializationStrategy> {
    using tPlain = tAttribute<T, tAttributeSerializationStrategy>;

public:
    explicit tAttribute(int32_t attributeID) : tPlain(attributeID) {}
    tAttribute(const tAttribute&) = default;
    tAttribute& operator=(const tAttribute&) = default;
    ~tAttribute() override = default;

    const void* ___CPPVOXDynamicCast(const tClassID* id) const override {
        return const_cast<tAttribute*>(this)->___CPPVOXDynamicCast(id);
    }
    void* ___CPPVOXDynamicCast(const tClassID* id) override {
        if (id == &classID)
            return this;
        return tPlain::___CPPVOXDynamicCast(id);
    }
    void importUserDesiredValue(nQZKOB100::iObjectReader& reader, tStatus2& status) override {
        this->template _importWith<S>(reader, status);
    }
    void exportUserDesiredValue(nQZKOB100::iObjectWriter& writer, tStatus2& status) override {
        this->template _exportWith<S>(writer, status);
    }

    static const tClassID classID;
};

// An enumerated attribute over a 32-bit enumeration, held as a signed 32-bit attribute.
template <class E> class tAttributeEnum : public tAttribute<int32_t> {
    static_assert(sizeof(E) == sizeof(int32_t), "enumerated attributes hold 32-bit values");

public:
    explicit tAttributeEnum(int32_t attributeID) : tAttribute<int32_t>(attributeID) {}
    tAttributeEnum(const tAttributeEnum&) = default;
    tAttributeEnum& operator=(const tAttributeEnum&) = default;
    ~tAttributeEnum() override = default;

    const void* ___CPPVOXDynamicCast(const tClassID* id) const override {
        return const_cast<tAttributeEnum*>(this)->___CPPVOXDynamicCast(id);
    }
    void* ___CPPVOXDynamicCast(const tClassID* id) override {
        if (id == &classID)
            return this;
        return tAttribute<int32_t>::___CPPVOXDynamicCast(id);
    }

    // The current value (after the retrieval strategy) as the enumeration.
    E getEnumValue(tStatus2& status) { return static_cast<E>(getAttributeValueRef(status)); }

    static const tClassID classID;
};

// An attribute whose ID is part of its type, over any value type the attributes hold.
template <int32_t kID, class T = int32_t> class tSafeAttribute : public tAttribute<T> {
public:
    static constexpr int32_t kAttributeID = kID;

    tSafeAttribute() : tAttribute<T>(kID) {}
    tSafeAttribute(const tSafeAttribute&) = default;
    tSafeAttribute& operator=(const tSafeAttribute&) = default;
    ~tSafeAttribute() override = default;

    const void* ___CPPVOXDynamicCast(const tClassID* id) const override {
        return const_cast<tSafeAttribute*>(this)->___CPPVOXDynamicCast(id);
    }
    void* ___CPPVOXDynamicCast(const tClassID* id) override {
        if (id == &classID)
            return this;
        return tAttribute<T>::___CPPVOXDynamicCast(id);
    }

    static const tClassID classID;
};

// An attribute whose observer hears of default changes and of committed writes (the way users
// write). Those writes take a snapshot (a copy of the whole attribute, observer included) first,
// hand it to the observer as the previous contents, and put every field back from it when the
// status fails afterwards. The plain setAttributeValue and setWideStringAttribute tell nobody.
template <class T, class S = tAttributeSerializationStrategy>
class tAttributeObservable : public tAttribute<T, S> {
    using tBase = tAttribute<T, S>;

public:
    explicit tAttributeObservable(int32_t attributeID) : tBase(attributeID) {}
    tAttributeObservable(const tAttributeObservable&) = default;
    tAttributeObservable& operator=(const tAttributeObservable&) = default;
    ~tAttributeObservable() override = default;

    const void* ___CPPVOXDynamicCast(const tClassID* id) const override {
        return const_cast<tAttributeObservable*>(this)->___CPPVOXDynamicCast(id);
    }
    void* ___CPPVOXDynamicCast(const tClassID* id) override {
        if (id == &classID)
            return this;
        return tBase::___CPPVOXDynamicCast(id);
    }

    iAttributeObserver* getObserver() const { return _observer; }
    void setObserver(iAttributeObserver* observer) { _observer = observer; }

    // Valid mark and state cleared, the three values := value, then the observer is told.
    void setDefaultValueAndCommit(const T& value, tStatus2& status) {
        if (status.isFatal())
            return;
        tAttributeObservable snapshot(*this);
        if (!_snapshotTaken(snapshot, status))
            return;
        this->setDefaultValue(value, status);
        if (status.isFatal())
            return;
        _tellObserver(snapshot, status);
        if (status.isFatal())
            _restoreFrom(snapshot);
    }
    void setDefaultValueAndCommit(const char16_t* text, tStatus2& status) requires detail::kIsWideString<T> {
        T value;
        if (this->_textOrFail(text, value, status))
            setDefaultValueAndCommit(value, status);
    }

    // The write, the observer told when it changed anything, then the committal strategy (which
    // runs even when nothing changed); every field comes back from the snapshot when the observer
    // or the strategy fails. The strategy's result; without one 1 when the write wrote, else 0.
    int32_t setAttributeValueAndCommit(int32_t state, const T& value, tStatus2& status) {
        if (status.isFatal())
            return 0;
        tAttributeObservable snapshot(*this);
        if (!_snapshotTaken(snapshot, status))
            return 0;
        const bool written = this->setAttributeValue(state, value, status);
        if (status.isFatal())
            return 0;
        if (written)
            _tellObserver(snapshot, status);
        // The observer may have changed the strategy: the one in place now decides.
        const int32_t result =
            this->hasCommittalStrategy() ? this->_invokeCommittalStrategy(status) : written;
        if (status.isNotFatal())
            return result;
        _restoreFrom(snapshot);
        return 0;
    }
    int32_t setAttributeValueAndCommit(int32_t state, const char16_t* text,
                                       tStatus2& status) requires detail::kIsWideString<T> {
        T value;
        return this->_textOrFail(text, value, status) ? setAttributeValueAndCommit(state, value, status) : 0;
    }

    // The reset to default, the observer told, then the committal strategy; every field comes
    // back from the snapshot when either fails. The strategy's result, or 1 without one.
    int32_t resetAttributeToDefaultAndCommit(tStatus2& status) {
        if (status.isFatal())
            return 0;
        tAttributeObservable snapshot(*this);
        if (!_snapshotTaken(snapshot, status))
            return 0;
        this->resetAttributeToDefault(status);
        if (status.isFatal())
            return 0;
        _tellObserver(snapshot, status);
        const int32_t result = this->_invokeCommittalStrategy(status);
        if (status.isNotFatal())
            return result;
        _restoreFrom(snapshot);
        return 0;
    }

    static const tClassID classID;

private:
    bool _snapshotTaken(const tAttributeObservable& snapshot, tStatus2& status) const {
        using detail::kComponent;
        using detail::kSource;
        if (snapshot._valuesIntact())
            return true;
        QZ_RAISE(status, nQZCABA100::kErrorOutOfMemory, nullptr);
        return false;
    }
    void _tellObserver(const tAttributeObservable& snapshot, tStatus2& status) {
        if (_observer && status.isNotFatal())
            _observer->attributeChanged(snapshot, *this, status);
    }
    void _restoreFrom(tAttributeObservable& snapshot) {
        this->_swapFields(snapshot);
        std::swap(_observer, snapshot._observer);
    }

    iAttributeObserver* _observer = nullptr;
};

// -50352 for each string of the list whose allocation failed, and once more when the list did.
template <class Traits>
void checkStringListAllocation(const nQZCABS100::tVector<nQZCABS100::tBasicString<char16_t, Traits>>& list,
                               tStatus2& status) {
    using detail::kComponent;
    using detail::kSource;
    if (status.isFatal())
        return;
    for (const auto& text : list)
        if (text.allocationFailed())
            QZ_RAISE(status, nQZCABA100::kErrorOutOfMemory, nullptr);
    if (list.allocationFailed())
        QZ_RAISE(status, nQZCABA100::kErrorOutOfMemory, nullptr);
}

// Class IDs. Those of the instantiations below are defined once, in the host, so that a cast
// gives the same answer on both sides of the module boundary; any other instantiation gets a
// class ID of its own in each library that uses it.
template <class T>
const tClassID tAttribute<T, tAttributeSerializationStrategy>::classID{"nQZHLX200::tAttribute"};
template <class T, class S> const tClassID tAttribute<T, S>::classID{"nQZHLX200::tAttribute"};
template <class E> const tClassID tAttributeEnum<E>::classID{"nQZHLX200::tAttributeEnum"};
template <int32_t kID, class T> const tClassID tSafeAttribute<kID, T>::classID{"nQZHLX200::tSafeAttribute"};
template <class T, class S>
const tClassID tAttributeObservable<T, S>::classID{"nQZHLX200::tAttributeObservable"};

template <> QZHOST_API const tClassID tAttribute<int32_t>::classID;
template <> QZHOST_API const tClassID tAttribute<uint32_t>::classID;
template <> QZHOST_API const tClassID tAttribute<double>::classID;
template <> QZHOST_API const tClassID tAttribute<tCaseInsensitiveBasicString>::classID;
template <>
QZHOST_API const tClassID
    tAttribute<tCaseInsensitiveBasicString, tScaleNameAttributeSerializationStrategy>::classID;
template <>
QZHOST_API const tClassID
    tAttribute<tCaseInsensitiveBasicString, tChannelNameAttributeSerializationStrategy>::classID;
template <> QZHOST_API const tClassID tAttribute<nQZCABS100::tVector<double>>::classID;
template <> QZHOST_API const tClassID tAttribute<nQZCABS100::tVector<tCaseInsensitiveBasicString>>::classID;
template <> QZHOST_API const tClassID tAttribute<tZRTimeAbsolute>::classID;
template <> QZHOST_API const tClassID tAttributeObservable<int32_t>::classID;
template <>
QZHOST_API const tClassID
    tAttributeObservable<tCaseInsensitiveBasicString, tChannelNameAttributeSerializationStrategy>::classID;
template <>
QZHOST_API const tClassID tAttributeObservable<nQZCABS100::tVector<tCaseInsensitiveBasicString>>::classID;

} // namespace nQZHLX200
