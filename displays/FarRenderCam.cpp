/*
 * Shows far scenery as a picture on a plane near the main camera's far end while that camera's far
 * clip distance is below EnableWhenBelowDist. The follow-camera rig calls OnCamPosCalculated,
 * which steps status_ and fits the plane, and OnAnyCameraRendered redraws the picture after a
 * camera has rendered. status_ links the two: 0 means off, 1 to 3 are the stages of coming on. The
 * plane thus shows a picture drawn earlier, not one made during the same render.
 */
#include "displays/FarRenderCam.h"

#include <array>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/math/Mathf.h"
#include "engine/render/Asset.h"
#include "foundation/Useful.h"
#include "world/TimeWeatherManager.h"

using namespace engine;

ENGINE_COMPONENT(FarRenderCam);

void FarRenderCam::Awake() {
    SetUp();
    Register();
}

// The rig may come up after this object in a scene of its own making: try once more at the start.
void FarRenderCam::Start() {
    Register();
}

void FarRenderCam::SetUp() {
    mainCamera_ = GetComponentInParent<Camera>();
    destPlane_ = GetComponent<Renderer>();
    Camera* main = mainCamera_.get();
    GameObject* go = world().Create("FarCamera");
    Camera* far = go->AddComponent<Camera>();
    far->SetEnabled(false);  // drawn by hand only
    far->orthographic = false;
    far->clearFlags = ClearFlag;
    far->cullingMask = CullingMask;
    far->nearClipPlane = ThisCamClipPlaneNear;
    far->farClipPlane = ThisCamClipPlaneFar;
    if (main) far->fieldOfView = main->fieldOfView, far->SetAspect(main->aspect());
    auto* tex = NewAsset<RenderTexture>(kTextureSize, kTextureSize, 16);
    tex->SetName("FarCameraTex");
    tex->isPowerOfTwo = true;
    tex->antiAliasing = 1;
    tex->anisoLevel = 0;
    tex->useMipMap = false;
    tex->autoGenerateMips = false;
    tex->filterMode = TexFilterMode;
    tex->wrapMode = TextureWrapMode::Clamp;
    far->targetTexture = tex;
    farCamera_ = far;
    farRenderTex_ = tex;
    if (Renderer* plane = destPlane_.get()) {
        // The texture goes on the shared material, so any other renderer using that material shows
        // it too.
        if (Material* m = plane->sharedMaterial()) m->SetMainTexture(tex);
        plane->SetEnabled(false);
    } else {
        Log::Debug("FarRenderCam on '{}': no renderer to show the backdrop on", name());
    }
    if (!main) Log::Debug("FarRenderCam on '{}': no camera on it or above it", name());
    status_ = 0;
    // This event is common to all cameras and outlives this object, so OnDestroy has to take the
    // handler off again.
    Camera::onPostRender.Add(this, &FarRenderCam::OnAnyCameraRendered);
}

void FarRenderCam::Register() {
    // Awake and Start both come here, and the flag keeps the receiver from being added twice.
    // Without a rig it stays false, so the next call can try again and OnDestroy has nothing to
    // remove.
    if (registered_) return;
    FollowCams* cams = Useful::UseFollowCams.get();
    if (!cams) return;
    cams->AddCamPosMoveReceiver(
        gameObject(), FollowCams::CamPosMoveDelegate(this, &FarRenderCam::OnCamPosCalculated), kCallOrder);
    registered_ = true;
}

void FarRenderCam::OnDestroy() {
    Camera::onPostRender.Remove(this, &FarRenderCam::OnAnyCameraRendered);
    if (registered_)
        if (FollowCams* cams = Useful::UseFollowCams.get())
            cams->RemCamPosMoveReceiver(
                FollowCams::CamPosMoveDelegate(this, &FarRenderCam::OnCamPosCalculated));
    registered_ = false;
    // The far camera sits on an object of its own, not below this one, so it would otherwise
    // remain in the world.
    if (Camera* far = farCamera_.get()) world().DestroyImmediate(far->gameObject());
    if (RenderTexture* tex = farRenderTex_.get()) world().DestroyImmediate(tex);
}

