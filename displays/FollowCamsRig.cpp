// The camera system's placement: before the main camera renders, the camera is placed from the current
// pivot by its view (follow, tracking, auto-rotation, free orbit, interior, attached, person, fixed), with
// the shake, the zoom, the drag input and the wind sound.
#include <algorithm>
#include <cmath>

#include "displays/CamViews.h"
#include "displays/FollowCams.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/math/Mathf.h"
#include "engine/render/Camera.h"
#include "foundation/CommonSFXManager.h"
#include "foundation/PhysSystem.h"
#include "foundation/Useful.h"

using namespace engine;

namespace {
using F = CamPivot::Flavour;
using C = CamPivot::Category;
using Flag = VoSimpleDrag::DragFlag;

constexpr const char* kWheelAxis = "Mouse ScrollWheel";
constexpr float kFramesPerSecond = 60;  // the smoothing factors are tuned per frame at 60 Hz
// Below this frame time, as when the game is paused, the height rate in ComputeFollow is set to 0
// instead of being divided by dt.
constexpr float kMinLerpDt = 0.000001f;
constexpr float kLeastShakeOffsetSq = 0.00001f;
// Longest step, in seconds, that the shake integrates at once; a longer frame counts as this much,
// so a hitch cannot throw the spring far out.
constexpr float kMaxShakeStep = 0.05f;
constexpr float kShakeDecayPerFrame = 0.98f;
// Applied once per placement and not scaled by the frame time, unlike the factors tuned at 60 Hz.
constexpr float kReturnToDefaultPerFrame = 0.05f;
constexpr float kLateralShiftFrom = 10;  // degrees of head turn before the eye moves sideways
// Degrees of heading offset between which the elastic chase blends from trailing to rigid.
constexpr float kRigidFromOffset = 90, kRigidAtOffset = 140;
constexpr float kUpFollowFactor = 10;
constexpr float kAttachedPitchLimit = 80;
constexpr float kInsideWindFactor = 0.5f;

// Wind sound: a 2D loop heard from 1 to 500 m.
constexpr float kWindMinDist = 1, kWindMaxDist = 500;

// A NaN passes through clamps and would stay in the accumulated angles, so OnPaning tests the
// whole record before using any of it.
bool Finite(const VoSimpleDrag::DragData& d) {
    return std::isfinite(d.OffsetX) && std::isfinite(d.OffsetY) && std::isfinite(d.DeltaX) &&
           std::isfinite(d.DeltaY);
}
}  // namespace

void FollowCams::Start() {
    // Added once every manager registered (the sound manager may come after this object in the scene).
    if (!WindClip) return;
    AudioSource* src =
        Useful::AddSoundEffect(gameObject(), WindClip.get(), true, 0, 1, false, Useful::Not2DSound,
                               Useful::Not3DSound, kWindMinDist, kWindMaxDist);
    windSoundSource = src;
    // Without a source the wind stays off: RefreshWind tests the same reference on every fixed
    // step.
    if (!src) return;
    if (CommonSFXManager* sfx = Useful::UseSFXManager.get())
        src->outputAudioMixerGroup = sfx->InsideMixerGroup();
    src->Play();
}

// Returns null both when no view was chosen and when the pivot has been destroyed; hadPivot tells
// the two apart.
CamPivot* FollowCams::LivePivot() {
    CamPivot* pivot = crtPivot.get();
    if (!pivot && hadPivot) {
        // A torn-off part with its pivot: the camera stays where it was until a view is chosen again.
        Log::Debug("FollowCams: the current camera pivot was destroyed; the camera keeps its last pose");
        // Cleared so that the loss is logged once, not on every frame.
        hadPivot = false;
    }
    return pivot;
}

