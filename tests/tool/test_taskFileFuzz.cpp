// Mutated example task files run in process for a bounded time (QZ_FUZZ_SECONDS, 60 by default):
// a crash or a sanitizer report ends the test, a run over 5 s aborts it, and a run that succeeds
// must not give NaN samples: the device reports every sample within its channel's coerced range
// (beyond it the converter saturates), so a NaN is the chain's fault whatever the file's samples.
// The input in hand is kept in fuzz_input.json in the working folder, and each failure names the
// seed that makes it again (QZ_FUZZ_SEED=n runs that one only).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "qzhost/tModuleLoader.h"
#include "runTask.h"

namespace {

using tClock = std::chrono::steady_clock;

// runOnce rewrites this file before each run, so after a crash or an abort it still holds the text
// that was being run.
constexpr const char* kInputPath = "fuzz_input.json";
constexpr auto kHang = std::chrono::seconds(5);

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// string, not an error.
std::string readFile(const std::string& path) {
    std::ifstream stream(path, std::ios::binary);
    std::ostringstream text;
    text << stream.rdbuf();
    return text.str();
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

// Values a JSON-aware mutation puts in place of another.
nlohmann::ordered_json randomValue(std::mt19937_64& random) {
    // Draws 5 to 7 fall to the default, so three values in eight come from kTokens.
    switch (random() % 8) {
    case 0:
        // The 64 random bits are read as signed and divided by a million, so the result lies
        // within about 9.2e12 of zero, on either side.
        return static_cast<double>(static_cast<int64_t>(random())) / 1e6;
    case 1:
        // A list may land where a scalar stood. Its ends are finite, but their difference, 2e308,
        // overflows a double to infinity.
        return std::vector<double>{1e308, -1e308, 0.0};
    case 2:
        // The cast comes before the subtraction, so the sum is signed: a remainder of 10 gives
        // -14990, where unsigned arithmetic would wrap.
        return static_cast<int64_t>(random() % 30000) - 15000;
    case 3:
        return 1e300;
    case 4:
        return -1e-300;
    default: {
        const char* token = kTokens[random() % (sizeof kTokens / sizeof kTokens[0])];
        try {
            // A token that is JSON by itself goes in as its value: -1 becomes a number and null a
            // null. One that does not parse, such as a lone bracket or the overflowing 1e999,
            // throws and goes in as a string.
            return nlohmann::ordered_json::parse(token);
        } catch (...) {
            return token;
        }
    }
    }
}

// Changes the tree in place. Containers stay and their leaves are replaced; each child is entered
// with a chance of one in four, so a leaf three levels down changes about once in 64 calls, and a
// file may come through unchanged.
void mutateValues(nlohmann::ordered_json& item, std::mt19937_64& random) {
    if (item.is_structured()) {
        for (auto& child : item)
            if (random() % 4 == 0)
                mutateValues(child, random);
        // Repeats a random element at the end, which can give two channels of one name. It waits
        // until the loop is over, because growing the array inside it would invalidate the
        // iterators.
        if (item.is_array() && !item.empty() && random() % 6 == 0)
            item.push_back(item[random() % item.size()]);
        return;
    }
    item = randomValue(random);
}

// Every choice is drawn from the one generator, so a seed and the same examples give the same
// text. Adding, removing or reordering draws changes what each known seed produces. Examples must
// be valid JSON and not empty.
std::string mutate(const std::vector<std::string>& examples, std::mt19937_64& random) {
    std::string text = examples[random() % examples.size()];
    // Mostly values changed in a well-formed file, which gets past the reader; sometimes bytes.
    if (random() % 4 != 0) {
        nlohmann::ordered_json parsed = nlohmann::ordered_json::parse(text);
        mutateValues(parsed, random);
        return parsed.dump(1);
    }
    // One to three edits. The loop tests for an empty text each time, since an erase may remove
    // the last bytes and the modulo below needs a size above zero.
    const int edits = 1 + static_cast<int>(random() % 3);
    for (int i = 0; i < edits && !text.empty(); ++i) {
        const size_t at = random() % text.size();
        switch (random() % 5) {
        case 0:
            text[at] = static_cast<char>(random());
            break;
        case 1:
            // The count, 1 to 16, may run past the end; std::string::erase stops there.
            text.erase(at, 1 + random() % 16);
            break;
        case 2:
            text.insert(at, kTokens[random() % (sizeof kTokens / sizeof kTokens[0])]);
            break;
        case 3: {
            const size_t from = random() % text.size();
            // substr makes a copy first, so the piece may overlap the place it is inserted at.
            text.insert(at, text.substr(from, 1 + random() % 64));
            break;
        }
        default: {
            // A piece of another example in place of a piece of this one.
            const std::string& other = examples[random() % examples.size()];
            const size_t from = random() % other.size();
            // Removes 0 to 31 bytes and puts in up to 64; with 0 it is a plain insertion.
            text.replace(at, random() % 32, other.substr(from, 1 + random() % 64));
            break;
        }
        }
    }
    return text;
}

struct tOutcome {
    int rc = 0;
    std::string out;
};

tOutcome runOnce(const std::string& text) {
    {
        // The inner block closes the stream, which flushes it, before runTaskFile opens the same
        // path; otherwise the reader could see a partial file.
        std::ofstream file(kInputPath, std::ios::binary | std::ios::trunc);
        file << text;
    }
    // Temporary files catch both streams and vanish when closed. The error text is not read back;
    // catching it keeps thousands of messages out of the test's log.
    FILE* out = std::tmpfile();
    FILE* err = std::tmpfile();
    tOutcome outcome;
    outcome.rc = nQZHOST::runTaskFile(kInputPath, nQZHOST::tOutputFormat::kJson, out, err);
    std::rewind(out);
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, out)) > 0;)
        outcome.out.append(buffer, n);
    std::fclose(out);
    std::fclose(err);
    return outcome;
}

