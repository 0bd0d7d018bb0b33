// The UI manager's creation and start-up: the steps in order, the screen, the OS version and the stored
// app version.
#include <gtest/gtest.h>

#include "engine/ui/UILabel.h"
#include "foundation/Useful.h"
#include "tests/shell/ShellFixture.h"

using namespace engine;
using namespace shelltest;

namespace {

std::string LabelText(const ShellScene& s, const char* path) {
    GameObject* go = s.Object(path);
    return go ? go->GetComponent<UILabel>()->text : "<none>";
}

TEST(StartUpTest, CreationAndStartUpRunTheirStepsInOrderThenTheMenuMission) {
    StoreFolder store;
    // Capturing begins before the scene is built, because its constructor already wakes the UI
    // manager up.
    LogCapture log;
    ShellScene s(store);
    s.Frames(1);
    std::vector<std::string> creation = LinesWith(log, "UIManager creation ");
    // An assertion that stops the test, since the loop below indexes five lines.
    ASSERT_EQ(creation.size(), 5u);
    // Searching backwards from position 0 finds the text only at the very start of the line. The
    // colon keeps step 1 from matching steps 10 to 16 in the second loop.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(creation[i].rfind("UIManager creation " + std::to_string(i + 1) + ":", 0), 0u)
            << creation[i];
    std::vector<std::string> start = LinesWith(log, "UIManager start-up ");
    ASSERT_EQ(start.size(), 16u);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(start[i].rfind("UIManager start-up " + std::to_string(i + 1) + ":", 0), 0u) << start[i];
    // The menu mission's start comes last, after every manager and menu was initialised.
    auto index = [&](const std::string& part) {
        // Gives the place of the first entry that contains the text, or -1. A missing line on the
        // left of a comparison would pass as -1, but the counts above have already proved those
        // lines present.
        for (size_t i = 0; i < log.entries().size(); ++i)
            if (log.entries()[i].text.find(part) != std::string::npos) return static_cast<int>(i);
        return -1;
    };
    EXPECT_LT(index("start-up 16:"), index("Mission 'MENU' start: stage 0"));
    EXPECT_LT(index("creation 5:"), index("start-up 1:"));
    EXPECT_EQ(LabelText(s, "UI/Menus/UpdateInfo/Version"), "Version 1.2.0");
    EXPECT_TRUE(s.ui->IsStarting());
}

TEST(StartUpTest, TheScreenAspectIsAtLeastFourToThreeAndTheBottomInsetsAreCapped) {
    // The inset is the safe area's y, turned into UI units by 720 / height. For the small inset,
    // 20 px of 900 is 16 units: cut to 12 for menus, but kept for the game, whose cap is 28. The
    // square screen's aspect of 1 is raised to 4/3.
    struct Case {
        const char* name;
        int width, height;
        Rect safe;
        float aspect, bottomMenu, bottomGame;
    } cases[] = {
        // A tall home bar: 100 px of 1080 is 66.7 UI units, capped at 12 for menus and 28 for the game.
        {"phone", 2400, 1080, Rect(0, 100, 2400, 980), 2400.0f / 1080, 12, 28},
        {"square", 1000, 1000, Rect(0, 0, 1000, 1000), 1.3333334f, 0, 0},
        {"small inset", 1600, 900, Rect(0, 20, 1600, 880), 1600.0f / 900, 12, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row gets its own folder and world, so nothing stored or measured by one row reaches
        // the next.
        StoreFolder store;
        ShellScene s(store, [&](ShellScene& sc) {
            DeviceProfile& d = sc.input.device();
            d.screenWidth = c.width;
            d.screenHeight = c.height;
            d.safeArea = c.safe;
        });
        s.Frames(1);
        EXPECT_NEAR(Useful::UseScreenAspect, c.aspect, 1e-5);
        EXPECT_FLOAT_EQ(Useful::UseUIScreenHeight, 720);
        EXPECT_NEAR(Useful::UseUIBottomOffsetMenu, c.bottomMenu, 1e-3);
        EXPECT_NEAR(Useful::UseUIBottomOffsetGame, c.bottomGame, 1e-3);
    }
}

TEST(StartUpTest, TheOSVersionIsTheTwoDigitLevelAfterAPI) {
    // There are three outcomes. Two digits one character after "API" give the level; other
    // readable texts give 0, shown as "-"; a platform failure gives -1, shown as a number even
    // though the row's text holds a valid level.
    struct Case {
        const char* name;
        const char* os;
        bool unreadable;
        int version;
        const char* label;
    } cases[] = {
        {"dash", "Android OS 9 / API-28 (PPR1.180610.011)", false, 28, "API 28"},
        {"blank", "API 28", false, 28, "API 28"},
        {"one digit", "Android OS 2.3 / API 9", false, 0, "-"},
        {"digit too far", "API level is 28", false, 0, "-"},
        {"no API", "Linux 6.1.0 64bit", false, 0, "-"},
        {"the platform fails", "API-28", true, -1, "API -1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StoreFolder store;
        ShellScene s(store, [&](ShellScene& sc) {
            sc.input.device().operatingSystem = c.os;
            sc.input.device().operatingSystemUnreadable = c.unreadable;
        });
        s.Frames(1);
        // The prefix is the return value and the number comes back through the argument.
        int version = 0;
        EXPECT_EQ(s.ui->GetOSVersion(version), "API ");
        EXPECT_EQ(version, c.version);
        EXPECT_EQ(LabelText(s, "UI/Menus/UpdateInfo/OS"), c.label);
    }
}

TEST(StartUpTest, TheWhatIsNewBoxComesOnceAfterANewVersionNotOnAFreshInstall) {
    // One folder serves the five starts below, and each start depends on the version the one
    // before it left there. The inner blocks end each world before the next begins.
    StoreFolder store;
    auto whatIsNewShown = [](const ShellScene& s) { return s.ui->OneTimeVersionInfo->activeSelf(); };
    {
        ShellScene fresh(store);
        fresh.Frames(1);
        EXPECT_FALSE(whatIsNewShown(fresh)) << "a fresh install has nothing new to tell";
        EXPECT_EQ(Settings::GetString(UIManager::VersionKey), "1.2.0");
    }
    // A start of a newer app by a player who has already played a mission, which sets it apart
    // from the fresh install above.
    auto newVersion = [](ShellScene& sc) {
        sc.input.device().appVersion = "1.3.0";
        Settings::SetString(MenuBaseMissions::LastPlayedMissionKey, "T-01");
    };
    {
        // The fresh start stored 1.2.0 and the app is now 1.3.0, so the box shows. The key moves
        // to 1.3.0 in the same start, which keeps the box away next time.
        ShellScene updated(store, newVersion);
        updated.Frames(1);
        EXPECT_TRUE(whatIsNewShown(updated));
        EXPECT_EQ(Settings::GetString(UIManager::VersionKey), "1.3.0");
        updated.ui->OnCloseOneTimeVersionInfo();
        EXPECT_FALSE(whatIsNewShown(updated));
    }
    {
        ShellScene again(store, newVersion);
        again.Frames(1);
        EXPECT_FALSE(whatIsNewShown(again)) << "once only";
    }
    // Something stored that is no version at all counts as an older one.
    {
        ShellScene garbled(store, [&](ShellScene& sc) {
            newVersion(sc);
            // Written after newVersion and before the scene wakes up, so start-up meets this text
            // in place of the 1.3.0 left by the earlier starts.
            Settings::SetString(UIManager::VersionKey, "#@!");
        });
        garbled.Frames(1);
        EXPECT_TRUE(whatIsNewShown(garbled));
        EXPECT_EQ(Settings::GetString(UIManager::VersionKey), "1.3.0");
    }
    // The developer switch clears the key at every start.
    {
        ShellScene reset(store, [&](ShellScene& sc) {
            newVersion(sc);
            sc.ui->ResetVersionKey = true;
        });
        reset.Frames(1);
        // The default "unset" tells a key stored as empty from a key that is absent: the switch
        // leaves an empty value, and the box shows although the last start had stored 1.3.0.
        EXPECT_EQ(Settings::GetString(UIManager::VersionKey, "unset"), "");
        EXPECT_TRUE(whatIsNewShown(reset));
    }
}

TEST(StartUpTest, TheRatingStateIsReadAtStart) {
    StoreFolder store;
    // Stored before the scene wakes up; the negative value must come back unchanged.
    ShellScene s(store, [](ShellScene&) { Settings::SetInt(UIManager::GameRatedKey, -2); });
    s.Frames(1);
    EXPECT_EQ(s.ui->Rated(), -2);
}

}  // namespace