// Runs the frame's camera work in a fixed order: world shift, placement, receivers, second
// tracking pass, far camera, audio. Receivers therefore read a rig already placed for this frame,
// except under delayed tracking, where they still see the previous pose.
void FollowCams::OnPreCull() {
    Camera* cam = mainCamera.get();
    // The callback can come for other cameras too; going on for them would step the smoothing more
    // than once a frame.
    if (!cam || Camera::current() != cam) return;
    if (Useful::IsRenderingInTexture) return;
    CamPivot* pivot = LivePivot();
    if (!pivot) return;
    // Until the first shift the test runs here; from then on in every fixed step.
    if (reposTimer == ReposTimerStart) ComputeReposition();
    PlaceCamera(*pivot);
    CallCamPosMoveReceivers();
    // Tracking again after the receivers places a tracked receiver at its final pose and overrides an
    // auto-rotation; an object tracked in the placement above is not stepped twice, or its eased turn
    // would take half its time.
    if (pivot->IsFloating && trackOther && (delayedTracking || autoRotate)) ComputeTracking(*pivot, false);
    // Rendered by hand after the last placement, so that it does not draw before the rig has its
    // final pose.
    if (farCameraEnabled)
        if (Camera* farCam = FarCamera.get()) farCam->Render();
    if (CommonSFXManager* sfx = Useful::UseSFXManager.get()) sfx->RefreshAudio();
}

// The order of the tests matters: a floating pivot is handled before its category is looked at,
// and the last branch takes whatever is left as a fixed view. ComputeTracking also returns true
// when it merely postpones a delayed target, which keeps ComputeFollow from moving the rig in
// between.
void FollowCams::PlaceCamera(CamPivot& pivot) {
    if (pivot.IsFloating) {
        if (autoRotate)
            ComputeAutoRotate(pivot);
        else if (!ComputeTracking(pivot, true))
            ComputeFollow(pivot);
    } else if (pivot.Categ == C::Cinematic) {
        // Other cinematic views are placed by whoever set them up.
        if (pivot.Flavo == F::Free_Orbit) ComputeOrbit(pivot);
    } else if (pivot.Categ == C::Interior) {
        ComputeInterior(pivot);
    } else if (pivot.IsAttached) {
        ComputeAttached(pivot);
        if (pivot.VariableClipPlanes) SetClipPlanes(ClipMode::Other, true);
    } else if (pivot.Flavo == F::Person_Attached) {
        ComputePerson(pivot);
    } else {
        transform()->SetPositionAndRotation(pivot.GetPositionWithDistHeight(true), pivot.Rotation());
        if (pivot.VariableClipPlanes) SetClipPlanes(ClipMode::Other, true);
    }
}

// ---- the follow view

void FollowCams::ComputeFollow(CamPivot& pivot) {
    Transform* rig = transform();
    const float dt = Time::deltaTime();
    PhysSystem* body = CrtCamPhysSystem();
    // With LookAtPivot off the camera aims at the body's centre of mass; without a body it falls
    // back to the pivot.
    const Vector3 target = LookAtPivot || !body ? pivot.Position() : body->CenterOfMassRigidWS();
    const float wantedHeading = pivot.EulerAngles().y + eulerAngleYOffset;
    const float wantedY = target.y + HeightReduced();

    float kr = 0, kh = 0;
    if (SmoothVersion != 0) {
        // The exponential form gives the same easing at any frame rate. With RotationLerp 0.1, a
        // 60 Hz frame closes 0.1 of the gap and a 30 Hz frame 1 - 0.9 * 0.9 = 0.19, the same as
        // two short frames.
        kr = 1 - std::pow(1 - RotationLerp, dt * kFramesPerSecond);
        kh = 1 - std::pow(1 - HeightLerp, dt * kFramesPerSecond);
    } else {
        // The linear form is close to the other at short frames but grows without bound: with 0.1
        // a 30 Hz frame gives 0.2, and a half-second frame gives 3.
        kr = dt * RotationLerp * kFramesPerSecond;
        kh = dt * HeightLerp * kFramesPerSecond;
    }
    const float heading = Mathf::LerpAngle(rig->eulerAngles().y, wantedHeading, kr);
    float y = Mathf::Lerp(rig->position().y, wantedY, kh);

    // After a world shift the camera goes on with the vertical motion it had, blending back over 0.2 s.
    if (reposTimer <= 0) {
        // The rate at which the height lag changes, in units per second. It needs the lag of the
        // previous frame, so it must be computed before the next line overwrites that value.
        reposCameraHeightDelta = dt > kMinLerpDt ? (y - wantedY - reposCameraHeightDiff) / dt : 0;
        reposCameraHeightDiff = y - wantedY;
    } else {
        // The stored lag is carried on at its last rate. The weight reposTimer / ReposDuration
        // starts near 1, using the carried lag, and falls to 0, using the normally eased height.
        reposCameraHeightDiff += dt * reposCameraHeightDelta;
        y = Mathf::Lerp(y, wantedY + reposCameraHeightDiff, reposTimer / ReposDuration);
    }

    // The distance is measured horizontally and the height replaced afterwards, so the true
    // distance is longer: 10 back and 3 up gives about 10.4.
    Vector3 at = target - (Quaternion::Euler(0, heading, 0) * Vector3::forward) * DistanceReduced();
    at.y = y;
    rig->SetPosition(at);
    rig->LookAt(target);
    FOVKeyboardZoom(false);
}

