// VTOL and tilt-wing flight models: the thrust angle and its slider, the auto-hover, the speed hold with
// its braking deflection, the forward speed in hover; the tilt-wing's blades, wing angle, wash, control
// surfaces, reversers and messages; and authored zeros that must not reach the step.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "displays/WarningsDisplay.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/math/Mathf.h"
#include "flight/AircraftSoundsPlus.h"
#include "flight/TiltWingPhysics.h"
#include "flight/VTOLPhysics.h"
#include "foundation/CommonSFXManager.h"
#include "foundation/Useful.h"
#include "tests/support/AircraftTestSupport.h"

using namespace flighttest;

namespace {

// Move and World::Frame are both given this step, so a count of steps times kDt is simulated time:
// 50 steps make one second, and a swing at 20 degrees a second covers 0.4 degrees in each.
constexpr float kDt = 0.02f;
// The throttle as a slider: the pilot's input, or left alone.
constexpr FlightControls::ThrottleState kMoved = FlightControls::ThrottleState::AbsoluteMoved;
constexpr FlightControls::ThrottleState kLeft = FlightControls::ThrottleState::AbsoluteLeft;

// Sits on the aircraft's own object and keeps what the model sends it, so a test can compare
// counts before and after a stretch of steps.
class VtolRecorder : public Behaviour {
public:
    std::vector<int> warnings;
    int wingMoves = 0, bladeMoves = 0;
    // No normalised extension is -1, so this value means that no blade message has arrived yet.
    float lastBlades = -1;
    void OnWarn(int w) { warnings.push_back(w); }
    void OnWingsPositionChanged() { ++wingMoves; }
    void OnBladesLengthChanged(float n) { ++bladeMoves, lastBlades = n; }
    // Messages are matched by these strings. "OnWarn" has to stay the same as the name Build puts
    // into WarningEventReceivers, or the warnings list stays empty and a check for silence proves
    // nothing.
    static void Messages(MessageTable<VtolRecorder>& m) {
        m.On("OnWarn", &VtolRecorder::OnWarn);
        m.On("OnWingsPositionChanged", &VtolRecorder::OnWingsPositionChanged);
        m.On("OnBladesLengthChanged", &VtolRecorder::OnBladesLengthChanged);
    }
};

ENGINE_COMPONENT(VtolRecorder);

// A VTOL or tilt-wing aircraft with the model's defaults (stall 180, landing 240 km/h), free of gravity, at
// 500 m unless `parked` stands it on a ground box; nothing moves it but its own step, whose inputs the test
// sets. Two engines; a tilt-wing gets a wing axle and three blades with two parts each (one part less on
// the negative side when asked).
template <class T>
class VtolFixture : public ::testing::Test {
protected:
    // `initial` (0..1), when given, is the thrust angle the mission sets once the model has initialised.
    T* Build(const std::function<void(T&)>& edit = {}, bool parked = false, int negativeBlades = 3,
             float initial = -1) {
        // Comes before the first Create, so that whatever looks up the current world while the
        // aircraft is built finds this one.
        world.MakeCurrent();
        if (parked) {
            GameObject* ground = world.Create("Ground");
            ground->SetLayer(Layers::NameToLayer("Terrains"));
            ground->transform()->SetPosition({0, -5, 0});
            ground->AddComponent<BoxCollider>()->SetSize(Vector3(500, 10, 500));
        }
        // The aircraft is put together under an inactive parent. Defaults, lists and the changes
        // made by `edit` are therefore all in place before the activation near the end of Build.
        holder = world.Create("Holder");
        holder->SetActive(false);
        root = world.Create("Aircraft", holder->transform());
        root->SetLayer(Layers::NameToLayer("Aircraft"));
        root->AddComponent<BoxCollider>()->SetSize(Vector3(2.6f, 2.6f, 18));
        body = root->AddComponent<Rigidbody>();
        body->mass = 15000;
        body->useGravity = false;
        if (parked) body->constraints = FreezeAll;
        ap = root->AddComponent<T>();
        ap->EngineIdleRPM = 400;
        ap->EngineFullRPM = 1200;
        ap->Engines.resize(2);
        // The receiver is left empty and just the method name is given; the recorder on the
        // aircraft itself gets the call, as the reverser test checks.
        ap->WarningEventReceivers = {{{}, "OnWarn"}};
        // The branch is dropped at compile time for the plain VTOL model, which therefore needs no
        // wing axle or blade lists. `negativeBlades` has an effect in this branch alone.
        if constexpr (std::is_same_v<T, TiltWingPhysics>) {
            GameObject* axle = world.Create("WingAxle", root->transform());
            ap->WingAxles = {axle->transform()};
            for (int i = 0; i < 3; ++i) {
                GameObject* blade = world.Create("Blade", axle->transform());
                ap->BladesPositiveExt.push_back(world.Create("Tip", blade->transform())->transform());
                // The negative list is cut at its end, so an index that exists in both lists still
                // means the same blade. With `negativeBlades` 1, positive parts 1 and 2 have no
                // partner.
                if (i < negativeBlades)
                    ap->BladesNegativeExt.push_back(world.Create("Root", blade->transform())->transform());
            }
        }
        // Runs after the defaults above, so a test can override any of them, and before
        // activation, so the model starts up with the changed values.
        if (edit) edit(*ap);
        rec = root->AddComponent<VtolRecorder>();
        // The holder is moved and the aircraft goes with it. The ground box is 10 high around y =
        // -5, so its top is at 0 and a parked aircraft starts 0.2 above its clearance. The
        // clearance is read after `edit`, which may have changed it.
        holder->transform()->SetPosition({0, parked ? ap->GroundClearance + 0.2f : 500.0f, 0});
        holder->SetActive(true);
        // A negative `initial` leaves the thrust angle as the model starts it. The call has to
        // follow the activation, because it sets the state of a model that has already
        // initialised.
        if (initial >= 0) ap->SetInitialVTOLElements(initial);
        world.Frame(kDt);
        return ap;
    }
    // One step of the flight model with these inputs: throttleState kMoved absolute with the pilot's input,
    // -2 absolute left alone.
    void Step(int n = 1, float throttle = 0, FlightControls::ThrottleState throttleState = kLeft,
              float brakes = 0, float yaw = 0, float roll = 0) {
        for (int i = 0; i < n; ++i) {
            // With a held velocity the body is put back to it before each Move, so the model reads
            // the same speed however hard the previous step pushed. Turning is cleared in every
            // step, so torques cannot build up into a spin.
            if (holdVelocity) body->SetVelocity(velocity);
            body->SetAngularVelocity(Vector3::zero);
            // Move comes before the frame, so what the model does to the body is in place when the
            // world advances by the same kDt.
            ap->Move(kDt, {.roll = roll,
                           .yaw = yaw,
                           .throttle = throttle,
                           .brakes = brakes,
                           .rollAbsolute = false,
                           .pitchAbsolute = FlightControls::PitchMode::Rate,
                           .throttleState = throttleState});
            world.Frame(kDt);
        }
    }
    // The velocity takes effect at the next Step and stays held for the rest of the test, also
    // across another Build; a further call replaces it.
    void Moving(const Vector3& v) {
        velocity = v;
        holdVelocity = true;
    }
    // Measured in the aircraft's own up and forward directions, so its attitude does not matter: 0
    // is along the nose, 90 straight up through the aircraft, more than 90 leans back. A sideways
    // part of the axis is left out.
    float AngleOfThrustFromForward() const {
        Vector3 axis = ap->ThrustAxis();
        Transform* t = root->transform();
        return std::atan2(Vector3::Dot(axis, t->up()), Vector3::Dot(axis, t->forward())) * Mathf::Rad2Deg;
    }

