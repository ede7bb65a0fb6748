// The demonstration qzhost runs is the thermocouple example, word for word in meaning.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "runTask.h"

TEST(DemoTask, IsTheThermocoupleExample) {
    std::ifstream stream(std::string(QZ_SOURCE_DIR) + "/examples/thermocouple.json");
    std::ostringstream text;
    text << stream.rdbuf();
    EXPECT_EQ(nlohmann::ordered_json::parse(text.str()), nlohmann::ordered_json::parse(nQZHOST::kDemoTask));
}
