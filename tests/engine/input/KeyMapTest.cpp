/*
 * Feeds key map text to ParseKeyMap and checks the entries that come out together with the log
 * lines. Damage is answered at three levels: text that is broken as a whole gives an error and no
 * entries, an unusable entry is dropped with a warning, and an unusable field takes its default
 * while its entry stays. The shipped map is read as well, and key names are converted both ways.
 * Looped cases each open their own LogCapture, so one case's message cannot satisfy another.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/input/KeyMap.h"

using namespace engine;

TEST(KeyMapTest, ReadsEntriesWithCommentsAndDefaults) {
    // Comments are allowed in the text, a single key may stand without a list, and key names may
    // be lower case. The first entry leaves out its source, rates and snap to show their defaults.
    KeyMap map = ParseKeyMap(R"(
        // a comment
        {"axes": [
            {"name": "Roll", "negative": ["LeftArrow", "a"], "positive": "RightArrow"}, /* block */
            {"name": "Roll", "source": "PadAxis", "axis": 2, "deadZone": 0.2, "invert": true}
        ]})");
    ASSERT_EQ(map.entries.size(), 2u);
    const AxisEntry& keys = map.entries[0];
    EXPECT_EQ(keys.source, AxisSource::Keys);
    EXPECT_EQ(keys.negative, (std::vector<KeyCode>{KeyCode::LeftArrow, KeyCode::A}));
    EXPECT_EQ(keys.positive, (std::vector<KeyCode>{KeyCode::RightArrow}));
    EXPECT_FLOAT_EQ(keys.sensitivity, 3);
    EXPECT_FLOAT_EQ(keys.gravity, 3);
    EXPECT_TRUE(keys.snap);
    const AxisEntry& pad = map.entries[1];
    EXPECT_EQ(pad.source, AxisSource::PadAxis);
    EXPECT_EQ(pad.axis, 2);
    EXPECT_FLOAT_EQ(pad.deadZone, 0.2f);
    EXPECT_TRUE(pad.invert);
}

TEST(KeyMapTest, BrokenTextIsLoggedAndGivesNothing) {
    // In turn: text cut short, no JSON at all, the wrong type at the top, the wrong type for axes,
    // and nothing.
    const char* cases[] = {"{\"axes\": [", "not json", "[1, 2]", "{\"axes\": 3}", ""};
    for (const char* text : cases) {
        LogCapture log;
        KeyMap map = ParseKeyMap(text, "test.json");
        EXPECT_TRUE(map.entries.empty()) << text;
        EXPECT_TRUE(log.Contains(LogLevel::Error, "test.json")) << text;
    }
}

TEST(KeyMapTest, BadEntriesAreSkippedOrFallBackToDefaults) {
    LogCapture log;
    // Only Y survives. The first entry has no name, X has an unknown source and Stick names an
    // axis out of range. Y keeps the one good key of its three, and its unusable sensitivity, snap
    // and axis become 3, true and 0.
    KeyMap map = ParseKeyMap(R"({"axes": [
        {"positive": ["A"]},
        {"name": "X", "source": "Telepathy"},
        {"name": "Y", "positive": ["A", "NoSuchKey", 7], "sensitivity": "fast", "snap": 1, "axis": "two"},
        {"name": "Stick", "source": "PadAxis", "axis": 12}
    ]})",
                             "test.json");
    ASSERT_EQ(map.entries.size(), 1u);
    const AxisEntry& e = map.entries[0];
    EXPECT_EQ(e.name, "Y");
    EXPECT_EQ(e.positive, (std::vector<KeyCode>{KeyCode::A}));
    EXPECT_FLOAT_EQ(e.sensitivity, 3);
    EXPECT_TRUE(e.snap);
    EXPECT_EQ(e.axis, 0);
    // Each line names the file and the entry.
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "test.json: 'Y' names an unknown key \"NoSuchKey\""));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "test.json: 'X' has an unknown source 'Telepathy'"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "test.json: 'Stick' names gamepad axis 12"));
}

