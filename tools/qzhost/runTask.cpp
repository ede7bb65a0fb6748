/*
 * Builds a simulated task from a JSON task file, runs its channels and prints the results as a
 * table, CSV or JSON. A run reads the file, sets up devices and scales, builds each channel,
 * verifies the task once, then reads attributes and samples back. An unusable file or a failed
 * set-up is thrown and becomes kExitUnusable in guarded; a channel's own error stays in its
 * tChannelResult while the other channels go on. Results point into the parsed file, so it must
 * outlive them. The file's time sits in a static, so runs in one process must not overlap.
 */
#include "runTask.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <variant>

#include "qzcaba/namedConstants.h"
#include "qzhost/tTask.h"
#include "qzhost/textConversion.h"
#include "qzkep/tZRTimeAbsolute.h"
#include "qztrax/renderStatus.h"
#include "taskFile.h"

namespace nQZHOST {

namespace {

using nQZTRAX100::tStatus2;

constexpr char kComponent[] = "qzhost";
constexpr char kSource[] = "tools/qzhost/runTask";

// An attribute read back: its value and, for an enumeration value, the value's name.
struct tReadResult {
    // name stays null when the value is no enumeration value, has no known name or could not be
    // read; the printers then show the bare value.
    std::string key;
    tJson value;
    const char* name = nullptr;
};

// entry points into the channels of the tTaskFile, whose vector must not change while results are
// in use. inputs is empty for a calculated channel without samples of its own, so it can be
// shorter than outputs.
struct tChannelResult {
    const tTaskChannel* entry = nullptr;
    tStatus2 status;
    int line = 0; // of what the status is about: the setting or read, else the channel's first line
    std::vector<tReadResult> reads;
    std::vector<double> inputs;
    std::vector<double> outputs;
};

// The outcome of one step; the line goes with the status it lands on (the first error wins, a
// warning lands only on a clean status).
void mergeAt(tChannelResult& result, const tStatus2& outcome, int line) {
    // Status and line change together or not at all, so the line printed is that of the step whose
    // status is shown.
    if (nQZTRAX100::statusTakes(result.status.getCode(), outcome.getCode())) {
        result.status = outcome;
        result.line = line;
    }
}

// A task-file value before the attribute's type is known: numbers, texts and lists of either.
// A text holding NUL (which would cut it short), or for an integer attribute a number too large.
void refuseUnusable(const tTaskSetting& setting, const tJson& value, bool integral) {
    // The JSON library counts 18446744073709551615 as an integer, but get<int64_t> would turn it
    // into -1, so the fit is tested before any conversion.
    if (integral && value.is_number_integer() && !fitsInt64(value))
        throw tTaskFileError(setting.line, "the value " + value.dump() + " does not fit " + setting.key +
                                               ": integers end at 9223372036854775807");
    if (value.is_string() && value.get<std::string>().find('\0') != std::string::npos)
        throw tTaskFileError(setting.line, "the text given for " + setting.key + " holds a NUL character");
    // Goes through nested lists as well, so every element is checked before the caller converts
    // the first one.
    if (value.is_array())
        for (const tJson& element : value)
            refuseUnusable(setting, element, integral);
}

// Picks the type from the JSON alone, for device settings, which setUp passes on without asking
// for the attribute's kind. typedValue is the counterpart for channel settings.
tAttributeValue looseValue(const tTaskSetting& setting) {
    const tJson& value = setting.value;
    // Integers are not refused for size here: one too large for int64_t falls through to the
    // double below, so 18446744073709551615 becomes about 1.8e19.
    refuseUnusable(setting, value, false);
    if (value.is_number_integer() && fitsInt64(value))
        return value.get<int64_t>();
    if (value.is_number())
        return value.get<double>();
    if (value.is_string())
        return toUtf16(value.get<std::string>());
    if (value.is_array()) {
        // An empty list does not tell its element type, so it counts as a list of numbers.
        if (value.empty())
            return std::vector<double>();
        // The first element decides the type of the list. A number after a text is reported as
        // mixed texts, a text after a number as mixed numbers.
        if (value[0].is_string()) {
            std::vector<std::u16string> texts;
            for (const tJson& element : value) {
                if (!element.is_string())
                    throw tTaskFileError(setting.line,
                                         "\"" + setting.key + "\" mixes texts with other values");
                texts.push_back(toUtf16(element.get<std::string>()));
            }
            return texts;
        }
        std::vector<double> numbers;
        for (const tJson& element : value) {
            if (!element.is_number())
                throw tTaskFileError(setting.line, "\"" + setting.key + "\" mixes numbers with other values");
            numbers.push_back(element.get<double>());
        }
        return numbers;
    }
    // Booleans, null and objects end up here.
    throw tTaskFileError(setting.line,
                         "\"" + setting.key + "\" cannot take " +
                             (value.is_boolean() ? std::string("a boolean") : value.type_name()));
}

// "an integer", "a double".
std::string withArticle(tAttributeKind kind) {
    const std::string name = attributeKindName(kind);
    return (std::string("aeiou").find(name[0]) != std::string::npos ? "an " : "a ") + name;
}

// Being noreturn, it lets the branches of typedValue end in a call to it without a return or a
// value of their own.
[[noreturn]] void wrongType(const tTaskSetting& setting, tAttributeKind kind, const std::string& found) {
    throw tTaskFileError(setting.line, "wrong type for " + setting.key + ": it holds " + withArticle(kind) +
                                           ", the file gives " + found);
}

// Texts from the module and the file are UTF-8 already; anything else must not stop the output.
std::string dumped(const tJson& value, int indent = -1) {
    // Invalid UTF-8 is written as the replacement character, where the library's default would
    // throw in the middle of the output. Other non-ASCII text is kept as it is, not escaped.
    return value.dump(indent, ' ', false, tJson::error_handler_t::replace);
}

// The value in the attribute's type; a file that gives another is unusable.
tAttributeValue typedValue(const tTaskSetting& setting, tAttributeKind kind) {
    const tJson& value = setting.value;
    // The 64-bit limit applies to the kinds that end up as integers; for a double, a larger
    // integer is simply converted.
    refuseUnusable(setting, value,
                   kind == tAttributeKind::kInt32 || kind == tAttributeKind::kUInt32 ||
                       kind == tAttributeKind::kTime);
    const std::string found = typeName(value);
    switch (kind) {
    case tAttributeKind::kInt32:
    case tAttributeKind::kUInt32: {
        int64_t number = 0;
        if (value.is_number_integer()) {
            number = value.get<int64_t>();
        } else if (value.is_number_float() && std::floor(value.get<double>()) == value.get<double>() &&
                   std::fabs(value.get<double>()) < 4.3e9) {
            // Accepts a float without a fraction: 2.0 counts as 2, while 2.5 is a wrong type. The
            // bound lies just above the largest 32-bit value, 4294967295, and keeps the cast
            // defined; the exact range is tested below.
            number = static_cast<int64_t>(value.get<double>());
        } else if (value.is_string()) {
            const std::string name = value.get<std::string>();
            const nQZCABA100::tNamedConstant* constant = nQZCABA100::findConstantByName(name.c_str());
            // The name has to be of a value: a status name, for instance, is refused here even
            // though the lookup finds it.
            if (!constant || constant->kind != nQZCABA100::tConstantKind::Value)
                throw tTaskFileError(setting.line, "unknown value name \"" + name + "\" for " + setting.key);
            number = constant->value;
        } else {
            wrongType(setting, kind, found);
        }
        // An int64_t holds both ranges, so one comparison serves both kinds: 4294967295 passes for
        // kUInt32 and fails for kInt32, and -1 does the opposite.
        const int64_t low = kind == tAttributeKind::kInt32 ? INT32_MIN : 0;
        const int64_t high = kind == tAttributeKind::kInt32 ? INT32_MAX : UINT32_MAX;
        if (number < low || number > high)
            throw tTaskFileError(setting.line, "the value " + std::to_string(number) + " does not fit " +
                                                   setting.key + ", which holds " + withArticle(kind));
        return number;
    }
    case tAttributeKind::kDouble:
        if (!value.is_number())
            wrongType(setting, kind, found);
        // Integers convert as well, so 25 and 25.0 give the same value.
        return value.get<double>();
    case tAttributeKind::kText:
        if (!value.is_string())
            wrongType(setting, kind, found);
        return toUtf16(value.get<std::string>());
    case tAttributeKind::kTextList: {
        std::vector<std::u16string> texts;
        // The kind is known here, so an empty list stays a list of texts, unlike in looseValue.
        if (!value.is_array())
            wrongType(setting, kind, found);
        for (const tJson& element : value) {
            if (!element.is_string())
                wrongType(setting, kind, std::string("a list holding ") + typeName(element));
            texts.push_back(toUtf16(element.get<std::string>()));
        }
        return texts;
    }
    case tAttributeKind::kDoubleList: {
        std::vector<double> numbers;
        if (!value.is_array())
            wrongType(setting, kind, found);
        for (const tJson& element : value) {
            if (!element.is_number())
                wrongType(setting, kind, std::string("a list holding ") + typeName(element));
            numbers.push_back(element.get<double>());
        }
        return numbers;
    }
    case tAttributeKind::kTime:
        // Seconds since 1904-01-01 00:00:00 UTC.
        if (!value.is_number())
            wrongType(setting, kind, found);
        // Whole seconds stay an integer, so large counts do not lose digits in a double.
        if (value.is_number_integer())
            return value.get<int64_t>();
        return value.get<double>();
    case tAttributeKind::kUnknown:
        break;
    }
    throw tTaskFileError(setting.line, setting.key + " is of a kind the host cannot write");
}

tJson jsonOf(const tAttributeValue& value) {
    if (const auto* integer = std::get_if<int64_t>(&value))
        return *integer;
    if (const auto* real = std::get_if<double>(&value))
        return *real;
    if (const auto* text = std::get_if<std::u16string>(&value))
        return toUtf8(*text);
    if (const auto* texts = std::get_if<std::vector<std::u16string>>(&value)) {
        tJson list = tJson::array();
        for (const std::u16string& element : *texts)
            list.push_back(toUtf8(element));
        return list;
    }
    if (const auto* numbers = std::get_if<std::vector<double>>(&value))
        return tJson(*numbers);
    // The last alternative is taken without a test: std::get throws when the variant holds
    // something else, so a type added to tAttributeValue needs its own branch above.
    const auto& time = std::get<tZRTimeAbsolute>(value);
    return tJson{{"seconds", time.getSeconds()}, {"fraction", time.getFraction()}};
}

tJson statusJson(const tChannelResult& result) {
    const int32_t code = result.status.getCode();
    // Code 0 gets its name here, without a lookup. A code the table does not know gives a null
    // pointer, written as JSON null.
    const char* name =
        code == 0 ? "success" : nQZCABA100::nameOfConstant(nQZCABA100::tConstantKind::Status, code);
    tJson out;
    out["code"] = code;
    out["name"] = name ? tJson(name) : tJson(nullptr);
    out["text"] = nQZTRAX100::renderStatus(result.status);
    // Warnings carry a line too, since any code but 0 passes this test.
    if (code != 0)
        out["line"] = result.line;
    return out;
}

// Six significant digits, as people read a table; every other format keeps full precision.
std::string tableText(const tJson& value) {
    if (value.is_number_float()) {
        // NaN, whatever its sign bit (a square root past a sensor's curve sets it).
        if (std::isnan(value.get<double>()))
            return "nan";
        char text[32];
        // 0.123456789 prints as 0.123457 and 1234567.0 as 1.23457e+06. An integer goes through
        // dumped at the end and keeps all its digits.
        std::snprintf(text, sizeof text, "%.6g", value.get<double>());
        return text;
    }
    if (value.is_array()) {
        std::string out = "[";
        // A length above 1 means that something already follows the opening bracket, so a comma is
        // due.
        for (const tJson& element : value)
            out += (out.size() > 1 ? ", " : "") + tableText(element);
        return out + "]";
    }
    if (value.is_object()) {
        std::string out = "{";
        for (const auto& [key, element] : value.items())
            out += (out.size() > 1 ? ", " : "") + dumped(tJson(key)) + ": " + tableText(element);
        return out + "}";
    }
    return dumped(value);
}

std::string csvField(const std::string& text) {
    if (text.find_first_of(",\"\n") == std::string::npos)
        return text;
    // Inner quotes are doubled and the whole is quoted: a"b becomes "a""b". A text without comma,
    // quote or line feed is returned unchanged above.
    std::string out = "\"";
    for (char c : text)
        out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

// JSON and the table carry each channel's status in the output itself. CSV has no column for it,
// so there it goes to err and out holds nothing but the header and the rows.
void print(const std::string& path, const std::vector<tChannelResult>& results, tOutputFormat format,
           FILE* out, FILE* err) {
    if (format == tOutputFormat::kJson) {
        tJson channels = tJson::array();
        for (const tChannelResult& result : results) {
            tJson channel;
            channel["name"] = result.entry->name;
            channel["status"] = statusJson(result);
            // Starts as an object, so a channel without reads prints {} and not null.
            tJson reads = tJson::object();
            // The library reads a braced list of pairs that each begin with a string as an object,
            // so a named value becomes an object with value and name, and any other read stays
            // bare.
            for (const tReadResult& read : result.reads)
                reads[read.key] = read.name ? tJson{{"value", read.value}, {"name", read.name}} : read.value;
            channel["read"] = reads;
            channel["samples"] = tJson(result.outputs);
            channels.push_back(channel);
        }
        tJson document;
        document["channels"] = channels;
        std::fprintf(out, "%s\n", dumped(document, 2).c_str());
        return;
    }
    if (format == tOutputFormat::kCsv) {
        std::fprintf(out, "channel,index,input,output\n");
        for (const tChannelResult& result : results) {
            // Warnings too: the samples alone do not tell why some of them are NaN.
            if (result.status.getCode() != 0)
                std::fprintf(err, "qzhost: %s:%d: channel %s: %s\n", path.c_str(), result.line,
                             result.entry->name.c_str(), nQZTRAX100::renderStatus(result.status).c_str());
            // The input column is left empty where there is no raw sample, as for a calculated
            // channel.
            for (size_t i = 0; i < result.outputs.size(); ++i)
                std::fprintf(out, "%s,%zu,%s,%s\n", csvField(result.entry->name).c_str(), i,
                             i < result.inputs.size() ? dumped(result.inputs[i]).c_str() : "",
                             dumped(result.outputs[i]).c_str());
        }
        return;
    }
    for (const tChannelResult& result : results) {
        std::fprintf(out, "channel %s\n", result.entry->name.c_str());
        std::fprintf(out, "  status   %s\n", nQZTRAX100::renderStatus(result.status).c_str());
        if (result.status.getCode() != 0)
            std::fprintf(out, "  line     %d\n", result.line);
        // The label stands on the first line of its group; after it, blanks of the same width, 11
        // characters, keep the values in one column.
        const char* label = "  read     ";
        for (const tReadResult& read : result.reads) {
            if (read.name)
                std::fprintf(out, "%s%s = %s (%s)\n", label, read.key.c_str(), read.name,
                             read.value.dump().c_str());
            else
                std::fprintf(out, "%s%s = %s\n", label, read.key.c_str(), tableText(read.value).c_str());
            label = "           ";
        }
        label = "  samples  ";
        for (size_t i = 0; i < result.outputs.size(); ++i) {
            // A calculated channel's values come from no raw sample of its own.
            if (i < result.inputs.size())
                std::fprintf(out, "%s%s -> %s\n", label, tableText(result.inputs[i]).c_str(),
                             tableText(result.outputs[i]).c_str());
            else
                std::fprintf(out, "%s%s\n", label, tableText(result.outputs[i]).c_str());
            label = "           ";
        }
    }
}

// A task the host could not set up (the allocator refused, say): the part of the set-up and what the
// host reported.
[[noreturn]] void setUpFailed(const std::string& part, const tStatus2& status) {
    throw tTaskFileError(0, "the task cannot be set up: " + part + ": " + nQZTRAX100::renderStatus(status));
}

// Lets warnings pass; a fatal status does not come back from here.
void stopOnFailure(const std::string& part, const tStatus2& status) {
    if (status.isFatal())
        setUpFailed(part, status);
}

// The host's text of a file's text; a failed copy is reported as the allocator's refusal.
tText hostText(const std::string& utf8, tStatus2& status) {
    tText text(toUtf16(utf8).c_str());
    // Keeps an earlier error: the copy's failure is raised only on a status that is not fatal yet.
    if (text.allocationFailed() && status.isNotFatal())
        QZ_RAISE(status, nQZCABA100::kErrorOutOfMemory, nullptr);
    return text;
}

// "Dev1" of "Dev1/ai0".
std::string deviceOf(const std::string& physical) {
    // Without a slash, find gives npos and the whole text is returned: "Dev1" stays "Dev1".
    return physical.substr(0, physical.find('/'));
}

// Fills the task before any channel is built: declared devices first, each with its physical
// channels, settings and samples, then scales, then devices named by channels, then TEDS data. One
// status serves all steps, so it is tested after each part; otherwise a failure would be reported
// under the name of a later one.
void setUp(tTask& task, const tTaskFile& file) {
    tStatus2 status;
    if (file.hostURL)
        task.setHostURL(hostText(*file.hostURL, status), status);
    stopOnFailure("the host address", status);
    for (const tTaskDevice& device : file.devices) {
        const std::string ofDevice = "device \"" + device.name + "\"";
        tSimulatedDevice* made = task.addDevice(hostText(device.name, status), status);
        if (!made)
            setUpFailed(ofDevice, status);
        for (const tTaskDeviceChannel& channel : device.channels) {
            const std::string ofChannel = "physical channel \"" + device.name + "/" + channel.physical + "\"";
            const tText physical = hostText(channel.physical, status);
            // Left unset until the name lookup succeeds; the && below keeps addPhysicalChannel
            // from being reached with an unset kind.
            tSimulatedChannelKind kind;
            if (channel.kind && simulatedChannelKindFromName(channel.kind->c_str(), kind))
                made->addPhysicalChannel(physical, kind, status);
            stopOnFailure(ofChannel, status);
            for (const tTaskSetting& setting : channel.settings) {
                // Each setting has a status of its own, so that a refusal can be reported with the
                // setting's line. Running out of memory is not the file's fault and goes through
                // setUpFailed, without a line.
                tStatus2 refusal;
                made->setPhysicalChannelDefault(physical, setting.attributeID, looseValue(setting), refusal);
                if (refusal.getCode() == nQZCABA100::kErrorOutOfMemory)
                    setUpFailed("device setting " + setting.key + " of " + ofChannel, refusal);
                if (refusal.isFatal())
                    throw tTaskFileError(setting.line, "device setting " + setting.key +
                                                           " refused: " + nQZTRAX100::renderStatus(refusal));
            }
            if (channel.samples)
                made->setPhysicalChannelSamples(physical, *channel.samples, status);
            stopOnFailure("the samples of " + ofChannel, status);
        }
    }
    for (const tTaskScale& scale : file.scales) {
        nQZYOT100::tScaleSpecification stored;
        stored.name = hostText(scale.name, status);
        stored.type = scale.type;
        stored.engineeringUnits = hostText(scale.units, status);
        stored.rawUnits = scale.rawUnits;
        stored.slope = scale.slope;
        stored.intercept = scale.intercept;
        stored.rawMin = scale.rawMin;
        stored.rawMax = scale.rawMax;
        stored.scaledMin = scale.scaledMin;
        stored.scaledMax = scale.scaledMax;
        // Pairs each target list with its source, so one loop copies all four and one test catches
        // a refused push_back.
        const std::pair<nQZYOT100::tDoubleList*, const std::vector<double>*> lists[] = {
            {&stored.forwardCoefficients, &scale.forwardCoefficients},
            {&stored.reverseCoefficients, &scale.reverseCoefficients},
            {&stored.rawValues, &scale.rawValues},
            {&stored.scaledValues, &scale.scaledValues}};
        for (const auto& [into, from] : lists)
            for (double v : *from)
                if (!into->push_back(v) && status.isNotFatal())
                    QZ_RAISE(status, nQZCABA100::kErrorOutOfMemory, nullptr);
        task.addScale(stored, status);
        stopOnFailure("scale \"" + scale.name + "\"", status);
    }
    // Devices that only channels name are made as they are named.
    for (const tTaskChannel& channel : file.channels)
        if (!channel.physical.empty()) {
            // Called for each channel with a physical name, also when the device is declared or an
            // earlier channel named it, so addDevice has to accept a repeated name.
            task.addDevice(hostText(deviceOf(channel.physical), status), status);
            stopOnFailure("device \"" + deviceOf(channel.physical) + "\" of channel \"" + channel.name + "\"",
                          status);
        }
    for (const tTaskTeds& teds : file.teds) {
        // A data sheet may be for a device that nothing else in the file names, so the device is
        // added first.
        task.addDevice(hostText(deviceOf(teds.physical), status), status);
        task.addTedsBitstream(hostText(teds.physical, status), teds.bytes, teds.legacy ? 1 : 0, status);
        stopOnFailure("the TEDS data sheet of \"" + teds.physical + "\"", status);
    }
}

// The physical channels of each device the file declares, by folded device name; a channel
// naming another physical channel of such a device is a typo, not a channel made on demand.
using tDeclaredChannels = std::map<std::u16string, std::set<std::u16string>>;

tDeclaredChannels declaredChannels(const tTaskFile& file) {
    tDeclaredChannels declared;
    for (const tTaskDevice& device : file.devices) {
        // The lookup creates the entry even for a device that lists no channels; its empty set
        // then refuses every channel on it but the built-in one. Names that fold to the same text
        // share one set.
        std::set<std::u16string>& physicals = declared[foldedName(device.name)];
        for (const tTaskDeviceChannel& channel : device.channels)
            physicals.insert(foldedName(channel.physical));
    }
    return declared;
}

// The device's built-in cold-junction sensor needs no declaration.
constexpr char16_t kBuiltInCjcChannel[] = u"cjtemp";

void refuseUndeclared(const tTaskChannel& entry, const tDeclaredChannels& declared, tStatus2& status) {
    // A calculated channel has no physical name, so there is nothing to check.
    if (entry.physical.empty())
        return;
    const size_t slash = entry.physical.find('/');
    const auto device = declared.find(foldedName(entry.physical.substr(0, slash)));
    // Without a slash, npos + 1 wraps to 0, so device and channel are both the whole text.
    const std::u16string physical = foldedName(entry.physical.substr(slash + 1));
    // If the file declares Dev1 with ai0 alone, "Dev1/ai1" is refused, while "Dev2/ai1" passes
    // because Dev2 is not declared. The physical name is folded by now, so kBuiltInCjcChannel must
    // be written in folded form.
    if (device == declared.end() || device->second.count(physical) || physical == kBuiltInCjcChannel)
        return;
    const std::string problem =
        "device " + entry.physical.substr(0, slash) + " is declared in the task file without it";
    nQZPLOV100::tGenericStatusDescription description;
    // Takes any failure to fill in the description, so that it cannot replace the error raised
    // below.
    tStatus2 scratch;
    description.set(kTaskUsagePhysicalChannel, toUtf16(entry.physical).c_str(), scratch);
    description.set(nQZPLOV100::kUsageProblem, toUtf16(problem).c_str(), scratch);
    description.set(nQZPLOV100::kUsageChannelName, toUtf16(entry.name).c_str(), scratch);
    QZ_RAISE(status, nQZCABA100::kErrorTaskChannelUnknown, &description);
}

// Builds the channel and writes its settings; its first error stops it.
void buildChannel(tTask& task, const tDeclaredChannels& declared, tChannelResult& result) {
    const tTaskChannel& entry = *result.entry;
    // The line moves along with the steps, so when one fails, it already points at the entry or
    // setting concerned.
    result.line = entry.line;
    refuseUndeclared(entry, declared, result.status);
    const tText name = hostText(entry.name, result.status);
    task.addChannel(name, hostText(entry.physical, result.status), entry.experts, result.status);
    for (const tTaskSetting& setting : entry.settings) {
        // Catches a failure of addChannel before the first setting as well as one of the setting
        // before; either way the line stays where the error arose.
        if (result.status.isFatal())
            return;
        result.line = setting.line;
        const tAttributeKind kind = task.getAttributeKind(name, setting.attributeID, result.status);
        if (result.status.isFatal())
            return;
        // typedValue throws on a value of the wrong type or range, which ends the whole run as
        // unusable. A refusal by setAttribute lands in the status and stops this channel alone.
        task.setAttribute(name, setting.attributeID, typedValue(setting, kind), result.status);
    }
    // With all settings written, what follows concerns the channel again. If the last setting
    // failed, its own line is kept.
    if (result.status.isNotFatal())
        result.line = entry.line;
    if (entry.samples)
        task.setSamples(name, *entry.samples, result.status);
}

// A channel that failed here fails for the task too: the channels using it must not measure with
// what it was before its settings.
void makeChannel(tTask& task, const tDeclaredChannels& declared, tChannelResult& result) {
    buildChannel(task, declared, result);
    if (result.status.isFatal())
        task.setChannelFailure(toUtf16(result.entry->name), result.status);
}

void readChannel(tTask& task, tChannelResult& result) {
    const tTaskChannel& entry = *result.entry;
    const tText name = hostText(entry.name, result.status);
    if (result.status.isFatal())
        return;
    if (!task.getChannelStatus(name))
        return; // never made
    // Adds what the task recorded for the channel, verification included, to the status it got
    // while being built.
    mergeAt(result, *task.getChannelStatus(name), entry.line);
    for (const tTaskRead& read : entry.reads) {
        // A fresh status for each read: one that fails is listed with a null value, and the reads
        // after it still run.
        tStatus2 outcome;
        const tAttributeValue value = task.getAttribute(name, read.attributeID, outcome);
        tReadResult made{read.key, outcome.isFatal() ? tJson(nullptr) : jsonOf(value)};
        // Only integers can stand for an enumeration value. The lookup has its own scratch status,
        // so a failure in it does not count against the channel.
        if (const auto* integer = std::get_if<int64_t>(&value); integer && outcome.isNotFatal()) {
            tStatus2 scratch;
            made.name = enumerationValueName(task.findAttribute(name, read.attributeID, scratch), *integer);
        }
        result.reads.push_back(std::move(made));
        mergeAt(result, outcome, read.line);
    }
    // A calculated channel reads the scans of the channels it uses.
    const bool calculated = entry.physical.empty();
    // No scan after an error, nor for a physical channel to which the file gives no samples.
    if (result.status.isFatal() || (!entry.samples && !calculated))
        return;
    if (entry.samples)
        result.inputs = *entry.samples;
    tStatus2 reading;
    result.outputs = task.readSamples(name, reading);
    mergeAt(result, reading, entry.line);
    // A failed channel shows no samples at all, so a partly converted scan cannot pass for a
    // result. A warning keeps them.
    if (result.status.isFatal()) {
        result.inputs.clear();
        result.outputs.clear();
    }
}

} // namespace

namespace {

// The file's time: the host's clock takes a plain function, so the time waits in a static.
int64_t gTaskNow = 0;
tZRTimeAbsolute taskNow() {
    return tZRTimeAbsolute(gTaskNow, 0);
}

// The host's clock at the file's time for as long as the task runs; the system clock again after.
class tTaskClock {
public:
    // If the file gives no time, neither the constructor nor the destructor touches the host's
    // clock.
    explicit tTaskClock(const std::optional<int64_t>& now) : _set(now.has_value()) {
        if (!_set)
            return;
        // The time is stored before the function is installed, so the clock cannot return the
        // value of an earlier run.
        gTaskNow = *now;
        tKEPSysInfo::setClock(&taskNow);
    }
    ~tTaskClock() {
        if (_set)
            tKEPSysInfo::setClock(nullptr);
    }
    // A copy's destructor would give the system clock back while the task still runs.
    tTaskClock(const tTaskClock&) = delete;
    tTaskClock& operator=(const tTaskClock&) = delete;

private:
    bool _set;
};

// Builds, verifies and converts every channel of the file.
std::vector<tChannelResult> runChannels(const tTaskFile& file) {
    // Sized once, with one result for each channel in file order, so the index serves both lists.
    std::vector<tChannelResult> results(file.channels.size());
    // Declared before the task and so destroyed after it: the file's time still holds while the
    // task is taken down.
    const tTaskClock clock(file.now);
    tTask task;
    setUp(task, file);
    const tDeclaredChannels declared = declaredChannels(file);
    for (size_t i = 0; i < results.size(); ++i) {
        // Must be set first: makeChannel and all it calls find the channel through entry.
        results[i].entry = &file.channels[i];
        makeChannel(task, declared, results[i]);
    }
    tStatus2 verification;
    // Runs once, after all channels are built, since a calculated channel depends on others. What
    // it finds for a channel is fetched with getChannelStatus in readChannel, not taken from this
    // status.
    task.verify(verification);
    for (tChannelResult& result : results) {
        // A channel that failed while being built is not read and keeps its first error.
        if (result.status.isNotFatal())
            readChannel(task, result);
        // What the tool itself could not do for the channel (copy its name, say) names it too.
        if (result.status.isFatal()) {
            // A failed copy of the name must not hide the error being named, so it goes to a
            // scratch status.
            tStatus2 scratch;
            nameChannel(hostText(result.entry->name, scratch), result.status);
        }
    }
    return results;
}

// One fatal status is enough for kExitChannelFailed; warnings leave the code at 0.
int exitCodeOf(const std::vector<tChannelResult>& results) {
    for (const tChannelResult& result : results)
        if (result.status.isFatal())
            return kExitChannelFailed;
    return 0;
}

// Runs body and passes on its exit code, or turns an exception into one line on err and
// kExitUnusable, so the callers need no handler of their own.
template <class tBody> int guarded(const std::string& path, FILE* err, tBody body) {
    try {
        return body();
    } catch (const tTaskFileError& e) {
        if (e.line() > 0)
            std::fprintf(err, "qzhost: %s:%d: %s\n", path.c_str(), e.line(), e.what());
        else
            std::fprintf(err, "qzhost: %s: %s\n", path.c_str(), e.what());
        return kExitUnusable;
    } catch (const std::exception& e) {
        // Whatever else goes wrong is reported, never a crash.
        std::fprintf(err, "qzhost: %s: %s\n", path.c_str(), e.what());
        return kExitUnusable;
    }
}

} // namespace

namespace {

template <class tRead>
int runTask(const std::string& name, tRead read, tOutputFormat format, FILE* out, FILE* err) {
    return guarded(name, err, [&] {
        // Read inside guarded, so errors of the reader are reported like those of the run. file is
        // declared before results because they point into it.
        const tTaskFile file = read();
        const std::vector<tChannelResult> results = runChannels(file);
        // Printing starts after all channels are done, so a file found unusable on the way leaves
        // nothing on out.
        print(name, results, format, out, err);
        return exitCodeOf(results);
    });
}

} // namespace

// The file is opened under path, while messages carry taskFileName(path).
int runTaskFile(const std::string& path, tOutputFormat format, FILE* out, FILE* err) {
    return runTask(
        taskFileName(path), [&] { return readTaskFile(path); }, format, out, err);
}

// Takes the same route as runTaskFile with the text already in memory; name serves for messages.
int runTaskText(const std::string& name, const std::string& text, tOutputFormat format, FILE* out,
                FILE* err) {
    return runTask(
        name, [&] { return readTaskText(name, text); }, format, out, err);
}

// Samples are in volts. A type K thermocouple gives about 1 mV at 25 degC, which the cold junction
// adds: the sample -0.001 comes out near 0 degC and 0.0 near 25 degC.
const char kDemoTask[] = R"({
  "devices": [{"name": "Dev1", "channels": [{"physical": "ai0", "kind": "voltage"}]}],
  "channels": [
    {
      "name": "temp0",
      "physical": "Dev1/ai0",
      "experts": ["nQZTOVK100::tThermocoupleExpert"],
      "set": {
        "kAttrThermocoupleType": "kThermocoupleTypeK",
        "kAttrCjcSource": "kCjcSourceConstant",
        "kAttrCjcValue": 25.0,
        "kAttrMin": 0.0,
        "kAttrMax": 500.0
      },
      "read": ["kAttrMin", "kAttrMax", "kAttrConnectionName"],
      "samples": [-0.001, 0.0, 0.002, 0.004, 0.006, 0.008, 0.01, 0.012, 0.014, 0.016, 0.018, 0.02]
    }
  ]
}
)";

int runDemo() {
    // Shares reading, running and error handling with task files but prints its own table,
    // straight to standard output.
    return guarded("demo", stderr, [] {
        const tTaskFile file = readTaskText("demo", kDemoTask);
        const std::vector<tChannelResult> results = runChannels(file);
        for (const tChannelResult& result : results) {
            // Repeats the type, channel, cold junction and range set in kDemoTask, so the two have
            // to be changed together.
            std::printf("type K thermocouple on Dev1/ai0, cold junction 25 degC, range 0 to 500 degC\n");
            if (result.status.isFatal()) {
                std::printf("  %s\n", nQZTRAX100::renderStatus(result.status).c_str());
                continue;
            }
            std::printf("%12s  %10s\n", "volts", "degC");
            // Reads inputs at the index of outputs, which relies on the demo channel having
            // samples of its own; a calculated channel would have no inputs here.
            for (size_t i = 0; i < result.outputs.size(); ++i)
                std::printf("%12.6f  %10.3f\n", result.inputs[i], result.outputs[i]);
        }
        return exitCodeOf(results);
    });
}

} // namespace nQZHOST
