// Writes the data sheets of the TEDS examples into a directory, or with --check compares them with
// the files there (the test that keeps examples/ what the encoder makes):
//   make_example_teds examples
//   make_example_teds --check examples
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "support/tedsSheets.h"

namespace {

// What a task file's teds entry takes (kMaxTedsFileSize).
constexpr size_t kMaxTedsFileSize = 4096;

} // namespace

int main(int argc, char** argv) {
    const bool check = argc == 3 && std::strcmp(argv[1], "--check") == 0;
    if (argc != 2 && !check) {
        std::fprintf(stderr, "usage: make_example_teds [--check] DIRECTORY\n");
        return 2;
    }
    const std::filesystem::path directory(argv[argc - 1]);
    int failures = 0;
    for (const nQZTEST::tTedsSheet& sheet : nQZTEST::tedsExampleSheets()) {
        if (!sheet.encoderError.empty() || sheet.bytes.size() > kMaxTedsFileSize) {
            std::fprintf(stderr, "%s: %s\n", sheet.name.c_str(),
                         sheet.encoderError.empty() ? "larger than a task file takes"
                                                    : sheet.encoderError.c_str());
            return 1;
        }
        const std::filesystem::path file = directory / sheet.name;
        if (check) {
            std::ifstream in(file, std::ios::binary);
            const std::vector<uint8_t> stored((std::istreambuf_iterator<char>(in)),
                                              std::istreambuf_iterator<char>());
            if (stored != sheet.bytes) {
                std::fprintf(stderr, "%s: differs from what the encoder makes; run make_example_teds %s\n",
                             file.string().c_str(), directory.string().c_str());
                ++failures;
            }
            continue;
        }
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(sheet.bytes.data()),
                  static_cast<std::streamsize>(sheet.bytes.size()));
    }
    return failures == 0 ? 0 : 1;
}
