// The camera system's choice of view: the viewed body, its pivots, the flavour list, the field of view,
// the near camera and the clip planes.
#include "displays/FollowCams.h"

#include <algorithm>
#include <cmath>

#include "displays/CamViews.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/text/Format.h"
#include "foundation/CommonSFXManager.h"
#include "foundation/PhysSystem.h"
#include "foundation/Useful.h"

using namespace engine;

// Turns a request for a view into a camera state. ResetCamViews takes over a new body and settles
// the group, then SelectCamPivot or SelectNextCamPivot finds a pivot, and both end in SetCamPivot,
// which sets the start pose, field of view, flavour index and clip planes in that order. The
// flavour index outlives a change of body, so the next one can open in the same kind of view.
// Awake has to run first, because the clip plane code measures against the camera's planes read
// there.
ENGINE_COMPONENT(FollowCams);

namespace {
using F = CamPivot::Flavour;
using G = CamPivot::Grouping;
using C = CamPivot::Category;

// 1/60: a factor of 1 at 60 degrees.
constexpr float kLODPerDegree = 0.0167f;
// The floor takes over below about 6 degrees (0.1 / 0.0167).
constexpr float kMinLOD = 0.1f;
// A reduced near plane keeps the far one this many times further.
constexpr float kFarPerNear = 20000;
// The far camera starts this far inside the main far plane, never nearer than kFarCameraMinNear.
constexpr float kFarCameraOverlap = 1000;
constexpr float kFarCameraMinNear = 1000;
// The lens sphere of the surroundings test, as a fraction of the default near plane.
constexpr float kEnvSphereFactor = 0.75f;
// A contact holds the reduced near plane this long (real time).
constexpr float kClipHoldSeconds = 1;
}  // namespace

void FollowCams::Awake() {
    // Published before the camera lookup, so the rig can be found even when its object has no
    // camera.
    Useful::UseFollowCams = this;
    mainCamera = GetComponent<Camera>();
    if (Camera* cam = mainCamera.get()) {
        // These stay the reference for the clip modes: a far plane below defaultFarPlane is what
        // switches the far camera on.
        defaultNearPlane = cam->nearClipPlane;
        defaultFarPlane = cam->farClipPlane;
    } else {
        Log::Debug("FollowCams '{}': no camera on its object", name());
    }
    crtLimViewAngSide = LimitViewAngleSide;
    repositionThresholdSq = RepositionThreshold * RepositionThreshold;
    // Shape of the two contact spheres in front of the lens. With a PersonNearPlaneMed of 0.4 the
    // centres lie 0.16 to each side and 0.28 ahead with radius 0.3, so they overlap in the middle
    // and reach 0.58 ahead.
    personNearX = 0.4f * PersonNearPlaneMed;
    personNearZ = 0.7f * PersonNearPlaneMed;
    personNearRad = 0.75f * PersonNearPlaneMed;
    // The authored list counts up to its Invalid, or whole without one.
    numActiveFlavours = static_cast<int>(CamFlavours.size());
    for (int i = 0; i < static_cast<int>(CamFlavours.size()); ++i)
        if (CamFlavours[i] == F::Invalid) numActiveFlavours = i;
}

void FollowCams::OnDestroy() {
    // Cleared only while it still points here, so a rig that has registered itself since is kept.
    if (Useful::UseFollowCams.get() == this) Useful::UseFollowCams = nullptr;
}

Camera* FollowCams::MainCamera() const {
    return mainCamera.get();
}

void FollowCams::SetMainCamera(Camera* camera) {
    mainCamera = camera;
}

CamViews* FollowCams::Views() const {
    return views.get();
}

// ---- switching the viewed body

