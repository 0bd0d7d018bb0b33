// The camera system on the main camera's object: it chooses the viewed body's pivot, places the camera
// from it before each render, and owns the field of view, the clip planes with the near and far cameras,
// the camera input, the shake of inside and attached views and the wind sound.
#pragma once
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "displays/CamPivot.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "engine/math/Math.h"
#include "engine/render/Camera.h"
#include "flight/VoSimpleDrag.h"
#include "foundation/ArrayR.h"

class CamViews;
class PhysSystem;

class FollowCams : public engine::Behaviour {
public:
    enum class ClipMode : int { Off = 0, Person = 1, Other = 2 };

    // A callback made of a target object and its member (or a free function); two are equal when both
    // match, so that the owner removes what it added with a callback made the same way.
    template <class Arg>
    class Delegate {
    public:
        Delegate() = default;
        template <class T>
        Delegate(T* target, void (T::*member)(Arg)) {
            target_.ResetObject(target);
            hasTarget_ = true;
            key_ = target;
            static_assert(sizeof(member) <= sizeof(member_));
            std::memcpy(member_, &member, sizeof(member));
            memberSize_ = sizeof(member);
            fn_ = [target, member](Arg a) { (target->*member)(a); };
        }
        explicit Delegate(void (*fn)(Arg)) {
            std::memcpy(member_, &fn, sizeof(fn));
            memberSize_ = sizeof(fn);
            fn_ = fn;
        }
        // False once the target is destroyed (or for an empty delegate).
        bool IsAlive() const { return fn_ && (!hasTarget_ || target_.object()); }
        void operator()(Arg a) const {
            if (IsAlive()) fn_(a);
        }
        friend bool operator==(const Delegate& a, const Delegate& b) {
            return a.key_ == b.key_ && a.memberSize_ == b.memberSize_ &&
                   std::memcmp(a.member_, b.member_, a.memberSize_) == 0;
        }

    private:
        engine::RefBase target_;
        bool hasTarget_ = false;
        const void* key_ = nullptr;
        unsigned char member_[32] = {};
        size_t memberSize_ = 0;
        std::function<void(Arg)> fn_;
    };
    using CamPosMoveDelegate = Delegate<FollowCams&>;
    using WorldReposDelegate = Delegate<const engine::Vector3&>;

    // Built from its three values, never changed afterwards.
    template <class D>
    struct Receiver {
        engine::Ref<engine::GameObject> ReceiverObject;
        D Function;
        int CallOrder = 0;
        bool Removed = false;  // taken out during a pass: the rest of the pass skips it
    };
    using CamPosMoveReceiver = Receiver<CamPosMoveDelegate>;
    using WorldReposReceiver = Receiver<WorldReposDelegate>;

    static constexpr float MinElastCoef = 0.1f;
    static constexpr float MaxElastCoef = 5;
    static constexpr float ReposDuration = 0.2f;
    static constexpr float InsideLowLimitFOV = 20;
    static constexpr float OutsideLowLimitFOV = 20;

