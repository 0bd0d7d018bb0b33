// One way of breaking: which contacts, projectiles and blasts break it, and tearing its parts off.
#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/math/Mathf.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "flight/Damageable.h"
#include "flight/DamagedPart.h"
#include "flight/DamagedPartsManager.h"
#include "foundation/CommonSFXManager.h"
#include "foundation/PhysSystem.h"
#include "foundation/Useful.h"

using namespace engine;

namespace {

// Where a part without a mesh of its own gets a box of this size, so that it still lands somewhere.
constexpr float kFallbackPartSize = 1;

bool IsWheel(const Collider* c) {
    return dynamic_cast<const WheelCollider*>(c) != nullptr;
}

// TearApart passes over objects with this tag when it shows parts, tears them off or hangs them
// under the parent part.
bool StartsOff(const GameObject* go) {
    return go->CompareTag(Useful::TagStartsOff);
}

template <class List>
bool HasEmpty(const List& list) {
    return std::any_of(list.begin(), list.end(), [](const auto& r) { return !r; });
}

}  // namespace

// ---- Selection.

void Damageable::WreckDetails::Init() {
    // Must run before any damage is taken, because the starting health is the scale for
    // NormProjectileHealth: a health of 50 gives 0.02. Without health the flag value is stored
    // instead, which also avoids a division by zero.
    maxProjectileDamageInv = ProjectileDamageCanTake > 0 ? 1 / ProjectileDamageCanTake : FlagNoProjectiles;
}

// Grades how well a collider fits: 0 rules the wreck out, 1 means it lists no colliders and so
// accepts any, 2 means the collider is listed by name. A wreck already applied or with negative
// Damage is ruled out before the list is looked at.
int Damageable::WreckDetails::Check(const Collider* ownCollider) const {
    if (IsAppliedAlready || Damage < 0) return 0;
    if (ImpactColliders.empty()) return 1;
    for (const auto& c : ImpactColliders)
        if (c.get() == ownCollider) return 2;
    return 0;
}

// Adds ScoreApplyDamage to the collider grade when the blow is hard enough, so one number tells
// both how specific the match is and whether it breaks. The dot product is a speed along the safe
// vector only if that vector has unit length.
int Damageable::WreckDetails::Check(float impactSpeed, const Vector3& localImpactVelo,
                                    const Collider* ownCollider, float unsafeScaling) const {
    const int c = Check(ownCollider);
    if (c == 0) return 0;
    const float U = ImpactUnsafeSpeed, Min = ImpactMinSpeed;
    const bool hasSafe = ImpactSafeVector != Vector3::zero;
    const float along = Vector3::Dot(localImpactVelo, ImpactSafeVector);
    bool damaging;
    // A negative ImpactUnsafeSpeed selects this test and its size is the threshold. With -5 and a
    // minimum of 20, a blow at 8 with 6 along the safe vector breaks it, while the same blow with
    // 3 along it does not.
    if (U < 0) {
        // The reverse test: along the safe vector only a hard blow breaks it.
        damaging = impactSpeed > Min || (impactSpeed > -U && hasSafe && along > -U);
    } else {
        // Along the safe vector up to the unsafe speed it is tolerated, unless the sideways part is too much.
        damaging = impactSpeed > Min && (!hasSafe || impactSpeed >= U + (Min - U) * unsafeScaling ||
                                         along <= 0 || impactSpeed * impactSpeed - along * along > Min * Min);
    }
    return damaging ? c + ScoreApplyDamage : c;
}

// With a collider given, only a listed one counts (grade 2), so a wreck with an empty list takes
// no projectile damage that way. Without a collider just the state of the wreck decides.
bool Damageable::WreckDetails::CanInflictProjectileDamage(const Collider* ownCollider) const {
    if (ProjectileDamageCanTake <= 0) return false;
    if (ownCollider) return Check(ownCollider) == 2;
    return !IsAppliedAlready && Damage >= 0;
}

