// The task files of `qzhost run`: what they hold, read with the line of every item, so that a
// file that cannot be used is reported by its line.
//
// A task file is one JSON object; every key is optional unless marked, unknown keys are errors:
//   "hostURL":  the storage session's host address ("localhost" when missing); the IPv4 part of it
//               is the address TEDS bit streams are stored under.
//   "now":      the host's time while the task runs, whole seconds since 1904 (the system clock
//               when missing), so that a run with dates gives the same output whenever it runs.
//   "devices":  [{"name"*: "Dev1", "channels": [{"physical"*: "ai0",
//                 "kind": "voltage" | "current" | "analogOutput" | "counterInput" | "coldJunction",
//                 "set": {attribute: value, ...}, "samples": [raw values]}]}]
//               Device settings of a physical channel: defaults (state 0) of its device channel
//               expert's attributes. Samples stand in for channels that give none of their own.
//               Devices that channels name need not be declared: their physical channels are
//               made on demand ("ai..." are voltage, "cjtemp" cold junction: a voltage channel
//               with the device's cold-junction sensor settings, "ao..." analog output, "ctr..."
//               counter input). A declared device has the physical channels it lists (and
//               "cjtemp"): a channel naming another is refused (kErrorTaskChannelUnknown).
//   "scales":   [{"name"*, "type"*: value name or number, "units": text, "rawUnits": value,
//                 "slope", "intercept", "rawMin", "rawMax", "scaledMin", "scaledMax": numbers,
//                 "forwardCoefficients", "reverseCoefficients", "rawValues", "scaledValues": lists}]
//   "teds":     [{"physical"*: "Dev1/ai0", "file"*: path relative to the task file (to the working
//                 folder for a task read from standard input), "legacy": bool}]
//               The file must be a regular file of at most kMaxTedsFileSize bytes.
//   "channels": [{"name"*, "physical"*: "Dev1/ai0", "experts": [class names, top first],
//                 "set": {attribute: value, ...}, "read": [attributes], "samples": [raw values]}]
//               "set" is written in order, as a user writes (state 1, committed); "read" is read
//               after verification; "samples" are in the device's units (for an analog output,
//               the values written, which come out as device values). A calculated channel gives
//               "experts" and no "physical" (nor "samples"): its values are computed from the
//               channels it names, as many as they have.
// Attributes are constant names ("kAttrMax") or numbers ("6109" as a key, 6109 in "read"); values
// are numbers, texts, lists of texts or numbers, and for integer attributes value names
// ("kThermocoupleTypeK"); times are seconds since 1904.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace nQZHOST {

using tJson = nlohmann::ordered_json;

// The largest TEDS file read: the largest 1-Wire TEDS memory holds 2560 bytes, with room to spare.
constexpr size_t kMaxTedsFileSize = 4096;

// A task file that cannot be used: its line (0 when none applies) and what is wrong.
class tTaskFileError : public std::runtime_error {
public:
    tTaskFileError(int line, const std::string& what) : std::runtime_error(what), _line(line) {}
    int line() const { return _line; }

private:
    int _line;
};

// One attribute written: its ID (by constant name or number), the value as the file gives it
// (converted once the attribute's type is known) and the line of its key.
struct tTaskSetting {
    std::string key;
    int32_t attributeID = 0;
    tJson value;
    int line = 0;
};

struct tTaskRead {
    std::string key; // as the file names it: the output uses the same name
    int32_t attributeID = 0;
    int line = 0;
};

struct tTaskDeviceChannel {
    std::string physical;
    std::optional<std::string> kind;
    std::vector<tTaskSetting> settings;
    std::optional<std::vector<double>> samples;
    int line = 0;
};

struct tTaskDevice {
    std::string name;
    std::vector<tTaskDeviceChannel> channels;
    int line = 0;
};

struct tTaskScale {
    std::string name;
    int32_t type = 0;
    std::string units;
    int32_t rawUnits = 0;
    double slope = 0.0, intercept = 0.0;
    double rawMin = 0.0, rawMax = 0.0, scaledMin = 0.0, scaledMax = 0.0;
    std::vector<double> forwardCoefficients, reverseCoefficients, rawValues, scaledValues;
    int line = 0;
};

struct tTaskTeds {
    std::string physical;
    std::vector<uint8_t> bytes;
    bool legacy = false;
    int line = 0;
};

struct tTaskChannel {
    std::string name;
    std::string physical;             // empty for a calculated channel
    std::vector<std::string> experts; // top first
    std::vector<tTaskSetting> settings;
    std::vector<tTaskRead> reads;
    std::optional<std::vector<double>> samples;
    int line = 0;
};

struct tTaskFile {
    std::optional<std::string> hostURL;
    std::optional<int64_t> now;
    std::vector<tTaskDevice> devices;
    std::vector<tTaskScale> scales;
    std::vector<tTaskTeds> teds;
    std::vector<tTaskChannel> channels;
};

// A name of the file as the task compares names: without regard to case.
std::u16string foldedName(const std::string& name);

// Whether an integer of the file fits int64_t (the parser keeps larger ones unsigned).
bool fitsInt64(const tJson& value);

// What a JSON value is, for messages: "an integer", "a number", "a string", "a boolean", "a list",
// "an object" or "null".
const char* typeName(const tJson& value);

// The path that names standard input: read to its end, with TEDS files relative to the working
// folder.
inline constexpr char kStandardInput[] = "-";
// How messages name the task file ("<stdin>" for standard input).
std::string taskFileName(const std::string& path);

// Reads and checks the file; TEDS files are read relative to the task file's folder. Throws
// tTaskFileError for malformed JSON, unknown keys or names, values of the wrong type, and
// missing files.
tTaskFile readTaskFile(const std::string& path);
// The same for a task given as text; path names it in messages and anchors TEDS files.
tTaskFile readTaskText(const std::string& path, const std::string& text);

} // namespace nQZHOST
