// The panel's camera controls: the stored views per body type, special views, the remote-control views,
// the information block's buttons and labels, and the camera key.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/ScriptedInput.h"
#include "engine/ui/UILabel.h"
#include "gameui/ButtonGeneric.h"
#include "gameui/ModuleCommonUI.h"
#include "tests/gameui/ClickCounter.h"
#include "tests/gameui/PanelFixture.h"

namespace gameuitest {
namespace {

using Cu = CamPivot::Customize;
using G = CamPivot::Grouping;

// The information block: the default-view button and the two customisation buttons with their labels.
struct CamInfo {
    // Builds the block under the panel's object and hands each piece to the panel. The tests
    // construct it before Start, so the panel has its buttons and labels by then. The reset is a
    // bare transform with no label; only its visibility and height are checked.
    explicit CamInfo(PanelScene& s) {
        GameObject* block = s.world.Create("Cams", s.panelObject->transform());
        reset = s.world.Create("Reset", block->transform())->transform();
        zoom = Button(s, block, "Zoom");
        lookAt = Button(s, block, "LookAt");
        s.panel->CamSetDefaultBttn = reset;
        s.panel->CamSetZoomModeBttn = zoom;
        s.panel->CamSetLookAtPointBttn = lookAt;
        s.panel->CamLabel = s.world.Create("CamLabel", block->transform())->AddComponent<UILabel>();
        s.panel->CamNameLabel = s.world.Create("CamName", block->transform())->AddComponent<UILabel>();
    }
    // The starting x of 50 matches neither position the layout test expects, 0 or -64, so a button
    // the panel failed to move would be noticed.
    static ButtonGeneric* Button(PanelScene& s, GameObject* parent, const char* name) {
        GameObject* go = s.world.Create(name, parent->transform());
        auto* b = go->AddComponent<ButtonGeneric>();
        b->Label = s.world.Create("Label", go->transform())->AddComponent<UILabel>();
        go->transform()->SetLocalPosition({50, 18, 0});
        return b;
    }
    Transform* reset;
    ButtonGeneric* zoom;
    ButtonGeneric* lookAt;
};

TEST(PanelCamerasTest, ASpecialViewIsNotStoredAndTheNextLinkReturnsToTheStoredView) {
    PanelScene s;
    s.cams->CamFlavours = {Flavour::Forward_Floating, Flavour::Forward_Attached, Flavour::Special,
                           Flavour::Invalid};
    s.AddBody("Plane", PhysTypeSystem::Aircraft,
              {Flavour::Forward_Floating, Flavour::Forward_Attached, Flavour::Special});
    s.AddModule("Pilot", Mechanism::AircraftPilot);
    s.Start();
    s.panel->ChangeCamera(Flavour::Forward_Attached);
    EXPECT_EQ(s.panel->GetStoredCamFlavour(PhysTypeSystem::Aircraft), Flavour::Forward_Attached);
    // Steps from Forward_Attached to the next entry of CamFlavours, which is Special. The plane
    // needs a pivot for each of these views, hence the same three in AddBody.
    s.panel->OnNextCamera();
    ASSERT_EQ(s.cams->CrtCamPivot()->Flavo, Flavour::Special);
    ASSERT_TRUE(s.cams->IsCrtPivotSpecial());
    EXPECT_EQ(s.panel->GetStoredCamFlavour(PhysTypeSystem::Aircraft), Flavour::Forward_Attached);
    // Linking again picks the view from the store, so it lands on Forward_Attached and not on the
    // Special view in use just before.
    s.panel->LinkToControllable(-1, nullptr);
    EXPECT_EQ(s.cams->CrtCamPivot()->Flavo, Flavour::Forward_Attached);
    // A change of camera tells every module.
    s.TakeLog();
    s.panel->ChangeCamera(Flavour::Forward_Floating);
    // The log was emptied just before the change, so start-up and relink entries are gone and one
    // module gives exactly one entry.
    EXPECT_EQ(s.TakeLog(), std::vector<std::string>{"Pilot ResetOnLinkOrCamChanged"});
}

TEST(PanelCamerasTest, WhileARemoteAircraftIsFlownEveryViewIsARemoteOne) {
    const std::initializer_list<Flavour> views = {Flavour::Forward_Floating, Flavour::Forward_Attached,
                                                  Flavour::Remote_HUD,       Flavour::Remote_Drop,
                                                  Flavour::Remote_Hook,      Flavour::Remote_Incoming};
    PanelScene s;
    s.AddBody("Plane", PhysTypeSystem::Aircraft, views);
    TestSeat* other = s.AddBody("Other", PhysTypeSystem::Aircraft, views);
    auto* common = s.AddModule<ModuleCommonUI>("Common");
    s.Start();
    // Handing over another body's physics system starts remote control; the player's own seat
    // remains the direct one.
    common->UseRemote(other->GetPhysSystem());
    ASSERT_TRUE(s.panel->IsRemoteInUse());
    struct Case {
        Flavour requested, used;
        G group;
    } cases[] = {
        {Flavour::Incoming_Missile, Flavour::Remote_Incoming, G::RemoteIncoming},
        {Flavour::Cargo_Drop_Behind, Flavour::Remote_Drop, G::RemoteAirdrop},
        {Flavour::Cargo_Hook_Behind, Flavour::Remote_Hook, G::RemoteHook},
        {Flavour::Forward_Attached, Flavour::Remote_HUD, G::RemoteDefault},
        {Flavour::Invalid, Flavour::Remote_HUD, G::RemoteDefault},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.requested));
        // The request is translated, not obeyed: Forward_Attached exists on the flown body, yet
        // Remote_HUD is used. Invalid, which asks for no particular view, gets the same default.
        // The group passed is Any, and the panel narrows it to the one matching the view.
        s.panel->ResetCamViews(nullptr, c.requested, G::Any);
        EXPECT_EQ(s.cams->CrtCamPivot()->Flavo, c.used);
        EXPECT_EQ(s.cams->GroupPivots(), c.group);
    }
    // Back in its own seat the stored view returns.
    common->UseRemote(common->GetDirectCtrlPhys());
    EXPECT_FALSE(s.panel->IsRemoteInUse());
    s.panel->ResetCamViews(nullptr, Flavour::Invalid, G::Any);
    EXPECT_EQ(s.cams->CrtCamPivot()->Flavo, Flavour::Forward_Floating);
}

