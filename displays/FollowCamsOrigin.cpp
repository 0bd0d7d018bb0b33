// The camera system's floating origin and its receivers: camera-move receivers called after each
// placement, world-reposition receivers told of each shift, fixed-step hooks, and the roots shifted back
// when the rig strays from the origin.
#include <algorithm>

#include "displays/FollowCams.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

using namespace engine;

namespace {

// After the last record whose order is not above the new one: equal orders keep registration order.
template <class R>
void InsertByOrder(ArrayR<std::shared_ptr<R>>& list, std::shared_ptr<R> record) {
    int at = 0;
    for (int i = list.Count() - 1; i >= 0; --i)
        if (list[i]->CallOrder <= record->CallOrder) {
            at = i + 1;
            break;
        }
    list.Insert(record, at);
}

template <class R, class D>
bool RemoveFirst(ArrayR<std::shared_ptr<R>>& list, const D& function) {
    for (int i = 0; i < list.Count(); ++i)
        if (list[i]->Function == function) {
            list[i]->Removed = true;
            list.RemAt(i);
            return true;
        }
    return false;
}

}  // namespace

void FollowCams::AddCamPosMoveReceiver(GameObject* receiver, const CamPosMoveDelegate& function,
                                       int callOrder) {
    auto record = std::make_shared<CamPosMoveReceiver>();
    record->ReceiverObject = receiver;
    record->Function = function;
    record->CallOrder = callOrder;
    InsertByOrder(camPosMoveReceivers, std::move(record));
    ++DebugNumCamPosMoveReceivers;
}

void FollowCams::RemCamPosMoveReceiver(const CamPosMoveDelegate& function) {
    if (RemoveFirst(camPosMoveReceivers, function)) --DebugNumCamPosMoveReceivers;
}

void FollowCams::AddWorldReposReceiver(GameObject* receiver, const WorldReposDelegate& function,
                                       int callOrder) {
    auto record = std::make_shared<WorldReposReceiver>();
    record->ReceiverObject = receiver;
    record->Function = function;
    record->CallOrder = callOrder;
    InsertByOrder(worldReposReceivers, std::move(record));
    ++DebugNumWorldReposReceivers;
}

void FollowCams::RemWorldReposReceiver(const WorldReposDelegate& function) {
    if (RemoveFirst(worldReposReceivers, function)) --DebugNumWorldReposReceivers;
}

void FollowCams::AddFixedUpdateCallback(void (*handler)()) {
    fixedUpdates.Add(handler);
}

void FollowCams::RemFixedUpdateCallback(void (*handler)()) {
    fixedUpdates.Remove(handler);
}

bool FollowCams::IsCamPosMoveReceiver(const GameObject* obj) const {
    if (!obj) return false;
    for (int i = 0; i < camPosMoveReceivers.Count(); ++i)
        if (camPosMoveReceivers[i]->ReceiverObject.get() == obj) return true;
    return false;
}

// A receiver may add or remove receivers while the pass runs: the pass walks a copy of the list and skips
// the records removed meanwhile; the copy's storage is kept, so a frame allocates nothing.
void FollowCams::CallCamPosMoveReceivers() {
    std::vector<std::shared_ptr<CamPosMoveReceiver>> nested;
    auto& pass = inCamPosMovePass ? nested : camPosMovePass;
    pass.clear();
    for (int i = 0; i < camPosMoveReceivers.Count(); ++i) pass.push_back(camPosMoveReceivers[i]);
    const bool outer = !inCamPosMovePass;
    inCamPosMovePass = true;
    for (const auto& record : pass)
        if (!record->Removed) record->Function(*this);
    if (outer) {
        inCamPosMovePass = false;
        pass.clear();
    }
}

void FollowCams::CallWorldReposReceivers(const Vector3& shift) {
    std::vector<std::shared_ptr<WorldReposReceiver>> pass;
    for (int i = 0; i < worldReposReceivers.Count(); ++i) pass.push_back(worldReposReceivers[i]);
    for (const auto& record : pass)
        if (!record->Removed) record->Function(shift);
}

// ---- roots

void FollowCams::AddReposObject(Transform* root) {
    if (numDefaultReposObjects < 0) numDefaultReposObjects = static_cast<int>(RepositionObjects.size());
    RepositionObjects.emplace_back(root);
}

void FollowCams::RemReposObject(Transform* root) {
    auto at = std::find_if(RepositionObjects.begin(), RepositionObjects.end(),
                           [root](const Ref<Transform>& r) { return r.get() == root; });
    if (at == RepositionObjects.end()) return;
    if (at - RepositionObjects.begin() < numDefaultReposObjects) --numDefaultReposObjects;
    RepositionObjects.erase(at);
}

void FollowCams::ClearAndDestroyReposObjects() {
    if (numDefaultReposObjects < 0) numDefaultReposObjects = static_cast<int>(RepositionObjects.size());
    for (int i = static_cast<int>(RepositionObjects.size()) - 1; i >= numDefaultReposObjects; --i) {
        Transform* root = RepositionObjects[i].get();
        RepositionObjects.erase(RepositionObjects.begin() + i);
        // A wreck destroyed without leaving the list is simply dropped.
        if (root) world().DestroyImmediate(root->gameObject());
    }
}

bool FollowCams::ComputeReposition() {
    Transform* rig = transform();
    const Vector3 p = rig->position();
    if (p.sqrMagnitude() < repositionThresholdSq) {
        if (reposTimer > 0) reposTimer -= Time::deltaTime();
        return false;
    }
    reposTimer = ReposDuration;
    for (size_t i = 0; i < RepositionObjects.size();) {
        Transform* root = RepositionObjects[i].get();
        if (!root) {
            // Destroyed without RemReposObject (a wreck): nothing to move, and it leaves the list.
            if (!deadRootReported)
                Log::Debug(
                    "FollowCams: a root destroyed without RemReposObject was dropped from the shift list");
            deadRootReported = true;
            if (static_cast<int>(i) < numDefaultReposObjects) --numDefaultReposObjects;
            RepositionObjects.erase(RepositionObjects.begin() + static_cast<long>(i));
            continue;
        }
        root->SetPosition(root->position() - p);
        ++i;
    }
    // The rig moves back with the world unless a root carried it: a second fixed step of the same frame
    // would otherwise read its old position and shift the world twice.
    if (rig->position() == p) rig->SetPosition(Vector3::zero);
    world().NotifyOriginShift(p);
    Log::Info("Floating origin: the world moved back by ({}, {}, {})", p.x, p.y, p.z);
    CallWorldReposReceivers(p);
    return true;
}
