// The main game panel's variants of linking: one mode button per controllable, the weapon sub-mode of a
// gun aircraft, a change of body by physics system ticking the body's button, and control groups that
// never share a place on screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "combat/BrakkorFireCtrl.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UILabel.h"
#include "gameui/PanelBrakkorGame.h"
#include "gameui/PanelMainGame.h"
#include "gameui/PanelMurvaneGame.h"
#include "tests/gameui/PanelFixture.h"
#include "tests/gameui/WarningsProbe.h"

namespace gameuitest {
namespace {

// Returns the base type because the scene's constructor takes a pointer to a function of this
// shape, the same one the editions' cases use further down.
PanelGame* MakeMainPanel(GameObject& go) {
    return go.AddComponent<PanelMainGame>();
}

// A main panel with three mode buttons in one radio group and their sub-mode buttons, and a module that
// writes every link.
class MainPanelScene : public PanelScene {
public:
    // Mode boxes share this number, so ticking one clears the others. Boxes made with group 0
    // (sub-modes and control groups) have to keep their states independently.
    static constexpr int RadioGroup = 7001;

    MainPanelScene() : PanelScene(Mission::TypeGameplay::Route, &MakeMainPanel) {
        // The cast is sound because MakeMainPanel, handed to the base constructor just above,
        // creates a PanelMainGame and nothing else.
        main = static_cast<PanelMainGame*>(panel);
        const char* modeFuncs[] = {"OnModeButtonOne", "OnModeButtonTwo", "OnModeButtonThree"};
        for (int i = 0; i < PanelMainGame::ModeButtonCount; ++i) {
            PanelMainGame::ModeButton b;
            // The function name is picked by the same index as the button, so modeFuncs needs an
            // entry for every button up to ModeButtonCount. The two lists of buttons also run in
            // parallel: sub-mode i belongs under mode i.
            b.Checkbox = Box("Mode" + std::to_string(i), modeFuncs[i], RadioGroup);
            b.Label = world.Create("ModeLabel", panelObject->transform())->AddComponent<UILabel>();
            main->ModeButtons.push_back(b);
            PanelMainGame::SubModeButton sb;
            sb.Checkbox = Box("SubMode" + std::to_string(i), "OnSubModeButtonOne", 0);
            sb.Label = world.Create("SubModeLabel", panelObject->transform())->AddComponent<UILabel>();
            main->SubModeButtons.push_back(sb);
        }
        AddModule("M");
    }

    UICheckbox* Box(const std::string& name, const char* func, int group) {
        auto* box = world.Create(name, panelObject->transform())->AddComponent<UICheckbox>();
        box->group = group;
        box->signedNotification = true;
        // Clicks reach the panel by message, through its object and a function name. That is why
        // the tests can click a box and see the panel react without calling the panel themselves.
        box->eventReceiver = panelObject;
        box->functionName = func;
        return box;
    }
    // Counts the links since the log was last taken. TakeLog empties the log, so a second call
    // right after gives 0; a test that needs the lines themselves has to read the log before
    // calling this. A link to nothing counts as well, since its line has the same prefix.
    int Links() {
        int n = 0;
        // rfind with start position 0 can match only at the beginning of the line, so it is a
        // plain prefix test.
        for (const std::string& line : TakeLog())
            if (line.rfind("M LinkTo ", 0) == 0) ++n;
        return n;
    }
    // Looks at the checkbox's own object and not at its parents. Sub-mode buttons are passed here
    // too.
    bool Shown(const PanelMainGame::ModeButton& b) const { return b.Checkbox->gameObject()->activeSelf(); }