    // Authored.
    engine::Ref<engine::Camera> NearCamera;  // draws the near layer (cockpit, cabin) over the main image
    engine::Ref<engine::Camera> FarCamera;   // draws what lies beyond a reduced main far plane
    std::vector<engine::Ref<engine::GameObject>> FarObjectsToEnable;
    std::vector<CamPivot::Flavour> CamFlavours;  // the player's order; Invalid ends the active part
    int DebugNumCamPosMoveReceivers = 0;
    int DebugNumWorldReposReceivers = 0;
    float RepositionThreshold = 1000;  // m
    std::vector<engine::Ref<engine::Transform>> RepositionObjects;
    engine::Ref<engine::AudioListener> AudioListener;
    engine::Ref<engine::AudioClip> WindClip;
    float WindVolume = 0.15f;
    float WindMinPitch = 0.2f;
    float WindMaxPitch = 0.7f;
    float WindMaxSpeed = 100;       // m/s of full wind
    float WindMaxSpeedPerson = 10;  // the same for the person's view
    float ShakeSpringCoefInterior = 1200;
    float ShakeSpringCoefExterior = 40;
    float ShakeDamperCoef = 8;
    float PersonNearPlaneMin = 0.1f;
    float PersonNearPlaneMed = 0.4f;
    int PersonNearCheckLayers = 0;  // layer mask
    float SeatedNearPlaneMin = 0.5f;
    float PanSensitivity = 2.5f;
    float LimitViewAngleSideMin = 90;  // interior pivots flagged attached
    float LimitViewAngleSide = 170;
    float LimitViewAngleUp = -45;
    float LimitViewAngleDn = 60;
    float InsideZoomRateMouse = 1000;
    float InsideZoomRatePinch = 100;
    std::vector<engine::Ref<engine::GameObject>> HUDItemsUI;
    float HeightLerp = 0.04f;
    float RotationLerp = 0.015f;
    bool LookAtPivot = true;
    int SmoothVersion = 1;  // 0 linear smoothing, else exponential
    float AutoRotateAngularSpeed = 10;
    float ChangeTrackingSpeed = 0.5f;  // half turns per second
    float ReducedDistFactor = 1;
    float ReducedHeightFactor = 1;
    float FloatPanSensitivity = 200;
    float FloatPanHeightMultip = 10;
    float FloatPanLimitDeltaAng = 200;
    float OutsideZoomRateMouse = 1000;
    float OutsideZoomRatePinch = 100;
    float MaxDistance = 100;
    float MinDistance = 3;
    float XSpeed = 10;
    float YSpeed = 10;
    int YMinLimit = 0;
    int YMaxLimit = 70;
    bool ZoomCloseIn = true;
    float ZoomRateMouse = 60;
    float ZoomRatePinch = 6;
    float ZoomDampening = 5;
    float ZoomMinDistFOV = 4;
    float InertiaLerpFactor = 0.5f;

    template <class V>
    void Fields(V& v) {
        v("NearCamera", NearCamera);
        v("FarCamera", FarCamera);
        v("FarObjectsToEnable", FarObjectsToEnable);
        v("CamFlavours", CamFlavours);
        v("RepositionThreshold", RepositionThreshold);
        v("RepositionObjects", RepositionObjects);
        v("AudioListener", AudioListener);
        v("WindClip", WindClip);
        v("WindVolume", WindVolume);
        v("WindMinPitch", WindMinPitch);
        v("WindMaxPitch", WindMaxPitch);
        v("WindMaxSpeed", WindMaxSpeed);
        v("WindMaxSpeedPerson", WindMaxSpeedPerson);
        v("ShakeSpringCoefInterior", ShakeSpringCoefInterior);
        v("ShakeSpringCoefExterior", ShakeSpringCoefExterior);
        v("ShakeDamperCoef", ShakeDamperCoef);
        v("PersonNearPlaneMin", PersonNearPlaneMin);
        v("PersonNearPlaneMed", PersonNearPlaneMed);
        v("PersonNearCheckLayers", PersonNearCheckLayers);
        v("SeatedNearPlaneMin", SeatedNearPlaneMin);
        v("PanSensitivity", PanSensitivity);
        v("LimitViewAngleSideMin", LimitViewAngleSideMin);
        v("LimitViewAngleSide", LimitViewAngleSide);
        v("LimitViewAngleUp", LimitViewAngleUp);
        v("LimitViewAngleDn", LimitViewAngleDn);
        v("InsideZoomRateMouse", InsideZoomRateMouse);
        v("InsideZoomRatePinch", InsideZoomRatePinch);
        v("HUDItemsUI", HUDItemsUI);
        v("HeightLerp", HeightLerp);
        v("RotationLerp", RotationLerp);
        v("LookAtPivot", LookAtPivot);
        v("SmoothVersion", SmoothVersion);
        v("AutoRotateAngularSpeed", AutoRotateAngularSpeed);
        v("ChangeTrackingSpeed", ChangeTrackingSpeed);
        v("ReducedDistFactor", ReducedDistFactor);
        v("ReducedHeightFactor", ReducedHeightFactor);
        v("FloatPanSensitivity", FloatPanSensitivity);
        v("FloatPanHeightMultip", FloatPanHeightMultip);
        v("FloatPanLimitDeltaAng", FloatPanLimitDeltaAng);
        v("OutsideZoomRateMouse", OutsideZoomRateMouse);
        v("OutsideZoomRatePinch", OutsideZoomRatePinch);
        v("MaxDistance", MaxDistance);
        v("MinDistance", MinDistance);
        v("XSpeed", XSpeed);
        v("YSpeed", YSpeed);
        v("YMinLimit", YMinLimit);
        v("YMaxLimit", YMaxLimit);
        v("ZoomCloseIn", ZoomCloseIn);
        v("ZoomRateMouse", ZoomRateMouse);
        v("ZoomRatePinch", ZoomRatePinch);
        v("ZoomDampening", ZoomDampening);
        v("ZoomMinDistFOV", ZoomMinDistFOV);
        v("InertiaLerpFactor", InertiaLerpFactor);
    }
    static void Messages(engine::MessageTable<FollowCams>& m) { m.On("OnPaning", &FollowCams::OnPaning); }

