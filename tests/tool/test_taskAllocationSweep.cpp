// Whole task files run in process with the platform allocator failing at allocation 1, 2, 3, ...,
// once or from then on: every run ends with the normal output or reports -50352, and leaves no
// allocation behind; with one refused, each failure says which channel or which part of the set-up
// it concerns. Every task file of examples/ is swept, found by listing the folder.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "qzhost/tModuleLoader.h"
#include "qzkep/memory.h"
#include "runTask.h"
#include "support/exampleFiles.h"

namespace {

struct tRun {
    int rc = 0;
    std::string out;
    std::string err;
};

// Rewinds first because writing leaves the position at the end of the file. Closing also deletes
// the file, since it comes from tmpfile.
std::string readAll(FILE* file) {
    std::string text;
    std::rewind(file);
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
        text.append(buffer, n);
    std::fclose(file);
    return text;
}

// The output without status texts: a description the allocator refused may be shorter, the code
// and everything else must stay.
std::string withoutTexts(const std::string& out) {
    std::string kept;
    size_t from = 0;
    // Each line is judged with its newline: in an indented "text" entry the first character that
    // is not a space opens the seven characters compared. Anything after the last newline is
    // dropped.
    for (size_t end; (end = out.find('\n', from)) != std::string::npos; from = end + 1)
        if (out.compare(out.find_first_not_of(' ', from), 7, "\"text\":") != 0)
            kept.append(out, from, end + 1 - from);
    return kept;
}

tRun runTask(const std::string& path) {
    FILE* out = std::tmpfile();
    FILE* err = std::tmpfile();
    tRun run;
    run.rc = nQZHOST::runTaskFile(path, nQZHOST::tOutputFormat::kJson, out, err);
    run.out = readAll(out);
    run.err = readAll(err);
    return run;
}

// The examples, and the task files that reach the channel errors and a device without channels.
std::vector<std::string> sweptFiles() {
    std::vector<std::string> files = nQZTEST::exampleTaskFiles(QZ_SOURCE_DIR);
    files.push_back("tests/tool/device_only.json");
    files.push_back("tests/tool/channel_errors.json");
    files.push_back("tests/tool/rosette_errors.json");
    return files;
}

// The channels of the json output by name, whole or only their statuses.
std::map<std::string, nlohmann::json> channelsOf(const std::string& out) {
    std::map<std::string, nlohmann::json> channels;
    const nlohmann::json parsed = nlohmann::json::parse(out, nullptr, false);
    if (parsed.is_object())
        for (const nlohmann::json& channel : parsed["channels"])
            channels[channel["name"].get<std::string>()] = channel;
    return channels;
}

std::map<std::string, nlohmann::json> statusesOf(const std::string& out) {
    std::map<std::string, nlohmann::json> statuses = channelsOf(out);
    for (auto& [name, channel] : statuses)
        channel = nlohmann::json(channel["status"]);
    return statuses;
}

// The task's channels that each channel uses, as the file names them: a calculated channel's
// inputs, a thermocouple's cold-junction channel.
std::map<std::string, std::vector<std::string>> usesOf(const std::string& path) {
    std::map<std::string, std::vector<std::string>> uses;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return uses;
    const nlohmann::json parsed = nlohmann::json::parse(readAll(file), nullptr, false);
    if (!parsed.is_object() || !parsed.contains("channels"))
        return uses;
    for (const nlohmann::json& channel : parsed["channels"]) {
        if (!channel.contains("set"))
            continue;
        std::vector<std::string>& used = uses[channel["name"].get<std::string>()];
        const nlohmann::json& set = channel["set"];
        if (const auto inputs = set.find("kAttrCalculatedInputChannels"); inputs != set.end())
            for (const nlohmann::json& input : *inputs)
                used.push_back(input.get<std::string>());
        if (const auto cjc = set.find("kAttrCjcChannel"); cjc != set.end())
            used.push_back(cjc->get<std::string>());
    }
    return uses;
}

// A channel using one of the file's channels that failed gives its normal results (the used
// channel failed after it was used, in its own read) or fails with that channel's code: never as
// though the file did not declare it (-88361), nor with values made without it.
void expectUsersFailWithUsedChannels(const tRun& run, const tRun& normal,
                                     const std::map<std::string, std::vector<std::string>>& uses,
                                     uint64_t nth) {
    if (run.rc == nQZHOST::kExitUnusable)
        return;
    const std::map<std::string, nlohmann::json> expected = channelsOf(normal.out);
    const std::map<std::string, nlohmann::json> channels = channelsOf(run.out);
    for (const auto& [user, used] : uses) {
        const auto channel = channels.find(user);
        if (channel == channels.end() || expected.at(user)["status"]["code"].get<int>() < 0 ||
            channel->second == expected.at(user))
            continue;
        const nlohmann::json& status = channel->second["status"];
        for (const std::string& name : used) {
            const auto failed = channels.find(name);
            if (failed == channels.end() || failed->second["status"]["code"].get<int>() >= 0)
                continue;
            EXPECT_EQ(status["code"], failed->second["status"]["code"])
                << "allocation " << nth << ": channel " << user << " using the failed channel " << name
                << ": " << status["text"].get<std::string>();
            break;
        }
    }
}

// Where the text says it was raised.
std::string originOf(const std::string& text) {
    const size_t at = text.rfind(" (");
    return at == std::string::npos ? std::string() : text.substr(at);
}

// A code without a description or an origin: the fault took the status's own record.
bool isBareCode(const std::string& text) {
    return text.find(": ") == std::string::npos && originOf(text).empty();
}

// A run with one allocation refused, which leaves memory for the report: each channel that fails
// otherwise than in the normal run names the channel it failed on, itself or one of the task's
// channels it uses, unless the fault took the status's own record (a bare code); a task that
// cannot be set up says which part of it failed.
void expectFailuresSayWhere(const tRun& run, const tRun& normal, uint64_t nth) {
    if (run.rc == nQZHOST::kExitUnusable) {
        EXPECT_NE(run.err.find("the task cannot be set up: "), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find("set up: error"), std::string::npos)
            << "allocation " << nth << ": the set-up's failure says not what failed: " << run.err;
        return;
    }
    const std::map<std::string, nlohmann::json> expected = statusesOf(normal.out);
    const std::map<std::string, nlohmann::json> statuses = statusesOf(run.out);
    ASSERT_FALSE(statuses.empty()) << "allocation " << nth << "\n" << run.out;
    for (const auto& [name, status] : statuses) {
        const std::string text = status["text"].get<std::string>();
        const nlohmann::json& before = expected.at(name);
        const bool asNormal =
            status["code"] == before["code"] && originOf(text) == originOf(before["text"].get<std::string>());
        if (status["code"].get<int>() >= 0 || asNormal || isBareCode(text))
            continue;
        const bool named =
            std::any_of(statuses.begin(), statuses.end(),
                        [&](const auto& channel) {
                            return text.find("channel \"" + channel.first + "\"") != std::string::npos;
                        }) ||
            text.find("channel \"_") != std::string::npos;
        EXPECT_TRUE(named) << "allocation " << nth << ": channel " << name
                           << " fails naming no channel: " << text;
    }
}

class tTaskAllocationSweep : public ::testing::TestWithParam<std::string> {
protected:
    static void SetUpTestSuite() {
        loader = new nQZHOST::tModuleLoader;
        ASSERT_EQ(loader->load(QZ_MODULE_PATH), 0) << loader->getError();
    }
    static void TearDownTestSuite() {
        delete loader;
        loader = nullptr;
    }
    // Shared by the whole suite, so that the module is loaded once and stays loaded between the
    // sweeps.
    static nQZHOST::tModuleLoader* loader;

