/*
 * Holds what the checkpoint kinds share: creation from a template, the reach test, the state
 * steps, the leaving burst, message parsing and the marker. SetExtents supplies the sizes that the
 * reach test and the ray test depend on, so a kind has to set them before either is useful.
 * CheckCollected settles isCollected to Yes or No and then keeps returning that result until
 * StepState resets it or SetIsCollected changes it. The activity state is separate: the reach test
 * does not look at it.
 */
#include "missions/checkpoints/Checkpoint.h"

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/text/Format.h"
#include "engine/text/Strings.h"
#include "foundation/PhysSystem.h"
#include "foundation/Useful.h"
#include "missions/Mission.h"
#include "missions/MissionsManager.h"

using engine::Vector3;

ENGINE_COMPONENT(Checkpoint);

namespace {

// The overlap capsule is a little fatter than the frame, so that a wing tip in the frame's corner counts.
constexpr float kCapsuleRadiusFactor = 1.2f;

}  // namespace

// The member pointer selects which of the manager's template fields to copy, so one function
// serves several kinds. A kind "X" with id 7 gives the name "CpX07".
Checkpoint* Checkpoint::Instantiate(engine::Ref<engine::GameObject> MissionsManager::*prefab,
                                    const char* kind, CheckType type, int id, const Vector3& position,
                                    const engine::Quaternion& rotation, Checkpoint* prevCheckpoint,
                                    Mission& mission, MissionsManager* manager) {
    MissionsManager* m = manager ? manager : mission.MissionsMng();
    engine::GameObject* tpl = m ? (m->*prefab).get() : nullptr;
    if (!tpl) return nullptr;
    engine::GameObject* go = mission.world().Instantiate(*tpl, position, rotation, mission.transform());
    go->SetName(std::string("Cp") + kind + engine::Format("{0:00}", id));
    auto* cp = go->GetComponent<Checkpoint>();
    if (!cp) return nullptr;
    cp->Previous = prevCheckpoint;
    cp->Id = id;
    cp->TypeCheckpoint = type;
    return cp;
}

// The length of the half diagonal is the radius of a sphere around the whole box: half sizes 2, 3
// and 6 give 49 squared and 7. Set extents only through here, or the cached values go stale.
void Checkpoint::SetExtents(const Vector3& halfSizes) {
    extents = halfSizes;
    maxExtentSq = extents.sqrMagnitude();
    maxExtent = std::sqrt(maxExtentSq);
}

float Checkpoint::StepBurst(float timeInv, const Vector3& speedEffect, float auxSpeed, float auxSpeedMax,
                            Vector3& offset) {
    const float prev = anim;
    anim += engine::Time::deltaTime() * timeInv;
    float stepTime = engine::Time::deltaTime();
    if (anim >= 1 - AnimEndSlack) {
        anim = 1;
        crtState = State::Inactive;
        ChangeVisibility(false);
        // With timeInv 2 and progress at 0.95, a frame of 0.1 s would overshoot to 1.15; only
        // 0.025 s is counted, so the pieces do not travel beyond the burst's end.
        stepTime = (1 - prev) / timeInv;  // the time that was left
    }
    offset = Vector3::zero;
    // A zero path has no direction to normalize, so the offset stays zero.
    if (speedEffect.sqrMagnitude() > 0) {
        const float aux = engine::Mathf::Lerp(auxSpeed, auxSpeedMax, anim);
        offset = (speedEffect + speedEffect.normalized() * aux) * stepTime;
    }
    return stepTime;
}

void Checkpoint::StepState(bool reset) {
    if (reset) {
        crtState = State::Inactive;
        isCollected = Collected::TBD;
        ChangeVisibility(false);
    } else if (crtState != State::Disabled) {
        // Disabled is final until a reset. Stepping leaves isCollected and the visibility alone.
        crtState = crtState == State::Inactive ? State::Active : State::Disabled;
    }
}

