/*
 * Readies a mission once at start-up, tears down what a run of it created, and answers lookups
 * over its records, controllables and checkpoints. OneTimeInit comes first, because it stores the
 * manager and camera references the other methods read; without a manager, those that need one
 * return an empty result or do nothing. The template table and the container of created objects
 * belong to the manager, while the lists of bodies and checkpoints belong to the mission.
 * CleanupAfterMission empties those lists and destroys the objects in a fixed order, keeping the
 * definition records for the next start.
 */
#include "missions/Mission.h"

#include "ai/TrafficManager.h"
#include "cargo/CargoManager.h"
#include "cargo/FuelingManager.h"
#include "combat/AmmoTargetsManager.h"
#include "combat/WarManager.h"
#include "displays/CamViews.h"
#include "displays/FollowCams.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "flight/Controllable.h"
#include "foundation/CommonMatManager.h"
#include "foundation/CommonSFXManager.h"
#include "foundation/PhysSystem.h"
#include "foundation/Useful.h"
#include "world/WorldContainer.h"
#include "world/paths/Path.h"
#include "world/paths/PathsManager.h"

ENGINE_COMPONENT(Mission);

using engine::GameObject;
using engine::Log;
using engine::Ref;

void Mission::OneTimeInit(MissionsManager* missionsManager, FollowCams* followCams) {
    manager = missionsManager;
    cams = followCams;
    checkpoints = ArrayR<Ref<Checkpoint>>(0, 8);
    controllables = ArrayR<Ref<Controllable>>(0, 1);
    if (TypeOfMission != TypeGameplay::Menu) {
        gameObject()->SetActive(false);
        return;
    }
    // A menu mission with records makes its own bodies at its start; one without shows whatever the scene
    // has parked, until its first start.
    if (MissionObjects.Count() > 0) return;
    // Only a menu mission without records gets here; the body found becomes both the current
    // controllable and the one the cameras show.
    Controllable* parked = world().FindObjectOfType<Controllable>();
    if (!parked) {
        Log::Warning("Mission '{}': the scene holds no controllable to show behind the menu", MissionCode);
        return;
    }
    controllables.Add(parked);
    SetCrtControllable(parked);
    if (FollowCams* c = cams.get()) {
        c->AddReposObject(parked->transform());
        c->ResetCamViews(parked->GetComponent<CamViews>(), CamPivot::Flavour::Invalid,
                         CamPivot::Grouping::Any);
    }
}

void Mission::LogCleanupStep(int step, std::string_view what) const {
    Log::Debug("Mission '{}' clean-up {}: {}", MissionCode, step, what);
}

// The order matters: the cameras let go of their views before the bodies are destroyed, and the
// managers in step 4 are cleared while the mission's objects still exist. The references to
// controllables are dropped last.
void Mission::CleanupAfterMission() {
    FollowCams* c = cams.get();
    if (c) {
        c->ResetCamViews(nullptr, CamPivot::Flavour::Invalid, CamPivot::Grouping::Any);
        c->ReducedDistFactor = 1;
        c->ReducedHeightFactor = 1;
    }
    LogCleanupStep(1, "camera views reset, no reduced factors");

    UnloadCheckpoints();
    LogCleanupStep(2, "checkpoints unloaded");

    missionMods.clear();
    LogCleanupStep(3, "mission modules dropped");

    if (WarManager* w = Useful::UseWarManager.get()) w->Clear();
    if (FuelingManager* f = Useful::UseFuelingManager.get()) f->Clear();
    if (TrafficManager* t = Useful::UseTrafficManager.get()) t->Clear();
    if (AmmoTargetsManager* a = Useful::UseAmmoTargetsMng.get()) a->Clear();
    LogCleanupStep(4, "war, fuelling, traffic and ammunition targets cleared");

    gameObject()->SetActive(false);
    LogCleanupStep(5, "mission switched off");

    if (c) c->ClearAndDestroyReposObjects();
    LogCleanupStep(6, "controllables and objects outside the container destroyed");

    // The records are only reset when a container exists, since that is what shows that objects
    // were created from them.
    if (TempMissionObj()) {
        ClearRecordsAndContainer();
        LogCleanupStep(7, "paths unregistered, run-time records dropped, container destroyed");
    } else {
        LogCleanupStep(7, "no container");
    }

    if (CommonSFXManager* s = Useful::UseSFXManager.get()) s->Clear();
    if (CommonMatManager* m = Useful::UseMatManager.get()) m->Clear();
    if (WorldContainer* wc = Useful::UseWorldContainer.get()) wc->Clear();
    if (CargoManager* cargo = Useful::UseCargoManager.get()) cargo->Clear();
    // Traffic was cleared in step 4; this check comes after the container has gone, so it sees the
    // state the mission leaves behind.
    if (TrafficManager* t = Useful::UseTrafficManager.get()) t->PostMissionSanityCheck();
    LogCleanupStep(8, "sounds, world items and cargo cleared, traffic checked");

    changedCP.Clear();
    controllables.Clear(false, true);
    crtControllable = nullptr;
    physControllables.clear();
    LogCleanupStep(9, "checkpoint listeners and controllables dropped");
}

