// Initialisation: units converted once, the drag calibration, the throttle for a speed, wheel order and
// the template check that keeps bad divisors out of the simulation (flown on the engine's physics).
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Asset.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "flight/Damageable.h"
#include "tests/support/AircraftTestSupport.h"

using namespace flighttest;

namespace {

// Counts log entries, not occurrences: an entry holding the text twice still adds one. A result of
// 1 therefore means the message was logged by a single call.
int CountText(const LogCapture& log, const std::string& needle) {
    int n = 0;
    for (const auto& e : log.entries())
        if (e.text.find(needle) != std::string::npos) ++n;
    return n;
}

class AircraftInitTest : public ::testing::Test {
protected:
    World world;
};

TEST_F(AircraftInitTest, UnitsAreConvertedOnceEvenWhenInitialisedTwice) {
    // Speeds here are authored in km/h and angles in degrees, so 36 must become 10 m/s and 72 must
    // become 20 m/s.
    Built b = MakeAircraft(world, [](AircraftPhysics& ap, Rigidbody&) {
        ap.VibrationsSpeed = 0;
        ap.GearSpeedBrakesEffect = {{36, 5000}};
        ap.SideStiffnessSteerWheel = {1, 0.5f, 72};
    });
    // Two explicit calls and then Wake give three chances to convert. A second conversion would
    // turn 780 km/h into about 60 m/s instead of 216.67, and would spoil the inverted speed in
    // SideStiffnessSteerWheel.z as well.
    b.ap->ExplicitInit();
    b.ap->ExplicitInit();
    Wake(b);
    EXPECT_NEAR(b.ap->MaxSpeed, 780 / 3.6f, 1e-3f);
    EXPECT_NEAR(b.ap->StallSpeed, 50, 1e-3f);
    EXPECT_NEAR(b.ap->MinTurnAutoSpeed, 5, 1e-4f);
    EXPECT_FLOAT_EQ(b.ap->VibrationsSpeed, b.ap->MaxSpeed);  // 0 means "from MaxSpeed"
    EXPECT_NEAR(b.ap->GearSpeedBrakesEffect[0].x, 10, 1e-4f);
    // Only x of each pair is a speed; y must come through untouched.
    EXPECT_FLOAT_EQ(b.ap->GearSpeedBrakesEffect[0].y, 5000);
    EXPECT_NEAR(b.ap->SideStiffnessSteerWheel.z, 0.05f, 1e-6f);  // 1 / (20 m/s)
    // Degrees become radians here: 70 gives about 1.222. AngleOfAttackMax below is the exception,
    // so code mixing the two has to convert.
    EXPECT_NEAR(b.ap->RollAngleForMaxTurn, 70 * 0.017453292f, 1e-6f);
    EXPECT_NEAR(b.ap->WarnBankAngle, 110 * 0.017453292f, 1e-6f);
    EXPECT_FLOAT_EQ(b.ap->AngleOfAttackMax, 25);  // stays in degrees
}

// One authored drag and what calibration must make of it: the static factor multiplies v, the
// dynamic one v cubed, and logged says whether the static factor had to be lowered.
struct DragCase {
    const char* name;
    float authoredDrag;
    int dragVersion;
    float expectedStatic;
    double expectedDynamic;
    bool logged;
};

TEST_F(AircraftInitTest, DragIsCalibratedSoThatFullThrottleLevelsOffAtMaxSpeed) {
    // 780 km/h in m/s, about 216.67.
    const double vmax = 780 * 0.2777778;
    // Full thrust is 4.5, so a purely linear drag could be at most 4.5 / 216.67 = 0.02077, and the
    // static factor is capped at 80% of that, 0.01662. An authored 0.01 stays and leaves 0.01077 /
    // 216.67² = 2.29e-7 for the cubic term; 0.05 is cut to the cap. With version 0 the 0.05 is
    // still reported but takes no part in the balance, so the cubic term carries everything:
    // 4.42e-7.
    const DragCase cases[] = {
        {"authored drag within the limit stays", 0.01f, 1, 0.01f, (4.5 / vmax - 0.01) / (vmax * vmax), false},
        {"too large a drag is lowered", 0.05f, 1, static_cast<float>(0.8 * 4.5 / vmax),
         (4.5 / vmax - 0.8 * 4.5 / vmax) / (vmax * vmax), true},
        {"cubic drag only", 0.05f, 0, 0.05f, 4.5 / (vmax * vmax * vmax), false},
    };
    for (const DragCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh capture for each case keeps an earlier case's message out of this count.
        LogCapture log;
        Built b = MakeAircraft(world, [&](AircraftPhysics& ap, Rigidbody& body) {
            body.drag = c.authoredDrag;
            ap.DragVersion = c.dragVersion;
        });
        Wake(b);
        // Initialising again after Wake must neither recalibrate the already lowered drag nor
        // repeat the message.
        b.ap->ExplicitInit();
        EXPECT_NEAR(b.ap->StaticDragFactor(), c.expectedStatic, 1e-5f);
        // Compared as a ratio because the factors are around 1e-7: an absolute tolerance of 1e-4
        // would accept even zero.
        EXPECT_NEAR(b.ap->DynamicDragFactor() / c.expectedDynamic, 1, 1e-4);
        EXPECT_EQ(CountText(log, "Static Drag Factor Too High!!"), c.logged ? 1 : 0);
        // Deceleration at MaxSpeed with a drag factor of 1 equals the full thrust.
        double v = b.ap->MaxSpeed;
        // For the first case this is 2.29e-7 · 216.67³ + 0.01 · 216.67 = 2.333 + 2.167 = 4.5. The
        // linear part is dropped for version 0, as in the calibration.
        double decel =
            b.ap->DynamicDragFactor() * v * v * v + (c.dragVersion ? b.ap->StaticDragFactor() * v : 0);
        EXPECT_NEAR(decel, 4.5, 1e-3);
    }
}

TEST_F(AircraftInitTest, ThrottleForSpeedIsZeroAtRestAndNeverAboveOne) {
    for (int version : {0, 1}) {
        SCOPED_TRACE(version);
        Built b = MakeAircraft(world, [&](AircraftPhysics& ap, Rigidbody&) { ap.DragVersion = version; });
        // Before initialisation MaxSpeed is still in km/h and the drag is read from the body.
        float before = b.ap->ComputeThrottleForSpeed(150);
        Wake(b);
        // The same speed in m/s must need the same throttle before and after Wake, although
        // MaxSpeed changes unit and the drag changes source in between.
        EXPECT_NEAR(b.ap->ComputeThrottleForSpeed(150), before, 1e-5f);
        EXPECT_FLOAT_EQ(b.ap->ComputeThrottleForSpeed(0), 0);
        float previous = 0;
        // Runs to 390 m/s, well beyond the 216.67 of MaxSpeed, so the upper limit is exercised and
        // not just approached.
        for (float v = 10; v < 400; v += 10) {
            float t = b.ap->ComputeThrottleForSpeed(v);
            EXPECT_LE(t, 1);
            // Not strictly greater, since the throttle stays level once it has reached 1.
            EXPECT_GE(t, previous);
            previous = t;
        }
        // With the cubic term alone the result is 1 to within float rounding; the version with two
        // terms is held only to the looser tolerance below.
        if (version == 0) {
            EXPECT_FLOAT_EQ(b.ap->ComputeThrottleForSpeed(b.ap->MaxSpeed), 1);
        }
        EXPECT_NEAR(b.ap->ComputeThrottleForSpeed(b.ap->MaxSpeed), 1, 1e-5f);
    }
}

// The size measured at creation: a box from the aircraft's origin enclosing its fuselage meshes' bounds
// (placed along it by the first mesh's object), or its colliders' when it lists no meshes.
TEST_F(AircraftInitTest, TheSizeComesFromTheFuselageMeshesOrElseTheColliders) {
    // Extent is half the diagonal of the enclosing box: √(30² + 3² + 20²) / 2 = 18.09 for the
    // meshes and √(26² + 2.8² + 22²) / 2 = 17.09 for the colliders. Front and rear are z
    // coordinates from the aircraft's origin, so the rear is negative.
    struct Case {
        const char* name;
        bool meshes;
        float length, span, extent, front, rear;
    } cases[] = {
        // A 20 m fuselage 2 m ahead of the origin and a 30 m wing: the box is 30 x 3 x 20.
        {"fuselage meshes", true, 20, 30, 18.0901f, 12, -8},
        // The 2.8 x 2.8 x 22 hull and a 26 m wing box 1 m up and 4 m behind it.
        {"colliders", false, 22, 26, 17.0868f, 11, -11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        Built b = MakeAircraft(w, {}, [&](GameObject& root, AircraftPhysics& ap) {
            GameObject* wing = w.Create("Wing", root.transform());
            wing->transform()->SetLocalPosition({0, 1, -4});
            // The collider is present in both cases, next to the 22 m hull. A length of 20 and a
            // rear of -8 in the mesh case thus show that colliders are not merged in when meshes
            // are listed.
            wing->AddComponent<BoxCollider>()->SetSize(Vector3(26, 0.4f, 2));
            if (!c.meshes) return;
            Mesh* fuselageMesh = NewAsset<Mesh>("Fuselage");
            fuselageMesh->SetBounds(Bounds(Vector3::zero, Vector3(3, 3, 20)));
            Mesh* wingMesh = NewAsset<Mesh>("Wing");
            wingMesh->SetBounds(Bounds(Vector3::zero, Vector3(30, 0.5f, 3)));
            GameObject* fuselage = w.Create("Fuselage", root.transform());
            fuselage->transform()->SetLocalPosition({0, 0, 2});
            auto* fuselageFilter = fuselage->AddComponent<MeshFilter>();
            fuselageFilter->SetSharedMesh(fuselageMesh);
            auto* wingFilter = wing->AddComponent<MeshFilter>();
            wingFilter->SetSharedMesh(wingMesh);
            // The fuselage comes first because the first entry's object places the box: 2 m ahead
            // with 10 m either way gives 12 and -8.
            ap.MainFuselageMeshes = {fuselageFilter, wingFilter};
        });
        Wake(b);
        EXPECT_NEAR(b.ap->Length, c.length, 1e-4f);
        EXPECT_NEAR(b.ap->WingSpan, c.span, 1e-4f);
        EXPECT_NEAR(b.ap->SizeExtent, c.extent, 1e-3f);
        EXPECT_NEAR(b.ap->FrontMostZCoord, c.front, 1e-4f);
        EXPECT_NEAR(b.ap->RearMostZCoord, c.rear, 1e-4f);
        EXPECT_EQ(b.ap->Dimensions().z, b.ap->Length);
    }
}

// Other parts store and send these numbers, and the malfunctions are indexed by them.
TEST(DamageTypesTest, KeepTheirStoredNumbers) {
    using D = Damageable::DamageType;
    // The last pair ties the enumeration's end to the size of the malfunction table, so adding a
    // type without growing the table, or inserting one in the middle, fails here.
    const std::pair<D, int> cases[] = {{D::Tail, 31},
                                       {D::Nose, 29},
                                       {D::Back, 30},
                                       {D::NoseGear, 32},
                                       {D::RightGear, 34},
                                       {D::AllLandingGear, 39},
                                       {D::AllEngines, 22},
                                       {D::Engine4, 17},
                                       {D::Wheel06, 45},
                                       {D::AllWheels, 59},
                                       {D::Door8, 67},
                                       {D::Radar, 98},
                                       {D::Num, AircraftPhysics::MalfunctionsCount}};
    // The message names whatever type now holds the expected number, which shows how far the
    // values have shifted.
    for (auto [type, number] : cases)
        EXPECT_EQ(static_cast<int>(type), number) << EnumNames<D>::Get()->NameOf(number);
}

// The damage model reports the belly-landing speed in m/s from its whole-body records; the aircraft keeps
// 1 m/s under it, or under its landing speed without one.
TEST_F(AircraftInitTest, TheBellyLandingSpeedComesFromTheDamageModelInMetresPerSecond) {
    using D = Damageable::DamageType;
    struct Record {
        D type;
        float unsafeSpeed;  // m/s
    };
    // Reported is what the damage model answers, with 0 for no usable record; bellySpeed is what
    // the aircraft makes of it. Without a record that is 240 / 3.6 - 1 = 65.67 m/s. In the second
    // case Tail's 99 is ignored because it is not a whole-body record, and the larger of 30 and
    // 47.2 gives 46.2.
    struct Case {
        const char* name;
        std::vector<Record> records;
        float reported, bellySpeed;
    } cases[] = {
        {"no damage model records", {}, 0, 240 / 3.6f - 1},
        {"the largest whole-body unsafe speed",
         {{D::Tail, 99}, {D::Full, 30}, {D::Full, 47.2f}},
         47.2f,
         46.2f},
        {"a negative unsafe speed counts as none", {{D::Full, -5}}, 0, 240 / 3.6f - 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        Built b = MakeAircraft(world, [&](AircraftPhysics& ap, Rigidbody&) {
            // The records are filled in during setup, before Wake, so they are there when the
            // aircraft works out its speed.
            auto* damage = ap.gameObject()->AddComponent<Damageable>();
            for (const Record& r : c.records) {
                Damageable::WreckDetails& w = damage->WreckTypes.emplace_back();
                w.Name = EnumNames<D>::Get()->NameOf(static_cast<int>(r.type));
                w.DamageType = r.type;
                w.ImpactUnsafeSpeed = r.unsafeSpeed;
            }
        });
        Wake(b);
        EXPECT_FLOAT_EQ(b.root->GetComponent<Damageable>()->GetBellyLandingSpeed(), c.reported);
        EXPECT_NEAR(b.ap->BellyLandingSpeed, c.bellySpeed, 1e-4f);
    }
}

TEST_F(AircraftInitTest, WheelsAreOrderedSteeringLeftRight) {
    WheelCollider *nose = nullptr, *left = nullptr, *right = nullptr;
    Built b = MakeAircraft(world, {}, [&](GameObject& root, AircraftPhysics& ap) {
        // Created right, nose, left on purpose: neither creation order nor its reverse matches the
        // expected nose, left, right.
        right = AddWheel(&root, "Right", {2.5f, -1.4f, -1});
        nose = AddWheel(&root, "Nose", {0, -1.4f, 7});
        left = AddWheel(&root, "Left", {-2.5f, -1.4f, -1});
        ap.SteerableWheel = nose;
    });
    Wake(b);
    const auto& wheels = b.ap->WheelColliders();
    ASSERT_EQ(wheels.size(), 3u);
    EXPECT_EQ(wheels[0], nose);
    EXPECT_EQ(wheels[1], left);
    EXPECT_EQ(wheels[2], right);
    ASSERT_NE(b.ap->GetWheelCollidersInOrder(), nullptr);
    EXPECT_EQ(b.ap->GetWheelCollidersInOrder()->at(0), nose);
    // Distance along z from the steering wheel to the main wheels: 7 - (-1) = 8.
    EXPECT_FLOAT_EQ(b.ap->WheelBase, 8);
    EXPECT_TRUE(b.ap->SteeringUsable());
}

// Each authored value that would divide by zero is logged once and given a safe meaning; none lets a NaN
// or an infinity into a step.
class TemplateCheckTest : public AircraftInitTest {
protected:
    // One bad value to try. Its setup runs after the good defaults, so whatever it writes is the
    // only thing wrong with the template.
    struct Case {
        const char* name;
        std::function<void(AircraftPhysics&)> setup;
        bool withSteerableWheel;
        const char* logged;  // part of the one debug line
    };

    // Flies the aircraft with the case's bad value and leaves it in LastBuilt for the caller's own
    // checks. It returns void because the ASSERT macros require that.
    void FlyAndCheck(const Case& c) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        ASSERT_TRUE(LoadTestGround(world));
        Built b = MakeAircraft(
            world,
            [&](AircraftPhysics& ap, Rigidbody&) {
                // Valid values for each divisor under test; a case then overwrites just one of
                // them.
                ap.IdxFlapsFull = 3;
                ap.IdxFlapsTakeOff = 1;
                ap.IdxFlapsLanding = 2;
                ap.SideStiffnessSteerWheel = {1, 0.5f, 100};
                ap.EngineIdleRPM = 500;
                ap.EngineFullRPM = 1500;
                ap.Engines.resize(2);
                c.setup(ap);
            },
            [&](GameObject& root, AircraftPhysics& ap) {
                WheelCollider* nose = AddWheel(&root, "Nose", {0, -3.7f, 7});
                AddWheel(&root, "Left", {-2.5f, -3.7f, -1});
                AddWheel(&root, "Right", {2.5f, -3.7f, -1});
                if (c.withSteerableWheel) ap.SteerableWheel = nose;
            });
        b.holder->transform()->SetPosition({0, 200, 0});
        // Set before Wake, so the aircraft starts its first step already flying.
        b.ap->SetInFlight(200, -1);
        Wake(b);
        TestPilot* pilot = b.root->AddComponent<TestPilot>();
        pilot->aircraft = b.ap;
        pilot->pitch = -0.2f;
        pilot->yaw = 0.5f;
        pilot->throttle = 1;
        // Four seconds of flight in steps of 0.02 s, with the brakes off up to step 100 and fully
        // on for the last 99, so both states are covered.
        for (int i = 0; i < 200; ++i) {
            pilot->brakes = i > 100 ? 1.0f : 0.0f;
            world.Frame(0.02);
            // Stops at the first bad step: a NaN spreads through later sums and would bury the
            // step where it arose.
            ASSERT_TRUE(std::isfinite(b.ap->FlapsPosition));
            ASSERT_TRUE(std::isfinite(b.ap->SteerAngle));
            ASSERT_TRUE(std::isfinite(b.body->drag));
            ASSERT_TRUE(Finite(b.body->velocity()) && Finite(b.body->angularVelocity())) << "step " << i;
            ASSERT_TRUE(Finite(b.root->transform()->position()));
        }
        // Exactly one message over start-up and all 200 frames; a check made in the step itself
        // would log again and again.
        EXPECT_EQ(CountText(log, c.logged), 1) << c.logged;
        // Still usable after return because the world belongs to the fixture and not to this
        // function.
        LastBuilt = b;
    }
    Built LastBuilt;
};

TEST_F(TemplateCheckTest, NoFlapStepsMeansNoFlaps) {
    FlyAndCheck({"IdxFlapsFull 0", [](AircraftPhysics& ap) { ap.IdxFlapsFull = 0; }, true, "IdxFlapsFull 0"});
    EXPECT_FALSE(LastBuilt.ap->FlapsUsable());
    // The take-off and landing indices are still 1 and 2 here, yet no flap step may be selected.
    EXPECT_EQ(LastBuilt.ap->flapsIndex, 0);
    EXPECT_FLOAT_EQ(LastBuilt.ap->FlapsPosition, 0);
}

TEST_F(TemplateCheckTest, NoFullStiffnessSpeedKeepsTheSideStiffnessConstant) {
    FlyAndCheck({"SideStiffnessSteerWheel.z 0",
                 [](AircraftPhysics& ap) {
                     ap.SideStiffnessSteerWheel = {1, 0.5f, 0};
                 },
                 true, "SideStiffnessSteerWheel has no speed"});
    // Zero must stay zero: inverting it, as is done for a real speed, would give infinity.
    EXPECT_FLOAT_EQ(LastBuilt.ap->SideStiffnessSteerWheel.z, 0);
    // The steerable wheel is sorted to the front, so index 0 is the nose wheel.
    WheelCollider* nose = LastBuilt.ap->WheelColliders()[0];
    ASSERT_NE(nose, nullptr);
    // Equals the vector's first number even after the whole flight, not its second, 0.5.
    EXPECT_FLOAT_EQ(nose->sidewaysFriction.stiffness, 1);
}

TEST_F(TemplateCheckTest, NoIdleSpeedCountsEnginesAsRunning) {
    FlyAndCheck(
        {"EngineIdleRPM 0", [](AircraftPhysics& ap) { ap.EngineIdleRPM = 0; }, true, "EngineIdleRPM 0"});
    // Running engines are seen through their thrust: it must be positive at the end of a
    // full-throttle flight.
    EXPECT_GT(LastBuilt.ap->ThrustAcc, 0);
}

TEST_F(TemplateCheckTest, NoSteerableWheelMeansNoSteeringAndNoWheelBase) {
    // The setup is empty because the fault is the unassigned wheel; all three wheels are still
    // fitted.
    FlyAndCheck({"no steerable wheel", [](AircraftPhysics&) {}, false, "no steerable wheel"});
    EXPECT_FALSE(LastBuilt.ap->SteeringUsable());
    EXPECT_FLOAT_EQ(LastBuilt.ap->WheelBase, 0);
    // The pilot holds yaw at 0.5 throughout, so a zero angle means the input was ignored and not
    // merely absent.
    EXPECT_FLOAT_EQ(LastBuilt.ap->SteerAngle, 0);
}

TEST_F(TemplateCheckTest, AGoodTemplateLogsNothing) {
    LogCapture log;
    Built b = MakeAircraft(world, [](AircraftPhysics& ap, Rigidbody&) {
        ap.IdxFlapsFull = 3;
        ap.EngineIdleRPM = 500;
        ap.Engines.resize(2);
    });
    Wake(b);
    // Checks the entire log instead of one text, so an unexpected message of any kind fails the
    // test.
    EXPECT_EQ(log.entries().size(), 0u);
}

}  // namespace
