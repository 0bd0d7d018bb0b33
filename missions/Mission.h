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

    // The T on the object created for that record; null without such an object or component.
    template <class T>
    T* GetComponentOfMissionObject(int uniqueId) {
        MsObj* rec = GetMissionObject(uniqueId);
        engine::GameObject* go = rec ? rec->GameObjReference.get() : nullptr;
        return go ? go->GetComponent<T>() : nullptr;
    }
    // The T on every object the mission created, in record order; objects without one are skipped.
    template <class T>
    std::vector<T*> GetComponentsOfMissionObjects() {
        std::vector<T*> out;
        for (MsObj& rec : MissionObjects)
            if (engine::GameObject* go = rec.GameObjReference.get())
                if (T* c = go->GetComponent<T>()) out.push_back(c);
        return out;
    }
};
