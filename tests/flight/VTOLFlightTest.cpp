// The VTOL jet and the tilt-wing flown through the player's keys on the test ground: a vertical lift-off on
// the auto-hover, 30 s of hands-off hover, the thrust (or the wing) swung forward to climb away, then
// braked back into a hover and a vertical landing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/input/InputSystem.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Rigidbody.h"
#include "flight/AircraftUserInput.h"
#include "flight/TiltWingPhysics.h"
#include "flight/VTOLPhysics.h"
#include "tests/support/AircraftTestSupport.h"

using namespace flighttest;

namespace {

constexpr float kDt = 0.02f;
constexpr float kHoverHeight = 30;  // m above the ground

class VtolPilot {
public:
    enum class Phase { Tilt, LiftOff, Settle, HandsOff, Transition, Climb, Brake, Descend, Landed, Failed };

    VtolPilot(InputSystem& input, VTOLPhysics& ap, Rigidbody& body) : input_(input), ap_(ap), body_(body) {}

    Phase phase = Phase::Tilt;
    float handsOffMin = 1e9f, handsOffMax = -1e9f, handsOffDrift = 0;
    float climbAwaySpeed = 0, climbAwayHeight = 0, climbAwayVy = 0;
    float touchdownSink = 0, touchdownDrift = 0;
    std::vector<std::string> log;

