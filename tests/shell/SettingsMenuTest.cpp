// The settings menu: defaults of a first start by device, stored values read back (snapped, floored or
// repaired) at the next, the player's changes applied and stored at once, the tick boxes and the camera
// order.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/Time.h"
#include "foundation/StoredArrays.h"
#include "gameui/PanelGame.h"
#include "tests/shell/SettingsMenusFixture.h"

namespace {

using namespace settingstest;
using S = MenuSettings;

// The fifteen keys a start must leave in the store, whatever it found there. The first two kinds
// of test walk this list, so a setting added to the menu needs its key here and a matching change
// in the count of defaults taken, which is 14 below: the fifteen keys less the side offset.
const char* const kAllKeys[] = {
    S::DeviceUCodKey,    S::MasterVolumeKey, S::AlarmsVolumeKey, S::ColWarnTimeKey, S::UnitsMeasureKey,
    S::UISidesOffsetKey, S::UITranspKey,     S::UIHUDTranspKey,  S::HUDTranspKey,   S::HUDsColorKey,
    S::FPSLimitKey,      S::TerrainBumpKey,  S::ShadowsQualKey,  S::CamFlavoursKey, S::CamUsedLastKey};

// The three devices differ in two defaults. The volume depends on desktop or phone, the frame
// limit on the API number in the phone's system name: 27 gives 30 frames a second, 28 gives 60,
// and a desktop gets -1, no limit.
TEST(SettingsMenuTest, AFirstStartStoresEveryDefaultOfItsDevice) {
    struct Case {
        const char* name;
        Machine device;
        float volume;
        int fps;
    } cases[] = {
        {"desktop", Machine{}, 0.2f, -1},
        {"phone at API 27", Phone(27), 0.8f, 30},
        {"phone at API 28", Phone(28), 0.8f, 60},
    };
    // A new folder for each case, so that what one device stored can't be read back by the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StoreFolder folder;
        SettingsStart start(folder, c.device);
        for (const char* key : kAllKeys) EXPECT_TRUE(Settings::HasKey(key)) << key;
        EXPECT_EQ(Settings::GetFloat(S::MasterVolumeKey), c.volume);
        EXPECT_EQ(Useful::SoundMasterVolume, c.volume);
        EXPECT_EQ(Settings::GetInt(S::FPSLimitKey), c.fps);
        EXPECT_EQ(Time::targetFrameRate(), c.fps);
        // The expected ticks come from the limit itself: 30 ticks the first box, 60 the third, and
        // -1 matches neither, which leaves the whole group unticked on a desktop.
        EXPECT_EQ(start.fps30->isChecked(), c.fps == 30);
        EXPECT_EQ(start.fps60->isChecked(), c.fps == 60);
        EXPECT_FALSE(start.fps40->isChecked());
        // The screen is remembered as one number, width times height, here 921600. A later start
        // compares its own number to decide whether the stored side offset still applies.
        EXPECT_EQ(Settings::GetInt(S::DeviceUCodKey), 1280 * 720);
        // 11 is Forward_Attached, the first entry of the fixture's table, so the default for the
        // last used camera is also the first active one.
        EXPECT_EQ(Settings::GetInt(S::CamUsedLastKey), 11);
        EXPECT_EQ(StoredArrays::GetIntArray(S::CamFlavoursKey), Ints(DefaultFlavours()));
        // All but the side offset, which is not read on a screen it was not stored for.
        EXPECT_EQ(start.settings->StartRecord().DefaultsTaken(), 14);
    }
}