// NaN comes out of the JSON output as null.
bool hasNaNSample(const std::string& out) {
    // With exceptions off, malformed output gives a discarded value and counts as having no NaN.
    // Infinite samples are also written as null, so they are caught below too.
    const auto document = nlohmann::ordered_json::parse(out, nullptr, false);
    if (document.is_discarded() || !document.contains("channels"))
        return false;
    for (const auto& channel : document["channels"])
        for (const auto& sample : channel["samples"])
            if (!sample.is_number())
                return true;
    return false;
}

} // namespace

TEST(TaskFileFuzz, MutatedExamplesNeverCrashHangOrSucceedWithNaN) {
    nQZHOST::tModuleLoader loader;
    ASSERT_EQ(loader.load(QZ_MODULE_PATH), 0) << loader.getError();
    std::vector<std::string> examples;
    for (const char* name :
         {"voltage.json", "current.json", "thermocouple.json", "thermocouple-cjc-channel.json"})
        examples.push_back(readFile(std::string(QZ_SOURCE_DIR) + "/examples/" + name));

    const char* seconds = std::getenv("QZ_FUZZ_SECONDS");
    // atoi gives 0 for a text that is no number; the loop then does not run and the EXPECT_GT at
    // the end fails.
    const auto budget = std::chrono::seconds(seconds ? std::atoi(seconds) : 60);
    const char* only = std::getenv("QZ_FUZZ_SEED");

    // Started at, in clock ticks; 0 between runs.
    std::atomic<int64_t> started{0};
    std::atomic<uint64_t> current{0};
    std::atomic<bool> done{false};
    // The thread holds references to the locals above, so it must be joined before they go out of
    // scope.
    std::thread watchdog([&] {
        while (!done) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            // Read once into a local, so a run that ends between the two tests cannot mix an old
            // value with a new one.
            const int64_t at = started;
            if (at != 0 && tClock::now().time_since_epoch().count() - at >
                               std::chrono::duration_cast<tClock::duration>(kHang).count()) {
                std::fprintf(stderr, "seed %llu runs over 5 s; its input is %s\n",
                             static_cast<unsigned long long>(current.load()), kInputPath);
                // A stuck run cannot be interrupted from this thread, so the whole process ends
                // here.
                std::abort();
            }
        }
    });

    const auto end = tClock::now() + budget;
    uint64_t runs = 0;
    uint64_t byExit[3] = {0, 0, 0};
    // The deadline is tested between runs, so a run under way when it passes still finishes.
    for (uint64_t seed = only ? std::strtoull(only, nullptr, 10) : 1; tClock::now() < end; ++seed) {
        std::mt19937_64 random(seed);
        const std::string text = mutate(examples, random);
        // Set before started, so that when the watchdog sees a running clock, the seed it prints
        // is that of the same run.
        current = seed;
        started = tClock::now().time_since_epoch().count();
        const tOutcome outcome = runOnce(text);
        started = 0;
        ++runs;
        // An exit code outside 0 to 2 is counted with 2, which keeps the index inside the array.
        ++byExit[outcome.rc >= 0 && outcome.rc <= 2 ? outcome.rc : 2];
        if (outcome.rc == 0 && hasNaNSample(outcome.out)) {
            ADD_FAILURE() << "seed " << seed << " succeeds with NaN samples:\n"
                          << text << "\n"
                          << outcome.out;
            break;
        }
        if (only)
            break;
    }
    // ADD_FAILURE does not leave the test, so a failing run gets here as well. Destroying a thread
    // that is still joinable would terminate the process.
    done = true;
    watchdog.join();
    std::printf("%llu mutated task files run: %llu succeeded, %llu with a channel error, %llu unusable\n",
                static_cast<unsigned long long>(runs), static_cast<unsigned long long>(byExit[0]),
                static_cast<unsigned long long>(byExit[1]), static_cast<unsigned long long>(byExit[2]));
    EXPECT_GT(runs, 0u);
}
