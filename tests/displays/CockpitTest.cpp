// The cockpit of the first aircraft: the screens of the seat's preset, the one HUD moved between the
// glasses and the outside head-up view, the folding glasses and the controls set on entering.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/ui/UIWidget.h"
#include "tests/displays/CockpitFixture.h"

using namespace engine;

namespace {

using Names = std::vector<std::string>;

// Entering the seat shows its first preset. Each step then goes on to the next, and after the last
// comes a state without screens before the first returns.
TEST_F(CockpitFixture, TwoCaptainPresetsCycleThroughNoScreensBackToTheFirst) {
    cockpit->SwitchHUDAndScreens(Pivot::Captain);
    EXPECT_EQ(Shown(), (Names{"PFD", "GYRO"}));
    struct Step {
        Names shown;
        int crt, total;
    } steps[] = {{{"PFDCompass", "GYRO"}, 2, 2},
                 {{"", ""}, 0, 2},
                 {{"PFD", "GYRO"}, 1, 2},
                 {{"PFDCompass", "GYRO"}, 2, 2}};
    int n = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(++n);
        cockpit->UseScreensPreset(true);
        Frames(1);
        EXPECT_EQ(Shown(), s.shown);
        // Presets are counted from 1, and 0 stands for no screens. Starting from -1 makes sure
        // that both values were written by the call.
        int crt = -1, total = -1;
        cockpit->GetUsedScreensPreset(crt, total);
        EXPECT_EQ(crt, s.crt);
        EXPECT_EQ(total, s.total);
    }
}

TEST_F(CockpitFixture, OutsideTheHUDMovesToItsSlotWithoutScreens) {
    cockpit->SwitchHUDAndScreens(Pivot::Captain);
    ASSERT_EQ(Container()->transform()->parent(), SlotPivot(Pivot::Captain));
    EXPECT_TRUE(Container()->activeSelf());
    // Read while the HUD is on the captain's glass, to compare with the doubled height outside and
    // with the height after coming back.
    const float clip = hud->DefaultClippingHeight();
    EXPECT_EQ(hud->GyroTapeValPerInterval, 5);

    cockpit->SwitchHUDAndScreens(Pivot::Outside);
    EXPECT_EQ(Shown(), (Names{"", ""}));
    EXPECT_EQ(Container()->transform()->parent(), SlotPivot(Pivot::Outside));
    EXPECT_TRUE(Container()->activeSelf());
    EXPECT_FLOAT_EQ(hud->CompassPanel->clipRange.w, 2 * clip);
    EXPECT_EQ(hud->GyroTapeValPerInterval, cockpit->OutsideHUDValPerInterval);
    int crt = -1, total = -1;
    cockpit->GetUsedScreensPreset(crt, total);
    EXPECT_EQ(total, 0) << "no presets outside";

    // Going back must undo everything the outside view changed: screens, parent, clipping height
    // and tape interval. One HUD serves all slots, so a value left over would show on the glass.
    cockpit->SwitchHUDAndScreens(Pivot::Captain);
    EXPECT_EQ(Shown(), (Names{"PFD", "GYRO"}));
    EXPECT_EQ(Container()->transform()->parent(), SlotPivot(Pivot::Captain));
    EXPECT_FLOAT_EQ(hud->CompassPanel->clipRange.w, clip);
    EXPECT_EQ(hud->GyroTapeValPerInterval, 5);
}

TEST_F(CockpitFixture, OtherPointsInsideShowTheirPresetsButNoHUD) {
    cockpit->SwitchHUDAndScreens(Pivot::Captain);
    cockpit->SwitchHUDAndScreens(Pivot::OtherInterior);
    EXPECT_EQ(Shown(), (Names{"HSI", "LVL"}));
    EXPECT_FALSE(Container()->activeSelf());
    // With no slot for this point the HUD is hidden and parked under the cockpit itself, not left
    // on the captain's glass.
    EXPECT_EQ(Container()->transform()->parent(), cockpit->CockpitTransform.get());
    cockpit->SwitchHUDAndScreens(Pivot::None);
    EXPECT_EQ(Shown(), (Names{"", ""}));
}

