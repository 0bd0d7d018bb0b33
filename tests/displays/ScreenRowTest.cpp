// The panel's row of flat screens: which screens a body gets, which one shows, how taps, swipes and timed
// switches move between them, and the dots that mark the current one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "combat/MissileDetector.h"
#include "displays/Cockpit.h"
#include "displays/HUDScreensDisplay.h"
#include "displays/ScreenDMG.h"
#include "displays/ScreenDTC.h"
#include "displays/ScreenMAP.h"
#include "engine/core/World.h"
#include "engine/ui/UISprite.h"
#include "flight/AircraftPhysics.h"
#include "foundation/Useful.h"
#include "ground/PersonPhysics.h"
#include "tests/engine/TempContentRoot.h"

using namespace engine;
using Flag = VoSimpleDrag::DragFlag;

namespace {

constexpr float UIHeight = 1000;  // UI units per screen height

// A row is linked to an aircraft or a person with LinkToPhysSystem, which builds its screens;
// taps, swipes and timed switches then move between them. The tests set names, detectors and
// stored indexes before linking, because the link is when the row reads them. Shown reports what
// is visible, apart from the index the row keeps.
class ScreenRow : public TempContentRoot {
protected:
    ScreenRow() : TempContentRoot({"Screens"}) {}
    void SetUp() override {
        TempContentRoot::SetUp();
        for (const char* kind : {"MAP", "DMG", "DTC"})
            Write(std::string("Screens/") + kind + ".json", std::string(R"({"object": {"name": ")") + kind +
                                                                R"(", "components": [{"type": "Screen)" +
                                                                kind + R"("}]}})");
        Write("Screens/Plain.json",
              R"({"object": {"name": "Plain", "components": [{"type": "ScreenCockpit"}]}})");
        world.MakeCurrent();
        savedHeight = Useful::UseUIScreenHeight;
        Useful::UseUIScreenHeight = UIHeight;

        GameObject* go = world.Create("Aircraft");
        go->SetActive(false);
        aircraft = go->AddComponent<AircraftPhysics>();
        // The cockpit hangs under the aircraft, where the row finds it, and names the damage and
        // threat screens that are added after the listed ones.
        cockpit = world.Create("Cockpit", go->transform())->AddComponent<Cockpit>();
        cockpit->UIScreenDMGPrefabName = "Screens/DMG";
        cockpit->UIScreenDTCPrefabName = "Screens/DTC";

        GameObject* p = world.Create("Person");
        p->SetActive(false);
        person = p->AddComponent<PersonPhysics>();

        GameObject* rowObject = world.Create("Row");
        row = rowObject->AddComponent<HUDScreensDisplay>();
        row->Pivot = world.Create("Pivot", rowObject->transform())->transform();
        // The map is at 1 among three listed screens, so damage comes at 3 and threat, when there
        // is one, at 4. The indexes in the tests rest on this order.
        row->AircraftScreensPrefabsNames = {"Screens/Plain", "Screens/MAP", "Screens/Plain"};
        row->PersonScreensPrefabsNames = {"Screens/Plain", "Screens/MAP"};
        // Six dots are one more than the largest row here, which has five screens, so there is a
        // dot that must stay off.
        for (int i = 0; i < 6; ++i)
            row->ScreensMarkers.emplace_back(
                world.Create("Dot", rowObject->transform())->AddComponent<UISprite>());
    }
    void TearDown() override {
        Useful::UseUIScreenHeight = savedHeight;
        TempContentRoot::TearDown();
    }

    // Call it before linking; a row that is already linked needs a new link to gain the threat
    // screen.
    void FitDetector() { aircraft->gameObject()->AddComponent<MissileDetector>(); }
    void Frames(float seconds) {
        // The small margin keeps rounding in the repeated sum from adding a frame: 2.9 seconds
        // should be 145 frames of 0.02, not 146.
        for (float t = 0; t < seconds - 1e-4f; t += 0.02f) world.Frame(0.02);
    }
    // Drags across by that many UI units; a negative drag goes back a screen.
    void Drag(float units) { row->OnChooseScreen({0, 0, units / UIHeight, 0, Flag::Normal}); }
    void Tap() { row->OnChooseScreen(VoSimpleDrag::DragData(Flag::EndedBrief)); }
    // Gives the index of the active screen, or -1 if none is active, and passes over empty places.
    // It also checks on each call that no two screens are active together.
    int Shown() const {
        int shown = -1, count = 0;
        for (int i = 0; i < row->NumScreens(); ++i)
            if (ScreenCockpit* s = row->Screens[i].get(); s && s->gameObject()->activeSelf()) {
                shown = i;
                ++count;
            }
        EXPECT_LE(count, 1) << "more than one screen shows";
        return shown;
    }

    World world;
    AircraftPhysics* aircraft = nullptr;
    Cockpit* cockpit = nullptr;
    PersonPhysics* person = nullptr;
    HUDScreensDisplay* row = nullptr;
    float savedHeight = 0;
};

