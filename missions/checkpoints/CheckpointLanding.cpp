/*
 * Decides when a body has come to rest in a ground rectangle, or when cargo has entered it, and
 * then lets the corners fly upward. Start turns the corner layout into half sizes, which the
 * position test and the cargo trigger box both rely on. Bodies settle the zone through
 * CheckCollected, cargo through the trigger callbacks, and both write isCollected. After the zone
 * is disabled, Update uses the corners' height as its animation state until they are high enough
 * to hide.
 */
#include "missions/checkpoints/CheckpointLanding.h"

#include <algorithm>
#include <cmath>

#include "cargo/CargoItem.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "foundation/PhysSystem.h"
#include "foundation/Useful.h"
#include "missions/MissionsManager.h"

using engine::Transform;
using engine::Vector3;

ENGINE_COMPONENT(CheckpointLanding);

namespace {

engine::Mesh* MeshOf(const Transform* t) {
    auto* filter = t ? t->gameObject()->GetComponent<engine::MeshFilter>() : nullptr;
    return filter ? filter->sharedMesh() : nullptr;
}

}  // namespace

float CheckpointLanding::Scale() const {
    Transform* first = Corner(0);
    return first ? first->localScale().x : 1.0f;
}

void CheckpointLanding::CalculateExtents() {
    engine::Mesh* mesh = MeshOf(Corner(0));
    if (!mesh || Corners.size() < 4 || !Corner(1) || !Corner(2)) {
        // Zero extents make HasGroundExtents false, so an incomplete zone cannot be reached
        // through the position test.
        SetExtents(Vector3::zero);
        return;
    }
    const Vector3 size = mesh->bounds().size();
    const float s = Scale();
    const float width = std::fabs(Corner(1)->localPosition().x - Corner(0)->localPosition().x);
    const float length = std::fabs(Corner(0)->localPosition().z - Corner(2)->localPosition().z);
    // Corner positions are mesh centres, so one mesh size is added to cover both outer halves.
    // With corners 20 apart, size.y 1 and scale 2, the half width is (20 + 2) / 2 = 11.
    SetExtents(Vector3((width + size.y * s) * 0.5f, 0, (length + size.x * s) * 0.5f));
}

void CheckpointLanding::Start() {
    if (RestrictedTo == PhysTypeSystem::None) RestrictedTo = PhysTypeSystem::Aircraft;
    // Must come before the trigger box, whose size is taken from the extents.
    CalculateExtents();
    if (RestrictedTo != PhysTypeSystem::CargoItem) return;
    auto* box = gameObject()->AddComponent<engine::BoxCollider>();
    box->SetIsTrigger(true);
    // Extents are halves, hence the doubling. The height is at least 20 m and grows for wide
    // zones: a half width of 60 gives 30.
    box->SetSize(Vector3(2 * extents.x, std::max(CargoTriggerMinHeight, 0.5f * extents.x), 2 * extents.z));
}

Checkpoint::Collected CheckpointLanding::CheckCollected(std::span<PhysSystem* const> physSystems, int) {
    // Just the first body is tested; the rest of the span is ignored.
    PhysSystem* body = physSystems.empty() ? nullptr : physSystems[0];
    if (!body || isCollected != Collected::TBD || !IsUsableBy(body->PhysType())) return isCollected;
    const Transform* t = transform();
    const Vector3 c = t->position(), f = t->forward(), r = t->right();
    const Vector3 p = body->Position();
    // The lead point, one body length ahead: a long aircraft stopped short with its nose in counts.
    const Vector3 lead = p + body->Forward() * body->Dimensions().z;
    float a = Vector3::Dot(lead - c, f);
    // The side is taken before a is overwritten, so the clamp below ends at the edge nearest the
    // lead point.
    const float sign = a >= 0 ? 1.0f : -1.0f;
    bool along = std::fabs(a) <= extents.z;
    if (!along) {
        a = sign * extents.z;
        // With the lead point outside, the body's own position may still qualify. For a half
        // length of 50 and a body length of 15, a body at 45 leads at 60 and counts by its
        // position, while one at -60 leads at -45 and counts by its nose.
        along = std::fabs(Vector3::Dot(p - c, f)) <= extents.z;
    }
    if (along && HasGroundExtents()) {
        float value = 0, limit = 0;
        if (body->PhysType() == PhysTypeSystem::Aircraft) {
            value = body->GroundDist();
            limit = AircraftGroundLimit;
        } else {
            value = p.y - c.y;
            // Other bodies are measured from the zone's height, with a tolerance that follows its
            // size: a maxExtent of 12 allows 6 m, and small or large zones stay within 1.5 to 10
            // m.
            limit = engine::Mathf::Clamp(maxExtent * 0.5f, OtherMinLimit, OtherMaxLimit);
        }
        if (-limit < value && value < limit) {
            // Speed must be strictly below the limit, and the sideways test uses the body's
            // position, not the lead point.
            if (body->FwdAndBackSpeedAbs < MaxSpeedToCollect &&
                std::fabs(Vector3::Dot(p - c, r)) <= extents.x) {
                isCollected = Collected::Yes;
                SetCollectedData(body);
            }
            // Done as soon as the body is down within the zone's length, even if it is still too
            // fast or off to the side.
            HandOverMarkerMesh();
        }
    }
    // The focal point slides along the zone after the lead point; a person's zone keeps it in the middle.
    Transform* focal = FocalTransform.get();
    // Since a is clamped to the zone's half length, the focal point never leaves the zone, however
    // far away the body is.
    if (focal && focal != t && RestrictedTo != PhysTypeSystem::Person) focal->SetPosition(c + f * a);
    return isCollected;
}

