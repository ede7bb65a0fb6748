/*
 * Turns the text of a JSON task file into a checked tTaskFile, or throws a tTaskFileError carrying
 * the line to blame. The work takes two passes. The first parses the JSON and, through a tracking
 * iterator and the parser's callback, builds a side tree with the line of every item. The second
 * walks the parsed values section by section, passing a JSON pointer along with each value so that
 * a failure can look its line up in that tree. The first problem found ends the reading, so no
 * partly filled task file is returned. TEDS files named by the task are loaded during the second
 * pass.
 */
#include "taskFile.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <set>
#include <sstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "qzcaba/namedConstants.h"
#include "qzhost/tSimulatedChannelExpert.h"
#include "qzhost/textConversion.h"

namespace nQZHOST {

namespace {

// Reads characters for the JSON parser and tells where it is, so that each item's line is known.
class tTrackedIterator {
public:
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    // The position is kept behind a pointer because iterators are copied freely: each copy that
    // advances writes to the same variable, which the caller can read while the parse is still
    // running.
    tTrackedIterator(const char* at, const char** position) : _at(at), _position(position) {}
    reference operator*() const { return *_at; }
    // Publishes the address after the character just passed, so the shared position is one past
    // the last character consumed.
    tTrackedIterator& operator++() {
        *_position = ++_at;
        return *this;
    }
    // Goes through the prefix form so that this way of advancing also updates the shared position.
    tTrackedIterator operator++(int) {
        tTrackedIterator before = *this;
        ++*this;
        return before;
    }
    bool operator==(const tTrackedIterator& other) const { return _at == other._at; }
    bool operator!=(const tTrackedIterator& other) const { return _at != other._at; }

private:
    const char* _at;
    const char** _position;
};

// Makes an object key usable as one pointer segment: "a/b~c" becomes "a~1b~0c". Without it a key
// holding a slash would be split in two by tParsed::lineOf. Each character is translated once, so
// a key that literally holds "~1" becomes "~01" and stays distinct from a slash.
std::string escapePointer(const std::string& key) {
    std::string out;
    for (char c : key) {
        if (c == '~')
            out += "~0";
        else if (c == '/')
            out += "~1";
        else
            out += c;
    }
    return out;
}

// Deeper than any task file needs (the deepest, a list value in a device channel's "set", is at
// level 7); refused before the parser spends memory on it.
constexpr size_t kMaxNesting = 16;

// The parsed file and the line of every item: of the key for object members, of the value for
// array elements. Lines are kept in a tree of items, each knowing its children by the JSON-pointer
// segment that names them, so that the bookkeeping grows with the file, not with its depth.
struct tParsed {
    // Children refer to other items by index into the items vector, not by address, because the
    // vector moves its elements as it grows.
    struct tItem {
        int line = 0;
        std::map<std::string, uint32_t> children;
    };
    tJson root;
    // Item 0 is the root and exists from the start, so index 0 is a valid parent before anything
    // has been parsed.
    std::vector<tItem> items{tItem{}};

    uint32_t add(uint32_t parent, std::string segment, int line) {
        const auto index = static_cast<uint32_t>(items.size());
        items.push_back({line, {}});
        // The parent is looked up only after push_back, which may have moved the whole vector. A
        // reference to an item taken before a call of add must not be used after it.
        items[parent].children.emplace(std::move(segment), index);
        return index;
    }
    // The line of the item a pointer such as "/channels/0/name" names, or 0.
    int lineOf(const std::string& pointer) const {
        // For "/channels/0/name" the loop looks up "channels", then "0", then "name", starting
        // from the root. The empty pointer skips the loop and gives the root's own line.
        uint32_t at = 0;
        // The comparison includes the end so that a last segment that is empty is still looked up:
        // "/" names the member whose key is the empty string.
        for (size_t from = 1; from <= pointer.size();) {
            size_t end = pointer.find('/', from);
            if (end == std::string::npos)
                end = pointer.size();
            const auto found = items[at].children.find(pointer.substr(from, end - from));
            if (found == items[at].children.end())
                return 0;
            at = found->second;
            from = end + 1;
        }
        return items[at].line;
    }
};

// Parses the text once, building the values and the line tree together. The callback mirrors the
// parser's nesting on its own stack, and any change to it must keep the segments equal to those
// tReader builds.
tParsed parseWithLines(const std::string& text) {
    tParsed parsed;
    std::vector<int> lineStarts = {0};
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] == '\n')
            lineStarts.push_back(static_cast<int>(i + 1));
    auto lineOf = [&](size_t offset) {
        return static_cast<int>(
            std::upper_bound(lineStarts.begin(), lineStarts.end(), static_cast<int>(offset)) -
            lineStarts.begin());
    };
    const char* begin = text.data();
    const char* position = begin;
    // The line of the last character read that is not blank: the parser reads one character past
    // a number, which may be the line's end.
    auto lineHere = [&]() {
        // Number of characters consumed so far, which makes the last one read text[at - 1].
        size_t at = static_cast<size_t>(position - begin);
        while (at > 0 && std::isspace(static_cast<unsigned char>(text[at - 1])))
            --at;
        return lineOf(at > 0 ? at - 1 : 0);
    };