// Returns true while health is left, so false is the signal that the wreck has none. Health stops
// at zero and never goes negative.
bool Damageable::WreckDetails::InflictProjectileDamage(float damage) {
    ProjectileDamageCanTake = std::max(0.0f, ProjectileDamageCanTake - damage);
    return ProjectileDamageCanTake > 0;
}

Collider* Damageable::WreckDetails::BlastDamageCheckColliders(const Vector3& center, float radiusSq,
                                                              float radiusSqInv,
                                                              float& maxBlastFraction) const {
    maxBlastFraction = 0;
    Collider* hit = nullptr;
    for (const auto& ref : ImpactColliders) {
        Collider* c = ref.get();
        if (!c || !c->isActiveAndEnabled() || IsWheel(c)) continue;
        float d2 = (c->ClosestPoint(center) - center).sqrMagnitude();
        if (d2 >= radiusSq) continue;
        float f = 1 - d2 * radiusSqInv;
        if (f > maxBlastFraction) {
            maxBlastFraction = f;
            hit = c;
        }
    }
    return hit;
}

bool Damageable::WreckDetails::InflictBlastDamage(const Vector3& center, float radiusSq, float radiusSqInv,
                                                  float maxDamage, float& maxBlastFraction) {
    Vector3 unused;
    return InflictBlastDamage(center, radiusSq, radiusSqInv, maxDamage, maxBlastFraction, unused);
}

// Takes health off by the strongest share only, however many colliders are in range: a share of
// 0.75 of 40 damage costs 30. Returns true when nothing was hit or health remains. impulseDir
// points from the blast to the middle of the hit collider, with the share as its length, and stays
// zero on a miss.
bool Damageable::WreckDetails::InflictBlastDamage(const Vector3& center, float radiusSq, float radiusSqInv,
                                                  float maxDamage, float& maxBlastFraction,
                                                  Vector3& impulseDir) {
    impulseDir = Vector3::zero;
    Collider* hit = BlastDamageCheckColliders(center, radiusSq, radiusSqInv, maxBlastFraction);
    if (!hit) return true;
    ProjectileDamageCanTake = std::max(0.0f, ProjectileDamageCanTake - maxBlastFraction * maxDamage);
    impulseDir = (hit->bounds().center - center).normalized() * maxBlastFraction;
    return ProjectileDamageCanTake > 0;
}

// Yields the share of health left, for example 30 * 0.02 = 0.6 after 20 of 50 were lost. A wreck
// that Init flagged as having no projectile health is simply whole until applied.
float Damageable::WreckDetails::NormProjectileHealth() const {
    if (maxProjectileDamageInv < FlagNoProjectiles) return maxProjectileDamageInv * ProjectileDamageCanTake;
    return IsAppliedAlready ? 0.0f : 1.0f;
}

std::vector<int> Damageable::WreckDetails::GetDoorsRemovedIndices() const {
    std::vector<int> out;
    size_t start = 0;
    // Start moves to one past each separator, so after the last piece it exceeds the length and
    // the loop ends. Empty pieces are dropped: "1;;3" gives 1 and 3, and an empty string gives an
    // empty list.
    while (start <= DoorsRemovedIndices.size()) {
        size_t end = DoorsRemovedIndices.find(';', start);
        if (end == std::string::npos) end = DoorsRemovedIndices.size();
        std::string_view part(DoorsRemovedIndices.data() + start, end - start);
        if (!part.empty()) out.push_back(Useful::TryParseInt(part));
        start = end + 1;
    }
    return out;
}

