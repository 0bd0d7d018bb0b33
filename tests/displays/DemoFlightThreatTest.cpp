// The panel's screen row on the demo flight's aircraft, fitted with a missile detector: scripted swipes
// step through its screens, and a missile launched 8 km ahead brings the threat screen forward, its arrow
// closing in each second as the interception time falls, and going once the missile is destroyed.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "combat/MissileDetector.h"
#include "combat/MissilePhysics.h"
#include "combat/WarManager.h"
#include "displays/FollowCams.h"
#include "displays/HUDScreensDisplay.h"
#include "displays/ScreenDMG.h"
#include "displays/ScreenDTC.h"
#include "displays/ScreenMAP.h"
#include "displays/ScreenNAV.h"
#include "displays/ScreenPFD.h"
#include "engine/core/World.h"
#include "flight/AircraftPhysics.h"
#include "flight/AircraftUserInput.h"
#include "flight/DemoFlight.h"
#include "foundation/Useful.h"
#include "gameui/ModuleCommonUI.h"
#include "gameui/PanelGame.h"
#include "tests/support/PlayerMission.h"

using namespace engine;
using Flag = VoSimpleDrag::DragFlag;

namespace {

// Flies the demo flight with a row of five flat screens and one incoming missile. One callback
// does all the work, driven by a running count of its calls and by the pilot's phase: it swipes
// through the row first, launches the missile in level flight, then follows the arrow and the
// interception time until it destroys the missile. The launched and destroyed flags keep these
// stages apart. This height is both the UI height set for the test and the divisor that scales the
// swipes.
constexpr float UIHeight = 720;

TEST(DemoFlightThreat, SwipesStepThroughTheScreensAndAMissilesArrowClosesInUntilItIsGone) {
    World world;
    AircraftPhysics* aircraft = SetUpDemoFlight(world);
    ASSERT_NE(aircraft, nullptr);
    const float savedHeight = Useful::UseUIScreenHeight;
    Useful::UseUIScreenHeight = UIHeight;
    // The detector is fitted before the panel is linked to the aircraft, after which the row is
    // expected to include a threat screen.
    aircraft->gameObject()->AddComponent<MissileDetector>();
    auto* war = world.Create("War")->AddComponent<WarManager>();

    // The player flies the aircraft in a running mission.
    testsupport::PlayerMission player(world, aircraft, aircraft->GetComponent<AircraftUserInput>());

    // The panel with its common module and the row of flat screens.
    GameObject* panelObject = world.Create("Panel");
    auto* panel = panelObject->AddComponent<PanelGame>();
    auto* common = world.Create("Common", panelObject->transform())->AddComponent<ModuleCommonUI>();
    auto* row = world.Create("Screens", panelObject->transform())->AddComponent<HUDScreensDisplay>();
    row->Pivot = world.Create("Pivot", row->transform())->transform();
    row->AircraftScreensPrefabsNames = {"Templates/Screens/PFD", "Templates/Screens/MAP",
                                        "Templates/Screens/NAV"};
    common->ScreensDisplay = row;
    panel->Modules.emplace_back(common);
    panel->OneTimeInit();
    common->LinkTo(aircraft, false);
    ASSERT_EQ(row->NumScreens(), 5) << "three named, the damage screen and the threat screen";

    // Distances are passed on as a fraction of the screen height: 60 units become 60 / 720, about
    // 0.083.
    auto swipe = [&](float units) { row->OnChooseScreen({0, 0, units / UIHeight, 0, Flag::Normal}); };
    auto shownIs = [&](int idx) {
        ScreenCockpit* s = row->CrtScreen();
        return row->CrtScreenIdx() == idx && s && s->gameObject()->activeInHierarchy();
    };
    // The checks stand in the row's order, so a screen's index also picks its check. A null screen
    // fails each of them, because dynamic_cast of null gives null.
    const std::vector<bool (*)(ScreenCockpit*)> kinds = {
        [](ScreenCockpit* s) { return dynamic_cast<ScreenPFD*>(s) != nullptr; },
        [](ScreenCockpit* s) { return dynamic_cast<ScreenMAP*>(s) != nullptr; },
        [](ScreenCockpit* s) { return dynamic_cast<ScreenNAV*>(s) != nullptr; },
        [](ScreenCockpit* s) { return dynamic_cast<ScreenDMG*>(s) != nullptr; },
        [](ScreenCockpit* s) { return dynamic_cast<ScreenDTC*>(s) != nullptr; },
    };

    DemoFlightPilot pilot(world.GetSystem<InputSystem>(), *aircraft);
    int second = 0, stepsOff = 0, backOff = 0;
    Ref<MissilePhysics> missile;
    bool launched = false, destroyed = false;
    int secondsTracked = 0, notInward = 0, etaNotFalling = 0, notShown = 0, lingered = 0, afterGone = 0;
    // Both start far above any real reading, so the first sample counts as closing in.
    float lastRadius = 1e9f, lastEta = 1e9f;
    // Gives -1 unless there is exactly one item and it has a sprite. The caller counts a negative
    // radius as a failure.
    auto arrowRadius = [&](ScreenDTC* dtc) {
        return dtc->Items().size() == 1 && dtc->Items()[0]->Sprite
                   ? dtc->Items()[0]->Sprite->transform()->localPosition().magnitude()
                   : -1.0f;
    };
    auto line = [&](const std::string&) {
        ++second;
        // Seconds 2 to 5 swipe one screen on each, with 10 units to spare; 6 swipes all the way back.
        if (second >= 2 && second <= 5) {
            swipe(60);
            // Second 2 expects index 1 and second 5 expects index 4. The index is tested first, so
            // the type check runs only on a screen that is really shown.
            stepsOff += !shownIs(second - 1) || !kinds[static_cast<size_t>(second - 1)](row->CrtScreen());
        } else if (second == 6) {
            // Four swipes lead from index 4 back to 0. The other two check that the row stops
            // there; wrapping round would end on index 3.
            for (int i = 0; i < 6; ++i) swipe(-50);
            backOff += !shownIs(0);
        }
        if (!launched && pilot.phase() == DemoFlightPilot::Phase::Level) {
            GameObject* go = world.Create("Missile");
            go->SetActive(false);
            auto* m = go->AddComponent<MissilePhysics>();
            // At about 278 m/s the missile alone would need some 29 s; the aircraft flying towards
            // it shortens that.
            m->MaxSpeed = 1000;  // km/h: about 20 s to close 8 km
            Vector3 fwd = aircraft->transform()->forward();
            fwd.y = 0;
            // Normalised after the height is removed, or a pitched nose would shorten the vector
            // and put the missile nearer than 8000 m.
            fwd = fwd.normalized();
            go->transform()->SetPositionAndRotation(aircraft->transform()->position() + fwd * 8000,
                                                    Quaternion::LookRotation(-fwd));
            go->SetActive(true);
            if (FollowCams* cams = Useful::UseFollowCams.get()) cams->AddReposObject(go->transform());
            m->Store(nullptr, EnemiesConfig::EnemyMissileTracking::Good);
            m->Launch(aircraft);
            war->AddMissile(m);
            missile = m;
            launched = true;
            // Nothing is measured on the launch line itself; tracking starts with the next one.
            return;
        }
        auto* dtc = dynamic_cast<ScreenDTC*>(row->CrtScreen());
        if (launched && !destroyed) {
            notShown += !dtc;
            if (!dtc) return;
            const float r = arrowRadius(dtc);
            const float eta = missile->InterceptionETA;
            ++secondsTracked;
            // Written as a negated comparison so that a NaN radius counts as a failure too.
            notInward += !(r >= 0 && r < lastRadius);
            etaNotFalling += !(eta < lastEta);
            lastRadius = r;
            lastEta = eta;
            // Ends the approach before impact. From about 20 s down to 8 leaves roughly twelve
            // samples, enough for the more than 8 required below.
            if (eta < 8) {
                world.Destroy(missile->gameObject());
                // From here on the missile's interception time is no longer read.
                destroyed = true;
            }
        } else if (destroyed && dtc) {
            // Reached from the line after the destruction at the earliest, so the screen has had
            // time to drop its arrow.
            ++afterGone;
            lingered += !dtc->Items().empty();
        }
    };
    ASSERT_TRUE(RunDemoFlight(world, *aircraft, line, &pilot));
    Useful::UseUIScreenHeight = savedHeight;
    EXPECT_GT(second, 60);
    EXPECT_EQ(stepsOff, 0);
    EXPECT_EQ(backOff, 0);
    ASSERT_TRUE(launched);
    EXPECT_EQ(notShown, 0) << "the locked-on missile brings the threat screen forward";
    EXPECT_GT(secondsTracked, 8);
    EXPECT_EQ(notInward, 0);
    EXPECT_EQ(etaNotFalling, 0);
    EXPECT_TRUE(destroyed);
    EXPECT_GT(afterGone, 3);
    EXPECT_EQ(lingered, 0);
}

}  // namespace