// What the previous run left in the store, and what this start makes of it.
TEST(SettingsMenuTest, StoredValuesAreReadBackSnappedFlooredOrRepaired) {
    // Each case writes to the store through stored, which runs before the scene wakes, and looks
    // at the result through check, which runs once the start has finished its first frame. Keys a
    // case doesn't write are absent, so those settings take their defaults at the same start.
    struct Case {
        const char* name;
        std::function<void()> stored;
        std::function<void(SettingsStart&)> check;
    } cases[] = {
        {"35 frames a second read as 40", [] { Settings::SetInt(S::FPSLimitKey, 35); },
         [](SettingsStart& s) {
             // 35 lies halfway between the 30 and 40 boxes and goes up. The snapped value replaces
             // the stored one too, so the store, the engine's limit and the ticked box agree after
             // the start.
             EXPECT_EQ(Time::targetFrameRate(), 40);
             EXPECT_EQ(Settings::GetInt(S::FPSLimitKey), 40);
             EXPECT_TRUE(s.fps40->isChecked());
         }},
        {"0 frames a second read as no limit", [] { Settings::SetInt(S::FPSLimitKey, 0); },
         [](SettingsStart& s) {
             // 0 isn't snapped to the nearest box, as 12 is to 30: it means no limit, and it is
             // stored again as -1, the one form the rest of the code has to know.
             EXPECT_EQ(Time::targetFrameRate(), -1);
             EXPECT_EQ(Settings::GetInt(S::FPSLimitKey), -1);
             EXPECT_FALSE(s.fps30->isChecked() || s.fps40->isChecked() || s.fps60->isChecked());
         }},
        {"12 frames a second read as 30", [] { Settings::SetInt(S::FPSLimitKey, 12); },
         [](SettingsStart&) { EXPECT_EQ(Time::targetFrameRate(), 30); }},
        {"90 frames a second read as 60", [] { Settings::SetInt(S::FPSLimitKey, 90); },
         [](SettingsStart&) { EXPECT_EQ(Time::targetFrameRate(), 60); }},
        {"a HUD transparency stored before the colour is halved",
         [] { Settings::SetFloat(S::HUDTranspKey, 0.6f); },
         [](SettingsStart& s) {
             // A missing colour key marks a transparency stored on an older scale, so 0.6 becomes
             // 0.3. The start then stores the colour key as well, which keeps the next start from
             // halving again. The material gets 0.7 of the setting as its alpha: 0.3 * 0.7 = 0.21.
             EXPECT_FLOAT_EQ(Settings::GetFloat(S::HUDTranspKey), 0.3f);
             EXPECT_FLOAT_EQ(s.hud->color().a, 0.3f * 0.7f);
         }},
        {"a HUD transparency stored with the colour is kept",
         [] {
             Settings::SetFloat(S::HUDTranspKey, 0.6f);
             Settings::SetFloat(S::HUDsColorKey, 0);
         },
         [](SettingsStart& s) {
             // With the colour key present the value is already on the present scale: 0.6 stays,
             // and the material's alpha is 0.6 * 0.7 = 0.42. The colour's value doesn't matter
             // here, just that the key exists.
             EXPECT_FLOAT_EQ(Settings::GetFloat(S::HUDTranspKey), 0.6f);
             EXPECT_FLOAT_EQ(s.hud->color().a, 0.6f * 0.7f);
         }},
        {"a UI transparency below one half starts at one half",
         [] { Settings::SetFloat(S::UITranspKey, 0.3f); },
         [](SettingsStart& s) {
             // The floor changes the stored value as well as the panel's. It belongs to the start:
             // the slider test below sets 0.3 while the menu is open and keeps it.
             EXPECT_FLOAT_EQ(s.scene.ui->GamePanel->UIAlpha(), 0.5f);
             EXPECT_FLOAT_EQ(Settings::GetFloat(S::UITranspKey), 0.5f);
         }},
        {"the colour at the slider's middle", [] { Settings::SetFloat(S::HUDsColorKey, 0.5f); },
         [](SettingsStart& s) {
             // Five colours share the slider's range, so they sit at 0, 0.25, 0.5, 0.75 and 1, and
             // 0.5 picks index 2. The colour replaces red, green and blue alone; the alphas here
             // come from the defaults, 0.3 for the HUD and 0.5 for the glass.
             EXPECT_EQ(s.hud->color(), Color(1, 1, 0, 0.3f * 0.7f)) << "the third colour, the alpha kept";
             EXPECT_EQ(s.glass->color, Color(1, 1, 0, 0.5f)) << "the glass keeps its own transparency";
         }},
        {"a colour beyond the table is repaired to its end",
         [] { Settings::SetFloat(S::HUDsColorKey, 7.5f); },
         [](SettingsStart& s) {
             // The repair has to happen before the value is used to pick from the table: 7.5 would
             // point far past its five entries. The store and the slider's value both get the
             // repaired 1.
             EXPECT_EQ(Settings::GetFloat(S::HUDsColorKey), 1.0f);
             EXPECT_EQ(s.settings->GetHUDsColorSliderVal(), 1.0f);
             EXPECT_EQ(s.glass->color, Color(1, 1, 1, 0.5f)) << "the fifth colour";
         }},
        {"a negative colour is repaired to the first", [] { Settings::SetFloat(S::HUDsColorKey, -2); },
         [](SettingsStart& s) {
             EXPECT_EQ(Settings::GetFloat(S::HUDsColorKey), 0.0f);
             EXPECT_EQ(s.glass->color, Color(0, 1, 0, 0.5f));
         }},
        {"a volume stored as text takes the default", [] { Settings::SetString(S::MasterVolumeKey, "loud"); },
         [](SettingsStart&) {
             // The -1 given as the fallback can't be mistaken for the expected 0.2, so this shows
             // that the text in the store was replaced by a number and not just ignored for this
             // run.
             EXPECT_EQ(Settings::GetFloat(S::MasterVolumeKey, -1), 0.2f);
             EXPECT_EQ(Useful::SoundMasterVolume, 0.2f);
         }},
        {"a volume above full is brought to full", [] { Settings::SetFloat(S::MasterVolumeKey, 4); },
         [](SettingsStart&) { EXPECT_EQ(Useful::SoundMasterVolume, 1.0f); }},
        {"imperial units", [] { Settings::SetFloat(S::UnitsMeasureKey, 1); },
         [](SettingsStart& s) {
             // Units share one slider with three stops: 0 is metric, 0.5 aviation and 1 imperial.
             // The standard is global, so the slider is checked too, to see that the menu shows
             // what the game uses.
             EXPECT_EQ(Useful::UnitsMeasureStandard, Useful::UnitsStandard::Imperial);
             EXPECT_EQ(s.units->value(), 1.0f);
         }},
        {"the collision-warning time is a share of its largest",
         [] { Settings::SetFloat(S::ColWarnTimeKey, 0.5f); },
         [](SettingsStart&) { EXPECT_FLOAT_EQ(Useful::CollisionWarnTime, 4); }},
        {"terrain bump and shadows off",
         [] {
             Settings::SetInt(S::TerrainBumpKey, 0);
             Settings::SetFloat(S::ShadowsQualKey, 0.4f);
         },
         [](SettingsStart& s) {
             // The two switches are stored differently, the bump as an integer and the shadows as
             // a float. 0.4 counts as off and is written back as a plain 0, so the stored value
             // ends at one of the switch's own two settings.
             EXPECT_FALSE(Useful::TerrainBump);
             EXPECT_FALSE(Useful::BlobSahdows);
             EXPECT_FALSE(s.bump->isChecked());
             EXPECT_FALSE(s.blob->isChecked());
             EXPECT_EQ(Settings::GetFloat(S::ShadowsQualKey, -1), 0.0f);
         }},
        {"the alarms volume reaches the warnings display",
         [] { Settings::SetFloat(S::AlarmsVolumeKey, 0.25f); },
         [](SettingsStart& s) {
             EXPECT_EQ(s.alarms->value(), 0.25f);
             EXPECT_EQ(s.settings->GetAlarmsVolumeSliderVal(), 0.25f);
         }},
    };
    // After the case's own check the whole key list is looked up, because a start that repairs one
    // value must still store the defaults of the others.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StoreFolder folder;
        SettingsStart start(folder, Machine{}, [&](SettingsStart&) { c.stored(); });
        c.check(start);
        for (const char* key : kAllKeys) EXPECT_TRUE(Settings::HasKey(key)) << key;
    }
}

