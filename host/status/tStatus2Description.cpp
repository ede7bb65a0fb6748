/*
 * Keeps an ordered list of keyed reportables and newline marks, and can render, compare, copy,
 * write and read it. The description owns the reportable in each item, and a newline is an item
 * whose reportable is null. Adding and copying both go through cloneReportable and addItem, so
 * ownership is settled in one place. writeExternal puts a class name ahead of each reportable, and
 * readExternal passes that name to newReportable to get an object to fill. Errors travel in the
 * status, and an operation that is handed a fatal status stops before doing any work.
 */
#include "qztrax/tStatus2Description.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "qzcaba/namedConstants.h"
#include "qzkob/tClass.h"
#include "qztrax/iVariantReportable.h"
#include "qztrax/tEnumPropertyReportable.h"
#include "qztrax/tPropertyIDReportable.h"
#include "qztrax/tStatus2.h"
#include "qztrax/tTextReportableTranslator.h"
#include "qztrax/tZRTimeAbsoluteReportable.h"
#include "textAppend.h"

namespace nQZTRAX100 {

namespace {

constexpr char kComponent[] = "qztraxu";
constexpr char kSource[] = "host/status/tStatus2Description";
using nQZCABA100::kErrorOperationNotSupported;
using nQZCABA100::kErrorOutOfMemory;
using nQZCABA100::kErrorRequiredObjectMissing;

// Returns a copy that the caller owns, or null. The clone arrives as a plain object and must be
// cast; one of the wrong type is deleted here because nobody else holds it.
iVariantReportable* cloneReportable(const iVariantReportable& reportable, tStatus2& status) {
    nQZKOB100::tObject* copy = reportable.clone(status);
    if (!copy)
        return nullptr;
    iVariantReportable* typed = nQZKOB100::kobCast<iVariantReportable>(copy);
    if (!typed) {
        delete copy;
        QZ_RAISE(status, kErrorRequiredObjectMissing, nullptr);
    }
    return typed;
}

// The name a reportable is written under: a host class's own name, else its registered name.
const char* classNameOf(const iVariantReportable& reportable) {
    // The casts come first because the host's own classes are not registered, so their class
    // record would yield no name.
    if (nQZKOB100::kobCast<tPropertyIDReportable>(&reportable))
        return tPropertyIDReportable::classID.name;
    if (nQZKOB100::kobCast<tEnumPropertyReportable>(&reportable))
        return tEnumPropertyReportable::classID.name;
    if (nQZKOB100::kobCast<tZRTimeAbsoluteReportable>(&reportable))
        return tZRTimeAbsoluteReportable::classID.name;
    int32_t scratch = 0;
    nQZKOB100::tClass record = reportable.getClass(scratch);
    return record.isBound() ? record.getName() : nullptr;
}

// A new, empty reportable of the named class, or null with the reason in the status.
iVariantReportable* newReportable(const char* name, tStatus2& status) {
    iVariantReportable* made = nullptr;
    if (std::strcmp(name, tPropertyIDReportable::classID.name) == 0)
        made = new tPropertyIDReportable();
    else if (std::strcmp(name, tEnumPropertyReportable::classID.name) == 0)
        made = new tEnumPropertyReportable();
    else if (std::strcmp(name, tZRTimeAbsoluteReportable::classID.name) == 0)
        made = new tZRTimeAbsoluteReportable();
    else {
        // Registry errors stay in this local code. The caller sees kErrorRequiredObjectMissing
        // whether the lookup failed, no instance was made or the instance is not a reportable.
        int32_t bare = 0;
        nQZKOB100::tClass record = nQZKOB100::tClass::forName(name, bare);
        nQZKOB100::tObject* instance = bare < 0 ? nullptr : record.newInstance(bare);
        made = nQZKOB100::kobCast<iVariantReportable>(instance);
        if (!made) {
            int32_t fresh = 0;
            // An instance of the wrong type goes back through the record that made it, with a
            // separate code so that cleanup does not mix with the lookup result.
            if (instance)
                record.deleteInstance(instance, fresh);
            QZ_RAISE(status, kErrorRequiredObjectMissing, nullptr);
        }
        return made;
    }
    if (!made)
        QZ_RAISE(status, kErrorOutOfMemory, nullptr);
    return made;
}

} // namespace

const nQZKOB100::tClassID tStatus2Description::classID{"nQZTRAX100::tStatus2Description"};

tStatus2Description::~tStatus2Description() {
    releaseItems();
}

void* tStatus2Description::___CPPVOXDynamicCast(const nQZKOB100::tClassID* id) {
    QZ_CAST_AS(tStatus2Description, id);
    QZ_CAST_AS(iStatus2Description, id);
    return nQZKOB100::castAsCloneableExternalizable(this, id);
}

void tStatus2Description::releaseItems() {
    // Newline items hold null, and deleting null does nothing, so they need no test here.
    for (tReportItem& item : _items)
        delete item.reportable;
    _items.clear();
}

void tStatus2Description::clear() {
    releaseItems();
    // The swap hands the vector's storage to this local, which gives it up at the end of the
    // scope.
    nQZCABS100::tVector<tReportItem> none;
    _items.swap(none);
}

void tStatus2Description::_makeEmpty() {
    releaseItems();
}

// Takes ownership of the reportable even on failure: if the list cannot grow, it is deleted here,
// so callers must not use or delete it after the call.
void tStatus2Description::addItem(int32_t key, iVariantReportable* reportable, tStatus2& status) {
    if (!_items.push_back(tReportItem{key, reportable})) {
        delete reportable;
        QZ_RAISE(status, kErrorOutOfMemory, nullptr);
    }
}

// Stores a clone, so the caller keeps its own reportable and may change or destroy it afterwards.
void tStatus2Description::addReportItem(int32_t key, const iVariantReportable& reportable, tStatus2& status) {
    if (status.isFatal())
        return;
    iVariantReportable* copy = cloneReportable(reportable, status);
    if (copy)
        addItem(key, copy, status);
}

// Newlines are stored with key 0, so they are skipped; otherwise a search for key 0 would match a
// line break.
bool tStatus2Description::findMatchingUsageType(int32_t key) const {
    for (const tReportItem& item : _items)
        if (!item.isNewline() && item.key == key)
            return true;
    return false;
}

void tStatus2Description::addNewline(tStatus2& status) {
    if (status.isFatal())
        return;
    addItem(0, nullptr, status);
}

bool tStatus2Description::equals(const iStatus2Description& other, tStatus2& status) const {
    if (status.isFatal() || !sameClassRecord(*this, other))
        return false;
    const tStatus2Description* typed = nQZKOB100::kobCast<tStatus2Description>(&other);
    if (!typed || typed->_items.size() != _items.size())
        return false;
    // Order counts: keys 1, 2 do not equal keys 2, 1, and newlines must sit at the same positions.
    for (size_t i = 0; i < _items.size(); ++i) {
        const tReportItem& mine = _items[i];
        const tReportItem& theirs = typed->_items[i];
        if (mine.isNewline() != theirs.isNewline())
            return false;
        if (mine.isNewline())
            continue;
        if (mine.key != theirs.key || !mine.reportable->equals(*theirs.reportable, status))
            return false;
    }
    // An error raised while comparing the last reportables also makes the answer false.
    return status.isNotFatal();
}

void tStatus2Description::toString(nQZCABS100::tWideString& text, tStatus2& status) const {
    if (status.isFatal())
        return;
    tTextReportableTranslator translator;
    // These flags put ", " between items of a group and "; " between groups. Items 1, 2, newline,
    // newline, 3 give "1: ..., 2: ...; 3: ...": the second newline finds no items in its group and
    // changes nothing. Leading and trailing newlines leave no separator either.
    bool itemsInGroup = false, groupsBefore = false;
    for (const tReportItem& item : _items) {
        if (status.isFatal())
            return;
        if (item.isNewline()) {
            if (itemsInGroup)
                groupsBefore = true;
            itemsInGroup = false;
            continue;
        }
        if (itemsInGroup)
            QZ_APPEND(text, u", ", status);
        else if (groupsBefore)
            QZ_APPEND(text, u"; ", status);
        // The longest key, -2147483648 with its colon and space, takes 13 characters and a
        // terminator, so 16 is enough.
        char key[16];
        std::snprintf(key, sizeof key, "%" PRId32 ": ", item.key);
        if (status.isNotFatal() && !appendAscii(text, key))
            QZ_RAISE(status, kErrorOutOfMemory, nullptr);
        translator.translateReportable(*item.reportable, text, status);
        itemsInGroup = true;
    }
}

nQZKOB100::tObject* tStatus2Description::clone(tStatus2& status) const {
    if (status.isFatal())
        return nullptr;
    tStatus2Description* copy = new tStatus2Description();
    if (!copy) {
        QZ_RAISE(status, kErrorOutOfMemory, nullptr);
        return nullptr;
    }
    if (!copy->_items.reserve(_items.size()))
        QZ_RAISE(status, kErrorOutOfMemory, nullptr);
    for (size_t i = 0; i < _items.size() && status.isNotFatal(); ++i) {
        const tReportItem& item = _items[i];
        if (item.isNewline())
            copy->addItem(0, nullptr, status);
        else if (iVariantReportable* reportable = cloneReportable(*item.reportable, status))
            copy->addItem(item.key, reportable, status);
    }
    // An error part way leaves an incomplete copy; deleting it also deletes the reportables it
    // already owns.
    if (status.isFatal()) {
        delete copy;
        return nullptr;
    }
    return copy;
}

void tStatus2Description::writeExternal(nQZKOB100::iObjectWriter& writer, tStatus2& status) const {
    if (status.isFatal())
        return;
    // The stream holds the item count, then for each item its key, its class name and the
    // reportable's own data. readExternal consumes them in the same order, so both must change
    // together.
    writer.writeUInt32(static_cast<uint32_t>(_items.size()), status);
    for (size_t i = 0; i < _items.size() && status.isNotFatal(); ++i) {
        const tReportItem& item = _items[i];
        writer.writeInt32(item.key, status);
        const char* name = item.isNewline() ? "" : classNameOf(*item.reportable);
        if (!name) {
            // Neither ours nor registered: it could not be read back.
            QZ_RAISE(status, kErrorOperationNotSupported, nullptr);
            return;
        }
        nQZCABS100::tWideString wide;
        if (!appendAscii(wide, name)) {
            QZ_RAISE(status, kErrorOutOfMemory, nullptr);
            return;
        }
        writer.writeWideText(wide.data(), static_cast<uint32_t>(wide.size()), status);
        // A newline has no data after its name, which matches the early continue in readExternal.
        if (!item.isNewline())
            item.reportable->writeExternal(writer, status);
    }
}

void tStatus2Description::readExternal(nQZKOB100::iObjectReader& reader, tStatus2& status) {
    if (status.isFatal())
        return;
    uint32_t count = 0;
    reader.readUInt32(count, status);
    // Items collect in this local first. If any read fails, its destructor deletes them and this
    // object keeps its old contents.
    tStatus2Description read;
    for (uint32_t i = 0; i < count && status.isNotFatal(); ++i) {
        int32_t key = 0;
        uint32_t length = 0;
        reader.readInt32(key, status);
        const char16_t* wide = reader.readWideText(length, status);
        // The length and text are used only after this check, since a failed read may not have set
        // them.
        if (status.isFatal())
            return;
        if (length == 0) {
            read.addItem(0, nullptr, status);
            continue;
        }
        // Holds 127 characters and the terminator; a length of 128 or more is refused before
        // anything is copied.
        char name[128];
        if (length >= sizeof name) {
            QZ_RAISE(status, kErrorRequiredObjectMissing, nullptr);
            return;
        }
        for (uint32_t k = 0; k < length; ++k)
            name[k] = static_cast<char>(wide[k]);
        name[length] = 0;
        iVariantReportable* reportable = newReportable(name, status);
        if (!reportable)
            return;
        reportable->readExternal(reader, status);
        if (status.isFatal()) {
            // The reportable has not yet been handed to addItem, so it must be deleted here.
            delete reportable;
            return;
        }
        read.addItem(key, reportable, status);
    }
    if (status.isFatal())
        return;
    // Reached only when each item was read. After the swap the local holds the emptied list, so
    // its destructor deletes no item that now belongs here.
    releaseItems();
    _items.swap(read._items);
}

} // namespace nQZTRAX100