    struct tFrame {
        bool array;
        // Index of the element now being read or the next to come. It advances only when an
        // element is complete.
        size_t index;
        uint32_t item;   // this container
        uint32_t member; // of an object: the item of the key last read
    };
    std::vector<tFrame> stack;
    // The item of a new element of the innermost array.
    auto element = [&]() {
        // Leaves the index alone; the callers advance it at different moments, for a scalar at
        // once and for a container when it closes.
        tFrame& frame = stack.back();
        return parsed.add(frame.item, std::to_string(frame.index), lineHere());
    };
    auto callback = [&](int, tJson::parse_event_t event, tJson& item) {
        switch (event) {
        case tJson::parse_event_t::object_start:
        case tJson::parse_event_t::array_start: {
            // Counts the containers already open, so sixteen nested levels pass and the start of a
            // seventeenth is refused.
            if (stack.size() >= kMaxNesting)
                throw tTaskFileError(lineHere(), "nesting deeper than " + std::to_string(kMaxNesting) +
                                                     " levels: no task file needs that");
            // Finds the item this container stands for. The root uses item 0, a container in an
            // array gets a new item here, and a container in an object takes over the item its key
            // made, which is why members carry the key's line.
            uint32_t own = 0;
            if (stack.empty())
                parsed.items[0].line = lineHere();
            else
                own = stack.back().array ? element() : stack.back().member;
            stack.push_back({event == tJson::parse_event_t::array_start, 0, own, 0});
            break;
        }
        // The line is recorded here, before the value is read, so a value written on a later line
        // than its key is still reported at the key.
        case tJson::parse_event_t::key: {
            tFrame& frame = stack.back();
            const std::string key = item.get<std::string>();
            std::string segment = escapePointer(key);
            // The parser itself accepts a repeated key and would silently keep a single value, so
            // repeats are caught here, within the same object only. The first line comes from the
            // tree, the second from the current position.
            const auto known = parsed.items[frame.item].children.find(segment);
            if (known != parsed.items[frame.item].children.end())
                throw tTaskFileError(lineHere(), "key \"" + key + "\" is given twice, on lines " +
                                                     std::to_string(parsed.items[known->second].line) +
                                                     " and " + std::to_string(lineHere()));
            // Remembered so that, should the value turn out to be a container, its start event can
            // attach children to this item.
            frame.member = parsed.add(frame.item, std::move(segment), lineHere());
            break;
        }
        case tJson::parse_event_t::value:
            // Scalars in an object need nothing more, since their key already made the item.
            // Scalars in an array have no key and get theirs here.
            if (!stack.empty() && stack.back().array) {
                element();
                ++stack.back().index;
            }
            break;
        case tJson::parse_event_t::object_end:
        case tJson::parse_event_t::array_end:
            // The closed container comes off first, so that the test below looks at its parent. In
            // [{"a": 1}, 5] the object is child "0", and the index moves to 1 only at its closing
            // brace, which makes 5 child "1".
            stack.pop_back();
            if (!stack.empty() && stack.back().array)
                ++stack.back().index;
            break;
        }
        // Returning false would make the parser drop the item from the result.
        return true;
    };
    try {
        // Both iterators share one position variable, but just the first is advanced; the end
        // iterator is only compared against.
        parsed.root = tJson::parse(tTrackedIterator(begin, &position),
                                   tTrackedIterator(begin + text.size(), &position), callback);
    } catch (const tJson::parse_error& e) {
        std::string what = e.what();
        // "[json.exception.parse_error.101] parse error at line 3, column 5: ..." -> what follows.
        const size_t colon = what.find(": ");
        if (colon != std::string::npos)
            what = what.substr(colon + 2);
        // The parser counts bytes from 1 while lineOf takes offsets from 0, so byte 5 becomes
        // offset 4. An error at the end of the input may lie past the last character, hence the
        // clamp to the text's size.
        const size_t byte = e.byte > 0 ? e.byte - 1 : 0;
        throw tTaskFileError(lineOf(std::min(byte, text.size())), "malformed JSON: " + what);
    }
    return parsed;
}