// Reading back must be stable: if a value were halved, snapped or scaled again at each start, the
// two summaries would differ. The second start takes no default at all, since the first stored
// every key, the side offset included, for this same screen.
TEST(SettingsMenuTest, ASecondStartReadsBackWhatTheFirstStoredAndChangesNothing) {
    for (const Machine& device : {Machine{}, Phone(27)}) {
        SCOPED_TRACE(device.os);
        StoreFolder folder;
        std::string first;
        {
            // The inner braces end the first start before the second is made, as two runs of the
            // game would follow each other. Only the summary text is carried over, so nothing
            // points into the destroyed scene.
            SettingsStart start(folder, device);
            first = start.settings->StartRecord().Summary();
        }
        SettingsStart again(folder, device);
        EXPECT_EQ(again.settings->StartRecord().DefaultsTaken(), 0);
        EXPECT_EQ(again.settings->StartRecord().Summary(), first);
    }
}

// The stored 0.9 and 40 are valid and differ from the desktop's defaults, so they would survive an
// ordinary start. The flag is set on the menu before it wakes, because the choice between store
// and defaults is made during the start.
TEST(SettingsMenuTest, ResetSettingsIgnoresTheStoreAndStoresTheDefaults) {
    StoreFolder folder;
    SettingsStart start(folder, Machine{}, [](SettingsStart& s) {
        s.settings->ResetSettings = true;
        Settings::SetFloat(S::MasterVolumeKey, 0.9f);
        Settings::SetInt(S::FPSLimitKey, 40);
    });
    EXPECT_EQ(Settings::GetFloat(S::MasterVolumeKey), 0.2f);
    EXPECT_EQ(Settings::GetInt(S::FPSLimitKey), -1);
}

