/*
 * Draws arrows, icons and labels on the screen for objects in the world. OneTimeInit registers
 * with the camera system, whose move callback then places the markers one after another. AddMarker
 * chooses type data, visual flags and templates from the target's class and makes the instances
 * hidden; the first placement shows them. Placement projects the target into the viewport, clips
 * it to the screen edge and then scales, tilts or spins the icon as the marker's flags say.
 * Callers refer to a marker by its id or its target, and the clipping shares the half sizes taken
 * with the camera.
 */
#include "displays/MarkersDisplay.h"

#include <cmath>

#include "ai/TrafficManager.h"
#include "cargo/AircraftTanker.h"
#include "cargo/CargoItem.h"
#include "cargo/SkyHookItem.h"
#include "combat/AimPoint.h"
#include "combat/MissilePhysics.h"
#include "displays/FollowCams.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/math/Mathf.h"
#include "engine/render/Camera.h"
#include "engine/ui/UISprite.h"
#include "flight/AircraftPhysics.h"
#include "foundation/Useful.h"
#include "ground/PersonPhysics.h"
#include "missions/checkpoints/Checkpoint.h"
#include "missions/checkpoints/CheckpointTrigger.h"

using namespace engine;

ENGINE_COMPONENT(MarkersDisplay);

namespace {
using VT = MarkersDisplay::VisualType;
using TT = MarkersDisplay::TargetType;

constexpr int kCallOrder = 2;
constexpr float kSideEdgeBand = 0.1f;  // |Y| below this counts as lying toward a side edge
constexpr float kSpinDegreesPerUnit = 90;
constexpr float kLeastDirectionSq = 0.01f;
constexpr float kDirectionScale = 1000;
constexpr float kFallbackUIHeight = 720;

constexpr uint16_t Bits(std::initializer_list<VT> flags) {
    uint16_t v = 0;
    for (VT f : flags) v |= static_cast<uint16_t>(f);
    return v;
}
// These pin the combined values at compile time, so renumbering a flag in the enum stops the build
// here. ScaleAtDistance, for example, adds 32 to 131 and gives 163.
static_assert(Bits({VT::ShowAllBasic, VT::DrawWhenOutside}) == 131);
static_assert(Bits({VT::ShowAllBasic, VT::DrawWhenOutside, VT::ScaleAtDistance}) == 163);
static_assert(Bits({VT::ShowAllBasic, VT::ScaleWhenTilted}) == 67);
static_assert(Bits({VT::ShowAllBasic, VT::ShowLabel, VT::AdjustLabelPos, VT::DrawWhenOutside}) == 143);
static_assert(Bits({VT::ShowAllBasic, VT::DrawWhenOutside, VT::Spin}) == 387);
static_assert(Bits({VT::ShowAllBasic, VT::ShowLabel, VT::DrawWhenOutside}) == 135);
static_assert(Bits({VT::ShowTarget, VT::KeepVertical, VT::ScaleAtDistance}) == 50);

// Where a target's class puts its marker.
struct Kind {
    // Looked up in TargetTypesData; the entry found supplies the Prefabs list that icon indexes.
    TT type;
    uint16_t visual;
    bool arrow;
    int icon;  // -1: none
};

// Degrees from screen-up to the 2D direction, 0 .. 180.
float AngleFromUp(float x, float y) {
    // The result has no side: (1, 0) and (-1, 0) both give 90, and the caller adds the sign.
    const float len = std::sqrt(x * x + y * y);
    if (len < 1e-12f) return 0;
    // Rounding can push the quotient just past 1, where acos has no result, hence the clamp.
    return std::acos(Mathf::Clamp(y / len, -1.0f, 1.0f)) * Mathf::Rad2Deg;
}

void SetScreenRotation(Transform* t, float degrees) {
    Vector3 e = t->localEulerAngles();
    t->SetLocalEulerAngles({e.x, e.y, degrees});
}
}  // namespace

void MarkersDisplay::Marker::SetVisualFlag(VisualType flag, bool on, bool alterUIItems) {
    const uint16_t bit = static_cast<uint16_t>(flag);
    // The bit changes in either case. With alterUIItems false, an instance already on screen keeps
    // its active state, because placement applies the show flags to the instances only the first
    // time.
    Visual = on ? (Visual | bit) : (Visual & ~bit);
    if (!alterUIItems) return;
    if (flag == VT::ShowLabel) {
        if (UILabel* label = Label.get()) label->SetEnabled(on);
    } else if (flag == VT::ShowTarget) {
        if (GameObject* icon = InstTarget.get()) icon->SetActive(on);
    } else if (flag == VT::ShowArrow) {
        if (GameObject* arrow = InstArrow.get()) arrow->SetActive(on);
    }
}

