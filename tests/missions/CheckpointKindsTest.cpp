// Landing zones, flags, free-flight waypoints and triggers: what reaches each, what they show and say, how
// they move, and the message a trigger sends once.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "cargo/CargoBay.h"
#include "cargo/CargoItem.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/data/Resources.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Renderer.h"
#include "foundation/PhysSystem.h"
#include "foundation/Useful.h"
#include "missions/Mission.h"
#include "missions/MissionsManager.h"
#include "missions/checkpoints/CheckpointFlag.h"
#include "missions/checkpoints/CheckpointFree.h"
#include "missions/checkpoints/CheckpointLanding.h"
#include "missions/checkpoints/CheckpointTrigger.h"
#include "tests/support/LogLines.h"
#include "world/WorldContainer.h"

using namespace engine;
using Collected = Checkpoint::Collected;
using State = Checkpoint::State;
using TT = CheckpointTrigger::TriggerType;

// A body whose kind, size, height above the ground and speeds the test sets.
class KindsBody : public PhysSystem {
public:
    PhysTypeSystem Type = PhysTypeSystem::Aircraft;
    Vector3 Size{27, 7, 22};
    Vector3 Velo{0, 0, 0};
    float Ground = 0;
    void ExplicitInit() override { initialized = true; }
    PhysTypeSystem PhysType() const override { return Type; }
    Vector3 Dimensions() const override { return Size; }
    Vector3 Velocity() const override { return Velo; }
    float GroundDist() const override { return Ground; }
    float ForwardSpeed() const override { return Velo.magnitude(); }
};
ENGINE_COMPONENT(KindsBody);

// Counts the trigger's message.
class TriggerListener : public Behaviour {
public:
    int heard = 0;
    static void Messages(MessageTable<TriggerListener>& m) { m.On("OnLessonStep", &TriggerListener::OnStep); }
    void OnStep() { ++heard; }
};
ENGINE_COMPONENT(TriggerListener);

namespace {

constexpr float kDt = 0.02f;

class KindsTest : public ::testing::Test {
protected:
    KindsTest() {
        world.MakeCurrent();
        body = world.Create("Body")->AddComponent<KindsBody>();
        bodies.push_back(body);
    }
    template <class T>
    T* FromTemplate(const char* path, const Vector3& at) {
        auto* tpl = Resources::Load<GameObject>(path);
        EXPECT_NE(tpl, nullptr) << path;
        if (!tpl) return nullptr;
        T* cp = world.Instantiate(*tpl, at, Quaternion::identity)->GetComponent<T>();
        world.Frame(kDt);  // started
        cp->SetNextState(true);
        cp->SetNextState(false);  // active
        return cp;
    }
    CheckpointLanding* Zone(const Vector3& at = Vector3::zero) {
        return FromTemplate<CheckpointLanding>("Templates/Checkpoints/CpLanding", at);
    }
    // The body with its centre at p, heading along +z.
    void Put(const Vector3& p, float speed = 0, float ground = 0.5f) {
        body->transform()->SetPosition(p);
        body->FwdAndBackSpeedAbs = speed;
        body->Ground = ground;
    }