// Each row gives what the view allows and the layout expected from it. The reset sits at y -10
// when alone and at -38 once a customisation is present. A single customisation button goes to x
// 0; when a second is requested as well, the first moves to -64.
TEST(PanelCamerasTest, TheCustomisationButtonsFollowWhatTheViewAllows) {
    struct Case {
        const char* name;
        bool allowed;
        Cu first, second;
        bool reset, zoom, lookAt;
        float resetY;
        float buttonX;  // of the one customisation button shown
    } cases[] = {
        {"nothing allowed", false, Cu::None, Cu::None, false, false, false, 0, 0},
        {"a reset only, centred between the rows", true, Cu::None, Cu::None, true, false, false, -10, 0},
        {"zoom mode", true, Cu::SetZoomMode, Cu::None, true, true, false, -38, 0},
        {"look-at point", true, Cu::SetLookAtPoint, Cu::None, true, false, true, -38, 0},
        {"two customisations: the first steps aside", true, Cu::SetLookAtPoint, Cu::SetZoomMode, true, false,
         true, -38, -64},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new scene for each row keeps positions and visibility set by one case from satisfying
        // the next.
        PanelScene s;
        CamInfo info(s);
        s.Start(false);
        s.panel->ShowCamCustomizations(c.allowed, c.first, c.second);
        EXPECT_EQ(info.reset->gameObject()->activeSelf(), c.reset);
        EXPECT_EQ(info.zoom->gameObject()->activeSelf(), c.zoom);
        EXPECT_EQ(info.lookAt->gameObject()->activeSelf(), c.lookAt);
        // Positions are compared only for what is shown; the zeros in the first row are
        // placeholders that are never read.
        if (c.reset) {
            EXPECT_FLOAT_EQ(info.reset->localPosition().y, c.resetY);
        }
        if (c.zoom || c.lookAt) {
            EXPECT_FLOAT_EQ((c.zoom ? info.zoom : info.lookAt)->transform()->localPosition().x, c.buttonX);
        }
    }
}

