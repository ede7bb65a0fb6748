// Writes the test encoder's sample data sheets into a corpus directory, one file per sheet:
//   make_teds_corpus fuzz/corpus/teds
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "support/tedsSheets.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_teds_corpus DIRECTORY\n");
        return 2;
    }
    const std::filesystem::path directory(argv[1]);
    std::filesystem::create_directories(directory);
    for (const nQZTEST::tTedsSheet& sheet : nQZTEST::tedsSampleSheets()) {
        if (!sheet.encoderError.empty()) {
            std::fprintf(stderr, "%s: %s\n", sheet.name.c_str(), sheet.encoderError.c_str());
            return 1;
        }
        std::ofstream out(directory / sheet.name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(sheet.bytes.data()),
                  static_cast<std::streamsize>(sheet.bytes.size()));
    }
    return 0;
}
