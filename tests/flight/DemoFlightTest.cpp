// The demo flight's pilot flies the first aircraft through the player's input from rest.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/input/InputSystem.h"
#include "engine/math/Mathf.h"
#include "engine/render/ParticleSystem.h"
#include "flight/AircraftPhysics.h"
#include "flight/AircraftSounds.h"
#include "flight/AircraftUserInput.h"
#include "flight/DemoFlight.h"
#include "flight/ObjectLights.h"
#include "foundation/Useful.h"
#include "tests/support/UsefulSettingsGuard.h"

using namespace engine;

namespace {

TEST(DemoFlightTest, ClimbsTo500mWithinThreeMinutesAndTurnsRight90) {
    // The same set-up as `islandflight --headless --demo-flight`.
    testsupport::UsefulSettingsGuard settings;
    // Declared after the guard, so the world is destroyed before the guard is.
    World world;
    Useful::UseTouchControls = false;
    AircraftPhysics* ap = SetUpDemoFlight(world);
    ASSERT_NE(ap, nullptr);
    auto* user = ap->GetComponent<AircraftUserInput>();
    ASSERT_NE(user, nullptr);
    // The pilot works the player's input, which has to pass through this component to move the
    // controls. Were it not active, the flight would fail much later and less clearly.
    ASSERT_EQ(user->State(), ControlStatus::Active);

    DemoFlightPilot pilot(world.GetSystem<InputSystem>(), *ap);
    std::vector<std::string> lines;
    // Handing in a pilot of its own, which the run can also do without, lets the test ask it
    // afterwards when it reached its height and how far it turned.
    bool ok = RunDemoFlight(
        world, *ap, [&](const std::string& l) { lines.push_back(l); }, &pilot);
    EXPECT_TRUE(ok);
    // The time stays negative until the height is reached. Without this check a flight that never
    // got there would pass the limit of 180 s below.
    ASSERT_GE(pilot.ReachedCruiseAt(), 0) << "never reached 500 m";
    EXPECT_LE(pilot.ReachedCruiseAt(), 180);
    EXPECT_NEAR(pilot.HeadingChange(), 90, 10);
    EXPECT_NEAR(ap->Altitude, 500, 60);
    ASSERT_FALSE(lines.empty());
    // Searching backwards from position 0 can match only at the very start, so this tests for a
    // prefix.
    EXPECT_EQ(lines[0].rfind("t=0 speed_kmh=", 0), 0u) << lines[0];
}

// What the demo flight sounds and shows, frame by frame, as the player would hear and see it.
class DemoWatcher : public Behaviour {
public:
    // LateUpdate uses these pointers unchecked, so the test must set them before the first frame,
    // and the pilot must live as long as frames run.
    DemoFlightPilot* pilot = nullptr;
    AircraftPhysics* ap = nullptr;
    AircraftSounds* sounds = nullptr;
    ObjectLights* lights = nullptr;
    ParticleSystem* bulbs = nullptr;

    std::vector<std::pair<float, float>> rollThrottlePitch;  // take-off roll: throttle, loop 0 pitch
    int gearSoundStarts = 0;
    bool gearWasPlaying = false;
    int framesSinceRetraction = -1;  // -1 until the gear starts up
    std::vector<float> altAlphaAfterRetraction, defaultAlphaAfterRetraction;