// ---- tracking another object

void FollowCams::SetTrackOther(Transform* other, float verticalAngleOffset, bool transition) {
    // A null target ends tracking, and PlaceCamera then goes back to the follow view.
    trackOther = other;
    trackVerticalAngleOffset = verticalAngleOffset;
    // Counts down from pi to 0 while the view swings to the new target; 0 means no swing and an
    // immediate cut.
    trackTransitionAnim = transition ? Mathf::PI : 0;
    // Drops the height set by dragging; drags do not change it while something is tracked.
    if (CamPivot* pivot = crtPivot.get(); pivot && pivot->IsFloating) height = pivot->PrmHeight();
    // Decided once, here: an object that registers or leaves as a receiver later keeps its old
    // treatment until the target is set again.
    delayedTracking = other && IsCamPosMoveReceiver(other->gameObject());
}

void FollowCams::SetTrackOtherIfCloser(Transform* other, float verticalAngleOffset, bool transition) {
    if (IsTrackOtherThis(other)) return;
    // Distances are taken from the camera, not from the pivot. With no live target, or with a null
    // new one, the comparison is skipped and the call goes straight to SetTrackOther.
    if (Transform* tracked = trackOther.get(); tracked && other) {
        const Vector3 cam = transform()->position();
        // A tie keeps the old target.
        if ((other->position() - cam).sqrMagnitude() >= (tracked->position() - cam).sqrMagnitude()) return;
    }
    SetTrackOther(other, verticalAngleOffset, transition);
}

// Puts the camera on the line from the target through a point above the pivot, so both stay in
// view. False means there is no live target and the caller must place the camera another way.
bool FollowCams::ComputeTracking(CamPivot& pivot, bool skipDelayed) {
    Transform* other = trackOther.get();
    if (!other) return false;
    // A tracked receiver moves in the receivers' pass: it is placed after them.
    if (delayedTracking && skipDelayed) return true;
    Transform* rig = transform();
    const float dt = Time::deltaTime();
    const Vector3 eye = pivot.Position() + Vector3::up * HeightReduced();
    const Vector3 target = other->position();
    // Raises the aim point in proportion to the distance, so the angle stays about the same near
    // and far: at 100 units and 5 degrees it is 100 * tan(5) = 8.7.
    const float lift = (target - eye).magnitude() * std::tan(trackVerticalAngleOffset * Mathf::Deg2Rad);
    Vector3 dir = (target + Vector3::up * lift - eye).normalized();
    if (trackTransitionAnim > 0) {
        // The exact comparison works because the setters store this very constant. It marks the
        // first step of a swing, when the starting direction is saved; later steps blend from that
        // direction, not from the moving view.
        if (trackTransitionAnim == Mathf::PI) pinnedDirection = rig->forward();
        // The swing lasts 1 / ChangeTrackingSpeed seconds: at speed 2 it takes half a second.
        // Halfway, at pi / 2, the cosine is 0 and the blend is 0.5.
        trackTransitionAnim =
            Mathf::Clamp(trackTransitionAnim - dt * ChangeTrackingSpeed * Mathf::PI, 0.0f, Mathf::PI);
        // Eased by the cosine: slow at both ends.
        if (trackTransitionAnim > 0)
            dir = Vector3::Slerp(pinnedDirection, dir, (std::cos(trackTransitionAnim) + 1) * 0.5f);
    }
    rig->SetPositionAndRotation(eye - dir * DistanceReduced(), Quaternion::LookRotation(dir, Vector3::up));
    FOVKeyboardZoom(false);
    return true;
}