// The same aircraft is linked twice, first without and then with the detector, so the second pass
// also shows that a new link rebuilds the row and does not add to the old one.
TEST_F(ScreenRow, AnAircraftGetsItsScreensThenDamageThenThreatWhenItHasADetector) {
    for (bool detector : {false, true}) {
        SCOPED_TRACE(detector ? "with a detector" : "without a detector");
        if (detector) FitDetector();
        row->LinkToPhysSystem(aircraft, nullptr);
        ASSERT_EQ(row->NumScreens(), detector ? 5 : 4);
        EXPECT_EQ(row->FindScreenIdx<ScreenMAP>(), 1);
        EXPECT_EQ(row->FindScreenIdx<ScreenDMG>(), 3);
        EXPECT_EQ(row->FindScreenIdx<ScreenDTC>(), detector ? 4 : -1);
        for (const auto& s : row->Screens) {
            ASSERT_NE(s.get(), nullptr);
            EXPECT_EQ(s->Body(), aircraft);
        }
        EXPECT_EQ(Shown(), 0);
    }
}

// The index is remembered for each kind of body. The person has only two screens, so carrying over
// the aircraft's 4 would point past the end.
TEST_F(ScreenRow, EachKindOfBodyKeepsItsOwnScreen) {
    FitDetector();
    row->LinkToPhysSystem(aircraft, nullptr);
    row->SwitchToScreen(4);
    row->LinkToPhysSystem(person, nullptr);
    EXPECT_EQ(row->NumScreens(), 2);
    EXPECT_EQ(row->CrtScreenIdx(), 0) << "the person's own index, not the aircraft's 4";
    row->SwitchToScreen(1);
    row->LinkToPhysSystem(aircraft, nullptr);
    EXPECT_EQ(row->CrtScreenIdx(), 4);
    EXPECT_EQ(Shown(), 4);
    row->LinkToPhysSystem(person, nullptr);
    EXPECT_EQ(row->CrtScreenIdx(), 1);
}

TEST_F(ScreenRow, AStoredIndexPastTheCountFallsBackToTheFirstMapScreen) {
    // The index is stored before any screen exists, so it can't be checked until the link finds
    // four screens. The fallback is the map at 1, not simply the first place.
    row->PrepSwitchToScreen(7);
    row->LinkToPhysSystem(aircraft, nullptr);
    EXPECT_EQ(row->CrtScreenIdx(), 1);
    EXPECT_EQ(Shown(), 1);
}

TEST_F(ScreenRow, TheDamageScreenBroughtForAWhileGivesWayToThePreviousOne) {
    row->LinkToPhysSystem(aircraft, nullptr);
    row->SwitchToScreen(2);
    // The argument is the time in seconds before the row goes back to screen 2. The checks at 2.9
    // and 3.1 seconds lie on either side of the 3.
    row->SwitchToScreen<ScreenDMG>(3);
    EXPECT_EQ(Shown(), 3);
    Frames(2.9f);
    EXPECT_EQ(Shown(), 3);
    Frames(0.2f);
    EXPECT_EQ(Shown(), 2);
    EXPECT_EQ(row->TimerSwitch(), 0);
}

TEST_F(ScreenRow, ATapWhileTheDamageScreenShowsCancelsTheReturn) {
    row->LinkToPhysSystem(aircraft, nullptr);
    row->SwitchToScreen(2);
    row->SwitchToScreen<ScreenDMG>(3);
    Frames(1);
    Tap();
    EXPECT_EQ(Shown(), 0) << "a tap wraps from the last screen to the first";
    // Four seconds have now passed since the timed switch. Had the tap left the timer running, the
    // row would have gone back to screen 2.
    Frames(3);
    EXPECT_EQ(Shown(), 0);
}

TEST_F(ScreenRow, BringingTheShownScreenForwardSetsNoTimer) {
    row->LinkToPhysSystem(aircraft, nullptr);
    // Zero seconds means the screen stays with no return. Asking for it again with 3 must not
    // start a timer, because the screen already shows and there is no other one to go back to.
    row->SwitchToScreen<ScreenDMG>(0);
    row->SwitchToScreen<ScreenDMG>(3);
    EXPECT_EQ(row->TimerSwitch(), 0);
    Frames(4);
    EXPECT_EQ(Shown(), 3);
}

TEST_F(ScreenRow, ARelinkUndoesATimedSwitch) {
    row->LinkToPhysSystem(aircraft, nullptr);
    row->SwitchToScreen(1);
    row->SwitchToScreen<ScreenDMG>(3);
    // The link comes while the timer still runs. The row must return to screen 1, the lasting
    // choice, and not keep the damage screen that was only brought up for a while.
    row->LinkToPhysSystem(aircraft, nullptr);
    EXPECT_EQ(row->TimerSwitch(), 0);
    EXPECT_EQ(Shown(), 1);
}