TEST_F(CockpitFixture, ScreensShutOffNeverShowsScreens) {
    cockpit->ScreensShutOff = true;
    for (Pivot p : {Pivot::Captain, Pivot::Copilot, Pivot::OtherInterior}) {
        cockpit->SwitchHUDAndScreens(p);
        // Stepping through the presets must not bring the screens back either.
        cockpit->UseScreensPreset(true);
        EXPECT_EQ(Shown(), (Names{"", ""}));
    }
}

TEST_F(CockpitFixture, AShortPresetOrAnIndexPastTheTemplatesLeavesTheSlotEmpty) {
    // The captain's preset has one entry for two slots, and the copilot's first entry is past the
    // ten templates. Each fault costs only its own slot: the copilot's second slot still shows
    // PFD.
    missions->VehiclesPrep[0].ScreensPresets = {{Pivot::Captain, {1}, true}, {Pivot::Copilot, {99, 0}, true}};
    // Declared before the switches, since both messages are logged while they run.
    LogCapture log;
    cockpit->SwitchHUDAndScreens(Pivot::Captain);
    EXPECT_EQ(Shown(), (Names{"GYRO", ""}));
    cockpit->SwitchHUDAndScreens(Pivot::Copilot);
    EXPECT_EQ(Shown(), (Names{"", "PFD"}));
    EXPECT_TRUE(log.Contains("entries for 2 slots"));
    EXPECT_TRUE(log.Contains("past the 10 screen templates"));
}

TEST_F(CockpitFixture, TheThreatScreenGivesTheSlotBackOnlyIfItStillShowsIt) {
    // Template 6 is MAP, and slot 1 is the one where the captain's preset shows GYRO, the screen
    // that must return when the threat screen is taken away.
    cockpit->IdxPrefabScreenDTC = 6;
    cockpit->IdxSlotScreenDTCCaptain = 1;
    cockpit->SwitchHUDAndScreens(Pivot::Captain);
    cockpit->SetResetScreenDTC(true);
    EXPECT_EQ(Shown(), (Names{"PFD", "MAP"}));
    cockpit->SetResetScreenDTC(false);
    EXPECT_EQ(Shown(), (Names{"PFD", "GYRO"}));
    // Another screen in the slot is not the threat screen's to give back.
    cockpit->SlotsCockpitScreens[1].CreateScreen(aircraft, 2, cockpit->ScreensPrefabsNames);
    // Slot 1 now shows template 2, HSI, so the reset must leave it alone and not put GYRO back
    // over it.
    cockpit->SetResetScreenDTC(false);
    EXPECT_EQ(Shown(), (Names{"PFD", "HSI"}));
}

TEST_F(CockpitFixture, AGlassFoldsAndUnfoldsAtItsSpeedAndIgnoresASecondToggle) {
    cockpit->SwitchHUDAndScreens(Pivot::Captain);
    AircraftCockpit::SlotHUD* slot = cockpit->SlotHoldingHUD();
    ASSERT_NE(slot, nullptr);
    // The states seen here are 1 for up, 0 for folded, -1 for folding and -2 for unfolding. The
    // negative ones last while the glass moves, and a toggle during them does nothing.
    EXPECT_EQ(cockpit->HUDCrtState(), 1);
    cockpit->OnToggleHUD();
    EXPECT_EQ(cockpit->HUDCrtState(), -1);
    EXPECT_FALSE(Container()->activeSelf());
    cockpit->OnToggleHUD();  // while folding: ignored
    EXPECT_EQ(cockpit->HUDCrtState(), -1);
    // 85 degrees at 90 per second: under a second.
    Frames(40);
    EXPECT_EQ(cockpit->HUDCrtState(), -1);
    // 85 degrees at 1.8 a frame take 48 frames. After 40 the glass is only at 72 and still
    // folding; after 50 it has arrived.
    Frames(10);
    EXPECT_EQ(cockpit->HUDCrtState(), 0);
    EXPECT_NEAR(slot->Glass()->localEulerAngles().x, 85, 0.01f);
    EXPECT_FALSE(Container()->activeSelf());

    cockpit->OnToggleHUD();
    EXPECT_EQ(cockpit->HUDCrtState(), -2);
    Frames(40);
    EXPECT_FALSE(Container()->activeSelf()) << "shown only once the glass is up";
    Frames(10);
    EXPECT_EQ(cockpit->HUDCrtState(), 1);
    EXPECT_TRUE(Container()->activeSelf());
}