void FollowCams::SetAutoRotateAroundTarget(bool value) {
    autoRotate = value;
    // Restarts the swing, so that a tracked object is approached smoothly from wherever the
    // rotation left the view.
    if (!value) trackTransitionAnim = Mathf::PI;
}

// Turns on real time, so that it goes on while the game is paused.
void FollowCams::ComputeAutoRotate(CamPivot& pivot) {
    Transform* rig = transform();
    const Vector3 p = pivot.Position();
    const Quaternion turn = Quaternion::AngleAxis(AutoRotateAngularSpeed * Useful::RealDT(), Vector3::up);
    // The turn is about the vertical, so the pitch of the view is kept while the camera circles
    // the pivot.
    rig->SetPosition(p - (turn * rig->forward()) * DistanceReduced());
    rig->LookAt(p);
}

// ---- free orbit

void FollowCams::ComputeOrbit(CamPivot& pivot) {
    const float dt = Time::deltaTime();
    bool setRotation = false;
    if (mouseX != 0 || mouseY != 0) {
        // mouseX and mouseY are left here by OnPaning; the horizontal one outlives the drag, the
        // vertical one is used once and cleared.
        xDeg += mouseX * XSpeed;
        yDeg = Useful::ClampAngle(yDeg - mouseY * YSpeed, static_cast<float>(YMinLimit),
                                  static_cast<float>(YMaxLimit));
        // The drag goes on turning the view, dying away.
        mouseX = Mathf::Lerp(mouseX, 0.0f, InertiaLerpFactor);
        mouseY = 0;
        setRotation = true;
    }
    if (!Useful::UseTouchControls) {
        // The wheel step is proportional to the present distance, so zooming feels alike close in
        // and far out. Touch devices zoom through the pinch in OnPaning instead.
        const float wheel = Input::GetAxis(kWheelAxis);
        if (wheel != 0)
            desiredDistance =
                Mathf::Clamp(desiredDistance - std::fabs(desiredDistance) * dt * wheel * ZoomRateMouse,
                             MinDistance, MaxDistance);
    }
    // Runs without input too, as the distance may still be easing towards the wanted one.
    currentDistance = Mathf::Lerp(currentDistance, desiredDistance, dt * ZoomDampening);
    SetOrbitPosRot(pivot, setRotation);
}

// The rotation is applied at once, because ComputeOrbit asks for a new rotation only after a drag.
// The distance is merely requested and is eased in by later placements.
void FollowCams::SetOrbit(float dist, float xDegrees, float yDegrees) {
    desiredDistance = dist;
    xDeg = xDegrees;
    yDeg = yDegrees;
    transform()->SetRotation(Quaternion::Euler(yDeg, xDeg, 0));
}

// ---- interior, attached and person views

void FollowCams::ComputeInterior(CamPivot& pivot) {
    // The z of viewEulerPrev is a flag, not an angle: below 0 the head is returning to the default
    // view. x and y follow the return, so that a drag begun midway starts from the angles on
    // screen.
    if (viewEulerPrev.z < 0) {
        viewEulerNow = Vector3::Lerp(viewEulerNow, viewEulerDefault, kReturnToDefaultPerFrame);
        viewEulerPrev.x = viewEulerNow.x;
        viewEulerPrev.y = viewEulerNow.y;
    }
    // Turning the head past 10 degrees toward the side of the shift moves the eye, fully at the limit.
    const float s = Mathf::Sign(lateralTurnDeviation);
    // The sign lets one formula serve both sides. With a side limit of 110 and a positive shift, a
    // turn of 60 degrees gives (60 - 10) / 100 = 0.5, half the shift.
    const float t = Mathf::InverseLerp(s * kLateralShiftFrom, s * crtLimViewAngSide, viewEulerNow.y);
    const Vector3 eye = pivot.Position() + pivot.LateralAxis() * (lateralTurnDeviation * t);
    transform()->SetPositionAndRotation(ApplyShaking(eye, true),
                                        pivot.ParentRotation() * Quaternion::Euler(viewEulerNow));
    FOVKeyboardZoom(true);
}