    void sweep(bool persistent) {
        const std::string path = std::string(QZ_SOURCE_DIR) + "/" + GetParam();
        runTask(path); // what the module makes once and keeps
        const tRun normal = runTask(path);
        ASSERT_NE(normal.out, "");
        const std::map<std::string, std::vector<std::string>> uses = usesOf(path);
        for (uint64_t nth = 1;; ++nth) {
            ASSERT_LT(nth, 100000u) << "the run never completes";
            const int64_t live = kepLiveAllocationCount();
            const uint64_t refused = kepFailedAllocationCount();
            tRun run;
            {
                tKEPAllocationFault fault(nth, persistent);
                run = runTask(path);
            }
            ASSERT_EQ(kepLiveAllocationCount(), live)
                << "allocation " << nth << " failing leaves some behind";
            if (kepFailedAllocationCount() == refused) {
                EXPECT_GT(nth, 10u) << "the run makes hardly any allocation";
                EXPECT_EQ(run.out, normal.out);
                EXPECT_EQ(run.rc, normal.rc);
                return;
            }
            if (!persistent)
                expectFailuresSayWhere(run, normal, nth);
            expectUsersFailWithUsedChannels(run, normal, uses, nth);
            const bool same = run.rc == normal.rc && withoutTexts(run.out) == withoutTexts(normal.out);
            const bool reported = run.rc != 0 && (run.out + run.err).find("-50352") != std::string::npos;
            ASSERT_TRUE(same || reported) << "allocation " << nth << (persistent ? " on" : "")
                                          << " failing gives exit " << run.rc << "\n"
                                          << run.out << run.err;
        }
    }
};

nQZHOST::tModuleLoader* tTaskAllocationSweep::loader = nullptr;

TEST_P(tTaskAllocationSweep, OneFailedAllocation) {
    sweep(false);
}

TEST_P(tTaskAllocationSweep, EveryAllocationFromThenOn) {
    sweep(true);
}

INSTANTIATE_TEST_SUITE_P(Examples, tTaskAllocationSweep, ::testing::ValuesIn(sweptFiles()),
                         [](const ::testing::TestParamInfo<std::string>& file) {
                             std::string name;
                             for (size_t c = file.param.find('/') + 1;
                                  c < file.param.size() && file.param[c] != '.'; ++c)
                                 name += std::isalnum(static_cast<unsigned char>(file.param[c]))
                                             ? file.param[c]
                                             : '_';
                             return name;
                         });

} // namespace
