/*
 * Darkens a vehicle's materials by its depth inside an occluder, and swaps livery, colour and
 * interior materials. OnTriggerEnter chooses the occluder and its levels, UpdateOcclusion measures
 * the depth each frame, and ApplyOcclusion turns both into materials and hands them on to items in
 * the open hold. Shared darkened copies are asked for once the depth has settled, private ones
 * serve while it changes. Renderer slots are found by material name, so a swap has to remember the
 * outgoing name until the new material is shown.
 */
#include "foundation/MatIllumOcc.h"

#include <cctype>

#include "cargo/CargoBay.h"
#include "cargo/CargoItem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/math/Mathf.h"
#include "engine/physics/BoxCollider.h"
#include "flight/Damageable.h"
#include "foundation/CommonMatManager.h"
#include "foundation/PhysSystem.h"
#include "foundation/Useful.h"
#include "ground/ProxyColliders.h"

ENGINE_COMPONENT(MatIllumOcc);

using engine::Material;
using engine::Mathf;
using engine::Renderer;
using engine::Vector2;
using engine::Vector3;

void MatIllumOcc::Messages(engine::MessageTable<MatIllumOcc>& m) {
    m.On("OnOutOfProxyParent", &MatIllumOcc::OnOutOfProxyParent);
}

// ---- material groups

namespace {

// Which slots of a renderer show a group's material: its only slot, or those showing a material of the
// group's name (every copy keeps the name of the material it was made from).
template <class F>
void ForGroupSlots(Renderer& r, const std::string& groupName, F&& replace) {
    std::vector<Material*> mats = r.sharedMaterials();
    // A lone slot is replaced whatever its material is called. With several slots only the
    // matching ones change, and the list is written back only if one did.
    if (mats.size() <= 1) {
        r.SetSharedMaterial(replace());
        return;
    }
    bool changed = false;
    for (Material*& m : mats)
        if (m && m->name() == groupName) m = replace(), changed = true;
    if (changed) r.SetSharedMaterials(mats);
}

void ShowOn(const std::vector<engine::Ref<Renderer>>& renderers, Material* mat,
            const std::string& groupName) {
    for (const auto& ref : renderers)
        if (Renderer* r = ref.get()) ForGroupSlots(*r, groupName, [mat] { return mat; });
}

const std::string& NameOf(const Material* m) {
    // Static because the function returns a reference, which must outlive the call in the null
    // case too.
    static const std::string none;
    return m ? m->name() : none;
}

}  // namespace

// Looks slots up by the shared material's name, not by that of mat, so it finds them whether they
// show the shared material or a darkened copy.
void MatIllumOcc::Occluded::Show(Material* mat) const {
    ShowOn(AffectedRenderers, mat, NameOf(SharedMaterial.get()));
}

// ReplaceSharedMaterial and ApplyOcclusion show another material before calling this, so no slot
// of theirs is left on the destroyed copy.
void MatIllumOcc::Occluded::DropPrivateCopy() {
    if (Material* own = OccMaterial.get()) engine::World::Current().DestroyImmediate(own);
    OccMaterial = nullptr;
}

void MatIllumOcc::Occluded::ReplaceSharedMaterial(Material* mat) {
    if (!mat) return;
    // Taken by value before the assignment: the slots still carry the outgoing name, and a lookup
    // by the new one could miss them.
    std::string previous = NameOf(SharedMaterial.get());
    SharedMaterial = mat;
    ShowOn(AffectedRenderers, mat, previous);
    DropPrivateCopy();
}

Material* MatIllumOcc::GetLiveryMaterial() const {
    return OccludedParts.empty() ? nullptr : OccludedParts[0].SharedMaterial.get();
}

void MatIllumOcc::SetNewLiveryMaterial(std::string_view liveryName) {
    CommonMatManager* mm = Useful::UseMatManager.get();
    if (OccludedParts.empty() || !mm) {
        engine::Log::Debug("MatIllumOcc on '{}': no livery group or no material manager for '{}'", name(),
                           liveryName);
        return;
    }
    // A null result leaves the present livery in place.
    if (Material* m = mm->GetLiveryMaterial(liveryName)) OccludedParts[0].ReplaceSharedMaterial(m);
}