// Forgets the references first, then destroys the layout's objects. Both flags are reset so that a
// rebuild requested in the old run cannot carry over into the next one.
void Mission::UnloadCheckpoints() {
    checkpoints.Clear(false, true);
    crtCheckpoints.Clear(false, true);
    prepCheckpointsOnFirstUpdate = false;
    crtCheckpointsReady = false;
    engine::Transform* own = transform();
    if (own->childCount() == 0) return;
    // The loaded layout goes as one object, at once, so the next layout is never mixed with it.
    GameObject* holder = world().Create(MissionCode);
    // The children are listed before any is moved: each SetParent takes one away from this
    // transform, so moving them while counting up by index would skip every second child.
    std::vector<engine::Transform*> children;
    for (int i = 0; i < own->childCount(); ++i) children.push_back(own->GetChild(i));
    for (engine::Transform* child : children) child->SetParent(holder->transform(), true);
    world().DestroyImmediate(holder);
}

// Returns the records to their authored state, then destroys the container. Paths are unregistered
// first, because that needs the Path component of an object that is still alive.
void Mission::ClearRecordsAndContainer() {
    MissionsManager* m = manager.get();
    PathsManager* paths = Useful::UsePathsManager.get();
    // Runs backwards because RemAt shifts the later records down. With records 0, 1 and 2,
    // removing 1 moves 2 into its place, and 2 has already been handled.
    for (int i = MissionObjects.Count() - 1; i >= 0; --i) {
        MsObj& rec = MissionObjects[i];
        bool pathRecord =
            m && rec.PrefabIdx >= 0 && rec.PrefabIdx < static_cast<int>(m->Prefabs.size()) &&
            m->Prefabs[static_cast<size_t>(rec.PrefabIdx)].TypePrefab == MissionsManager::PrefabType::Path;
        if (GameObject* go = rec.GameObjReference.get(); pathRecord && go && paths)
            if (Path* path = go->GetComponent<Path>()) paths->RegisterUnregisterPrefabPath(path, false);
        rec.GameObjReference = nullptr;
        // Has to stay the last use of rec, since the removal ends the record it refers to.
        if (rec.IsSpawned()) MissionObjects.RemAt(i);
    }
    if (m) {
        world().DestroyImmediate(m->TempMissionObject.get());
        m->TempMissionObject = nullptr;
    }
}

// Fails in three ways, each giving null: no manager (silently), an index outside the table, or an
// entry whose resource does not load. The range is tested before the index is cast to size_t,
// where -1 would become a huge number.
GameObject* Mission::LoadRecordTemplate(const MsObj& record) const {
    MissionsManager* m = manager.get();
    if (!m) return nullptr;
    if (record.PrefabIdx < 0 || record.PrefabIdx >= static_cast<int>(m->Prefabs.size())) {
        Log::Warning("Mission '{}', record {} '{}': template index {} is not in the table; not created",
                     MissionCode, record.UniqueId, record.Description, record.PrefabIdx);
        return nullptr;
    }
    GameObject* tpl = m->LoadGetPrefab(record.PrefabIdx);
    if (!tpl) {
        const MissionsManager::PrefabData& entry = m->Prefabs[static_cast<size_t>(record.PrefabIdx)];
        Log::Warning("Mission '{}', record {} '{}': template '{}' names no resource '{}'; not created",
                     MissionCode, record.UniqueId, record.Description, entry.Name, entry.AssetName);
    }
    return tpl;
}

