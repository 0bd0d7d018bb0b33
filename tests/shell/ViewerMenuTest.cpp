// The aircraft viewer: showing and hiding, the figures in their units, gear and flaps or tilting wings,
// doors, the interior and the liveries.
#include <gtest/gtest.h>

#include "ai/BaseTrafficItem.h"
#include "flight/VTOLPhysics.h"
#include "tests/shell/ViewerFixture.h"

using namespace engine;
using namespace shelltest;

namespace {

// Drives the viewer menu through its buttons and compares labels, lamps, click counts and the
// aircraft's own state. Every fixture test starts from a new ViewerScene with the menu hidden, so
// it must show the menu before pressing anything. The twin is selected on showing, and the jet
// only after its record's button is pressed. A gear toggle is refused while the gear moves, so
// tests wait for the animation to end before they toggle again. A refused press is recognised by
// an unchanged click count.
class ViewerMenuTest : public ::testing::Test {
protected:
    ViewerScene v;
    MenuAircraft* menu() { return v.viewer; }
};

TEST(ViewerFormats, SpeedsAndDistancesShowEveryUnitWithTheirConversions) {
    // 100 m/s: 360 km/h, 194.384 kn, 223.694 mph; 10 m = 32.8084 ft.
    EXPECT_EQ(MenuAircraft::GetSpeedString(100), "360 km/h\n194 kn   224 mph");
    // The flag picks the layout: one line with one decimal for lengths, or two lines of whole
    // numbers for runways. 950 m is 3116.8 ft, shown as 3117.
    EXPECT_EQ(MenuAircraft::GetDistString(10, true), "10.0 m   32.8 ft");
    EXPECT_EQ(MenuAircraft::GetDistString(950, false), "950 m\n3117 ft");
}

TEST_F(ViewerMenuTest, TheFirstShowingKeepsEveryAircraftUntilTheDeepFadeOutEnds) {
    // The component is added if the template has none, so the last check always has something to
    // look at.
    auto* traffic = v.twin->GetComponent<BaseTrafficItem>();
    if (!traffic) traffic = v.twin->gameObject()->AddComponent<BaseTrafficItem>();
    // The fade must be under way before the menu shows, because the first showing keeps both
    // aircraft active only while the deep fade-out lasts.
    v.s.ui->FadeOut(false);
    v.Show(true);
    ASSERT_TRUE(v.s.ui->IsDeepFadeOut());
    EXPECT_TRUE(menu()->AtStart());
    EXPECT_EQ(menu()->SelectedAircraft(), 0);
    EXPECT_TRUE(v.twin->gameObject()->activeSelf());
    EXPECT_TRUE(v.vtol->gameObject()->activeSelf())
        << "hidden behind the fade while the first showing is prepared";
    // FramesUntil gives -1 when the condition never held, hence the check for more than 0. The
    // further frame lets the menu react to the end of the fade.
    ASSERT_GT(v.s.FramesUntil([&] { return !v.s.ui->IsDeepFadeOut(); }), 0);
    v.s.Frames(1);
    EXPECT_FALSE(menu()->AtStart());
    EXPECT_TRUE(v.twin->gameObject()->activeSelf());
    EXPECT_FALSE(v.vtol->gameObject()->activeSelf());
    EXPECT_TRUE(v.twin->ShowcasedInViewer);
    EXPECT_TRUE(v.vtol->ShowcasedInViewer);
    EXPECT_FALSE(traffic->enabled()) << "the traffic no longer refreshes a showcase";
}

TEST_F(ViewerMenuTest, AFreshViewerMissionResetsTheOrbitAndASecondShowingDoesNot) {
    FollowCams* cams = v.Cams();
    // Starting from false makes both changes visible: showing turns it on and hiding puts the old
    // value back.
    cams->ZoomCloseIn = false;
    // Activated directly and not through Show, because the field of view has to be read before a
    // frame lets the orbit's placement change it.
    v.viewer->SetActive(true);
    EXPECT_EQ(cams->MainCamera()->fieldOfView, 40) << "the orbit's placement then takes the pivot's";
    v.s.Frames(1);
    EXPECT_EQ(cams->OrbitAngles().x, 135);
    EXPECT_EQ(cams->OrbitAngles().y, 13);
    EXPECT_EQ(cams->OrbitDesiredDistance(), 61);
    EXPECT_TRUE(cams->ZoomCloseIn) << "the viewer orbits close in";
    v.Show(false);
    EXPECT_FALSE(cams->ZoomCloseIn) << "restored on hiding";
    // -1 stands for no selection while the menu is hidden.
    EXPECT_EQ(menu()->SelectedAircraft(), -1);

    // The other aircraft is still off from the first showing: the player's orbit is kept.
    cams->SetOrbit(30, 20, 40);
    v.Show(true);
    EXPECT_FALSE(menu()->AtStart());
    EXPECT_EQ(menu()->SelectedAircraft(), 0);
    EXPECT_EQ(cams->OrbitAngles().x, 20);
    EXPECT_EQ(cams->OrbitDesiredDistance(), 30);
}

TEST_F(ViewerMenuTest, FiguresOfTheSelectedAircraft) {
    // The figures are set before the showing, which is when the menu writes them into its labels.
    // 22 m is 72.18 ft, shown as 72.2; -1.24 is shown as -1.2; the thrust ratio is the
    // acceleration times 0.1, so 4.5 gives 0.45.
    v.twin->InfoLength = 22;
    v.twin->GLimitPositive = 3.2f;
    v.twin->GLimitNegative = -1.24f;
    v.twin->MaxThrustAcc = 4.5f;
    v.Show(true);
    EXPECT_EQ(v.Text(menu()->Name), "TwinTurboprop");
    EXPECT_EQ(v.Text(menu()->Description), "TWIN TURBOPROP");
    EXPECT_EQ(v.Text(menu()->Length), "22.0 m   72.2 ft");
    EXPECT_EQ(v.Text(menu()->GLimits), "+3.2  / -1.2");
    EXPECT_EQ(v.Text(menu()->TWRatio), "0.45");
    // Expected through the menu's own formatter, so the test does not depend on the speed written
    // in the template.
    EXPECT_EQ(v.Text(menu()->StallSpeed), MenuAircraft::GetSpeedString(v.twin->StallSpeed));
    EXPECT_EQ(v.Text(menu()->LandingGearTitle), "LND.GEAR\n& FLAPS");
    EXPECT_TRUE(v.viewer->Data[0].Button->AreFrontSpritesEnabled());
    EXPECT_FALSE(v.viewer->Data[1].Button->AreFrontSpritesEnabled());
}

TEST_F(ViewerMenuTest, SelectingComesOnlyFromARecordsButtonForAnotherAircraft) {
    v.Show(true);
    int clicks = v.s.Clicks();
    // Called directly to pass button objects that must be turned down; both leave the selection
    // and the click count alone.
    menu()->OnSelectAircraft(v.viewer->Buttons[0]->gameObject());      // belongs to no record
    menu()->OnSelectAircraft(v.viewer->Data[0].Button->gameObject());  // already selected
    EXPECT_EQ(menu()->SelectedAircraft(), 0);
    EXPECT_EQ(v.s.Clicks(), clicks);
    // The accepted way: the message carries the record's own button, the selection moves to 1, one
    // click sounds and the aircraft change places.
    v.viewer->Data[1].Button->BttnMessage->Click();
    v.s.Frames(1);
    EXPECT_EQ(menu()->SelectedAircraft(), 1);
    EXPECT_EQ(v.s.Clicks(), clicks + 1);
    EXPECT_TRUE(v.vtol->gameObject()->activeSelf());
    EXPECT_FALSE(v.twin->gameObject()->activeSelf());
    EXPECT_EQ(v.Text(menu()->LandingGearTitle), "LND.GEAR\n& WINGS");
}

TEST_F(ViewerMenuTest, AVTOLAircraftWithItsGearDownShowsHoverFiguresUntilTheGearIsRaised) {
    v.Show(true);
    v.viewer->Data[1].Button->BttnMessage->Click();
    v.s.Frames(1);
    auto* jet = dynamic_cast<VTOLPhysics*>(v.vtol);
    ASSERT_NE(jet, nullptr);
    // The hover figures depend on the gear being down, so the test stops here if the jet was
    // parked otherwise.
    ASSERT_TRUE(jet->GearDownOrLowering());
    // These five give way to the same hover text. The thrust ratio is checked apart, because it
    // keeps its number and only gains the suffix.
    for (const engine::Ref<UILabel>* l : {&menu()->StallSpeed, &menu()->TakeoffSpeed, &menu()->LandingSpeed,
                                          &menu()->TakeoffDist, &menu()->LandingDist})
        EXPECT_EQ(v.Text(*l), "0  (VTOL)");
    EXPECT_EQ(v.Text(menu()->TWRatio), Format("{0:F2}  (VTOL)", jet->MaxThrustAcc * 0.1f));

    v.Press(MenuAircraft::IdxLndGearBttn);
    ASSERT_FALSE(jet->GearDownOrLowering()) << "the gear toggle was refused";
    // The labels change with the press, while the gear is still on its way up: the figures follow
    // the direction chosen and not the end of the movement.
    EXPECT_EQ(v.Text(menu()->StallSpeed), MenuAircraft::GetSpeedString(jet->StallSpeed));
    EXPECT_EQ(v.Text(menu()->TakeoffDist), MenuAircraft::GetDistString(jet->InfoTakeoffDist, false));
    EXPECT_EQ(v.Text(menu()->TWRatio), Format("{0:F2}", jet->MaxThrustAcc * 0.1f));
    EXPECT_FLOAT_EQ(jet->NormalizedTgtThrustAng(), 0) << "the wings go forward with the gear";
    // The next toggle would be refused while the clip plays. 400 frames of 0.05 s allow 20 s for
    // it.
    ASSERT_GT(v.s.FramesUntil([&] { return !jet->GearAnimPlaying(); }, 400), 0);
    v.Press(MenuAircraft::IdxLndGearBttn);
    EXPECT_TRUE(jet->GearDownOrLowering());
    EXPECT_FLOAT_EQ(jet->NormalizedTgtThrustAng(), 1) << "and tilt to hover as it comes down";
    EXPECT_EQ(v.Text(menu()->StallSpeed), "0  (VTOL)");
}

TEST_F(ViewerMenuTest, TheGearToggleMovesTheFlapsAndARefusedToggleChangesNothing) {
    v.Show(true);
    AircraftPhysics* a = v.twin;
    ASSERT_TRUE(a->GearDownOrLowering());
    v.Press(MenuAircraft::IdxLndGearBttn);
    EXPECT_FALSE(a->GearDownOrLowering());
    EXPECT_EQ(a->FlapsIndex(), 0);
    // The gear is still moving: the aircraft refuses, the flaps and the sound stay.
    a->SetFlapsIndex(1);
    int clicks = v.s.Clicks();
    v.Press(MenuAircraft::IdxLndGearBttn);
    EXPECT_EQ(a->FlapsIndex(), 1);
    EXPECT_EQ(v.s.Clicks(), clicks);
    // From here the gear is at rest, so the next press is accepted. The extra frame below
    // refreshes the lamp.
    ASSERT_GT(v.s.FramesUntil([&] { return !a->GearAnimPlaying(); }, 400), 0);
    v.s.Frames(1);
    EXPECT_FALSE(v.Lit(MenuAircraft::IdxLndGearBttn)) << "dark with the gear up";
    v.Press(MenuAircraft::IdxLndGearBttn);
    // Lowering the gear sets full flaps, just as raising it set index 0.
    EXPECT_EQ(a->FlapsIndex(), a->IdxFlapsFull);
    // Flickering while the gear comes down, lit once it is down.
    bool seenLit = false, seenDark = false;
    // At most 20 frames, or 1 s, are sampled while the gear moves. Each frame sets one of the two
    // flags, so both are true only if the lamp changed in that time.
    for (int i = 0; i < 20 && a->GearAnimPlaying(); ++i) {
        v.s.Frames(1);
        (v.Lit(MenuAircraft::IdxLndGearBttn) ? seenLit : seenDark) = true;
    }
    EXPECT_TRUE(seenLit && seenDark);
    ASSERT_GT(v.s.FramesUntil([&] { return !a->GearAnimPlaying(); }, 400), 0);
    v.s.Frames(1);
    EXPECT_TRUE(v.Lit(MenuAircraft::IdxLndGearBttn));
}

TEST_F(ViewerMenuTest, DoorsToggleTogetherOnlyFromAllClosedOrAllOpen) {
    // Both the authored flag and the present state are open, so the 0 expected after showing
    // proves that the menu closed the door.
    v.doors->DoorsOperations[0].OpenInViewerMenu = true;
    v.doors->DoorsOperations[0].crtDoorState = Interior::DoorState::Open;
    v.Show(true);
    EXPECT_EQ(menu()->GetDoorsStates(), 0) << "a door authored open is closed on showing";
    EXPECT_FALSE(v.Lit(MenuAircraft::IdxDoorsBttn));
    v.Press(MenuAircraft::IdxDoorsBttn);
    // A reference to the live list, so the checks further down see the doors as they are after
    // each press.
    auto& ops = v.doors->DoorsOperations;
    EXPECT_EQ(ops[0].crtDoorState, Interior::DoorState::Open);
    EXPECT_EQ(ops[1].crtDoorState, Interior::DoorState::Open);
    EXPECT_EQ(ops[2].crtDoorState, Interior::DoorState::Closed) << "the removable door takes no part";
    // 0 means all doors that take part are closed and 10 all open; anything between is DoorsMixed.
    EXPECT_EQ(menu()->GetDoorsStates(), 10);
    v.s.Frames(1);
    EXPECT_TRUE(v.Lit(MenuAircraft::IdxDoorsBttn));

    // This is the member by which the pair is counted, so jamming it turns 10 into DoorsMixed.
    ops[1].crtDoorState = Interior::DoorState::JammedClosed;
    EXPECT_EQ(menu()->GetDoorsStates(), MenuAircraft::DoorsMixed);
    int clicks = v.s.Clicks();
    // With mixed doors there is no common state to toggle from: the open door stays open and no
    // click sounds.
    v.Press(MenuAircraft::IdxDoorsBttn);
    EXPECT_EQ(ops[0].crtDoorState, Interior::DoorState::Open);
    EXPECT_EQ(v.s.Clicks(), clicks);
    bool seenLit = false, seenDark = false;
    // 20 frames of 0.05 s give the lamp 1 s to show both of its states.
    for (int i = 0; i < 20; ++i) {
        v.s.Frames(1);
        (v.Lit(MenuAircraft::IdxDoorsBttn) ? seenLit : seenDark) = true;
    }
    EXPECT_TRUE(seenLit && seenDark) << "mixed doors flicker";
}

TEST_F(ViewerMenuTest, ThreeLiveryPressesComeBackToTheFirst) {
    v.Show(true);
    ButtonGeneric* b = v.viewer->Buttons[MenuAircraft::IdxLiveryBttn].get();
    EXPECT_EQ(b->LabelText(), "DEFAULT");
    MatIllumOcc* mat = v.twin->GetComponent<MatIllumOcc>();
    const char* expected[] = {"1ST ALT.", "2ND ALT.", "DEFAULT"};
    // Press i leads to livery (i + 1) % 3. The first gives index 1, "1ST ALT." with AircraftWhite;
    // the third gives (2 + 1) % 3 = 0, "DEFAULT" with AircraftLivery again.
    for (int i = 0; i < 3; ++i) {
        v.Press(MenuAircraft::IdxLiveryBttn);
        EXPECT_EQ(b->LabelText(), expected[i]);
        EXPECT_EQ(mat->GetLiveryMaterial()->name(), ViewerScene::TwinLiveries[(i + 1) % 3]);
    }
}

TEST_F(ViewerMenuTest, AnAircraftWithoutLiveriesHasADisabledEmptyLiveryButtonAndPressesDoNothing) {
    v.Show(true);
    // The jet has no entry in the manager's preparation list, so its livery count is zero.
    v.viewer->Data[1].Button->BttnMessage->Click();
    v.s.Frames(1);
    ButtonGeneric* b = v.viewer->Buttons[MenuAircraft::IdxLiveryBttn].get();
    EXPECT_EQ(b->LabelText(), "");
    EXPECT_FALSE(b->GetComponent<UIButton>()->isEnabled());
    int clicks = v.s.Clicks();
    menu()->OnLivery();  // the button is only disabled: a press from code must not divide by zero
    EXPECT_EQ(v.s.Clicks(), clicks);
    EXPECT_EQ(b->LabelText(), "");
}

TEST_F(ViewerMenuTest, TheInteriorButtonSwitchesTheNearCamera) {
    v.Show(true);
    EXPECT_FALSE(v.Lit(MenuAircraft::IdxInteriorBttn));
    // The lamp stands for the interior view: the first press switches it on, and the second must
    // bring back the outside view and darken the lamp.
    v.Press(MenuAircraft::IdxInteriorBttn);
    EXPECT_TRUE(v.Lit(MenuAircraft::IdxInteriorBttn));
    v.Press(MenuAircraft::IdxInteriorBttn);
    EXPECT_FALSE(v.Lit(MenuAircraft::IdxInteriorBttn));
}

}  // namespace
