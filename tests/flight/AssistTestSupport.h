// A player's seat, a mission holding the objects, a warning recorder and a probe bridge with a ground
// plane and an optional wall ahead: what the assistance and emergency tests put around an aircraft.
#pragma once
#include <array>
#include <optional>
#include <vector>

#include "ai/MovableBaseTrafficItem.h"
#include "engine/core/Messages.h"
#include "flight/Controllable.h"
#include "foundation/Useful.h"
#include "missions/Mission.h"
#include "missions/MissionsManager.h"
#include "tests/flight/AircraftTestSupport.h"
#include "tests/support/PlayerSeat.h"

namespace flighttest {

// Records every warning number sent to its object under "OnWarn".
class WarnRecorder : public Behaviour {
public:
    std::vector<int> got;
    static void Messages(MessageTable<WarnRecorder>& m) { m.On("OnWarn", &WarnRecorder::OnWarn); }
    void OnWarn(int warnType) { got.push_back(warnType); }
    int Count(int warnType) const {
        int n = 0;
        for (int w : got) n += w == warnType;
        return n;
    }
};

using testsupport::PlayerSeat;

// Ground plane y = 0 on one layer; a wall z = WallZ (facing the aircraft) on another, hit by rays going
// +Z. Records the origins of the rays that go forward.
class ProbeBridge : public PhysBridge {
public:
    ProbeBridge(World& world, const char* groundLayer) {
        ground_ = world.Create("Ground");
        ground_->SetLayer(Layers::NameToLayer(groundLayer));
        wall_ = world.Create("Wall");
        previous_ = PhysBridge::Install(this);
    }
    ~ProbeBridge() override { PhysBridge::Install(previous_); }

    void SetWall(float z, const char* layer, Component* body = nullptr, Vector3 bodyVelocity = {}) {
        wallZ = z;
        wall_->SetLayer(Layers::NameToLayer(layer));
        wallBody = body;
        wallVelocity = bodyVelocity;
    }
    // The staged scene answers sweeps as rays: its walls and ground are planes.
    bool SphereCast(const Vector3& origin, float, const Vector3& dir, float maxDistance, int layerMask,
                    bool includeTriggers, PhysHit& hit) override {
        return Raycast(origin, dir, maxDistance, layerMask, includeTriggers, hit);
    }
    bool Raycast(const Vector3& origin, const Vector3& dir, float maxDistance, int layerMask, bool,
                 PhysHit& hit) override {
        if (dir.z > 1e-4f) {
            forwardOrigins.push_back(origin);
            if (!wallZ || !(layerMask & (1 << wall_->layer()))) return false;
            float t = (*wallZ - origin.z) / dir.z;
            if (t < 0 || t > maxDistance) return false;
            Fill(hit, origin, dir, t, wall_, Vector3::back);
            hit.rigidbody = wallBody;
            return true;
        }
        if (dir.y >= 0 || !(layerMask & (1 << ground_->layer()))) return false;
        float t = origin.y / -dir.y;
        if (t < 0 || t > maxDistance) return false;
        Fill(hit, origin, dir, t, ground_, Vector3::up);
        return true;
    }
    Vector3 Velocity(Component* body) override { return body == wallBody ? wallVelocity : Vector3::zero; }

    std::optional<float> wallZ;
    Component* wallBody = nullptr;
    Vector3 wallVelocity;
    std::vector<Vector3> forwardOrigins;

private:
    static void Fill(PhysHit& hit, const Vector3& o, const Vector3& d, float t, GameObject* go, Vector3 n) {
        hit.distance = t;
        hit.point = o + d * t;
        hit.normal = n;
        hit.collider = go->transform();
        hit.rigidbody = nullptr;
    }
    GameObject* ground_;
    GameObject* wall_;
    PhysBridge* previous_;
};

// A world with a missions manager and its running mission; the aircraft built here is the player's and
// reports its warnings to a recorder on its own object.
class MissionWorld {
public:
    MissionWorld() {
        savedWarnTime_ = Useful::CollisionWarnTime;
        GameObject* mng = world.Create("Missions");
        manager = mng->AddComponent<MissionsManager>();
        mission = mng->AddComponent<Mission>();
        manager->CrtMission = mission;
        Useful::UseMissionsMng = manager;
    }
    ~MissionWorld() {
        Useful::UseMissionsMng = nullptr;
        Useful::CollisionWarnTime = savedWarnTime_;
    }

    struct Flown {
        Built b;
        WarnRecorder* warnings = nullptr;
        PlayerSeat* seat = nullptr;
    };
    Flown MakePlayerAircraft(const std::function<void(AircraftPhysics&, Rigidbody&)>& setup = {}) {
        Flown f;
        f.b = MakeAircraft(world, [&](AircraftPhysics& ap, Rigidbody& body) {
            ap.WarningEventReceivers.push_back({nullptr, "OnWarn"});
            if (setup) setup(ap, body);
        });
        f.warnings = f.b.root->AddComponent<WarnRecorder>();
        f.seat = f.b.root->AddComponent<PlayerSeat>();
        Wake(f.b);
        mission->crtControllable = f.seat;
        return f;
    }
    // Makes the object a mission object with a traffic item of the given type flown by `body`.
    MovableBaseTrafficItem* AddTraffic(GameObject* go, int uniqueId, ::PhysSystem* body,
                                       PhysTypeSystem type = PhysTypeSystem::Aircraft) {
        auto* item = go->AddComponent<MovableBaseTrafficItem>();
        item->PhysTypeSys = type;
        item->PhysSystem = body;
        Mission::MsObj rec;
        rec.UniqueId = uniqueId;
        rec.GameObjReference = go;
        mission->MissionObjects.push_back(rec);
        return item;
    }

    World world;
    MissionsManager* manager = nullptr;
    Mission* mission = nullptr;

private:
    float savedWarnTime_ = 0;
};

// Reaches state that only the damage and formation code writes.
struct AircraftPeek : AircraftPhysics {
    static std::array<float, MalfunctionsCount>& Malfunctions(AircraftPhysics& a) {
        return a.*(&AircraftPeek::malfunctions);
    }
};

}  // namespace flighttest