// Bodies with a value other than 0 are appended in the order of the calls, not sorted by value:
// calls with 2, 0 and 1 leave the order 0, 2, 1.
void Mission::AddControllable(Controllable* controllable, int userControlled) {
    if (!controllable) return;
    if (userControlled == 0) {
        SetCrtControllable(controllable);
        controllables.Insert(controllable, 0);
    } else {
        controllables.Add(controllable);
    }
}

int Mission::UnlockCost() const {
    MissionsManager* m = manager.get();
    if (!m) return 0;
    int cost = 0;
    for (const std::string& id : UnlocksIds) {
        UnlockAcquisition* unlock = m->FindUnlock(id);
        if (!unlock) {
            Log::Warning("Unlock not found: {}", id);
            continue;
        }
        // Relies on the order of LockState: LockedAway (0) and Locked (1) still cost, Unlocked (2)
        // and above do not. With a locked unlock at 300 and an owned one at 200, the sum is 300.
        if (unlock->LockStatus < LockState::Unlocked) cost += unlock->Cost;
    }
    return cost;
}

Mission::MsObj* Mission::GetMissionObject(int uniqueId) {
    for (MsObj& rec : MissionObjects)
        if (rec.UniqueId == uniqueId) return &rec;
    return nullptr;
}

Mission::MsObj* Mission::GetMissionObject(std::string_view description) {
    for (MsObj& rec : MissionObjects)
        if (rec.Description == description) return &rec;
    return nullptr;
}

Mission::MsObj* Mission::GetMissionObject(const GameObject* obj) {
    // Without this test a null object would match the first record that has no object yet.
    if (!obj) return nullptr;
    for (MsObj& rec : MissionObjects)
        if (rec.GameObjReference.get() == obj) return &rec;
    return nullptr;
}

// Null means either that no record has this id or that its record has no object at the moment.
GameObject* Mission::GetMissionGameObject(int uniqueId) {
    if (uniqueId < 0) return nullptr;
    MsObj* rec = GetMissionObject(uniqueId);
    return rec ? rec->GameObjReference.get() : nullptr;
}

Mission::MsObj* Mission::GetPrevMissionObject(int& index) {
    int n = MissionObjects.Count();
    if (n == 0) return nullptr;
    // An index out of range also lands on the last record. With 4 records, 2 gives 1, while 0, -1
    // and 9 all give 3.
    index = index <= 0 || index > n ? n - 1 : index - 1;
    return &MissionObjects[index];
}

Mission::MsObj* Mission::GetNextMissionObject(int& index) {
    int n = MissionObjects.Count();
    if (n == 0) return nullptr;
    // The mirror case: with 4 records, 1 gives 2, while 3, -1 and 9 all give 0.
    index = index < 0 || index >= n - 1 ? 0 : index + 1;
    return &MissionObjects[index];
}

Controllable* Mission::GetControllableOfPhysType(PhysTypeSystem type) const {
    for (int i = 0; i < controllables.Count(); ++i)
        if (Controllable* c = controllables[i].get(); c && c->PhysType() == type) return c;
    return nullptr;
}

Controllable* Mission::GetControllableOfPhysSystem(const PhysSystem* body) const {
    // A controllable without a body would otherwise match a null argument.
    if (!body) return nullptr;
    for (int i = 0; i < controllables.Count(); ++i)
        if (Controllable* c = controllables[i].get(); c && c->GetPhysSystem() == body) return c;
    return nullptr;
}