    void Awake() override;
    void OnDestroy() override;

    // ---- Choosing the view.
    engine::Camera* MainCamera() const;
    void SetMainCamera(engine::Camera* camera);
    // Switches the viewed body (none: no pivot). Invalid keeps the current flavour index, Any takes the
    // group from the body's type.
    void ResetCamViews(CamViews* views, CamPivot::Flavour flavour, CamPivot::Grouping group);
    bool SelectCamPivot(CamPivot::Flavour flavour, bool setDefaultPos, CamPivot::Grouping useGroup);
    // The camera button.
    CamPivot::Flavour SelectNextCamPivot(bool setDefaultPos);
    void SetCamPivot(CamPivot* next, bool setDefaultPos);
    std::vector<int> GetFlavours() const;
    void SetFlavours(const std::vector<int>& values, bool atStart);
    int NumActiveFlavours() const { return numActiveFlavours; }
    int CrtFlavourIdx() const { return crtFlavourIdx; }
    CamViews* Views() const;
    CamPivot::Grouping GroupPivots() const { return groupPivots; }

    // ---- The current view.
    CamPivot* CrtCamPivot() const { return crtPivot.get(); }
    CamPivot::Category CrtCamGategory() const;
    CamPivot::Grouping CrtCamGroup() const;
    PhysSystem* CrtCamPhysSystem() const;
    bool IsCrtPivotSpecial() const;
    bool IsCrtPivotInside() const;
    bool IsCrtPivotPerson() const;
    bool IsCrtPivotHorizontal() const;
    bool IsCrtPivotSoundAttenuating() const;
    std::string CrtCamString() const;
    std::string CrtCamName() const;
    float CrtCamPivotFOV() const;
    float CrtRelativeFOVPerson() const;

    // ---- Field of view, near camera, clip planes.
    void SetCamerasFOV(float fov);
    float DistCoefLOD() const { return distCoefLOD; }
    float DistCoefSqLOD() const { return distCoefSqLOD; }
    void FOVSliderPersonZoom(float sliderValue);
    void ResetOutsideFOVParam() { outsideCurrentFOV = 0; }
    void EnableDisableNearCamera(bool enable);
    void SetClipPlanes(ClipMode mode, bool intersectCloseSurroundings);
    // Applies both planes; a far plane <= 0 is derived from the near one.
    void SetClipPlanes(float nearPlane, float farPlane);
    float MaxViewingDistance() const { return defaultFarPlane; }
    float DefaultNearPlane() const { return defaultNearPlane; }
    bool IsFarCameraEnabled() const { return farCameraEnabled; }
    float InsideCurrentFOV() const { return insideCurrentFOV; }
    float InsideLimitFOV() const { return insideLimitFOV; }
    float OutsideCurrentFOV() const { return outsideCurrentFOV; }
    float OutsideLimitFOV() const { return outsideLimitFOV; }