// A TEDS file: a regular file no larger than any TEDS memory. Opened without blocking, so that
// a pipe or a device is refused instead of waited on.
bool readTedsFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& why) {
    // O_CLOEXEC keeps the descriptor from being inherited by a program started meanwhile.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        why = std::strerror(errno);
        return false;
    }
    struct stat info {};
    // Asks about the open descriptor rather than the path, so the file examined is the very one
    // read below, even if the path is replaced in between.
    bool good = ::fstat(fd, &info) == 0;
    if (!good)
        why = std::strerror(errno);
    else if (S_ISDIR(info.st_mode))
        why = "it is a directory";
    else if (!S_ISREG(info.st_mode))
        why = "it is not a regular file";
    else if (info.st_size > static_cast<off_t>(kMaxTedsFileSize))
        why = "it holds " + std::to_string(info.st_size) + " bytes, more than the " +
              std::to_string(kMaxTedsFileSize) + " any TEDS memory has";
    // Each refusal above leaves its reason in why, so an empty reason means the file may be read.
    good = why.empty();
    // Read to the end, but never past the limit, whatever the file does meanwhile.
    bytes.assign(kMaxTedsFileSize + 1, 0);
    size_t size = 0;
    // The buffer is one byte larger than the limit. Filling that extra byte proves the file too
    // large without reading the rest of it.
    while (good && size < bytes.size()) {
        // A read may return less than asked for, so the loop goes on until the end of the file or
        // a full buffer. An interrupted call is simply repeated.
        const ssize_t n = ::read(fd, bytes.data() + size, bytes.size() - size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            why = std::strerror(errno);
            good = false;
        } else if (n == 0) {
            break;
        } else {
            size += static_cast<size_t>(n);
        }
    }
    ::close(fd);
    if (good && size > kMaxTedsFileSize) {
        why = "it grew past the " + std::to_string(kMaxTedsFileSize) + " bytes any TEDS memory has";
        good = false;
    }
    // Cuts the buffer to what was read, or empties it on failure so that no partial contents are
    // left.
    bytes.resize(good ? size : 0);
    return good;
}

// Walks the parsed values and checks them as it copies them. Its methods take a value together
// with the pointer that names it, and the two must stay in step: the pointer serves to find the
// line, and a wrong one gives a wrong or zero line in the message.
class tReader {
public:
    tReader(const std::string& path, const tParsed& parsed) : _path(path), _parsed(parsed) {}