    void Think(float t) {
        for (KeyCode k : taps_) input_.SetKey(k, false);
        taps_.clear();
        const float h = ap_.GroundDist(), vy = ap_.Velocity().y;
        const Vector3 v = ap_.Velocity();
        const float flat = std::sqrt(v.x * v.x + v.z * v.z);
        const Phase before = phase;
        switch (phase) {
            case Phase::Tilt:
                if (t > 0.2f && !autoHoverOn_) {
                    Tap(KeyCode::H);
                    autoHoverOn_ = true;
                }
                Slider(1);
                Throttle(0);
                if (ap_.NormalizedCrtThrustAng() > 0.999f) phase = Phase::LiftOff;
                break;
            case Phase::LiftOff: {
                // Up to the hover height on the throttle, then let go of it there with no vertical speed.
                HoldStill();
                float wantVy = std::clamp((kHoverHeight - h) * 0.3f, -2.0f, 3.0f);
                Throttle(std::clamp(HoverThrottle() + (wantVy - vy) * 0.15f, 0.0f, 1.0f));
                if (std::fabs(kHoverHeight - h) < 1 && std::fabs(vy) < 0.15f)
                    phase = Phase::Settle, since_ = t;
                break;
            }
            case Phase::Settle: {
                // The auto-hover takes the throttle as soon as the keys let go of it; hands off once still.
                NoThrottle();
                HoldStill();
                const Vector3 w = body_.angularVelocity();
                bool still = flat < 0.3f && std::fabs(vy) < 0.3f && w.magnitude() < 0.01f &&
                             std::fabs(ap_.PitchAngle * Mathf::Rad2Deg + ap_.AngleOfAttackInFlight) < 1.5f;
                if (t - since_ > 10 && still) phase = Phase::HandsOff, since_ = t;
                if (t - since_ > 60) phase = Phase::Failed;
                break;
            }
            case Phase::HandsOff:
                input_.ReleaseAllKeys();
                handsOffMin = std::min(handsOffMin, h);
                handsOffMax = std::max(handsOffMax, h);
                handsOffDrift = std::max(handsOffDrift, flat);
                if (t - since_ > 30) phase = Phase::Transition, since_ = t;
                break;
            case Phase::Transition: {
                // Forward as the wing takes the weight: from 70 % of hover at walking pace to none at full
                // lift, a little more while it sinks.
                const float v2 = ap_.FullLiftSpeed;
                float want = Mathf::Lerp(0.7f, 0.0f, Mathf::InverseLerp(10, v2, ap_.ForwardSpeed()));
                if (vy < -0.5f && ap_.ForwardSpeed() < v2) want += 0.15f;
                Slider(want);
                Throttle(1);
                Attitude(std::clamp((kHoverHeight - h) * 0.3f - vy * 0.5f, -3.0f, 6.0f));
                if (ap_.NormalizedCrtThrustAng() < 0.01f && ap_.ForwardSpeed() > v2)
                    phase = Phase::Climb, since_ = t;
                break;
            }
            case Phase::Climb:
                Slider(0);
                Throttle(1);
                Attitude(6);
                if (t - since_ > 8) {
                    climbAwaySpeed = ap_.ForwardSpeed();
                    climbAwayHeight = h;
                    climbAwayVy = vy;
                    phase = Phase::Brake;
                    since_ = t;
                }
                break;
            case Phase::Brake:
                // Back into a hover: the thrust up, the auto-hover holding the height, the brakes tilting the
                // thrust back.
                Slider(1);
                if (ap_.NormalizedCrtThrustAng() < 0.5f)
                    Throttle(0.5f);
                else
                    NoThrottle();
                if (ap_.NormalizedCrtThrustAng() > 0.999f && flat < 10)
                    HoldStill();
                else
                    Attitude(0);
                Key(KeyCode::B, flat > 0.5f);
                if (flat < 0.5f && ap_.NormalizedCrtThrustAng() > 0.999f) phase = Phase::Descend;
                break;
            case Phase::Descend: {
                Key(KeyCode::B, flat > 0.5f);
                Slider(1);
                HoldStill();
                // Down at 1.5 m/s, the last metres at 1.
                float wantVy = h > 8 ? -1.5f : -1.0f;
                Throttle(std::clamp(HoverThrottle() + (wantVy - vy) * 0.15f, 0.0f, 1.0f));
                if (ap_.IsGrounded) {
                    touchdownSink = -vy;
                    touchdownDrift = flat;
                    phase = Phase::Landed;
                }
                break;
            }
            case Phase::Landed:
                input_.ReleaseAllKeys();
                Throttle(0);
                break;
            case Phase::Failed:
                break;
        }
        if (t > 400 || ap_.IsMostlyDestroyed) phase = Phase::Failed;
        if (phase != before || t >= nextLine_) {
            char line[200];
            std::snprintf(line, sizeof line,
                          "t=%.1f phase=%d h=%.1f vy=%.2f speed=%.1f thr=%.2f n=%.2f pitch=%.1f", t,
                          static_cast<int>(phase), h, vy, ap_.ForwardSpeed(), ap_.Throttle,
                          ap_.NormalizedCrtThrustAng(), -ap_.PitchAngle * Mathf::Rad2Deg);
            log.push_back(line);
            if (t >= nextLine_) nextLine_ += 5;
        }
    }

private:
    // What holds it up: the tilt-wing's thrust grows with its blades.
    float HoverThrottle() const {
        auto* tw = dynamic_cast<const TiltWingPhysics*>(&ap_);
        float thrust = tw ? tw->MaxThrustAccFull : ap_.MaxThrustAcc;
        return 9.81f / std::max(1.0f, thrust);
    }
    void Key(KeyCode k, bool held) { input_.SetKey(k, held); }
    void Tap(KeyCode k) {
        input_.SetKey(k, true);
        taps_.push_back(k);
    }
    // The thrust-angle keys: End toward hover, Home toward forward, to the normalised angle wanted.
    void Slider(float normalized) {
        float err = normalized - ap_.NormalizedTgtThrustAng();
        Key(KeyCode::End, err > 0.01f);
        Key(KeyCode::Home, err < -0.01f);
    }
    void Throttle(float target) {
        Key(KeyCode::LeftShift, ap_.Throttle < target - 0.02f);
        Key(KeyCode::LeftControl, ap_.Throttle > target + 0.02f);
    }
    void NoThrottle() {
        Key(KeyCode::LeftShift, false);
        Key(KeyCode::LeftControl, false);
    }
    // Pitch (nose up positive) and bank (right wing down positive), led by their rates: in a hover only the
    // thrust's control moments turn the aircraft, and nothing damps them.
    void Attitude(float pitchDegrees, float bankDegrees = 0) {
        const Vector3 w = body_.angularVelocity();
        Transform* t = ap_.transform();
        const float pitchUp = -ap_.PitchAngle * Mathf::Rad2Deg;
        const float pitchUpRate = -Vector3::Dot(w, t->right()) * Mathf::Rad2Deg;
        float err = pitchDegrees - pitchUp - 0.6f * pitchUpRate;
        Key(KeyCode::S, err > 0.5f);
        Key(KeyCode::W, err < -0.5f);
        const float bank = ap_.RollAngle * Mathf::Rad2Deg;
        const float bankRate = -Vector3::Dot(w, t->forward()) * Mathf::Rad2Deg;
        float rollErr = bankDegrees - bank - 0.6f * bankRate;
        Key(KeyCode::D, rollErr > 1);
        Key(KeyCode::A, rollErr < -1);
    }
    // In a hover the attitude tilts the thrust: nose up against a forward drift, a wing down against a
    // sideways one. The thrust swings about the flight axis, which lies below the nose: the nose sits that
    // much up for the thrust to stand straight.
    void HoldStill() {
        const Vector3 v = ap_.Velocity();
        const float along = Vector3::Dot(v, ap_.FlatForward), across = Vector3::Dot(v, ap_.FlatRight);
        Attitude(ap_.AngleOfAttackInFlight + std::clamp(along * 2, -6.0f, 6.0f),
                 std::clamp(-across * 2, -6.0f, 6.0f));
    }

