/*
 * Checks a camera's projection both ways: world points to viewport and screen coordinates, back
 * again, and out as rays, then the visibility of bounds and the choice of the main camera. Each
 * test moves or configures the fixture's camera and compares with values worked out from half the
 * vertical field of view, 30 degrees, and the screen size. Screen and viewport points start at the
 * bottom-left, and their z is the distance along the camera's forward axis.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"

using namespace engine;

namespace {

// Compares each component on its own, so tol bounds the error per axis, not the length of the
// difference.
void ExpectNear(const Vector3& a, const Vector3& b, float tol, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, tol) << what;
    EXPECT_NEAR(a.y, b.y, tol) << what;
    EXPECT_NEAR(a.z, b.z, tol) << what;
}

// The camera starts at the origin looking along +z with default settings, which the tests with
// fixed world points rely on.
class CameraTest : public ::testing::Test {
protected:
    CameraTest() {
        go = world.Create("Cam");
        cam = go->AddComponent<Camera>();
    }
    World world;
    GameObject* go;
    Camera* cam;
};

TEST_F(CameraTest, AspectComesFromTheScreenTheRectAndTheTarget) {
    // No size has been set yet, so this is the default screen of 1920 by 1080.
    EXPECT_FLOAT_EQ(cam->aspect(), 1920.0f / 1080.0f);
    world.GetSystem<RenderSystem>().SetScreenSize(800, 600);
    EXPECT_FLOAT_EQ(cam->aspect(), 800.0f / 600.0f);
    // The right half of an 800 by 600 screen is 400 pixels wide and starts at x = 400.
    cam->rect = Rect(0.5f, 0, 0.5f, 1);
    EXPECT_FLOAT_EQ(cam->aspect(), 400.0f / 600.0f);
    EXPECT_EQ(cam->pixelRect(), Rect(400, 0, 400, 600));
    RenderTexture target(256, 128, 24);
    // A target takes the place of the screen: 256 / 128 = 2, whatever the window size.
    cam->targetTexture = &target;
    cam->rect = Rect(0, 0, 1, 1);
    EXPECT_FLOAT_EQ(cam->aspect(), 2.0f);
    // An aspect set by hand wins over the one derived from the target.
    cam->SetAspect(1.5f);
    EXPECT_FLOAT_EQ(cam->aspect(), 1.5f);
}

TEST_F(CameraTest, ViewportPointsRunFromBottomLeftWithDistanceAlongForward) {
    world.GetSystem<RenderSystem>().SetScreenSize(1920, 1080);
    // Half the view's height at distance 1, about 0.577; multiplied by the aspect it is half the
    // width. At distance 10 the top edge is about 5.77 up.
    float t = std::tan(30.0f * Mathf::Deg2Rad);
    float a = 1920.0f / 1080.0f;
    // The corner case lies farther from the camera than 10 in a straight line but still reads 10,
    // because only the forward part counts.
    struct Case {
        Vector3 world, viewport;
        const char* what;
    } cases[] = {
        {{0, 0, 10}, {0.5f, 0.5f, 10}, "centre"},
        {{0, 10 * t, 10}, {0.5f, 1, 10}, "top edge"},
        {{-10 * t * a, -10 * t, 10}, {0, 0, 10}, "bottom-left corner"},
        {{5 * t * a, 0, 5}, {1, 0.5f, 5}, "right edge nearer"},
        {{0, 0, -4}, {0.5f, 0.5f, -4}, "behind reads a negative distance"},
    };
    for (const Case& c : cases) ExpectNear(cam->WorldToViewportPoint(c.world), c.viewport, 1e-4f, c.what);
    ExpectNear(cam->WorldToScreenPoint({0, 10 * t, 10}), {960, 1080, 10}, 1e-2f, "screen top");
}

TEST_F(CameraTest, WorldToScreenAndBackReturnsThePointForMovedTurnedAndOrthographicCameras) {
    const Vector3 points[] = {{3, -2, 40}, {-20, 7, 15}, {0.5f, 0.25f, 1}, {100, 50, 900}};
    struct Pose {
        Vector3 position, euler;
        bool ortho;
    } poses[] = {
        {{0, 0, 0}, {0, 0, 0}, false},
        {{10, 5, -30}, {15, 20, 0}, false},
        {{-4, 100, 2}, {80, 0, 10}, false},
        {{1, 2, -50}, {0, 5, 0}, true},
    };
    // The poses cover a camera at rest, a turned one, a steep look down with roll, and an
    // orthographic one, for which the size of 30 is half the view's height.
    for (const Pose& p : poses) {
        go->transform()->SetPosition(p.position);
        go->transform()->SetEulerAngles(p.euler);
        cam->orthographic = p.ortho;
        cam->orthographicSize = 30;
        for (const Vector3& w : points) {
            Vector3 s = cam->WorldToScreenPoint(w);
            Vector3 back = cam->ScreenToWorldPoint(s);
            // The allowed error grows with the point's distance from the origin, as float
            // precision shrinks: for (100, 50, 900), about 907 away, it is about 1.8.
            ExpectNear(back, w, 2e-3f * std::max(1.0f, w.magnitude()), "round trip");
            // The screen z must equal the point's z in camera space, in perspective and
            // orthographic views alike.
            Vector3 local = go->transform()->InverseTransformPoint(w);
            EXPECT_NEAR(s.z, local.z, 1e-3f * std::max(1.0f, w.magnitude()));
        }
    }
}

TEST_F(CameraTest, RaysThroughScreenCornersStartOnTheNearPlaneAndHitTheCorners) {
    go->transform()->SetPosition({5, 1, -3});
    go->transform()->SetEulerAngles({10, 30, 0});
    cam->nearClipPlane = 0.5f;
    const Vector3 corners[] = {{0, 0, 0}, {1920, 0, 0}, {0, 1080, 0}, {1920, 1080, 0}, {960, 540, 0}};
    for (const Vector3& s : corners) {
        Ray ray = cam->ScreenPointToRay(s);
        Vector3 local = go->transform()->InverseTransformPoint(ray.origin);
        // The ray starts on the near plane, not at the camera, so its origin has a local z of 0.5
        // even in the corners.
        EXPECT_NEAR(local.z, 0.5f, 1e-4f);
        // A point far along the ray must project back onto the pixel the ray came from.
        Vector3 far = cam->WorldToScreenPoint(ray.GetPoint(200));
        EXPECT_NEAR(far.x, s.x, 0.05f);
        EXPECT_NEAR(far.y, s.y, 0.05f);
        EXPECT_NEAR((ray.origin - go->transform()->position()).normalized().x, ray.direction.x, 1e-5f);
    }
    // In orthographic view even the top-left corner gives a ray along forward, with no spread.
    cam->orthographic = true;
    Ray r = cam->ViewportPointToRay({0, 1, 0});
    ExpectNear(r.direction, go->transform()->forward(), 1e-5f, "orthographic rays run along forward");
}

TEST_F(CameraTest, BoundsVisibilityTable) {
    cam->farClipPlane = 100;
    float edge = std::tan(30.0f * Mathf::Deg2Rad) * 20;  // half height at 20 m
    // A box counts as visible when a part of it reaches into the frustum. The one centred at 102
    // reaches back over the far plane at 100. The long wall has both ends far outside the view,
    // which is about 51 to each side at z = 50, so testing corners alone would lose it.
    struct Case {
        Bounds bounds;
        bool visible;
        const char* what;
    } cases[] = {
        {Bounds({0, 0, 20}, {1, 1, 1}), true, "ahead"},
        {Bounds({0, 0, -20}, {1, 1, 1}), false, "behind"},
        {Bounds({0, 0, 0}, {1, 1, 1}), true, "around the camera"},
        {Bounds({0, 0, 0.1f}, {0.1f, 0.1f, 0.1f}), false, "before the near plane"},
        {Bounds({0, 0, 150}, {10, 10, 10}), false, "beyond the far plane"},
        {Bounds({0, 0, 102}, {10, 10, 10}), true, "straddling the far plane"},
        {Bounds({0, edge + 2, 20}, {1, 1, 1}), false, "above the top"},
        {Bounds({0, edge + 0.4f, 20}, {1, 1, 1}), true, "straddling the top"},
        {Bounds({-200, 0, 20}, {10, 10, 10}), false, "far left"},
        {Bounds({0, 0, 50}, {1000, 1, 1}), true, "a long wall across"},
    };
    for (const Case& c : cases) EXPECT_EQ(cam->IsVisible(c.bounds), c.visible) << c.what;
    // The planes agree with the projection: a point just inside the left edge is inside every plane.
    Vector3 inside = cam->ViewportToWorldPoint({0.01f, 0.5f, 30});
    // The plane normals point inward, so a positive distance to all of them means inside.
    for (const Plane& p : cam->frustumPlanes()) EXPECT_GT(p.GetDistanceToPoint(inside), 0);
    Vector3 outside = cam->ViewportToWorldPoint({-0.01f, 0.5f, 30});
    // Index 0 is the left plane; callers that pick a plane by index depend on this order.
    EXPECT_LT(cam->frustumPlanes()[0].GetDistanceToPoint(outside), 0);
}

TEST_F(CameraTest, MainIsTheFirstEnabledCameraTaggedMainCamera) {
    // The fixture's own camera is enabled but has no tag, so it doesn't count.
    EXPECT_EQ(Camera::main(), nullptr);
    GameObject* a = world.Create("A");
    a->SetTag("MainCamera");
    Camera* ca = a->AddComponent<Camera>();
    GameObject* b = world.Create("B");
    b->SetTag("MainCamera");
    Camera* cb = b->AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), ca);
    // Disabling the component passes the role on to the next tagged camera, and deactivating the
    // whole object below rules a camera out just the same.
    ca->SetEnabled(false);
    EXPECT_EQ(Camera::main(), cb);
    b->SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
}

}  // namespace