// Tests only the first body that is not a person. A settled result returns at once, so
// SetCollectedData is not called again for the same pass.
Checkpoint::Collected Checkpoint::CheckCollected(std::span<PhysSystem* const> physSystems, int layerMask) {
    if (isCollected != Collected::TBD) return isCollected;
    PhysSystem* body = nullptr;
    for (PhysSystem* p : physSystems)
        if (p && p->PhysType() != PhysTypeSystem::Person) {
            body = p;
            break;
        }
    if (!body) return Collected::TBD;
    const engine::Transform* t = transform();
    float h = body->Dimensions().x * 0.5f;
    Vector3 d = t->position() - body->Position();
    // Signed distance to the gate's plane along its forward axis, positive while the body is still
    // before it. With a half body of 5 and a half depth of 1, the test waits at 6 or more and a
    // one-way gate counts as missed below -6.
    float a = Vector3::Dot(d, t->forward());
    if (a >= h + extents.z) return Collected::TBD;  // still too far before the gate
    // A cheap sphere test that spares the physics query while the body is out of reach.
    if (HasValidExtents() && d.sqrMagnitude() < (h + maxExtent) * (h + maxExtent)) {
        bool wide = extents.x > extents.y;
        Vector3 axis = wide ? t->right() : t->up();
        // The capsule lies along the frame's longer side. For half sizes 10 by 4 the segment
        // reaches 6 each way and the radius is 4.8, so the ends come to 10.8; a square frame gives
        // a plain sphere.
        float halfSegment = wide ? extents.x - extents.y : extents.y - extents.x;
        float radius = kCapsuleRadiusFactor * (wide ? extents.y : extents.x);
        int mask = layerMask != 0 ? layerMask : 1 << body->gameObject()->layer();
        Vector3 c = t->position();
        std::vector<engine::Collider*> hits =
            engine::Physics::OverlapCapsule(c + axis * halfSegment, c - axis * halfSegment, radius, mask,
                                            engine::QueryTriggerInteraction::Ignore);
        for (engine::Collider* hit : hits) {
            // Other bodies on the same layer can overlap too, so the collider must belong to this
            // body's own rigidbody.
            if (hit && static_cast<engine::Component*>(hit->attachedRigidbody()) == body->OwnRigid()) {
                isCollected = Collected::Yes;
                SetCollectedData(body);
                break;
            }
        }
    }
    // Beyond the gate's plane by more than half the body and half the gate, without having touched it.
    if (isCollected != Collected::Yes && !MultiDirectional && a < -(h + extents.z))
        isCollected = Collected::No;
    return isCollected;
}

float Checkpoint::GetMessageText(bool, std::string& title, std::string& msg) const {
    title.clear();
    msg.clear();
    return -1;
}

float Checkpoint::ReadMessageText(std::string_view text, std::string& title, std::string& msg) {
    title.clear();
    msg.clear();
    // Empty parts are dropped before counting, so later ones move up: "A;B;5" shows B for 5 s,
    // while "A;;5" has the message "5" and the default time.
    std::vector<std::string_view> parts = engine::SplitViews(
        text, std::string_view(&Useful::SeparatorSemicolon, 1), engine::SplitOptions::RemoveEmpty);
    if (parts.empty()) return -1;
    title = std::string(parts[0]);
    if (parts.size() > 1) msg = std::string(parts[1]);
    return parts.size() > 2 ? Useful::TryParseFloat(parts[2]) : DefaultMessageTime;
}

void Checkpoint::SetMarkerObject(engine::GameObject* tpl) {
    if (!tpl) return;
    engine::GameObject* marker = world().Instantiate(*tpl, FocalTrans());
    marker->SetName(std::string(MarkerObjName));
    float s = Scale();
    marker->transform()->SetLocalEulerAngles(Vector3::zero);
    marker->transform()->SetLocalScale(Vector3(s, s, s));
    // A landing marker is raised by twice its scale, so a scale of 3 lifts it by 6 in the focal
    // transform's local units.
    float y = TypeCheckpoint == CheckType::Landing ? 2 * s : 0;
    marker->transform()->SetLocalPosition(Vector3(0, y, 0));
}

bool Checkpoint::DirectionIntersectApprox(const Vector3& origin, const Vector3& direction,
                                          float& minDist) const {
    Vector3 d = Position() - origin;
    float sq = d.sqrMagnitude();
    // The second condition turns down a checkpoint whose sphere already contains the origin.
    if (sq > (minDist + maxExtent) * (minDist + maxExtent) || sq < maxExtentSq) return false;
    // The distance along the ray to the point nearest the centre, which holds only for a unit
    // direction. For a centre 100 ahead and 3 to the side, p is 100 and the squared miss is 9, a
    // hit when maxExtent is 5.
    float p = Vector3::Dot(d, direction);
    if (p <= 0) return false;
    if ((origin + direction * p - Position()).sqrMagnitude() >= maxExtentSq) return false;
    minDist = p;
    return true;
}