void FollowCams::ResetCamViews(CamViews* newViews, CamPivot::Flavour flavour, CamPivot::Grouping group) {
    CamViews* old = views.get();
    // The old body unloads while views still points to it. Passing the same body again skips the
    // unload but still selects a pivot anew.
    if (old && old != newViews) old->UnloadCamViews(*this);
    views = newViews;
    if (group == G::Any) {
        group = G::AircraftDefault;
        if (newViews) {
            // Views without a body count as type None and so end up in the person group. The
            // aircraft bit is tested first and wins if a type carries both.
            PhysSystem* body = newViews->Body();
            PhysTypeSystem type = body ? body->PhysType() : PhysTypeSystem::None;
            if (Any(type & PhysTypeSystem::Aircraft))
                group = G::AircraftDefault;
            else if (Any(type & PhysTypeSystem::Vehicle))
                group = G::VehicleBase;
            else
                group = G::PersonBase;
        }
    }
    groupPivots = group;
    trackOther = nullptr;
    // Back to full distance and height before a pivot is chosen, since SetCamPivot places a
    // floating camera with these factors.
    ReducedDistFactor = ReducedHeightFactor = 1;
    // The flavour index is left alone here, so a later body can still resume with it.
    if (!newViews) {
        crtPivot = nullptr;
        return;
    }
    G filter = G::Any;
    // A resumed flavour must belong to the new body's group, whereas one named by the caller is
    // taken from whichever group holds it.
    if (flavour == F::Invalid) {
        if (crtFlavourIdx < 0 || crtFlavourIdx >= static_cast<int>(CamFlavours.size())) {
            SelectNextCamPivot(true);
            return;
        }
        flavour = CamFlavours[crtFlavourIdx];
        filter = groupPivots;
    }
    // The body may lack the wanted flavour, or have it in another group; stepping on then finds a
    // view it does have.
    if (!SelectCamPivot(flavour, true, filter)) SelectNextCamPivot(true);
}

// On false nothing has changed: the old pivot stays current and the caller can try another
// flavour.
bool FollowCams::SelectCamPivot(CamPivot::Flavour flavour, bool setDefaultPos, CamPivot::Grouping useGroup) {
    CamViews* v = views.get();
    CamPivot* pivot = v ? v->FindCamPivotByFlavour(flavour) : nullptr;
    if (!pivot) return false;
    if (useGroup != G::Any && pivot->Group != useGroup) return false;
    SetCamPivot(pivot, setDefaultPos);
    return true;
}

CamPivot::Flavour FollowCams::SelectNextCamPivot(bool setDefaultPos) {
    CamViews* v = views.get();
    CamPivot* first = nullptr;
    // The first live pivot is the last resort of both searches below; without one there is nothing
    // to show and Invalid is returned.
    if (v)
        for (const auto& ref : v->Pivots)
            if ((first = ref.get())) break;
    if (!first) {
        crtPivot = nullptr;
        return F::Invalid;
    }

    // Groups other than the aircraft one step through the body's own pivot order; the aircraft
    // group follows the player's flavour list instead.
    if (groupPivots != G::AircraftDefault) {
        CamPivot* current = crtPivot.get();
        CamPivot* firstMember = nullptr;
        bool passedCurrent = false;
        for (const auto& ref : v->Pivots) {
            CamPivot* p = ref.get();
            if (!p || p->Group != groupPivots) continue;
            if (!firstMember) firstMember = p;
            // With members A, B, C and B current, A is passed, B sets the flag and C is selected.
            // With C current the loop runs out and the code below returns to A.
            if (passedCurrent) {
                SetCamPivot(p, setDefaultPos);
                return p->Flavo;
            }
            // Compared by flavour, not by pointer, because after a change of body the current
            // pivot still belongs to the old one.
            if (current && p->Flavo == current->Flavo) passedCurrent = true;
        }
        // The last member, or a current pivot outside the group: back to the group's first.
        CamPivot* target = firstMember ? firstMember : first;
        SetCamPivot(target, false);
        return target->Flavo;
    }

    const int count = std::min(numActiveFlavours, static_cast<int>(CamFlavours.size()));
    // One try per active entry, starting after the current one and ending on it, so the search
    // stops even if the body has none of these flavours.
    for (int tries = 0; tries < count; ++tries) {
        ++crtFlavourIdx;
        // With 4 active entries, index 3 steps to 4 and wraps to 0. An index of -1, stored for a
        // flavour outside the list, steps to 0 by itself.
        if (crtFlavourIdx >= count || crtFlavourIdx < 0) crtFlavourIdx = 0;
        F flavour = CamFlavours[crtFlavourIdx];
        if (SelectCamPivot(flavour, setDefaultPos, G::Any)) return flavour;
    }
    SetCamPivot(first, false);
    return first->Flavo;
}

