/*
 * Preparation lists the mission's checkpoints with no clearance yet; Update first tests for a
 * finished landing, then sets the height of each visible checkpoint from the aircraft's. Heights
 * are taken relative to ZeroY, so a stored clearance stays comparable when the world container's
 * origin moves.
 */
#include "missions/modules/ModCheckpointsGlide.h"

#include <algorithm>

#include "engine/physics/Physics.h"
#include "flight/AircraftPhysics.h"
#include "flight/Controllable.h"
#include "foundation/Useful.h"
#include "missions/MissionsManager.h"
#include "missions/checkpoints/Checkpoint.h"
#include "world/WorldContainer.h"

ENGINE_COMPONENT(ModCheckpointsGlide);

using engine::Vector3;

namespace {
constexpr float kLandedGroundDist = 1.5f;
constexpr float kStoppedSpeed = 1;

// Where the world's zero lies now; at the scene's zero without a world container.
float ZeroY() {
    const WorldContainer* container = Useful::UseWorldContainer.get();
    return container ? container->OriginY() : 0;
}
}  // namespace

void ModCheckpointsGlide::PrepareBeforeMission(Mission* mission, const Mission::MsObj& record) {
    ModMission::PrepareBeforeMission(mission, record);
    layersMask = StationaryLayers.value;
    if (!mission) return;
    // Without an aircraft of this type the reference stays empty and Update does nothing.
    if (Controllable* c = mission->GetControllableOfPhysType(PhysTypeSystem::Aircraft))
        aircraft = dynamic_cast<AircraftPhysics*>(c->GetPhysSystem());
    const auto& all = mission->AllCheckpoints();
    // The -1 marks a clearance that has not been measured.
    for (int i = 0; i < all.Count(); ++i)
        if (Checkpoint* cp = all[i].get()) glideCps.push_back({cp, -1});
}

// Returns the lowest height for the checkpoint's centre, relative to the world's zero. The result
// is at least 0, so Update's test for a negative value measures once per entry.
float ModCheckpointsGlide::FindMinHeight(const Checkpoint& cp) const {
    const float extent = cp.MaxExtent();
    const float zeroY = ZeroY();
    const Vector3 p = cp.Position();
    engine::RaycastHit hit;
    // A sphere as wide as the checkpoint catches ground beside its centre that a thin ray would
    // miss. With no hit the floor is the world's zero.
    if (!engine::Physics::SphereCast({p.x, zeroY + GlideCheckpoint::VerticalDist, p.z}, extent, Vector3::down,
                                     hit, GlideCheckpoint::VerticalDist, layersMask,
                                     engine::QueryTriggerInteraction::Ignore))
        return 0;
    // Ground touched 120 above zero with an extent of 30 gives 150, leaving the checkpoint's lower
    // edge at the contact height.
    return std::max(0.0f, hit.point.y - zeroY + extent);
}

void ModCheckpointsGlide::Update() {
    AircraftPhysics* plane = aircraft.get();
    if (!plane) return;
    // Both conditions must hold, so neither a fast low pass nor slow flight high up ends the
    // mission.
    if (plane->GroundDist() < kLandedGroundDist && plane->ForwardSpeed() < kStoppedSpeed) {
        Mission* mission = OwnMission();
        if (MissionsManager* m = mission ? mission->MissionsMng() : nullptr)
            m->OnMissionOver(true, "Landed safely.", true, false);
        SwitchOff();
        return;
    }
    const float y = plane->Position().y - ZeroY();  // in the world container's space
    for (size_t i = glideCps.size(); i-- > 0;) {
        GlideCheckpoint& g = glideCps[i];
        Checkpoint* cp = g.Checkpoint.get();
        if (!cp || cp->CrtState() == Checkpoint::State::Disabled) {
            glideCps.erase(glideCps.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        if (!cp->IsVisibleNow()) continue;
        // Measured on first showing, at the x and z the checkpoint has then.
        if (g.MinHeight < 0) g.MinHeight = FindMinHeight(*cp);
        engine::Transform* t = cp->transform();
        Vector3 local = t->localPosition();
        // With a clearance of 150, an aircraft at 400 puts the checkpoint at 400, and one at 90
        // leaves it at 150.
        local.y = std::max(g.MinHeight, y);
        t->SetLocalPosition(local);
    }
}
