// The game panel around pauses and menus: gameplay off and on, the aircraft blocks by interface state,
// the end views, anchors, opacity, the frame-rate label and the panel's own drawers.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UITweener.h"
#include "engine/ui/UIWidget.h"
#include "tests/gameui/PanelFixture.h"

namespace gameuitest {
namespace {

using Block = PanelGame::UIBlock;

// A switch-off stores the body's state and gives it Paused, or NoUserInput for the main menu; a
// switch-on restores from what was stored. One pause stores Active and the resume brings it back.
// A second pause stores Paused, which the resume reads as Active. Main menu then pause stores
// NoUserInput over the earlier Active, so the resume hands nothing back.
TEST(PanelGameplayTest, GameplayOffAndOnSavesAndRestoresTheBodysState) {
    struct Step {
        bool enable;
        bool inMainMenu;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;  // after the mission's first enable
        ControlStatus expected;
    } cases[] = {
        {"a pause and a resume", {{false, false}, {true, false}}, ControlStatus::Active},
        {"the main menu and back", {{false, true}, {true, false}}, ControlStatus::Active},
        {"two pauses: the second keeps the first's Paused, read as Active",
         {{false, false}, {false, false}, {true, false}},
         ControlStatus::Active},
        {"main menu then pause: no input stays",
         {{false, true}, {false, false}, {true, false}},
         ControlStatus::NoUserInput},
        {"paused only", {{false, false}}, ControlStatus::Paused},
        {"in the main menu only", {{false, true}}, ControlStatus::NoUserInput},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The scene is built anew for each case, because the seat's state and the panel's stored
        // state both carry over from one step to the next.
        PanelScene s;
        TestSeat* plane = s.AddBody("Plane");
        s.AddModule("M");
        s.Start();
        ASSERT_EQ(plane->State(), ControlStatus::NoUserInput) << "a link alone hands nothing to the player";
        // The mission's start: a fresh link reads as "restore Active".
        s.panel->EnableDisableGameplay(true, false, false);
        ASSERT_EQ(plane->State(), ControlStatus::Active);
        // Drops the calls logged by the start, the link and the first enable, so that the
        // comparison below covers the case's steps alone.
        s.TakeLog();
        std::vector<std::string> expectedLog;
        for (const Step& step : c.steps) {
            s.panel->EnableDisableGameplay(step.enable, step.inMainMenu, false);
            // One module call is expected per step, a repeated pause included. The logs are
            // compared whole, so an extra or a missing call fails the case.
            expectedLog.push_back(std::string("M EnableDisableInput ") + (step.enable ? "on" : "off") +
                                  (step.inMainMenu ? " menu" : ""));
        }
        EXPECT_EQ(plane->State(), c.expected);
        EXPECT_EQ(s.TakeLog(), expectedLog);
    }
}

TEST(PanelGameplayTest, AFreshLinkReadsAsRestoreActive) {
    PanelScene s;
    TestSeat* plane = s.AddBody("Plane");
    s.Start(false);
    // Unlinking leaves Paused as the stored state. That is the value a switch-on reads as Active,
    // which is how the first enable after a link can give the player a seat that the link itself
    // left at NoUserInput.
    s.panel->LinkToMission(nullptr);
    EXPECT_EQ(s.panel->InputPrevState(), ControlStatus::Paused);
    s.panel->LinkToMission(s.mission);
    s.panel->EnableDisableGameplay(true, false, true);
    EXPECT_EQ(plane->State(), ControlStatus::Active);
}

TEST(PanelGameplayTest, ThePauseViewOrbitsBehindTheMenusAndTheStoredViewReturns) {
    PanelScene s;
    s.AddBody("Plane", PhysTypeSystem::Aircraft,
              {Flavour::Forward_Floating, Flavour::Forward_Attached, Flavour::Cockpit_Captain});
    s.AddModule("Pilot", Mechanism::AircraftPilot);  // its claim puts the camera on the body
    // The stored view must differ from the floating one that the pause selects. Otherwise the
    // checks could not tell a switched camera from one that stayed, nor a stored flavour that
    // survived the pause from one that the pause overwrote.
    s.panel->SetStoredCamFlavour(Flavour::Forward_Attached, PhysTypeSystem::Aircraft);
    s.Start();
    s.panel->EnableDisableGameplay(false, false, true);
    EXPECT_EQ(s.cams->CrtCamPivot()->Flavo, Flavour::Forward_Floating);
    EXPECT_TRUE(s.cams->AutoRotateAroundTarget());
    s.panel->EnableDisableGameplay(true, false, true);
    EXPECT_EQ(s.cams->CrtCamPivot()->Flavo, Flavour::Forward_Attached);
    EXPECT_FALSE(s.cams->AutoRotateAroundTarget());
    // An inside view stays as it is behind a pause.
    s.cams->SelectCamPivot(Flavour::Cockpit_Captain, false, CamPivot::Grouping::Any);
    s.panel->EnableDisableGameplay(false, false, true);
    EXPECT_EQ(s.cams->CrtCamPivot()->Flavo, Flavour::Cockpit_Captain);
    EXPECT_FALSE(s.cams->AutoRotateAroundTarget());
}

// Each interface state is applied to a full set of blocks. The flight controls show under Full
// alone; the camera blocks also stay under ExclusiveAI, and the misc items also stay under
// CargoCinematic.
TEST(PanelGameplayTest, TheAircraftBlocksShowByTheInterfaceStateOfTheBody) {
    const std::set<Block> flightControls = {Block::RollPitch,   Block::Yaw,         Block::Throttle,
                                            Block::Brakes,      Block::AutoBrakes,  Block::Reverse,
                                            Block::LandingGear, Block::FlapsOrVTOL, Block::AuxCtrls,
                                            Block::MultiDrawer, Block::ThrustAngle};
    const std::set<Block> always = {Block::FuelBlock, Block::Info, Block::MultiDrawerLeft};
    struct Case {
        ControlStatusUI state;
        bool controls, cams, misc;
    } cases[] = {
        {ControlStatusUI::Full, true, true, true},
        {ControlStatusUI::ExclusiveAI, false, true, false},
        {ControlStatusUI::CargoCinematic, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.state));
        PanelScene s;
        // Makes one object per enum value, in enum order, so that index i is the block with value
        // i; the cast in the checking loop depends on this. The objects start active, so a block
        // outside the listed groups must still be active after the call.
        for (int i = 0; i < PanelGame::UIBlockCount; ++i)
            s.panel->UIBlocks.emplace_back(
                s.world.Create("Block " + std::to_string(i), s.panelObject->transform()));
        s.Start(false);
        s.panel->EnableDisableAircraftUI(c.state);
        for (int i = 0; i < PanelGame::UIBlockCount; ++i) {
            Block b = static_cast<Block>(i);
            SCOPED_TRACE(i);
            // Reads the block's own flag, so the state of its parents plays no part in the result.
            bool shown = s.panel->UIBlocks[i]->activeSelf();
            if (flightControls.count(b)) {
                EXPECT_EQ(shown, c.controls);
            } else if (always.count(b)) {
                EXPECT_TRUE(shown);
            } else if (b == Block::Cams || b == Block::CamsBlock) {
                EXPECT_EQ(shown, c.cams);
            } else if (b == Block::MiscItems) {
                EXPECT_EQ(shown, c.misc);
            } else {
                EXPECT_TRUE(shown) << "untouched";
            }
        }
    }
}

// Play shows the sub panel and the two end modes show the end container, while the cut scene hides
// both. Success and failure share one container and differ here in the colour of the finish label.
TEST(PanelGameplayTest, TheEndViewsAndTheCutScene) {
    struct Case {
        PanelGame::UIMode mode;
        bool sub, end;
        bool colourSelected;
    } cases[] = {
        {PanelGame::UIMode::Play, true, false, false},
        {PanelGame::UIMode::EndSuccess, false, true, true},
        {PanelGame::UIMode::EndFailure, false, true, false},
        {PanelGame::UIMode::CutScene, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        PanelScene s;
        s.panel->SubPanel = s.world.Create("Sub", s.panelObject->transform());
        s.panel->EndContainer = s.world.Create("End", s.panelObject->transform());
        s.panel->FinishLabel = s.world.Create("Finish", s.panelObject->transform())->AddComponent<UILabel>();
        // The two colours must differ, since the label's colour is what tells success from failure
        // in the check below.
        s.panel->ColorSelected = Color::green;
        s.panel->ColorWarning = Color::yellow;
        s.Start(false);
        s.panel->EnableDisableGameUI(c.mode);
        EXPECT_EQ(s.panel->SubPanel->activeSelf(), c.sub);
        EXPECT_EQ(s.panel->EndContainer->activeSelf(), c.end);
        // The colour is checked for the end modes alone; nothing is asserted about the label in
        // Play or CutScene.
        if (c.end) {
            EXPECT_EQ(s.panel->FinishLabel->color, c.colourSelected ? Color::green : Color::yellow);
        }
    }
}

// The half width of the interface is height times aspect over two: 720 * 16 / 9 / 2 = 640, so the
// anchors go to -640 and 640. A side offset of 30 moves both inwards, to -610 and 610.
TEST(PanelGameplayTest, AnchorsSitAtTheScreenSidesLessTheSideOffset) {
    PanelScene s;
    s.panel->AnchorLeft = s.world.Create("Left")->transform();
    s.panel->AnchorRight = s.world.Create("Right")->transform();
    auto* bottom = s.world.Create("Bottom")->transform();
    bottom->SetLocalPosition({5, -300, 0});
    s.panel->AnchoredBottomItems.emplace_back(bottom);
    // These values are static and must be set before Start, because the anchors are expected in
    // place as soon as it returns.
    Useful::UseUIScreenHeight = 720;
    Useful::UseScreenAspect = 16.0f / 9.0f;
    Useful::UseUIBottomOffsetGame = 12;
    s.Start(false);
    EXPECT_FLOAT_EQ(s.panel->AnchorLeft->localPosition().x, -640);
    EXPECT_FLOAT_EQ(s.panel->AnchorRight->localPosition().x, 640);
    EXPECT_FLOAT_EQ(bottom->localPosition().y, -288) << "raised once, at the start";
    s.panel->AdjustAnchors(30);
    EXPECT_FLOAT_EQ(s.panel->AnchorLeft->localPosition().x, -610);
    EXPECT_FLOAT_EQ(s.panel->AnchorRight->localPosition().x, 610);
    // The bottom offset is applied once: -300 + 12 = -288. Were it added at each adjustment, the
    // item would now be at -276.
    EXPECT_FLOAT_EQ(bottom->localPosition().y, -288);
    // Puts the shared statics back to zero so that later tests in the same process do not inherit
    // this screen. The checks above are EXPECT, not ASSERT, so a failed one still lets the test
    // reach these lines.
    Useful::UseUIBottomOffsetGame = 0;
    Useful::UseUIScreenHeight = 0;
    Useful::UseScreenAspect = 0;
}

TEST(PanelGameplayTest, AnOpacityOfZeroIsAppliedAsAlmostZeroToInactivePanelsToo) {
    PanelScene s;
    auto* own = s.panelObject->AddComponent<UIPanel>();
    GameObject* hidden = s.world.Create("Hidden", s.panelObject->transform());
    hidden->SetActive(false);
    auto* inner = hidden->AddComponent<UIPanel>();
    // This object is created outside the panel's own, so a refresh reaches it when it is passed as
    // the parent.
    GameObject* screens = s.world.Create("Screens");
    auto* screensPanel = s.world.Create("Screen", screens->transform())->AddComponent<UIPanel>();
    s.panel->OwnUIPanel = own;
    s.Start();
    // Setting the opacity and applying it are two steps: the value is stored here and written to
    // the panels by the refresh. Zero ends up as MinPanelAlpha, 0.002.
    s.panel->SetUIAlpha(0);
    s.panel->RefreshUIPanelsOpacity(nullptr);
    EXPECT_FLOAT_EQ(own->alpha, PanelGame::MinPanelAlpha);
    EXPECT_FLOAT_EQ(inner->alpha, 0.002f);
    // Applied once per change: a later reset of a panel stays until the next change.
    own->alpha = 1;
    s.panel->RefreshUIPanelsOpacity(nullptr);
    EXPECT_FLOAT_EQ(own->alpha, 1);
    // A caller's own parent is served at once.
    s.panel->RefreshUIPanelsOpacity(screens->transform());
    EXPECT_FLOAT_EQ(screensPanel->alpha, 0.002f);
    s.panel->SetUIAlpha(0.5f);
    // Switching gameplay on also brings a changed opacity to the panels; no refresh is called by
    // hand here. The own panel goes from the 1 written above to 0.5, and the panel under the
    // inactive object follows.
    s.panel->EnableDisableGameplay(true, false, false);
    EXPECT_FLOAT_EQ(own->alpha, 0.5f);
    EXPECT_FLOAT_EQ(inner->alpha, 0.5f);
}

TEST(PanelGameplayTest, TheFrameRateIsCountedOnRealTimeAndRefreshedEveryQuarterSecond) {
    PanelScene s;
    auto* label = s.world.Create("FPS", s.panelObject->transform())->AddComponent<UILabel>();
    s.panel->FPSLabel = label;
    s.AddBody("Plane");
    s.Start();
    Time::SetTimeScale(0);  // a paused game still shows its frame rate
    std::vector<std::string> shown;
    for (int i = 0; i < 30; ++i) {
        // A window of a quarter second closes on the first frame that reaches it. At 0.04 s a
        // frame, six frames give 0.24 s and seven give 0.28 s, so a full window reads 7 / 0.28 =
        // 25.
        s.world.Frame(0.04);
        // Records the text when it changes, so equal windows in a row collapse into one entry.
        // Three entries remain: the start value, the high first window and the steady figure.
        if (shown.empty() || shown.back() != label->text) shown.push_back(label->text);
    }
    // Before the first quarter second there is no figure yet (the first frame has no real time behind it,
    // so the first window reads a little high); then 25 frames a second in every window.
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0], "0 FPS");
    EXPECT_EQ(shown[2], "25 FPS");
    EXPECT_NEAR(s.panel->FPS(), 25, 0.01);
}

