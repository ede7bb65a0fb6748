#pragma once

#include <cstdint>

#include "qzhlx/descriptionSupport.h"
#include "qzkob/interfaces.h"
#include "qztrax/iReportableTranslator.h"
#include "qztrax/iVariantReportable.h"
#include "qztrax/tStatus2.h"

namespace nQZTRAX100 {

namespace reportableSupport {
inline constexpr nQZHLX200::descriptionSupport::tOrigin kBoundedRangeOrigin{
    "qztraxu", "includes/qzhlx/tBoundedRangeReportable"};
} // namespace reportableSupport

// A range from a low to a high bound. Only double is instantiated; the host defines its class ID
// and class record.
template <class T> class tBoundedRangeReportable : public iVariantReportable {
    static constexpr const nQZHLX200::descriptionSupport::tOrigin& kOrigin =
        reportableSupport::kBoundedRangeOrigin;

public:
    tBoundedRangeReportable() = default;
    // Holds two values: nothing to allocate, nothing to fail.
    tBoundedRangeReportable(T low, T high, tStatus2&) : _low(low), _high(high) {}
    tBoundedRangeReportable(const tBoundedRangeReportable&) = delete;
    tBoundedRangeReportable& operator=(const tBoundedRangeReportable&) = delete;
    ~tBoundedRangeReportable() override = default;

    T getLow() const { return _low; }
    T getHigh() const { return _high; }

    // Null when the status holds an error; otherwise a new instance through the class record
    // (-89000 when it gives none of this class) with both bounds.
    nQZKOB100::tObject* clone(tStatus2& status) const override {
        nQZKOB100::tClass record;
        auto* copy =
            nQZHLX200::descriptionSupport::newCopyOfOwnClass(*this, record, status, kOrigin, __LINE__);
        if (!copy)
            return nullptr;
        copy->_low = _low;
        copy->_high = _high;
        return copy;
    }

    // Layout: the low and the high bound.
    void readExternal(nQZKOB100::iObjectReader& reader, tStatus2& status) override {
        if (status.isFatal())
            return;
        double low = 0.0, high = 0.0;
        reader.readDouble(low, status);
        reader.readDouble(high, status);
        if (status.isFatal())
            return;
        _low = static_cast<T>(low);
        _high = static_cast<T>(high);
    }
    void writeExternal(nQZKOB100::iObjectWriter& writer, tStatus2& status) const override {
        if (status.isFatal())
            return;
        writer.writeDouble(static_cast<double>(_low), status);
        writer.writeDouble(static_cast<double>(_high), status);
    }

    // The opening text; the translator acts on the output; the low bound, the range separator and
    // the high bound.
    void translate(iReportableTranslator& translator, nQZCABS100::tWideString& output,
                   tStatus2& status) const override {
        using nQZHLX200::descriptionSupport::append;
        if (!nQZHLX200::descriptionSupport::openTranslation(translator, output, status, kOrigin, __LINE__))
            return;
        nQZCABS100::tWideString piece;
        translator.getDoubleText(static_cast<double>(_low), piece, status);
        append(output, piece, status, kOrigin, __LINE__);
        if (status.isFatal())
            return;
        append(output, translator.getRangeSeparatorText(), status, kOrigin, __LINE__);
        translator.getDoubleText(static_cast<double>(_high), piece, status);
        append(output, piece, status, kOrigin, __LINE__);
    }

    // Same class record, then low with low and high with high (a NaN never equals); another kind
    // with this class record is -89000.
    bool equals(const iVariantReportable& other, tStatus2& status) const override {
        if (status.isFatal())
            return false;
        const auto* typed =
            nQZHLX200::descriptionSupport::sameClassOrNull(*this, other, status, kOrigin, __LINE__);
        if (!typed)
            return false;
        return typed->_low == _low && typed->_high == _high;
    }

    nQZKOB100::tClass getClass(int32_t& status) const override { return staticGetClass(status); }
    void* ___CPPVOXDynamicCast(const nQZKOB100::tClassID* id) override {
        QZ_CAST_AS(tBoundedRangeReportable, id);
        QZ_CAST_AS(iVariantReportable, id);
        return nQZKOB100::castAsCloneableExternalizable(this, id);
    }

    // The class record, bound to the host's registration on first use.
    static nQZKOB100::tClass staticGetClass(int32_t& status);
    static const nQZKOB100::tClassID classID;

private:
    T _low{};
    T _high{};
};

template <> QZHOST_API nQZKOB100::tClass tBoundedRangeReportable<double>::staticGetClass(int32_t& status);
template <> QZHOST_API const nQZKOB100::tClassID tBoundedRangeReportable<double>::classID;

} // namespace nQZTRAX100