void MarkersDisplay::Marker::DestroyInstances() {
    for (GameObject* go : {InstArrow.get(), InstTarget.get()})
        if (go) go->world().Destroy(go);
    InstArrow = nullptr;
    InstTarget = nullptr;
    // The label belongs to one of the instances just destroyed, so only the reference is cleared.
    Label = nullptr;
}

void MarkersDisplay::OneTimeInit() {
    markers = ArrayR<Marker>(0, 4);
    FollowCams* cams = Useful::UseFollowCams.get();
    if (!cams) {
        Log::Debug("Markers display: no camera system to follow");
        return;
    }
    if (registered) return;
    cams->AddCamPosMoveReceiver(
        gameObject(), FollowCams::CamPosMoveDelegate(this, &MarkersDisplay::UpdateOnCamMoved), kCallOrder);
    registered = true;
}

void MarkersDisplay::OnDestroy() {
    if (!registered) return;
    // The camera system may have gone first, in which case there is nothing to deregister from.
    if (FollowCams* cams = Useful::UseFollowCams.get())
        cams->RemCamPosMoveReceiver(FollowCams::CamPosMoveDelegate(this, &MarkersDisplay::UpdateOnCamMoved));
    registered = false;
}

const Color* MarkersDisplay::RelationColor(Relation relation) {
    const int idx = static_cast<int>(relation);
    // The pointer leads into ColorsRelation, so use it at once rather than keep it across a change
    // to that list.
    if (idx >= 0 && idx < static_cast<int>(ColorsRelation.size())) return &ColorsRelation[idx];
    if (!badColorReported)
        Log::Debug("Markers display: no relation colour {} ({} listed); markers keep their own colours", idx,
                   ColorsRelation.size());
    badColorReported = true;
    return nullptr;
}

GameObject* MarkersDisplay::MakeInstance(GameObject* tpl, Marker& marker, const Color* color) {
    Transform* parent = ParentMarkers.get();
    GameObject* inst = world().Instantiate(*tpl, parent, false);
    if (color) {
        for (UISprite* sprite : inst->GetComponentsInChildren<UISprite>(true)) sprite->SetColor(*color, true);
        for (UILabel* label : inst->GetComponentsInChildren<UILabel>(true)) label->SetColor(*color);
    }
    // An instance without a label leaves marker.Label alone. AddMarker makes the arrow before the
    // icon, so when both carry a label the icon's is the one kept.
    if (UILabel* label = inst->GetComponentInChildren<UILabel>(true)) marker.Label = label;
    return inst;
}