// The sign of elastCoef picks the behaviour: positive shakes the view and ignores the drag
// offsets, zero is rigid with the offsets applied, negative trails the pivot.
void FollowCams::ComputeAttached(CamPivot& pivot) {
    Transform* rig = transform();
    const Vector3 p = pivot.Position();
    if (elastCoef > 0) {
        rig->SetPositionAndRotation(ApplyShaking(p, false), pivot.Rotation());
    } else if (elastCoef == 0) {
        rig->SetPositionAndRotation(
            p, pivot.Rotation() * Quaternion::Euler(-eulerAngleXOffset, eulerAngleYOffset, 0));
    } else {
        // Elastic chase: the view trails the pivot, turning rigid when the player looks backwards.
        const float dt = Time::deltaTime();
        const float t = Mathf::InverseLerp(kRigidFromOffset, kRigidAtOffset, std::fabs(eulerAngleYOffset));
        // The catch-up share per 60 Hz frame is -elastCoef: -0.1 gives 0.1, and 0.19 for a 30 Hz
        // frame. The coefficient must not go below -1, where the power would have a negative base.
        // An offset of 115 degrees, midway from 90 to 140, moves k halfway to 1.
        const float k = Mathf::Lerp(1 - std::pow(elastCoef + 1, dt * kFramesPerSecond), 1.0f, t);
        const Vector3 f0 = pivot.ForwardAxis();
        CamViews* v = views.get();
        const Transform* bodyT = v ? v->transform() : pivot.transform();
        // The signed distance along the pivot's axis to the point level with the body's origin.
        // That point, q, is what the camera circles.
        const float along = Vector3::Dot(f0, bodyT->position() - p);
        const Vector3 q = p + f0 * along;
        const Vector3 toQ = q - rig->position();
        Quaternion r = pivot.Rotation();
        Vector3 fwd = f0, up = pivot.UpwardAxis();
        if (eulerAngleXOffset != 0 || eulerAngleYOffset != 0) {
            // The offsets turn about the body's axes, not the pivot's: the pitch is applied first,
            // then the heading.
            r = Quaternion::AngleAxis(eulerAngleYOffset, bodyT->up()) *
                Quaternion::AngleAxis(-eulerAngleXOffset, bodyT->right()) * pivot.Rotation();
            fwd = r * Vector3::forward;
            up = r * Vector3::up;
        }
        // The look keeps the part of the offset along the view and up, not the sideways part.
        const Vector3 look = fwd * Vector3::Dot(fwd, toQ) + up * Vector3::Dot(up, toQ);
        // The up vector catches up ten times faster than the look direction, so roll lags less
        // than heading and pitch.
        const Vector3 camUp = Vector3::Slerp(rig->up(), up, k * kUpFollowFactor);
        const Quaternion rot = Quaternion::Slerp(Quaternion::LookRotation(look, camUp), r, k);
        // Keeps the camera at the pivot's own distance from q whatever the lag. With k = 1 and no
        // offsets this comes out exactly at the pivot.
        rig->SetPositionAndRotation(q - (rot * Vector3::forward) * along, rot);
    }
    FOVKeyboardZoom(false);
}

void FollowCams::ComputePerson(CamPivot& pivot) {
    transform()->SetPositionAndRotation(pivot.Position(), pivot.Rotation());
    SetClipPlanes(ClipMode::Person, true);
    FOVKeyboardZoom(true);
}