void MatIllumOcc::SetNewColoredMaterial(std::span<const float> hsbg) {
    CommonMatManager* mm = Useful::UseMatManager.get();
    if (OccludedParts.empty() || !mm) {
        engine::Log::Debug("MatIllumOcc on '{}': no livery group or no material manager for a colour",
                           name());
        return;
    }
    if (Material* m = mm->GetColoredMaterial(OccludedParts[0].SharedMaterial.get(), hsbg))
        OccludedParts[0].ReplaceSharedMaterial(m);
}

void MatIllumOcc::SetNewInteriorMaterial(std::string_view materialName) {
    CommonMatManager* mm = Useful::UseMatManager.get();
    Material* m = mm ? mm->LoadMaterialFromResources(materialName) : nullptr;
    if (!m) return;
    // The outgoing name is needed as in ReplaceSharedMaterial. Interior renderers are not among
    // the groups ApplyOcclusion darkens, so there is no private copy to drop.
    std::string previous = NameOf(InteriorSharedMaterial.get());
    InteriorSharedMaterial = m;
    ShowOn(InteriorAffectedRenderers, m, previous);
}

void MatIllumOcc::FindAndReplaceOccludedPartRenderer(Renderer* oldRenderer, Renderer* newRenderer) {
    if (!oldRenderer || !newRenderer) return;
    for (Occluded& part : OccludedParts) {
        for (auto& ref : part.AffectedRenderers) {
            if (ref.get() != oldRenderer) continue;
            // The new renderer first takes over what the old one shows now, darkened copies
            // included; only then does the old one return to the undarkened material. Once the
            // reference is swapped, later darkness reaches the new renderer alone. The search ends
            // at the first match.
            newRenderer->SetSharedMaterials(oldRenderer->sharedMaterials());
            Material* shared = part.SharedMaterial.get();
            ForGroupSlots(*oldRenderer, NameOf(shared), [shared] { return shared; });
            ref = newRenderer;
            return;
        }
    }
}

// ---- occlusion levels and depth

Vector2 MatIllumOcc::OcclusionFactors(int level, int boostAmbient, float occlusion, float fullLight,
                                      float fullAmbient) {
    // With fullLight 0.2, level 2 is halfway to level 4 and gives a target of 0.6; level 4 gives
    // 0.2.
    float lightTarget =
        Mathf::Lerp(1, fullLight, Mathf::InverseLerp(0, FullLightLevel, static_cast<float>(level)));
    // A nonzero boost replaces the level's ambient target and is at least 1 when read from a name,
    // so it never dims. Without one, level 4 and fullAmbient 0.4 give 3/8 of the way from 1 to
    // 0.4, which is 0.775.
    float ambientTarget =
        boostAmbient != 0
            ? static_cast<float>(boostAmbient)
            : Mathf::Lerp(1, fullAmbient,
                          Mathf::InverseLerp(FirstAmbientLevel, FullAmbientLevel, static_cast<float>(level)));
    // Depth blends from unchanged to the target: a light target of 0.2 at depth 0.5 gives 0.6.
    return {Mathf::Lerp(1, lightTarget, occlusion), Mathf::Lerp(1, ambientTarget, occlusion)};
}

float MatIllumOcc::DepthAlongOccluder(float length, float halfLength, float s) {
    // From the vehicle's front touching one end to its rear leaving the other. A 20 m box and a
    // half length of 5 m give a reach of 15: s = -15 is depth 0, the centre 0.5 and s = 15 depth
    // 1.
    float reach = length / 2 + halfLength;
    return Mathf::InverseLerp(-reach, reach, s);
}