TEST(PanelGameplayTest, APanelDrawerHidesItsPlainContentOnceFullyRetracted) {
    PanelScene s;
    GameObject* drawerObject = s.world.Create("Drawer", s.panelObject->transform());
    auto* tween = drawerObject->AddComponent<TweenPosition>();
    tween->to = {-200, 0, 0};
    tween->duration = 0.2f;
    tween->eventReceiver = s.panelObject;
    // The receiver is found by object and the handler by its name as a string, so a renamed
    // handler would still compile but the drawer would no longer hide its content.
    tween->callWhenFinished = "OnDrawerTweenComplete";
    GameObject* plain = s.world.Create("Plain", drawerObject->transform());
    GameObject* button = s.world.Create("Button", drawerObject->transform());
    button->AddComponent<UIButton>();
    s.Start(false);
    // Factor 0 is the retracted end and 1 the open one. The reset follows Start, so the test
    // begins from a known position, with both children then hidden by hand.
    tween->ResetToFactor(0);
    plain->SetActive(false);
    button->SetActive(false);
    s.panel->ToggleDrawer(tween);
    // No frame has run yet: the content is switched on as the drawer begins to open, not when it
    // arrives.
    EXPECT_TRUE(plain->activeSelf());
    EXPECT_TRUE(button->activeSelf());
    // Twenty frames of 0.02 s make 0.4 s, twice the tween's 0.2 s, so the move and its finish call
    // are both over before the checks.
    s.Frames(20);
    EXPECT_FLOAT_EQ(tween->tweenFactor(), 1);
    EXPECT_TRUE(plain->activeSelf()) << "open: everything shows";
    s.panel->ToggleDrawer(tween);
    s.Frames(20);
    EXPECT_FLOAT_EQ(tween->tweenFactor(), 0);
    EXPECT_FALSE(plain->activeSelf());
    EXPECT_TRUE(button->activeSelf()) << "a button keeps its own state";
}

}  // namespace
}  // namespace gameuitest