// The pose and field of view are set while crtPivot is still the old one; the views are told after
// the change, and the clip planes come last.
void FollowCams::SetCamPivot(CamPivot* next, bool setDefaultPos) {
    if (!next) {
        crtPivot = nullptr;
        return;
    }
    const Vector3 p = next->Position();
    const bool inside = next->Categ == C::Interior;
    if (next->IsFloating) {
        distance = next->PrmDistance();
        height = next->PrmHeight();
        eulerAngleYOffset = 0;
        if (setDefaultPos) {
            Transform* rig = transform();
            // Only the heading is used, so a banked or pitched body does not tilt the starting
            // place. At heading 0, distance 20 and height 5 the camera starts 20 behind the pivot
            // on z and 5 above it.
            Vector3 back = Quaternion::Euler(0, next->EulerAngles().y, 0) * Vector3::forward;
            Vector3 at = p - back * DistanceReduced();
            at.y = p.y + HeightReduced();
            rig->SetPosition(at);
            rig->LookAt(p);
            reposCameraHeightDiff = reposCameraHeightDelta = 0;
        }
    } else {
        trackOther = nullptr;
        if (inside) {
            // The scale runs backwards: elasticity 0 gives 5 and elasticity 1 gives 0.1. Attached
            // views below take the raw value instead.
            elastCoef = Mathf::Lerp(MaxElastCoef, MinElastCoef, next->PrmElasticity());
            shakeOffset = shakeSpeed = Vector3::zero;
            Vector3 e = next->transform()->localEulerAngles();
            // Local angles come as 0 to 360; 350 becomes -10, giving signed angles like the view
            // limits. Roll is dropped.
            float x = e.x > 180 ? e.x - 360 : e.x;
            float y = e.y > 180 ? e.y - 360 : e.y;
            viewEulerNow = viewEulerPrev = viewEulerDefault = Vector3(x, y, 0);
            lateralTurnDeviation = next->PrmLateralTurnDev();
            crtLimViewAngSide = next->IsAttached ? LimitViewAngleSideMin : LimitViewAngleSide;
        } else if (next->IsAttached) {
            transform()->SetPositionAndRotation(p, next->Rotation());
            elastCoef = next->PrmElasticity();
            shakeOffset = shakeSpeed = Vector3::zero;
            eulerAngleXOffset = eulerAngleYOffset = 0;
        } else if (next->Flavo == F::Free_Orbit) {
            // A distance of 0 means the orbit was not set up yet. Later visits keep the distance
            // and angles left from the last one.
            if (currentDistance == 0) ResetOrbitPos(*next);
            SetOrbitPosRot(*next, true);
        }
    }

    const float f = next->FieldOfView();
    float fov = f;
    // A limit of 0 marks the view as not zoomable, which also makes FOVSliderPersonZoom return
    // early. The zoom itself is kept for the next zoomable view.
    if (!next->IsZoomable) {
        (inside ? insideLimitFOV : outsideLimitFOV) = 0;
    } else if (inside || next->Flavo == F::Person_Attached) {
        // The person's view shares the zoom of the interior views, though it may not be an
        // interior pivot itself.
        SetFOVPair(insideCurrentFOV, insideLimitFOV, f);
        fov = insideCurrentFOV;
    } else {
        SetFOVPair(outsideCurrentFOV, outsideLimitFOV, f);
        fov = outsideCurrentFOV;
    }
    SetCamerasFOV(fov);

    // The whole table is searched, including the part behind Invalid, so the index can lie beyond
    // the active count; CrtCamString then shows a dash.
    auto at = std::find(CamFlavours.begin(), CamFlavours.end(), next->Flavo);
    crtFlavourIdx = at == CamFlavours.end() ? -1 : static_cast<int>(at - CamFlavours.begin());

    CamPivot* previous = crtPivot.get();
    // Changed before the views are told, so that code asking the rig for its pivot gets the new
    // one; the old one is passed along.
    crtPivot = next;
    hadPivot = true;
    if (CamViews* v = views.get()) v->PrepareSwitchToNewCamPivot(next, previous, *this);

    if (!inside) {
        if (next->Group == G::AirSearchCam) {
            if (CamViews* v = views.get()) v->TrySetSoundAttenForSearchCam();
        } else if (CommonSFXManager* sfx = Useful::UseSFXManager.get()) {
            sfx->TrySetInsideAttenuation(false);
        }
    }

    // A variable view starts without a contact test: the person's at the smallest near plane,
    // others at the default one.
    if (next->VariableClipPlanes)
        SetClipPlanes(next->Flavo == F::Person_Attached ? ClipMode::Person : ClipMode::Other, false);
    else if (inside)
        SetClipPlanes(ClipMode::Person, true);
    else
        SetClipPlanes(ClipMode::Off, false);
}