Checkpoint* Mission::GetCheckpoint(int id) const {
    for (int i = 0; i < checkpoints.Count(); ++i)
        if (Checkpoint* cp = checkpoints[i].get(); cp && cp->Id == id) return cp;
    return nullptr;
}

// With onlyNotCollected, a checkpoint must still be undecided (TBD); one settled as missed (No) is
// passed over just like a collected one.
Checkpoint* Mission::GetCheckpointByType(Checkpoint::CheckType kind, bool onlyNotCollected) const {
    for (int i = 0; i < checkpoints.Count(); ++i) {
        Checkpoint* cp = checkpoints[i].get();
        if (!cp || cp->TypeCheckpoint != kind) continue;
        if (!onlyNotCollected || cp->IsCollected() == Checkpoint::Collected::TBD) return cp;
    }
    return nullptr;
}

Checkpoint* Mission::FirstCrtCheckpoint() const {
    return crtCheckpoints.Count() > 0 ? crtCheckpoints[0].get() : nullptr;
}

// Only the last checkpoint of the layout is looked at, so a landing in the middle of the route
// stays counted. Five counting checkpoints that end on a landing give 4.
int Mission::NumCheckpointsNoLanding() const {
    // Keeps the result from becoming -1 when no checkpoint counts but the layout ends on a
    // landing.
    if (NumCheckpoints == 0) return 0;
    Checkpoint* last = checkpoints.Count() > 0 ? checkpoints[checkpoints.Count() - 1].get() : nullptr;
    return last && last->TypeCheckpoint == Checkpoint::CheckType::Landing ? NumCheckpoints - 1
                                                                          : NumCheckpoints;
}

Controllable* Mission::CrtControllable() const {
    return crtControllable.get();
}

// Changes the current body only; the order of both lists stays as it was. SelectCrtControllable is
// the one that also reorders physControllables.
void Mission::SetCrtControllable(Controllable* controllable) {
    crtControllable = controllable;
}

void Mission::SelectCrtControllable(Controllable* controllable) {
    SetCrtControllable(controllable);
    PhysSystem* body = controllable ? controllable->GetPhysSystem() : nullptr;
    if (!body || physControllables.empty()) return;
    // Starts at 1 because a body already in front needs no move. Selecting C in A, B, C gives C,
    // B, A; a body not in the list changes nothing.
    for (size_t i = 1; i < physControllables.size(); ++i)
        if (physControllables[i].get() == body) {
            std::swap(physControllables[0], physControllables[i]);
            return;
        }
}

// The index is into controllables, whose order SelectCrtControllable leaves alone, so it need not
// match the position in physControllables. It is -1 when there is no current body or the list does
// not hold it.
int Mission::IdxCrtControllable() const {
    Controllable* crt = crtControllable.get();
    if (!crt) return -1;
    for (int i = 0; i < controllables.Count(); ++i)
        if (controllables[i].get() == crt) return i;
    return -1;
}

// The container is kept by the manager, so all missions with the same manager share one.
GameObject* Mission::TempMissionObj() const {
    MissionsManager* m = manager.get();
    return m ? m->TempMissionObject.get() : nullptr;
}

void Mission::SetTempMissionObj(GameObject* container) {
    if (MissionsManager* m = manager.get()) m->TempMissionObject = container;
}

MissionsManager::PrefabData Mission::UserAircraftPrefab() const {
    MissionsManager* m = manager.get();
    if (!m) return MissionsManager::PrefabData::Empty;
    for (const MsObj& rec : MissionObjects) {
        // Only the presence of the parameter counts, not its value. A user-controlled ground
        // vehicle listed earlier is passed over by the type test below.
        if (rec.FindParamIdx(MsTypeParam::UserControlled) < 0) continue;
        if (rec.PrefabIdx < 0 || rec.PrefabIdx >= static_cast<int>(m->Prefabs.size())) continue;
        const MissionsManager::PrefabData& entry = m->Prefabs[static_cast<size_t>(rec.PrefabIdx)];
        if (entry.TypePrefab == MissionsManager::PrefabType::Aircraft) return entry;
    }
    return MissionsManager::PrefabData::Empty;
}
