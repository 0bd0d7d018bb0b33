/*
 * Copies the main camera's clearing, culling and clip settings to the rig's camera once at the
 * start. Each capture then refreshes only the pose before the rig renders and writes the picture,
 * so later changes to the other settings are not followed.
 */
#include "displays/CaptureImage.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"

using namespace engine;

ENGINE_COMPONENT(CaptureImage);

void CaptureImage::Start() {
    Camera* main = Camera::main();
    if (!main) {
        // The rig stays empty after this return, so each later press ends in Capture returning
        // false.
        Log::Debug("CaptureImage on '{}': no main camera to capture from", name());
        return;
    }
    rig.Create({"RenderCam", "RenderTex", Dim, 24, Antialiasing, FilterMode::Point});
    Camera* cam = rig.camera();
    cam->transform()->SetPositionAndRotation(main->transform()->position(), main->transform()->rotation());
    // The projection is orthographic even if the main camera draws in perspective, and the main
    // camera's orthographicSize sets the extent.
    cam->orthographic = true;
    cam->orthographicSize = main->orthographicSize;
    cam->clearFlags = main->clearFlags;
    cam->backgroundColor = main->backgroundColor;
    cam->cullingMask = main->cullingMask;
    cam->nearClipPlane = main->nearClipPlane;
    cam->farClipPlane = main->farClipPlane;
}

void CaptureImage::Update() {
    if (Input::GetButtonDown("Utilitary")) Capture();
}

bool CaptureImage::Capture() {
    Camera* cam = rig.camera();
    if (!cam) return false;
    // From where the main camera is now, not where it was at the start.
    if (Camera* main = Camera::main())
        cam->transform()->SetPositionAndRotation(main->transform()->position(),
                                                 main->transform()->rotation());
    if (!rig.RenderAndWrite(FileName + ".png")) return false;
    Log::Info("Image Captured");
    return true;
}

void CaptureImage::OnDestroy() {
    rig.Destroy();
}
