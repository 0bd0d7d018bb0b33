/*
 * Feeds small text scripts to EventScript::Parse and checks that it yields events sorted by time,
 * or fails with an error that names the bad line.
 */
#include <gtest/gtest.h>

#include "engine/platform/EventScript.h"

using namespace engine;

TEST(EventScriptTest, ReadsEventsInTimeOrder) {
    EventScript script;
    std::string error;
    ASSERT_TRUE(
        script.Parse("# throttle up, then close\n"
                     "3.5 up PageUp\n"
                     "0.5 down PageUp   # held for three seconds\n"
                     "\n"
                     "8 close\n",
                     error))
        << error;
    const auto& e = script.events();
    // Five lines give three events, since the comment line and the blank one add none; the 0.5
    // line, written second, comes first.
    ASSERT_EQ(e.size(), 3u);
    EXPECT_EQ(e[0].action, EventScript::Action::KeyDown);
    EXPECT_EQ(e[0].key, KeyCode::PageUp);
    EXPECT_DOUBLE_EQ(e[0].at, 0.5);
    EXPECT_EQ(e[1].action, EventScript::Action::KeyUp);
    EXPECT_EQ(e[2].action, EventScript::Action::Close);
}

TEST(EventScriptTest, BadLinesAreRefusedByNumber) {
    const char* bad[] = {"1 down NoSuchKey", "soon close", "-1 close", "2 press A", "3 close now", "4 down"};
    for (const char* line : bad) {
        SCOPED_TRACE(line);
        EventScript script;
        std::string error;
        EXPECT_FALSE(script.Parse(std::string("0 down A\n") + line, error));
        // Searching back from position 0 matches only a prefix.
        EXPECT_EQ(error.rfind("line 2:", 0), 0u) << error;
        EXPECT_TRUE(script.events().empty());
    }
}