// The meaning of variant depends on the target's class: for aircraft any nonzero value adds an
// arrow and takes icon 1, for missiles it is the icon index, and for the traffic manager it is the
// signal emitter index. Other classes ignore it. An id comes back even for a null or unknown
// target, whose marker has no instances.
int MarkersDisplay::AddMarker(Component* target, int variant, Relation relation) {
    Marker m;
    m.UniqueId = nextUniqueId++;
    m.Target = target;
    m.FocalTrans = target ? target->transform() : nullptr;
    m.Relation = relation;
    m.Visual = static_cast<uint16_t>(VT::ShowAllBasic);

    Kind kind{TT::Checkpoint, Bits({VT::ShowAllBasic}), false, -1};
    bool known = true;
    if (auto* cp = dynamic_cast<Checkpoint*>(target)) {
        m.FocalTrans = cp->FocalTrans();
        auto* trigger = dynamic_cast<CheckpointTrigger*>(cp);
        if (trigger && cp->TypeCheckpoint == Checkpoint::CheckType::Trigger &&
            trigger->Trigger == CheckpointTrigger::TriggerType::MapMarker) {
            kind = {TT::MapMarker, Bits({VT::ShowAllBasic, VT::DrawWhenOutside}), true, -1};
            // The map marker takes the neutral colour whatever relation the caller passed.
            m.Relation = Relation::Neutral;
        } else if (cp->TypeCheckpoint == Checkpoint::CheckType::Flag) {
            kind = {TT::Checkpoint, Bits({VT::ShowAllBasic, VT::DrawWhenOutside, VT::ScaleAtDistance}), false,
                    0};
        } else {
            kind = {TT::Checkpoint, Bits({VT::ShowAllBasic, VT::DrawWhenOutside}), true, -1};
        }
    } else if (auto* aim = dynamic_cast<AimPoint*>(target)) {
        const bool orbit = aim->TypeAimPoint == AimPoint::TypeAim::Orbit;
        kind = {TT::AimPoint,
                orbit ? Bits({VT::ShowAllBasic, VT::ScaleWhenTilted})
                      : Bits({VT::ShowAllBasic, VT::DrawWhenOutside}),
                false, static_cast<int>(aim->TypeAimPoint)};
    } else if (dynamic_cast<AircraftPhysics*>(target)) {
        kind = {TT::Aircraft,
                Bits({VT::ShowAllBasic, VT::ShowLabel, VT::AdjustLabelPos, VT::DrawWhenOutside}),
                variant != 0, variant != 0 ? 1 : 0};
    } else if (dynamic_cast<MissilePhysics*>(target)) {
        kind = {TT::Missile, Bits({VT::ShowAllBasic, VT::DrawWhenOutside, VT::Spin}), false, variant};
    } else if (dynamic_cast<AircraftTanker*>(target)) {
        kind = {TT::Aircraft, Bits({VT::ShowAllBasic, VT::ShowLabel, VT::DrawWhenOutside}), false, 0};
    } else if (auto* traffic = dynamic_cast<TrafficManager*>(target)) {
        // One signal marker at a time.
        RemoveMarker(target);
        kind = {TT::Signal, Bits({VT::ShowAllBasic, VT::DrawWhenOutside}), false, 0};
        // Cleared so that a bad emitter index leaves no transform to follow; PlaceMarker then
        // returns early and the icon stays hidden.
        m.FocalTrans = nullptr;
        if (variant >= 0 && variant < static_cast<int>(traffic->SignalEmitters.size())) {
            m.FocalTrans = traffic->SignalEmitters[variant].Source;
        } else {
            if (!badEmitterReported)
                Log::Debug("Markers display: no signal emitter {} ({} listed); the marker is not placed",
                           variant, traffic->SignalEmitters.size());
            badEmitterReported = true;
        }
    } else if (dynamic_cast<PersonPhysics*>(target)) {
        kind = {TT::Person, Bits({VT::ShowTarget, VT::KeepVertical, VT::ScaleAtDistance}), false, 0};
    } else if (dynamic_cast<CargoItem*>(target) || dynamic_cast<SkyHookItem*>(target)) {
        kind = {TT::CargoItem, Bits({VT::ShowAllBasic, VT::DrawWhenOutside}), false, 0};
    } else {
        known = false;  // an invisible marker: no data, no instances
    }

    if (known) {
        m.Visual = kind.visual;
        for (size_t i = 0; i < TargetTypesData.size(); ++i)
            if (TargetTypesData[i].Type == kind.type) {
                m.TargetData = static_cast<int>(i);
                break;
            }
        // Without type data GetPrefab returns null, so such a marker has no icon, though it can
        // still get an arrow.
        if (m.TargetData < 0)
            Log::Debug("Markers display: no type data for target type {}", static_cast<int>(kind.type));
        const Color* color = RelationColor(m.Relation);
        if (kind.arrow)
            if (GameObject* tpl = PrefabArrow.get()) {
                m.InstArrow = MakeInstance(tpl, m, color);
                m.YScaleCoef = 1;
            }
        if (kind.icon >= 0)
            if (GameObject* tpl = GetPrefab(m, kind.icon)) {
                m.InstTarget = MakeInstance(tpl, m, color);
                const Vector3 s = tpl->transform()->localScale();
                // Keeps the template's proportions for ScaleIcon, which sets both axes from one
                // number. A template scaled (2, 3) gives 1.5, so an icon scale of 0.5 becomes
                // (0.5, 0.75). A zero x would divide by zero, so 1 is used.
                m.YScaleCoef = s.x != 0 ? s.y / s.x : 1;
            }
    }
    // Hidden until the first camera move places them.
    for (GameObject* go : {m.InstArrow.get(), m.InstTarget.get()})
        if (go) go->SetActive(false);
    if (UILabel* label = m.Label.get()) label->SetEnabled(false);
    m.isFirstUpdateToCome = true;
    markers.Add(m);
    return m.UniqueId;
}