TEST_F(CockpitFixture, TheGlassesDeployAgainOnlyForTheSlotHoldingTheHUD) {
    cockpit->SwitchHUDAndScreens(Pivot::Captain);
    // Folds the copilot's glass as well, although the HUD is on the captain's, so the HUD then
    // moves to a glass that is already down.
    cockpit->TogglePilotHUDs(false);
    Frames(50);
    // The HUD goes to the copilot's folded glass: hidden until it is up.
    cockpit->SwitchHUDAndScreens(Pivot::Copilot);
    EXPECT_FALSE(Container()->activeSelf());
    // The same call now unfolds, and the HUD appears once the copilot's glass is up.
    cockpit->TogglePilotHUDs(false);
    Frames(50);
    EXPECT_TRUE(Container()->activeSelf());
    EXPECT_EQ(Container()->transform()->parent(), SlotPivot(Pivot::Copilot));
}

TEST_F(CockpitFixture, ASecondInitialisationKeepsTheFoldedGlassFolded) {
    cockpit->SwitchHUDAndScreens(Pivot::Captain);
    cockpit->OnToggleHUD();
    Frames(50);
    ASSERT_EQ(cockpit->HUDCrtState(), 0);
    cockpit->ExplicitInit();  // as a mission's creation call after its own initialisation
    EXPECT_EQ(cockpit->HUDCrtState(), 0);
    cockpit->OnToggleHUD();
    Frames(50);
    EXPECT_EQ(cockpit->HUDCrtState(), 1);
    // The glass was at its folded angle during the second initialisation. Had that been taken as
    // the rest position, unfolding would end there and not at 0.
    EXPECT_NEAR(cockpit->SlotHoldingHUD()->Glass()->localEulerAngles().x, 0, 0.01f)
        << "back where it was authored";
}

TEST_F(CockpitFixture, EnteringSetsTheLeversWhereTheAircraftHasThem) {
    // Stopped engines, gear down.
    Frames(1);
    for (auto& e : aircraft->Engines) e.RPM = 0;
    // Turned to an angle none of the checks expects, so a match can only come from entering the
    // view and not from where the levers happened to stand.
    for (Transform* t :
         {cockpit->ThrustLevers[0].get(), cockpit->EngineButtonLevers[0].get(), cockpit->GearLever.get()})
        t->SetLocalEulerAngles({7, 0, 0});
    cockpit->PrepareForInsideView(true);
    EXPECT_TRUE(cockpit->IsInside());
    EXPECT_NEAR(cockpit->ThrustLevers[0]->localEulerAngles().x, cockpit->ThrustIdleAngleX, 0.01f);
    EXPECT_NEAR(cockpit->EngineButtonLevers[0]->localEulerAngles().x, cockpit->EngineOffAngle, 0.01f);
    ASSERT_TRUE(aircraft->GearDown);
    EXPECT_NEAR(cockpit->GearLever->localEulerAngles().x, cockpit->GearDownAngleX, 0.01f);
    EXPECT_TRUE(cockpit->GearDownLight->gameObject()->activeSelf());
    // A running engine's lever goes on.
    aircraft->Engines[1].RPM = 500;
    cockpit->PrepareForInsideView(true);
    // Euler angles can read as 340 for -20, so the difference is taken around the circle.
    EXPECT_NEAR(
        Mathf::DeltaAngle(cockpit->EngineButtonLevers[1]->localEulerAngles().x, cockpit->EngineOnAngle), 0,
        0.01f);
    // The gear is still down, so the light goes out because the view left, not because the gear
    // changed.
    cockpit->PrepareForInsideView(false);
    EXPECT_FALSE(cockpit->GearDownLight->gameObject()->activeSelf());
}

