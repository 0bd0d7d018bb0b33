// The JATO variant against the first aircraft on the test ground's 2 km runway, flown through the player's
// keys by the same pilot: its pods in AUTO shorten the take-off roll and the landing roll.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/input/InputSystem.h"
#include "engine/math/Mathf.h"
#include "engine/render/Animation.h"
#include "flight/AircraftUserInput.h"
#include "flight/JATOLSystem.h"
#include "tests/support/AircraftTestSupport.h"

using namespace flighttest;

namespace {

constexpr const char* kPlain = "Templates/Aircraft/TwinTurboprop";
constexpr const char* kJato = "Templates/Aircraft/TwinTurbopropJATO";
constexpr float kGlide = 0.0524f;    // tan 3 degrees
constexpr float kTouchdownZ = 300;   // m along the runway
constexpr float kApproachKmh = 215;  // below the approach speed, so the pods count it a landing

// Holds keys for the coming frame from what the aircraft shows now.
class KeysPilot {
public:
    KeysPilot(InputSystem& input, AircraftPhysics& ap) : input_(input), ap_(ap) {}

    void Pitch(float degrees) {
        float err = degrees + ap_.PitchAngle * Mathf::Rad2Deg;
        Key(KeyCode::S, err > 0.5f);
        Key(KeyCode::W, err < -0.5f);
    }
    void Throttle(float target) {
        Key(KeyCode::LeftShift, ap_.Throttle < target - 0.02f);
        Key(KeyCode::LeftControl, ap_.Throttle > target + 0.02f);
    }
    void Level() {
        float err = -ap_.RollAngle * Mathf::Rad2Deg;
        Key(KeyCode::D, err > 1.5f);
        Key(KeyCode::A, err < -1.5f);
    }
    // Keeps the nose on the runway's centre line (x 0) with the rudder and the nose wheel.
    void Track() {
        Vector3 p = ap_.transform()->position();
        float want = std::clamp(-p.x * 0.5f, -5.0f, 5.0f);  // degrees of heading toward the line
        float heading = ap_.Heading() > 180 ? ap_.Heading() - 360 : ap_.Heading();
        float err = want - heading;
        Key(KeyCode::E, err > 0.3f);
        Key(KeyCode::Q, err < -0.3f);
    }
    void Key(KeyCode k, bool held) { input_.SetKey(k, held); }
    void Tap(KeyCode k) {
        input_.SetKey(k, true);
        tapped_ = k;
        tapping_ = true;
    }
    void ReleaseTap() {
        if (tapping_) input_.SetKey(tapped_, false);
        tapping_ = false;
    }

private:
    InputSystem& input_;
    AircraftPhysics& ap_;
    KeyCode tapped_ = KeyCode::G;
    bool tapping_ = false;
};

struct Flight {
    World world;
    Built b;
    JATOLSystem* jato = nullptr;