// A zoom the player made survives a change of view while it is narrower than the new pivot's.
void FollowCams::SetFOVPair(float& current, float& limit, float fov) {
    limit = fov;
    // Zero means no zoom yet. A zoom of 30 survives a pivot of 60, but a pivot of 25 pulls it down
    // to 25.
    if (current == 0 || current > fov) current = fov;
}

// ---- the flavour list

std::vector<int> FollowCams::GetFlavours() const {
    std::vector<int> out;
    out.reserve(CamFlavours.size());
    for (F f : CamFlavours) out.push_back(static_cast<int>(f));
    return out;
}

void FollowCams::SetFlavours(const std::vector<int>& values, bool atStart) {
    // Read before the table is overwritten, so the index can follow the flavour to its new place.
    // The camera itself keeps its present pivot.
    const F remembered = crtFlavourIdx >= 0 && crtFlavourIdx < static_cast<int>(CamFlavours.size())
                             ? CamFlavours[crtFlavourIdx]
                             : F::Invalid;
    // A longer list (a damaged stored setting) would write past the table: only what fits is taken.
    size_t n = values.size();
    if (n > CamFlavours.size()) {
        Log::Debug("FollowCams: {} camera flavours given for a table of {}; the rest is ignored", n,
                   CamFlavours.size());
        n = CamFlavours.size();
    }
    for (size_t i = 0; i < n; ++i) {
        F f = static_cast<F>(values[i]);
        CamFlavours[i] = f;
        if (f == F::Invalid) numActiveFlavours = static_cast<int>(i);
        if (f == remembered) crtFlavourIdx = static_cast<int>(i);
    }
    if (atStart) crtFlavourIdx = 0;
}

// ---- the current view

CamPivot::Category FollowCams::CrtCamGategory() const {
    CamPivot* pivot = crtPivot.get();
    return pivot ? pivot->Categ : C::Undefined;
}

CamPivot::Grouping FollowCams::CrtCamGroup() const {
    CamPivot* pivot = crtPivot.get();
    return pivot ? pivot->Group : G::Any;
}

PhysSystem* FollowCams::CrtCamPhysSystem() const {
    CamViews* v = views.get();
    return v ? v->Body() : nullptr;
}

bool FollowCams::IsCrtPivotSpecial() const {
    // Depends on the order of the Category values: those after Cinematic count as special. The
    // pivot test keeps a missing pivot from counting.
    return crtPivot && CrtCamGategory() > C::Cinematic;
}
bool FollowCams::IsCrtPivotInside() const {
    return CrtCamGategory() == C::Interior;
}
bool FollowCams::IsCrtPivotPerson() const {
    CamPivot* pivot = crtPivot.get();
    return pivot && pivot->Flavo == F::Person_Attached;
}
bool FollowCams::IsCrtPivotHorizontal() const {
    CamPivot* pivot = crtPivot.get();
    return pivot && (pivot->IsFloating || pivot->Categ == C::Cinematic);
}
bool FollowCams::IsCrtPivotSoundAttenuating() const {
    CamPivot* pivot = crtPivot.get();
    return pivot && (pivot->Categ == C::Interior || pivot->Group == G::AirSearchCam);
}

std::string FollowCams::CrtCamString() const {
    CamPivot* pivot = crtPivot.get();
    CamViews* v = views.get();
    if (!pivot || !v) return "-";
    int index = 0, count = 0;
    // Groups show the place among the group's pivots, the aircraft view its place in the flavour
    // list.
    if (groupPivots != G::AircraftDefault) {
        index = v->FindCamPivotIdxInGroup(pivot->Flavo, groupPivots);
        count = v->GetNumPivotsFromGroup(groupPivots);
    } else {
        index = crtFlavourIdx;
        count = numActiveFlavours;
        if (index < 0 || index >= count) return "-";
    }
    // Index 2 of 12 gives "03/12", index 2 of 5 gives "3 / 5".
    return count > 9 ? Format("{0:00}/{1:00}", index + 1, count) : Format("{0} / {1}", index + 1, count);
}

std::string FollowCams::CrtCamName() const {
    CamPivot* pivot = crtPivot.get();
    return pivot ? CamPivot::GetCamPivotNameFromFlavour(pivot->Flavo, true) : "-";
}