void CheckpointLanding::HandOverMarkerMesh() {
    Transform* focal = FocalTrans();
    if (!focal || focal->childCount() == 0) return;
    Transform* marker = focal->GetChild(0);
    auto* markerMesh = marker->gameObject()->GetComponent<engine::MeshFilter>();
    if (!markerMesh || !markerMesh->sharedMesh()) return;
    Transform* text = marker->Find("Text");
    auto* textMesh = text ? text->gameObject()->GetComponent<engine::MeshFilter>() : nullptr;
    // Checked before anything is moved, so a marker without a usable "Text" child keeps its mesh.
    if (!textMesh) return;
    textMesh->SetSharedMesh(markerMesh->sharedMesh());
    // Emptying the source is what makes this happen once: later calls return at the mesh check
    // above.
    markerMesh->SetSharedMesh(nullptr);
}

void CheckpointLanding::OnTriggerEnter(engine::Collider* other) {
    if (!other || other->gameObject()->layer() != Useful::CargoItemsLayer()) return;
    // The sign of the limit picks the role: zero or more settles the zone, negative just flags the
    // item while it is inside.
    if (MaxSpeedToCollect >= 0) {
        isCollected = Collected::Yes;  // in any state: settles on its first test once active
    } else if (CargoItem* item = CargoItemOf(other)) {
        item->Flag = CargoItem::InsideTriggerFlag;
    }
}

void CheckpointLanding::OnTriggerExit(engine::Collider* other) {
    if (!other || MaxSpeedToCollect >= 0 || other->gameObject()->layer() != Useful::CargoItemsLayer()) return;
    // Undoes the mark set on entry. A zone that settled on entry stays settled when the item
    // leaves, because the test above returns first.
    if (CargoItem* item = CargoItemOf(other)) item->Flag = 0;
}

CargoItem* CheckpointLanding::CargoItemOf(engine::Collider* other) const {
    // Going through the rigidbody finds the item even when the collider sits on a child object.
    engine::Rigidbody* rigid = other->attachedRigidbody();
    return rigid ? rigid->gameObject()->GetComponent<CargoItem>() : nullptr;
}

void CheckpointLanding::SetCornersHeight(float y) {
    for (engine::Ref<Transform>& corner : Corners)
        if (corner) {
            Vector3 lp = corner->localPosition();
            corner->SetLocalPosition(Vector3(lp.x, y, lp.z));
        }
}

void CheckpointLanding::Update() {
    if (crtState != State::Disabled || !Corner(0)) return;
    const float a = Corner(0)->localPosition().y;
    if (a >= DissociateHeight) {
        // Inactive again and hidden, but isCollected is left as it was; SetNextState with reset
        // clears it.
        crtState = State::Inactive;
        ChangeVisibility(false);
        return;
    }
    // Ever faster the higher they are.
    const float v = engine::Mathf::Lerp(DissociateMinSpeed, DissociateMaxSpeed, a / DissociateHeight);
    const float y = a + v * engine::Time::deltaTime();
    SetCornersHeight(y);
    Transform* focal = FocalTransform.get();
    if (focal && focal != transform()) {
        Vector3 lp = focal->localPosition();
        focal->SetLocalPosition(Vector3(lp.x, y, lp.z));
    }
}

