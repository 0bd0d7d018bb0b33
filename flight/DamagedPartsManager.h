// The keeper of torn-off parts: it gives them their time, makes them projectile targets, frees the ones
// that ride on other wrecks, removes them when their time is over or they fall below the world, and keeps
// the removed parts of a mission object that still lives in that object's own container.
#pragma once
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Fields.h"
#include "engine/math/Math.h"
#include "flight/DamagedEffect.h"
#include "foundation/ArrayR.h"

class DamagedPart;

class DamagedPartsManager : public engine::Behaviour {
public:
    static constexpr float TimeRefreshGarbage = 20;  // s between two garbage dumps
    static constexpr float DepthBelowTheMap = 100;   // m below the world's zero height
    static constexpr float TargetMaxSpeedKmh = 0.1f;

    // The removed parts of one mission object, kept inactive while that object lives.
    class GarbageDamagedParts {
    public:
        GarbageDamagedParts(DamagedPartsManager& manager, int parentMsObjUniqueId, DamagedPart* firstPart);

        int ParentMsObjUniqueId = 0;
        engine::Ref<engine::GameObject> ParentMsObj;  // the mission object's object; none when not found
        engine::Ref<engine::GameObject> Repository;   // "Garbage for {id}"; none without an object

        void AddGarbage(DamagedPart* part);
        void TryDump();
    };

    // ---- Authored.
    engine::Ref<engine::GameObject> WrecksParent;  // made on demand
    float PartsDefaultTimeAlive = 90;              // s, for parts that had no DamagedPart
    float PartsRandomAddedTimeAlive = 20;          // s
    float UpdateInterval = 0.5f;                   // s
    engine::Ref<engine::GameObject> PrefabWreckHitCollider;
    std::vector<DamagedEffect> DamagedEffects;

    template <class V>
    void Fields(V& v) {
        v("WrecksParent", WrecksParent);
        v("PartsDefaultTimeAlive", PartsDefaultTimeAlive);
        v("PartsRandomAddedTimeAlive", PartsRandomAddedTimeAlive);
        v("UpdateInterval", UpdateInterval);
        v("PrefabWreckHitCollider", PrefabWreckHitCollider);
        v("DamagedEffects", DamagedEffects);
    }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void FixedUpdate() override;
    void Update() override;

    void AddDamagedPart(DamagedPart* part, int initialParentMsObjUniqueId);
    DamagedPart* AddDamagedPart(engine::GameObject* objPart, int initialParentMsObjUniqueId);
    // Destroys every wreck with their parent: the mission is being cleaned up.
    void Clear();
    engine::GameObject* CreateWreckHitCollider(const engine::Vector3& position,
                                               const engine::Vector3& forward);
    // The world's zero height less 100 m: what falls below it is gone.
    static float YBelowTheMap();

    engine::GameObject* EnsureWrecksParent();
    const ArrayR<engine::Ref<DamagedPart>>& Parts() const { return parts; }
    int GarbageCount() const { return garbages.Count(); }
    const GarbageDamagedParts* Garbage(int i) const { return garbages[i].get(); }

private:
    void OnFixedStep();
    void RefreshParts();
    GarbageDamagedParts* FindGarbage(int parentMsObjUniqueId) const;

    ArrayR<engine::Ref<DamagedPart>> parts{0, 64};
    float dtPile = 0;
    ArrayR<std::shared_ptr<GarbageDamagedParts>> garbages{0, 16};
    float timeRefreshGarbage = 0;
    bool onFollowCams = false;  // the follow cameras call the fixed step; else this component does
};
