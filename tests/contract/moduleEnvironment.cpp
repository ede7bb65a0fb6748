// The module as the host loads it (dlopen), for the whole run: its operator new stays its own, so
// the allocation faults the tests inject reach the module and the host's allocator only, never
// the test framework's allocations or the host's standard containers.
#include <gtest/gtest.h>

#include "qzhost/tModuleLoader.h"

namespace {

class tModuleEnvironment : public ::testing::Environment {
public:
    void SetUp() override { ASSERT_EQ(_loader.load(QZ_MODULE_PATH), 0) << _loader.getError(); }
    void TearDown() override { _loader.unload(); }

private:
    nQZHOST::tModuleLoader _loader;
};

[[maybe_unused]] ::testing::Environment* const gModule =
    ::testing::AddGlobalTestEnvironment(new tModuleEnvironment);

} // namespace