bool MarkersDisplay::RemoveMarker(int uniqueId) {
    for (int i = 0; i < markers.Count(); ++i)
        if (markers[i].UniqueId == uniqueId) {
            markers[i].DestroyInstances();
            markers.RemAt(i);
            return true;
        }
    return false;
}

bool MarkersDisplay::RemoveMarker(const Component* target) {
    // A null would otherwise match a marker that was added without a target.
    if (!target) return false;
    // Only the first marker of the target goes; a target with several needs a call for each.
    for (int i = 0; i < markers.Count(); ++i)
        if (markers[i].Target.get() == target) {
            markers[i].DestroyInstances();
            markers.RemAt(i);
            return true;
        }
    return false;
}

void MarkersDisplay::RemoveAllMarkersOfType(TargetType type) {
    // Backwards, so that a removal does not make the loop pass over the marker that follows.
    for (int i = markers.Count() - 1; i >= 0; --i)
        if (TypeOf(markers[i]) == type) {
            markers[i].DestroyInstances();
            markers.RemAt(i);
        }
}

// The first map marker outlives this call with its id and instances, while the rest are destroyed.
// It is copied out before the list is cleared and added again afterwards; its instances must not
// be destroyed in between, since the copy refers to the same ones.
void MarkersDisplay::RemoveAllMarkers() {
    Marker kept;
    bool keep = false;
    for (int i = 0; i < markers.Count(); ++i) {
        if (!keep && TypeOf(markers[i]) == TT::MapMarker) {
            kept = markers[i];
            keep = true;
            continue;
        }
        markers[i].DestroyInstances();
    }
    markers.Clear(true, true);
    if (keep) markers.Add(kept);
}

MarkersDisplay::Marker* MarkersDisplay::GetMarker(int uniqueId) {
    for (int i = 0; i < markers.Count(); ++i)
        if (markers[i].UniqueId == uniqueId) return &markers[i];
    return nullptr;
}

const MarkersDisplay::TargetTypeData* MarkersDisplay::GetTargetTypeData(TargetType type) const {
    for (const auto& d : TargetTypesData)
        if (d.Type == type) return &d;
    return nullptr;
}

MarkersDisplay::TargetType MarkersDisplay::TypeOf(const Marker& marker) const {
    // A marker without type data counts as a checkpoint, so RemoveAllMarkersOfType for checkpoints
    // takes it too.
    return marker.TargetData >= 0 ? TargetTypesData[marker.TargetData].Type : TT::Checkpoint;
}

GameObject* MarkersDisplay::GetPrefab(const Marker& marker, int variant) const {
    if (marker.TargetData < 0 || variant < 0) return nullptr;
    const auto& prefabs = TargetTypesData[marker.TargetData].Prefabs;
    return variant < static_cast<int>(prefabs.size()) ? prefabs[variant].get() : nullptr;
}

void MarkersDisplay::RefreshMarkerVisual(const Component* target, VisualType visualFlag, bool flagOn) {
    for (int i = 0; i < markers.Count(); ++i)
        if (markers[i].Target.get() == target) {
            // Applied to the instances as well, so a show flag takes effect at once, and only for
            // the target's first marker.
            markers[i].SetVisualFlag(visualFlag, flagOn, true);
            return;
        }
}

// ---- placement

