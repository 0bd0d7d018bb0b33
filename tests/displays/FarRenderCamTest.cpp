// The far-render backdrop: its three-frame switch-over with the dome, the plane's fit to the view, the far
// render from the main camera's pose under the rendering-in-texture flag, and its end with the component.
#include <gtest/gtest.h>

#include <cmath>

#include "displays/FarRenderCam.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSystem.h"
#include "tests/displays/CamRigFixture.h"
#include "world/TimeWeatherManager.h"

using namespace engine;

namespace {

// Notes whether the rendering-in-texture flag was up while its camera drew.
class FlagProbe : public Behaviour {
public:
    int renders = 0;
    bool flagUp = false;
    // Reads the flag while the probe's camera is about to draw. After Render has returned the flag
    // is down again, so a test could not see it from outside. Only the last render's value is
    // kept.
    void OnPreCull() override { ++renders, flagUp = Useful::IsRenderingInTexture; }
};

// The backdrop plane under the rig's main camera, a dome the weather manager scales, and one far object.
class FarRenderCamTest : public CamRigFixture {
protected:
    void SetUp() override {
        CamRigFixture::SetUp();
        GameObject* weather = world.Create("TimeWeather");
        // Inactive until DomeMesh is set, so that the manager finds its dome when it starts.
        weather->SetActive(false);
        twm = weather->AddComponent<TimeWeatherManager>();
        dome = world.Create("Dome", weather->transform())->AddComponent<MeshFilter>();
        twm->DomeMesh = dome;
        weather->SetActive(true);
        farObject = world.Create("FarIsland");
        // Starts hidden, so that its appearance in the second step can only be the backdrop's
        // doing.
        farObject->SetActive(false);
        plane = world.Create("Backdrop", camObject->transform());
        // Held inactive until Start(), which builds the rig first; the backdrop then finds a rig
        // to register with.
        plane->SetActive(false);
        material = NewAsset<Material>("Backdrop");
        plane->AddComponent<MeshRenderer>()->SetSharedMaterial(material);
        backdrop = plane->AddComponent<FarRenderCam>();
        backdrop->FarObjectsToEnable = {farObject};
        mainCam->fieldOfView = 60;
        // A fixed aspect keeps the expected plane width independent of any window size.
        mainCam->SetAspect(16.0f / 9.0f);
    }
    void TearDown() override {
        // The static pointer would outlive this test's world and hand a destroyed manager to
        // whatever runs next, so it is cleared before the base class tears the rest down.
        Useful::UseTimeWeatherMng = nullptr;
        CamRigFixture::TearDown();
    }
    // The rig has to exist before the plane is activated, because starting the component looks up
    // the main camera and enters the plane among the rig's receivers.
    FarRenderCam* Start() {
        Rig();
        plane->SetActive(true);
        return backdrop;
    }
    // Calls the receiver by hand in place of the rig, so one Step is exactly one frame of the
    // switch-over and no other component runs in between.
    void Step(float far) {
        mainCam->farClipPlane = far;
        backdrop->OnCamPosCalculated(*cams);
    }
    float DomeScale() const { return dome->transform()->localScale().x; }
    bool PlaneShown() const { return plane->GetComponent<MeshRenderer>()->enabled(); }

    TimeWeatherManager* twm = nullptr;
    MeshFilter* dome = nullptr;
    GameObject* farObject = nullptr;
    GameObject* plane = nullptr;
    Material* material = nullptr;
    FarRenderCam* backdrop = nullptr;
};

}  // namespace