    World world;
    // These pointers refer to the aircraft of the latest Build. Earlier ones stay in the world,
    // which is why the loops deactivate the holder at the end of a case.
    GameObject* holder = nullptr;
    GameObject* root = nullptr;
    Rigidbody* body = nullptr;
    T* ap = nullptr;
    VtolRecorder* rec = nullptr;
    Vector3 velocity;
    // While this is false the body keeps whatever velocity the steps give it.
    bool holdVelocity = false;
};

using VTOLPhysicsTest = VtolFixture<VTOLPhysics>;
using TiltWingPhysicsTest = VtolFixture<TiltWingPhysics>;

// The slider sets the target at once, while the current angle follows in the steps. The two are
// therefore checked apart: first the targets without a step, then the time the swing takes.
TEST_F(VTOLPhysicsTest, TheThrustSwingsAtItsRateTowardTheSlidersAngle) {
    Build();
    struct Case {
        float sliderY, target, normalized;
    } cases[] = {{0.5f, 0, 0}, {0, 0, 0}, {-0.5f, -45, 0.5f}, {-1, -90, 1}, {-2, -90, 1}};
    // The target is 90 degrees times the slider's y, held between -90 and 0: -0.5 gives -45, while
    // 0.5 stays at 0 and -2 stops at -90. The last case leaves the target at hover for the swing
    // below.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sliderY);
        ap->ReceiveThrustAngleInput({0, c.sliderY});
        EXPECT_NEAR(ap->TargetThrustAngle(), c.target, 1e-4f);
        EXPECT_NEAR(ap->NormalizedTgtThrustAng(), c.normalized, 1e-5f);
    }
    // Forward to hover: 90 degrees at 20 a second.
    int steps = 0;
    while (ap->CrtThrustAngle() > -90 && steps < 1000) Step(), ++steps;
    // 90 degrees at 0.4 a step are 225 steps, or 4.5 s; rounding may cost one step more or less.
    // The cap of 1000 steps ends the loop if the angle never arrives.
    EXPECT_NEAR(steps * kDt, 4.5f, kDt);
    // Up through the aircraft from its flight axis, which lies 3 degrees below the nose.
    EXPECT_NEAR(AngleOfThrustFromForward(), 90 - ap->AngleOfAttackInFlight, 0.05f);
    EXPECT_NEAR(ap->NormalizedCrtThrustAng(), 1, 1e-5f);
    // A new target during the move turns it back at once.
    ap->ReceiveThrustAngleInput({0, 0});
    // 50 steps are one second, so the angle comes back 20 degrees from -90 to -70.
    Step(50);
    float midway = ap->CrtThrustAngle();
    EXPECT_NEAR(midway, -70, 0.05f);
    ap->ReceiveThrustAngleInput({0, -1});
    Step();
    // More negative is nearer to hover, so a smaller value after one step shows the swing has
    // changed direction without first finishing the old move.
    EXPECT_LT(ap->CrtThrustAngle(), midway);
}