void CheckpointLanding::SetNextState(bool reset) {
    if (!reset) {
        StepState(false);
        return;
    }
    crtState = State::Inactive;
    isCollected = Collected::TBD;
    SetCornersHeight(0);
    Transform* focal = FocalTransform.get();
    // Setting the world position undoes both the slide along the zone and the rise in Update.
    if (focal && focal != transform()) focal->SetPosition(transform()->position());
    ChangeVisibility(false);
}

void CheckpointLanding::ChangeVisibility(bool trySetVisible) {
    isVisibleNow = trySetVisible;
    Transform* focal = FocalTrans();
    if (focal && focal != transform() && focal->childCount() > 0)
        focal->GetChild(0)->gameObject()->SetActive(trySetVisible);
    for (engine::Ref<Transform>& corner : Corners)
        if (corner) corner->gameObject()->SetActive(trySetVisible && Visible);
}

float CheckpointLanding::GetMessageText(bool after, std::string& title, std::string& msg) const {
    const std::string& text = after ? MessageAfter : MessageBefore;
    if (!text.empty()) {
        float time = ReadMessageText(text, title, msg);
        // A text without a valid time still counts if it has a title; otherwise the defaults below
        // take over.
        if (time >= 0 || !title.empty()) return time;
    }
    // A rejected text may have left parts behind, so both strings are emptied first.
    title.clear();
    msg.clear();
    if (GroundOnly) return -1;
    if (after) return 0;  // the box is hidden
    title = "PREPARE FOR LANDING";
    msg = StopToCollect() ? "Land and stop on the runway." : "Land and slow down on the runway.";
    return LandingMessageTime;
}

void CheckpointLanding::SetScale(float scale, bool newOne) {
    // Read before the corners are rescaled, because Scale() takes its value from corner 0. Going
    // from 1 to 2 lifts the zone by 0.35 m; a new zone at 2 rises by 0.7 m.
    const float old = newOne ? 0 : Scale();
    for (engine::Ref<Transform>& corner : Corners)
        if (corner) corner->SetLocalScale(Vector3(scale, scale, scale));
    transform()->SetPosition(transform()->position() +
                             Vector3(0, (scale - old) * HeightFromGroundScaleOne, 0));
}

float CheckpointLanding::GetWidth() const {
    // Signed, right minus left: swapped corners give a negative width, whereas CalculateExtents
    // takes the absolute value.
    return Corner(1) && Corner(0) ? Corner(1)->localPosition().x - Corner(0)->localPosition().x : 0;
}

float CheckpointLanding::GetLength() const {
    return Corner(0) && Corner(2) ? Corner(0)->localPosition().z - Corner(2)->localPosition().z : 0;
}

// Even indices are the left corners, so a width of 20 puts them at x -10 and the others at 10. The
// extents keep their old values until CalculateExtents runs again.
void CheckpointLanding::SetWidth(float width) {
    for (int i = 0; i < 4; ++i)
        if (Transform* corner = Corner(i)) {
            Vector3 lp = corner->localPosition();
            corner->SetLocalPosition(Vector3(i % 2 == 0 ? -width / 2 : width / 2, lp.y, lp.z));
        }
}

void CheckpointLanding::SetLength(float length) {
    for (int i = 0; i < 4; ++i)
        if (Transform* corner = Corner(i)) {
            Vector3 lp = corner->localPosition();
            // The first two corners are the front pair; as with the width, the extents are not
            // updated here.
            corner->SetLocalPosition(Vector3(lp.x, lp.y, i < 2 ? length / 2 : -length / 2));
        }
}

CheckpointLanding* CheckpointLanding::Create(int id, const Vector3& position,
                                             const engine::Quaternion& rotation, Checkpoint* prevCheckpoint,
                                             Mission& mission, float scale, MissionsManager* manager) {
    auto* zone = dynamic_cast<CheckpointLanding*>(Instantiate(&MissionsManager::PrefabCheckpointLanding,
                                                              "Landing", CheckType::Landing, id, position,
                                                              rotation, prevCheckpoint, mission, manager));
    // Passed as new, so the zone is lifted by the full scale times 0.35 from the given position.
    // Null is returned if no landing zone was made.
    if (zone) zone->SetScale(scale, true);
    return zone;
}