TEST(SettingsMenuTest, TheUnitsLabelsFollowTheStandard) {
    struct Case {
        float slider;
        Useful::UnitsStandard standard;
        const char *name, *speed, *altitude, *distance;
    } cases[] = {
        {0, Useful::UnitsStandard::Metric, "METRIC", "kilometers per hour  [km/h]", "meters  [m]",
         "kilometers  [km]"},
        {0.5f, Useful::UnitsStandard::Aviation, "AVIATION STANDARD", "knots  [kn]", "feet  [ft]",
         "nautical miles  [nmi]"},
        {1, Useful::UnitsStandard::Imperial, "IMPERIAL", "miles per hour  [mph]", "feet  [ft]",
         "miles  [mi]"},
    };
    StoreFolder folder;
    SettingsStart start(folder, Machine{});
    // The menu is shown first so that each slider sends its opening notification, which the menu
    // skips. The values set in the loop then count as the player's changes.
    start.Show(start.settings);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start.units->SetValue(c.slider);
        EXPECT_EQ(Useful::UnitsMeasureStandard, c.standard);
        EXPECT_EQ(Settings::GetFloat(S::UnitsMeasureKey), c.slider);
        EXPECT_EQ(start.unitsLabel->text, c.name);
        EXPECT_EQ(start.speedLabel->text, c.speed);
        EXPECT_EQ(start.altitudeLabel->text, c.altitude);
        EXPECT_EQ(start.distanceLabel->text, c.distance);
    }
    // The basic lesson sets the units through the UI manager: the slider moves with them.
    start.scene.ui->SetUnitsMeasure(0);
    // The loop ended on imperial, so metric here can come just from the call through the UI
    // manager. It must move the slider and the store along with the standard, or the menu would
    // show one system while the game used another.
    EXPECT_EQ(Useful::UnitsMeasureStandard, Useful::UnitsStandard::Metric);
    EXPECT_EQ(start.units->value(), 0.0f);
    EXPECT_EQ(Settings::GetFloat(S::UnitsMeasureKey), 0.0f);
}