TEST(KeyMapTest, ContentMapDefinesEveryNameTheGameReads) {
    LogCapture log;
    KeyMap map = LoadKeyMap();
    // The shipped map has to load without a single complaint, so a misspelt key in it fails here
    // even if every name below is found.
    EXPECT_EQ(log.Count(LogLevel::Warning) + log.Count(LogLevel::Error), 0);
    const char* names[] = {"Roll",    "Pitch",      "Yaw",        "Throttle",  "Brakes",
                           "Camera",  "Fire",       "NextWeapon", "Utilitary", "Mouse ScrollWheel",
                           "Gear",    "AutoBrakes", "Reversers",  "Jump",      "Engine1",
                           "Engine2", "Engine3",    "Engine4"};
    for (const char* name : names) {
        // Several entries may share a name; one is enough.
        bool found = false;
        for (const AxisEntry& e : map.entries) found = found || e.name == name;
        EXPECT_TRUE(found) << name;
    }
}

TEST(KeyMapTest, KeyNamesRoundTrip) {
    // Relies on the key codes running without gaps from 0 to kKeyCodeCount - 1.
    for (size_t i = 0; i < kKeyCodeCount; ++i) {
        auto key = static_cast<KeyCode>(i);
        KeyCode back = KeyCode::None;
        ASSERT_TRUE(KeyCodeFromName(KeyCodeName(key), back)) << i;
        EXPECT_EQ(back, key);
    }
    // Holds no value until a lookup succeeds, so it is read only after the assertion in the loop
    // below.
    KeyCode k;
    EXPECT_FALSE(KeyCodeFromName("Alpha10", k));
    // Every letter by its own name (X once expanded into the list's macro parameter).
    for (char c = 'A'; c <= 'Z'; ++c) {
        ASSERT_TRUE(KeyCodeFromName(std::string(1, c), k)) << c;
        EXPECT_EQ(KeyCodeName(k), std::string(1, c));
    }
}

// Values a data file can hold but the axis code cannot use: each is logged and takes the default.
TEST(KeyMapTest, OutOfRangeNumbersAreLoggedAndTakeTheDefault) {
    // The member pointer lets one loop check a different field of the entry in each row.
    struct Case {
        const char* name;
        const char* field;
        float AxisEntry::*member;
        float fallback;
    };
    // 1e39 is past the largest float, about 3.4e38, though a double can hold it; -1e300 is as far
    // out on the negative side.
    const Case cases[] = {
        {"negative sensitivity", R"("sensitivity": -3)", &AxisEntry::sensitivity, 3},
        {"negative gravity", R"("gravity": -0.5)", &AxisEntry::gravity, 3},
        {"sensitivity beyond a float", R"("sensitivity": 1e39)", &AxisEntry::sensitivity, 3},
        {"dead zone beyond a float", R"("deadZone": -1e300)", &AxisEntry::deadZone, 0.001f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        KeyMap map =
            ParseKeyMap(std::string(R"({"axes": [{"name": "Roll", )") + c.field + "}]}", "test.json");
        ASSERT_EQ(map.entries.size(), 1u);
        EXPECT_FLOAT_EQ(map.entries[0].*c.member, c.fallback);
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "test.json"));
    }
    struct AxisCase {
        const char* name;
        const char* value;
    };
    // The first two lie outside a 32-bit int, which ends near 2.1e9, and the third is not whole.
    // Each leaves the entry in place with axis 0, whereas the whole number 12 in the test above
    // costs its entry.
    const AxisCase axes[] = {{"above int", "3e9"}, {"below int", "-3e9"}, {"fraction", "1.5"}};
    for (const AxisCase& c : axes) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        KeyMap map = ParseKeyMap(std::string(R"({"axes": [{"name": "P", "source": "PadAxis", "axis": )") +
                                 c.value + "}]}");
        ASSERT_EQ(map.entries.size(), 1u);
        EXPECT_EQ(map.entries[0].axis, 0);
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "axis"));
    }
}

TEST(KeyMapTest, ADeeplyNestedKeyIsNamedByItsKindNotPrinted) {
    // Printing this value would put 200,000 brackets in the log, so the warning only says that it
    // is an array. The entry itself stays, with no positive keys.
    std::string nested = std::string(100000, '[') + std::string(100000, ']');
    LogCapture log;
    KeyMap map = ParseKeyMap(R"({"axes": [{"name": "Roll", "positive": [)" + nested + "]}]}");
    ASSERT_EQ(map.entries.size(), 1u);
    EXPECT_TRUE(map.entries[0].positive.empty());
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "array"));
}
