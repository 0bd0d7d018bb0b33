// A running mission in which the player controls a body: a missions manager with its current mission,
// the body's controllable (a plain seat unless one is given) as the one controlled. The registry's
// missions manager is put back when it goes.
#pragma once
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "foundation/PhysSystem.h"
#include "foundation/Useful.h"
#include "missions/Mission.h"
#include "missions/MissionsManager.h"
#include "tests/support/PlayerSeat.h"

namespace testsupport {

class PlayerMission {
public:
    PlayerMission(engine::World& world, PhysSystem* body, Controllable* seat = nullptr)
        : saved(Useful::UseMissionsMng) {
        engine::GameObject* go = world.Create("Missions");
        go->SetActive(false);
        Manager = go->AddComponent<MissionsManager>();
        Current = world.Create("Mission", go->transform())->AddComponent<Mission>();
        Manager->CrtMission = Current;
        Useful::UseMissionsMng = Manager;
        if (!seat && body) seat = body->gameObject()->AddComponent<PlayerSeat>();
        // What the seat's start would do on a body whose object stays inactive.
        if (seat && body) seat->SetPhysSystem(body);
        Current->crtControllable = seat;
    }
    ~PlayerMission() { Useful::UseMissionsMng = saved; }
    PlayerMission(const PlayerMission&) = delete;
    PlayerMission& operator=(const PlayerMission&) = delete;

    MissionsManager* Manager = nullptr;
    Mission* Current = nullptr;

private:
    engine::Ref<MissionsManager> saved;
};

}  // namespace testsupport