    World world;
    KindsBody* body = nullptr;
    std::vector<PhysSystem*> bodies;
};

// ---- landing zones ----

TEST_F(KindsTest, TheTemplatesZoneSpansItsCornersPlusTheCornerMeshAndFloatsAboveItsPlace) {
    CheckpointLanding* zone = Zone();
    ASSERT_NE(zone, nullptr);
    // Corners 40 m apart across and 200 m along, their mesh 4 by 4 m.
    EXPECT_NEAR(zone->Extents().x, 22, 1e-4);
    EXPECT_NEAR(zone->Extents().z, 102, 1e-4);
    EXPECT_FLOAT_EQ(zone->Extents().y, 0);
    EXPECT_NEAR(zone->MaxExtent(), std::sqrt(22.0f * 22 + 102 * 102), 1e-3);
    EXPECT_FLOAT_EQ(zone->GetWidth(), 40);
    EXPECT_FLOAT_EQ(zone->GetLength(), 200);
    zone->SetScale(4, true);
    EXPECT_NEAR(zone->Position().y, 4 * CheckpointLanding::HeightFromGroundScaleOne, 1e-5);
    zone->SetScale(2, false);
    EXPECT_NEAR(zone->Position().y, 2 * CheckpointLanding::HeightFromGroundScaleOne, 1e-5);
    EXPECT_FLOAT_EQ(zone->Scale(), 2);
    zone->SetWidth(36);
    zone->SetLength(1690);
    EXPECT_FLOAT_EQ(zone->GetWidth(), 36);
    EXPECT_FLOAT_EQ(zone->GetLength(), 1690);
}

TEST_F(KindsTest, AZoneIsReachedStoppedOnTheGroundWithinItsWidthWithTheLeadPointInside) {
    struct Case {
        const char* name;
        Vector3 centre;
        float speed, ground, maxSpeed;
        Collected expected;
    };
    // The zone's back edge lies at z = -102; the lead point is 22 m ahead of the centre.
    const Case cases[] = {
        {"centre short, lead point inside", {0, 0, -110}, 0, 1.0f, 1, Collected::Yes},
        {"centre and lead point short", {0, 0, -125}, 0, 1.0f, 1, Collected::TBD},
        {"on a structure 1.6 m up", {0, 0, 0}, 0, 1.6f, 1, Collected::TBD},
        {"1.4 m up", {0, 0, 0}, 0, 1.4f, 1, Collected::Yes},
        {"beside the half width", {22.5f, 0, 0}, 0, 0.5f, 1, Collected::TBD},
        {"on the half width", {21.9f, 0, 0}, 0, 0.5f, 1, Collected::Yes},
        {"still rolling at 1 m/s", {0, 0, 0}, 1.0f, 0.5f, 1, Collected::TBD},
        {"creeping at 0.5 m/s", {0, 0, 0}, 0.5f, 0.5f, 1, Collected::Yes},
        {"slowing zone, 24 m/s", {0, 0, 0}, 24, 0.5f, 25, Collected::Yes},
        {"slowing zone, 26 m/s", {0, 0, 0}, 26, 0.5f, 25, Collected::TBD},
        {"centre past the far end, lead point beyond", {0, 0, 101}, 0, 0.5f, 1, Collected::Yes},
        {"centre beyond the far end", {0, 0, 103}, 0, 0.5f, 1, Collected::TBD},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CheckpointLanding* zone = Zone();
        zone->MaxSpeedToCollect = c.maxSpeed;
        Put(c.centre, c.speed, c.ground);
        EXPECT_EQ(zone->CheckCollected(bodies, 0), c.expected);
        world.Destroy(zone->gameObject());
        world.Frame(kDt);
    }
}

TEST_F(KindsTest, AVehicleIsJudgedByItsHeightFromTheZoneWithinHalfItsRadiusClampedToOneAndAHalfToTen) {
    body->Type = PhysTypeSystem::Vehicle;
    body->Size = Vector3(2.5f, 2, 5);
    struct Case {
        const char* name;
        float width, length;  // of the corners' rectangle
        float height;         // of the vehicle above the zone
        Collected expected;
    };
    // 40 by 200: radius 104 m, limit 10; 2 by 2: half sizes 3 and 3, radius 4.24 m, limit 2.12.
    const Case cases[] = {
        {"large zone, 9.9 m up", 40, 200, 9.9f, Collected::Yes},
        {"large zone, 10.1 m up", 40, 200, 10.1f, Collected::TBD},
        {"large zone, 9.9 m down", 40, 200, -9.9f, Collected::Yes},
        {"small zone, 2.0 m up", 2, 2, 2.0f, Collected::Yes},
        {"small zone, 2.2 m up", 2, 2, 2.2f, Collected::TBD},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CheckpointLanding* zone = Zone({0, 50, 0});
        zone->RestrictedTo = PhysTypeSystem::Vehicle;
        zone->SetWidth(c.width);
        zone->SetLength(c.length);
        zone->CalculateExtents();
        Put({0, 50 + c.height, -body->Size.z}, 0, 100);  // the ground is far: only the zone's height counts
        EXPECT_EQ(zone->CheckCollected(bodies, 0), c.expected);
        world.Destroy(zone->gameObject());
        world.Frame(kDt);
    }
}

TEST_F(KindsTest, TheFocalPointFollowsTheLeadPointStopsAtTheEndsAndStaysInTheMiddleForPersons) {
    CheckpointLanding* zone = Zone();
    Transform* focal = zone->FocalTrans();
    ASSERT_NE(focal, zone->transform());
    struct Step {
        float centreZ;
        float focalZ;
    };
    // High above: outside the band the focal point still follows.
    for (Step s : {Step{-500, -102}, Step{-60, -38}, Step{0, 22}, Step{90, 102}, Step{400, 102}}) {
        SCOPED_TRACE(s.centreZ);
        Put({5, 0, s.centreZ}, 50, 30);
        EXPECT_EQ(zone->CheckCollected(bodies, 0), Collected::TBD);
        EXPECT_NEAR(focal->position().z, s.focalZ, 1e-3);
        EXPECT_NEAR(focal->position().x, 0, 1e-4) << "on the zone's axis";
    }
    zone->RestrictedTo = PhysTypeSystem::Vehicle;  // not for this body: untouched
    Put({0, 0, -60}, 50, 30);
    zone->CheckCollected(bodies, 0);
    EXPECT_NEAR(focal->position().z, 102, 1e-3);

    zone->RestrictedTo = PhysTypeSystem::Person;
    body->Type = PhysTypeSystem::Person;
    zone->SetNextState(true);
    zone->SetNextState(false);
    Put({0, 0, -60}, 50, 30);
    zone->CheckCollected(bodies, 0);
    EXPECT_NEAR(focal->position().z, 0, 1e-4) << "a person's zone keeps it in the middle";
}

TEST_F(KindsTest, TheMarkersMeshMovesToItsTextOnceTheBodyIsDownInTheZone) {
    CheckpointLanding* zone = Zone();
    zone->SetMarkerObject(Resources::Load<GameObject>("Templates/Checkpoints/RouteFinishLandingStop"));
    Transform* marker = zone->FocalTrans()->Find(Checkpoint::MarkerObjName);
    ASSERT_NE(marker, nullptr);
    EXPECT_NEAR(marker->localPosition().y, 2 * zone->Scale(), 1e-5) << "landing markers sit 2 x scale up";
    auto* own = marker->gameObject()->GetComponent<MeshFilter>();
    auto* text = marker->Find("Text")->gameObject()->GetComponent<MeshFilter>();
    Mesh* markerMesh = own->sharedMesh();
    ASSERT_NE(markerMesh, nullptr);
    Put({0, 0, -300}, 60, 40);  // approaching: nothing handed over yet
    zone->CheckCollected(bodies, 0);
    EXPECT_EQ(own->sharedMesh(), markerMesh);
    Put({0, 0, -50}, 40, 0.5f);  // down and rolling
    EXPECT_EQ(zone->CheckCollected(bodies, 0), Collected::TBD);
    EXPECT_EQ(text->sharedMesh(), markerMesh);
    EXPECT_EQ(own->sharedMesh(), nullptr);
    Put({0, 0, -40}, 20, 0.5f);
    zone->CheckCollected(bodies, 0);
    EXPECT_EQ(text->sharedMesh(), markerMesh) << "once";
}

TEST_F(KindsTest, ReachedItsCornersRiseEverFasterTo200ThenItHidesAndAFarBodyNeverMissesIt) {
    CheckpointLanding* zone = Zone();
    zone->ChangeVisibility(true);
    Put({0, 0, 5000}, 0, 0.5f);
    EXPECT_EQ(zone->CheckCollected(bodies, 0), Collected::TBD) << "never missed";
    Put({0, 0, 0});
    ASSERT_EQ(zone->CheckCollected(bodies, 0), Collected::Yes);
    zone->SetNextState(false);
    ASSERT_EQ(zone->CrtState(), State::Disabled);
    float last = 0, lastStep = 0;
    int frames = 0;
    while (zone->CrtState() == State::Disabled && frames < 2000) {
        world.Frame(kDt);
        ++frames;
        float y = zone->Corners[0]->localPosition().y;
        if (zone->CrtState() != State::Disabled) break;
        EXPECT_GE(y - last, lastStep - 1e-4f) << "ever faster";
        lastStep = y - last;
        last = y;
    }
    EXPECT_EQ(zone->CrtState(), State::Inactive);
    EXPECT_GE(zone->Corners[3]->localPosition().y, CheckpointLanding::DissociateHeight);
    EXPECT_FALSE(zone->IsVisibleNow());
    EXPECT_FALSE(zone->Corners[0]->gameObject()->activeSelf());
    zone->SetNextState(true);
    EXPECT_FLOAT_EQ(zone->Corners[0]->localPosition().y, 0);
    EXPECT_EQ(zone->IsCollected(), Collected::TBD);
}

TEST_F(KindsTest, WithoutTextsOfItsOwnAZoneAsksToStopOrSlowDownAndHidesTheBoxAfter) {
    struct Case {
        const char* name;
        float maxSpeed;
        bool groundOnly;
        const char* before;
        const char* after;
        float beforeTime, afterTime;
        const char* wantTitle;
        const char* wantMsg;
        const char* wantAfterTitle;
    };
    const Case cases[] = {
        {"stop", 1, false, "", "", 1000, 0, "PREPARE FOR LANDING", "Land and stop on the runway.", ""},
        {"slow", 25, false, "", "", 1000, 0, "PREPARE FOR LANDING", "Land and slow down on the runway.", ""},
        {"ground work", 1, true, "", "", -1, -1, "", "", ""},
        {"own texts", 1, false, "DOWN;Park by the tower", "PARKED;Well done;7", 40, 7, "DOWN",
         "Park by the tower", "PARKED"},
        {"only separators", 1, false, ";;", ";", 1000, 0, "PREPARE FOR LANDING",
         "Land and stop on the runway.", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CheckpointLanding zone;
        zone.MaxSpeedToCollect = c.maxSpeed;
        zone.GroundOnly = c.groundOnly;
        zone.MessageBefore = c.before;
        zone.MessageAfter = c.after;
        std::string title, msg;
        EXPECT_FLOAT_EQ(zone.GetMessageText(false, title, msg), c.beforeTime);
        EXPECT_EQ(title, c.wantTitle);
        EXPECT_EQ(msg, c.wantMsg);
        EXPECT_FLOAT_EQ(zone.GetMessageText(true, title, msg), c.afterTime);
        EXPECT_EQ(title, c.wantAfterTitle);
    }
}

TEST_F(KindsTest, ALayoutGivesEachZoneItsMarkerAndReportsAZoneWithoutSize) {
    auto* manager = world.Create("Missions")->AddComponent<MissionsManager>();
    // Each marker template carries a child of its own name, so that its copy can be told apart.
    auto markerTemplate = [&](const char* name) {
        GameObject* go = world.Create(name);
        world.Create(name, go->transform());
        return go;
    };
    manager->PrefabRouteFinishLandingStop = markerTemplate("StopMarker");
    manager->PrefabRouteFinishLandingSlow = markerTemplate("SlowMarker");
    manager->PrefabRouteStop = markerTemplate("GroundStop");
    auto* mission = world.Create("L-09", manager->transform())->AddComponent<Mission>();
    mission->MissionCode = "L-09";
    auto* tpl = Resources::Load<GameObject>("Templates/Checkpoints/CpLanding");
    ASSERT_NE(tpl, nullptr);
    struct Case {
        const char* name;
        float maxSpeed;
        bool groundOnly;
        PhysTypeSystem restricted;
        const char* marker;  // null: none
    };
    const Case cases[] = {
        {"runway, stop", 1, false, PhysTypeSystem::Aircraft, "StopMarker"},
        {"runway, slow", 25, false, PhysTypeSystem::Aircraft, "SlowMarker"},
        {"ground stop", 1, true, PhysTypeSystem::Vehicle, "GroundStop"},
        {"cargo", 1, true, PhysTypeSystem::CargoItem, nullptr},
        {"ground, slow", 5, true, PhysTypeSystem::Vehicle, nullptr},
    };
    std::vector<CheckpointLanding*> zones;
    for (const Case& c : cases) {
        auto* zone = world.Instantiate(*tpl, mission->transform())->GetComponent<CheckpointLanding>();
        zone->MaxSpeedToCollect = c.maxSpeed;
        zone->GroundOnly = c.groundOnly;
        zone->RestrictedTo = c.restricted;
        zones.push_back(zone);
    }
    GameObject* flat = world.Instantiate(*tpl, mission->transform());
    flat->SetName("Flat");
    auto* flatZone = flat->GetComponent<CheckpointLanding>();
    flatZone->Corners[0]->gameObject()->GetComponent<MeshFilter>()->SetSharedMesh(nullptr);
    mission->TypeOfMission = Mission::TypeGameplay::Route;
    mission->OneTimeInit(manager, nullptr);
    LogCapture log;
    mission->LoadCheckpoints();
    for (size_t i = 0; i < zones.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        Transform* marker = zones[i]->FocalTrans()->Find(Checkpoint::MarkerObjName);
        if (!cases[i].marker) {
            EXPECT_EQ(marker, nullptr);
            continue;
        }
        ASSERT_NE(marker, nullptr);
        EXPECT_NE(marker->Find(cases[i].marker), nullptr);
    }
    EXPECT_EQ(testsupport::LinesWith(log, "landing zone").size(), 1u);
    EXPECT_EQ(testsupport::LinesWith(log, "'Flat' has no size").size(), 1u);
    Put({0, 0, 0});
    flatZone->SetNextState(true);
    flatZone->SetNextState(false);
    EXPECT_EQ(flatZone->CheckCollected(bodies, 0), Collected::TBD) << "never reached";
}

// ---- cargo zones, through real triggers ----

class CargoZoneTest : public KindsTest {
protected:
    CargoItem* Crate(const Vector3& at) {
        GameObject* go = world.Create("Crate");
        go->SetLayer(Useful::CargoItemsLayer());
        go->transform()->SetPosition(at);
        go->AddComponent<BoxCollider>()->SetSize(Vector3(2, 2, 2));
        go->AddComponent<Rigidbody>()->isKinematic = true;
        return go->AddComponent<CargoItem>();
    }
    CheckpointLanding* CargoZone(float maxSpeed) {
        auto* tpl = Resources::Load<GameObject>("Templates/Checkpoints/CpLanding");
        GameObject* go = world.Instantiate(*tpl, Vector3::zero, Quaternion::identity);
        auto* zone = go->GetComponent<CheckpointLanding>();
        zone->RestrictedTo = PhysTypeSystem::CargoItem;
        zone->MaxSpeedToCollect = maxSpeed;
        world.Frame(kDt);  // started: the trigger box is added
        return zone;
    }
    void MoveTo(CargoItem* item, const Vector3& p) {
        item->transform()->SetPosition(p);
        for (int i = 0; i < 3; ++i) world.Frame(kDt);
    }
};

TEST_F(CargoZoneTest, ACargoZonesTriggerBoxIsReachedByACargoColliderEvenBeforeItIsActive) {
    CheckpointLanding* zone = CargoZone(1);
    auto* box = zone->GetComponent<BoxCollider>();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isTrigger());
    EXPECT_NEAR(box->size().x, 44, 1e-4);
    EXPECT_NEAR(box->size().y, 20, 1e-4) << "the larger of 20 and half the half width";
    EXPECT_NEAR(box->size().z, 204, 1e-4);
    CargoItem* crate = Crate({0, 5, -300});
    MoveTo(crate, {0, 5, -300});
    EXPECT_EQ(zone->IsCollected(), Collected::TBD);
    MoveTo(crate, {3, 5, 50});
    EXPECT_EQ(zone->IsCollected(), Collected::Yes) << "inactive still: settles on its first test";
    zone->SetNextState(true);
    zone->SetNextState(false);
    EXPECT_EQ(zone->IsCollected(), Collected::TBD);
    GameObject* other = world.Create("NotCargo");  // a collider on another layer is ignored
    other->AddComponent<BoxCollider>();
    other->AddComponent<Rigidbody>()->isKinematic = true;
    other->transform()->SetPosition({0, 0, 300});
    for (int i = 0; i < 2; ++i) world.Frame(kDt);
    other->transform()->SetPosition({0, 5, 0});
    for (int i = 0; i < 3; ++i) world.Frame(kDt);
    EXPECT_EQ(zone->IsCollected(), Collected::TBD);
}

TEST_F(CargoZoneTest, ANegativeSpeedMarksTheItemsInsideAndUnmarksThemOnLeavingNeverReached) {
    CheckpointLanding* zone = CargoZone(-1);
    zone->SetNextState(true);
    zone->SetNextState(false);
    CargoItem* crate = Crate({0, 5, -300});
    MoveTo(crate, {0, 5, -300});
    MoveTo(crate, {0, 5, 10});
    EXPECT_EQ(crate->Flag, CargoItem::InsideTriggerFlag);
    body->Type = PhysTypeSystem::CargoItem;
    Put({0, 0, 0});
    EXPECT_EQ(zone->CheckCollected(bodies, 0), Collected::TBD) << "a negative speed is never undercut";
    MoveTo(crate, {0, 5, 400});
    EXPECT_EQ(crate->Flag, 0);
    EXPECT_EQ(zone->IsCollected(), Collected::TBD);
}

// ---- flags and free-flight waypoints ----

class FlagTest : public KindsTest {
protected:
    CheckpointFlag* MakeFlag(const Vector3& at, const char* path = "Templates/Checkpoints/CpFlag") {
        return FromTemplate<CheckpointFlag>(path, at);
    }
};

TEST_F(FlagTest, AFlagOfScaleOneIsCollectedWithinNineMetresOfAnElevenMetreAircraftFromAnyDirection) {
    body->Size = Vector3(11, 3, 10);
    CheckpointFlag* flag = MakeFlag({100, 200, 300});
    ASSERT_NE(flag, nullptr);
    EXPECT_FLOAT_EQ(flag->Scale(), 1);
    EXPECT_FLOAT_EQ(flag->MaxExtent(), 3.5f);
    const Vector3 directions[] = {{1, 0, 0},  {0, 0, -1},      {0, 1, 0},
                                  {0, -1, 0}, {0.6f, 0.8f, 0}, {-0.48f, 0.6f, 0.64f}};
    for (const Vector3& d : directions) {
        SCOPED_TRACE(testing::Message() << d.x << ", " << d.y << ", " << d.z);
        flag->SetNextState(true);
        flag->SetNextState(false);
        Put(flag->Position() + d * 9.05f);
        EXPECT_EQ(flag->CheckCollected(bodies, 0), Collected::TBD);
        Put(flag->Position() + d * 8.95f);
        EXPECT_EQ(flag->CheckCollected(bodies, 0), Collected::Yes);
    }
    body->Type = PhysTypeSystem::Vehicle;
    flag->SetNextState(true);
    flag->SetNextState(false);
    EXPECT_EQ(flag->CheckCollected(bodies, 0), Collected::TBD) << "aircraft only";
    body->Type = PhysTypeSystem::Aircraft;
    Put({5000, 0, 0});
    EXPECT_EQ(flag->CheckCollected(bodies, 0), Collected::TBD) << "never missed";
}

TEST_F(FlagTest, ActiveFlagsTurnTheirRingsAtNinetyDegreesPerSecondByOneSharedRotation) {
    CheckpointFlag* a = MakeFlag({0, 100, 0});
    CheckpointFlag* b = MakeFlag({50, 100, 0});
    const Quaternion ringBefore = a->Ring2->localRotation();
    const Quaternion flagBefore = a->Flag->localRotation();
    const Quaternion otherBefore = b->Flag->localRotation();
    for (int i = 0; i < 50; ++i) world.Frame(kDt);  // one second
    EXPECT_NEAR(CheckpointFlag::AngleRotation(), kDt * CheckpointFlag::RingsRotateSpeed, 1e-4);
    const Quaternion shared = CheckpointFlag::Rotation();
    EXPECT_NEAR(Quaternion::Angle(shared, Quaternion::AngleAxis(1.8f, Vector3::up)), 0, 1e-2);
    // A second of turning: 90 degrees about each piece's own up axis.
    EXPECT_NEAR(Quaternion::Angle(flagBefore, a->Flag->localRotation()), 90, 0.1);
    EXPECT_NEAR(
        Quaternion::Angle(ringBefore * Quaternion::AngleAxis(90, Vector3::up), a->Ring2->localRotation()), 0,
        0.1);
    EXPECT_NEAR(Quaternion::Angle(otherBefore, b->Flag->localRotation()), 90, 0.1)
        << "every flag by the same step";
}

TEST_F(FlagTest, ACollectedFlagBurstsAlongThePathForTwoSecondsThenHides) {
    CheckpointFlag* flag = MakeFlag({0, 100, 0});
    flag->ChangeVisibility(true);
    body->Velo = Vector3(0, 0, 80);
    Put({0, 100, -5});
    ASSERT_EQ(flag->CheckCollected(bodies, 0), Collected::Yes);
    EXPECT_EQ(flag->SpeedEffect(), Vector3(0, 0, 80));
    flag->SetNextState(false);
    const Vector3 start = flag->Flag->position();
    int frames = 0;
    while (flag->CrtState() == State::Disabled && frames < 500) {
        world.Frame(kDt);
        ++frames;
    }
    EXPECT_NEAR(frames, 100, 1) << "two seconds";
    EXPECT_FALSE(flag->IsVisibleNow());
    EXPECT_FALSE(flag->Flag->gameObject()->activeSelf());
    const Vector3 moved = flag->Flag->position() - start;
    EXPECT_NEAR(moved.x, 0, 1e-3);
    EXPECT_GT(moved.z, 2 * (80 + 800)) << "along the aircraft's path";
    EXPECT_GT(flag->Sectors[0]->localPosition().magnitude(), 400) << "sectors apart";
    flag->SetNextState(true);
    EXPECT_EQ(flag->Flag->localPosition(), Vector3::zero);
    EXPECT_EQ(flag->Sectors[5]->localPosition(), Vector3::zero);
}

TEST_F(FlagTest, AFreeWaypointIsReachedWithinTwiceItsRadiusPlusHalfTheWidthAtAnyHeight) {
    auto* manager = world.Create("Missions")->AddComponent<MissionsManager>();
    manager->PrefabCheckpointFree = Resources::Load<GameObject>("Templates/Checkpoints/CpFree");
    auto* mission = world.Create("FREE-FLIGHT", manager->transform())->AddComponent<Mission>();
    mission->transform()->SetPosition({0, 20, 0});
    CheckpointFree* wp =
        CheckpointFree::Create(3, {0, 400, 0}, Quaternion::identity, nullptr, *mission, 16, manager);
    ASSERT_NE(wp, nullptr);
    EXPECT_EQ(wp->name(), "CpFree03");
    EXPECT_EQ(wp->TypeCheckpoint, Checkpoint::CheckType::Free);
    EXPECT_FLOAT_EQ(wp->MinLocalSpaceY, 380);
    EXPECT_FLOAT_EQ(wp->MinWorldSpaceY(), 400);
    world.Frame(kDt);
    wp->SetNextState(true);
    wp->SetNextState(false);
    EXPECT_FLOAT_EQ(wp->MaxExtent(), 56);
    body->Size = Vector3(20, 5, 15);
    const float reach = 2 * 56 + 10;
    for (float height : {-300.0f, 0.0f, 3000.0f}) {
        SCOPED_TRACE(height);
        wp->SetNextState(true);
        wp->SetNextState(false);
        wp->transform()->SetPosition({0, 400, 0});
        Put({reach + 0.5f, 400 + height, 0});
        EXPECT_EQ(wp->CheckCollected(bodies, 0), Collected::TBD);
        Put({0.6f * (reach - 0.5f), 400 + height, 0.8f * (reach - 0.5f)});
        EXPECT_EQ(wp->CheckCollected(bodies, 0), Collected::Yes);
    }
    EXPECT_EQ(CheckpointFree::Create(4, {}, Quaternion::identity, nullptr, *mission, 16, nullptr), nullptr)
        << "at run time the mission's manager is asked: this mission has none";
}

TEST_F(FlagTest, AFreeWaypointRisesWithTheProjectedFlightPathNeverBelowItsFloorAndStandsWhilePaused) {
    CheckpointFree* wp = FromTemplate<CheckpointFree>("Templates/Checkpoints/CpFree", {0, 300, 2000});
    wp->SetScale(16, false);
    wp->MinLocalSpaceY = 300;
    // Climbing at 10 degrees, heading at it: the path passes 2000 m on at 300 + 2000 tan 10 = 652.6 m.
    const float pitch = 10 * Mathf::Deg2Rad;
    body->transform()->SetRotation(Quaternion::Euler(-10, 0, 0));
    body->Velo = Vector3(0, std::sin(pitch), std::cos(pitch)) * 100;
    Put({0, 300, 0});
    float previous = wp->Position().y;
    wp->CheckCollected(bodies, 0);
    const float target = 300 + 2000 * std::tan(pitch);
    EXPECT_NEAR(wp->Position().y, previous + (target - previous) * 0.1f, 0.05f);
    for (int i = 0; i < 60; ++i) wp->CheckCollected(bodies, 0);
    EXPECT_NEAR(wp->Position().y, target, 1) << "eased to the path";
    // Diving: the path would pass below the floor.
    body->transform()->SetRotation(Quaternion::Euler(20, 0, 0));
    body->Velo = Vector3(0, -std::sin(20 * Mathf::Deg2Rad), std::cos(20 * Mathf::Deg2Rad)) * 100;
    for (int i = 0; i < 100; ++i) wp->CheckCollected(bodies, 0);
    EXPECT_NEAR(wp->Position().y, wp->MinWorldSpaceY(), 0.5f);
    EXPECT_GE(wp->Position().y, wp->MinWorldSpaceY() - 1e-3f);
    // Paused: it neither moves nor settles, even with the aircraft on it.
    world.clock().timeScale = 0;
    world.Frame(kDt);
    const float held = wp->Position().y;
    Put({0, 3000, 2000});
    EXPECT_EQ(wp->CheckCollected(bodies, 0), Collected::TBD);
    EXPECT_FLOAT_EQ(wp->Position().y, held);
    world.clock().timeScale = 1;
    world.Frame(kDt);
    EXPECT_EQ(wp->CheckCollected(bodies, 0), Collected::Yes);
}

TEST_F(FlagTest, AFreeWaypointIsNeverShownAStepAhead) {
    CheckpointFree* wp = FromTemplate<CheckpointFree>("Templates/Checkpoints/CpFree", {0, 300, 2000});
    wp->SetNextState(true);
    wp->ChangeVisibility(true);
    EXPECT_FALSE(wp->IsVisibleNow()) << "inactive";
    wp->SetNextState(false);
    wp->ChangeVisibility(true);
    EXPECT_TRUE(wp->IsVisibleNow());
    EXPECT_TRUE(wp->Flag->gameObject()->activeSelf());
    wp->ChangeVisibility(false);
    EXPECT_FALSE(wp->IsVisibleNow());
}

// ---- triggers ----

TEST_F(KindsTest, EachTriggerKindSettlesOnItsOwnCondition) {
    GameObject* vehicleObj = world.Create("Vehicle");
    auto* vehicle = vehicleObj->AddComponent<KindsBody>();
    vehicle->Type = PhysTypeSystem::Vehicle;
    GameObject* loadedObj = world.Create("Loaded");
    auto* loaded = loadedObj->AddComponent<KindsBody>();
    loaded->Type = PhysTypeSystem::Vehicle;
    CargoBay* bay = loadedObj->AddComponent<CargoBay>();
    bay->Items.push_back({});
    struct Case {
        const char* name;
        TT kind;
        std::vector<PhysSystem*> bodies;
        float ground, speed;
        bool water;
        Collected expected;
    };
    const Case cases[] = {
        {"none", TT::None, {body}, 0, 0, false, Collected::TBD},
        {"landed anywhere", TT::LandedAnywhere, {body}, 1.4f, 0.9f, false, Collected::Yes},
        {"landed, 1.5 m up", TT::LandedAnywhere, {body}, 1.5f, 0, false, Collected::TBD},
        {"landed, rolling at 1 m/s", TT::LandedAnywhere, {body}, 0, 1.0f, false, Collected::TBD},
        {"landed, the aircraft second", TT::LandedAnywhere, {vehicle, body}, 0, 0, false, Collected::Yes},
        {"landed, no aircraft", TT::LandedAnywhere, {vehicle}, 0, 0, false, Collected::TBD},
        {"on water, slow", TT::LandedWater, {body}, 0, 9, true, Collected::Yes},
        {"on water, fast", TT::LandedWater, {body}, 0, 11, true, Collected::TBD},
        {"slow, not on water", TT::LandedWater, {body}, 0, 0, false, Collected::TBD},
        {"took off", TT::TookOff, {body}, 10.5f, 60, false, Collected::Yes},
        {"not yet off", TT::TookOff, {body}, 9.5f, 60, false, Collected::TBD},
        {"boarded the aircraft", TT::BoardAircraft, {body}, 0, 0, false, Collected::Yes},
        {"board the aircraft, in a vehicle", TT::BoardAircraft, {vehicle, body}, 0, 0, false, Collected::TBD},
        {"boarded the vehicle", TT::BoardVehicle, {vehicle}, 0, 0, false, Collected::Yes},
        {"unloaded, no bay", TT::UnloadedVehicle, {vehicle}, 0, 0, false, Collected::No},
        {"unloaded, items in the bay", TT::UnloadedVehicle, {loaded}, 0, 0, false, Collected::TBD},
        {"unloaded, by aircraft", TT::UnloadedVehicle, {body}, 0, 0, false, Collected::TBD},
        {"loaded: settled from outside", TT::LoadedAircraft, {body}, 0, 0, false, Collected::TBD},
        {"external waits", TT::External, {body}, 0, 0, false, Collected::TBD},
        {"external reached", TT::ExternalReached, {body}, 0, 0, false, Collected::Yes},
        {"external missed", TT::ExternalMissed, {body}, 0, 0, false, Collected::No},
        {"map marker", TT::MapMarker, {body}, 0, 0, false, Collected::TBD},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CheckpointTrigger trigger;
        trigger.Trigger = c.kind;
        body->Ground = c.ground;
        body->Velo = Vector3(0, 0, c.speed);
        body->InWater = c.water;
        EXPECT_EQ(trigger.CheckCollected(c.bodies, 0), c.expected);
    }
    CheckpointTrigger unloaded;
    unloaded.Trigger = TT::UnloadedVehicle;
    std::vector<PhysSystem*> withBay{loaded};
    EXPECT_EQ(unloaded.CheckCollected(withBay, 0), Collected::TBD);
    bay->Items.clear();
    EXPECT_EQ(unloaded.CheckCollected(withBay, 0), Collected::Yes) << "the bay emptied";
    CheckpointTrigger external;
    external.Trigger = TT::External;
    EXPECT_EQ(external.CheckCollected(bodies, 0), Collected::TBD);
    external.Trigger = TT::ExternalReached;  // a module settles it
    EXPECT_EQ(external.CheckCollected(bodies, 0), Collected::Yes);
    external.Trigger = TT::ExternalMissed;
    EXPECT_EQ(external.CheckCollected(bodies, 0), Collected::Yes) << "settled stays";
}

TEST(CheckpointTriggerTest, TheLandingKindsAnnounceTheLandingOthersHaveNoMessageAndInvisibleOnesAreSilent) {
    struct Case {
        TT kind;
        float before, after;
        const char* beforeTitle;
        const char* beforeMsg;
        const char* afterTitle;
        const char* afterMsg;
    };
    const Case cases[] = {
        {TT::LandedAnywhere, 1000, 20, "PREPARE FOR LANDING", "Land anywhere and stop.",
         "LANDING SUCCESSFUL!", "Landed safely."},
        {TT::LandedWater, 1000, 20, "PREPARE FOR WATER LANDING",
         "Slow down to below regular landing speed, then perform an emergency landing on water.",
         "LANDING SUCCESSFUL!", "Landed safely."},
        {TT::TookOff, -1, -1, "", "", "", ""},
        {TT::External, -1, -1, "", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        CheckpointTrigger t;
        t.Trigger = c.kind;
        std::string title = "x", msg = "x";
        EXPECT_FLOAT_EQ(t.GetMessageText(false, title, msg), c.before);
        EXPECT_EQ(title, c.beforeTitle);
        EXPECT_EQ(msg, c.beforeMsg);
        EXPECT_FLOAT_EQ(t.GetMessageText(true, title, msg), c.after);
        EXPECT_EQ(title, c.afterTitle);
        EXPECT_EQ(msg, c.afterMsg);
    }
    struct Silence {
        TT kind;
        bool visible, silent;
    };
    for (Silence s : {Silence{TT::LandedAnywhere, true, false}, Silence{TT::LandedAnywhere, false, true},
                      Silence{TT::External, false, true}, Silence{TT::BoardAircraft, false, false},
                      Silence{TT::BoardVehicle, false, false}}) {
        SCOPED_TRACE(static_cast<int>(s.kind));
        CheckpointTrigger t;
        t.Trigger = s.kind;
        t.Visible = s.visible;
        EXPECT_EQ(t.IsSilent(), s.silent);
        t.ChangeVisibility(true);
        EXPECT_EQ(t.IsVisibleNow(), !s.silent);
    }
}

TEST_F(KindsTest, AReachedTriggerSendsItsMessageOnceToItsMajorComponentAndANameWithoutHandlerIsLogged) {
    GameObject* containerObj = world.Create("World");
    containerObj->AddComponent<WorldContainer>();
    auto* listener = containerObj->AddComponent<TriggerListener>();
    world.Frame(kDt);
    ASSERT_EQ(Useful::GetMajorComponent(Useful::MajorComponents::WorldContainer)->gameObject(), containerObj);

    auto* trigger = world.Create("Trigger")->AddComponent<CheckpointTrigger>();
    trigger->Target = Useful::MajorComponents::WorldContainer;
    trigger->Function = "OnLessonStep";
    trigger->SetIsCollected(Collected::No);
    EXPECT_EQ(listener->heard, 0) << "only a write of Yes";
    trigger->Trigger = TT::ExternalReached;
    trigger->SetNextState(true);
    trigger->SetNextState(false);
    EXPECT_EQ(trigger->CheckCollected(bodies, 0), Collected::Yes);
    EXPECT_EQ(listener->heard, 1);
    EXPECT_EQ(trigger->Target, Useful::MajorComponents::None);
    trigger->SetIsCollected(Collected::Yes);
    trigger->SetNextState(true);
    trigger->SetNextState(false);
    trigger->CheckCollected(bodies, 0);
    EXPECT_EQ(listener->heard, 1) << "once";

    LogCapture log;
    auto* wrong = world.Create("Wrong")->AddComponent<CheckpointTrigger>();
    wrong->Target = Useful::MajorComponents::WorldContainer;
    wrong->Function = "OnNoSuchStep";
    wrong->SetIsCollected(Collected::Yes);
    wrong->SetIsCollected(Collected::Yes);
    EXPECT_EQ(testsupport::LinesWith(log, "OnNoSuchStep").size(), 1u);
    EXPECT_EQ(listener->heard, 1);
    auto* nowhere = world.Create("Nowhere")->AddComponent<CheckpointTrigger>();
    nowhere->Target = Useful::MajorComponents::HeightGrid;  // none registered: no receiver required
    nowhere->Function = "OnLessonStep";
    nowhere->SetIsCollected(Collected::Yes);
    EXPECT_EQ(nowhere->Target, Useful::MajorComponents::None);
}

}  // namespace