    InputSystem& input_;
    VTOLPhysics& ap_;
    Rigidbody& body_;
    std::vector<KeyCode> taps_;
    bool autoHoverOn_ = false;
    float since_ = 0;
    float nextLine_ = 0;
};

struct VtolFlight {
    VtolPilot::Phase phase = VtolPilot::Phase::Failed;
    float handsOffMin = 0, handsOffMax = 0, handsOffDrift = 0;
    float climbAwaySpeed = 0, climbAwayHeight = 0, climbAwayVy = 0;
    float touchdownSink = 0, touchdownDrift = 0;
    float fullLiftSpeed = 0;
    std::vector<std::string> log;
};

VtolFlight Fly(const char* tpl) {
    VtolFlight out;
    World world;
    if (!LoadTestGround(world)) return out;
    Built b = LoadTemplate(world, {0, 2.2f, 300}, tpl);
    auto* ap = b.root ? b.root->GetComponent<VTOLPhysics>() : nullptr;
    if (!ap) return out;
    auto* user = b.root->AddComponent<AircraftUserInput>();
    Controllable::AuxCommand hover;
    hover.AxisName = "AutoHover";
    hover.CommandReceiver.SetObjectAndFunc(nullptr, "ReceiveVTOLThrustInput");
    user->AuxiliaryCommands.push_back(hover);
    Wake(b);
    user->SetState(ControlStatus::Active);
    VtolPilot pilot(world.GetSystem<InputSystem>(), *ap, *b.body);
    for (float t = 0; pilot.phase != VtolPilot::Phase::Landed && pilot.phase != VtolPilot::Phase::Failed;
         t += kDt) {
        pilot.Think(t);
        world.Frame(kDt);
    }
    out.phase = pilot.phase;
    out.handsOffMin = pilot.handsOffMin;
    out.handsOffMax = pilot.handsOffMax;
    out.handsOffDrift = pilot.handsOffDrift;
    out.climbAwaySpeed = pilot.climbAwaySpeed;
    out.climbAwayHeight = pilot.climbAwayHeight;
    out.climbAwayVy = pilot.climbAwayVy;
    out.touchdownSink = pilot.touchdownSink;
    out.touchdownDrift = pilot.touchdownDrift;
    out.fullLiftSpeed = ap->FullLiftSpeed;
    out.log = std::move(pilot.log);
    return out;
}

void ExpectVerticalFlight(const VtolFlight& f) {
    std::string trace;
    for (const std::string& l : f.log) trace += l + "\n";
    SCOPED_TRACE(trace);
    ASSERT_EQ(f.phase, VtolPilot::Phase::Landed);
    // Hands off for 30 s on the auto-hover: within a few metres of where it was left, barely drifting.
    EXPECT_LT(f.handsOffMax - f.handsOffMin, 4) << f.handsOffMin << " .. " << f.handsOffMax;
    EXPECT_GT(f.handsOffMin, 10);
    EXPECT_LT(f.handsOffDrift, 5) << "a slow drift at most";
    // Climbing away with the thrust forward, faster than full lift.
    EXPECT_GT(f.climbAwaySpeed, f.fullLiftSpeed);
    EXPECT_GT(f.climbAwayVy, 1);
    EXPECT_GT(f.climbAwayHeight, kHoverHeight);
    // Down vertically again.
    EXPECT_LT(f.touchdownSink, 2.5f);
    EXPECT_LT(f.touchdownDrift, 2);
}

TEST(VTOLFlightTest, TheJetLiftsOffHoversHandsOffSwingsItsThrustForwardAndLandsVertically) {
    ExpectVerticalFlight(Fly("Templates/Aircraft/VTOLJet"));
}

TEST(VTOLFlightTest, TheTiltWingDoesTheSameThroughItsWingTilt) {
    ExpectVerticalFlight(Fly("Templates/Aircraft/TiltWing"));
}

}  // namespace