    // On the test ground with the player's keys; `place` puts the aircraft where it starts.
    bool SetUp(const char* tpl, const std::function<void(AircraftPhysics&)>& place) {
        if (!LoadTestGround(world)) return false;
        b = LoadTemplate(world, {0, 2.15f, 30}, tpl);
        if (!b.ap) return false;
        auto* user = b.root->AddComponent<AircraftUserInput>();
        Controllable::AuxCommand gear;
        gear.AxisName = "Gear";
        gear.CommandReceiver.SetObjectAndFunc(nullptr, "ReceiveGearInput");
        user->AuxiliaryCommands.push_back(gear);
        jato = b.root->GetComponent<JATOLSystem>();
        if (jato) jato->SetAutoModeAtStart();
        if (place) place(*b.ap);
        Wake(b);
        user->SetState(ControlStatus::Active);
        return true;
    }
    void Frame() { world.Frame(world.clock().fixedDeltaTime); }
    InputSystem& input() { return world.GetSystem<InputSystem>(); }
};

// From a standstill with the brakes on: full throttle, brakes off, rotation at 95 % of the take-off speed.
// Metres rolled from the brake release to the wheels leaving the runway; -1 when it never lifted off.
float TakeOffRoll(const char* tpl, std::string& log) {
    Flight f;
    if (!f.SetUp(tpl, {})) return -1;
    AircraftPhysics& ap = *f.b.ap;
    KeysPilot pilot(f.input(), ap);
    float releasedAt = -1;
    for (float t = 0; t < 90; t += 0.02f) {
        // Four seconds on the brakes: the pods turn on in the meantime.
        bool braking = t < 4 || ap.Throttle < 0.99f;
        pilot.Key(KeyCode::B, braking);
        pilot.Throttle(t < 4 ? 0 : 1);
        pilot.Level();
        pilot.Track();
        if (!braking && releasedAt < 0) releasedAt = ap.transform()->position().z;
        pilot.Pitch(ap.ForwardSpeed() >= ap.TakeOffSpeed * 0.95f ? 8 : 0);
        f.Frame();
        if (releasedAt >= 0 && !ap.IsGrounded && ap.GroundDist() > 1) {
            float roll = ap.transform()->position().z - releasedAt;
            char line[160];
            std::snprintf(line, sizeof line, "%s: lifted off after %.0f m at %.0f km/h", tpl, roll,
                          ap.ForwardSpeed() * 3.6f);
            log = line;
            return roll;
        }
    }
    return -1;
}

// On a 3 degree final from 2.5 km out at 215 km/h with the gear to lower, throttle below half, a flare
// from 6 m and the brakes from touch-down. Metres rolled from touch-down to a standstill; -1 when it
// never stopped on the runway.
float LandingRoll(const char* tpl, std::string& log, float* touchdownZ = nullptr, bool* podsFired = nullptr) {
    Flight f;
    const float startZ = kTouchdownZ - 2500;
    if (!f.SetUp(tpl, [&](AircraftPhysics& ap) {
            ap.SetInFlight({0, 2500 * kGlide + ap.GroundClearance, startZ}, {0, 0, 0}, kApproachKmh);
        }))
        return -1;
    AircraftPhysics& ap = *f.b.ap;
    KeysPilot pilot(f.input(), ap);
    float touchdown = -1;
    bool gearAsked = false, fired = false;
    for (float t = 0; t < 150; t += 0.02f) {
        pilot.ReleaseTap();
        const Vector3 p = ap.transform()->position();
        const float vy = ap.Velocity().y;
        if (!gearAsked && t > 1) {  // once its height above the ground is known
            pilot.Tap(KeyCode::G);
            gearAsked = true;
        }
        pilot.Level();
        pilot.Track();
        if (touchdown < 0 && !ap.IsGrounded) {
            float h = ap.GroundDist();
            if (h > 6) {
                // On the glide path: height and sink rate toward the path's.
                float want = std::max(0.0f, (kTouchdownZ - p.z) * kGlide);
                float wantVy = -ap.ForwardSpeed() * kGlide + (want - h) * 0.15f;
                pilot.Pitch(2 + std::clamp((wantVy - vy) * 0.8f, -6.0f, 8.0f));
                pilot.Throttle(
                    std::clamp(0.3f + (kApproachKmh / 3.6f - ap.ForwardSpeed()) * 0.05f, 0.0f, 0.45f));
            } else {
                pilot.Pitch(std::clamp(2 + (-1 - vy) * 2, 0.0f, 9.0f));  // flare to 1 m/s
                pilot.Throttle(0);
            }
        } else {
            if (touchdown < 0) touchdown = p.z;
            pilot.Pitch(0);
            pilot.Throttle(0);
            pilot.Key(KeyCode::B, true);
        }
        if (f.jato)
            for (const auto& g : f.jato->JatoGroups) fired = fired || g.FiringFraction() > 0;
        f.Frame();
        if (touchdown >= 0 && ap.FwdAndBackSpeedAbs < 0.5f) {
            float roll = ap.transform()->position().z - touchdown;
            char line[200];
            std::snprintf(line, sizeof line, "%s: touched down at z %.0f, stopped after %.0f m", tpl,
                          touchdown, roll);
            log = line;
            if (touchdownZ) *touchdownZ = touchdown;
            if (podsFired) *podsFired = fired;
            return ap.transform()->position().z < 2000 ? roll : -1;
        }
        if (ap.IsMostlyDestroyed) break;
    }
    return -1;
}

TEST(JatoFlightTest, ThePodsInAutoShortenTheTakeOffRoll) {
    std::string plainLog, jatoLog;
    const float plain = TakeOffRoll(kPlain, plainLog);
    const float jato = TakeOffRoll(kJato, jatoLog);
    RecordProperty("plain", plainLog);
    RecordProperty("jato", jatoLog);
    std::printf("%s\n%s\n", plainLog.c_str(), jatoLog.c_str());
    ASSERT_GT(plain, 0) << "the first aircraft lifts off on the runway";
    ASSERT_GT(jato, 0);
    EXPECT_LT(plain, 1900);
    EXPECT_LT(jato, plain * 0.7f) << "well short of the plain aircraft's roll";
}

TEST(JatoFlightTest, ThePodsInAutoShortenTheLandingRoll) {
    std::string plainLog, jatoLog;
    float plainTouchdown = 0, jatoTouchdown = 0;
    bool podsFired = false;
    const float plain = LandingRoll(kPlain, plainLog, &plainTouchdown);
    const float jato = LandingRoll(kJato, jatoLog, &jatoTouchdown, &podsFired);
    RecordProperty("plain", plainLog);
    RecordProperty("jato", jatoLog);
    std::printf("%s\n%s\n", plainLog.c_str(), jatoLog.c_str());
    ASSERT_GT(plain, 0) << "the first aircraft stops on the runway";
    ASSERT_GT(jato, 0);
    EXPECT_GT(plainTouchdown, 0) << "on the runway, not before it";
    EXPECT_GT(jatoTouchdown, 0);
    EXPECT_TRUE(podsFired);
    EXPECT_LT(jato, plain * 0.8f) << "the braking pods stop it shorter";
}

}  // namespace