    // LateUpdate comes after the frame's updates, so the throttle, pitch and lights are read as
    // the frame leaves them.
    void LateUpdate() override {
        if (pilot->phase() == DemoFlightPilot::Phase::TakeOffRoll)
            rollThrottlePitch.push_back({ap->Throttle, sounds->EngineSource(0)->pitch});
        bool playing = sounds->GearSource()->isPlaying();
        // Counts only the change from silent to playing, so a sound that lasts a hundred frames
        // counts once and a restart after a pause counts again.
        if (playing && !gearWasPlaying) ++gearSoundStarts;
        gearWasPlaying = playing;
        // The frame in which the gear is first seen going up becomes sample 0, because the block
        // below runs in the same frame. Three samples are taken and then no more.
        if (framesSinceRetraction < 0 && ap->GearStateByAnimation() == -1) framesSinceRetraction = 0;
        if (framesSinceRetraction >= 0 && framesSinceRetraction < 3) {
            std::vector<Particle> ps(bulbs->particleCount());
            bulbs->GetParticles(ps);
            // Particle 0 stands for the bulbs on the nose leg and particle 2 for those at the wing
            // root, so the system needs at least three particles here.
            defaultAlphaAfterRetraction.push_back(ps[0].startColor.a);
            altAlphaAfterRetraction.push_back(ps[2].startColor.a);
            ++framesSinceRetraction;
        }
    }
};

ENGINE_COMPONENT(DemoWatcher);

TEST(DemoFlightTest, EnginesRiseInPitchWithTheThrottleAndTheGearGoesUpOnceWithItsSoundAndLights) {
    testsupport::UsefulSettingsGuard settings;
    World world;
    Useful::UseTouchControls = false;
    Useful::SoundMasterVolume = 1;
    AircraftPhysics* ap = SetUpDemoFlight(world);
    ASSERT_NE(ap, nullptr);
    DemoFlightPilot pilot(world.GetSystem<InputSystem>(), *ap);
    auto* watcher = ap->gameObject()->AddComponent<DemoWatcher>();
    watcher->pilot = &pilot;
    watcher->ap = ap;
    watcher->sounds = ap->GetComponent<AircraftSounds>();
    watcher->lights = ap->GetComponent<ObjectLights>();
    ASSERT_NE(watcher->sounds, nullptr);
    ASSERT_NE(watcher->lights, nullptr);
    ASSERT_NE(watcher->sounds->EngineSource(0), nullptr) << "the test ground has its sound-effects manager";
    watcher->bulbs = watcher->lights->BulbsParticles.get();
    // The lights have to be on before the flight, or dark bulbs would say nothing about the gear.
    ASSERT_TRUE(watcher->lights->OnToggleLight(nullptr));

    EXPECT_TRUE(RunDemoFlight(world, *ap, {}, &pilot));
    Useful::SoundMasterVolume = 0;

    const auto& roll = watcher->rollThrottlePitch;
    // Enough frames to show a trend, and it also makes front and back below valid, which they are
    // not on an empty list.
    ASSERT_GT(roll.size(), 50u);
    EXPECT_LT(roll.front().first, 0.1f);
    EXPECT_NEAR(roll.back().first, 1, 1e-4f);
    // Only frames in which the throttle rose by more than 0.0001 are compared with the one before.
    // While the throttle stands still, the pitch may move either way.
    for (size_t i = 1; i < roll.size(); ++i)
        if (roll[i].first > roll[i - 1].first + 1e-4f) {
            ASSERT_GE(roll[i].second, roll[i - 1].second - 1e-5f) << "at roll frame " << i;
        }
    EXPECT_GT(roll.back().second, roll.front().second + 0.3f) << "from near the lowest pitch to near the top";

    EXPECT_GE(pilot.GearUpAt(), 0) << "the pilot raised the gear";
    EXPECT_FALSE(ap->GearDown);
    EXPECT_EQ(watcher->gearSoundStarts, 1);
    ASSERT_EQ(watcher->altAlphaAfterRetraction.size(), 3u);
    // Index 1 is the frame after the one in which the retraction was seen. Sample 0 is left
    // unchecked, as the lights may follow the gear a frame late.
    EXPECT_GT(watcher->altAlphaAfterRetraction[1], 0) << "the wing-root bulbs by the next frame";
    EXPECT_EQ(watcher->defaultAlphaAfterRetraction[1], 0) << "the nose-leg bulbs go dark with it";
}

// The pilot flies as a smooth hand would: the held turn never turns back, level flight holds its pitch
// within a degree and a half and ends on the heading asked for.
TEST(DemoFlightTest, ThePilotTurnsWithoutSteppingBackAndHoldsLevelFlightSteady) {
    testsupport::UsefulSettingsGuard settings;
    World world;
    Useful::UseTouchControls = false;
    AircraftPhysics* ap = SetUpDemoFlight(world);
    ASSERT_NE(ap, nullptr);
    DemoFlightPilot pilot(world.GetSystem<InputSystem>(), *ap);
    // A frame as long as the fixed step keeps frames and physics steps together, so each step of
    // the turn is looked at.
    const float dt = world.clock().fixedDeltaTime;
    float lastChange = 0;
    int steppedBack = 0;
    std::vector<float> levelPitch;
    // The test runs the loop itself to see every step. Think comes before the frame so that the
    // input it sets acts in that same step.
    for (float t = 0; pilot.phase() != DemoFlightPilot::Phase::Done; t += dt) {
        pilot.Think(t);
        world.Frame(dt);
        // Ends a flight that never reaches its last phase, which would otherwise loop for ever.
        ASSERT_LT(t, pilot.TimeLimitSeconds);
        if (pilot.phase() == DemoFlightPilot::Phase::Turn) {
            const float change = pilot.HeadingChange();
            // The hundredth of a degree absorbs small jitter: from 45.00 to 44.995 is no step
            // back, to 44.98 is one.
            if (change < lastChange - 0.01f) ++steppedBack;
            lastChange = change;
        } else if (pilot.phase() == DemoFlightPilot::Phase::Level) {
            levelPitch.push_back(-ap->PitchAngle * Mathf::Rad2Deg);
        }
    }
    ASSERT_TRUE(pilot.Succeeded());
    EXPECT_EQ(steppedBack, 0) << "steps of the held turn in which the heading went back";
    // On an empty list minmax_element returns the end iterator, which must not be read.
    ASSERT_FALSE(levelPitch.empty());
    const auto [lowest, highest] = std::minmax_element(levelPitch.begin(), levelPitch.end());
    // A spread of 3 degrees from lowest to highest is a degree and a half either side of the
    // middle.
    EXPECT_LE(*highest - *lowest, 3) << "level pitch between " << *lowest << " and " << *highest;
    EXPECT_NEAR(pilot.HeadingChange(), pilot.TurnDegrees, 1) << "ends on the heading asked for";
}

// At one decimal 359.97 rounds to 360.0, which has to be printed as 0.0, while 359.9 stays as it
// is. The spaces around the searched text pin the whole number, so that 0.05 would not match.
TEST(DemoFlightTest, AHeadingJustUnder360PrintsAsZero) {
    testsupport::UsefulSettingsGuard settings;
    World world;
    AircraftPhysics* ap = SetUpDemoFlight(world);
    ASSERT_NE(ap, nullptr);
    DemoFlightPilot pilot(world.GetSystem<InputSystem>(), *ap);
    ap->SetHeading(359.97f);
    EXPECT_NE(pilot.StatusLine(0).find(" hdg=0.0 "), std::string::npos) << pilot.StatusLine(0);
    ap->SetHeading(359.9f);
    EXPECT_NE(pilot.StatusLine(0).find(" hdg=359.9 "), std::string::npos) << pilot.StatusLine(0);
}

}  // namespace