bool MarkersDisplay::ClipIndicatorInsideScreen(Transform* indicator, const Vector3& v, bool drawWhenOutside,
                                               bool rotate) {
    // Projection mirrors points behind the camera through the screen centre. The sign turns them
    // back, so the edge position and the arrow point the right way.
    const float s = v.z >= 0 ? 1.0f : -1.0f;
    // From viewport 0 .. 1 to units around the screen centre: with wOver2 at 640, v.x of 0.75
    // gives 320 and 0.5 gives 0.
    const float x = (2 * v.x - 1) * wOver2;
    const float y = (2 * v.y - 1) * hOver2;
    // The slope of the line from the centre to the target. Above the aspect ratio it leaves
    // through a side edge, otherwise through the top or bottom. A y near zero takes the largest
    // value instead of dividing, which puts the edge point at practically zero height.
    const float a = std::fabs(y) < kSideEdgeBand ? Mathf::MaxValue : std::fabs(x / y);
    bool outside = false;
    Vector2 edge;
    if (a > aspect) {
        outside = s < 0 || std::fabs(x) >= wOver2;
        // On a 1280 by 720 screen a target at (1280, 320) has a = 4, above 1.78, and lands at
        // (640, 160), on the same line from the centre.
        edge = {s * Mathf::Sign(x) * wOver2, s * Mathf::Sign(y) * wOver2 / a};
    } else {
        outside = s < 0 || std::fabs(y) >= hOver2;
        // Here a target at (360, 720) has a = 0.5 and lands at (180, 360) on the top edge.
        edge = {a * s * Mathf::Sign(x) * hOver2, s * Mathf::Sign(y) * hOver2};
    }
    // Positive z rotation turns counter-clockwise, so a target to the right needs a negative
    // angle: straight right gives -90.
    if (rotate) SetScreenRotation(indicator, -AngleFromUp(s * x, s * y) * Mathf::Sign(s * x));
    const float z = indicator->localPosition().z;
    if (outside) {
        // Without the edge the indicator waits just off the right edge.
        if (!drawWhenOutside) edge = {2 * wOver2, 0};
        indicator->SetLocalPosition({edge.x, edge.y, z});
        // False means the point itself is off the screen, also when the indicator has been put on
        // the edge.
        return false;
    }
    indicator->SetLocalPosition({x, y, z});
    return true;
}

void MarkersDisplay::UpdateOnCamMoved(FollowCams& followCams) {
    if (!cam) {
        cam = followCams.MainCamera();
        if (!cam) return;
        // The sizes are read only together with the camera, so a later change of screen size is
        // not picked up while cam is set. An aspect of 16/9 and a height of 720 give half sizes of
        // 640 and 360.
        aspect = Useful::UseScreenAspect > 0 ? Useful::UseScreenAspect : cam->aspect();
        hOver2 = 0.5f * (Useful::UseUIScreenHeight > 0 ? Useful::UseUIScreenHeight : kFallbackUIHeight);
        wOver2 = aspect * hOver2;
    }
    for (int i = 0; i < markers.Count(); ++i) PlaceMarker(markers[i]);
}

void MarkersDisplay::PlaceMarker(Marker& m) {
    Transform* focal = m.FocalTrans.get();
    if (!m.Target || !focal) return;  // a target gone: the marker stays but is not placed
    if (m.isFirstUpdateToCome) {
        m.isFirstUpdateToCome = false;
        // The flags are read now rather than in AddMarker, so changes made to them before the
        // first placement count.
        if (GameObject* arrow = m.InstArrow.get()) arrow->SetActive(m.GetVisualFlag(VT::ShowArrow));
        if (GameObject* icon = m.InstTarget.get()) icon->SetActive(m.GetVisualFlag(VT::ShowTarget));
        if (UILabel* label = m.Label.get()) label->SetEnabled(m.GetVisualFlag(VT::ShowLabel));
    }
    const Vector3 v = cam->WorldToViewportPoint(focal->position());
    // Arrows stay at the edge when the target is off screen, whatever DrawWhenOutside says; that
    // flag governs only the icon.
    if (GameObject* arrow = m.InstArrow.get(); arrow && m.GetVisualFlag(VT::ShowArrow))
        ClipIndicatorInsideScreen(arrow->transform(), v, true, true);
    GameObject* iconGo = m.InstTarget.get();
    // The steps below work on the icon, so a marker with only an arrow is finished here.
    if (!iconGo || !m.GetVisualFlag(VT::ShowTarget)) return;
    Transform* icon = iconGo->transform();
    ClipIndicatorInsideScreen(icon, v, m.GetVisualFlag(VT::DrawWhenOutside), false);
    // These three exclude one another and the first flag set wins, so an icon scaled by distance
    // is not also flattened by tilt.
    if (m.GetVisualFlag(VT::ScaleAtDistance)) {
        ScaleIcon(m, icon, v.z);
    } else if (m.GetVisualFlag(VT::ScaleWhenTilted)) {
        // A flat symbol seen edge-on shrinks vertically.
        Vector3 s = icon->localScale();
        // The dot product is 1 when the camera looks straight down on the symbol, 0.5 at 60
        // degrees of tilt and 0 edge-on. Height is taken from s.x, not from the old height, so the
        // shrinking does not build up over calls.
        icon->SetLocalScale({s.x, s.x * Vector3::Dot(-cam->transform()->forward(), focal->up()), s.z});
    } else if (m.GetVisualFlag(VT::AdjustLabelPos)) {
        if (UILabel* label = m.Label.get()) {
            // Toward the screen centre side of the icon.
            const Vector3 p = icon->localPosition();
            const float z = label->transform()->localPosition().z;
            label->transform()->SetLocalPosition(
                {-Mathf::Sign(p.x) * LabelOffset.x, -Mathf::Sign(p.y) * LabelOffset.y, z});
        }
    }
    if (m.GetVisualFlag(VT::Spin)) {
        if (auto* missile = dynamic_cast<MissilePhysics*>(m.Target.get())) {
            // A parameter of 2 over a 0.02 s frame turns the icon by 3.6 degrees.
            const float turn = missile->MarkerThreatParam * Time::deltaTime() * kSpinDegreesPerUnit;
            SetScreenRotation(icon, Useful::ClampAngle(icon->localEulerAngles().z + turn, 0));
            // Leaves before the lean below, which would overwrite the spin angle.
            return;
        }
    }
    if (m.GetVisualFlag(VT::KeepVertical)) LeanIcon(m, icon);
}