TEST(SettingsMenuTest, TheFirstNotificationOfEachSliderIsSkippedThenThePlayersChangesApplyAndAreStored) {
    StoreFolder folder;
    SettingsStart start(folder, Machine{});
    // As if the sliders' authored values differed from what the start set: their own first notification
    // must not overwrite the settings.
    for (UISlider* slider : {start.master, start.alarms, start.colWarn, start.units, start.sides,
                             start.uiTransp, start.glassTransp, start.hudTransp, start.hudColor})
        slider->rawValue = 0.95f;
    // Showing the menu makes the sliders start and report the 0.95 written into them above.
    // Writing the raw field sends nothing by itself, so this is the moment the settings could be
    // overwritten.
    start.Show(start.settings);
    // The three checked settings still hold their defaults, none of which is near 0.95, so an
    // accepted notification would show.
    EXPECT_EQ(Settings::GetFloat(S::MasterVolumeKey), 0.2f);
    EXPECT_EQ(Settings::GetFloat(S::UITranspKey), 1.0f);
    EXPECT_EQ(Settings::GetFloat(S::HUDsColorKey), 0.0f);
    // A skip flag is good for one notification. One still set after the menu was shown would
    // swallow the player's first real change, so the flags checked here must have been used up.
    for (int flag = 0; flag < S::NumSkipFlags; ++flag)
        if (flag != 5) {
            EXPECT_FALSE(start.settings->IsSkipping(flag)) << flag;
        }

    struct Case {
        const char* name;
        UISlider* slider;
        float value;
        const char* key;
        // Turns the live value back into the slider's scale, so that one number can be expected
        // both in the store and in the game. The collision time is divided by its largest, 8: a
        // slider at 0.25 gives 2 seconds, and 2 / 8 is 0.25 again.
        std::function<float()> applied;
    } cases[] = {
        {"master volume", start.master, 0.6f, S::MasterVolumeKey, [] { return Useful::SoundMasterVolume; }},
        {"alarms volume", start.alarms, 0.3f, S::AlarmsVolumeKey,
         [&] { return start.settings->GetAlarmsVolumeSliderVal(); }},
        {"collision warning", start.colWarn, 0.25f, S::ColWarnTimeKey,
         [] { return Useful::CollisionWarnTime / 8; }},
        {"UI transparency below the start's floor", start.uiTransp, 0.3f, S::UITranspKey,
         [&] { return start.scene.ui->GamePanel->UIAlpha(); }},
        {"glass transparency", start.glassTransp, 0.8f, S::UIHUDTranspKey,
         [&] { return start.glass->alpha(); }},
        {"HUD transparency", start.hudTransp, 0.5f, S::HUDTranspKey,
         [&] { return start.hud->color().a / 0.7f; }},
        {"side offset", start.sides, 0.5f, S::UISidesOffsetKey,
         [&] { return start.settings->UISidesOffset() / Useful::UseUIMaxSidesOffset; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.slider->SetValue(c.value);
        EXPECT_FLOAT_EQ(Settings::GetFloat(c.key), c.value);
        EXPECT_FLOAT_EQ(c.applied(), c.value);
    }
}

// Three starts share one folder. The first stores an offset of 0.8, the second has the same screen
// and keeps it, and the third has another screen and must drop it, since an offset chosen for one
// screen may not fit another.
TEST(SettingsMenuTest, ANewScreenSizeResetsTheSideOffsetToTheSafeArea) {
    StoreFolder folder;
    {
        SettingsStart start(folder, Machine{});
        start.Show(start.settings);
        start.sides->SetValue(0.8f);
    }
    {
        SettingsStart same(folder, Machine{});
        EXPECT_FLOAT_EQ(same.settings->UISidesOffset(), 0.8f * Useful::UseUIMaxSidesOffset);
    }
    Machine bigger;
    // 1920 * 1080 differs from the stored 1280 * 720, which is what makes the start treat the
    // screen as new. The safe area leaves 45 pixels free on each side: 1920 - 45 - 1830 = 45.
    bigger.width = 1920;
    bigger.height = 1080;
    bigger.safeArea = Rect(45, 0, 1830, 1080);  // a notch on each side
    SettingsStart other(folder, bigger);
    // With an offset of 0 the comparisons below would also pass if the safe area had no effect, so
    // the test stops here in that case.
    ASSERT_GT(Useful::UseUISidesOffset, 0);
    EXPECT_FLOAT_EQ(other.settings->UISidesOffset(), Useful::UseUISidesOffset) << "the safe area's offset";
    // The store holds a share of the largest offset and not the offset itself, so it can feed the
    // slider directly.
    EXPECT_FLOAT_EQ(Settings::GetFloat(S::UISidesOffsetKey),
                    Useful::UseUISidesOffset / Useful::UseUIMaxSidesOffset);
    EXPECT_EQ(Settings::GetInt(S::DeviceUCodKey), 1920 * 1080);
}

TEST(SettingsMenuTest, TickBoxesActOnTapsOnly) {
    StoreFolder folder;
    // A phone at API 27 starts with the limit of 30, so one box of the group is ticked before
    // anything is tapped.
    SettingsStart start(folder, Phone(27));
    start.Show(start.settings);
    ASSERT_TRUE(start.fps30->isChecked());

    start.fps60->SetChecked(true);  // by code: the menu ignores it
    EXPECT_EQ(Time::targetFrameRate(), 30);
    start.fps40->OnClick();
    EXPECT_EQ(Time::targetFrameRate(), 40);
    EXPECT_EQ(Settings::GetInt(S::FPSLimitKey), 40);
    // Tapping 40 unticks the 60 that code had ticked, as both belong to one group.
    EXPECT_FALSE(start.fps60->isChecked());
    start.fps40->OnClick();  // unticking the ticked limit removes it
    EXPECT_EQ(Time::targetFrameRate(), -1);
    EXPECT_EQ(Settings::GetInt(S::FPSLimitKey), -1);

    // Code may tick and untick boxes to show the current state, and that must not change the
    // setting. The tick is put back before the tap, because a tap flips the box: from ticked it
    // goes to off.
    start.bump->SetChecked(false);
    EXPECT_TRUE(Useful::TerrainBump);
    start.bump->SetChecked(true);
    start.bump->OnClick();
    EXPECT_FALSE(Useful::TerrainBump);
    EXPECT_EQ(Settings::GetInt(S::TerrainBumpKey, -1), 0);
    start.blob->OnClick();
    EXPECT_FALSE(Useful::BlobSahdows);
    EXPECT_EQ(Settings::GetFloat(S::ShadowsQualKey, -1), 0.0f);
}

// In the lists 255 is the separator: flavours before it are active, those after it disabled. The
// results follow four rules: unknown and repeated entries go, the first separator stays, missing
// table entries are added at the end in table order, and a separator in front moves behind the
// first flavour. So 77 255 0 30 loses 77, gains 11 20 60, and becomes 0 255 30 11 20 60.
TEST(SettingsMenuTest, TheStoredCameraOrderIsMergedIntoTheCamerasTable) {
    const std::vector<int> table = Ints(DefaultFlavours());  // 11 0 30 | 20 60
    struct Case {
        const char* name;
        std::vector<int> stored;
        std::vector<int> merged;
    } cases[] = {
        {"nothing stored", {}, table},
        {"the player's own order", {30, 11, 255, 0, 20, 60}, {30, 11, 255, 0, 20, 60}},
        {"two adjacent flavours that no longer exist",
         {11, 77, 78, 0, 255, 30, 20, 60},
         {11, 0, 255, 30, 20, 60}},
        {"new flavours go after the separator", {0, 11, 255, 20}, {0, 11, 255, 20, 30, 60}},
        {"one separator kept", {11, 255, 0, 255, 30}, {11, 255, 0, 30, 20, 60}},
        {"no separator stored", {0, 11}, {0, 11, 30, 255, 20, 60}},
        {"a repeated flavour", {11, 11, 0, 255}, {11, 0, 255, 30, 20, 60}},
        {"a leading separator", {255, 11, 0, 30, 20, 60}, {11, 255, 0, 30, 20, 60}},
        {"no active flavour left", {77, 255, 0, 30}, {0, 255, 30, 11, 20, 60}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MenuSettings::MergeCamFlavours(c.stored, table), c.merged);
    }

    // The merge was checked above as a plain function; this start checks that its result reaches
    // the cameras and the rows. One flavour stands before the separator, so one is active and the
    // rows from the third on are coloured as disabled.
    StoreFolder folder;
    SettingsStart start(folder, Machine{}, [](SettingsStart&) {
        StoredArrays::SetIntArray(S::CamFlavoursKey, std::vector<int>{0, 255, 11, 30, 20, 60});
    });
    EXPECT_EQ(start.cams->GetFlavours(), (std::vector<int>{0, 255, 11, 30, 20, 60}));
    EXPECT_EQ(start.cams->NumActiveFlavours(), 1);
    EXPECT_EQ(start.rows[0]->FlavourLabel->text, "Forward Floating");
    EXPECT_EQ(start.rows[1]->FlavourLabel->text, "- DISABLED -");
    EXPECT_EQ(start.rows[2]->FlavourLabel->color, start.scene.ui->WarningColor) << "after the separator";
    EXPECT_EQ(start.rows[0]->FlavourLabel->color, Color::white);
}

// A move swaps a row with its neighbour, and the separator is a row like the others. A move that
// would bring the separator to the top is refused, since no flavour would then be active.
TEST(SettingsMenuTest, CameraFlavoursMoveAndNeverLeaveTheTableWithoutAnActiveOne) {
    struct Case {
        const char* name;
        std::vector<int> start;
        int row;
        bool up;
        std::vector<int> after;    // empty: nothing moves
        bool highlighted = false;  // the moved flavour flashes where it went (a disabled one does not)
    } cases[] = {
        {"up", {11, 0, 30, 255, 20, 60}, 1, true, {0, 11, 30, 255, 20, 60}, true},
        {"the first cannot go up", {11, 0, 30, 255, 20, 60}, 0, true, {}},
        {"the last cannot go down", {11, 0, 30, 255, 20, 60}, 5, false, {}},
        {"down below the separator disables it",
         {11, 0, 30, 255, 20, 60},
         2,
         false,
         {11, 0, 255, 30, 20, 60}},
        {"the separator up enables the one above",
         {11, 0, 255, 30, 20, 60},
         2,
         true,
         {11, 255, 0, 30, 20, 60}},
        {"the only active one cannot go below the separator", {11, 255, 0, 30, 20, 60}, 0, false, {}},
        {"the separator cannot go above the only active one", {11, 255, 0, 30, 20, 60}, 1, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StoreFolder folder;
        SettingsStart start(folder, Machine{},
                            [&](SettingsStart&) { StoredArrays::SetIntArray(S::CamFlavoursKey, c.start); });
        start.Show(start.settings);
        // The tap goes through the row's own button, so the menu has to work out which row it came
        // from. The row is a position in the table and not a flavour.
        start.RowButton(c.row, c.up)->GetComponent<UIButton>()->OnClick();
        // An empty list stands for the starting order. Comparing the store with it also shows that
        // a refused move leaves the stored order alone.
        const std::vector<int>& expected = c.after.empty() ? c.start : c.after;
        EXPECT_EQ(start.cams->GetFlavours(), expected);
        EXPECT_EQ(StoredArrays::GetIntArray(S::CamFlavoursKey), expected);
        EXPECT_GE(start.cams->NumActiveFlavours(), 1);
        // The row where the moved flavour would land. For the first row up it is -1 and for the
        // last row down it is 6, neither of which exists, hence the range check before the row is
        // read.
        const int to = c.row + (c.up ? -1 : 1);
        if (to >= 0 && to < static_cast<int>(start.rows.size())) {
            EXPECT_EQ(start.rows[static_cast<size_t>(to)]->Anim() > 0, c.highlighted);
        }
    }
}

// 11 and 30 are the stored numbers of Forward_Attached and Left_Attached. The choice lives in the
// game panel while the game runs and reaches the store when the UI manager is paused, so a run
// that ends without a pause gives back the earlier camera.
TEST(SettingsMenuTest, TheLastAircraftCameraIsStoredOnPauseAndGivenBackAtTheNextStart) {
    StoreFolder folder;
    {
        SettingsStart start(folder, Machine{});
        PanelGame* panel = start.scene.ui->GamePanel.get();
        EXPECT_EQ(panel->GetStoredCamFlavour(PhysTypeSystem::Aircraft), Flavour::Forward_Attached);
        panel->SetStoredCamFlavour(Flavour::Left_Attached, PhysTypeSystem::Aircraft);
        EXPECT_EQ(Settings::GetInt(S::CamUsedLastKey), 11) << "stored on pause only";
        start.scene.ui->OnPause();
        EXPECT_EQ(Settings::GetInt(S::CamUsedLastKey), 30);
    }
    SettingsStart again(folder, Machine{});
    EXPECT_EQ(again.scene.ui->GamePanel->GetStoredCamFlavour(PhysTypeSystem::Aircraft),
              Flavour::Left_Attached);
}

}  // namespace
