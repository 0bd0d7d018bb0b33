// A camera as data plus the projection maths the game reads. Viewport points run 0..1 from the
// bottom-left of the camera's rect; z is the distance along the camera's forward (negative behind).
#pragma once
#include <array>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Fields.h"
#include "engine/math/Math.h"
#include "engine/render/Texture.h"

namespace engine {

enum class CameraClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };

class Camera final : public Component {
public:
    float fieldOfView = 60;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    float depth = 0;
    int cullingMask = -1;
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 0};
    bool orthographic = false;
    float orthographicSize = 5;
    Rect rect{0, 0, 1, 1};  // normalized viewport
    Ref<RenderTexture> targetTexture;

    template <class V>
    void Fields(V& v) {
        v("fieldOfView", fieldOfView), v("nearClipPlane", nearClipPlane), v("farClipPlane", farClipPlane),
            v("depth", depth), v("cullingMask", cullingMask), v("clearFlags", clearFlags),
            v("backgroundColor", backgroundColor), v("orthographic", orthographic),
            v("orthographicSize", orthographicSize), v("rect", rect), v("targetTexture", targetTexture);
    }

    // The first enabled camera (in enabling order) whose object is tagged "MainCamera"; null if none.
    static Camera* main();
    static std::vector<Camera*> allCameras();
    // The camera being rendered, null outside a render.
    static Camera* current();
    // Around every camera render, after the camera's own object hooks.
    static inline Event<Camera*> onPreCull;
    static inline Event<Camera*> onPostRender;

    // Width / height of the pixel rect unless set; ResetAspect goes back to that.
    float aspect() const;
    void SetAspect(float a) { aspect_ = a; }
    void ResetAspect() { aspect_ = 0; }
    // Pixels of the target (the texture or the screen) the rect covers.
    Rect pixelRect() const;
    int pixelWidth() const { return static_cast<int>(pixelRect().width); }
    int pixelHeight() const { return static_cast<int>(pixelRect().height); }

    Matrix4x4 projectionMatrix() const;
    // Camera space looks down -Z, as the projection expects.
    Matrix4x4 worldToCameraMatrix() const;
    Matrix4x4 cameraToWorldMatrix() const { return worldToCameraMatrix().inverse(); }
    Matrix4x4 cullingMatrix() const { return projectionMatrix() * worldToCameraMatrix(); }
    // Left, right, bottom, top, near, far; normals point inside.
    std::array<Plane, 6> frustumPlanes() const;
    static bool TestPlanesAABB(const std::array<Plane, 6>& planes, const Bounds& bounds);
    bool IsVisible(const Bounds& bounds) const { return TestPlanesAABB(frustumPlanes(), bounds); }

    Vector3 WorldToViewportPoint(const Vector3& p) const;
    Vector3 WorldToScreenPoint(const Vector3& p) const {
        return ViewportToScreenPoint(WorldToViewportPoint(p));
    }
    Vector3 ViewportToWorldPoint(const Vector3& v) const;
    Vector3 ScreenToWorldPoint(const Vector3& s) const {
        return ViewportToWorldPoint(ScreenToViewportPoint(s));
    }
    Vector3 ViewportToScreenPoint(const Vector3& v) const;
    Vector3 ScreenToViewportPoint(const Vector3& s) const;
    // From the near plane through the point.
    Ray ViewportPointToRay(const Vector3& v) const;
    Ray ScreenPointToRay(const Vector3& s) const { return ViewportPointToRay(ScreenToViewportPoint(s)); }

    // Renders now, enabled or not: hooks and recording as in the frame's render stage.
    void Render();

    void OnEnable() override;
    void OnDisable() override;

private:
    float aspect_ = 0;
};

}  // namespace engine

ENGINE_ENUM(engine::CameraClearFlags, {"Skybox", 1}, {"SolidColor", 2}, {"Color", 2}, {"Depth", 3},
            {"Nothing", 4});
