/*
 * Checks bodies and the parts around them in small worlds built by hand: explicit initialisation,
 * heading, leaving a vehicle near a cargo bay, the current controllable, attachments to proxy
 * links, door rules, damage to static bodies and kinematic rods. Probe, Box and RemoteSeat are
 * minimal components that keep just enough behaviour to observe their base classes. Order matters
 * in several setups: an object is switched off before its components are added, and loops over
 * cases reset or replace what the case before them changed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cargo/CargoBay.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/ObjectFile.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "flight/AircraftPhysics.h"
#include "flight/Controllable.h"
#include "foundation/KinematicRods.h"
#include "foundation/PhysAttachement.h"
#include "foundation/StaticPhysSystem.h"
#include "ground/ProxyColliders.h"
#include "missions/Mission.h"
#include "missions/MissionsManager.h"
#include "tests/support/UsefulSettingsGuard.h"

using namespace engine;

namespace {

// Shared by all Probes and not tied to a World, so it has to be cleared before each part that
// reads it.
std::vector<std::string> g_inits;

class Probe : public ExplicitInitBehaviour {
public:
    std::string Label;
    void ExplicitInit() override {
        // The flag makes a repeated call harmless: the second InitComponentsOf and the later
        // activation add no entries.
        if (initialized) return;
        // The active state goes into the entry, so the test can tell initialisation before
        // SetActive(true) from initialisation caused by it.
        g_inits.push_back(Label + (gameObject()->activeInHierarchy() ? "+active" : "+inactive"));
        initialized = true;
    }
};

TEST(ExplicitInitTest, InactiveObjectsInitialiseByOrderOnceBeforeActivation) {
    g_inits.clear();
    World world;
    GameObject* go = world.Create("Mission object");
    // Switched off before any component is added, because a Probe added to an active object
    // initialises at once, as the last part of this test shows.
    go->SetActive(false);
    // Added in the reverse of the expected order, so creation order cannot pass for sorting by
    // InitializationOrder, which runs from low to high.
    const std::pair<const char*, int> orders[] = {{"late", 150}, {"default", 100}, {"early", 50}};
    for (auto [label, order] : orders) {
        auto* p = go->AddComponent<Probe>();
        p->Label = label;
        p->InitializationOrder = order;
    }
    ExplicitInitBehaviour::InitComponentsOf(*go);
    ExplicitInitBehaviour::InitComponentsOf(*go);
    go->SetActive(true);
    EXPECT_EQ(g_inits, (std::vector<std::string>{"early+inactive", "default+inactive", "late+inactive"}));

    g_inits.clear();
    // The label is assigned after AddComponent has already initialised the Probe, too late for its
    // entry, so just the number of entries is checked.
    world.Create("Scene object")->AddComponent<Probe>()->Label = "ignored";  // initialises when created
    EXPECT_EQ(g_inits.size(), 1u);
}

// The bases' authored values load for every kind: a body's template names its order of initialisation and
// the name its vehicle preparation record goes by.
TEST(ExplicitInitTest, EveryKindAuthorsItsBasesValues) {
    testsupport::UsefulSettingsGuard settings;
    World world;
    auto* missions = world.Create("Missions")->AddComponent<MissionsManager>();
    // "Other" comes first so that a lookup that simply took the first record would fail; the body
    // must find index 1 by its name.
    for (const char* name : {"Other", "TwinTurboprop"}) {
        MissionsManager::VehiclePrepPrms record;
        record.NamePrefabData = name;
        missions->VehiclesPrep.push_back(record);
    }
    struct Case {
        const char* type;
        bool body;  // a PhysSystem, with a preparation name
    } cases[] = {
        {"AircraftPhysics", true}, {"StaticPhysSystem", true},   {"MissilePhysics", true},
        {"PersonPhysics", true},   {"AircraftUserInput", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // InfoPrefabName is written for the PhysSystem kinds alone; AircraftUserInput gets just
        // the initialisation order.
        const std::string fields = std::string(R"("InitializationOrder": 42)") +
                                   (c.body ? R"(, "InfoPrefabName": "TwinTurboprop")" : "");
        const std::string text = std::string(R"({"objects": [{"name": "Body", "components": [{"type": ")") +
                                 c.type + R"(", "fields": {)" + fields + "}}]}]}";
        // Created before the file so that it catches messages from all the stages; the first one
        // is shown if the error count is not zero.
        LogCapture log;
        ObjectFile file(world, "Body.json", text, ObjectFile::Mode::Scene, 1);
        file.Build();
        file.Resolve();
        file.Activate();
        EXPECT_EQ(file.errorCount(), 0) << (log.entries().empty() ? "" : log.entries()[0].text);
        GameObject* go = world.Find("Body");
        ASSERT_NE(go, nullptr);
        auto* init = go->GetComponent<ExplicitInitBehaviour>();
        ASSERT_NE(init, nullptr);
        EXPECT_EQ(init->InitializationOrder, 42);
        if (c.body) {
            auto* body = go->GetComponent<PhysSystem>();
            ASSERT_NE(body, nullptr);
            EXPECT_EQ(body->InfoPrefabName, "TwinTurboprop");
            EXPECT_EQ(body->PrepPrms(), &missions->VehiclesPrep[1]);
        }
        // Each case names its object "Body", so the old one has to go before the next Find, which
        // could otherwise return the wrong kind.
        world.DestroyImmediate(go);
    }
}

// A body of fixed type and settable size, 2 wide, 2 high and 4 long by default. The cargo bay
// cases depend on that length.
class Box : public PhysSystem {
public:
    Vector3 Size{2, 2, 4};
    void ExplicitInit() override { initialized = true; }
    PhysTypeSystem PhysType() const override { return PhysTypeSystem::Vehicle; }
    Vector3 Dimensions() const override { return Size; }
};

// Heading is measured in degrees from +Z towards +X and stays positive, so facing -X gives 270 and
// not -90. Straight up or down has no flat part and gives 0.
TEST(PhysSystemTest, HeadingOfTheFlatForward) {
    World world;
    auto* body = world.Create("Body")->AddComponent<Box>();
    const std::pair<Vector3, float> cases[] = {{{0, 0, 1}, 0},    {{1, 0, 0}, 90}, {{-1, 0, 0}, 270},
                                               {{0, 0, -1}, 180}, {{0, 1, 0}, 0},  {{0, -1, 0}, 0}};
    for (auto [fwd, heading] : cases) {
        // LookRotation needs an up vector that is not parallel to the forward one, so the vertical
        // cases use world forward instead.
        body->transform()->SetRotation(
            Quaternion::LookRotation(fwd, std::fabs(fwd.y) > 0.5f ? Vector3::forward : Vector3::up));
        EXPECT_NEAR(body->Heading(), heading, 1e-3) << fwd.x << " " << fwd.y << " " << fwd.z;
    }
    EXPECT_TRUE(body->IsMechanical());
    // Both flags end up set even though false is passed.
    body->SetIsFullyDestroyed(false);
    EXPECT_TRUE(body->IsBodyDestroyed && body->IsMostlyDestroyed);
}

// Each bay stays at the origin and only its proxy is moved. A test therefore decides which
// carriers a body can find by placing proxies, while the entrance geometry stays the same for all
// of them.
class CargoBayFixture : public ::testing::Test {
protected:
    // A carrier whose hold opens toward -Z from its pivot at the origin, with its proxy (a kinematic box
    // on the proxy layer) parked far away until a test places it.
    ProxyColliders* Carrier(const char* name, Interior::DoorState flat) {
        GameObject* go = world.Create(name);
        auto* bay = go->AddComponent<CargoBay>();
        bay->Width = 4;
        bay->DistBack = 5;
        bay->LengthRamp = 4;
        bay->HasFlatDoor = true;
        bay->FlatDoorState = flat;
        GameObject* proxyObject = world.Create(std::string(name) + " proxy");
        // Inactive while it is put together, so the collider, body and link go live together, with
        // the layer and place already set.
        proxyObject->SetActive(false);
        proxyObject->SetLayer(Layers::NameToLayer(PhysSystem::ProxyCollidersLayerName));
        proxyObject->AddComponent<BoxCollider>()->SetSize(Vector3(4, 1, 4));
        proxyObject->AddComponent<Rigidbody>()->isKinematic = true;
        auto* proxy = proxyObject->AddComponent<ProxyColliders>();
        proxy->LinkedCargoBay = bay;
        Place(proxy, kFarAway);
        proxyObject->SetActive(true);
        return proxy;
    }
    static void Place(ProxyColliders* proxy, const Vector3& position) {
        proxy->transform()->SetPosition(position);
    }

    // Far beyond the reach of the proximity checks, so a new carrier does not affect a body near
    // the origin until it is placed.
    static constexpr Vector3 kFarAway{500, 0, 0};
    World world;
};

// The hold ends at z = -5 and the ramp's foot is at -9. A car at -10 spans -12 to -8 and still
// covers the foot; at -12 it starts at -10 and is clear. Sideways the limit lies between 3.9 and
// 5, wider than the 3 that the two half widths add up to.
TEST_F(CargoBayFixture, ObstructionRules) {
    Box* body = world.Create("Car")->AddComponent<Box>();
    CargoBay* bay = Carrier("C", Interior::DoorState::Closed)->LinkedCargoBay.get();
    struct Case {
        Vector3 pos;
        bool blocks;
    };
    // Length 4: blocks from just inside the hold's end to the foot of the ramp.
    const Case cases[] = {{{0, 0, -7}, true},  {{0, 0, -10}, true}, {{0, 0, -12}, false},
                          {{0, 0, -3}, false}, {{5, 0, -7}, false}, {{3.9f, 0, -7}, true},
                          {{0, 5, -7}, false}};
    for (const Case& c : cases) {
        body->transform()->SetPosition(c.pos);
        EXPECT_EQ(bay->CheckObstructingEntrance(*body), c.blocks)
            << c.pos.x << " " << c.pos.y << " " << c.pos.z;
    }
}

TEST_F(CargoBayFixture, LeavingAVehicleWhereItBlocksABay) {
    Box* body = world.Create("Car")->AddComponent<Box>();
    // On the ramp of both bays, since both sit at the origin. From here on the proxies' places and
    // the doors decide the result.
    body->transform()->SetPosition({0, 0, -7});
    ProxyColliders* closed = Carrier("Closed", Interior::DoorState::Closed);
    ProxyColliders* opening = Carrier("Opening", Interior::DoorState::Opening);

    EXPECT_TRUE(body->CanBeLeftHere()) << "nothing around";

    // The proxy's box is 1 high, so centred at -0.5 its top is level with the body's pivot at 0.
    Place(opening, {0, -0.5f, -7});  // stood on
    EXPECT_FALSE(body->CanBeLeftHere()) << "the proxy stood on blocks whatever its doors";
    EXPECT_EQ(body->CheckOnProxy(), opening);

    // The box now spans x from 8 to 12, so it is no longer under the body but is still found
    // nearby.
    Place(opening, {10, -0.5f, -7});  // beside, within reach
    EXPECT_EQ(body->CheckOnProxy(), nullptr);
    EXPECT_TRUE(body->CanBeLeftHere()) << "flat door opening counts as open";
    // The opening carrier is still in reach on the other side, so one closed bay is enough to
    // forbid leaving.
    Place(closed, {-10, -0.5f, -7});
    EXPECT_FALSE(body->CanBeLeftHere());
    EXPECT_EQ(body->CheckObstructsCargoBayEntrance(nullptr), closed);
    closed->LinkedCargoBay->FlatDoorState = Interior::DoorState::Removed;
    EXPECT_FALSE(body->CanBeLeftHere()) << "a removed flat door does not count as open";

    // The closed carrier's proxy has not moved and its flat door still counts as not open, so the
    // flag alone changes the answer.
    body->IsMostlyDestroyed = true;
    EXPECT_TRUE(body->CanBeLeftHere()) << "a wreck can always be left";
}

// A controllable that steers the body it is given, wherever it sits.
class RemoteSeat : public Controllable {
public:
    void ExplicitInit() override { initialized = true; }
    ControlStatus State() const override { return ControlStatus::Active; }
    void SetState(ControlStatus) override {}
    std::vector<EventReceivers>* WarningEventReceivers() override { return nullptr; }
};
ENGINE_COMPONENT(RemoteSeat);

// The test builds a chain from MissionsManager through CrtMission to crtControllable, and from
// there to the body given to SetPhysSystem. A body is current only if it is at the end of that
// chain; with no controllable set, none is.
TEST(PhysSystemTest, TheCurrentControllableIsTheOneWhoseBodyItIs) {
    testsupport::UsefulSettingsGuard settings;
    World world;
    GameObject* mng = world.Create("Missions");
    auto* missions = mng->AddComponent<MissionsManager>();
    auto* mission = mng->AddComponent<Mission>();
    missions->CrtMission = mission;
    auto* car = world.Create("Car")->AddComponent<Box>();
    auto* person = world.Create("Person")->AddComponent<Box>();
    // The person's object holds the seat, and the seat drives the car.
    auto* seat = person->gameObject()->AddComponent<RemoteSeat>();
    seat->SetPhysSystem(car);
    mission->crtControllable = seat;
    EXPECT_TRUE(car->IsCrtControllable());
    EXPECT_FALSE(person->IsCrtControllable()) << "sharing the seat's object is not enough";
    mission->crtControllable = nullptr;
    EXPECT_FALSE(car->IsCrtControllable());
}

// The offset is taken across the ground and stored relative to the link's collider. The person is
// 5 m away in direction (0.6, 0.8), so 2 m out gives x = 1.2 and z = 1.6. GetDesiredPosWS turns
// that into a world position through the floor, whereas GetLinkTransform returns the link's second
// transform.
TEST(PhysAttachementTest, APersonStandsOnALinkThatMayGrowOrGo) {
    World world;
    auto* person = world.Create("Person")->AddComponent<Box>();
    person->transform()->SetPosition({3, 0, 4});
    auto* carrier = world.Create("Carrier")->AddComponent<Box>();
    auto* proxy = world.Create("Proxy")->AddComponent<ProxyColliders>();
    Transform* floor = world.Create("Floor")->transform();
    floor->SetPosition({0, 1, 0});
    Transform* follows = world.Create("Follows")->transform();
    proxy->Links.push_back({floor, follows});

    // 2 m out from the collider's origin towards the person (3, 4 across), 0.5 m up.
    PhysAttachement a(person, carrier, proxy, 0, 2, 0.5f);
    EXPECT_NEAR(a.PosAttached.x, 1.2f, 1e-5f);
    EXPECT_NEAR(a.PosAttached.z, 1.6f, 1e-5f);
    EXPECT_EQ(a.GetDesiredPosWS(), floor->TransformPoint(a.PosAttached));
    EXPECT_EQ(a.GetLinkTransform(), follows);

    // Growing the vector invalidates pointers to its elements, so the attachment must find its
    // link afresh and not hold the address of one.
    for (int i = 0; i < 20; ++i) proxy->Links.push_back({});  // the list moves in memory
    EXPECT_EQ(a.GetLinkTransform(), follows) << "still the same link";
    a.CurrentPhase = 2;
    EXPECT_EQ(a.GetDesiredPosWS(), Vector3::zero);
    // Set back first, so that the zero position below comes from the missing proxy and not from
    // the phase.
    a.CurrentPhase = 0;
    world.DestroyImmediate(proxy->gameObject());
    EXPECT_EQ(a.ProxyLinkAttachedTo(), nullptr) << "the proxy colliders went";
    EXPECT_EQ(a.GetLinkTransform(), nullptr);
    EXPECT_EQ(a.GetDesiredPosWS(), Vector3::zero);
    // Without a proxy there is no link to measure from, and the offset stays zero.
    EXPECT_EQ(PhysAttachement(person, carrier, nullptr, 0, 2, 0).PosAttached, Vector3(0, 0, 0));
}

// A missing flat door counts as open, but a missing ramp does not, even with its state at Open.
// JammedOpen counts without any flag.
TEST(CargoBayTest, RampOrFlatDoorOpen) {
    using S = Interior::DoorState;
    World world;
    auto* bay = world.Create("Bay")->AddComponent<CargoBay>();
    struct Case {
        bool hasFlat;
        S flat;
        bool hasRamp;
        S ramp;
        // Opening and removed say whether those door states count as open; checkRamp and checkFlat
        // choose the doors to ask. With neither chosen the answer is false, even when both doors
        // are open.
        bool opening, checkRamp, checkFlat, removed, expected;
    };
    const Case cases[] = {
        {false, S::Closed, false, S::Closed, false, false, true, false, true},
        {true, S::JammedOpen, false, S::Closed, false, false, true, false, true},
        {true, S::Opening, false, S::Closed, false, false, true, false, false},
        {true, S::Opening, false, S::Closed, true, false, true, false, true},
        {true, S::Removed, false, S::Closed, false, false, true, true, true},
        {true, S::Closed, true, S::Open, false, true, true, false, true},
        {true, S::Closed, false, S::Open, false, true, true, false, false},
        {true, S::Closed, true, S::Removed, false, true, false, true, true},
        {true, S::Open, true, S::Open, true, false, false, true, false},
    };
    for (const Case& c : cases) {
        bay->HasFlatDoor = c.hasFlat;
        bay->FlatDoorState = c.flat;
        bay->HasRamp = c.hasRamp;
        bay->RampState = c.ramp;
        EXPECT_EQ(bay->IsRampOrFlatDoorOpen(c.opening, c.checkRamp, c.checkFlat, c.removed), c.expected)
            << int(c.flat) << " " << int(c.ramp);
    }
}

// Types 1 and 3 destroy the body outright, while 2, 30, 40, 45 and 58 set just IsMostlyDestroyed.
// For type 59 the hit points decide: 50 left changes nothing, 0 sets IsMostlyDestroyed. Type 0
// does nothing even at 0 hit points.
TEST(StaticPhysSystemTest, DamageTypes) {
    struct Case {
        int type;
        float hitPoints;
        bool mostly, body;
    };
    const Case cases[] = {{0, 0, false, false},  {1, 50, true, true},   {3, 50, true, true},
                          {2, 50, true, false},  {30, 50, true, false}, {45, 50, true, false},
                          {40, 50, true, false}, {58, 50, true, false}, {59, 50, false, false},
                          {59, 0, true, false},  {10, 50, false, false}};
    for (const Case& c : cases) {
        // A new world and house for each case, so flags set by one damage type cannot carry over
        // into the next.
        World world;
        auto* s = world.Create("House")->AddComponent<StaticPhysSystem>();
        EXPECT_EQ(s->PhysType(), PhysTypeSystem::Vehicle);
        s->ApplyDamage(c.type, c.hitPoints);
        EXPECT_EQ(s->IsMostlyDestroyed, c.mostly) << c.type;
        EXPECT_EQ(s->IsBodyDestroyed, c.body) << c.type;
    }
}

// A SignZAxis of exactly 1 or -1 points the rod's forward axis along or against the target
// direction, here (0, -0.6, 0.8). With other values the up axis is aimed instead and the sign
// gives the sense: 2 points it at the target, -0.5 away from it.
TEST(KinematicRodsTest, RodsAimAtTheirTargets) {
    World world;
    GameObject* go = world.Create("Gear");
    auto* rods = go->AddComponent<KinematicRods>();
    Transform* pivot = world.Create("Pivot")->transform();
    Transform* target = world.Create("Target")->transform();
    target->SetPosition({0, -3, 4});  // below and ahead
    struct Case {
        float sign;
        Vector3 axisAlong;  // which local axis must point along +-d
        float expectedDot;
    };
    const Vector3 d = Vector3(0, -3, 4).normalized();
    const Case cases[] = {
        {1, Vector3::forward, 1}, {-1, Vector3::forward, -1}, {2, Vector3::up, 1}, {-0.5f, Vector3::up, -1}};
    for (const Case& c : cases) {
        // Undoes the turn left by the previous case, so each one starts from the same pose.
        pivot->SetRotation(Quaternion::identity);
        rods->Rods.clear();
        KinematicRods::KineRod rod;
        rod.RodPivot = pivot;
        rod.AlignPos = target;
        rod.SignZAxis = c.sign;
        rod.ActiveMarker = go;
        rods->Rods.push_back(rod);
        world.Frame(0.02);
        Vector3 axis = pivot->rotation() * c.axisAlong;
        EXPECT_NEAR(Vector3::Dot(axis, d), c.expectedDot, 1e-4) << c.sign;
        // For 1 and -1 the roll about the rod is left unchecked; the other values must leave the
        // pivot's right axis where it was.
        if (std::fabs(c.sign) != 1) {
            EXPECT_NEAR(Vector3::Dot(pivot->right(), Vector3::right), 1, 1e-4)
                << "turns about its right axis";
        }
    }
    // An inactive marker holds the rod still.
    GameObject* marker = world.Create("Marker");
    marker->SetActive(false);
    // Changes the element in the list, since push_back stored a copy of the local rod.
    rods->Rods[0].ActiveMarker = marker;
    // Put back to identity, where the rod does not aim at the target, so an update despite the
    // inactive marker would show as a turn.
    pivot->SetRotation(Quaternion::identity);
    world.Frame(0.02);
    EXPECT_EQ(pivot->rotation(), Quaternion::identity);
}

}  // namespace
