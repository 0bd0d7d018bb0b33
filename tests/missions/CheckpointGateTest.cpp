// Gates: reached through the frame, missed beside it or from behind, animated in and out; damage gates
// inflict their malfunction once; message texts; and a flight through gates on the test ground.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "displays/FollowCams.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/Resources.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "flight/AircraftPhysics.h"
#include "flight/Damageable.h"
#include "flight/DemoFlight.h"
#include "foundation/PhysSystem.h"
#include "foundation/Useful.h"
#include "missions/Mission.h"
#include "missions/MissionsManager.h"
#include "missions/checkpoints/CheckpointDamage.h"
#include "missions/checkpoints/CheckpointNormal.h"
#include "tests/support/LogLines.h"

using namespace engine;
using Collected = Checkpoint::Collected;
using State = Checkpoint::State;

// A gate whose half sizes the test gives, so that the reach test can be driven without meshes.
class SizedGate : public CheckpointNormal {
public:
    // Half sizes handed to SetExtents: 40 m wide, 20 m high and 2 m deep by default. The value is
    // read when CalculateExtents runs, so a test that changes it after the gate has started must
    // call CalculateExtents again.
    Vector3 Given{20, 10, 1};
    void CalculateExtents() override { SetExtents(Given); }
};
ENGINE_COMPONENT(SizedGate);

// A body the size of the first aircraft, moved by the test; its collider is what the gate must touch.
class GateBody : public PhysSystem {
public:
    // The width must match the fixture's box collider, 27 m across, because the expected distances
    // use half of Size.x, 13.5 m. The height differs: the collider is 3 m high, so vertical reach
    // is worked out with 1.5 m, not 3.5 m.
    Vector3 Size{27, 7, 22};
    // A fixed value, independent of how Place moves the body. It gives the body a direction of
    // flight along +z although it is only set from point to point.
    Vector3 Velo{0, 0, 80};
    void ExplicitInit() override {
        initialized = true;
        ownRigid = GetComponent<Rigidbody>();
    }
    PhysTypeSystem PhysType() const override { return PhysTypeSystem::Aircraft; }
    Vector3 Dimensions() const override { return Size; }
    Vector3 Velocity() const override { return Velo; }
};
ENGINE_COMPONENT(GateBody);

// Counts the damage messages a body's listeners receive.
class DamageListener : public Behaviour {
public:
    std::vector<Damageable::DamageData> received;
    // The string is the link to the fixture: it has to equal the name pushed into
    // DamageEventReceivers, or the listener would receive nothing.
    static void Messages(MessageTable<DamageListener>& m) { m.On("OnDamage", &DamageListener::OnDamage); }
    void OnDamage(Damageable::DamageData data) { received.push_back(data); }
};
ENGINE_COMPONENT(DamageListener);