TEST_F(FarRenderCamTest, SetsUpAHiddenFarCameraIntoASmallTextureOnThePlane) {
    FarRenderCam* b = Start();
    EXPECT_EQ(b->mainCamera(), mainCam);
    Camera* far = b->farCamera();
    ASSERT_NE(far, nullptr);
    // A disabled camera takes no part in the normal rendering; it draws only when the backdrop
    // asks it to.
    EXPECT_FALSE(far->enabled());
    EXPECT_EQ(far->clearFlags, CameraClearFlags::Depth);
    EXPECT_FLOAT_EQ(far->nearClipPlane, 500);
    EXPECT_FLOAT_EQ(far->farClipPlane, 50000);
    EXPECT_FLOAT_EQ(far->fieldOfView, 60);
    RenderTexture* tex = b->farRenderTex();
    ASSERT_NE(tex, nullptr);
    EXPECT_EQ(tex->width(), 256);
    EXPECT_EQ(tex->height(), 256);
    EXPECT_EQ(tex->depth(), 16);
    EXPECT_EQ(tex->name(), "FarCameraTex");
    EXPECT_EQ(far->targetTexture.get(), tex);
    // The plane shows whatever the far camera draws because its material and the camera share this
    // one texture.
    EXPECT_EQ(material->mainTexture(), tex);
    EXPECT_FALSE(PlaneShown());
    EXPECT_EQ(b->status(), 0);
    EXPECT_TRUE(cams->IsCamPosMoveReceiver(plane));
}

TEST_F(FarRenderCamTest, SwitchesOnOverThreeFramesAndOffAtOnce) {
    Start();
    // The second round shows that switching off puts the state fully back to 0, so that coming
    // back goes through all three steps again.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "first time" : "after leaving and coming back");
        Step(29999);
        // The dome is first drawn in to the far plane's distance while the plane is still hidden.
        // Only in the third step, with the plane already covering the view, does it go back to
        // full scale; otherwise the sky could be cut off for a frame.
        EXPECT_NEAR(DomeScale(), 29999.0f / TimeWeatherManager::MaxRadius, 1e-6);
        EXPECT_FALSE(PlaneShown());
        EXPECT_EQ(backdrop->status(), 1);
        Step(29999);
        EXPECT_TRUE(PlaneShown());
        EXPECT_TRUE(farObject->activeSelf());
        EXPECT_EQ(backdrop->status(), 2);
        Step(29999);
        EXPECT_FLOAT_EQ(DomeScale(), 1);
        EXPECT_EQ(backdrop->status(), 3);
        Step(29999);
        EXPECT_EQ(backdrop->status(), 3) << "nothing more once on";
        EXPECT_TRUE(PlaneShown());
        // The limit itself counts as off: 29999 switches on and 30000 switches off, without
        // passing back through the steps.
        Step(30000);
        EXPECT_EQ(backdrop->status(), 0) << "off at once at the threshold";
        EXPECT_FALSE(PlaneShown());
        EXPECT_FALSE(farObject->activeSelf());
        EXPECT_FLOAT_EQ(DomeScale(), 1);
    }
}

TEST_F(FarRenderCamTest, ThePlaneCoversTheViewJustInsideTheFarPlane) {
    Start();
    Transform* t = plane->transform();
    Step(2000);
    // y = 2 × 1900 × tan 30°, x = 16/9 of it.
    EXPECT_FLOAT_EQ(t->localPosition().z, 1900);
    // The height is the view's height at the plane's distance, so the plane fills the picture
    // exactly at any field of view; the width follows from the aspect.
    EXPECT_NEAR(t->localScale().y, 2193.9, 0.1);
    EXPECT_NEAR(t->localScale().x, 3900.3, 0.1);
    EXPECT_FLOAT_EQ(t->localScale().z, 1) << "depth scale untouched";

    // A zoom: the far camera follows and the plane is rescaled in the same frame.
    mainCam->fieldOfView = 40;
    // The far plane is the same as before, so this step is told apart by the field of view alone:
    // the height falls to 2 × 1900 × tan 20°, about 1383.
    Step(2000);
    EXPECT_FLOAT_EQ(backdrop->farCamera()->fieldOfView, 40);
    EXPECT_NEAR(t->localScale().y, 2 * 1900 * std::tan(20 * Mathf::Deg2Rad), 0.05);

    // Neither the far plane nor the field of view changed: the plane stays as it is.
    t->SetLocalScale(Vector3(5, 5, 1));
    // The odd scale of 5 would be overwritten by any recalculation, so it shows that the step left
    // the plane alone.
    Step(2000);
    EXPECT_EQ(t->localScale(), Vector3(5, 5, 1));
    // A new far plane alone also refits the plane, again 100 short of it: 1500 gives 1400.
    Step(1500);
    EXPECT_FLOAT_EQ(t->localPosition().z, 1400);
    EXPECT_NEAR(t->localScale().y, 2 * 1400 * std::tan(20 * Mathf::Deg2Rad), 0.05);
}