// A spring-damper on the body's acceleration: the head lags the seat. Only for 0 < elastCoef < 5.
Vector3 FollowCams::ApplyShaking(const Vector3& position, bool interior) {
    // Outside this range the position passes through unchanged and the stored speed and offset are
    // left as they were.
    if (!(elastCoef > 0 && elastCoef < MaxElastCoef)) return position;
    const float dt = Time::deltaTime();
    const float h = std::min(dt, kMaxShakeStep);
    const float a = std::pow(kShakeDecayPerFrame, dt * kFramesPerSecond);
    // Without a body the acceleration is zero and what remains of the shake settles by itself.
    PhysSystem* body = CrtCamPhysSystem();
    const Vector3 acc = body ? body->Acceleration() : Vector3::zero;
    const float spring = interior ? ShakeSpringCoefInterior : ShakeSpringCoefExterior;
    const Vector3 n =
        shakeOffset.sqrMagnitude() < kLeastShakeOffsetSq ? Vector3::zero : shakeOffset.normalized();
    const Vector3 magnitude(std::fabs(shakeOffset.x), std::fabs(shakeOffset.y), std::fabs(shakeOffset.z));
    // Each component of the pull is scaled by its share of the offset's length: an offset of (0.3,
    // 0.4, 0) gives (0.18, 0.32, 0), while an offset along one axis gives its full length.
    const Vector3 force = -acc - Vector3::Scale(n, magnitude) * (spring * elastCoef);
    // The speed is advanced before the offset that uses it; both persist between calls, so this
    // must run once per frame.
    shakeSpeed += (force - shakeSpeed * (ShakeDamperCoef * elastCoef)) * h;
    // Just the share 1 - a of the step is taken, 0.02 at 60 Hz, which keeps the head's movement
    // small.
    shakeOffset = Vector3::Lerp(shakeOffset, shakeOffset + shakeSpeed * h, 1 - a);
    return position + shakeOffset;
}

// ---- zoom

void FollowCams::FOVKeyboardZoom(bool inside) {
    if (Useful::UseTouchControls) return;
    // A reference, so the clamped result is stored in the member for the view in use; inside and
    // outside zooms are remembered separately.
    float& current = inside ? insideCurrentFOV : outsideCurrentFOV;
    const float limit = inside ? insideLimitFOV : outsideLimitFOV;
    // A limit at or below the low end means that this view has no zoom range.
    if (limit <= (inside ? InsideLowLimitFOV : OutsideLowLimitFOV)) return;
    const float wheel = Input::GetAxis(kWheelAxis);
    // With the wheel at rest the cameras are not touched, so a field of view set elsewhere is
    // kept.
    if (wheel == 0) return;
    const float rate = inside ? InsideZoomRateMouse : OutsideZoomRateMouse;
    current = Mathf::Clamp(current - wheel * Time::deltaTime() * rate,
                           inside ? InsideLowLimitFOV : OutsideLowLimitFOV, limit);
    SetCamerasFOV(current);
}

void FollowCams::FOVPinchZoom(bool inside, const VoSimpleDrag::DragData& data) {
    float& current = inside ? insideCurrentFOV : outsideCurrentFOV;
    const float limit = inside ? insideLimitFOV : outsideLimitFOV;
    const float low = inside ? InsideLowLimitFOV : OutsideLowLimitFOV;
    if (limit <= low) return;
    const float rate = inside ? InsideZoomRatePinch : OutsideZoomRatePinch;
    // No frame time here, unlike the wheel: the pinch data is already the movement made. A
    // positive DeltaY - DeltaX narrows the view.
    current = Mathf::Clamp(current - (data.DeltaY - data.DeltaX) * rate, low, limit);
    SetCamerasFOV(current);
}

// ---- drag input

float FollowCams::HeadingDragStep(float deltaX) const {
    // The limit is a turning speed: 120 degrees per second allows 2 degrees in a 60 Hz frame,
    // however fast the finger moves.
    const float limit = FloatPanLimitDeltaAng * Time::deltaTime();
    return Mathf::Clamp(deltaX * FloatPanSensitivity * 2, -limit, limit);
}

void FollowCams::FloatingDrag(const CamPivot& pivot, const VoSimpleDrag::DragData& data) {
    // The reach depends on the view's own size: with multiplier 1, height 3 and distance 20 it is
    // 2.7 + 2 = 4.7 up or down.
    const float range = FloatPanHeightMultip * (0.9f * pivot.PrmHeight() + 0.1f * pivot.PrmDistance());
    height = Mathf::Clamp(height - data.DeltaY * FloatPanSensitivity, -range, range);
    eulerAngleYOffset = Useful::ClampAngle(eulerAngleYOffset + HeadingDragStep(data.DeltaX), -360);
}

