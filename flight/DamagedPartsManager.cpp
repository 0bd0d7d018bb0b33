/*
 * Runs all torn-off parts on a coarse clock. AddDamagedPart registers a part under the wrecks
 * parent, and every UpdateInterval RefreshParts asks it for its status, then makes it a target or
 * retires it into the garbage of its mission object. Special detaches cannot wait for that clock
 * and are handled in OnFixedStep, called by either the follow cameras or FixedUpdate, not both.
 * Garbage is dumped on a slower timer, inside the same pass.
 */
#include "flight/DamagedPartsManager.h"

#include <string>

#include "combat/AmmoTargetsManager.h"
#include "displays/FollowCams.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "flight/DamagedPart.h"
#include "foundation/Useful.h"
#include "missions/Mission.h"
#include "world/WorldContainer.h"

using namespace engine;

ENGINE_COMPONENT(DamagedPartsManager);

// ---- Garbage of one mission object.

DamagedPartsManager::GarbageDamagedParts::GarbageDamagedParts(DamagedPartsManager& manager,
                                                              int parentMsObjUniqueId, DamagedPart* firstPart)
    : ParentMsObjUniqueId(parentMsObjUniqueId) {
    Mission* mission = Useful::UseCrtMission();
    Mission::MsObj* record = mission ? mission->GetMissionObject(parentMsObjUniqueId) : nullptr;
    // Without a mission record no container is made, and AddGarbage then destroys the first part
    // and later ones at once.
    if (record) {
        ParentMsObj = record->GameObjReference;
        GameObject* parent = manager.EnsureWrecksParent();
        GameObject* repo =
            manager.world().Create("Garbage for " + std::to_string(parentMsObjUniqueId), parent->transform());
        repo->transform()->SetLocalPosition(Vector3::zero);
        Repository = repo;
    }
    AddGarbage(firstPart);
}

void DamagedPartsManager::GarbageDamagedParts::AddGarbage(DamagedPart* part) {
    if (!part) return;
    if (GameObject* repo = Repository.get())
        part->transform()->SetParent(repo->transform(), true);
    else
        part->world().Destroy(part->gameObject());
}

void DamagedPartsManager::GarbageDamagedParts::TryDump() {
    GameObject* repo = Repository.get();
    if (!repo) return;
    Mission* mission = Useful::UseCrtMission();
    GameObject* owner = ParentMsObj.get();
    // The owner counts as living only while its object is active and the mission still has its
    // record; losing either one releases the whole container.
    bool ownerLives = owner && owner->activeInHierarchy() && mission &&
                      mission->GetMissionObject(ParentMsObjUniqueId) != nullptr;
    if (ownerLives) return;
    // The record stays: later parts of this object go at once.
    repo->world().Destroy(repo);
    Repository = nullptr;
}

// ---- The manager.

void DamagedPartsManager::Awake() {
    Useful::UseDamagedPartsMng = this;
    // A full interval, so that parts added before the first frame get no time offset.
    dtPile = UpdateInterval;
    timeRefreshGarbage = Time::time() + TimeRefreshGarbage;
}

void DamagedPartsManager::Start() {
    if (FollowCams* cams = Useful::UseFollowCams.get()) {
        cams->AddFixedUpdateCallback(this, &DamagedPartsManager::OnFixedStep);
        onFollowCams = true;
    }
}

void DamagedPartsManager::OnDestroy() {
    if (onFollowCams)
        if (FollowCams* cams = Useful::UseFollowCams.get())
            cams->RemFixedUpdateCallback(this, &DamagedPartsManager::OnFixedStep);
    // Another manager may have taken the global reference since; it must not be cleared then.
    if (Useful::UseDamagedPartsMng.get() == this) Useful::UseDamagedPartsMng = nullptr;
}

void DamagedPartsManager::FixedUpdate() {
    if (!onFollowCams) OnFixedStep();
}

void DamagedPartsManager::OnFixedStep() {
    for (int i = parts.Count() - 1; i >= 0; --i)
        if (DamagedPart* p = parts[i].get()) p->RefreshOnFixedUpdate();
}

float DamagedPartsManager::YBelowTheMap() {
    // The zero height follows the world's origin: with the origin at -20 the limit is -120.
    float zero = Useful::UseWorldContainer ? Useful::UseOriginY() : 0.0f;
    return zero - DepthBelowTheMap;
}

GameObject* DamagedPartsManager::EnsureWrecksParent() {
    if (GameObject* p = WrecksParent.get()) return p;
    GameObject* p = world().Create("WRECKS_TEMP_OBJECT", transform());
    p->transform()->SetLocalPosition(Vector3::zero);
    WrecksParent = p;
    return p;
}