bool MatIllumOcc::ReadOccluderLevels(std::string_view name, int& level, int& boostAmbient) {
    // Checking the later of the two indices covers the earlier one as well.
    if (name.size() <= static_cast<size_t>(IdxCharBoostAmbLevel)) return false;
    // The cast matters because isdigit is undefined for negative char values, which non-ASCII
    // names can contain.
    auto digit = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; };
    char l = name[IdxCharOccLevel], b = name[IdxCharBoostAmbLevel];
    if (!digit(l) || !digit(b)) return false;
    level = l - '0';
    boostAmbient = b - '0';
    return true;
}

Vector2 MatIllumOcc::CrtFactors() const {
    if (crtOcclusion <= 0) return {1, 1};
    return OcclusionFactors(levelOcclusion, levelBoostAmbient, crtOcclusion, FullOccLightStrength,
                            FullOccAmbientStrength);
}

// Sets the depth outright instead of measuring it. With the default strengths, level 4 without
// boost gives factors of 0.2 for light and 0.775 for ambient.
void MatIllumOcc::SetOccluded(int level, int boostAmbient) {
    crtOcclusion = level != 0 ? 1.0f : 0.0f;
    levelOcclusion = level;
    levelBoostAmbient = boostAmbient;
    ApplyOcclusion(true);
}

void MatIllumOcc::OnOutOfProxyParent() {
    SetOccluded(0, 0);
}

bool MatIllumOcc::IsUsableOccluder(const engine::Collider& trigger) {
    if (!trigger.gameObject()->CompareTag(OcclusionTag)) return false;
    if (OwnLevelOcclusion <= 0) return true;
    // The list of own occluders is copied once, when first needed; later changes to the proxy's
    // list are not seen here.
    if (!ownTriggerOccCopied) {
        ownTriggerOccCopied = true;
        if (PhysSystem* body = physSystem.get())
            if (ProxyColliders* proxy = body->ProxyColl()) ownTriggerOcc = proxy->Occluders;
    }
    for (const auto& own : ownTriggerOcc)
        if (own.get() == &trigger) return false;
    return true;
}

void MatIllumOcc::OnTriggerEnter(engine::Collider* other) {
    if (!other || other == triggerOcc.get() || !IsUsableOccluder(*other)) return;
    int level = 0, boost = 0;
    const std::string& triggerName = other->gameObject()->name();
    if (!ReadOccluderLevels(triggerName, level, boost)) {
        engine::Log::Once("occluder-name:" + triggerName, engine::LogLevel::Warning,
                          "Occluder '{}' carries no level (a digit at {} and {}): not an occluder",
                          triggerName, IdxCharOccLevel, IdxCharBoostAmbLevel);
        return;
    }
    // Of overlapping occluders the one with the lower level (not 0) darkens.
    if (levelOcclusion != 0 && levelOcclusion < level) return;
    // At level 4 an occluder of level 6 has been turned away above, while one of level 2 or
    // another of level 4 takes over. The materials change only when UpdateOcclusion next applies a
    // depth.
    levelOcclusion = level;
    levelBoostAmbient = boost;
    // Depth is measured along boxes only; another collider shape gives null here, and
    // UpdateOcclusion then returns at once.
    triggerOcc = dynamic_cast<engine::BoxCollider*>(other);
}

void MatIllumOcc::UpdateOcclusion() {
    engine::BoxCollider* box = triggerOcc.get();
    if (!box) return;
    if (PhysSystem* body = physSystem.get(); body && body->Mobility == PhysSystem::MobilityState::Immobilized)
        return;
    engine::Transform* t = box->transform();
    // The collider's size is local, so the scale brings it to world metres, the unit of s.
    float length = box->size().z * t->lossyScale().z;
    // Signed distance along the box's forward axis: negative on the entrance side, positive
    // towards the far end.
    float s = Vector3::Dot(t->forward(), transform()->position() - t->position());
    float depth = DepthAlongOccluder(length, HalfLengthOcc, s);
    if (std::fabs(s) > length / 2 + MaxRadiusOcc) {
        // Out of the box's length: backed out at the entrance it is lit again, through the far end it
        // stays as dark as it got.
        if (depth <= 0) levelOcclusion = levelBoostAmbient = 0;
        // MaxRadiusOcc is at least HalfLengthOcc, so beyond this limit the depth has already
        // reached 0 or 1 and no vehicle is left half dark. The depth is now settled, which is why
        // shared copies are asked for.
        crtOcclusion = depth;
        triggerOcc = nullptr;
        ApplyOcclusion(true);
    } else if (std::fabs(depth - crtOcclusion) > MinDepthChange) {
        // The comparison is with the depth last applied, so slow movement adds up until it counts.
        // With a reach of 15 m, 0.025 means a step of 0.75 m. Private copies keep these passing
        // depths out of the shared cache.
        crtOcclusion = depth;
        ApplyOcclusion(false);
    }
}

