#pragma once

// The task files of examples/, found by listing the folder, so that a new example joins the
// sweeps that take them without an edit.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace nQZTEST {

// Paths relative to the source folder ("examples/rtd.json"), sorted so that runs repeat.
inline std::vector<std::string> exampleTaskFiles(const std::string& sourceFolder) {
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(sourceFolder + "/examples"))
        if (entry.path().extension() == ".json")
            files.push_back("examples/" + entry.path().filename().string());
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace nQZTEST