    // ---- Placement and input.
    bool AutoRotateAroundTarget() const { return autoRotate; }
    void SetAutoRotateAroundTarget(bool value);
    void SetTrackOther(engine::Transform* other, float verticalAngleOffset, bool transition);
    // Nothing when it is tracked already or another tracked object is as near or nearer.
    void SetTrackOtherIfCloser(engine::Transform* other, float verticalAngleOffset, bool transition);
    bool IsTrackOtherThis(const engine::Transform* other) const { return trackOther.get() == other; }
    engine::Transform* TrackOther() const { return trackOther.get(); }
    // A routine the caller runs on its own object: the factors reach the new values after `time` s of
    // real time.
    engine::Routine SetReducedDistHeightFactor(float newDist, float newHeight, float time);
    void SetOrbit(float distance, float xDegrees, float yDegrees);
    // Whether the view has a reset to default, and which extra option it offers (the second is None).
    bool CanCustomizeCrtView(CamPivot::Customize& cstm1, CamPivot::Customize& cstm2) const;
    void SetDefaultView();
    void SetDefaultInteriorView();
    void SetDefaultFloatingView(bool allDefaults);
    void SetDefaultAttachedView();
    void SetDefaultOrbitView();
    // Drags, releases and pinches of the game panel's camera area.
    void OnPaning(VoSimpleDrag::DragData data);
    float HeightReduced() const { return height * ReducedHeightFactor; }
    float DistanceReduced() const { return distance * ReducedDistFactor; }
    float Height() const { return height; }
    float HeadingOffset() const { return eulerAngleYOffset; }
    float PitchOffset() const { return eulerAngleXOffset; }
    float ElastCoef() const { return elastCoef; }
    engine::Vector3 ViewEulerNow() const { return viewEulerNow; }
    float OrbitCurrentDistance() const { return currentDistance; }
    float OrbitDesiredDistance() const { return desiredDistance; }
    engine::Vector2 OrbitAngles() const { return {xDeg, yDeg}; }
    float PendingDragX() const { return mouseX; }

    // ---- Floating origin and the rig's receivers.
    // Called after the camera was placed each frame, by ascending call order (equal orders in
    // registration order).
    void AddCamPosMoveReceiver(engine::GameObject* receiver, const CamPosMoveDelegate& function,
                               int callOrder);
    // Removes the first record with that callback; nothing when none matches.
    void RemCamPosMoveReceiver(const CamPosMoveDelegate& function);
    // Called with the shift subtracted from every root.
    void AddWorldReposReceiver(engine::GameObject* receiver, const WorldReposDelegate& function,
                               int callOrder);
    void RemWorldReposReceiver(const WorldReposDelegate& function);
    // Run in the rig's physics step, after the reposition test and the wind, in the order added.
    void AddFixedUpdateCallback(void (*handler)());
    void RemFixedUpdateCallback(void (*handler)());
    template <class T>
    void AddFixedUpdateCallback(T* target, void (T::*handler)()) {
        fixedUpdates.Add(target, handler);
    }
    template <class T>
    void RemFixedUpdateCallback(T* target, void (T::*handler)()) {
        fixedUpdates.Remove(target, handler);
    }
    bool IsCamPosMoveReceiver(const engine::GameObject* obj) const;
    // The first addition remembers how many roots the scene listed; those are never destroyed here.
    void AddReposObject(engine::Transform* root);
    void RemReposObject(engine::Transform* root);
    // Destroys at once every root added at run time and drops it from the list.
    void ClearAndDestroyReposObjects();
    // Shifts every root back by the rig's position once the rig is the threshold away; true when it did.
    bool ComputeReposition();
    int NumDefaultReposObjects() const { return numDefaultReposObjects; }
    // The lowest float until the first shift, then 0.2 right after each shift, counting down.
    float ReposTimer() const { return reposTimer; }
    static constexpr float ReposTimerStart = -3.4028235e38f;