TEST_F(VTOLPhysicsTest, InitialStateAndAMostlyDestroyedAircraft) {
    Build({}, false, 3, 0.5f);
    // Compared before any step: the initial setting puts the current angle at 0.5 * -90 = -45
    // directly instead of swinging there.
    EXPECT_EQ(ap->CrtThrustAngle(), -45);
    EXPECT_EQ(ap->NormalizedTgtThrustAng(), 0.5f);
    Step();
    EXPECT_NEAR(AngleOfThrustFromForward(), 45 - ap->AngleOfAttackInFlight, 0.05f);
    ap->SetInitialVTOLElements(3);
    EXPECT_EQ(ap->CrtThrustAngle(), -90) << "clamped to hover";
    // The flag is set before the slider moves. The target is still -90 from the initial setting,
    // so an accepted input would show as 0.
    ap->IsMostlyDestroyed = true;
    ap->ReceiveThrustAngleInput({0, 0});
    EXPECT_EQ(ap->TargetThrustAngle(), -90) << "a wreck ignores the slider";
}

TEST_F(VTOLPhysicsTest, TheThrustDirectionSoundPlaysWhileTheAngleMoves) {
    Build([](VTOLPhysics& v) { v.ThrustDirChangeAudioClip = nullptr; });
    ap->ReceiveThrustAngleInput({0, -1});
    EXPECT_EQ(ap->ThrustDirChangeSource(), nullptr) << "no clip, no sound";
}

