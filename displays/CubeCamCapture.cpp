/*
 * Takes the faces of a cube map one per frame, using captureDir to carry progress between frames.
 * After the last face both CaptureNow and captureDir are reset, so the next run starts from the
 * first. Faces follow the world axes whatever the main camera's rotation, but each uses its
 * position in that frame.
 */
#include "displays/CubeCamCapture.h"

#include <array>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

using namespace engine;

ENGINE_COMPONENT(CubeCamCapture);

namespace {
// The up vector must not be parallel to forward, or LookRotation has no defined roll; the vertical
// faces therefore use a horizontal one.
const std::array<CubeCamCapture::Face, 6> kFaces = {{
    {Vector3::forward, Vector3::up, "_pZ"},
    {Vector3::right, Vector3::up, "_pX"},
    {Vector3::back, Vector3::up, "_nZ"},
    {Vector3::left, Vector3::up, "_nX"},
    {Vector3::up, Vector3::back, "_pY"},
    {Vector3::down, Vector3::forward, "_nY"},
}};
constexpr int kLastFace = static_cast<int>(kFaces.size()) - 1;
}  // namespace

const CubeCamCapture::Face& CubeCamCapture::FaceFor(int captureDir) {
    // Out-of-range values are clamped: -3 gives "_pZ" and 9 gives "_nY".
    return kFaces[static_cast<size_t>(captureDir < 0 ? 0
                                                     : (captureDir > kLastFace ? kLastFace : captureDir))];
}

void CubeCamCapture::Start() {
    rig.Create({"CubeCam", "CubeFaceTex", Dim, 24, 1, TexFilter});
    Camera* cam = rig.camera();
    cam->orthographic = false;
    cam->clearFlags = CameraClearFlags::Depth;
    cam->cullingMask = CullingMask;
    cam->nearClipPlane = NearClipPlane;
    cam->farClipPlane = FarClipPlane;
    // Six square views of 90 degrees each meet edge to edge and cover every direction.
    cam->fieldOfView = 90;
}

void CubeCamCapture::Update() {
    if (!CaptureNow) return;
    Camera* cam = rig.camera();
    Camera* main = Camera::main();
    if (!cam || !main) {
        Log::Debug("CubeCamCapture on '{}': no {} camera", name(), cam ? "main" : "cube");
        // Switching off here avoids a log line every frame. captureDir is kept, so setting
        // CaptureNow again resumes at the same face.
        CaptureNow = false;
        return;
    }
    const Face& face = FaceFor(captureDir);
    cam->transform()->SetPositionAndRotation(main->transform()->position(),
                                             Quaternion::LookRotation(face.forward, face.up));
    rig.RenderAndWrite(FileName + face.suffix + ".png");
    if (captureDir >= kLastFace) {
        CaptureNow = false;
        captureDir = 0;
    } else {
        ++captureDir;
    }
}

void CubeCamCapture::OnDestroy() {
    rig.Destroy();
}