float FollowCams::CrtCamPivotFOV() const {
    // The pivot's own angle, without the player's zoom.
    if (CamPivot* pivot = crtPivot.get()) return pivot->FieldOfView();
    Camera* cam = mainCamera.get();
    return cam ? cam->fieldOfView : CamPivot::DefaultFieldOfView;
}

float FollowCams::CrtRelativeFOVPerson() const {
    // 0 at the widest and 1 at 20 degrees, the inverse of the slider's mapping: with a limit of
    // 60, an angle of 30 gives 0.75.
    return Mathf::InverseLerp(insideLimitFOV, InsideLowLimitFOV, insideCurrentFOV);
}

// ---- field of view and near camera

void FollowCams::SetCamerasFOV(float fov) {
    for (Camera* cam : {mainCamera.get(), NearCamera.get(), FarCamera.get()})
        if (cam) cam->fieldOfView = fov;
    // At 30 degrees this is about 0.5 and its square about 0.25; from 60 degrees up it stays at 1.
    distCoefLOD = Mathf::Clamp(fov * kLODPerDegree, kMinLOD, 1.0f);
    distCoefSqLOD = distCoefLOD * distCoefLOD;
}

void FollowCams::FOVSliderPersonZoom(float sliderValue) {
    if (insideLimitFOV <= InsideLowLimitFOV) return;
    insideCurrentFOV = Mathf::Lerp(insideLimitFOV, InsideLowLimitFOV, sliderValue);
    SetCamerasFOV(insideCurrentFOV);
}

void FollowCams::EnableDisableNearCamera(bool enable) {
    if (Camera* nearCam = NearCamera.get()) nearCam->SetEnabled(enable);
    Camera* cam = mainCamera.get();
    const int layerBit = Useful::LayerMaskOf(Useful::NearRenderLayer());
    if (!cam || layerBit == 0) return;
    // The near layer leaves the main camera's mask while the near camera is on and returns when it
    // goes off, so it is not drawn twice.
    cam->cullingMask = enable ? (cam->cullingMask & ~layerBit) : (cam->cullingMask | layerBit);
}

// ---- clip planes

bool FollowCams::CheckNearSpheresForClipPlane() const {
    const Transform* rig = transform();
    const Vector3 ahead = rig->position() + rig->forward() * personNearZ;
    const Vector3 side = rig->right() * personNearX;
    return Physics::CheckSphere(ahead - side, personNearRad, PersonNearCheckLayers,
                                QueryTriggerInteraction::Ignore) ||
           Physics::CheckSphere(ahead + side, personNearRad, PersonNearCheckLayers,
                                QueryTriggerInteraction::Ignore);
}

bool FollowCams::CheckEnvSpheresForClipPlane() const {
    const Transform* rig = transform();
    // Centred one radius ahead, the sphere starts at the camera and reaches 1.5 near planes out:
    // 0.45 for a near plane of 0.3.
    const float radius = kEnvSphereFactor * defaultNearPlane;
    return Physics::CheckSphere(rig->position() + rig->forward() * radius, radius, Useful::MaskEnviro(),
                                QueryTriggerInteraction::Ignore);
}

void FollowCams::ApplyNearPlane(float nearPlane) {
    Camera* cam = mainCamera.get();
    // Exact comparison works because the same stored values are passed in again. The far plane is
    // then left as it is.
    if (cam && cam->nearClipPlane == nearPlane) return;
    SetClipPlanes(nearPlane, 0.0f);
}