namespace {

// The frame counts in the animation test follow from this step: 0.8 s is 40 frames and 2 s is 100.
// Changing it means recounting those loops.
constexpr float kDt = 0.02f;

class GateTest : public ::testing::Test {
protected:
    // The body is assembled while inactive and switched on last, so its collider, rigidbody,
    // damage receivers and listener are all in place when it becomes active. The world is made
    // current before any object is created in it.
    GateTest() {
        world.MakeCurrent();
        GameObject* go = world.Create("Body");
        go->SetActive(false);
        go->SetLayer(9);
        auto* box = go->AddComponent<BoxCollider>();
        box->SetSize(Vector3(27, 3, 22));  // a wing box is enough to touch
        go->AddComponent<Rigidbody>()->isKinematic = true;
        damageable = go->AddComponent<Damageable>();
        body = go->AddComponent<GateBody>();
        listener = go->AddComponent<DamageListener>();
        // No target object is named; the listener sits on the same object as the Damageable, and
        // the entry picks its handler by message name.
        damageable->DamageEventReceivers.push_back({nullptr, "OnDamage"});
        go->SetActive(true);
        bodies.push_back(body);
    }
    // Returns a gate that is already active. With a template path the gate comes from the
    // template, which must carry a T; without one, a bare object gets a T. The order matters: one
    // frame starts the gate and measures it, SetNextState(true) resets it to inactive, and
    // SetNextState(false) advances it to active.
    template <class T>
    T* Gate(const Vector3& at, const char* templatePath = nullptr) {
        GameObject* go = nullptr;
        if (templatePath) {
            auto* tpl = Resources::Load<GameObject>(templatePath);
            EXPECT_NE(tpl, nullptr);
            go = world.Instantiate(*tpl, at, Quaternion::identity);
        } else {
            go = world.Create("Gate");
            go->transform()->SetPosition(at);
            go->AddComponent<T>();
        }
        T* gate = go->GetComponent<T>();
        world.Frame(kDt);  // started: extents and the inactive placement
        gate->SetNextState(true);
        gate->SetNextState(false);  // active
        return gate;
    }
    // The frame after the move lets the world process the new position before the gate is asked
    // about it.
    void Place(const Vector3& p) {
        body->transform()->SetPosition(p);
        world.Frame(kDt);
    }
    // Moves the body along +z in steps until the gate settles; the z at which it did, or NaN.
    float FlyAlongZ(Checkpoint& gate, Vector3 from, float to, float step = 1.0f) {
        // Both ends are included. The result is a sampled position, so it can lie up to one step
        // past the exact limit; callers therefore check a window one step wide instead of an exact
        // value.
        for (Vector3 p = from; p.z <= to; p.z += step) {
            Place(p);
            if (gate.CheckCollected(bodies, 0) != Collected::TBD) return p.z;
        }
        // NaN fails every ordered comparison, so a caller checking a window with EXPECT_GT and
        // EXPECT_LE also fails when the gate never settles. A caller that expects no result has to
        // test with std::isnan.
        return NAN;
    }

