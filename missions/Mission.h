#pragma once
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"

class Controllable;

// The running flight and the objects it created.
class Mission : public engine::Behaviour {
public:
    struct MsObj {
        int UniqueId = 0;
        engine::Ref<engine::GameObject> GameObjReference;
        std::string Description;
        int SpawnRefreshIdx = 0;
    };

    engine::Ref<Controllable> crtControllable;
    std::vector<MsObj> MissionObjects;

    // The record whose created object is obj; null when the mission did not create it.
    MsObj* GetMissionObject(const engine::GameObject* obj);
    MsObj* GetMissionObject(int uniqueId);
};