TEST(PanelCamerasTest, TheInformationBlockReadsTheCurrentView) {
    PanelScene s;
    CamInfo info(s);
    s.AddBody("Plane", PhysTypeSystem::Aircraft, {Flavour::Forward_Floating, Flavour::Cockpit_Captain});
    s.AddModule("Pilot", Mechanism::AircraftPilot);
    s.Start();
    // A floating view offers its look-at point.
    EXPECT_EQ(s.panel->CamNameLabel->text, s.cams->CrtCamName());
    EXPECT_EQ(s.panel->CamLabel->text, s.cams->CrtCamString());
    EXPECT_TRUE(info.lookAt->gameObject()->activeSelf());
    // The test does not set LookAtPivot, so the expected label is derived from its current value.
    EXPECT_EQ(info.lookAt->LabelText(), s.cams->LookAtPivot ? "CAM PIVOT" : "OBJECT CENTER");
    // The cockpit view only its reset.
    s.panel->ChangeCamera(Flavour::Cockpit_Captain);
    EXPECT_FALSE(info.lookAt->gameObject()->activeSelf());
    EXPECT_TRUE(info.reset->gameObject()->activeSelf());
    // The same height as in the reset-only row of the layout test, as this view offers no
    // customisation.
    EXPECT_FLOAT_EQ(info.reset->localPosition().y, -10);
}

TEST(PanelCamerasTest, TheZoomAndLookAtButtonsToggleTheirModeAndLabelWithAClick) {
    PanelScene s;
    CamInfo info(s);
    ClickCounter* clicks = ClickCounter::Add(s.world);
    s.Start(false);
    // Both modes get a known start, so the first press of each button must turn its mode off and
    // the second must bring it back.
    s.cams->ZoomCloseIn = true;
    s.cams->LookAtPivot = true;
    s.panel->OnCamPivotZoomMode();
    EXPECT_FALSE(s.cams->ZoomCloseIn);
    EXPECT_EQ(info.zoom->LabelText(), "FOCUS LENS");
    s.panel->OnCamPivotZoomMode();
    EXPECT_EQ(info.zoom->LabelText(), "CLOSE-IN");
    s.panel->OnCamPivotLookAtPoint();
    EXPECT_FALSE(s.cams->LookAtPivot);
    EXPECT_EQ(info.lookAt->LabelText(), "OBJECT CENTER");
    s.panel->OnCamPivotLookAtPoint();
    EXPECT_EQ(info.lookAt->LabelText(), "CAM PIVOT");
    s.panel->OnCamPivotReset();
    // Two zoom presses, two look-at presses and one reset: the reset clicks too, although it has
    // no label to change.
    EXPECT_EQ(clicks->clicks, 5);
}

TEST(PanelCamerasTest, TheCameraKeyCyclesTheViewsOnlyWithoutTouchInput) {
    for (bool touch : {false, true}) {
        SCOPED_TRACE(touch);
        PanelScene s;
        ScriptedInput input(s.world);
        s.AddBody("Plane");
        s.AddModule("Pilot", Mechanism::AircraftPilot);
        s.Start();
        Useful::UseTouchControls = touch;
        // Read after Start, once a view has been chosen. The default body must have at least two
        // views, or the key could not change anything in the pass without touch.
        Flavour before = s.cams->CrtCamPivot()->Flavo;
        input.Tap(KeyCode::C);
        s.Frames(1);
        // One check serves both passes: the view must differ when touch is false and stay the same
        // when it is true.
        EXPECT_EQ(s.cams->CrtCamPivot()->Flavo != before, !touch);
        // The flag is global and would otherwise stay on for later tests. The checks above use
        // EXPECT, which does not leave the function, so a failure still reaches this line.
        Useful::UseTouchControls = false;
    }
}

}  // namespace
}  // namespace gameuitest
