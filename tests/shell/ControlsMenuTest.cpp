// The controls menu: what each kind of device starts with, the conversions of values stored by earlier
// versions, the presets (authored and the player's own) and their marking, the handlers and the response
// graphs.
#include <gtest/gtest.h>

#include <functional>

#include "foundation/StoredArrays.h"
#include "tests/shell/SettingsMenusFixture.h"

namespace {

using namespace settingstest;
using C = MenuControls;
using Preset = MenuControls::MobileControlPreset;

// The fifteen keys that a device with touch must have written after its start. They are only
// checked for presence, so their order is free. It is not the order of a preset's record: pitch
// sensitivity has index 7 here and index 8 there.
const char* const kControlKeys[] = {
    C::RollInputKey,   C::RollOutputKey,  C::RollSenseKey,  C::RollSmoothKey,  C::PitchInputKey,
    C::PitchOutputKey, C::PitchInvertKey, C::PitchSenseKey, C::PitchSmoothKey, C::SteerInputKey,
    C::SteerDependKey, C::SteerSmoothKey, C::SteerSenseKey, C::MoveSenseKey,   C::RotateSenseKey};

// A phone whose previous run was of the version given.
Machine PhoneAfter(const char* version) {
    Machine d = Phone(28);
    d.prevVersion = version;
    // Without a previous version the phone counts as newly installed, and then the steering is
    // converted. Tests about anything else therefore start from a phone that has one.
    d.storePrevVersion = true;
    return d;
}

// A phone started again with the version it already runs: nothing to convert.
Machine PhoneRestarted() {
    return PhoneAfter("1.2.0");
}

bool ButtonEnabled(UICheckbox* box) {
    // The button sits on the same object as the checkbox and must exist there, as the result is
    // not checked for null.
    return box->GetComponent<UIButton>()->isEnabled();
}

// Turns a preset into the vector form in which StoredArrays keeps it, so that presets and stored
// records can be compared value by value.
std::vector<float> Record(const Preset& p) {
    auto a = p.ToArray();
    return {a.begin(), a.end()};
}

TEST(ControlsMenuTest, AFirstStartOnAPhoneAppliesTheBeginnerPresetThenSteersByTilt) {
    StoreFolder folder;
    SettingsStart start(folder, Phone(28));
    // The settings are copied from the preset and not calculated, so even the floats are compared
    // exactly.
    const Preset beginner = AuthoredPreset(0);
    EXPECT_EQ(Useful::RollInputType, beginner.RollInputType);
    EXPECT_EQ(Useful::PitchOutputType, beginner.PitchOutputType);
    EXPECT_EQ(Useful::RollSensitivity, beginner.RollSensitivity);
    EXPECT_EQ(Useful::RotateSensitivity, beginner.RotateSensitivity) << "no conversion of sensitivities";
    // These two differ from a plain beginner preset because the steering conversion also runs on a
    // first start, after the preset was applied. The table of versions below has the same case.
    EXPECT_EQ(Useful::SteerInputType, Method::TiltAndJoystick);
    EXPECT_EQ(Useful::SteerSensitivity, 0.0f);
    EXPECT_TRUE(start.steerTilt->isChecked());
    EXPECT_EQ(start.steerSense->value(), 0.0f);
    for (const char* key : kControlKeys) EXPECT_TRUE(Settings::HasKey(key)) << key;
    EXPECT_EQ(Settings::GetInt(C::SteerInputKey), 1);
    EXPECT_EQ(Settings::GetFloat(C::SteerSenseKey), 0.0f);
    EXPECT_EQ(Settings::GetFloat(C::RollSenseKey), beginner.RollSensitivity);
    EXPECT_EQ(Settings::GetInt(C::PitchInvertKey), 1);
    EXPECT_FALSE(Settings::HasKey(C::CustomPresetAKey)) << "an empty preset is not stored";
    EXPECT_TRUE(start.controls->GroupMobile->activeSelf());
    EXPECT_FALSE(start.controls->GroupDesktop->activeSelf());
    // The beginner preset was applied, then the steering changed: shown, the menu marks no preset.
    start.Show(start.controls);
    for (UICheckbox* box : start.presetBoxes) EXPECT_FALSE(box->isChecked());
}

TEST(ControlsMenuTest, ADesktopWithoutTouchOnlyHasTheKeyboardsPitchInversion) {
    {
        StoreFolder folder;
        SettingsStart start(folder, Machine{});
        EXPECT_TRUE(start.controls->GetPitchInvertCheck());
        // On the keyboard the checkbox and the value in use are opposites: box on and stored 1
        // give false here, box off and stored 0 give true. The store follows the box. A change to
        // either side must keep this reversal.
        EXPECT_FALSE(Useful::PitchInvert) << "the keys' input takes the key map as it is";
        EXPECT_EQ(Settings::GetInt(C::PitchInvertKey), 1);
        EXPECT_TRUE(start.keyboardInvert->isChecked());
        EXPECT_EQ(start.keyUp->text, "Pitch\nDown");
        EXPECT_EQ(start.keyDown->text, "Pitch\nUp");
        EXPECT_EQ(Useful::RollOutputType, Method::AngSpeed);
        EXPECT_EQ(Useful::PitchOutputType, Method::AngSpeed);
        EXPECT_TRUE(Useful::SteerDependsOnSpeed);
        EXPECT_EQ(Settings::GetInt(C::SteerDependKey), 1);
        // Only the pitch inversion and the speed dependence are written on such a device. The keys
        // of the touch controls must stay absent, since nothing here lets the player set them.
        for (const char* key : {C::RollOutputKey, C::PitchOutputKey, C::RollSenseKey, C::SteerInputKey})
            EXPECT_FALSE(Settings::HasKey(key)) << key;
        EXPECT_TRUE(start.controls->GroupDesktop->activeSelf());
        EXPECT_FALSE(start.controls->GroupMobile->activeSelf());

        start.Show(start.controls);
        start.keyboardInvert->OnClick();
        EXPECT_FALSE(start.controls->GetPitchInvertCheck());
        EXPECT_TRUE(Useful::PitchInvert);
        EXPECT_EQ(Settings::GetInt(C::PitchInvertKey), 1 - 1);
        EXPECT_EQ(start.keyUp->text, "Pitch\nUp");
        // The lesson inverts the pitch as the player would: the same for the keys.
        start.controls->SetPitchInvert(true, false, false);
        EXPECT_TRUE(start.controls->GetPitchInvertCheck());
        EXPECT_FALSE(Useful::PitchInvert);
    }
    // A second start with its own store. The first one had to end with its block, because Settings
    // and Useful are static and shared by all starts.
    StoreFolder folder;
    // The stored 0 is read back as an unchecked box, which for the keys means true in Useful, and
    // so the down key reads "Pitch\nDown".
    SettingsStart start(folder, Machine{}, [](SettingsStart&) { Settings::SetInt(C::PitchInvertKey, 0); });
    EXPECT_TRUE(Useful::PitchInvert);
    EXPECT_FALSE(start.keyboardInvert->isChecked());
    EXPECT_EQ(start.keyDown->text, "Pitch\nDown");
}

TEST(ControlsMenuTest, ADesktopWithTouchAppliesTheFullJoystickPresetWithoutReadingStoredValues) {
    StoreFolder folder;
    Machine device;
    device.touch = true;
    // Both stored values differ from the joystick preset, so reading them would show at once. The
    // preset must win and also replace them in the store.
    SettingsStart start(folder, device, [](SettingsStart&) {
        Settings::SetFloat(C::RollSenseKey, 0.9f);
        Settings::SetInt(C::RollInputKey, 1);
    });
    const Preset joystick = AuthoredPreset(2);
    EXPECT_EQ(Useful::RollSensitivity, joystick.RollSensitivity);
    EXPECT_EQ(Useful::RollInputType, Method::Joystick);
    EXPECT_EQ(Settings::GetFloat(C::RollSenseKey), joystick.RollSensitivity);
    // On a phone's first start the steering would have been changed to tilt after the preset, but
    // here the preset's own value stays.
    EXPECT_EQ(Useful::SteerInputType, joystick.SteerInputType) << "no conversion on a desktop";
    for (const char* key : kControlKeys) EXPECT_TRUE(Settings::HasKey(key)) << key;
    EXPECT_TRUE(start.presetBoxes[2]->isChecked());
    EXPECT_TRUE(start.rollJoystick->isChecked());
    EXPECT_TRUE(start.steerCircular->isChecked());
}

// The lesson saves the player's own settings into an empty custom preset first: on a desktop with touch
// too, a preset stored by an earlier run must count as filled.
TEST(ControlsMenuTest, ADesktopWithTouchKnowsTheStoredCustomPresets) {
    StoreFolder folder;
    Machine device;
    device.touch = true;
    SettingsStart start(folder, device, [](SettingsStart&) {
        // The record of preset 1 is used because the start applies preset 2. If the stored preset
        // were overwritten, the two could be told apart.
        StoredArrays::SetFloatArray(C::CustomPresetAKey, Record(AuthoredPreset(1)));
    });
    EXPECT_TRUE(start.controls->Presets[C::IdxCustomPresetA].IsValid());
    // The save goes to the first empty custom preset. A is filled, so the current settings, which
    // are preset 2, must land in B. If A were taken for empty, the player's record would be lost.
    start.controls->TrySaveCurrentSettingsToPreset();
    EXPECT_EQ(StoredArrays::GetFloatArray(C::CustomPresetAKey), Record(AuthoredPreset(1)));
    EXPECT_EQ(StoredArrays::GetFloatArray(C::CustomPresetBKey), Record(AuthoredPreset(2)));
}

TEST(ControlsMenuTest, ValuesStoredByEarlierVersionsAreConverted) {
    // The two conversions are independent, so each row says which of them should run. A version
    // that can't be parsed is treated like a first start: the steering is converted and the
    // sensitivities are left alone.
    struct Case {
        const char* name;
        Machine device;
        bool steerToTilt, sensitivities;
    } cases[] = {
        {"1.05: both", PhoneAfter("1.05"), true, true},
        {"1.07: sensitivities only", PhoneAfter("1.07"), false, true},
        {"1.075 is read as 1.07", PhoneAfter("1.075"), false, true},
        {"1.08: nothing", PhoneAfter("1.08"), false, false},
        {"an unparsable version: steering only", PhoneAfter("v1-beta"), true, false},
        {"a first start after installation: steering only", Phone(28), true, false},
        {"a restart of this version: nothing", PhoneRestarted(), false, false},
    };
    // The custom preset gets the same four values as the separate keys below, so one set of
    // expected numbers serves for both.
    Preset stored = AuthoredPreset(3);
    stored.SteerInputType = static_cast<Method>(2);
    stored.SteerSensitivity = 0.7f;
    stored.PitchSensitivity = 0.5f;
    stored.RotateSensitivity = 0.6f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StoreFolder folder;
        SettingsStart start(folder, c.device, [&](SettingsStart&) {
            Settings::SetFloat(C::PitchSenseKey, 0.5f);
            Settings::SetFloat(C::RotateSenseKey, 0.6f);
            Settings::SetInt(C::SteerInputKey, 2);
            Settings::SetFloat(C::SteerSenseKey, 0.7f);
            StoredArrays::SetFloatArray(C::CustomPresetAKey, Record(stored));
        });
        const float pitch = c.sensitivities ? 0.8125f : 0.5f;
        const float rotate = c.sensitivities ? 0.5f : 0.6f;
        // Steering 2 becomes 1, TiltAndJoystick, and its sensitivity drops from 0.7 to 0. Without
        // the conversion both keep their stored values.
        const int steer = c.steerToTilt ? 1 : 2;
        const float steerSense = c.steerToTilt ? 0 : 0.7f;
        EXPECT_FLOAT_EQ(Useful::PitchSensitivity, pitch);
        EXPECT_FLOAT_EQ(Settings::GetFloat(C::PitchSenseKey), pitch);
        EXPECT_FLOAT_EQ(start.pitchSense->value(), pitch);
        EXPECT_FLOAT_EQ(Useful::RotateSensitivity, rotate);
        EXPECT_FLOAT_EQ(Settings::GetFloat(C::RotateSenseKey), rotate);
        EXPECT_EQ(Settings::GetInt(C::SteerInputKey), steer);
        EXPECT_FLOAT_EQ(Settings::GetFloat(C::SteerSenseKey), steerSense);
        // In a record, index 8 is the pitch sensitivity, 9 the steering input, 12 the steering
        // sensitivity and 14 the rotation sensitivity.
        const std::vector<float> a = StoredArrays::GetFloatArray(C::CustomPresetAKey);
        // Fatal on purpose: the lines below index into the record, and a missing one comes back
        // with another size.
        ASSERT_EQ(a.size(), 15u);
        EXPECT_FLOAT_EQ(a[8], pitch) << "the valid custom preset converts too";
        EXPECT_FLOAT_EQ(a[14], rotate);
        EXPECT_EQ(a[9], static_cast<float>(steer));
        EXPECT_FLOAT_EQ(a[12], steerSense);
        EXPECT_FALSE(Settings::HasKey(C::CustomPresetBKey)) << "the empty one is left alone";
    }
}

