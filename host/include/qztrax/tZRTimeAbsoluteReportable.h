/*
 * Wraps one tZRTimeAbsolute as a reportable, so that a status description can carry a point in
 * time as data and leave its wording to the translator given to translate.
 */
#pragma once

#include "qzkep/tZRTimeAbsolute.h"
#include "qztrax/iVariantReportable.h"

namespace nQZTRAX100 {

// A point in time; rendered as ISO-8601 UTC.
class QZHOST_API tZRTimeAbsoluteReportable final : public iVariantReportable {
public:
    // The time starts as tZRTimeAbsolute's own default constructor leaves it, since _time has no
    // initializer here.
    tZRTimeAbsoluteReportable() = default;
    explicit tZRTimeAbsoluteReportable(const tZRTimeAbsolute& time) : _time(time) {}
    tZRTimeAbsoluteReportable(const tZRTimeAbsoluteReportable&) = default;
    tZRTimeAbsoluteReportable& operator=(const tZRTimeAbsoluteReportable&) = default;
    ~tZRTimeAbsoluteReportable() override;

    // Refers to the member itself, so the reference lasts no longer than this object and shows a
    // time assigned later.
    const tZRTimeAbsolute& getTime() const { return _time; }

    nQZKOB100::tObject* clone(tStatus2& status) const override;
    void readExternal(nQZKOB100::iObjectReader& reader, tStatus2& status) override;
    void writeExternal(nQZKOB100::iObjectWriter& writer, tStatus2& status) const override;
    void translate(iReportableTranslator& translator, nQZCABS100::tWideString& output,
                   tStatus2& status) const override;
    bool equals(const iVariantReportable& other, tStatus2& status) const override;

    void* ___CPPVOXDynamicCast(const nQZKOB100::tClassID* id) override;
    static const nQZKOB100::tClassID classID;

private:
    tZRTimeAbsolute _time;
};

} // namespace nQZTRAX100