void MarkersDisplay::ScaleIcon(Marker& m, Transform* icon, float depth) {
    const int idx = m.TargetData >= 0 ? TargetTypesData[m.TargetData].IdxScaleFactors : 0;
    if (idx < 0 || idx >= static_cast<int>(ScaleFactors.size())) {
        if (!badScaleReported)
            Log::Debug("Markers display: no scale entry {} ({} listed); the icon keeps its scale", idx,
                       ScaleFactors.size());
        badScaleReported = true;
        return;
    }
    const Vector4 f = ScaleFactors[idx];  // near, far, near scale, far scale
    // With near 100, far 1100, near scale 1 and far scale 0.2, a depth of 600 is halfway and gives
    // 0.6. A target level with or behind the camera takes the far scale.
    const float s = depth <= 0 ? f.w : Mathf::Lerp(f.z, f.w, Mathf::InverseLerp(f.x, f.y, depth));
    icon->SetLocalScale({s, s * m.YScaleCoef, icon->localScale().z});
}

// The icon leans with the target's up as the camera sees it.
void MarkersDisplay::LeanIcon(Marker& m, Transform* icon) {
    const Transform* camT = cam->transform();
    // Dropping the part of the target's up along the view direction leaves the lean as it appears
    // on screen.
    const Vector3 up = Vector3::ProjectOnPlane(m.FocalTrans->up(), camT->forward());
    const float angle = Vector3::Angle(camT->up(), up);
    // The angle has no side, so the camera's right supplies it: a target leaning right turns the
    // icon clockwise, which is negative.
    SetScreenRotation(icon, -angle * Mathf::Sign(Vector3::Dot(camT->right(), up)));
}

// Places an indicator owned by the caller, outside the marker list. It needs the camera found by
// UpdateOnCamMoved, so it answers false until a camera move has supplied one.
bool MarkersDisplay::RefreshExternalIndicator(Transform* indicator, const Vector3& worldPoint,
                                              const Vector3& worldRightDir, float lerp) {
    if (!cam || !indicator) return false;
    // Taken before clipping, which overwrites the position; the blend at the end starts from here.
    const Vector3 p0 = indicator->position();
    const Vector3 v = cam->WorldToViewportPoint(worldPoint);
    // On false the indicator has already been moved just off the right edge, without blending, and
    // keeps its rotation.
    if (!ClipIndicatorInsideScreen(indicator, v, false, false)) return false;
    // Viewport differences are small fractions, so they are enlarged before the length test. A
    // step of 0.0001 becomes 0.1, whose square of 0.01 is about the limit; anything shorter points
    // nearly along the view, and the old rotation is kept.
    Vector3 d = (cam->WorldToViewportPoint(worldPoint + worldRightDir) - v) * kDirectionScale;
    d.z = 0;
    if (d.sqrMagnitude() > kLeastDirectionSq) {
        const float angle = Vector3::Angle(Vector3::right, d);
        SetScreenRotation(indicator, d.y < 0 ? -angle : angle);
    }
    // A lerp of 1 jumps to the new place and 0 stays at the old one; values between smooth the
    // motion over repeated calls.
    indicator->SetPosition(Vector3::Lerp(p0, indicator->position(), lerp));
    return true;
}
