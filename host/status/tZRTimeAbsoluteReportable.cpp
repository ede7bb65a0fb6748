/*
 * Wraps an absolute time as a reportable that can be copied, compared, streamed and rendered. The
 * time is held as signed seconds and a 64-bit fraction, which is also the order in the stream.
 * Rendering leaves the wording to the translator, so this code only decides the order of the
 * calls.
 */
#include "qztrax/tZRTimeAbsoluteReportable.h"

#include "qzcaba/namedConstants.h"
#include "qztrax/iReportableTranslator.h"
#include "qztrax/tStatus2.h"
#include "textAppend.h"

namespace nQZTRAX100 {

namespace {
constexpr char kComponent[] = "qztraxu";
constexpr char kSource[] = "host/status/tZRTimeAbsoluteReportable";
using nQZCABA100::kErrorOutOfMemory;

// The streams carry 32-bit words: a 64-bit value goes as its high and low halves.
void write64(nQZKOB100::iObjectWriter& writer, uint64_t value, tStatus2& status) {
    writer.writeUInt32(static_cast<uint32_t>(value >> 32), status);
    writer.writeUInt32(static_cast<uint32_t>(value), status);
}

// The result means something only if the status is still not fatal, so callers check it before
// using the value.
uint64_t read64(nQZKOB100::iObjectReader& reader, tStatus2& status) {
    uint32_t high = 0, low = 0;
    reader.readUInt32(high, status);
    reader.readUInt32(low, status);
    return (static_cast<uint64_t>(high) << 32) | low;
}
} // namespace

// This name goes into the stream of a description and is compared when reading, so changing it
// makes existing streams unreadable.
const nQZKOB100::tClassID tZRTimeAbsoluteReportable::classID{"nQZTRAX100::tZRTimeAbsoluteReportable"};

tZRTimeAbsoluteReportable::~tZRTimeAbsoluteReportable() = default;

void* tZRTimeAbsoluteReportable::___CPPVOXDynamicCast(const nQZKOB100::tClassID* id) {
    QZ_CAST_AS(tZRTimeAbsoluteReportable, id);
    QZ_CAST_AS(iVariantReportable, id);
    return nQZKOB100::castAsCloneableExternalizable(this, id);
}

nQZKOB100::tObject* tZRTimeAbsoluteReportable::clone(tStatus2& status) const {
    if (status.isFatal())
        return nullptr;
    tZRTimeAbsoluteReportable* copy = new tZRTimeAbsoluteReportable(_time);
    if (!copy)
        QZ_RAISE(status, kErrorOutOfMemory, nullptr);
    return copy;
}

void tZRTimeAbsoluteReportable::readExternal(nQZKOB100::iObjectReader& reader, tStatus2& status) {
    if (status.isFatal())
        return;
    const uint64_t seconds = read64(reader, status);
    const uint64_t fraction = read64(reader, status);
    // Both values are read before the time is replaced, so a failed read leaves the old time
    // intact. The cast restores negative seconds, which were written as unsigned.
    if (status.isNotFatal())
        _time = tZRTimeAbsolute(static_cast<int64_t>(seconds), fraction);
}

void tZRTimeAbsoluteReportable::writeExternal(nQZKOB100::iObjectWriter& writer, tStatus2& status) const {
    if (status.isFatal())
        return;
    write64(writer, static_cast<uint64_t>(_time.getSeconds()), status);
    write64(writer, _time.getFraction(), status);
}

void tZRTimeAbsoluteReportable::translate(iReportableTranslator& translator, nQZCABS100::tWideString& output,
                                          tStatus2& status) const {
    if (status.isFatal())
        return;
    // The opening text must come before actOnOutput, which marks the end of the output as the
    // start of the values. QZ_APPEND does nothing on a fatal status, so the steps need no checks
    // in between.
    QZ_APPEND(output, translator.getOpeningText(), status);
    translator.actOnOutput(output, status);
    nQZCABS100::tWideString text;
    translator.getTimeText(_time, text, status);
    QZ_APPEND(output, text, status);
}

bool tZRTimeAbsoluteReportable::equals(const iVariantReportable& other, tStatus2& status) const {
    if (status.isFatal() || !sameClassRecord(*this, other))
        return false;
    // The class records of unregistered classes are all unbound and compare equal, so the cast is
    // what rules out another host class.
    const tZRTimeAbsoluteReportable* typed = nQZKOB100::kobCast<tZRTimeAbsoluteReportable>(&other);
    return typed && typed->_time == _time;
}

} // namespace nQZTRAX100