void FarRenderCam::ModifyDome(float distance) {
    if (TimeWeatherManager* twm = Useful::UseTimeWeatherMng.get()) twm->InstantDomeModification(distance);
}

void FarRenderCam::SetBackdropShown(bool shown) {
    if (Renderer* plane = destPlane_.get()) plane->SetEnabled(shown);
    for (const Ref<GameObject>& o : FarObjectsToEnable)
        if (GameObject* go = o.get()) go->SetActive(shown);
}

void FarRenderCam::OnCamPosCalculated(FollowCams&) {
    Camera* main = mainCamera_.get();
    Camera* far = farCamera_.get();
    if (!main || !far) return;
    const float f = main->farClipPlane;
    if (f >= EnableWhenBelowDist) {
        // Switching off is done once, on the first call with the far plane back at or beyond the
        // limit. With status_ at 0, a later drop below the limit runs through all the steps again.
        if (status_ != 0) {
            status_ = 0;
            SetBackdropShown(false);
            ModifyDome(0);
        }
        return;
    }
    // One step a frame: the dome comes in to the far plane, then the backdrop shows, then the dome goes
    // back to its size.
    switch (status_) {
        case 0:
            ModifyDome(f);
            break;
        case 1:
            SetBackdropShown(true);
            break;
        case 2:
            ModifyDome(0);
            break;
        default:
            break;
    }
    // From 0 the calls go 0 to 1, 1 to 2 and 2 to 3, and there it stays, with only the fitting
    // below still running. Leaving 0 on the first call lets OnAnyCameraRendered start drawing
    // before the plane is shown on the second.
    if (status_ < 3) ++status_;
    bool fovChanged = far->fieldOfView != main->fieldOfView;
    if (fovChanged) far->fieldOfView = main->fieldOfView;
    FitPlane(fovChanged);
}

// The plane exactly covers the main camera's view at its depth, and moves only when that changes.
void FarRenderCam::FitPlane(bool fovChanged) {
    Camera* main = mainCamera_.get();
    Transform* t = transform();
    const float d = main->farClipPlane - kPlaneInset;
    // The exact comparison works as a change test because z is set from this same expression, so
    // an unchanged far plane gives an equal value.
    if (t->localPosition().z == d && !fovChanged) return;
    // At distance d a view is 2 * d * tan(fov / 2) high. With d at 1000, a field of view of 90
    // degrees and an aspect of 1.5, that is 2000 high and 3000 wide. The result is used directly
    // as scale, which needs a plane mesh one unit wide and high and a parent without scaling.
    const float height = 2 * d * std::tan(main->fieldOfView * 0.5f * Mathf::Deg2Rad);
    const std::array<float, 1> depth{d};
    const std::array<float, 2> size{main->aspect() * height, height};
    Useful::ChangeTransformLocalPos(t, Useful::ElemName::Z, depth);
    Useful::ChangeTransformLocalScale(t, Useful::ElemName::XY, size);
}

void FarRenderCam::OnAnyCameraRendered(Camera*) {
    // This runs after every camera, so it leaves early while the backdrop is off or another render
    // into a texture is under way.
    if (status_ == 0 || Useful::IsRenderingInTexture) return;
    Camera* main = mainCamera_.get();
    Camera* far = farCamera_.get();
    if (!main || !far) return;
    // The flag keeps this render from starting another and tells the rig to leave its camera be.
    Useful::IsRenderingInTexture = true;
    // The far camera is not attached to the main one, so its pose is copied just before each
    // render.
    far->transform()->SetPositionAndRotation(main->transform()->position(), main->transform()->rotation());
    far->Render();
    Useful::IsRenderingInTexture = false;
}
