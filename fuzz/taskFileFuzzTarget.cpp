// Whole task files through qzhost's runner, with the module loaded as qzhost loads it. Beyond what
// the sanitizers catch (and libFuzzer's -timeout, for a run that hangs), the outcome is checked:
// the exit code agrees with the channels' statuses (0 all succeeded, 1 one failed, 2 nothing
// printed), and a run that succeeds gives no NaN sample: the device reports every sample within
// its channel's coerced range (beyond it the converter saturates), so a NaN is the chain's fault
// whatever the file's samples, unless the channel warns that its sensor is open or beyond its
// curve (an RTD's range may reach past the top of the sensor's curve).
//
// The mutator knows JSON: mostly it changes values of a well-formed file, which gets past the
// reader, into extreme numbers and names the task knows; otherwise it edits bytes, inserting
// tokens and pieces of the example task files (examples/, every file of it).
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "qzcaba/namedConstants.h"
#include "qzhost/tModuleLoader.h"
#include "runTask.h"

namespace {

using tJson = nlohmann::ordered_json;

// The name a mutated task goes by: TEDS files it names are looked for in the working folder.
constexpr const char* kInputName = "fuzz-input.json";

std::vector<std::string> readExamples() {
    std::vector<std::filesystem::path> paths;
    for (const auto& item : std::filesystem::directory_iterator(QZ_EXAMPLES_DIR))
        if (item.is_regular_file() && item.path().extension() == ".json")
            paths.push_back(item.path());
    std::sort(paths.begin(), paths.end());
    std::vector<std::string> texts;
    for (const auto& path : paths) {
        std::ifstream in(path, std::ios::binary);
        texts.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return texts;
}

// The module, loaded once for the whole run, and the examples the mutator takes pieces of.
struct tSetUp {
    nQZHOST::tModuleLoader loader;
    std::vector<std::string> examples = readExamples();
    tSetUp() {
        if (loader.load(QZ_MODULE_PATH) != 0) {
            std::fprintf(stderr, "task-file fuzz: %s\n", loader.getError().c_str());
            std::abort();
        }
        if (examples.empty()) {
            std::fprintf(stderr, "task-file fuzz: no task files in %s\n", QZ_EXAMPLES_DIR);
            std::abort();
        }
    }
};

tSetUp& setUp() {
    static tSetUp once;
    return once;
}

[[noreturn]] void broken(const char* what, const std::string& text, const std::string& out) {
    std::fprintf(stderr, "task-file fuzz invariant broken: %s\n--- task\n%s\n--- output\n%s\n", what,
                 text.c_str(), out.c_str());
    std::abort();
}

// The run's output, with the exit code checked against it.
void check(int rc, const std::string& text, const std::string& out) {
    if (rc == nQZHOST::kExitUnusable) {
        if (!out.empty())
            broken("an unusable file printed results", text, out);
        return;
    }
    if (rc != 0 && rc != nQZHOST::kExitChannelFailed)
        broken("an exit code other than 0, 1 and 2", text, out);
    const tJson document = tJson::parse(out, nullptr, false);
    if (document.is_discarded() || !document.contains("channels"))
        broken("the results are not the json document", text, out);
    bool failed = false, nan = false;
    for (const tJson& channel : document.at("channels")) {
        const int64_t code = channel.at("status").at("code").get<int64_t>();
        failed = failed || code < 0;
        if (code == nQZCABA100::kWarningSensorOpenOrBeyondCurve)
            continue;
        // NaN comes out of the json output as null.
        for (const tJson& sample : channel.at("samples"))
            nan = nan || !sample.is_number();
    }
    if (failed != (rc == nQZHOST::kExitChannelFailed))
        broken("the exit code disagrees with the channels' statuses", text, out);
    if (rc == 0 && nan)
        broken("a task that succeeds gives NaN samples", text, out);
}

// Tokens that reach past the syntax: structure, extreme numbers, names the task knows.
const char* const kTokens[] = {"[",
                               "]",
                               "{",
                               "}",
                               ",",
                               ":",
                               "\"",
                               "null",
                               "true",
                               "-1",
                               "0",
                               "1e999",
                               "-1e999",
                               "1e-320",
                               "18446744073709551615",
                               "-9223372036854775809",
                               "4294967296",
                               "\"\\u0000\"",
                               "\"\"",
                               "\"Dev1/ai0\"",
                               "\"Dev1/ctr0\"",
                               "\"Dev1/ao0\"",
                               "\"/ai0\"",
                               "\"nQZTOVK100::tThermocoupleExpert\"",
                               "\"nQZTOVK100::tVoltageExpert\"",
                               "\"nQZTOVK100::tCurrentExpert\"",
                               "\"nQZTOVK100::tRTDExpert\"",
                               "\"nQZTOVK100::tResistanceExpert\"",
                               "\"kAttrRtdA\"",
                               "\"kAttrRtdType\"",
                               "\"kRtdTypeCustom\"",
                               "\"kAttrExcitationValue\"",
                               "\"kAttrLeadWireResistance\"",
                               "\"kAttrResistanceConfiguration\"",
                               "\"kAttrMax\"",
                               "\"kAttrMin\"",
                               "\"kAttrCjcSource\"",
                               "\"kCjcSourceChannel\"",
                               "\"kCjcSourceBuiltIn\"",
                               "\"kAttrCjcChannel\"",
                               "\"kThermocoupleTypeB\"",
                               "\"kAttrShuntResistorValue\"",
                               "\"current\"",
                               "\"counterInput\"",
                               "\"analogOutput\"",
                               "\"temp0\"",
                               "\"cjc0\"",
                               "[[[[[[[[",
                               "]]]]]]]]"};
constexpr size_t kTokenCount = sizeof kTokens / sizeof kTokens[0];

// Values a JSON-aware mutation puts in place of another.
tJson randomValue(std::mt19937_64& random) {
    switch (random() % 8) {
    case 0:
        return static_cast<double>(static_cast<int64_t>(random())) / 1e6;
    case 1:
        return std::vector<double>{1e308, -1e308, 0.0};
    case 2:
        return static_cast<int64_t>(random() % 30000) - 15000;
    case 3:
        return 1e300;
    case 4:
        return -1e-300;
    default: {
        const char* token = kTokens[random() % kTokenCount];
        const tJson parsed = tJson::parse(token, nullptr, false);
        return parsed.is_discarded() ? tJson(token) : parsed;
    }
    }
}

void mutateValues(tJson& item, std::mt19937_64& random) {
    if (item.is_structured()) {
        for (auto& child : item)
            if (random() % 4 == 0)
                mutateValues(child, random);
        if (item.is_array() && !item.empty() && random() % 6 == 0)
            item.push_back(item[random() % item.size()]);
        return;
    }
    item = randomValue(random);
}

std::string mutate(std::string text, const std::vector<std::string>& examples, std::mt19937_64& random) {
    if (random() % 4 != 0) {
        tJson parsed = tJson::parse(text, nullptr, false);
        if (!parsed.is_discarded()) {
            mutateValues(parsed, random);
            return parsed.dump(1, ' ', false, tJson::error_handler_t::replace);
        }
    }
    if (text.empty())
        text = examples[random() % examples.size()];
    const int edits = 1 + static_cast<int>(random() % 3);
    for (int i = 0; i < edits && !text.empty(); ++i) {
        const size_t at = random() % text.size();
        switch (random() % 5) {
        case 0:
            text[at] = static_cast<char>(random());
            break;
        case 1:
            text.erase(at, 1 + random() % 16);
            break;
        case 2:
            text.insert(at, kTokens[random() % kTokenCount]);
            break;
        case 3: {
            const size_t from = random() % text.size();
            text.insert(at, text.substr(from, 1 + random() % 64));
            break;
        }
        default: {
            // A piece of an example in place of a piece of this one.
            const std::string& other = examples[random() % examples.size()];
            const size_t from = random() % other.size();
            text.replace(at, random() % 32, other.substr(from, 1 + random() % 64));
            break;
        }
        }
    }
    return text;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    setUp();
    const std::string text(reinterpret_cast<const char*>(data), size);
    char* printed = nullptr;
    size_t length = 0;
    FILE* out = open_memstream(&printed, &length);
    FILE* err = std::fopen("/dev/null", "w");
    if (!out || !err)
        std::abort();
    const int rc = nQZHOST::runTaskText(kInputName, text, nQZHOST::tOutputFormat::kJson, out, err);
    std::fclose(out);
    std::fclose(err);
    const std::string results(printed, length);
    std::free(printed);
    check(rc, text, results);
    return 0;
}

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned int seed) {
    std::mt19937_64 random(seed);
    const std::string text =
        mutate(std::string(reinterpret_cast<const char*>(data), size), setUp().examples, random);
    const size_t kept = std::min(text.size(), maxSize);
    std::copy_n(text.data(), kept, data);
    return kept;
}