void FollowCams::SetClipPlanes(ClipMode mode, bool intersect) {
    const float realDt = Useful::RealDT();
    // Close surroundings hold the reduced plane for a while after the last contact, so it does not flicker.
    auto heldNear = [&](bool touching, float reduced, float otherwise) {
        if (touching) {
            variableClipPlanesTimer = kClipHoldSeconds;
            return reduced;
        }
        // Each call takes off one step, so the hold is right when this runs once per frame. The
        // step that crosses zero still returns the reduced plane.
        if (variableClipPlanesTimer > 0) {
            variableClipPlanesTimer -= realDt;
            return reduced;
        }
        return otherwise;
    };
    switch (mode) {
        case ClipMode::Person: {
            Camera* nearCam = NearCamera.get();
            // With the near camera drawing the close layer, the main camera can keep its default
            // planes, except in a seat close to the surroundings.
            if (nearCam && nearCam->enabled()) {
                CamViews* v = views.get();
                if (v && v->IsSeatingCloseToEnv && intersect)
                    ApplyNearPlane(SeatedNearPlaneMin);
                else
                    SetClipPlanes(defaultNearPlane, defaultFarPlane);
                return;
            }
            float n = !intersect
                          ? PersonNearPlaneMin
                          : heldNear(CheckNearSpheresForClipPlane(), PersonNearPlaneMin, PersonNearPlaneMed);
            // Starts the hold, so following calls with the test keep the smallest plane for a
            // second before they may widen it.
            if (!intersect) variableClipPlanesTimer = kClipHoldSeconds;
            ApplyNearPlane(n);
            return;
        }
        case ClipMode::Other: {
            float n = defaultNearPlane;
            if (!intersect)
                variableClipPlanesTimer = 0;
            else
                n = heldNear(CheckEnvSpheresForClipPlane(), PersonNearPlaneMin, defaultNearPlane);
            Camera* cam = mainCamera.get();
            if (cam && cam->nearClipPlane == n) return;
            // A reduced plane of 0.1 brings the far plane to 2000.
            SetClipPlanes(n, n != defaultNearPlane ? n * kFarPerNear : defaultFarPlane);
            return;
        }
        case ClipMode::Off:
        default:
            SetClipPlanes(defaultNearPlane, defaultFarPlane);
            return;
    }
}

void FollowCams::SetClipPlanes(float nearPlane, float farPlane) {
    if (farPlane <= 0) farPlane = nearPlane * kFarPerNear;
    if (Camera* cam = mainCamera.get()) {
        cam->nearClipPlane = nearPlane;
        cam->farClipPlane = farPlane;
    }
    // With a default far plane of 30000, a near plane of 0.4 gives 8000, so the far camera is
    // needed and starts at 7000. The overlap leaves no gap between the two images.
    const bool farOn = farPlane < defaultFarPlane;
    if (farOn)
        if (Camera* farCam = FarCamera.get())
            farCam->nearClipPlane = std::max(kFarCameraMinNear, farPlane - kFarCameraOverlap);
    // The objects are switched on a change only; the far camera's near plane above follows each
    // call while it is on.
    if (farOn == farCameraEnabled) return;
    farCameraEnabled = farOn;
    for (const auto& obj : FarObjectsToEnable)
        if (GameObject* go = obj.get()) go->SetActive(farOn);
}

// ---- free orbit

void FollowCams::ResetOrbitPos(const CamPivot& pivot) {
    // With limits of 3 and 100 the orbit starts at 12.7 with a desired distance of 51.5.
    currentDistance = Mathf::Lerp(MinDistance, MaxDistance, 0.1f);
    desiredDistance = Mathf::Lerp(MinDistance, MaxDistance, 0.5f);
    Transform* rig = transform();
    // Turned to the pivot first, since both angles are read from the resulting axes.
    rig->LookAt(pivot.Position());
    const Vector3 right = rig->right();
    xDeg = Vector3::Angle(Vector3::right, right);
    // Angle gives no sign, so the cross product supplies it: a rig facing +x has its right along
    // -z, the cross product points up, and xDeg stays +90.
    if (Vector3::Cross(Vector3::right, right).y <= 0) xDeg = -xDeg;
    yDeg = Vector3::Angle(Vector3::up, rig->up());
}

void FollowCams::SetOrbitPosRot(const CamPivot& pivot, bool setRotation) {
    Transform* rig = transform();
    // Must precede the placement, which backs away along the new forward axis.
    if (setRotation) rig->SetRotation(Quaternion::Euler(yDeg, xDeg, 0));
    float dist = currentDistance;
    float fov = pivot.FieldOfView();
    // The camera stays at MaxDistance and zooms by lens instead. Halfway between the distance
    // limits, a pivot angle of 60 and a ZoomMinDistFOV of 4 give 32 degrees.
    if (!ZoomCloseIn) {
        dist = MaxDistance;
        fov = Mathf::Lerp(ZoomMinDistFOV, fov, Mathf::InverseLerp(MinDistance, MaxDistance, currentDistance));
    }
    Camera* cam = mainCamera.get();
    if (!cam || cam->fieldOfView != fov) SetCamerasFOV(fov);
    rig->SetPosition(pivot.Position() - rig->forward() * dist);
}