TEST_F(FarRenderCamTest, RendersFromTheMainCamerasPoseOnceAfterEachCameraWhileOn) {
    Start();
    Camera* far = backdrop->farCamera();
    // The probe sits on the far camera's object, so it counts that camera's renders and not the
    // main camera's.
    auto* probe = far->gameObject()->AddComponent<FlagProbe>();
    RenderTexture* tex = backdrop->farRenderTex();
    camObject->transform()->SetPositionAndRotation(Vector3(100, 250, -40), Quaternion::Euler(5, 30, 0));
    mainCam->Render();
    EXPECT_EQ(probe->renders, 0) << "off: no far render";

    // One step brings the status to 1: the plane is still hidden, but the far render already runs,
    // so the texture has a picture by the time the plane appears.
    Step(5000);
    mainCam->Render();
    // The far camera's own render also ends with the after-render event. If that set off another
    // far render, the count would go past 1.
    EXPECT_EQ(probe->renders, 1) << "one far render, which does not start another";
    EXPECT_TRUE(probe->flagUp);
    EXPECT_FALSE(Useful::IsRenderingInTexture);
    EXPECT_EQ(far->transform()->position(), Vector3(100, 250, -40));
    // Compared by angle, since the quaternions pass through Euler angles and transforms and need
    // not match bit for bit.
    EXPECT_LT(Quaternion::Angle(far->transform()->rotation(), Quaternion::Euler(5, 30, 0)), 1e-3f);
    const auto& passes = world.GetSystem<RenderSystem>().nullBackend()->passes;
    ASSERT_FALSE(passes.empty());
    // The far pass is the last one recorded, so it came after the main camera's own.
    EXPECT_EQ(passes.back().target.get(), tex);
    EXPECT_EQ(passes.back().camera.get(), far);

    // The texture stays the same one frame after frame.
    for (int i = 0; i < 3; ++i) Step(5000), mainCam->Render();
    EXPECT_EQ(backdrop->farRenderTex(), tex);
}

TEST_F(FarRenderCamTest, TheRigCallsItFirstAndItGoesWithTheComponent) {
    Start();
    FollowCams* rig = cams;
    CamViews* views = Body();
    Pivot(views, F::Tail_Near, C::Near, {60});
    rig->ResetCamViews(views, F::Tail_Near, G::Any);
    Frames(1);
    mainCam->farClipPlane = 5000;
    // Three frames for the three steps, with no call to Step: the status can reach 3 only if the
    // rig itself calls the receiver.
    Frames(3);
    EXPECT_EQ(backdrop->status(), 3) << "the rig called the backdrop each frame";

    // Ref turns false once its object is destroyed; a plain pointer could not be asked afterwards.
    Ref<Camera> far = backdrop->farCamera();
    Ref<RenderTexture> tex = backdrop->farRenderTex();
    // Only the component is destroyed. The plane object lives on, so it can still be looked up in
    // the rig's list below.
    world.DestroyImmediate(backdrop);
    EXPECT_FALSE(far) << "the far camera goes at once";
    EXPECT_FALSE(tex);
    EXPECT_FALSE(rig->IsCamPosMoveReceiver(plane));
    // One more frame, to see the rig run its receivers without the one that has gone.
    Frames(1);
}
