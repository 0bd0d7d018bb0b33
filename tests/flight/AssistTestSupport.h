// A player's seat, a mission holding the objects, a warning recorder and a probe scene with a ground and
// an optional wall ahead: what the assistance and emergency tests put around an aircraft.
#pragma once
#include <array>
#include <map>
#include <string>
#include <vector>

#include "ai/MovableBaseTrafficItem.h"
#include "engine/core/Messages.h"
#include "flight/Controllable.h"
#include "foundation/Useful.h"
#include "missions/Mission.h"
#include "missions/MissionsManager.h"
#include "tests/support/AircraftTestSupport.h"
#include "tests/support/PlayerSeat.h"
#include "tests/support/UsefulSettingsGuard.h"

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

// Real static colliders for the look-ahead probe: a ground whose top is y = 0 on one layer and, when asked,
// a wall facing the aircraft across +Z. One wall per layer is built when first asked for and parked far
// off while another stands; a moving wall is a free body with the given velocity (traffic).
class ProbeScene {
public:
    ProbeScene(World& world, const char* groundLayer) : world_(world) {
        Block("Ground", groundLayer, {0, -0.5f, 0}, {kSpan, 1, kSpan});
    }

    // The wall's face at z on the layer; every other wall is parked.
    void SetWall(float z, const char* layer) { Stand(z, Wall(layer, false)); }
    void SetMovingWall(float z, const char* layer, const Vector3& velocity) {
        GameObject* wall = Wall(layer, true);
        Stand(z, wall);
        wall->GetComponent<Rigidbody>()->SetVelocity(velocity);
    }
    void ClearWall() { Stand(0, nullptr); }

private:
    static constexpr float kSpan = 4000;  // m, wider and taller than any flight of these tests
    static constexpr float kThickness = 1;
    static constexpr Vector3 kParked{50000, 0, 0};

    GameObject* Block(const char* name, const char* layer, const Vector3& position, const Vector3& size,
                      bool moving = false) {
        GameObject* go = world_.Create(name);
        go->SetActive(false);
        go->SetLayer(Layers::NameToLayer(layer));
        go->transform()->SetPosition(position);
        go->AddComponent<BoxCollider>()->SetSize(size);
        if (moving) go->AddComponent<Rigidbody>()->useGravity = false;
        go->SetActive(true);
        return go;
    }
    GameObject* Wall(const char* layer, bool moving) {
        const std::string key = std::string(layer) + (moving ? " moving" : "");
        GameObject*& wall = walls_[key];
        if (!wall) wall = Block("Wall", layer, kParked, {kSpan, kSpan, kThickness}, moving);
        return wall;
    }
    void Stand(float z, GameObject* standing) {
        for (auto& [key, wall] : walls_)
            wall->transform()->SetPosition(wall == standing ? Vector3(0, 0, z + kThickness / 2) : kParked);
    }

    World& world_;
    std::map<std::string, GameObject*> walls_;
};

// A world with a missions manager and its running mission; the aircraft built here is the player's and
// reports its warnings to a recorder on its own object.
class MissionWorld {
public:
    MissionWorld() {
        GameObject* mng = world.Create("Missions");
        manager = mng->AddComponent<MissionsManager>();
        mission = mng->AddComponent<Mission>();
        manager->CrtMission = mission;
        Useful::UseMissionsMng = manager;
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

    // First, so that it puts the settings back after the world (and its quitting flag) is gone.
    testsupport::UsefulSettingsGuard settings;
    World world;
    MissionsManager* manager = nullptr;
    Mission* mission = nullptr;
};

// Reaches state that only the damage and formation code writes.
struct AircraftPeek : AircraftPhysics {
    static std::array<float, MalfunctionsCount>& Malfunctions(AircraftPhysics& a) {
        return a.*(&AircraftPeek::malfunctions);
    }
};

}  // namespace flighttest