    World world;
    GateBody* body = nullptr;
    Damageable* damageable = nullptr;
    DamageListener* listener = nullptr;
    std::vector<PhysSystem*> bodies;
};

// With half the width 13.5 and half the depth 1, the limit lies at z = -14.5. Flying from -60 in
// steps of 1, the first position past it is -14, inside the window from -14.5 to -13.5.
TEST_F(GateTest, ThroughTheFrameItIsReachedOnceTheBodyIsWithinHalfItsWidthAndHalfTheGatesDepth) {
    struct Case {
        const char* name;
        // The offset 25 puts the body's centre outside the half width of 20, but its wing reaches
        // in to 25 - 13.5 = 11.5. What counts is that the collider touches, not that the centre
        // passes through the frame.
        Vector3 offset;  // from the gate's centre, across the path
    } cases[] = {{"middle", {0, 0, 0}}, {"near a side", {25, 0, 0}}, {"high in the frame", {0, 8, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* gate = Gate<SizedGate>({0, 100, 0});
        float h = body->Size.x * 0.5f;
        float z = FlyAlongZ(*gate, Vector3(0, 100, -60) + c.offset, 60);
        EXPECT_EQ(gate->IsCollected(), Collected::Yes);
        // The first position past "half the width plus half the depth before the plane", to the step.
        EXPECT_GT(z, -(h + gate->Extents().z));
        EXPECT_LE(z, -(h + gate->Extents().z) + 1);
        // The next case builds its gate at the same place, so this one has to go first.
        world.Destroy(gate->gameObject());
    }
}

TEST_F(GateTest, PassedBesideItIsMissedBeyondThePlaneUnlessItIsMultiDirectional) {
    auto* gate = Gate<SizedGate>({0, 100, 0});
    float h = body->Size.x * 0.5f;
    // At x = 80 the near wing tip is at 66.5, far outside the gate. The miss is due once the body
    // is more than 13.5 + 1 = 14.5 m past the plane, which in steps of 1 means z = 15.
    float z = FlyAlongZ(*gate, {80, 100, -60}, 60);
    EXPECT_EQ(gate->IsCollected(), Collected::No);
    EXPECT_GT(z, h + gate->Extents().z);
    EXPECT_LE(z, h + gate->Extents().z + 1);

    auto* either = Gate<SizedGate>({0, 300, 0});
    // For this gate the far side is no miss: even 200 m beyond the plane it stays undecided, so
    // the flight returns NaN.
    either->MultiDirectional = true;
    EXPECT_TRUE(std::isnan(FlyAlongZ(*either, {80, 300, -60}, 200)));
    EXPECT_EQ(either->IsCollected(), Collected::TBD);
}

TEST_F(GateTest, ABodyOnTheFarSideIsAMissAtOnceAndAResultStaysUntilTheReset) {
    auto* gate = Gate<SizedGate>({0, 100, 0});
    // 40 m is already past the 14.5 m limit, so the very first question settles the gate, with no
    // approach from the front needed.
    Place({0, 100, 40});
    EXPECT_EQ(gate->CheckCollected(bodies, 0), Collected::No);
    // Flying back through it now changes nothing.
    FlyAlongZ(*gate, {0, 100, -20}, 20);
    EXPECT_EQ(gate->IsCollected(), Collected::No);
    gate->SetNextState(true);
    EXPECT_EQ(gate->IsCollected(), Collected::TBD);
    EXPECT_EQ(gate->CrtState(), State::Inactive);
}

TEST_F(GateTest, AWideGateTestsAHorizontalCapsuleASquareOneASphere) {
    struct Case {
        const char* name;
        Vector3 extents;
        Vector3 where;  // of the body, in the gate's plane
        // The offsets put the collider's edge half a metre from the limit where they can. Wide,
        // beside: the centre is at 35, the wing tip at 21.5, just inside 10 + 12 = 22. Wide,
        // above: the centre is at 14, the underside at 12.5, just over the radius of 12. The
        // outside cases want TBD, not No, because a body in the plane has not yet passed the gate.
        Collected want;
    } cases[] = {
        // Wide: axis across, radius 1.2 × 10 = 12, ends 10 m either side.
        {"wide, beside the end of the axis", {20, 10, 1}, {10 + 12 + 13.5f - 0.5f, 0, 0}, Collected::Yes},
        {"wide, above the radius", {20, 10, 1}, {0, 12 + 1.5f + 0.5f, 0}, Collected::TBD},
        // Tall: axis up, radius 12 about x.
        {"tall, above the centre within the segment", {10, 20, 1}, {0, 20, 0}, Collected::Yes},
        {"tall, beside beyond the radius", {10, 20, 1}, {12 + 13.5f + 0.5f, 0, 0}, Collected::TBD},
        // Square: a sphere of 1.2 × 10.
        {"square, diagonally inside", {10, 10, 1}, {8, 10, 0}, Collected::Yes},
        {"square, above the sphere", {10, 10, 1}, {0, 12 + 1.5f + 0.5f, 0}, Collected::TBD},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* go = world.Create("Gate");
        go->transform()->SetPosition({0, 500, 0});
        auto* gate = go->AddComponent<SizedGate>();
        // Set before the first frame, because that frame starts the gate and measures it. The Gate
        // helper runs this frame itself with the default sizes, so the gate is built by hand here.
        gate->Given = c.extents;
        world.Frame(kDt);
        gate->SetNextState(true);
        gate->SetNextState(false);
        // In the gate's plane the distance along the path is zero, so the depth condition is met
        // and the shape alone decides the result.
        Place(Vector3(0, 500, 0) + c.where);
        EXPECT_EQ(gate->CheckCollected(bodies, 0), c.want);
        world.Destroy(go);
        world.Frame(kDt);
    }
}

// A zero and a negative half width are both tried, flying straight through the centre. Such a gate
// must still end as missed, otherwise it would stay undecided for good.
TEST_F(GateTest, AGateWithoutSizeIsNeverReachedButStillMissedAndIsReportedWhenTheLayoutLoads) {
    for (Vector3 e : {Vector3(0, 0, 0), Vector3(-20, 10, 1)}) {
        auto* gate = Gate<SizedGate>({0, 100, 0});
        gate->Given = e;
        // The helper's frame has already measured the gate with the default sizes, so the new ones
        // need this explicit call.
        gate->CalculateExtents();
        float z = FlyAlongZ(*gate, {0, 100, -60}, 60);
        EXPECT_EQ(gate->IsCollected(), Collected::No);
        EXPECT_FALSE(std::isnan(z));
        world.Destroy(gate->gameObject());
    }
    // The capture begins only now, so the count covers the layout being loaded and not the gates
    // flown through above.
    LogCapture log;
    auto* mission = world.Create("X-01")->AddComponent<Mission>();
    mission->MissionCode = "X-01";
    GameObject* cp = world.Create("Flat", mission->transform());
    // A width of zero alone is enough for the report, although height and depth are valid. The
    // gate is still counted as a checkpoint of the mission.
    cp->AddComponent<SizedGate>()->Given = Vector3(0, 10, 1);
    mission->LoadCheckpoints();
    EXPECT_EQ(testsupport::LinesWith(log, "has no size").size(), 1u);
    EXPECT_EQ(mission->NumCheckpoints, 1);
}

// The malfunction comes with either result, reached or missed. Visibility changes only how it is
// announced: an invisible gate sends the Silent parameter and warning type 0, but the same damage
// type.
TEST_F(GateTest, ADamageGateInflictsItsMalfunctionOnceReachedOrPassedSilentlyWhenInvisible) {
    struct Case {
        const char* name;
        float x;
        bool visible;
        Collected want;
        Damageable::DamageMsgParam env;
        int warn;
    } cases[] = {{"reached", 0, true, Collected::Yes, Damageable::DamageMsgParam::Malfunction, 11},
                 {"passed beside", 90, true, Collected::No, Damageable::DamageMsgParam::Malfunction, 11},
                 {"invisible", 0, false, Collected::Yes, Damageable::DamageMsgParam::Silent, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The listener belongs to the fixture and outlives each case, so without this the count of
        // one would fail from the second case on.
        listener->received.clear();
        auto* gate = Gate<CheckpointDamage>({0, 100, 0}, "Templates/Checkpoints/CpDamage");
        gate->Visible = c.visible;
        // Set after activation but before the flight: the type is used when the gate settles, not
        // when it becomes active.
        gate->DamageType = Damageable::DamageType::Engine1;
        EXPECT_EQ(gate->IsSilent(), !c.visible);
        FlyAlongZ(*gate, {c.x, 100, -60}, 60);
        EXPECT_EQ(gate->IsCollected(), c.want);
        gate->CheckCollected(bodies, 0);  // asked again: no second damage
        // Has to stop the test on failure, since the lines below index the first entry.
        ASSERT_EQ(listener->received.size(), 1u);
        EXPECT_EQ(listener->received[0].DamageType, Damageable::DamageType::Engine1);
        EXPECT_EQ(listener->received[0].EnvMsgParam, c.env);
        EXPECT_EQ(listener->received[0].PartMsgParam, Damageable::DamageMsgParam::None);
        EXPECT_EQ(listener->received[0].WarnType, c.warn);
        world.Destroy(gate->gameObject());
        world.Frame(kDt);
    }
}

TEST(CheckpointMessageTest, TitleMessageAndTimeWithMissingPartsReadAsEmpty) {
    struct Case {
        const char* text;
        // The time returned. A missing third part gives 40, one that is not a number gives 0, and
        // a text with no parts at all gives -1. Empty parts are skipped, so ";;t;;m;2.5" reads
        // like "t;m;2.5".
        float time;
        const char* title;
        const char* msg;
    } cases[] = {{"t;m", 40, "t", "m"},         {"t;m;7", 7, "t", "m"}, {"t;m;x", 0, "t", "m"},
                 {";;;", -1, "", ""},           {"", -1, "", ""},       {"Only title", 40, "Only title", ""},
                 {";;t;;m;2.5", 2.5f, "t", "m"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Filled beforehand to prove that both outputs are overwritten, also when the text holds
        // nothing to put in them.
        std::string title = "old", msg = "old";
        EXPECT_FLOAT_EQ(Checkpoint::ReadMessageText(c.text, title, msg), c.time);
        EXPECT_EQ(title, c.title);
        EXPECT_EQ(msg, c.msg);
    }
    World world;
    auto* gate = world.Create("G")->AddComponent<CheckpointDamage>();
    gate->DamageMessage = "ENGINE FIRE;Land soon;7";
    std::string title, msg;
    // The damage message is used only when the first argument is true; with false there is no
    // message here, which shows as -1 and an empty title.
    EXPECT_FLOAT_EQ(gate->GetMessageText(false, title, msg), -1);
    EXPECT_TRUE(title.empty());
    EXPECT_FLOAT_EQ(gate->GetMessageText(true, title, msg), 7);
    EXPECT_EQ(title, "ENGINE FIRE");
    EXPECT_EQ(msg, "Land soon");
}

// The angle between two rotations, degrees.
float AngleBetween(const Quaternion& a, const Quaternion& b) {
    float angle = 0;
    Vector3 axis;
    (Quaternion::Inverse(a) * b).ToAngleAxis(angle, axis);
    // Takes the shorter way round: a turn reported as 350 degrees is a difference of 10.
    return angle > 180 ? 360 - angle : angle;
}

TEST_F(GateTest, PiecesTurnInOverPointEightSecondsThenTheHighlightAttachesThenTheyBurstAlongThePath) {
    GameObject* mngObj = world.Create("Missions");
    auto* manager = mngObj->AddComponent<MissionsManager>();
    GameObject* highlight = world.Create("Highlight", mngObj->transform());
    // The highlight starts hidden under the manager. The test follows its parent and active flag
    // to see it lent to the gate once the pieces are in place and handed back when the gate is
    // done.
    highlight->SetActive(false);
    manager->CpHighlight = highlight;

    auto* gate = Gate<CheckpointNormal>({0, 100, 0}, "Templates/Checkpoints/CpNormal");
    // Never activated: its pieces take the active placement at once and stay.
    GameObject* refObj = world.Instantiate(*Resources::Load<GameObject>("Templates/Checkpoints/CpNormal"));
    world.Frame(kDt);
    auto* reference = refObj->GetComponent<CheckpointNormal>();
    reference->SetScale(1, false);
    gate->ChangeVisibility(true);
    ASSERT_EQ(gate->CrtState(), State::Active);
    EXPECT_GT(gate->Extents().x, 20);
    // One frame has already passed since the helper activated the gate, so these 38 bring it to 39
    // × 0.02 = 0.78 s, and the single frame below completes the 0.8 s.
    for (int i = 0; i < 38; ++i) world.Frame(kDt);
    EXPECT_LT(gate->Anim(), 1);
    EXPECT_EQ(highlight->transform()->parent(), mngObj->transform());
    world.Frame(kDt);  // 0.8 s
    EXPECT_FLOAT_EQ(gate->Anim(), 1);
    // The reference gate comes from the same template, so piece i of one corresponds to piece i of
    // the other; half a degree is allowed for rounding.
    for (int i = 0; i < 4; ++i)
        EXPECT_LT(AngleBetween(gate->Pieces[i]->localRotation(), reference->Pieces[i]->localRotation()), 0.5f)
            << i;
    EXPECT_EQ(highlight->transform()->parent(), gate->transform());
    EXPECT_TRUE(highlight->activeSelf());

    // Reached by a body flying +z: the pieces fly off that way and apart, for 2 s.
    FlyAlongZ(*gate, {0, 100, -40}, 40);
    ASSERT_EQ(gate->IsCollected(), Collected::Yes);
    // Taken after the gate is reached but before SetNextState starts the burst, so the differences
    // below measure the burst alone.
    std::vector<Vector3> before;
    for (auto& p : gate->Pieces) before.push_back(p->localPosition());
    gate->SetNextState(false);
    EXPECT_EQ(gate->CrtState(), State::Disabled);
    EXPECT_FALSE(highlight->activeSelf());
    EXPECT_EQ(highlight->transform()->parent(), mngObj->transform());
    // 99 frames are 1.98 s, so the gate must still be disabled; the hundredth ends the burst and
    // makes it inactive.
    for (int i = 0; i < 99; ++i) world.Frame(kDt);
    EXPECT_EQ(gate->CrtState(), State::Disabled);
    world.Frame(kDt);  // 2 s
    EXPECT_EQ(gate->CrtState(), State::Inactive);
    EXPECT_FALSE(gate->IsVisibleNow());
    EXPECT_FALSE(gate->Pieces[0]->gameObject()->activeSelf());
    for (int i = 0; i < 4; ++i) {
        // Local positions serve as world directions here because the gate is placed without
        // rotation: local z is the body's path.
        Vector3 moved = gate->Pieces[i]->localPosition() - before[i];
        EXPECT_GT(moved.z, 1000) << i;  // along the body's path
        // The piece order gives the corner: 0 is left and low, 1 left and high, 2 right and low, 3
        // right and high. Multiplying by the sign turns each outward move into a positive number.
        float side = i < 2 ? -1.0f : 1.0f, level = i % 2 == 0 ? -1.0f : 1.0f;
        EXPECT_GT(moved.x * side, 100) << i;  // apart along its diagonal
        EXPECT_GT(moved.y * level, 100) << i;
    }
    // Reset: back to the start, hidden.
    gate->SetNextState(true);
    EXPECT_FLOAT_EQ(gate->Anim(), 0);
    EXPECT_EQ(gate->SpeedEffect(), Vector3::zero);
}

// No frame runs in this test, so everything checked must already be set when Create returns: name
// with a two-digit number, parent, previous gate, scale and extents.
TEST_F(GateTest, TheFactoriesMakeGatesFromTheManagersTemplatesUnderTheMission) {
    auto* manager = world.Create("Missions")->AddComponent<MissionsManager>();
    manager->PrefabCheckpointNormal = Resources::Load<GameObject>("Templates/Checkpoints/CpNormal");
    manager->PrefabCheckpointDamage = Resources::Load<GameObject>("Templates/Checkpoints/CpDamage");
    auto* mission = world.Create("L-01", manager->transform())->AddComponent<Mission>();
    CheckpointNormal* first =
        CheckpointNormal::Create(7, {0, 100, 0}, Quaternion::identity, nullptr, *mission, 2, manager);
    ASSERT_NE(first, nullptr);
    CheckpointDamage* second =
        CheckpointDamage::Create(12, {0, 100, 3000}, Quaternion::identity, first, *mission, 1.5f, manager);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->name(), "CpNormal07");
    EXPECT_EQ(second->name(), "CpDamage12");
    EXPECT_EQ(first->transform()->parent(), mission->transform());
    EXPECT_EQ(second->Previous.get(), first);
    EXPECT_EQ(second->TypeCheckpoint, Checkpoint::CheckType::Damage);
    EXPECT_FLOAT_EQ(first->Scale(), 2);
    // Made outside run time: the extents follow the scale at once, the icon too.
    EXPECT_NEAR(first->Extents().x, (40 + CheckpointNormal::Indent) * 2, 1e-3);  // pieces 40 m across
    // The icon's height is scaled with the gate, so a gate at scale 1.5 carries it at one and a
    // half times the default.
    EXPECT_NEAR(second->WarningIcon->transform()->localPosition().y,
                CheckpointDamage::WarningIconDefaultY * 1.5f, 1e-4);
    EXPECT_EQ(CheckpointNormal::Create(1, {}, Quaternion::identity, nullptr, *mission, 1, nullptr), nullptr)
        << "at run time the mission's manager is asked: this mission has none";
}

// ---- on the test ground, with real colliders, flown by the player's keys ----

TEST(GateFlightTest,
     TheFirstAircraftFlownByKeysReachesOneGateMissesAnotherAndTakesADamageGatesMalfunctionOnce) {
    World world;
    AircraftPhysics* aircraft = SetUpDemoFlight(world);
    ASSERT_NE(aircraft, nullptr);
    // The speed is in km/h: 300 / 3.6 is about 83 m/s, or 1.7 m a frame, which the distance
    // windows at the end rely on.
    aircraft->SetInFlightNow({0, 300, 0}, {0, 0, 1}, 300);
    auto* listener = aircraft->gameObject()->AddComponent<DamageListener>();
    auto* damageable = aircraft->GetComponent<Damageable>();
    ASSERT_NE(damageable, nullptr);
    damageable->DamageEventReceivers.push_back({nullptr, "OnDamage"});
    InputSystem& input = world.GetSystem<InputSystem>();
    DemoFlightPilot pilot(input, *aircraft);
    // Same height as the start, no turn, and a level phase far longer than the 35 s flown, because
    // the gates are set out along a straight line ahead.
    pilot.CruiseAltitude = 300;
    pilot.TurnDegrees = 0;
    pilot.LevelSeconds = 1000;
    FollowCams* cams = Useful::UseFollowCams.get();

    std::vector<PhysSystem*> bodies{aircraft};
    // Gates placed ahead of the aircraft at its height, facing along its path, moving with the world.
    auto place = [&](const char* tpl, float ahead, float side) {
        auto* t = Resources::Load<GameObject>(tpl);
        Vector3 fwd = aircraft->transform()->forward();
        // Dropping the vertical part keeps the gate upright and the distance ahead horizontal,
        // even if the nose is slightly up or down at that moment.
        fwd.y = 0;
        fwd = fwd.normalized();
        Vector3 right = Vector3::Cross(Vector3::up, fwd);
        Vector3 at = aircraft->transform()->position() + fwd * ahead + right * side;
        GameObject* go = world.Instantiate(*t, at, Quaternion::LookRotation(fwd));
        if (cams) cams->AddReposObject(go->transform());
        // Also finds the damage gate, since CheckpointDamage is a CheckpointNormal; the caller
        // casts it back.
        auto* gate = go->GetComponent<CheckpointNormal>();
        gate->SetScale(2, false);
        gate->SetNextState(true);
        gate->SetNextState(false);
        return gate;
    };
    // One clock for the settling flight and the main loop, so the pilot sees time run on without a
    // jump.
    float t = 0;
    auto fly = [&](float seconds) {
        for (float end = t + seconds; t < end; t += kDt) {
            // The pilot goes first so that its key presses are there for the frame that follows.
            pilot.Think(t);
            world.Frame(kDt);
        }
    };
    fly(5);  // settled into level flight
    // All three are placed with no frame in between, so the distances count from the same point.
    // At 83 m/s they are passed after roughly 10, 14 and 19 s, well within the 30 s loop.
    CheckpointNormal* through = place("Templates/Checkpoints/CpNormal", 800, 0);
    CheckpointNormal* beside = place("Templates/Checkpoints/CpNormal", 1200, 150);
    auto* damage = static_cast<CheckpointDamage*>(place("Templates/Checkpoints/CpDamage", 1600, 0));
    struct Seen {
        Collected result = Collected::TBD;
        // Positive while the gate is still ahead of the aircraft, negative once it has been
        // passed.
        float along =
            0;  // the gate's position minus the aircraft's, along the gate's forward, when it settled
    } seen[3];
    CheckpointNormal* gates[3] = {through, beside, damage};
    for (float end = t + 30; t < end; t += kDt) {
        pilot.Think(t);
        world.Frame(kDt);
        for (int i = 0; i < 3; ++i) {
            // A settled gate is skipped, so its distance stays the one from the frame in which the
            // result first appeared.
            if (seen[i].result != Collected::TBD) continue;
            seen[i].result = gates[i]->CheckCollected(bodies, 0);
            if (seen[i].result != Collected::TBD)
                seen[i].along = Vector3::Dot(gates[i]->Position() - aircraft->Position(),
                                             gates[i]->transform()->forward());
        }
    }
    float h = aircraft->Dimensions().x * 0.5f;
    EXPECT_EQ(seen[0].result, Collected::Yes);
    EXPECT_LT(seen[0].along, h + through->Extents().z);
    EXPECT_GT(seen[0].along, h + through->Extents().z - 3);  // 83 m/s: within two steps of the limit
    EXPECT_EQ(seen[1].result, Collected::No);
    // The mirror image of the reached gate: the miss is due only when the aircraft is the same
    // distance beyond the plane, hence the negative limit.
    EXPECT_LT(seen[1].along, -(h + beside->Extents().z));
    EXPECT_GT(seen[1].along, -(h + beside->Extents().z) - 3);
    EXPECT_EQ(seen[2].result, Collected::Yes);
    // Three gates were settled but only one message arrived, so neither the normal gate reached
    // nor the one missed did any damage.
    ASSERT_EQ(listener->received.size(), 1u);
    // Compared with the gate's own value, which comes from the template, as this test does not set
    // it.
    EXPECT_EQ(listener->received[0].DamageType, damage->DamageType);
    EXPECT_FALSE(aircraft->IsMostlyDestroyed);
    world.Shutdown();
}

}  // namespace
