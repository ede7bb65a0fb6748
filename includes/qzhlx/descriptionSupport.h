#pragma once

#include <cstddef>
#include <cstdint>

#include "qzcaba/namedConstants.h"
#include "qzcabs/tBasicString.h"
#include "qzkob/tClass.h"
#include "qzkob/tObject.h"
#include "qztrax/iReportableTranslator.h"
#include "qztrax/tStatus2.h"

// Shared by the range-error descriptions and the reportables that both the host and the module
// compile: text appends that report their own failure, and instances made through a class record.

namespace nQZHLX200::descriptionSupport {

// Where a failure was met, for the status.
struct tOrigin {
    const char* component;
    const char* source;
};

// Appends unless the status holds an error; a failed append reports -50352. The length tells
// what happened, since the string's allocation-failure mark may be left over from earlier.
inline bool append(nQZCABS100::tWideString& output, const char16_t* text, size_t count,
                   nQZTRAX100::tStatus2& status, const tOrigin& origin, int32_t line) {
    if (status.isFatal())
        return false;
    const size_t before = output.size();
    output.append(text, count);
    if (output.size() == before + count)
        return true;
    nQZTRAX100::raiseStatus(status, nQZCABA100::kErrorOutOfMemory, origin.component, origin.source, line);
    return false;
}

inline bool append(nQZCABS100::tWideString& output, const char16_t* text, nQZTRAX100::tStatus2& status,
                   const tOrigin& origin, int32_t line) {
    return append(output, text ? text : u"", text ? nQZCABS100::tWideString::lengthOf(text) : 0, status,
                  origin, line);
}

inline bool append(nQZCABS100::tWideString& output, const nQZCABS100::tWideString& text,
                   nQZTRAX100::tStatus2& status, const tOrigin& origin, int32_t line) {
    return append(output, text.data(), text.size(), status, origin, line);
}

// ASCII text (fixed words of a rendering).
inline bool appendAscii(nQZCABS100::tWideString& output, const char* text, nQZTRAX100::tStatus2& status,
                        const tOrigin& origin, int32_t line) {
    char16_t chunk[64];
    size_t count = 0;
    for (; *text; ++text) {
        chunk[count++] = static_cast<char16_t>(static_cast<unsigned char>(*text));
        if (count == sizeof chunk / sizeof chunk[0]) {
            if (!append(output, chunk, count, status, origin, line))
                return false;
            count = 0;
        }
    }
    return append(output, chunk, count, status, origin, line);
}

// Carries an error or warning code (with where it was raised) onto a status by the usual rule.
inline void mergeCode(nQZTRAX100::tStatus2& status, const nQZTRAX100::tStatus2& from) {
    const int32_t code = from.getCode();
    if (nQZTRAX100::statusTakes(status.getCode(), code))
        status._allocateImplementationObject(code, from.getComponent(), from.getSource(), from.getLine(),
                                             nullptr);
}

// A new instance of the object's own class through its class record, seen as C. The record's own
// failure (-50352 when the instance cannot be allocated) is reported; otherwise a missing instance
// or one of another class gives -89000, and an instance of another class is deleted through the
// record with a fresh status.
template <class C>
C* newInstanceOfOwnClass(const nQZKOB100::tObject& self, nQZKOB100::tClass& record,
                         nQZTRAX100::tStatus2& status, const tOrigin& origin, int32_t line) {
    int32_t bare = 0;
    record = self.getClass(bare);
    nQZKOB100::tObject* instance = bare < 0 ? nullptr : record.newInstance(bare);
    C* typed = nQZKOB100::kobCast<C>(instance);
    if (typed)
        return typed;
    if (instance) {
        int32_t fresh = 0;
        record.deleteInstance(instance, fresh);
    }
    if (bare < 0)
        nQZTRAX100::raiseStatus(status, bare, origin.component, origin.source, line);
    nQZTRAX100::raiseStatus(status, nQZCABA100::kErrorRequiredObjectMissing, origin.component, origin.source,
                            line);
    return nullptr;
}

// The start of a clone: nothing when the status holds an error; otherwise a new instance of the
// object's own class, as newInstanceOfOwnClass makes it, with the broker object's state copied.
template <class C>
C* newCopyOfOwnClass(const C& self, nQZKOB100::tClass& record, nQZTRAX100::tStatus2& status,
                     const tOrigin& origin, int32_t line) {
    if (status.isFatal())
        return nullptr;
    C* copy = newInstanceOfOwnClass<C>(self, record, status, origin, line);
    if (copy)
        static_cast<nQZKOB100::tObject&>(*copy) = static_cast<const nQZKOB100::tObject&>(self);
    return copy;
}

// The start of a reportable's rendering: the opening text, then the translator acts on the
// output. False, with nothing done, when the status holds an error before or after the opening.
inline bool openTranslation(nQZTRAX100::iReportableTranslator& translator, nQZCABS100::tWideString& output,
                            nQZTRAX100::tStatus2& status, const tOrigin& origin, int32_t line) {
    if (status.isFatal())
        return false;
    append(output, translator.getOpeningText(), status, origin, line);
    if (status.isFatal())
        return false;
    translator.actOnOutput(output, status);
    return true;
}

// other seen as C when it has the same class record as self; null otherwise, with -89000 when
// an object of another kind has this class record.
template <class C>
const C* sameClassOrNull(const C& self, const nQZKOB100::tObject& other, nQZTRAX100::tStatus2& status,
                         const tOrigin& origin, int32_t line) {
    int32_t bare = 0;
    if (self.getClass(bare) != other.getClass(bare))
        return nullptr;
    const C* typed = nQZKOB100::kobCast<C>(&other);
    if (!typed)
        nQZTRAX100::raiseStatus(status, nQZCABA100::kErrorRequiredObjectMissing, origin.component,
                                origin.source, line);
    return typed;
}

// Deletes an instance made through the record, whatever the status holds.
inline void deleteThroughClassRecord(const nQZKOB100::tClass& record, nQZKOB100::tObject* instance) {
    if (!instance)
        return;
    int32_t fresh = 0;
    record.deleteInstance(instance, fresh);
}

} // namespace nQZHLX200::descriptionSupport
