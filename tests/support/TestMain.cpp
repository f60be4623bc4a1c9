// Test entry point: every test binary runs on the virtual clock with its own
// writable folder, so nothing depends on the wall clock or the user's files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include <unistd.h>

#include "engine/Clock.h"
#include "engine/FileUtils.h"
#include "support/TestSupport.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    engine::Clock::instance().useVirtualTime();
    char tmpl[] = "/tmp/quibly-test-XXXXXX";
    const char* dir = mkdtemp(tmpl);
    std::string writable = dir ? dir : "/tmp";
    engine::FileUtils::instance().setWritablePath(writable);
    int rc = RUN_ALL_TESTS();
    if (dir) quibly_test::removeTree(writable);
    return rc;
}