    PanelMainGame* main = nullptr;
};

TEST(PanelVariantsTest, EachControllableGetsAModeButtonNamedAfterItsBody) {
    MainPanelScene s;
    s.AddBody("Twin");
    s.AddBody("Walker", PhysTypeSystem::Person);
    s.Start();
    EXPECT_TRUE(s.Shown(s.main->ModeButtons[0]));
    EXPECT_EQ(s.main->ModeButtons[0].Label->text, "Twin");
    EXPECT_TRUE(s.Shown(s.main->ModeButtons[1]));
    EXPECT_EQ(s.main->ModeButtons[1].Label->text, "Walker");
    // Two bodies for three buttons: the surplus button has to be hidden, not left with an empty
    // label.
    EXPECT_FALSE(s.Shown(s.main->ModeButtons[2]));
    EXPECT_TRUE(s.main->ModeButtons[0].Checkbox->isChecked());
    // Neither body carries a weapons controller, so no sub-mode is offered, not even under the
    // ticked button.
    for (const auto& sb : s.main->SubModeButtons) EXPECT_FALSE(s.Shown(sb));
}

TEST(PanelVariantsTest, TappingAGunAircraftOffersItsWeaponModeUnderItsButton) {
    MainPanelScene s;
    s.AddBody("Twin");
    TestSeat* gunship = s.AddBody("Gunship");
    // The fire control is added before the start, so it is already on the gunship's object when
    // the panel links.
    gunship->gameObject()->AddComponent<BrakkorFireCtrl>();
    s.Start();
    // Drops the link made by the start, so the count after the click is the click's alone.
    s.TakeLog();
    s.main->ModeButtons[1].Checkbox->OnClick();
    EXPECT_EQ(s.mission->CrtControllable(), gunship);
    // One tap must give exactly one link. A second one would mean that the change of the ticked
    // box had been handled twice.
    EXPECT_EQ(s.Links(), 1);
    EXPECT_TRUE(s.Shown(s.main->SubModeButtons[1]));
    EXPECT_EQ(s.main->SubModeButtons[1].Label->text, PanelMainGame::WeaponModeText);
    EXPECT_FALSE(s.Shown(s.main->SubModeButtons[0]));
    EXPECT_FALSE(s.main->ModeButtons[0].Checkbox->isChecked()) << "one radio group";

    // Both calls name sub-mode button 1 and differ in the second argument: 1 leaves the link as it
    // is, 2 relinks. Links() in between has emptied the log, so what is found after the second
    // call comes from that call.
    s.main->OnSubModeButton(1, 1);
    EXPECT_EQ(s.Links(), 0) << "only a tap relinks";
    s.main->OnSubModeButton(1, 2);
    ASSERT_FALSE(s.log.empty());
    EXPECT_NE(std::find(s.log.begin(), s.log.end(), "M LinkTo Gunship"), s.log.end())
        << "the weapons controller on the gunship's object takes it";

    s.main->ModeButtons[0].Checkbox->OnClick();
    EXPECT_FALSE(s.Shown(s.main->SubModeButtons[1])) << "another body hides the weapon mode";
}

TEST(PanelVariantsTest, AChangeOfBodyByPhysicsTicksItsButtonOnceAndLinksBodiesPastTheButtonsDirectly) {
    MainPanelScene s;
    // Four bodies against three mode buttons: index 3 has no button, which gives the last part of
    // the test its case.
    for (const char* name : {"A", "B", "C", "D"}) s.AddBody(name);
    s.Start();
    s.TakeLog();
    // The change is asked for by index and ends in a ticked button and one link. If ticking the
    // box and the change itself each linked, the count would be 2.
    s.main->ExecuteChangeModeByPhysSystem(1, nullptr);
    EXPECT_TRUE(s.main->ModeButtons[1].Checkbox->isChecked());
    EXPECT_EQ(s.mission->IdxCrtControllable(), 1);
    EXPECT_EQ(s.Links(), 1);
    s.main->ExecuteChangeModeByPhysSystem(1, nullptr);
    EXPECT_EQ(s.Links(), 0) << "already ticked: nothing happens";

    // With no box to tick, the change cannot travel through a checkbox, so the mission's index and
    // the link have to be set directly.
    s.main->ExecuteChangeModeByPhysSystem(3, nullptr);
    EXPECT_EQ(s.mission->IdxCrtControllable(), 3) << "no fourth button: linked all the same";
    EXPECT_EQ(s.Links(), 1);
}

TEST(PanelVariantsTest, ControlGroupsSharingAPlaceOnScreenGiveWay) {
    MainPanelScene s;
    s.AddBody("A");
    // Two groups collide if their masks have a 1 at the same position, counted from 0. The first
    // two share position 1; the third has its 1 at position 2 and collides with neither.
    const char* masks[] = {"010000000", "110000000", "001000000"};
    for (const char* mask : masks) {
        PanelMainGame::CtrlsGroup g;
        g.Checkbox = s.Box(std::string("Group") + mask, "OnCtrlsGroup", 0);
        g.Container = s.world.Create(std::string("Container") + mask, s.panelObject->transform());
        // Containers start hidden, so a container that shows later was shown by a click.
        g.Container->SetActive(false);
        g.MaskLocation = mask;
        s.main->CtrlsGroups.push_back(g);
    }
    s.Start();
    auto& groups = s.main->CtrlsGroups;
    // Groups 0 and 2 are opened first because they can stand side by side. Opening group 1 then
    // has one neighbour to push out and one to leave alone.
    groups[0].Checkbox->OnClick();
    groups[2].Checkbox->OnClick();
    EXPECT_TRUE(groups[0].Container->activeSelf());
    EXPECT_TRUE(groups[2].Container->activeSelf());
    groups[1].Checkbox->OnClick();
    EXPECT_TRUE(groups[1].Container->activeSelf());
    EXPECT_FALSE(groups[0].Container->activeSelf()) << "both have a 1 at position 1";
    // A displaced group loses its container but not its tick, so the box's state can't be used to
    // tell whether the group is on screen.
    EXPECT_TRUE(groups[0].Checkbox->isChecked()) << "its box keeps its state";
    EXPECT_TRUE(groups[2].Container->activeSelf()) << "no place in common";
    // The second click on the same box unticks it and hides its own container.
    groups[1].Checkbox->OnClick();
    EXPECT_FALSE(groups[1].Container->activeSelf());
}

// A seat whose warnings go to the listeners it lists, with the warnings display's placeholder.
class WarningSeat : public TestSeat {
public:
    // The list belongs to the seat and is handed out by pointer, so what the panel writes into the
    // entry can be read back here. The null receiver with the reserved callback marks an entry
    // that is still to be filled.
    std::vector<EventReceivers> receivers{{nullptr, std::string(WarningsDisplay::ReservedCallback)}};
    std::vector<EventReceivers>* WarningEventReceivers() override { return &receivers; }
};

TEST(PanelVariantsTest, BothEditionsPanelsListenToTheWarningsOfEveryControllable) {
    struct Case {
        const char* name;
        // Plain function pointer: the lambdas below capture nothing, and they spell out PanelGame*
        // as return type because a lambda returning the derived pointer would not convert. Null
        // leaves the choice of panel to PanelScene.
        PanelGame* (*make)(GameObject&);
        bool every;
    };
    const Case cases[] = {
        {"this edition", [](GameObject& go) -> PanelGame* { return go.AddComponent<PanelMurvaneGame>(); },
         true},
        {"the sibling edition",
         [](GameObject& go) -> PanelGame* { return go.AddComponent<PanelBrakkorGame>(); }, true},
        {"the plain panel: the controlled one only", nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PanelScene s(Mission::TypeGameplay::Route, c.make);
        // The probe joins the panel before the start, since the start is what fills in the seats'
        // receivers.
        WarningsDisplay* warnings = AddWarningsProbe(s.world, *s.panel);
        std::vector<WarningSeat*> seats;
        for (const char* name : {"A", "B", "C"}) {
            GameObject* go = s.world.Create(name);
            go->AddComponent<BareBody>();
            seats.push_back(go->AddComponent<WarningSeat>());
            // The seat is already in the list when the size is read, so size 1 means the first
            // seat. It gets 0 and the other two get 1.
            s.mission->AddControllable(seats.back(), seats.size() == 1 ? 0 : 1);
        }
        s.Start();
        for (WarningSeat* seat : seats) {
            SCOPED_TRACE(seat->name());
            // The plain panel fills in just the first seat, the one under control. The other two
            // must keep both the null receiver and the reserved callback, so a half-filled entry
            // fails as well.
            const bool listened = c.every || seat == seats.front();
            EXPECT_EQ(seat->receivers[0].ReceiverObject.get(), listened ? warnings->gameObject() : nullptr);
            EXPECT_EQ(seat->receivers[0].CallbackFunction,
                      listened ? "OnDisplayWarning" : std::string(WarningsDisplay::ReservedCallback));
        }
    }
}

}  // namespace
}  // namespace gameuitest