    tTaskFile read() {
        tTaskFile file;
        const tJson& root = _parsed.root;
        // Sections are all optional, since list() yields nothing for a missing key, but a key
        // outside this set is an error.
        object(root, "", {"hostURL", "now", "devices", "scales", "teds", "channels"});
        if (root.contains("hostURL"))
            file.hostURL = string(root, "", "hostURL");
        if (root.contains("now")) {
            const tJson& now = root.at("now");
            // The integer test must come first, because fitsInt64 answers true for anything that
            // is not an unsigned number.
            if (!now.is_number_integer() || !fitsInt64(now))
                fail("/now", std::string("\"now\" must be whole seconds since 1904, found ") + typeName(now));
            file.now = now.get<int64_t>();
        }
        for (const auto& [pointer, item] : list(root, "", "devices"))
            file.devices.push_back(device(item, pointer));
        for (const auto& [pointer, item] : list(root, "", "scales"))
            file.scales.push_back(scale(item, pointer));
        for (const auto& [pointer, item] : list(root, "", "teds"))
            file.teds.push_back(teds(item, pointer));
        // Channel names are compared as the task compares them: without regard to case.
        std::map<std::u16string, std::string> names;
        for (const auto& [pointer, item] : list(root, "", "channels")) {
            file.channels.push_back(channel(item, pointer));
            const std::string& name = file.channels.back().name;
            // Maps the folded name to the spelling first used; emplace keeps the earlier entry. If
            // "Temp" is followed by "temp", the message names "temp" and adds that it was given as
            // "Temp".
            const auto [known, fresh] = names.emplace(foldedName(name), name);
            if (!fresh)
                fail(pointer + "/name",
                     "channel \"" + name + "\" is given twice" +
                         (known->second == name
                              ? std::string()
                              : " (as \"" + known->second + "\": case does not tell names apart)"));
        }
        return file;
    }

private:
    int lineOf(const std::string& pointer) const { return _parsed.lineOf(pointer); }
    // Being noreturn, it lets callers go straight on after a failed check, for instance to
    // dereference a pointer just found to be non-null.
    [[noreturn]] void fail(const std::string& pointer, const std::string& message) const {
        throw tTaskFileError(lineOf(pointer), message);
    }

    // Called first for each object of fixed shape, so that a misspelt optional key is reported
    // instead of being ignored and replaced by its default.
    void object(const tJson& item, const std::string& pointer,
                std::initializer_list<const char*> allowed) const {
        if (!item.is_object())
            fail(pointer, std::string("expected an object, found ") + typeName(item));
        for (const auto& member : item.items()) {
            bool known = false;
            for (const char* key : allowed)
                known = known || member.key() == key;
            if (!known) {
                std::string keys;
                for (const char* key : allowed)
                    keys += std::string(keys.empty() ? "" : ", ") + key;
                fail(pointer + "/" + escapePointer(member.key()),
                     "unknown key \"" + member.key() + "\" (expected one of: " + keys + ")");
            }
        }
    }
    // Reports a missing key at the line of the object that lacks it, as the key has no line of its
    // own. The reference returned points into the parsed tree.
    const tJson& member(const tJson& item, const std::string& pointer, const char* key) const {
        if (!item.contains(key))
            fail(pointer, std::string("missing key \"") + key + "\"");
        return item.at(key);
    }
    // The key is appended to the pointer unescaped here and in the other helpers taking a key,
    // which holds as long as callers pass fixed names without "/" or "~".
    std::string string(const tJson& item, const std::string& pointer, const char* key) const {
        const tJson& value = member(item, pointer, key);
        if (!value.is_string())
            fail(pointer + "/" + key,
                 std::string("\"") + key + "\" must be a string, found " + typeName(value));
        const std::string text = value.get<std::string>();
        // JSON can write a NUL as an escape. Such a string would end early wherever it is handed
        // on through c_str().
        if (text.find('\0') != std::string::npos)
            fail(pointer + "/" + key, std::string("\"") + key + "\" must not hold a NUL character");
        return text;
    }
    // "Device/channel", both parts non-empty.
    std::string physical(const tJson& item, const std::string& pointer) const {
        const std::string text = string(item, pointer, "physical");
        const size_t slash = text.find('/');
        // Only the first slash is examined: "Dev1/ai0" passes, while "Dev1", "/ai0" and "Dev1/"
        // are refused.
        if (slash == std::string::npos || slash == 0 || slash + 1 == text.size())
            fail(pointer + "/physical", "\"physical\" must name \"Device/channel\"");
        return text;
    }
    // The fallback applies to a missing key only; a key present with null or a string is an error.
    // Integers are accepted and converted.
    double number(const tJson& item, const std::string& pointer, const char* key, double fallback) const {
        if (!item.contains(key))
            return fallback;
        const tJson& value = item.at(key);
        if (!value.is_number())
            fail(pointer + "/" + key,
                 std::string("\"") + key + "\" must be a number, found " + typeName(value));
        return value.get<double>();
    }
    std::vector<double> numbers(const tJson& item, const std::string& pointer, const char* key) const {
        std::vector<double> out;
        for (const auto& [at, value] : list(item, pointer, key)) {
            if (!value.is_number())
                fail(at, std::string("\"") + key + "\" must hold numbers, found " + typeName(value));
            out.push_back(value.get<double>());
        }
        return out;
    }
    // Elements of the list at key (none when the key is missing) with their pointers.
    std::vector<std::pair<std::string, const tJson&>> list(const tJson& item, const std::string& pointer,
                                                           const char* key) const {
        // The pairs hold references into the parsed tree, not copies, so they are valid only while
        // that tree lives.
        std::vector<std::pair<std::string, const tJson&>> out;
        if (!item.contains(key))
            return out;
        const tJson& value = item.at(key);
        const std::string at = pointer + "/" + key;
        if (!value.is_array())
            fail(at, std::string("\"") + key + "\" must be a list, found " + typeName(value));
        // Indices are written as the parser's callback writes them, from 0 in decimal, so
        // "/channels/0" finds the recorded line.
        for (size_t i = 0; i < value.size(); ++i)
            out.emplace_back(at + "/" + std::to_string(i), value[i]);
        return out;
    }