// An increment is 50 units, and the pile counts a backward drag as positive. A drag of 120 uses up
// two increments but moves one screen, leaving 20; then 20 more make 40, and another 10 reach 50
// and move again.
TEST_F(ScreenRow, ASwipeChangesOneScreenPerEventAndKeepsTheRest) {
    row->LinkToPhysSystem(aircraft, nullptr);
    row->SwitchToScreen(2);
    Drag(-120);  // to the right: back one screen
    EXPECT_EQ(Shown(), 1);
    EXPECT_FLOAT_EQ(row->DragDxPile(), 20) << "120 less two increments";
    Drag(-20);
    EXPECT_EQ(Shown(), 1) << "40 units make no change yet";
    Drag(-10);
    EXPECT_EQ(Shown(), 0);
    EXPECT_NEAR(row->DragDxPile(), 0, 1e-3);
}

// A drag of 70 passes the increment of 50 and would normally leave 20. At an end there is no
// screen to move to, so the whole pile is cleared and the next swipe starts from nothing.
TEST_F(ScreenRow, SwipingPastAnEndResetsTheGatheredDistance) {
    struct Case {
        const char* name;
        int from;
        float units;
    } cases[] = {{"before the first", 0, -70}, {"after the last", 3, 70}};
    row->LinkToPhysSystem(aircraft, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        row->SwitchToScreen(c.from);
        Drag(c.units);
        EXPECT_EQ(Shown(), c.from) << "a swipe does not wrap";
        EXPECT_EQ(row->DragDxPile(), 0);
    }
}

TEST_F(ScreenRow, AnyOtherDragFlagDropsTheGatheredDistance) {
    row->LinkToPhysSystem(aircraft, nullptr);
    // A drag of 30 is short of an increment, so it is gathered without a change of screen. The
    // release must clear it, or two short separate swipes would add up to a switch.
    Drag(30);
    row->OnChooseScreen(VoSimpleDrag::DragData(Flag::Ended));
    EXPECT_EQ(row->DragDxPile(), 0);
}

TEST_F(ScreenRow, TheDotsRunInReverseAndMarkTheCurrentScreen) {
    FitDetector();
    row->LinkToPhysSystem(aircraft, nullptr);
    row->SwitchToScreen(1);
    for (int j = 0; j < 6; ++j) {
        SCOPED_TRACE("dot " + std::to_string(j));
        UIWidget* dot = row->ScreensMarkers[j].get();
        // With five screens, dot j stands for screen 4 - j, so screen 1 lights dot 3 at full
        // strength and the others in use are at half. The sixth dot has no screen and is disabled.
        EXPECT_EQ(dot->enabled(), j < 5);
        if (j < 5) {
            EXPECT_FLOAT_EQ(dot->alpha(), j == 3 ? 1.0f : 0.5f);
        }
    }
}

// With no screens there is no valid index at all, so a tap has nothing to wrap around and both 255
// and a long swipe must be turned away without reading the list.
TEST_F(ScreenRow, ABodyKindWithoutScreensSwitchesNothingAndShowsNoDot) {
    row->PersonScreensPrefabsNames.clear();
    row->LinkToPhysSystem(person, nullptr);
    EXPECT_EQ(row->NumScreens(), 0);
    Tap();
    row->SwitchToScreen(255);
    Drag(120);
    EXPECT_EQ(row->CrtScreen(), nullptr);
    for (const auto& dot : row->ScreensMarkers) EXPECT_FALSE(dot->enabled());
}

TEST_F(ScreenRow, AScreenThatCannotBeMadeLeavesAnEmptyPlaceTheRowSkips) {
    row->AircraftScreensPrefabsNames = {"Screens/Missing", "Screens/MAP"};
    cockpit->UIScreenDMGPrefabName = "Screens/Missing";
    row->LinkToPhysSystem(aircraft, nullptr);
    // A failed screen still takes its place, which keeps the later indexes as they were: missing,
    // map, missing damage.
    ASSERT_EQ(row->NumScreens(), 3);
    EXPECT_EQ(row->Screens[0].get(), nullptr);
    EXPECT_EQ(row->Screens[2].get(), nullptr);
    // The row starts at 0 and a tap steps through each place, wrapping from 2 to 0. The index
    // moves onto the empty places too, but nothing is visible there, hence -1 except at the map.
    for (int expected : {1, 2, 0}) {
        Tap();
        EXPECT_EQ(row->CrtScreenIdx(), expected);
        EXPECT_EQ(Shown(), expected == 1 ? 1 : -1);
    }
}

}  // namespace