TEST(ControlsMenuTest, CustomPresetsReadBadRecordsAsEmptyAndKeepThemStored) {
    struct Case {
        const char* name;
        // Writes the record under test. It runs in the setup callback, so the menu finds the
        // record when it starts.
        std::function<void()> stored;
        bool valid;
    } cases[] = {
        {"missing", [] {}, false},
        {"fourteen values",
         [] { StoredArrays::SetFloatArray(C::CustomPresetAKey, std::vector<float>(14, 0.5f)); }, false},
        {"not an array", [] { Settings::SetString(C::CustomPresetAKey, "%%%"); }, false},
        {"a control kind that does not exist",
         [] {
             auto r = Record(AuthoredPreset(1));
             // Everything else in the record is valid, so this one value alone must make the whole
             // preset count as empty.
             r[1] = 9;
             StoredArrays::SetFloatArray(C::CustomPresetAKey, r);
         },
         false},
        {"a valid record",
         [] { StoredArrays::SetFloatArray(C::CustomPresetAKey, Record(AuthoredPreset(1))); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StoreFolder folder;
        std::string before;
        // A restarted phone converts nothing. Otherwise a valid record could be rewritten, and the
        // comparison with the earlier text would fail for a reason that is not tested here.
        SettingsStart start(folder, PhoneRestarted(), [&](SettingsStart&) {
            c.stored();
            // Read as plain text with a marker for a missing key, so one comparison covers
            // missing, damaged and valid records.
            before = Settings::GetString(C::CustomPresetAKey, "(none)");
        });
        const Preset& a = start.controls->Presets[C::IdxCustomPresetA];
        EXPECT_EQ(a.IsValid(), c.valid);
        EXPECT_EQ(ButtonEnabled(start.presetBoxes[C::IdxCustomPresetA]), c.valid);
        EXPECT_EQ(Settings::GetString(C::CustomPresetAKey, "(none)"), before) << "nothing stored is lost";
        start.Show(start.controls);
        // Even a valid preset is not marked as long as the current settings differ from it. Being
        // filled only enables its button.
        EXPECT_FALSE(start.presetBoxes[C::IdxCustomPresetA]->isChecked());
        if (c.valid) {
            start.presetBoxes[C::IdxCustomPresetA]->OnClick();
            EXPECT_TRUE(a.IsSameAsSettings());
            EXPECT_EQ(Settings::GetFloat(C::RollSenseKey), AuthoredPreset(1).RollSensitivity);
        } else {
            EXPECT_FALSE(a.IsSameAsSettings());
        }
    }
}

TEST(ControlsMenuTest, TheCurrentSettingsAreSavedIntoTheFirstEmptyCustomPresetOnly) {
    StoreFolder folder;
    SettingsStart start(folder, PhoneRestarted());
    C& m = *start.controls;
    EXPECT_FALSE(ButtonEnabled(start.presetBoxes[C::IdxCustomPresetA]));
    // Both custom presets are empty, so A is filled and B must stay unstored.
    m.TrySaveCurrentSettingsToPreset();
    EXPECT_TRUE(ButtonEnabled(start.presetBoxes[C::IdxCustomPresetA]));
    EXPECT_TRUE(m.Presets[C::IdxCustomPresetA].IsSameAsSettings());
    EXPECT_EQ(StoredArrays::GetFloatArray(C::CustomPresetAKey), Record(m.Presets[C::IdxCustomPresetA]));
    EXPECT_FALSE(Settings::HasKey(C::CustomPresetBKey));

    // The settings change before the second save, so that the content of B shows which settings
    // were written.
    m.SetPreset(C::IdxMixedPreset, false);
    m.TrySaveCurrentSettingsToPreset();
    EXPECT_EQ(StoredArrays::GetFloatArray(C::CustomPresetBKey), Record(AuthoredPreset(3)));
    EXPECT_TRUE(ButtonEnabled(start.presetBoxes[C::IdxCustomPresetB]));

    // With both filled, the raw stored texts are kept to prove that a third save writes nothing at
    // all.
    const std::string a = Settings::GetString(C::CustomPresetAKey),
                      b = Settings::GetString(C::CustomPresetBKey);
    // Moves the settings away from the mixed preset held in B, so that overwriting B would be
    // visible.
    m.SetPreset(C::IdxFullTiltPreset, false);
    m.TrySaveCurrentSettingsToPreset();
    EXPECT_EQ(Settings::GetString(C::CustomPresetAKey), a);
    EXPECT_EQ(Settings::GetString(C::CustomPresetBKey), b);

    start.Show(start.controls);
    start.presetBoxes[C::IdxCustomPresetB]->OnClick();  // a preset tapped: applied
    EXPECT_TRUE(AuthoredPreset(3).IsSameAsSettings());
    // Only the automatic save spares a filled preset. The player's own save button replaces what A
    // held.
    m.OnSaveToPresetA();
    EXPECT_EQ(StoredArrays::GetFloatArray(C::CustomPresetAKey), Record(AuthoredPreset(3)));
}

TEST(ControlsMenuTest, PresetsAreReMarkedAfterEveryChange) {
    StoreFolder folder;
    SettingsStart start(folder, PhoneRestarted());
    start.Show(start.controls);
    start.presetBoxes[C::IdxMixedPreset]->OnClick();
    EXPECT_TRUE(start.presetBoxes[C::IdxMixedPreset]->isChecked());
    EXPECT_FLOAT_EQ(Useful::RollSensitivity, 0.7f);

    // The value differs from every preset, so no box may stay marked.
    start.rollSense->SetValue(0.33f);  // the player's move
    EXPECT_FLOAT_EQ(Settings::GetFloat(C::RollSenseKey), 0.33f);
    for (UICheckbox* box : start.presetBoxes) EXPECT_FALSE(box->isChecked());

    // The mark comes from comparing the values and not from remembering the last tap, so returning
    // to 0.7 brings it back.
    start.rollSense->SetValue(0.7f);  // back to the mixed preset's value: it matches again
    EXPECT_TRUE(start.presetBoxes[C::IdxMixedPreset]->isChecked());

    start.rollTilt->SetChecked(false);  // a change by code is no change of the settings
    // A tap is what changes the setting. Joystick is stored as 0 and is not the mixed preset's
    // roll input, so the mark goes.
    start.rollJoystick->OnClick();
    EXPECT_EQ(Useful::RollInputType, Method::Joystick);
    EXPECT_EQ(Settings::GetInt(C::RollInputKey), 0);
    EXPECT_FALSE(start.presetBoxes[C::IdxMixedPreset]->isChecked());
}

TEST(ControlsMenuTest, TheMenusOwnSliderMovesNeverApplyTheirSnappedValues) {
    StoreFolder folder;
    SettingsStart start(folder, PhoneRestarted(), [](SettingsStart& s) {
        // With three steps a slider can only stand at 0, 0.5 or 1, so the preset's 0.7 and 0.3
        // can't be shown exactly.
        for (UISlider* slider : {s.rollSense, s.pitchSense, s.rotateSense}) slider->numberOfSteps = 3;
    });
    start.Show(start.controls);
    start.presetBoxes[C::IdxMixedPreset]->OnClick();
    // Applying the preset moves the sliders, and they snap. If such a move were handled like the
    // player's, the snapped value would replace the preset's and the mark would be lost as well.
    EXPECT_FLOAT_EQ(Useful::RollSensitivity, 0.7f) << "not the slider's 0.5";
    EXPECT_FLOAT_EQ(Useful::PitchSensitivity, 0.7f);
    EXPECT_FLOAT_EQ(Useful::RotateSensitivity, 0.3f);
    EXPECT_FLOAT_EQ(Settings::GetFloat(C::RollSenseKey), 0.7f);
    EXPECT_TRUE(start.presetBoxes[C::IdxMixedPreset]->isChecked());
}

TEST(ControlsMenuTest, APresetChangedWhileTheMenuIsHiddenLeavesThePlayersNextMoveAlone) {
    StoreFolder folder;
    SettingsStart start(folder, PhoneRestarted());
    start.Show(start.controls);
    start.controls->SetActive(false);
    // One frame with the menu hidden, so that the preset below is really applied to a menu that is
    // not running.
    start.scene.Frames(1);
    start.controls->SetPreset(C::IdxMixedPreset, false);  // the basic lesson, in game
    start.Show(start.controls);
    // The first move after the menu returns has to count. If the hidden change left the menu
    // waiting to ignore one slider move, that wait would swallow this one.
    start.rollSense->SetValue(0.2f);
    EXPECT_FLOAT_EQ(Useful::RollSensitivity, 0.2f);
    EXPECT_FLOAT_EQ(Settings::GetFloat(C::RollSenseKey), 0.2f);
}

TEST(ControlsMenuTest, TheHandlersSetTheirControlsOnTapsOnly) {
    // The checks use the stored numbers. Inputs are 0 for the joystick and 1 for tilt. Outputs are
    // 3 for an angular speed and 4 for an elevation. For steering, 1 is tilt with the x-axis
    // joystick, 2 the circular joystick alone and 3 tilt with the circular one. From 3, switching
    // tilt off gives 2 and choosing the x-axis gives 1.
    struct Case {
        const char* name;
        int from;  // the preset applied first
        // A function and not a pointer, because the table is built before the start that owns the
        // checkbox.
        std::function<UICheckbox*(SettingsStart&)> box;
        std::function<void()> check;
    } cases[] = {
        {"pitch by the direct joystick turns inversion off", 1,
         [](SettingsStart& s) { return s.pitchDirect; },
         [] {
             EXPECT_EQ(Useful::PitchInputType, Method::Joystick);
             EXPECT_FALSE(Useful::PitchInvert);
             EXPECT_EQ(Settings::GetInt(C::PitchInvertKey), 0);
         }},
        {"pitch by tilt turns inversion on", 2, [](SettingsStart& s) { return s.pitchTilt; },
         [] {
             EXPECT_EQ(Useful::PitchInputType, Method::Tilt);
             EXPECT_TRUE(Useful::PitchInvert);
             EXPECT_EQ(Settings::GetInt(C::PitchInputKey), 1);
             EXPECT_EQ(Settings::GetInt(C::PitchInvertKey), 1);
         }},
        {"pitch by the inverted joystick", 2, [](SettingsStart& s) { return s.pitchInverted; },
         [] {
             EXPECT_EQ(Useful::PitchInputType, Method::Joystick);
             EXPECT_TRUE(Useful::PitchInvert);
         }},
        {"pitch commands an angular speed", 0, [](SettingsStart& s) { return s.pitchAngSpeed; },
         [] { EXPECT_EQ(Settings::GetInt(C::PitchOutputKey), 3); }},
        {"pitch commands an elevation", 2, [](SettingsStart& s) { return s.pitchElevation; },
         [] { EXPECT_EQ(Settings::GetInt(C::PitchOutputKey), 4); }},
        {"roll commands an angular speed", 0, [](SettingsStart& s) { return s.rollAngSpeed; },
         [] { EXPECT_EQ(Settings::GetInt(C::RollOutputKey), 3); }},
        {"roll by tilt", 2, [](SettingsStart& s) { return s.rollTilt; },
         [] { EXPECT_EQ(Settings::GetInt(C::RollInputKey), 1); }},
        {"steering tilt off keeps the joystick's shape", 1, [](SettingsStart& s) { return s.steerTilt; },
         [] { EXPECT_EQ(Settings::GetInt(C::SteerInputKey), 2); }},
        {"steering tilt on keeps the joystick's shape", 2, [](SettingsStart& s) { return s.steerTilt; },
         [] { EXPECT_EQ(Settings::GetInt(C::SteerInputKey), 3); }},
        {"the x-axis joystick keeps the tilt", 1, [](SettingsStart& s) { return s.steerXAxis; },
         [] { EXPECT_EQ(Settings::GetInt(C::SteerInputKey), 1); }},
        {"the circular joystick", 3, [](SettingsStart& s) { return s.steerCircular; },
         [] { EXPECT_EQ(Settings::GetInt(C::SteerInputKey), 3); }},
        {"speed dependence off", 1, [](SettingsStart& s) { return s.steerDepend; },
         [] { EXPECT_EQ(Settings::GetInt(C::SteerDependKey), 0); }},
        {"smoothing on", 1, [](SettingsStart& s) { return s.steerSmooth; },
         [] { EXPECT_EQ(Settings::GetInt(C::SteerSmoothKey), 1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StoreFolder folder;
        SettingsStart start(folder, PhoneRestarted());
        start.Show(start.controls);
        start.presetBoxes[static_cast<size_t>(c.from)]->OnClick();
        UICheckbox* box = c.box(start);
        box->SetChecked(!box->isChecked());  // by code: ignored
        // The second flip puts the box back, so the tap below starts from the state the preset
        // gave it. After both flips the settings must still equal the preset.
        box->SetChecked(!box->isChecked());
        EXPECT_TRUE(AuthoredPreset(c.from).IsSameAsSettings());
        box->OnClick();
        c.check();
        // Each row starts from a preset in which its tap changes something, so a handler that did
        // nothing would fail here.
        EXPECT_FALSE(AuthoredPreset(c.from).IsSameAsSettings());
    }
}

TEST(ControlsMenuTest, TheOverallSensitivitySpreadsOverRollAndPitchAroundTheirMean) {
    // Below the mean both values shrink in proportion: for 0.4 and 0.6 with 0.25 the factor is
    // 0.25 / 0.5, giving 0.2 and 0.3. Above it both cover the same share of their way to 1: for
    // 0.75 the share is 0.25 / 0.5, giving 0.4 + 0.6 * 0.5 = 0.7 and 0.6 + 0.4 * 0.5 = 0.8. The
    // last two rows have a mean of 0 and 1, where one of these divisors would be zero.
    struct Case {
        const char* name;
        float roll, pitch, overall, newRoll, newPitch;
    } cases[] = {
        {"at the mean nothing changes", 0.4f, 0.6f, 0.5f, 0.4f, 0.6f},
        {"zero gives zero", 0.4f, 0.6f, 0, 0, 0},
        {"one gives one", 0.4f, 0.6f, 1, 1, 1},
        {"halfway down", 0.4f, 0.6f, 0.25f, 0.2f, 0.3f},
        {"halfway up", 0.4f, 0.6f, 0.75f, 0.7f, 0.8f},
        {"from zero", 0, 0, 0.5f, 0.5f, 0.5f},
        {"from one", 1, 1, 1, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StoreFolder folder;
        SettingsStart start(folder, PhoneRestarted());
        start.Show(start.controls);
        // The menu is shown, so these moves count as the player's and set the starting pair.
        start.rollSense->SetValue(c.roll);
        start.pitchSense->SetValue(c.pitch);
        start.controls->ChangeRollPitchSensitivityExternal(c.overall);
        // The new values are calculated, so they are compared with a small tolerance, unlike the
        // copied preset values in other tests.
        EXPECT_NEAR(Useful::RollSensitivity, c.newRoll, 1e-6f);
        EXPECT_NEAR(Useful::PitchSensitivity, c.newPitch, 1e-6f);
        EXPECT_NEAR(Settings::GetFloat(C::PitchSenseKey), c.newPitch, 1e-6f);
        EXPECT_NEAR(start.rollSense->value(), c.newRoll, 1e-6f);
        // In each row the mean of the new pair equals the overall value that was asked for, so a
        // slider showing the mean would not jump after the change.
        EXPECT_NEAR(start.controls->GetCrtAverageSensitivity(), (c.newRoll + c.newPitch) / 2, 1e-6f);
    }
}

// Full input at the least sensitivity reaches the full output: the curve ends in the graph's inner corner.
TEST(ControlsMenuTest, TheResponseCurvesEndInTheGraphsInnerCorner) {
    // The two rows differ in both input and output, so the end point can't depend on one
    // particular pair.
    struct Case {
        const char* name;
        Method input, output;
    } cases[] = {
        {"joystick for an angular speed", Method::Joystick, Method::AngSpeed},
        {"tilt for an angle", Method::Tilt, Method::Angle},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StoreFolder folder;
        SettingsStart start(folder, PhoneRestarted());
        C& m = *start.controls;
        // Zero is the least sensitivity. The graphs are read only after the sensitivities, inputs
        // and outputs are all set, as each of them may change the curve.
        m.SetRollSensitivity(0, false);
        m.SetPitchSensitivity(0, false);
        m.SetRollInput(c.input, false);
        m.SetRollOutput(c.output, false);
        m.SetPitchInput(c.input, false);
        m.SetPitchOutput(c.output, false);
        // With a width of 100 and a border of 10, for example, the far inner corner lies 90 from
        // the area's corner on both axes.
        const float inner = m.GraphsWidth - m.GraphsBorder;  // from the area's corner
        // The local positions of dot and area are compared directly, so both must be laid out in
        // the same coordinate space.
        const Vector3 roll = start.rollDots.back()->localPosition(),
                      rollArea = start.rollArea->localPosition();
        EXPECT_NEAR(roll.x, rollArea.x + inner, 1e-3f);
        EXPECT_NEAR(roll.y, rollArea.y + inner, 1e-3f);
        const Vector3 pitch = start.pitchDots.back()->localPosition(),
                      pitchArea = start.pitchArea->localPosition();
        EXPECT_NEAR(pitch.x, pitchArea.x + inner, 1e-3f);
        EXPECT_NEAR(pitch.y, pitchArea.y + inner, 1e-3f);
        // The first point is the origin: the inner corner at the bottom left.
        EXPECT_NEAR(start.rollDots.front()->localPosition().x, rollArea.x + m.GraphsBorder, 1e-3f);
    }
}

TEST(ControlsMenuTest, ASecondStartReadsBackWhatTheFirstStored) {
    // One device for each way of starting: the desktop without touch, which stores few keys, and a
    // phone, which stores them all.
    for (const Machine& device : {Machine{}, Phone(27)}) {
        SCOPED_TRACE(device.os);
        StoreFolder folder;
        std::string first;
        {
            SettingsStart start(folder, device);
            // Kept as text because the record belongs to the start, which ends with this block.
            first = start.controls->StartRecord().Summary();
        }
        SettingsStart again(folder, device);
        // Only the empty custom presets of a phone, which stay unstored until the player fills them.
        EXPECT_EQ(again.controls->StartRecord().DefaultsTaken(), device.desktop ? 0 : 2);
        // The same text from both starts means that each value was read back as it was written and
        // that the second start converted nothing.
        EXPECT_EQ(again.controls->StartRecord().Summary(), first);
    }
}

}  // namespace
