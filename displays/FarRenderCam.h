// The backdrop of distant scenery behind a shortened main far plane: a hidden long-range camera draws into
// a small texture shown on this object's plane, kept just inside the main far plane and scaled to fill
// the view. It switches on over three frames while the sky dome is resized, and off at once.
#pragma once
#include <vector>

#include "displays/FollowCams.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Fields.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"

class FarRenderCam : public engine::Behaviour {
public:
    // The receiver the camera rig calls first after placing the camera.
    static constexpr int kCallOrder = 0;
    // The far texture's side, in pixels.
    static constexpr int kTextureSize = 256;
    // The plane sits this far inside the main far plane (m).
    static constexpr float kPlaneInset = 100;

    // Authored.
    int CullingMask = -1;
    engine::CameraClearFlags ClearFlag = engine::CameraClearFlags::Depth;
    engine::FilterMode TexFilterMode = engine::FilterMode::Bilinear;
    float ThisCamClipPlaneNear = 500;
    float ThisCamClipPlaneFar = 50000;
    float EnableWhenBelowDist = 30000;
    std::vector<engine::Ref<engine::GameObject>> FarObjectsToEnable;

    template <class V>
    void Fields(V& v) {
        v("CullingMask", CullingMask);
        v("ClearFlag", ClearFlag);
        v("TexFilterMode", TexFilterMode);
        v("ThisCamClipPlaneNear", ThisCamClipPlaneNear);
        v("ThisCamClipPlaneFar", ThisCamClipPlaneFar);
        v("EnableWhenBelowDist", EnableWhenBelowDist);
        v("FarObjectsToEnable", FarObjectsToEnable);
    }

    // 0 off; 1 and 2 switching on; 3 on.
    int status() const { return status_; }
    engine::Camera* mainCamera() const { return mainCamera_.get(); }
    engine::Camera* farCamera() const { return farCamera_.get(); }
    engine::RenderTexture* farRenderTex() const { return farRenderTex_.get(); }
    engine::Renderer* destPlane() const { return destPlane_.get(); }

    // The rig's camera-move receiver: the per-frame step.
    void OnCamPosCalculated(FollowCams& cams);
    // After any camera has rendered: the far camera draws once from the main camera's pose.
    void OnAnyCameraRendered(engine::Camera* camera);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void SetUp();
    void Register();
    void SetBackdropShown(bool shown);
    static void ModifyDome(float distance);
    void FitPlane(bool fovChanged);

    engine::Ref<engine::Camera> mainCamera_;
    engine::Ref<engine::Camera> farCamera_;
    engine::Ref<engine::RenderTexture> farRenderTex_;
    engine::Ref<engine::Renderer> destPlane_;
    int status_ = 0;
    bool registered_ = false;
};