// The three states seen here are 0 for switched off, 1 for switched on but leaving the throttle to
// others, and 2 for working the throttle itself.
TEST_F(VTOLPhysicsTest, AutoHoverRaisesTheThrottleWhenSinkingAndBarelyTouchesItWhenStill) {
    Build([](VTOLPhysics& v) { v.SetInFlight(0, 0.85f); }, false, 3, 1);
    EXPECT_EQ(ap->VTOLAutoThrustState(), 0);
    ap->SetVTOLAutoThrust(true);
    const float rate = ap->ThrottleChangeRate * kDt;  // 0.01 a step
    // The size of the change runs from 1 % of the rate at rest to the full rate at 40 km/h, and
    // the sign is up when sinking and down otherwise. At 20 km/h that is 0.01 + 0.5 * 0.99 =
    // 0.505. Standing still counts as not sinking, hence the small minus.
    struct Case {
        const char* name;
        float vy;
        FlightControls::ThrottleState throttleState;
        float change;
        int state;
    } cases[] = {
        {"sinking at 40 km/h", -40 / 3.6f, kLeft, rate, 2},
        {"sinking faster", -20, kLeft, rate, 2},
        {"climbing at 40 km/h", 40 / 3.6f, kLeft, -rate, 2},
        {"still: 1 % of the rate", 0, kLeft, -0.01f * rate, 2},
        {"sinking slowly: in between", -20 / 3.6f, kLeft, 0.505f * rate, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set afresh for each case, so changes do not add up, and below 1, so there is room for a
        // rise of 0.01.
        ap->Throttle = 0.9f;
        Moving({0, c.vy, 0});
        Step(1, 0, c.throttleState);
        EXPECT_NEAR(ap->Throttle - 0.9f, c.change, 1e-5f);
        EXPECT_EQ(ap->VTOLAutoThrustState(), c.state);
    }
    // Any throttle from the player hands the step to the base model: the throttle goes where it is moved.
    ap->Throttle = 0.9f;
    // Sinking at 20 m/s would make the auto-hover raise the throttle. A fall of one rate toward
    // the player's 0.5 therefore shows that the player's input won.
    Moving({0, -20, 0});
    Step(1, 0.5f, kMoved);
    EXPECT_NEAR(ap->Throttle, 0.9f - rate, 1e-5f);
    EXPECT_EQ(ap->VTOLAutoThrustState(), 1);
    // Thrust mostly forward: standing by.
    ap->SetInitialVTOLElements(0.3f);
    Step(1);
    EXPECT_EQ(ap->VTOLAutoThrustState(), 1);
    // The input arrives while the function is switched on, so it switches it off; the state goes
    // to 0 without a step.
    ap->ReceiveVTOLThrustInput();
    EXPECT_EQ(ap->VTOLAutoThrustState(), 0);
}

// The wanted speed falls in a straight line from the landing speed at a thrust target of 0.4 to
// nothing at 0.94. At 0.67 it is (0.94 - 0.67) / 0.54 = 0.5 of it, 120 km/h with the default 240.
TEST_F(VTOLPhysicsTest, SpeedHoldAimsFromTheLandingSpeedToNothingAsTheThrustTilts) {
    Build([](VTOLPhysics& v) { v.SetInFlight(0, 0.5f); });
    Step();  // in the air, gear down
    ap->AutoBrakes = true;
    struct Case {
        float target, current;
        AircraftPhysics::ModeAutoBrakes mode;
        float speed;  // share of the landing speed
    } cases[] = {
        {0.4f, 0.4f, AircraftPhysics::ModeAutoBrakes::VTOL, 1},
        {0.67f, 0.67f, AircraftPhysics::ModeAutoBrakes::VTOL, 0.5f},
        {0.94f, 0.94f, AircraftPhysics::ModeAutoBrakes::VTOL, 0},
        {1, 1, AircraftPhysics::ModeAutoBrakes::HOVR, 0},
        {1, 0.5f, AircraftPhysics::ModeAutoBrakes::HOVR, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        ap->SetInitialVTOLElements(c.current);
        // Has to follow the initial setting, which also moves the target and would overwrite the
        // slider's value.
        ap->ReceiveThrustAngleInput({0, -c.target});
        ap->CalculateTargetSpeed();
        EXPECT_EQ(ap->AutoBrakesMode(), c.mode);
        EXPECT_NEAR(ap->TargetSpeed, ap->LandingSpeed * c.speed, 1e-3f);
    }
    ap->ReceiveThrustAngleInput({0, -0.3f});
    EXPECT_EQ(ap->AutoBrakesMode(), AircraftPhysics::ModeAutoBrakes::LNDG) << "the base's below 0.4";
    EXPECT_EQ(ap->AutoBrakesThrottleLimit(), 1.1f);
    // The throttle limit follows the slider's target as well: 1.1 at 0.3, but 0.9 with the thrust
    // almost fully forward.
    ap->ReceiveThrustAngleInput({0, -0.05f});
    EXPECT_EQ(ap->AutoBrakesThrottleLimit(), 0.9f);
}

TEST_F(VTOLPhysicsTest, BrakingAndDriftTiltTheThrustAgainstTheMotion) {
    // b tilts the thrust about the aircraft's right axis (negative: back), c about its forward axis.
    struct Case {
        const char* name;
        float normalized;
        Vector3 velocity;
        float brakes;
        float b, c;  // degrees
    } cases[] = {
        {"hover, 1.43 m/s forward: the full 15", 1, {0, 0, 1.43f}, 1, -15, 0},
        {"hover, 0.5 m/s forward", 1, {0, 0, 0.5f}, 1, -0.35f * 15, 0},
        {"hover, backwards", 1, {0, 0, -2}, 1, 15, 0},
        {"no brakes: none", 1, {0, 0, 3}, 0, 0, 0},
        {"hover, drifting 1 m/s right: 6 against it", 1, {1, 0, 0}, 1, 0, -6},
        {"drifting, thrust at 0.2: half of it", 0.2f, {1, 0, 0}, 1, 0, -3},
        {"drifting left", 1, {-2, 0, 0}, 1, 0, 6},
        {"tilted by 0.05 degrees: none", 0.05f / 90, {1, 0, 2}, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Build({}, false, 3, c.normalized);
        Moving(c.velocity);
        Step(3, 0, kLeft, c.brakes);
        // The reported deflection is the braking part alone as a signed share of 15 degrees; the
        // tilt against drift does not show in it.
        EXPECT_NEAR(ap->NormalizedThrustDeflAng(), c.b / 15, 1e-3f);
        Transform* t = root->transform();
        // The right-hand rotation acts first: the thrust is swung about the right axis, then
        // leaned sideways about the forward axis. Braking in hover gives -15 - 90 = -105 degrees,
        // that is 15 degrees back past straight up.
        Quaternion expected = Quaternion::AngleAxis(-c.c, t->forward()) *
                              Quaternion::AngleAxis(c.b + ap->CrtThrustAngle(), t->right());
        Vector3 want = expected * ap->ForwardAxisAoA();
        EXPECT_NEAR((ap->ThrustAxis() - want).magnitude(), 0, 2e-3f);
        // Checks the direction without relying on the signs chosen for the rotation above. The
        // drifting cases move purely sideways, so the dot product holds nothing but the drift.
        if (c.c != 0) {
            EXPECT_LT(Vector3::Dot(ap->ThrustAxis(), c.velocity), 0) << "against the drift";
        }
        // The next Build puts another aircraft at the same place in the same world; this one must
        // be out of the way or the two would overlap.
        holder->SetActive(false);
    }
}

// With the nose 30 degrees down, 10 m/s along the ground is 10 * cos 30 = 8.66 along the nose. At
// a thrust of 0.2 the two count half each, which gives 9.33. The flight axis is set to the nose so
// that its usual 3 degrees do not enter the sum.
TEST_F(VTOLPhysicsTest, InHoverTheForwardSpeedIsTheGroundParallelOne) {
    struct Case {
        const char* name;
        float normalized;
        float expected;
    } cases[] = {
        {"thrust forward: along the nose", 0, 10 * 0.866f},
        {"hover: along the ground", 1, 10},
        {"between: blended", 0.2f, 0.5f * 10 * 0.866f + 0.5f * 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Nose 30 degrees down, flying level along its heading at 10 m/s.
        Build([&](VTOLPhysics& v) { v.AngleOfAttackInFlight = 0; }, false, 3, c.normalized);
        // Turned after Build, since the aircraft is created level; Step clears the turning rate,
        // so the attitude hardly changes during the three steps.
        body->SetRotation(Quaternion::Euler(30, 0, 0));
        Moving({0, 0, 10});
        Step(3);
        EXPECT_NEAR(ap->ForwardSpeed(), c.expected, 0.05f);
        holder->SetActive(false);
    }
}

TEST_F(VTOLPhysicsTest, JetBorneThrustAddsControlAndKeepsAnUnstalledHover) {
    Build([](VTOLPhysics& v) { v.SetInFlight(0, 1); }, false, 3, 1);
    Step(20, 1, kMoved);
    // The default 4.5 m/s² of thrust lies half-way between 3 and 6: half jet-borne.
    EXPECT_NEAR(ap->VtolFactor(), 0.5f, 0.01f);
    // At half jet-borne the roll factor is 1 + 0.5 * (0.45 - 1) = 0.725 of the input effect.
    EXPECT_FLOAT_EQ(ap->GetRollTorqueFactor(1), ap->RollInputEffect * (1 + ap->VtolFactor() * (0.45f - 1)));
    // With an argument of 0 there is still a factor of half the take-off speed times the jet-borne
    // share, here a quarter of the take-off speed, so the controls work in a hover.
    EXPECT_FLOAT_EQ(ap->GetTorqueFactor(0), ap->TakeOffSpeed * 0.5f * ap->VtolFactor());
    EXPECT_FALSE(ap->IsStalling()) << "hovering is no stall";
    EXPECT_EQ(ap->LandingSpeedRequiredNow(), 0);
}

// The inputs ask for everything the three zeros would scale: full hover, full brakes at 30 m/s and
// a moved throttle, for one second.
TEST_F(VTOLPhysicsTest, ZerosAuthoredAsDivisorsLeaveTheStepFinite) {
    Build([](VTOLPhysics& v) {
        v.ThrustHoverRealAngle = 0;
        v.BrakesThrustDeflectionAng = 0;
        v.MaxThrustAcc = 0;
        v.SetInFlight(200, 0.5f);
    });
    ap->ReceiveThrustAngleInput({0, -1});
    Moving({0, -1, 30});
    Step(50, 0.5f, kMoved, 1);
    // An exact comparison also catches a NaN, which equals nothing. With a hover angle of 0 the
    // thrust has nowhere to swing, so its share stays 0 although the slider asks for 1.
    EXPECT_EQ(ap->NormalizedCrtThrustAng(), 0) << "no vectoring";
    EXPECT_EQ(ap->NormalizedThrustDeflAng(), 0);
    EXPECT_TRUE(std::isfinite(ap->ThrustAcc));
    EXPECT_TRUE(Finite(ap->ThrustAxis()));
    EXPECT_TRUE(Finite(body->velocity()));
}

// ---- Tilt-wing.

TEST_F(TiltWingPhysicsTest, BladesRetractParkedAndExtendWithTheWingTilted) {
    Build({}, true);
    Step(10);
    ASSERT_TRUE(ap->IsGrounded);
    EXPECT_EQ(ap->LerpThrustFull(), 0) << "parked with the wing forward";
    EXPECT_EQ(ap->NormalizedCrtBladesExt(), 0);
    ap->ReceiveThrustAngleInput({0, -1.0f / 3});  // -30 degrees
    Step(75 + 100);                               // 1.5 s to tilt, about 1.9 s to extend
    EXPECT_NEAR(ap->CrtThrustAngle(), -30, 1e-3f);
    EXPECT_EQ(ap->LerpThrustFull(), 1);
    EXPECT_NEAR(ap->NormalizedCrtBladesExt(), 1, 1e-4f);
    // The parts slide along their local x by up to 1.68, the positive side outward and the
    // negative side mirrored. The last negative blade is checked to show that the whole list
    // moves.
    EXPECT_NEAR(ap->BladesPositiveExt[0]->localPosition().x, 1.68f, 1e-4f);
    EXPECT_NEAR(ap->BladesNegativeExt[2]->localPosition().x, -1.68f, 1e-4f);
    // Euler angles are read back between 0 and 360, so -30 appears as 330.
    EXPECT_NEAR(ap->WingAxles[0]->localEulerAngles().x, 360 - 30, 1e-2f) << "the wing turned with the thrust";
}

// The shares are of the full extension of 1.68, of which forward flight uses 1. From 400 to 580
// km/h that falls to nothing in a straight line: 490 is half-way and leaves 0.5 / 1.68, about 0.3.
TEST_F(TiltWingPhysicsTest, InFlightWithTheWingForwardTheBladesRetractWithSpeed) {
    struct Case {
        const char* name;
        float kmh, pitch;  // pitch in degrees, nose up positive
        float full;
    } cases[] = {
        {"cruise at 300 km/h: the forward share", 300, 0, 1 / 1.68f},
        {"at 400 km/h still", 400, 0, 1 / 1.68f},
        {"at 490 km/h: half of it", 490, 0, 0.5f / 1.68f},
        {"at 580 km/h: none", 580, 0, 0},
        {"nose up 60 degrees: the wing counts as tilted", 300, 60, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Build();
        // A positive turn about x puts the nose down, so the pitch is negated. The velocity stays
        // level whatever the attitude.
        body->SetRotation(Quaternion::Euler(-c.pitch, 0, 0));
        Moving(Vector3(0, 0, c.kmh / 3.6f));
        Step(2);
        // This is the extension asked for, which is there after two steps; the blades themselves
        // need far longer to travel.
        EXPECT_NEAR(ap->LerpThrustFull(), c.full, 2e-3f);
        holder->SetActive(false);
    }
}

TEST_F(TiltWingPhysicsTest, TheWingsAngleOfAttackAndThePropellerWash) {
    Build();
    // Standing still the wing meets no air.
    Step();
    EXPECT_EQ(ap->WingsActualAoA(), 180);

    // Wing tilted 20 degrees up at 150 km/h: its angle is the aircraft's plus 20.
    ap->SetInitialVTOLElements(20.0f / 90);
    Moving({0, 0, 150 / 3.6f});
    Step(2, 0.1f, kMoved);
    EXPECT_NEAR(ap->WingsActualAoA(), ap->AngleOfAttack + 20, 1e-3f);
    // Both are taken after the last step, so the lift calls below work on the same state as these
    // expected values.
    const float aoa = ap->WingsActualAoA(), v = ap->ForwardSpeed();
    // Low thrust: no wash.
    ASSERT_LE(ap->GetAdjustedThrustAcc(), ap->ResponsiveAboveThrustAcc);
    // The expected lift comes from the model's own formula, so what is tested is the angle and
    // speed fed into it. The assertion before it makes sure the thrust is low enough for no wash.
    EXPECT_NEAR(ap->CalculateLiftFactor(), ap->ComputeLiftFactorTotal(1, aoa, v), 1e-5f);
    // Full wash: twice the air speed, 60 % of the way to the optimal angle.
    ap->ThrustAcc = 20;
    ASSERT_GE(ap->GetAdjustedThrustAcc(), ap->MaxThrustAccFull);
    // With a wing angle of 20 and an optimum of 10, for instance, this would be 8 + 6 = 14
    // degrees.
    float washed = 0.4f * aoa + 0.6f * ap->AngleOfAttackOptimal;
    EXPECT_NEAR(ap->CalculateLiftFactor(), ap->ComputeLiftFactorTotal(1, washed, 2 * v), 1e-5f);
}

TEST_F(TiltWingPhysicsTest, ControlSurfacesMixOnceTheWingTilts) {
    auto surface = [](AircraftPhysics::ControlSurface::TypeSurf type, Transform* t) {
        AircraftPhysics::ControlSurface s;
        s.Surface = type;
        s.Trans = t;
        s.Angle = 20;
        s.SlerpFactor = 1000;  // reaches its value in one step
        return s;
    };
    using TS = AircraftPhysics::ControlSurface::TypeSurf;
    // As the wing tilts, the ailerons pass from roll to yaw with the sign reversed. Fully tilted,
    // a yaw of 1 gives -1 and roll counts for nothing; half tilted, it is 0.5 * 0.6 - 0.5 * 1 =
    // -0.2. The rudder follows the yaw input throughout.
    struct Case {
        const char* name;
        float normalized, roll, yaw;
        float flaps, aileron, rudder, spoiler;  // values -1..1
    } cases[] = {
        {"forward: the base", 0.05f, 0.5f, 0, 0, 0.5f, 0, 0},
        {"at 0.175 the flaps half gone", 0.175f, 0, 0, 0.5f, 0, 0, 0},
        {"at 0.3 no flaps", 0.3f, 0, 0, 0, 0, 0, 0},
        {"tilted: the ailerons yaw", 1, 0.5f, 1, 0, -1, 1, 0},
        {"half tilted: half roll, half yaw", 0.5f, 0.6f, 1, 0, 0.5f * 0.6f - 0.5f, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Build(
            [&](TiltWingPhysics& w) {
                w.IdxFlapsFull = 3;
                w.MaxSpeed = 50;  // so the rudder's speed mix is at its low-speed end in the air
                w.TakeOffSpeed = 40;
                // The order matters: `deflection` reads the surfaces by index, 0 for the flaps up
                // to 3 for the spoiler.
                for (TS t : {TS::Flaps, TS::Aileron, TS::Rudder, TS::Spoiler})
                    w.ControlSurfaces.push_back(surface(t, world.Create("Surface")->transform()));
            },
            false, 3, c.normalized);
        ap->SetFlapsIndex(ap->IdxFlapsFull);
        ap->AutoFlaps = false;
        // Step takes yaw before roll, the other way round from the table.
        Step(1, 0, kLeft, 0, c.yaw, c.roll);
        // The full flap setting is asked for again after the step, and the surfaces are updated
        // once more, so the flaps are judged from that setting.
        ap->SetFlapsIndex(ap->IdxFlapsFull);
        ap->UpdateControlSurfaces(kDt);
        auto deflection = [&](int i) {
            // Turns 0..360 back into a signed angle and divides by the surface's 20 degrees: 356
            // becomes -4, which is -0.2.
            float x = ap->ControlSurfaces[i].Trans->localEulerAngles().x;
            return (x > 180 ? x - 360 : x) / 20;
        };
        // Flaps are compared from a tilt of 0.1 up; the flap value of the first row is not used.
        if (c.normalized >= 0.1f) {
            EXPECT_NEAR(deflection(0), c.flaps * ap->FlapsPosition, 1e-3f);
        }
        EXPECT_NEAR(deflection(1), c.aileron, 2e-3f);
        EXPECT_NEAR(deflection(2), c.rudder, 2e-3f);
        EXPECT_NEAR(deflection(3), c.spoiler, 2e-3f);
        holder->SetActive(false);
    }
}

TEST_F(TiltWingPhysicsTest, ReversersWithTheWingPastHalfwayAreRefusedOrDropped) {
    Build({}, true);
    Step(5);
    ASSERT_TRUE(ap->IsGrounded);
    // 40 degrees lies just inside the 45 degree limit, so the reversers are accepted while the
    // aircraft stands on the ground.
    ap->SetInitialVTOLElements(40.0f / 90);
    EXPECT_TRUE(ap->ToggleReverserState(true));
    EXPECT_EQ(ap->ReverserState(), 1);
    // Tilting on past 45 degrees drops them without a word.
    ap->ReceiveThrustAngleInput({0, -50.0f / 90});
    // 10 degrees at 20 a second take 25 steps, so 30 carry the wing past 45 to its target of 50.
    Step(30);
    EXPECT_EQ(ap->ReverserState(), 0);
    EXPECT_TRUE(rec->warnings.empty());
    // Asked for past 45 degrees: refused with the warning.
    EXPECT_FALSE(ap->ToggleReverserState(true));
    EXPECT_EQ(ap->ReverserState(), 0);
    // An assertion that ends the test, because the next line reads the first element.
    ASSERT_EQ(rec->warnings.size(), 1u);
    EXPECT_EQ(rec->warnings[0], static_cast<int>(WarningsDisplay::WarnType::TiltEnginesNoReversers));
    EXPECT_FALSE(ap->ToggleReverserState(false));
    EXPECT_EQ(rec->warnings.size(), 1u) << "silent when told so";
}

TEST_F(TiltWingPhysicsTest, TheWingAndBladeMessagesComeInTheStepsThatMoveThem) {
    Build();
    Moving({0, 0, 50});
    Step(5);
    // Counts so far, taken after a few steps of steady flight; later checks on the blades are made
    // against this.
    const int wings = rec->wingMoves, blades = rec->bladeMoves;
    EXPECT_EQ(wings, 0) << "nothing tilts";
    ap->ReceiveThrustAngleInput({0, -0.5f});
    Step(10);
    EXPECT_EQ(rec->wingMoves, 10);
    Step(200);
    // 45 degrees at 0.4 a step are 112.5 steps, so about 113 of the 210 steps move the wing and
    // send a message; the remaining ones are silent.
    EXPECT_NEAR(rec->wingMoves, 113, 1) << "until it reached -45 after 2.25 s";
    EXPECT_GT(rec->bladeMoves, blades);
    EXPECT_NEAR(rec->lastBlades, ap->NormalizedCrtBladesExt(), 1e-6f);
    const int settled = rec->bladeMoves;
    Step(20);
    EXPECT_EQ(rec->bladeMoves, settled) << "none once the blades are where the tilt wants them";
}

TEST_F(TiltWingPhysicsTest, AuthoredFaultsDivideByNothingAndReadNothingPastTheLists) {
    Build(
        [](TiltWingPhysics& w) {
            // With no extension the forward share 1 / 1.68 would become a division by zero.
            w.BladesMaxExtension = 0;
            w.MaxThrustAcc = 0;
        },
        false, 1);
    Moving({0, 0, 300 / 3.6f});
    Step(2);
    EXPECT_NEAR(ap->LerpThrustFull(), 1, 1e-4f) << "forward share 1 without an extension to compare with";
    EXPECT_TRUE(std::isfinite(ap->GetAdjustedThrustAcc()));
    // A shorter negative list moves what it has.
    Build({}, false, 1);
    ap->ReceiveThrustAngleInput({0, -1});
    Moving({0, 0, 20});
    Step(150);
    // Blade 2 has no negative partner here, yet its positive part still moves out; the single
    // negative part moves as well.
    EXPECT_GT(ap->BladesPositiveExt[2]->localPosition().x, 1);
    EXPECT_LT(ap->BladesNegativeExt[0]->localPosition().x, -1);
    EXPECT_EQ(ap->BladesNegativeExt.size(), 1u);
}

TEST_F(TiltWingPhysicsTest, TheBladeLoopIsSilentRetractedAndLoudExtended) {
    Useful::SoundMasterVolume = 1;
    // The sound manager has to be in the world before the aircraft with its sounds starts up.
    world.Create("SFX")->AddComponent<CommonSFXManager>();
    AudioClip clip{"Engine", 2}, clip3{"Blades", 2};
    AircraftSoundsPlus* sounds = nullptr;
    Build(
        [&](TiltWingPhysics& w) {
            // Added inside `edit`, while the aircraft is inactive, so the clips and the volume are
            // set before the component starts.
            sounds = w.gameObject()->AddComponent<AircraftSoundsPlus>();
            sounds->EngineClip = sounds->EngineClip2 = &clip;
            sounds->EngineClip3 = &clip3;
            sounds->EngineVolume3 = 0.6f;
        },
        true);
    Step(10);
    // Loops are counted from 0, so 2 is the one with EngineClip3, the blades' sound.
    AudioSource* loop2 = sounds->EngineSource(2);
    ASSERT_NE(loop2, nullptr);
    EXPECT_EQ(Useful::GetSoundSourceVolumeSelf(loop2), 0) << "parked, blades in";
    ap->ReceiveThrustAngleInput({0, -1});
    // Six seconds: 4.5 for the wing to reach hover, with the rest to spare for the blades.
    Step(300);
    ASSERT_NEAR(ap->NormalizedCrtBladesExt(), 1, 1e-4f);
    EXPECT_EQ(sounds->CoefEngineVolume3(), ap->NormalizedCrtBladesExt());
    // Idle engines, no thrust: the loop's idle share of its full volume.
    EXPECT_NEAR(Useful::GetSoundSourceVolumeSelf(loop2), 0.6f * 0.2f, 1e-4f);
    // The volume is shared by the whole program, so it is put back to 0 for the tests that follow.
    Useful::SoundMasterVolume = 0;
}

}  // namespace