// Returns the name of the first field with a bad reference, or an empty string when all pass.
// PartsChild needs PartParent because TearApart hangs those children under it.
std::string Damageable::WreckDetails::EditorCheckPartsNulls() const {
    if (HasEmpty(ImpactColliders)) return "ImpactColliders";
    if (HasEmpty(CollidersDisable)) return "CollidersDisable";
    if (HasEmpty(ScriptsDisable)) return "ScriptsDisable";
    if (!PartsChild.empty() && !PartParent) return "PartParent";
    if (HasEmpty(PartsChild)) return "PartsChild";
    if (HasEmpty(PartsTear)) return "PartsTear";
    if (HasEmpty(PartsShow)) return "PartsShow";
    if (HasEmpty(PartsHide)) return "PartsHide";
    // The cast keeps the comparison signed; a negative index, meaning no branch is hidden whole,
    // would otherwise turn into a huge number and fail here.
    if (IdxLastHideAllChildren >= static_cast<int>(PartsHide.size())) return "IdxLastHideAllChildren";
    if (HasEmpty(PartsHideAndReparent)) return "PartsHideAndReparent";
    return {};
}

// ---- Tearing apart.

void Damageable::WreckDetails::AddPartMeshCollider(GameObject* objPart, DamagedPart* damagedPart,
                                                   ArrayR<Collider*>& partsColliders) {
    // A part that already has a collider keeps it, so calling this twice on one object adds
    // nothing the second time. TearApart relies on that for nested parts.
    if (!objPart || objPart->GetComponent<Collider>()) return;
    Mesh* mesh =
        damagedPart && damagedPart->CustomColliderMesh ? damagedPart->CustomColliderMesh.get() : nullptr;
    if (!mesh)
        if (auto* filter = objPart->GetComponent<MeshFilter>()) mesh = filter->sharedMesh();
    Collider* added;
    // Fewer than four points cannot enclose a volume. Only vertices are handed over, no triangles,
    // so the collider has to be a convex hull.
    if (mesh && mesh->vertexCount() >= 4) {
        auto* mc = objPart->AddComponent<MeshCollider>();
        auto physMesh = std::make_shared<PhysicsMesh>();
        physMesh->vertices = mesh->vertices();
        physMesh->MarkChanged();
        mc->sharedMesh = physMesh;
        mc->convex = true;
        added = mc;
    } else {
        // A mesh known by its bounds only is its box; a part without a mesh gets a small one.
        auto* box = objPart->AddComponent<BoxCollider>();
        if (mesh && mesh->bounds().size() != Vector3::zero) {
            box->SetCenter(mesh->bounds().center);
            box->SetSize(mesh->bounds().size());
        } else {
            box->SetSize(Vector3::one * kFallbackPartSize);
        }
        added = box;
    }
    partsColliders.Add(added);
}

void Damageable::WreckDetails::PlayCrashSfx(Transform* ownTransform) const {
    if (CrashSFXParams.empty()) return;
    CommonSFXManager* sfx = Useful::UseSFXManager.get();
    if (!sfx) return;
    // The sound sits on the parent part if that is active, otherwise at the explosion point on the
    // body. TearApart calls this after the parts are activated, so a torn parent qualifies.
    if (GameObject* parent = PartParent.get(); parent && parent->activeInHierarchy())
        sfx->PlaySoundEffect(CrashSFXParams, parent, Vector3::zero);
    else if (ownTransform)
        sfx->PlaySoundEffect(CrashSFXParams, ownTransform->gameObject(), ExplosionPosLocal);
}