// Turns a drag into view state and, for a pinch, may set the field of view at once; the rig itself
// is moved by the next placement. What a drag means depends on the kind of view, tested in nearly
// the same order as in PlaceCamera.
void FollowCams::OnPaning(VoSimpleDrag::DragData data) {
    if (!Finite(data)) {
        if (!badDragReported)
            Log::Debug("FollowCams: a drag with a non-finite value was skipped (reported once)");
        badDragReported = true;
        return;
    }
    CamPivot* pivot = crtPivot.get();
    if (!pivot) return;
    const Flag flag = data.Flag;
    if (pivot->Categ == C::Interior) {
        if (flag == Flag::EndedReset) {
            SetDefaultInteriorView();
        } else if (flag == Flag::Normal) {
            // The turn scales with the field of view, so a zoomed-in view moves more slowly: at 30
            // degrees the same drag turns half as far as at 60.
            const float fov = mainCamera ? mainCamera->fieldOfView : pivot->FieldOfView();
            // Offsets are added to the angles held at the start of the drag, not to the current
            // ones, so repeated events do not add up twice.
            viewEulerNow.x = Mathf::Clamp(viewEulerPrev.x - data.OffsetY * fov * PanSensitivity,
                                          LimitViewAngleUp, LimitViewAngleDn);
            viewEulerNow.y = Mathf::Clamp(viewEulerPrev.y + data.OffsetX * fov * PanSensitivity,
                                          -crtLimViewAngSide, crtLimViewAngSide);
            // Stops a return to the default view that is still running.
            viewEulerPrev.z = 0;
        } else if (flag == Flag::Pinch) {
            FOVPinchZoom(true, data);
        } else {
            viewEulerPrev = viewEulerNow;  // the next drag starts from here
        }
    } else if (pivot->IsFloating) {
        if (flag == Flag::Pinch) {
            FOVPinchZoom(false, data);
        } else if (!trackOther) {
            // While something is tracked the target sets the direction, so only the pinch above
            // has an effect.
            if (flag == Flag::EndedReset) {
                height = pivot->PrmHeight();
                eulerAngleYOffset = 0;
            } else if (flag == Flag::Normal) {
                FloatingDrag(*pivot, data);
            }
        }
    } else if (pivot->IsAttached) {
        if (flag == Flag::EndedReset) {
            SetDefaultAttachedView();
        } else if (flag == Flag::Normal) {
            const float limit = FloatPanLimitDeltaAng * Time::deltaTime();
            eulerAngleXOffset = Useful::ClampAngle(
                eulerAngleXOffset + Mathf::Clamp(data.DeltaY * FloatPanSensitivity * 2, -limit, limit),
                -kAttachedPitchLimit, kAttachedPitchLimit);
            eulerAngleYOffset = Useful::ClampAngle(eulerAngleYOffset + HeadingDragStep(data.DeltaX), -360);
        } else if (flag == Flag::Pinch) {
            FOVPinchZoom(false, data);
        }
    } else if (pivot->Flavo == F::Person_Attached) {
        if (flag == Flag::Pinch) FOVPinchZoom(true, data);
    } else if (pivot->Flavo == F::Free_Orbit) {
        if (flag == Flag::Pinch) {
            desiredDistance = Mathf::Clamp(
                desiredDistance - std::fabs(desiredDistance) * (data.DeltaY - data.DeltaX) * ZoomRatePinch,
                MinDistance, MaxDistance);
        } else {
            // A pause in the finger's sideways movement lets the turn die away instead of stopping
            // it dead.
            mouseX = data.DeltaX != 0 ? data.DeltaX : Mathf::Lerp(mouseX, 0.0f, InertiaLerpFactor);
            mouseY = data.DeltaY;
        }
    }
}

// ---- customisation

bool FollowCams::CanCustomizeCrtView(CamPivot::Customize& cstm1, CamPivot::Customize& cstm2) const {
    using Cu = CamPivot::Customize;
    // Both outputs are cleared first, so a true result with None means the view can be customised
    // but offers no extra option.
    cstm1 = cstm2 = Cu::None;
    CamPivot* pivot = crtPivot.get();
    if (!pivot) return false;
    if (pivot->Categ == C::Interior) return true;
    if (pivot->IsFloating) {
        if (pivot->Flavo == F::Track_Dir_Floating) return false;
        cstm1 = Cu::SetLookAtPoint;
        return true;
    }
    if (pivot->IsAttached) return true;
    if (pivot->Flavo == F::Free_Orbit) {
        cstm1 = Cu::SetZoomMode;
        return true;
    }
    return false;
}