void MatIllumOcc::ApplyOcclusion(bool tryUseCommonMat) {
    if (crtOcclusion <= 0) {
        for (Occluded& part : OccludedParts) {
            part.Show(part.SharedMaterial.get());
            part.DropPrivateCopy();
        }
    } else {
        Vector2 f = CrtFactors();
        CommonMatManager* mm = Useful::UseMatManager.get();
        for (Occluded& part : OccludedParts) {
            Material* shared = part.SharedMaterial.get();
            if (!shared) continue;
            // Null while moving, without a manager or when the manager has none to give; the group
            // then falls back to its private copy.
            Material* common = tryUseCommonMat && mm
                                   ? mm->GetOccludedMaterial(shared, f.x, f.y, part.CanCreateCommonMaterial)
                                   : nullptr;
            if (common) {
                part.Show(common);
                part.DropPrivateCopy();
                continue;
            }
            // The copy is made and put into the slots once; later calls only adjust that same
            // material.
            if (!part.OccMaterial) {
                part.OccMaterial = engine::NewAsset<Material>(*shared);
                part.Show(part.OccMaterial.get());
            }
            CommonMatManager::SetMaterialOcclusion(part.OccMaterial.get(), shared, f.x, f.y);
        }
    }
    // Carried items take the depth and levels as they are, but work out their factors from their
    // own strengths. The call recurses, so an item with an open hold passes the darkness further
    // down; the test against this stops a vehicle listed in its own hold from recursing into
    // itself.
    if (CargoBay* bay = OwnOpenCargoBay.get()) {
        for (const CargoBay::StowedItem& stowed : bay->Items) {
            CargoItem* item = stowed.Item.get();
            MatIllumOcc* carried = item ? item->GetComponent<MatIllumOcc>() : nullptr;
            if (!carried || carried == this) continue;
            carried->crtOcclusion = crtOcclusion;
            carried->levelOcclusion = levelOcclusion;
            carried->levelBoostAmbient = levelBoostAmbient;
            carried->ApplyOcclusion(tryUseCommonMat);
        }
    }
}

// ---- lifecycle

void MatIllumOcc::Start() {
    SetUpShadow();
    // The body and its damage model also decide for vehicles without a shadow: an immobilised body keeps
    // its darkness, and its own holds never darken it.
    damageable = GetComponentInParent<Damageable>();
    physSystem = GetComponentInParent<PhysSystem>();
    // UpdateOcclusion relies on this: with a smaller radius it could let go of the occluder while
    // the depth was still between 0 and 1.
    MaxRadiusOcc = std::max(MaxRadiusOcc, HalfLengthOcc);
}

void MatIllumOcc::Update() {
    if (perFrameStopped) return;
    // Goes first so that the shadow, which fades inside occluders, works with this frame's depth.
    UpdateOcclusion();
    UpdateShadowMesh();
}

void MatIllumOcc::OnDestroy() {
    if (engine::GameObject* shadow = ShadowObject()) {
        // The mesh is reached through the shadow's mesh filter, so it is destroyed ahead of the
        // object.
        if (engine::Mesh* mesh = shadowMesh->sharedMesh()) world().Destroy(mesh);
        world().Destroy(shadow);
    }
    // Only the private copies are owned here; shared and common materials may be in use on other
    // vehicles and are left alone.
    for (Occluded& part : OccludedParts) part.DropPrivateCopy();
}