    // The camera is placed before the main camera renders; the wind follows in the physics step.
    void Start() override;
    void OnPreCull() override;
    void FixedUpdate() override;

private:
    void ResetOrbitPos(const CamPivot& pivot);
    void SetOrbitPosRot(const CamPivot& pivot, bool setRotation);
    bool CheckNearSpheresForClipPlane() const;
    bool CheckEnvSpheresForClipPlane() const;
    void ApplyNearPlane(float nearPlane);
    void SetFOVPair(float& current, float& limit, float fov);

    // Placement, one view each.
    void PlaceCamera(CamPivot& pivot);
    void ComputeFollow(CamPivot& pivot);
    bool ComputeTracking(CamPivot& pivot, bool skipDelayed);
    void ComputeAutoRotate(CamPivot& pivot);
    void ComputeOrbit(CamPivot& pivot);
    void ComputeInterior(CamPivot& pivot);
    void ComputeAttached(CamPivot& pivot);
    void ComputePerson(CamPivot& pivot);
    engine::Vector3 ApplyShaking(const engine::Vector3& position, bool interior);
    void FOVKeyboardZoom(bool inside);
    void FOVPinchZoom(bool inside, const VoSimpleDrag::DragData& data);
    void FloatingDrag(const CamPivot& pivot, const VoSimpleDrag::DragData& data);
    float HeadingDragStep(float deltaX) const;
    void RefreshWind();
    void CallCamPosMoveReceivers();
    void CallWorldReposReceivers(const engine::Vector3& shift);
    // The current pivot, or null; one destroyed while current is reported once.
    CamPivot* LivePivot();

    engine::Ref<engine::Camera> mainCamera;
    engine::Ref<CamViews> views;
    engine::Ref<CamPivot> crtPivot;
    CamPivot::Grouping groupPivots = CamPivot::Grouping::AircraftDefault;
    int crtFlavourIdx = 0;
    int numActiveFlavours = 0;
    bool hadPivot = false;  // a pivot was current: one that is gone now is reported once
    bool badDragReported = false;
    float crtLimViewAngSide = 170;
    bool farCameraEnabled = false;
    float defaultNearPlane = 0.3f;
    float defaultFarPlane = 1000;
    float personNearX = 0, personNearZ = 0, personNearRad = 0;
    float variableClipPlanesTimer = 0;
    engine::Ref<engine::AudioSource> windSoundSource;
    engine::Vector3 shakeSpeed, shakeOffset;
    float eulerAngleXOffset = 0, eulerAngleYOffset = 0;
    ArrayR<std::shared_ptr<CamPosMoveReceiver>> camPosMoveReceivers{0, 32};
    ArrayR<std::shared_ptr<WorldReposReceiver>> worldReposReceivers{0, 16};
    std::vector<std::shared_ptr<CamPosMoveReceiver>> camPosMovePass;  // reused: no allocation per frame
    bool inCamPosMovePass = false;
    engine::Event<> fixedUpdates;  // a Useful::SimpleEventHandler
    float repositionThresholdSq = 1000 * 1000;
    int numDefaultReposObjects = -1;
    bool deadRootReported = false;
    float reposTimer = ReposTimerStart;
    float reposCameraHeightDiff = 0, reposCameraHeightDelta = 0;
    engine::Vector3 viewEulerDefault, viewEulerNow, viewEulerPrev;
    float lateralTurnDeviation = 0;
    float elastCoef = 0;
    float insideCurrentFOV = 0, insideLimitFOV = 0;
    float height = 0, distance = 0;
    engine::Ref<engine::Transform> trackOther;
    float trackTransitionAnim = 0;
    float trackVerticalAngleOffset = 0;
    engine::Vector3 pinnedDirection;
    bool delayedTracking = false;
    bool autoRotate = false;
    float outsideCurrentFOV = 0, outsideLimitFOV = 0;
    float mouseX = 0, mouseY = 0;
    float xDeg = 0, yDeg = 0;
    float currentDistance = 0, desiredDistance = 0;
    float distCoefLOD = 1, distCoefSqLOD = 1;
};