    // A constant of the kind by name, or a number; what describes it for messages.
    int32_t constant(const tJson& value, const std::string& pointer, nQZCABA100::tConstantKind kind,
                     const char* what) const {
        if (value.is_number_integer()) {
            // A number too large for int64_t is replaced by INT64_MAX before conversion, which the
            // range test below then refuses. A value such as 1.0 is not an integer to the parser
            // and ends at the last check.
            const int64_t number = fitsInt64(value) ? value.get<int64_t>() : INT64_MAX;
            if (number < INT32_MIN || number > INT32_MAX)
                fail(pointer, std::string(what) + " " + std::to_string(number) + " is out of range");
            return static_cast<int32_t>(number);
        }
        if (value.is_string()) {
            const std::string name = value.get<std::string>();
            const nQZCABA100::tNamedConstant* found = nQZCABA100::findConstantByName(name.c_str());
            // The kind must match too, so the name of an attribute is not taken where a value is
            // expected.
            if (!found || found->kind != kind)
                fail(pointer, std::string("unknown ") + what + " name \"" + name + "\"");
            return found->value;
        }
        fail(pointer, std::string(what) + " must be a name or a number, found " + typeName(value));
    }
    // An attribute named by an object key: a constant name or a decimal number.
    int32_t attributeKey(const std::string& key, const std::string& pointer) const {
        // Fewer than ten digits means at most 999999999, which fits int32_t, whose limit is
        // 2147483647. Longer digit strings go on to the lookup by name. The emptiness test matters
        // because all_of is true for an empty key and stol would throw on it.
        if (!key.empty() &&
            std::all_of(key.begin(), key.end(), [](char c) { return c >= '0' && c <= '9'; }) &&
            key.size() < 10)
            return static_cast<int32_t>(std::stol(key));
        const nQZCABA100::tNamedConstant* found = nQZCABA100::findConstantByName(key.c_str());
        if (!found || found->kind != nQZCABA100::tConstantKind::Attr)
            fail(pointer, "unknown attribute name \"" + key + "\"");
        return found->value;
    }
    // Resolves the keys to attribute numbers but copies each value as JSON without checking its
    // type.
    std::vector<tTaskSetting> settings(const tJson& item, const std::string& pointer) const {
        std::vector<tTaskSetting> out;
        if (!item.contains("set"))
            return out;
        const std::string at = pointer + "/set";
        const tJson& set = item.at("set");
        if (!set.is_object())
            fail(at, std::string("\"set\" must be an object, found ") + typeName(set));
        for (const auto& entry : set.items()) {
            const std::string entryPointer = at + "/" + escapePointer(entry.key());
            tTaskSetting setting;
            setting.key = entry.key();
            setting.attributeID = attributeKey(entry.key(), entryPointer);
            setting.value = entry.value();
            // Lines are copied into the result because the line tree is gone once readTaskText
            // returns.
            setting.line = lineOf(entryPointer);
            out.push_back(std::move(setting));
        }
        return out;
    }