void DamagedPartsManager::AddDamagedPart(DamagedPart* part, int initialParentMsObjUniqueId) {
    if (!part) return;
    part->InitialParentMsObjUniqueId = initialParentMsObjUniqueId;
    GameObject* parent = EnsureWrecksParent();
    parts.Add(part);
    // The next pass charges a full interval, so the part is credited with the time already gone.
    // With 0.2 s left of 0.5 it gets 0.3, and the pass 0.2 s later takes 0.5, a net 0.2. The
    // random share spreads out the removal of parts torn off together.
    part->Register(parent, UpdateInterval - dtPile, world().random().Range(0.0f, PartsRandomAddedTimeAlive));
}

DamagedPart* DamagedPartsManager::AddDamagedPart(GameObject* objPart, int initialParentMsObjUniqueId) {
    if (!objPart) return nullptr;
    auto* part = objPart->AddComponent<DamagedPart>();
    // Set before registering, which adds the offsets on top of it.
    part->TimeAlive = PartsDefaultTimeAlive;
    AddDamagedPart(part, initialParentMsObjUniqueId);
    return part;
}

void DamagedPartsManager::Clear() {
    GameObject* p = WrecksParent.get();
    if (!p) return;
    // Empty the lists first; destroying the parent then takes along the parts and garbage
    // containers under it.
    parts.Clear(true, true);
    garbages.Clear(true, true);
    world().Destroy(p);
    WrecksParent = nullptr;
}

GameObject* DamagedPartsManager::CreateWreckHitCollider(const Vector3& position, const Vector3& forward) {
    GameObject* tpl = PrefabWreckHitCollider.get();
    if (!tpl) {
        Log::Debug("{}: no wreck-hit template", name());
        return nullptr;
    }
    Vector3 flat(forward.x, 0, forward.z);
    // A forward pointing straight up or down leaves no heading once flattened, so the collider
    // stays unrotated.
    Quaternion rot = flat.sqrMagnitude() > 1e-8f ? Quaternion::LookRotation(flat) : Quaternion::identity;
    return world().Instantiate(*tpl, position, rot, EnsureWrecksParent()->transform());
}

DamagedPartsManager::GarbageDamagedParts* DamagedPartsManager::FindGarbage(int parentMsObjUniqueId) const {
    for (int i = 0; i < garbages.Count(); ++i)
        if (garbages[i]->ParentMsObjUniqueId == parentMsObjUniqueId) return garbages[i].get();
    return nullptr;
}

void DamagedPartsManager::Update() {
    dtPile -= Time::deltaTime();
    if (dtPile > 0) return;
    if (Time::time() > timeRefreshGarbage) {
        // This comes before RefreshParts, so parts retired in this pass wait at least until the
        // next dump.
        for (int i = 0; i < garbages.Count(); ++i) garbages[i]->TryDump();
        timeRefreshGarbage = Time::time() + TimeRefreshGarbage;
    }
    RefreshParts();
    dtPile = UpdateInterval;
}

void DamagedPartsManager::RefreshParts() {
    AmmoTargetsManager* targets = Useful::UseAmmoTargetsMng.get();
    const float minY = YBelowTheMap();
    // Backwards, so that RemAt does not disturb the entries still to be visited.
    for (int i = parts.Count() - 1; i >= 0; --i) {
        DamagedPart* part = parts[i].get();
        // A part can vanish without passing through here, for example when destroyed along with a
        // wreck it was attached to.
        if (!part) {
            parts.RemAt(i);
            continue;
        }
        int r = part->RefreshStatus(UpdateInterval, minY);
        if (r < 0) {
            // Must precede PrepRemoval, which resets IdxTarget to -1.
            if (targets) targets->RemTarget(part->IdxTarget);
            part->PrepRemoval();
            parts.RemAt(i);
            // An entry outlives its dumped container, so late parts find it and are destroyed
            // instead of opening a new one. A new entry takes the part in its constructor.
            if (GarbageDamagedParts* g = FindGarbage(part->InitialParentMsObjUniqueId))
                g->AddGarbage(part);
            else
                garbages.Add(
                    std::make_shared<GarbageDamagedParts>(*this, part->InitialParentMsObjUniqueId, part));
        } else if (r == 1) {
            // Replacing the -10 stops RefreshStatus from asking again; without a targets manager
            // the part simply never becomes a target.
            part->IdxTarget = targets ? targets->AddTarget(part->gameObject(), TargetMaxSpeedKmh) : -1;
        }
    }
}