// Runs the whole break in a fixed order: hide and disable, share out mass, free the parts, hide
// remaining branches, then separate collisions. It does not test IsAppliedAlready itself but sets
// it at the end, after which Check answers 0.
void Damageable::WreckDetails::TearApart(Damageable& d, const Vector3& inertiaVelo,
                                         const Vector3& impulseForce) {
    World& world = d.world();
    Transform* own = d.transform();
    const int wrecks = Useful::WrecksLayer();
    DamagedPartsManager* manager = Useful::UseDamagedPartsMng.get();

    // 1-4: what shows, hides and stops working.
    std::vector<Collider*> bodyColliders = d.gameObject()->GetComponentsInChildren<Collider>();
    bool firstHideIsModel = false, modelWasActive = false;
    if (!PartsHide.empty()) {
        firstHideIsModel = PartsHide.front().get() == d.Model.get();
        if (firstHideIsModel && d.Model) modelWasActive = d.Model->activeSelf();
        for (auto& p : PartsHide)
            if (p) p->SetActive(false);
    }
    for (auto& p : PartsHideAndReparent) {
        if (!p) continue;
        p->SetActive(false);
        if (d.ParentHideWreckParts) p->transform()->SetParent(d.ParentHideWreckParts->transform(), true);
    }
    for (auto& p : PartsShow)
        if (p && !StartsOff(p.get())) p->SetActive(true);
    for (auto& c : CollidersDisable)
        if (c) c->SetEnabled(false);
    for (auto& s : ScriptsDisable)
        if (s) s->SetEnabled(false);

    // 5: the shares of the mass and the push.
    const Vector3 partVelocity = inertiaVelo * ImpartedVelocity;
    const Vector3 centre = own->TransformPoint(ExplosionPosLocal);
    const int tearCount = static_cast<int>(PartsTear.size());
    // With a total of 100, 60 of it for 2 big parts, and 5 parts to tear, a big one gets 30 and a
    // small one 40 / 3, about 13.3. The inner limits prevent division by zero, the outer ones keep
    // a part from becoming almost weightless.
    const float bigMass = std::max(1.0f, MassBigParts / std::max(1, NumBigParts));
    const float smallMass = std::max(0.5f, (MassTotal - MassBigParts) / std::max(1, tearCount - NumBigParts));
    ArrayR<Collider*> newColliders(0, tearCount + static_cast<int>(PartsChild.size()) + 1);

    // 6-7: the parts, the parent first.
    std::vector<GameObject*> order;
    if (PartParent) order.push_back(PartParent.get());
    for (auto& p : PartsTear) order.push_back(p.get());
    int torn = 0;
    for (size_t i = 0; i < order.size(); ++i) {
        GameObject* part = order[i];
        const bool isParent = PartParent && i == 0;
        const float mass = isParent || NumBigParts > 0 ? bigMass : smallMass;
        // Counts down for skipped entries too, so big shares go by position: heavy parts must come
        // first in PartsTear, and the parent uses up the first share.
        --NumBigParts;
        // The wrecks layer marks what has already come off, so a part listed twice is torn once.
        if (!part || part->layer() == wrecks || StartsOff(part)) continue;

        if (!part->activeSelf()) part->SetActive(true);
        part->SetLayer(wrecks);
        DamagedPart* dp = part->GetComponent<DamagedPart>();
        bool prepared = false;
        if (dp) {
            AddPartMeshCollider(part, dp, newColliders);
            prepared = dp->Prepare(mass, ExplosionPosLocal, ExplosionForce);
            if (manager) manager->AddDamagedPart(dp, d.MissionObjectUniqueId);
        } else {
            AddPartMeshCollider(part, nullptr, newColliders);
            if (manager) {
                dp = manager->AddDamagedPart(part, d.MissionObjectUniqueId);
            } else {
                dp = part->AddComponent<DamagedPart>();
                dp->TimeAlive = 90;
            }
        }
        if (!manager) {
            // Nobody keeps it: it goes free into the scene and is gone when its time is over.
            part->transform()->SetParent(nullptr, true);
            world.Destroy(part, dp->TimeAlive > 0 ? dp->TimeAlive : DamagedPart::TimeAliveMax);
        }
        for (Renderer* r : part->GetComponents<Renderer>())
            if (r->shadowCastingMode == ShadowCastingMode::Off) r->shadowCastingMode = ShadowCastingMode::On;

        // When Prepare returned true, the body, the push and the gathering of children below are
        // all skipped for this part.
        if (!prepared) {
            Rigidbody* rb = dp->CreatePartRigid(partVelocity, DragFactor, mass);
            Vector3 com = rb->worldCenterOfMass();
            Vector3 away = com - centre;
            float dist = away.magnitude();
            Vector3 dir = dist < 0.001f ? Vector3::up : away / dist;
            // The push fades linearly: at radius 10 and distance 4 it is 0.6 of ExplosionForce,
            // and nothing beyond the radius. A radius of 0 means full force everywhere.
            // impulseForce is added unfaded.
            float falloff = ExplosionRadius > 0 ? Mathf::Clamp01(1 - dist / ExplosionRadius) : 1.0f;
            // Applied one unit above the centre of mass, so that a sideways push also makes the
            // part tumble.
            rb->AddForceAtPosition(dir * (ExplosionForce * falloff) + impulseForce, com + Vector3::up,
                                   ForceMode::Impulse);
            if (isParent)
                for (auto& c : PartsChild) {
                    GameObject* child = c.get();
                    if (!child || child->layer() == wrecks || StartsOff(child)) continue;
                    child->SetActive(true);
                    child->SetLayer(wrecks);
                    auto* childPart = child->GetComponent<DamagedPart>();
                    if (!childPart || childPart->AsChildAddCollider)
                        AddPartMeshCollider(child, childPart, newColliders);
                    if (childPart) childPart->PrepareClearLateDetach();
                    child->transform()->SetParent(part->transform(), true);
                }
            // Children just moved under the parent turn up here again, but those that received a
            // collider are not given a second one.
            for (DamagedPart* below : part->GetComponentsInChildren<DamagedPart>(true)) {
                if (below == dp || !below->AsChildAddCollider) continue;
                below->gameObject()->SetLayer(wrecks);
                AddPartMeshCollider(below->gameObject(), below, newColliders);
            }
        }
        // Comes after the children were moved in, so that those keep the wrecks layer; other
        // direct children go back to layer 0.
        for (Transform* child : part->transform()->children())
            if (child->gameObject()->layer() != wrecks) child->gameObject()->SetLayer(0);
        ++torn;
    }

    // 8-9: whole branches out of sight, the model as it was.
    for (int i = 0; i <= IdxLastHideAllChildren && i < static_cast<int>(PartsHide.size()); ++i) {
        GameObject* root = PartsHide[i].get();
        if (!root) continue;
        std::vector<Transform*> branch{root->transform()};
        // The list grows while it is walked, which collects the branch level by level; going
        // through it backwards then switches children off before their parents. Torn parts
        // registered with the manager are left active.
        for (size_t k = 0; k < branch.size(); ++k)
            for (Transform* c : branch[k]->children()) branch.push_back(c);
        for (auto it = branch.rbegin(); it != branch.rend(); ++it) {
            GameObject* go = (*it)->gameObject();
            auto* dp = go->GetComponent<DamagedPart>();
            if (go->layer() == wrecks && dp && dp->IsRegistered()) continue;
            go->SetActive(false);
        }
    }
    // If the model itself was first in PartsHide, only its contents should vanish: the object gets
    // back the active state it had before the hiding.
    if (firstHideIsModel && d.Model) d.Model->SetActive(modelWasActive);

    // 10: the body no longer collides with what came off it.
    for (Collider* c : bodyColliders) {
        if (IsWheel(c) || !c->isActiveAndEnabled()) continue;
        for (Collider* n : newColliders)
            if (n && n->isActiveAndEnabled()) Physics::IgnoreCollision(c, n, true);
    }

    // 11-13.
    if (torn > 0) PlayCrashSfx(own);
    if (AddedDrag > 0)
        if (auto* body = d.GetComponent<PhysSystem>()) {
            body->AdditionalDragFactor += AddedDrag;
            // Cleared once handed to the body, so the same drag cannot be added again.
            AddedDrag = 0;
        }
    IsAppliedAlready = true;
}