// A floating view that tracks another object is not reset, since its direction comes from the
// target.
void FollowCams::SetDefaultView() {
    CamPivot* pivot = crtPivot.get();
    if (!pivot) return;
    if (pivot->Categ == C::Interior)
        SetDefaultInteriorView();
    else if (pivot->IsFloating && !trackOther)
        SetDefaultFloatingView(true);
    else if (pivot->IsAttached)
        SetDefaultAttachedView();
    else if (pivot->Flavo == F::Free_Orbit)
        SetDefaultOrbitView();
}

void FollowCams::SetDefaultInteriorView() {
    viewEulerPrev.z = -1;  // starts the return to the default angles
    CamPivot* pivot = crtPivot.get();
    // The angles return in any case; a pivot that is gone or cannot zoom just skips the field of
    // view.
    if (!pivot || !pivot->IsZoomable) return;
    insideCurrentFOV = pivot->FieldOfView();
    SetCamerasFOV(insideCurrentFOV);
}

// With allDefaults false only the height and heading are reset, leaving the aim point and zoom as
// the player set them.
void FollowCams::SetDefaultFloatingView(bool allDefaults) {
    CamPivot* pivot = crtPivot.get();
    if (!pivot) return;
    height = pivot->PrmHeight();
    eulerAngleYOffset = 0;
    if (!allDefaults) return;
    LookAtPivot = true;
    if (!pivot->IsZoomable) return;
    outsideCurrentFOV = pivot->FieldOfView();
    SetCamerasFOV(outsideCurrentFOV);
}

void FollowCams::SetDefaultAttachedView() {
    eulerAngleXOffset = eulerAngleYOffset = 0;
}

void FollowCams::SetDefaultOrbitView() {
    // Both distances are set, so the camera jumps to the middle of the range without easing: 10 to
    // 50 gives 30. The orbit angles are kept.
    desiredDistance = currentDistance = Mathf::Lerp(MinDistance, MaxDistance, 0.5f);
    ZoomCloseIn = true;
}

// ---- reduced factors and wind

Routine FollowCams::SetReducedDistHeightFactor(float newDist, float newHeight, float time) {
    // Nothing changes for a zero or negative time, which also keeps the divisions below valid.
    if (time <= 0) co_return;
    // The routine runs on the caller's object: this rig may go first.
    Ref<FollowCams> self(this);
    const float dist0 = ReducedDistFactor, height0 = ReducedHeightFactor;
    float remaining = time;
    while (remaining > 0) {
        remaining -= Useful::RealDT();
        // Looked up again after each wait, since the rig may have been destroyed during it.
        FollowCams* cams = self.get();
        if (!cams) co_return;
        // The fraction runs from 1 down to 0, hence the target comes first: going from 1 to 0.4,
        // half the time gives 0.7. The last pass may have remaining below 0, so landing on the
        // target relies on Lerp limiting its fraction.
        cams->ReducedDistFactor = Mathf::Lerp(newDist, dist0, remaining / time);
        cams->ReducedHeightFactor = Mathf::Lerp(newHeight, height0, remaining / time);
        co_await NextFrame{};
    }
}

void FollowCams::FixedUpdate() {
    // The shift comes first, so that the fixed-step hooks see positions already moved.
    if (reposTimer != ReposTimerStart) ComputeReposition();
    RefreshWind();
    fixedUpdates.Invoke();
}

void FollowCams::RefreshWind() {
    AudioSource* src = windSoundSource.get();
    PhysSystem* body = CrtCamPhysSystem();
    if (!src || !body) return;
    const float full = IsCrtPivotPerson() ? WindMaxSpeedPerson : WindMaxSpeed;
    // The body's speed as a share of the speed at which the wind is loudest; people reach theirs
    // at a separate setting.
    const float t = Mathf::InverseLerp(0, full, body->Velo());
    src->pitch = Mathf::Lerp(WindMinPitch, WindMaxPitch, t);
    // Being inside halves the volume but not the pitch: at half of full speed the volume is 0.5 of
    // WindVolume outside and 0.25 inside.
    Useful::ChangeSoundSourceVolumeSelf(src, (IsCrtPivotInside() ? t * kInsideWindFactor : t) * WindVolume);
}
