/*
 * Tests an aircraft against a vertical cylinder and, while it is outside, moves the waypoint
 * toward the height its flight path will have there. The reach, burst and state steps come from
 * CheckpointFlag. Create records the placed height as the floor, which each later height target
 * respects.
 */
#include "missions/checkpoints/CheckpointFree.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "foundation/PhysSystem.h"
#include "missions/MissionsManager.h"

using engine::Vector3;

ENGINE_COMPONENT(CheckpointFree);

Checkpoint::Collected CheckpointFree::CheckCollected(std::span<PhysSystem* const> physSystems, int) {
    // Paused, it neither moves nor settles.
    if (isCollected != Collected::TBD || engine::Time::deltaTime() <= 0) return isCollected;
    PhysSystem* aircraft = FirstAircraft(physSystems);
    if (!aircraft) return isCollected;
    const Vector3 ap = aircraft->Position();
    Vector3 q = Position() - ap;
    // Height is dropped here, so both the reach test and the distance used for the climb are
    // horizontal.
    q.y = 0;
    const float reach = 2 * maxExtent + aircraft->Dimensions().x * 0.5f;
    if (q.sqrMagnitude() <= reach * reach) {
        isCollected = Collected::Yes;
        SetCollectedData(aircraft);
        return isCollected;
    }
    // Where the flight path would be by the time the aircraft has covered the distance to it.
    const Vector3 u = aircraft->Velocity().normalized();
    Vector3 flatForward = aircraft->Forward();
    flatForward.y = 0;
    flatForward = flatForward.normalized();
    const float k = Vector3::Dot(u, flatForward);
    // Climb is slope times distance: with u.y 0.6, k 0.8 and 1000 m to go it is 750 m.
    // Near-vertical or backward flight gives a tiny or negative k, so the aircraft's own height is
    // used instead of a huge or reversed climb.
    const float climb = k > MinFlatAlignment ? u.y * q.magnitude() / k : 0;
    const float target = std::max(MinWorldSpaceY(), ap.y + climb);
    Vector3 p = Position();
    // Eased per call, not per second: from 100 toward 200 it goes to 110, then 119.
    p.y = engine::Mathf::LerpUnclamped(p.y, target, HeightEasing);
    transform()->SetPosition(p);
    return isCollected;
}

void CheckpointFree::ChangeVisibility(bool trySetVisible) {
    // The state must be stepped to Active before a request to show has any effect.
    if (trySetVisible && crtState != State::Active) return;
    CheckpointFlag::ChangeVisibility(trySetVisible);
}

CheckpointFree* CheckpointFree::Create(int id, const Vector3& position, const engine::Quaternion& rotation,
                                       Checkpoint* prevCheckpoint, Mission& mission, float scale,
                                       MissionsManager* manager) {
    auto* waypoint = dynamic_cast<CheckpointFree*>(Instantiate(&MissionsManager::PrefabCheckpointFree, "Free",
                                                               CheckType::Free, id, position, rotation,
                                                               prevCheckpoint, mission, manager));
    if (!waypoint) return nullptr;
    waypoint->SetScale(scale, manager == nullptr);
    waypoint->MinLocalSpaceY = waypoint->transform()->localPosition().y;
    return waypoint;
}