// Nothing here calls the cockpit directly. Selecting a camera point and running frames has to pass
// the matching pivot on, with the head-up view in front counting as Outside.
TEST_F(CockpitFixture, TheCameraTellsTheCockpitWhereTheViewIs) {
    ASSERT_TRUE(cams->SelectCamPivot(F::Cockpit_Captain, true, CamPivot::Grouping::Any));
    Frames(2);
    EXPECT_EQ(cockpit->CrtPivotType(), Pivot::Captain);
    EXPECT_TRUE(cockpit->IsInside());
    EXPECT_EQ(Shown(), (Names{"PFD", "GYRO"}));
    ASSERT_TRUE(cams->SelectCamPivot(F::Front_HUD, true, CamPivot::Grouping::Any));
    Frames(2);
    EXPECT_EQ(cockpit->CrtPivotType(), Pivot::Outside);
    EXPECT_EQ(Container()->transform()->parent(), SlotPivot(Pivot::Outside));
}

}  // namespace

namespace {

// A glass folded by its clip: the animation moves it, the slot only reads where it is.
TEST_F(CockpitFixture, WithAClipTheAnimationMovesTheGlass) {
    auto* anim = aircraft->GetComponent<Animation>();
    ASSERT_NE(anim, nullptr);
    // A local object that the animation receives by pointer. The animation belongs to the world
    // and outlives this scope, so the clip is removed by name at the end of the test.
    AnimationClip clip("GlassFold");
    clip.wrapMode = WrapMode::ClampForever;
    // Turns the captain's glass from 0 to 60 degrees in one second, so 25 frames of 0.02 s should
    // stand near 30.
    clip.SetCurve("Cockpit/GlassCaptain", AnimatedProperty::LocalEulerX, AnimationCurve::Linear(0, 0, 1, 60));
    anim->AddClip(&clip, "GlassFold");
    AircraftCockpit::SlotHUD& slot = cockpit->SlotsHUDs[0];
    ASSERT_EQ(slot.TypePivot, Pivot::Captain);
    // The name and layer must be set before Init, which looks up the clip's state by them.
    slot.AnimRetractClipName = "GlassFold";
    slot.AnimClipIdx = 3;
    slot.Init(anim);
    ASSERT_NE(slot.animState, nullptr);
    EXPECT_EQ(slot.animState->layer, 3);
    // Matches the angle at which the clip ends, so the slot, which judges by where the glass is,
    // can tell that it is folded.
    slot.RetractedAngleX = 60;

    cockpit->SwitchHUDAndScreens(Pivot::Captain);
    cockpit->OnToggleHUD();
    Frames(25);  // half the clip
    EXPECT_EQ(slot.CrtState, -1);
    EXPECT_NEAR(slot.Glass()->localEulerAngles().x, 30, 2);
    // 55 frames in all are 1.1 s, just past the end of the clip; ClampForever keeps the glass at
    // the last angle from there on.
    Frames(30);
    EXPECT_EQ(slot.CrtState, 0);
    cockpit->OnToggleHUD();
    Frames(55);
    EXPECT_EQ(slot.CrtState, 1);
    // Measured around the circle, so a glass a fraction below 0 that reads just under 360 still
    // counts as up.
    EXPECT_NEAR(Mathf::DeltaAngle(0, slot.Glass()->localEulerAngles().x), 0, 0.5f);
    EXPECT_TRUE(Container()->activeSelf());
    anim->RemoveClip("GlassFold");
}

}  // namespace
