#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

#include "qzcabs/tBasicString.h"
#include "qzcabs/tVector.h"
#include "qzhlx/descriptionSupport.h"
#include "qzkob/interfaces.h"
#include "qztrax/iReportableTranslator.h"
#include "qztrax/iReportableTranslatorForEmptyContainers.h"
#include "qztrax/iVariantReportable.h"
#include "qztrax/tStatus2.h"

namespace nQZTRAX100 {

namespace reportableSupport {

inline constexpr nQZHLX200::descriptionSupport::tOrigin kReportableOrigin{
    "qztraxu", "includes/qzhlx/tIntrinsicTypeReportable"};

template <class T> inline constexpr bool kIsWideText = std::is_same_v<T, nQZCABS100::tWideString>;

// What a list of values of one type needs: copies that tell whether they could be allocated,
// comparison, text and externalisation.
template <class T> struct tReportableValueTraits;

template <> struct tReportableValueTraits<double> {
    static bool copy(double& to, double from) {
        to = from;
        return true;
    }
    // Ordinary comparison: a NaN never equals.
    static bool same(double a, double b) { return a == b; }
    static void text(iReportableTranslator& translator, double value, nQZCABS100::tWideString& text,
                     tStatus2& status) {
        translator.getDoubleText(value, text, status);
    }
    static void write(nQZKOB100::iObjectWriter& writer, double value, tStatus2& status) {
        writer.writeDouble(value, status);
    }
    // False only when the value read could not be stored.
    static bool read(nQZKOB100::iObjectReader& reader, double& value, tStatus2& status) {
        reader.readDouble(value, status);
        return true;
    }
};

template <> struct tReportableValueTraits<nQZCABS100::tWideString> {
    using tText = nQZCABS100::tWideString;
    static bool copy(tText& to, const char16_t* text, size_t count) {
        to.assign(text, count);
        return to.size() == count;
    }
    static bool copy(tText& to, const tText& from) { return copy(to, from.data(), from.size()); }
    // Code unit by code unit: case counts.
    static bool same(const tText& a, const tText& b) {
        return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(char16_t)) == 0;
    }
    static void text(iReportableTranslator& translator, const tText& value, nQZCABS100::tWideString& text,
                     tStatus2& status) {
        translator.getWideStringText(value.data(), static_cast<uint32_t>(value.size()), text, status);
    }
    static void write(nQZKOB100::iObjectWriter& writer, const tText& value, tStatus2& status) {
        writer.writeWideText(value.data(), static_cast<uint32_t>(value.size()), status);
    }
    static bool read(nQZKOB100::iObjectReader& reader, tText& value, tStatus2& status) {
        uint32_t count = 0;
        const char16_t* text = reader.readWideText(count, status);
        if (status.isFatal() || !text)
            return true;
        return copy(value, text, count);
    }
};

} // namespace reportableSupport