    tTaskDevice device(const tJson& item, const std::string& pointer) const {
        object(item, pointer, {"name", "channels"});
        tTaskDevice out;
        out.name = string(item, pointer, "name");
        out.line = lineOf(pointer);
        // A slash separates device from channel in physical names, so a device name holding one
        // would be ambiguous.
        if (out.name.empty() || out.name.find('/') != std::string::npos)
            fail(pointer + "/name", "a device name must be non-empty and without \"/\"");
        for (const auto& [at, entry] : list(item, pointer, "channels")) {
            object(entry, at, {"physical", "kind", "set", "samples"});
            tTaskDeviceChannel channel;
            // Read as a plain string, not through physical(), so no "Device/channel" form is
            // demanded here.
            channel.physical = string(entry, at, "physical");
            channel.line = lineOf(at);
            if (entry.contains("kind")) {
                channel.kind = string(entry, at, "kind");
                // Filled only to learn whether the name is known; what the result keeps is the
                // text.
                tSimulatedChannelKind kind;
                if (!simulatedChannelKindFromName(channel.kind->c_str(), kind))
                    fail(at + "/kind", "unknown kind \"" + *channel.kind +
                                           "\" (voltage, current, analogOutput, counterInput, coldJunction)");
            }
            channel.settings = settings(entry, at);
            // numbers() gives an empty list for a missing key as well, so the key is tested first
            // and samples stays untouched when absent.
            if (entry.contains("samples"))
                channel.samples = numbers(entry, at, "samples");
            out.channels.push_back(std::move(channel));
        }
        return out;
    }

    // Reads the same keys whatever the scale type. Just "name" and "type" are required; a missing
    // number becomes 0.0 and a missing list is empty, and neither can later be told from one
    // written that way.
    tTaskScale scale(const tJson& item, const std::string& pointer) const {
        object(item, pointer,
               {"name", "type", "units", "rawUnits", "slope", "intercept", "rawMin", "rawMax", "scaledMin",
                "scaledMax", "forwardCoefficients", "reverseCoefficients", "rawValues", "scaledValues"});
        tTaskScale out;
        out.line = lineOf(pointer);
        out.name = string(item, pointer, "name");
        out.type = constant(member(item, pointer, "type"), pointer + "/type",
                            nQZCABA100::tConstantKind::Value, "scale type");
        if (item.contains("units"))
            out.units = string(item, pointer, "units");
        if (item.contains("rawUnits"))
            out.rawUnits = constant(item.at("rawUnits"), pointer + "/rawUnits",
                                    nQZCABA100::tConstantKind::Value, "units");
        out.slope = number(item, pointer, "slope", 0.0);
        out.intercept = number(item, pointer, "intercept", 0.0);
        out.rawMin = number(item, pointer, "rawMin", 0.0);
        out.rawMax = number(item, pointer, "rawMax", 0.0);
        out.scaledMin = number(item, pointer, "scaledMin", 0.0);
        out.scaledMax = number(item, pointer, "scaledMax", 0.0);
        out.forwardCoefficients = numbers(item, pointer, "forwardCoefficients");
        out.reverseCoefficients = numbers(item, pointer, "reverseCoefficients");
        out.rawValues = numbers(item, pointer, "rawValues");
        out.scaledValues = numbers(item, pointer, "scaledValues");
        return out;
    }

    tTaskTeds teds(const tJson& item, const std::string& pointer) const {
        object(item, pointer, {"physical", "file", "legacy"});
        tTaskTeds out;
        out.line = lineOf(pointer);
        out.physical = physical(item, pointer);
        if (item.contains("legacy")) {
            if (!item.at("legacy").is_boolean())
                fail(pointer + "/legacy",
                     std::string("\"legacy\" must be true or false, found ") + typeName(item.at("legacy")));
            out.legacy = item.at("legacy").get<bool>();
        }
        const std::string file = string(item, pointer, "file");
        const size_t slash = _path.find_last_of('/');
        // A relative name is taken from the task file's directory: "t.ted" in "/a/b/task.json"
        // becomes "/a/b/t.ted". A task path without a slash, such as "<stdin>", leaves the name
        // relative to the working directory.
        const std::string path = file.empty() || file[0] == '/' || slash == std::string::npos
                                     ? file
                                     : _path.substr(0, slash + 1) + file;
        std::string why;
        if (!readTedsFile(path, out.bytes, why))
            fail(pointer + "/file", "cannot read TEDS file \"" + file + "\": " + why);
        return out;
    }

