/*
 * Registers enabled cameras with the render system and converts between world, viewport and screen
 * space. The static lookups read the render system's camera list and give null or an empty list
 * when there is no world or render system. The target's size and the normalized rect give the
 * pixel rect, which sets the default aspect; that aspect feeds the projection matrix and the point
 * conversions alike, so they agree. Frustum planes come from the combined projection and view
 * matrix.
 */
#include "engine/render/Camera.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/TypeInfo.h"
#include "engine/render/RenderSystem.h"

namespace engine {

ENGINE_COMPONENT(Camera);

Camera* Camera::main() {
    World* w = World::CurrentOrNull();
    if (!w) return nullptr;
    RenderSystem* rs = w->FindSystem<RenderSystem>();
    if (!rs) return nullptr;
    for (Camera* c : rs->cameras())
        if (c->gameObject()->CompareTag("MainCamera")) return c;
    return nullptr;
}

std::vector<Camera*> Camera::allCameras() {
    World* w = World::CurrentOrNull();
    RenderSystem* rs = w ? w->FindSystem<RenderSystem>() : nullptr;
    return rs ? rs->cameras() : std::vector<Camera*>();
}

Camera* Camera::current() {
    World* w = World::CurrentOrNull();
    RenderSystem* rs = w ? w->FindSystem<RenderSystem>() : nullptr;
    return rs ? rs->currentCamera() : nullptr;
}

void Camera::OnEnable() {
    world().GetSystem<RenderSystem>().Add(*this);
}

void Camera::OnDisable() {
    world().GetSystem<RenderSystem>().Remove(*this);
}

void Camera::Render() {
    world().GetSystem<RenderSystem>().RenderCamera(*this);
}

Rect Camera::pixelRect() const {
    float w, h;
    if (RenderTexture* t = targetTexture.get()) {
        w = static_cast<float>(t->width()), h = static_cast<float>(t->height());
    } else {
        auto& rs = world().GetSystem<RenderSystem>();
        w = static_cast<float>(rs.screenTargetWidth()), h = static_cast<float>(rs.screenTargetHeight());
    }
    // Edges are clamped, not the size, so a rect hanging over the target is cut off: x 0.5 with
    // width 1 on an 800 pixel wide target gives x 400 and width 400.
    float x0 = Mathf::Clamp01(rect.xMin()), y0 = Mathf::Clamp01(rect.yMin());
    float x1 = Mathf::Clamp01(rect.xMax()), y1 = Mathf::Clamp01(rect.yMax());
    return Rect(x0 * w, y0 * h, std::max(0.0f, x1 - x0) * w, std::max(0.0f, y1 - y0) * h);
}

float Camera::aspect() const {
    // Zero or a negative value counts as unset. Otherwise the clamped pixel rect decides, with 1
    // standing in when it has no height.
    if (aspect_ > 0) return aspect_;
    Rect r = pixelRect();
    return r.height > 0 ? r.width / r.height : 1.0f;
}

Matrix4x4 Camera::projectionMatrix() const {
    float a = aspect();
    if (orthographic)
        return Matrix4x4::Ortho(-orthographicSize * a, orthographicSize * a, -orthographicSize,
                                orthographicSize, nearClipPlane, farClipPlane);
    return Matrix4x4::Perspective(fieldOfView, a, nearClipPlane, farClipPlane);
}

Matrix4x4 Camera::worldToCameraMatrix() const {
    const Transform* t = transform();
    // Built with unit scale so that scaling the camera's object does not distort the view. The Z
    // flip after the inverse puts a point 5 units ahead at z = -5.
    Matrix4x4 pose = Matrix4x4::TRS(t->position(), t->rotation(), Vector3::one);
    return Matrix4x4::Scale(Vector3(1, 1, -1)) * pose.inverse();
}

std::array<Plane, 6> Camera::frustumPlanes() const {
    Matrix4x4 m = cullingMatrix();
    Vector4 r0 = m.GetRow(0), r1 = m.GetRow(1), r2 = m.GetRow(2), r3 = m.GetRow(3);
    // A point is inside when its clip x, y and z each lie between -w and w, so every sum or
    // difference of the last row with another is a plane that is non-negative inside.
    const Vector4 rows[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    std::array<Plane, 6> planes;
    for (int i = 0; i < 6; ++i) {
        Vector3 n(rows[i].x, rows[i].y, rows[i].z);
        float len = n.magnitude();
        if (len <= 0) continue;
        planes[i].normal = n / len;
        // Dividing by the normal's length turns the plane value into a world distance, which
        // TestPlanesAABB compares with box sizes.
        planes[i].distance = rows[i].w / len;
    }
    return planes;
}

bool Camera::TestPlanesAABB(const std::array<Plane, 6>& planes, const Bounds& b) {
    for (const Plane& p : planes) {
        // The box's half-size along the plane normal. With r = 2, a centre 1.5 outside still
        // passes and one 2.5 outside is rejected. A box near a frustum corner can pass without
        // touching it, so true means possibly visible.
        float r = std::fabs(p.normal.x) * b.extents.x + std::fabs(p.normal.y) * b.extents.y +
                  std::fabs(p.normal.z) * b.extents.z;
        if (p.GetDistanceToPoint(b.center) < -r) return false;
    }
    return true;
}

Vector3 Camera::WorldToViewportPoint(const Vector3& p) const {
    const Transform* t = transform();
    Vector3 local = Quaternion::Inverse(t->rotation()) * (p - t->position());
    float a = aspect();
    float halfW, halfH;
    if (orthographic) {
        halfH = orthographicSize, halfW = orthographicSize * a;
    } else {
        float dist = local.z;
        // A point on the camera plane has no projection: keep it finite, far off-screen.
        if (std::fabs(dist) < 1e-7f) dist = dist < 0 ? -1e-7f : 1e-7f;
        float tanHalf = std::tan(fieldOfView * 0.5f * Mathf::Deg2Rad);
        // Behind the camera dist is negative, so both half-sizes are too and the point comes out
        // mirrored; callers need the sign of z to tell.
        halfH = tanHalf * dist, halfW = halfH * a;
    }
    return Vector3(0.5f + 0.5f * local.x / halfW, 0.5f + 0.5f * local.y / halfH, local.z);
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& v) const {
    const Transform* t = transform();
    float a = aspect();
    float halfH = orthographic ? orthographicSize : std::tan(fieldOfView * 0.5f * Mathf::Deg2Rad) * v.z;
    // Undoes WorldToViewportPoint: orthographic size 5 and aspect 2 turn x = 0.75 into local x =
    // 5. In perspective z sets the spread, so z = 0 gives the camera's position for any x and y.
    Vector3 local((2 * v.x - 1) * halfH * a, (2 * v.y - 1) * halfH, v.z);
    return t->position() + t->rotation() * local;
}

Vector3 Camera::ViewportToScreenPoint(const Vector3& v) const {
    Rect r = pixelRect();
    return Vector3(r.x + v.x * r.width, r.y + v.y * r.height, v.z);
}

Vector3 Camera::ScreenToViewportPoint(const Vector3& s) const {
    Rect r = pixelRect();
    return Vector3(r.width > 0 ? (s.x - r.x) / r.width : 0, r.height > 0 ? (s.y - r.y) / r.height : 0, s.z);
}

Ray Camera::ViewportPointToRay(const Vector3& v) const {
    Vector3 origin = ViewportToWorldPoint(Vector3(v.x, v.y, nearClipPlane));
    // Orthographic rays are parallel; perspective ones fan out from the camera's position through
    // the near-plane point.
    if (orthographic) return Ray(origin, transform()->forward());
    return Ray(origin, origin - transform()->position());
}

}  // namespace engine
