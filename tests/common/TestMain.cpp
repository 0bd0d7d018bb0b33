// The main of every test executable: Google Test's, plus Useful's process-wide settings put back after
// every test, so that tests pass alone and in any order whatever a world left behind (a closing world
// marks the application as quitting, a UI manager reads the screen). A fixture that sets them on purpose
// holds a UsefulSettingsGuard as well, to say so and to get them back before its own world goes.
#include <gtest/gtest.h>

#include <optional>

#include "tests/support/UsefulSettingsGuard.h"

namespace {

class UsefulSettingsReset : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo&) override { before_.emplace(); }
    // After the fixture is gone.
    void OnTestEnd(const ::testing::TestInfo&) override { before_.reset(); }

private:
    std::optional<testsupport::UsefulSettingsGuard> before_;
};

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new UsefulSettingsReset);
    return RUN_ALL_TESTS();
}