    tTaskChannel channel(const tJson& item, const std::string& pointer) const {
        object(item, pointer, {"name", "physical", "experts", "set", "read", "samples"});
        tTaskChannel out;
        out.line = lineOf(pointer);
        out.name = string(item, pointer, "name");
        if (out.name.empty())
            fail(pointer + "/name", "a channel name must not be empty");
        // Experts are read before "physical" because whether that key is required depends on them.
        // An empty list counts as having none.
        for (const auto& [at, expert] : list(item, pointer, "experts")) {
            if (!expert.is_string())
                fail(at, std::string("\"experts\" must hold class names, found ") + typeName(expert));
            out.experts.push_back(expert.get<std::string>());
            if (out.experts.back().find('\0') != std::string::npos)
                fail(at, "\"experts\" must not hold a NUL character");
        }
        // A calculated channel has experts and no physical channel; its values come from the
        // channels it names, so it has no raw samples of its own.
        if (item.contains("physical") || out.experts.empty())
            out.physical = physical(item, pointer);
        else if (item.contains("samples"))
            fail(pointer + "/samples", "\"samples\" needs \"physical\": a channel without one computes its "
                                       "values from other channels");
        out.settings = settings(item, pointer);
        for (const auto& [at, read] : list(item, pointer, "read")) {
            tTaskRead entry;
            entry.line = lineOf(at);
            // A string may be an attribute name or decimal digits, and its text is kept as the
            // key. A JSON number gets its decimal form as key, so each entry has a printable one
            // either way.
            if (read.is_string()) {
                entry.key = read.get<std::string>();
                entry.attributeID = attributeKey(entry.key, at);
            } else if (read.is_number_integer()) {
                entry.attributeID = constant(read, at, nQZCABA100::tConstantKind::Attr, "attribute");
                entry.key = std::to_string(entry.attributeID);
            } else {
                fail(at,
                     std::string("\"read\" must hold attribute names or numbers, found ") + typeName(read));
            }
            out.reads.push_back(std::move(entry));
        }
        if (item.contains("samples"))
            out.samples = numbers(item, pointer, "samples");
        return out;
    }

    // Both are references, so the path and the parsed tree must outlive the reader.
    const std::string& _path;
    const tParsed& _parsed;
};

} // namespace

// Two names with the same result count as the same channel in the duplicate check of
// tReader::read.
std::u16string foldedName(const std::string& name) {
    const std::u16string wide = toUtf16(name);
    return foldedKey(wide.c_str(), wide.size());
}

std::string taskFileName(const std::string& path) {
    return path == kStandardInput ? "<stdin>" : path;
}

// Expects an integer. The parser stores non-negative integers as unsigned, so those alone can
// exceed the range: 9223372036854775807 fits and 9223372036854775808 does not. Comparing as
// unsigned avoids converting the value before it is known to fit.
bool fitsInt64(const tJson& value) {
    return !value.is_number_unsigned() || value.get<uint64_t>() <= static_cast<uint64_t>(INT64_MAX);
}

// Integers are tested before numbers because is_number() is true for both.
const char* typeName(const tJson& value) {
    if (value.is_number_integer())
        return "an integer";
    if (value.is_number())
        return "a number";
    if (value.is_string())
        return "a string";
    if (value.is_boolean())
        return "a boolean";
    if (value.is_array())
        return "a list";
    if (value.is_object())
        return "an object";
    return "null";
}

tTaskFile readTaskFile(const std::string& path) {
    if (path == kStandardInput) {
        std::ostringstream text;
        text << std::cin.rdbuf();
        return readTaskText(taskFileName(path), text.str());
    }
    std::error_code error;
    if (std::filesystem::is_directory(path, error))
        throw tTaskFileError(0, "cannot read the task file: it is a directory");
    std::ifstream stream(path, std::ios::binary);
    if (!stream)
        throw tTaskFileError(0, std::string("cannot read the task file: ") + std::strerror(errno));
    std::ostringstream text;
    text << stream.rdbuf();
    return readTaskText(path, text.str());
}

tTaskFile readTaskText(const std::string& path, const std::string& text) {
    // The whole text is parsed before any content is checked, so malformed JSON, repeated keys and
    // excessive nesting are reported ahead of a wrong value on an earlier line. The result needs a
    // name of its own because the reader only refers to it.
    const tParsed parsed = parseWithLines(text);
    return tReader(path, parsed).read();
}

} // namespace nQZHOST