// A list of values of an intrinsic type, built with one value: double, and wide strings
// (nQZCABS100::tWideString, registered as tIntrinsicTypeReportable<wstring>). Copies go through
// clone; the host defines the class IDs and class records of these two instantiations.
template <class T> class tIntrinsicTypeReportable : public iVariantReportable {
    using tTraits = reportableSupport::tReportableValueTraits<T>;
    static constexpr const nQZHLX200::descriptionSupport::tOrigin& kOrigin =
        reportableSupport::kReportableOrigin;

public:
    // An empty list: what the class record makes before a copy or a read fills it.
    tIntrinsicTypeReportable() = default;
    // One value; -50352 when the list cannot be allocated (and it stays empty).
    tIntrinsicTypeReportable(T value, tStatus2& status) requires(!reportableSupport::kIsWideText<T>) {
        addValue(value, status);
    }
    template <class Traits>
    tIntrinsicTypeReportable(const nQZCABS100::tBasicString<char16_t, Traits>& value,
                             tStatus2& status) requires reportableSupport::kIsWideText<T> {
        addText(value.data(), value.size(), status);
    }
    tIntrinsicTypeReportable(const char16_t* value,
                             tStatus2& status) requires reportableSupport::kIsWideText<T> {
        addText(value ? value : u"", value ? nQZCABS100::tWideString::lengthOf(value) : 0, status);
    }
    tIntrinsicTypeReportable(const tIntrinsicTypeReportable&) = delete;
    tIntrinsicTypeReportable& operator=(const tIntrinsicTypeReportable&) = delete;
    ~tIntrinsicTypeReportable() override = default;

    const nQZCABS100::tVector<T>& getValues() const { return _values; }
    uint32_t getValueCount() const { return static_cast<uint32_t>(_values.size()); }

    // Appends one more value; -50352 when it cannot be allocated, and the list stays as it was.
    void addValue(const T& value, tStatus2& status) {
        if (status.isFatal())
            return;
        T copy{};
        if (!tTraits::copy(copy, value) || !_values.push_back(std::move(copy)))
            raiseOutOfMemory(status, __LINE__);
    }

    // Null when the status holds an error; otherwise a new instance through the class record
    // (-89000 when it gives none of this class) with the values copied (-50352 when they cannot
    // be allocated). On any failure the new instance is deleted and null returned.
    nQZKOB100::tObject* clone(tStatus2& status) const override {
        nQZKOB100::tClass record;
        auto* copy =
            nQZHLX200::descriptionSupport::newCopyOfOwnClass(*this, record, status, kOrigin, __LINE__);
        if (!copy)
            return nullptr;
        if (!copy->copyValuesFrom(*this)) {
            nQZHLX200::descriptionSupport::deleteThroughClassRecord(record, copy);
            raiseOutOfMemory(status, __LINE__);
            return nullptr;
        }
        return copy;
    }

    // Layout: the count, then the values. The list is replaced only when all of it was read.
    void readExternal(nQZKOB100::iObjectReader& reader, tStatus2& status) override {
        if (status.isFatal())
            return;
        uint32_t count = 0;
        reader.readUInt32(count, status);
        nQZCABS100::tVector<T> values;
        for (uint32_t i = 0; i < count && status.isNotFatal(); ++i) {
            T value{};
            if (!tTraits::read(reader, value, status) ||
                (status.isNotFatal() && !values.push_back(std::move(value))))
                raiseOutOfMemory(status, __LINE__);
        }
        if (status.isFatal())
            return;
        _values.swap(values);
    }
    void writeExternal(nQZKOB100::iObjectWriter& writer, tStatus2& status) const override {
        if (status.isFatal())
            return;
        writer.writeUInt32(static_cast<uint32_t>(_values.size()), status);
        for (const T& value : _values)
            tTraits::write(writer, value, status);
    }

    // The opening text; the translator acts on the output; then each value's text with the value
    // separator between two values, or for an empty list the empty-container text when the
    // translator has one.
    void translate(iReportableTranslator& translator, nQZCABS100::tWideString& output,
                   tStatus2& status) const override {
        using nQZHLX200::descriptionSupport::append;
        if (!nQZHLX200::descriptionSupport::openTranslation(translator, output, status, kOrigin, __LINE__))
            return;
        if (_values.empty()) {
            if (auto* forEmpty = nQZKOB100::kobCast<iReportableTranslatorForEmptyContainers>(&translator))
                append(output, forEmpty->getEmptyContainerText(), status, kOrigin, __LINE__);
            return;
        }
        nQZCABS100::tWideString piece;
        for (size_t i = 0; i < _values.size() && status.isNotFatal(); ++i) {
            if (i)
                append(output, translator.getValueSeparatorText(), status, kOrigin, __LINE__);
            if (status.isFatal())
                return;
            tTraits::text(translator, _values[i], piece, status);
            append(output, piece, status, kOrigin, __LINE__);
        }
    }

    // Same class record, then the same values in the same order; another kind with this class
    // record is -89000.
    bool equals(const iVariantReportable& other, tStatus2& status) const override {
        if (status.isFatal())
            return false;
        const auto* typed =
            nQZHLX200::descriptionSupport::sameClassOrNull(*this, other, status, kOrigin, __LINE__);
        if (!typed)
            return false;
        if (typed->_values.size() != _values.size())
            return false;
        for (size_t i = 0; i < _values.size(); ++i)
            if (!tTraits::same(_values[i], typed->_values[i]))
                return false;
        return true;
    }

    nQZKOB100::tClass getClass(int32_t& status) const override { return staticGetClass(status); }
    void* ___CPPVOXDynamicCast(const nQZKOB100::tClassID* id) override {
        QZ_CAST_AS(tIntrinsicTypeReportable, id);
        QZ_CAST_AS(iVariantReportable, id);
        return nQZKOB100::castAsCloneableExternalizable(this, id);
    }

    // The class record, bound to the host's registration on first use.
    static nQZKOB100::tClass staticGetClass(int32_t& status);
    static const nQZKOB100::tClassID classID;

private:
    void addText(const char16_t* text, size_t count, tStatus2& status) {
        if (status.isFatal())
            return;
        T copy;
        if (!tTraits::copy(copy, text, count) || !_values.push_back(std::move(copy)))
            raiseOutOfMemory(status, __LINE__);
    }

    bool copyValuesFrom(const tIntrinsicTypeReportable& from) {
        nQZCABS100::tVector<T> values;
        if (!values.reserve(from._values.size()))
            return false;
        for (const T& value : from._values) {
            T copy{};
            if (!tTraits::copy(copy, value))
                return false;
            values.push_back(std::move(copy));
        }
        _values.swap(values);
        return true;
    }

    static void raiseOutOfMemory(tStatus2& status, int32_t line) {
        nQZTRAX100::raiseStatus(status, nQZCABA100::kErrorOutOfMemory, kOrigin.component, kOrigin.source,
                                line);
    }

    nQZCABS100::tVector<T> _values;
};

template <> QZHOST_API nQZKOB100::tClass tIntrinsicTypeReportable<double>::staticGetClass(int32_t& status);
template <> QZHOST_API const nQZKOB100::tClassID tIntrinsicTypeReportable<double>::classID;
template <>
QZHOST_API nQZKOB100::tClass
tIntrinsicTypeReportable<nQZCABS100::tWideString>::staticGetClass(int32_t& status);
template <> QZHOST_API const nQZKOB100::tClassID tIntrinsicTypeReportable<nQZCABS100::tWideString>::classID;

} // namespace nQZTRAX100
