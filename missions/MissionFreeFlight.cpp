// The free flight's route as the player edits it on the map: route points added, moved and removed, a
// landing at the end on a chosen runway, and the points already flown dropped when the map opens.
#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "missions/Mission.h"
#include "missions/MissionsManager.h"
#include "missions/checkpoints/CheckpointFree.h"
#include "missions/checkpoints/CheckpointLanding.h"
#include "world/Runway.h"
#include "world/paths/Path.h"
#include "world/paths/PathPoint.h"

using engine::Vector3;

namespace {

// Taken off at the near end: SetLandingInFreeFlightMission puts the zone's centre midway between
// this distance and the runway's Length, both counted from the first point of the chosen
// direction's path.
constexpr float LandingShortening = 310;  // m of the runway left out of the landing zone
constexpr float LandingWidth = 36;        // m
constexpr float LandingMaxSpeed = 25;     // m/s to collect it
constexpr float WaypointScale = 16;
constexpr float LandingScale = 4;

}  // namespace

// Puts the new point in front of the one now at idxCP, or at the end when idxCP equals the count.
// An index outside that range is pulled to the nearer end.
void Mission::AddCheckpointInFreeFlightMission(int idxCP, const Vector3& pos) {
    idxCP = std::clamp(idxCP, 0, checkpoints.Count());
    // The new id is one above the highest in use, so it is unique in the route but says nothing
    // about order: a point inserted between ids 3 and 4 gets 5 when 4 is the highest.
    int id = 0;
    for (int i = 0; i < checkpoints.Count(); ++i)
        if (checkpoints[i]) id = std::max(id, checkpoints[i]->Id);
    Checkpoint* prev = idxCP > 0 ? checkpoints[idxCP - 1].get() : nullptr;
    CheckpointFree* cp = CheckpointFree::Create(id + 1, pos, engine::Quaternion::identity, prev, *this,
                                                WaypointScale, nullptr);
    if (!cp) {
        engine::Log::Debug("Mission {0}: no route point template; no point added", MissionCode);
        return;
    }
    checkpoints.Insert(cp, idxCP);
    // The follower still names the old predecessor; without this relink the Previous chain would
    // bypass the new point.
    if (idxCP + 1 < checkpoints.Count() && checkpoints[idxCP + 1]) checkpoints[idxCP + 1]->Previous = cp;
    ++NumCheckpoints;
    RequestCheckpointsRebuild();
}

// An index of -1 stands for the landing at the end of the route and does nothing when the last
// checkpoint is of another kind.
void Mission::RemoveCheckpointInFreeFlightMission(int idxCP) {
    if (idxCP == -1) {
        Checkpoint* last = checkpoints.Count() > 0 ? checkpoints[checkpoints.Count() - 1].get() : nullptr;
        if (!last || last->TypeCheckpoint != Checkpoint::CheckType::Landing) return;
        idxCP = checkpoints.Count() - 1;
    }
    if (idxCP < 0 || idxCP >= checkpoints.Count()) return;  // outside the chain
    Checkpoint* cp = checkpoints[idxCP].get();
    // The follower is linked past the removed point while that point still exists; otherwise it
    // would go on naming a destroyed object.
    if (idxCP + 1 < checkpoints.Count() && checkpoints[idxCP + 1])
        checkpoints[idxCP + 1]->Previous = cp ? cp->Previous.get() : nullptr;
    checkpoints.RemAt(idxCP);
    if (cp) {
        if (!cp->IsSilent()) --NumCheckpoints;
        world().DestroyImmediate(cp->gameObject());
    }
    RequestCheckpointsRebuild();
}

void Mission::SetLandingInFreeFlightMission(Runway* runway, bool main) {
    const Path* path = runway ? (main ? runway->MainDir : runway->BackDir).get() : nullptr;
    const PathPoint* first = path ? path->FirstPoint.get() : nullptr;
    // Leaves before anything is removed, so a runway without a usable path keeps the present
    // landing.
    if (!first) return;
    for (int i = checkpoints.Count() - 1; i >= 0; --i)
        if (checkpoints[i] && checkpoints[i]->TypeCheckpoint == Checkpoint::CheckType::Landing)
            RemoveCheckpointInFreeFlightMission(i);
    const Vector3 fwd = first->transform()->forward();
    // With a Length of 2000 the centre lies 1155 m ahead and the zone is 1690 m long, which covers
    // 310 m to 2000 m.
    const Vector3 at = first->Position() + fwd * ((runway->Length + LandingShortening) * 0.5f);
    int id = 0;
    for (int i = 0; i < checkpoints.Count(); ++i)
        if (checkpoints[i]) id = std::max(id, checkpoints[i]->Id);
    Checkpoint* prev = checkpoints.Count() > 0 ? checkpoints[checkpoints.Count() - 1].get() : nullptr;
    CheckpointLanding* zone = CheckpointLanding::Create(id + 1, at, engine::Quaternion::LookRotation(fwd),
                                                        prev, *this, LandingScale, nullptr);
    if (!zone) {
        engine::Log::Debug("Mission {0}: no landing template; no landing set", MissionCode);
        return;
    }
    zone->SetWidth(LandingWidth);
    zone->SetLength(std::max(runway->Length - LandingShortening, 0.0f));
    zone->Visible = false;  // the runway itself shows where to land
    zone->MaxSpeedToCollect = LandingMaxSpeed;
    zone->CalculateExtents();
    if (MissionsManager* m = manager.get())
        if (engine::GameObject* marker = m->PrefabRouteFinishLandingSlow.get()) zone->SetMarkerObject(marker);
    checkpoints.Add(zone);
    ++NumCheckpoints;
    RequestCheckpointsRebuild();
}

bool Mission::RemoveAllCollectedCheckpointInFreeFlightMission() {
    bool removed = false;
    // Runs backwards because each removal moves the later checkpoints down one place.
    for (int i = checkpoints.Count() - 1; i >= 0; --i)
        if (checkpoints[i] && checkpoints[i]->IsCollected() != Checkpoint::Collected::TBD) {
            RemoveCheckpointInFreeFlightMission(i);
            removed = true;
        }
    return removed;
}
