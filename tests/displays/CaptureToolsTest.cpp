/*
 * Presses the capture key in a small world and decodes the PNG files that the screen, square and
 * cube capture components write. The main camera clears to one plain colour and nothing else is in
 * view, so a correct picture is a single known colour. Time moves in fixed steps of a tenth of a
 * second, which lets the tests count frames to measure the pause after a screenshot. The square
 * and cube captures are given one frame to build their own cameras before these are inspected.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "displays/CaptureImage.h"
#include "displays/CaptureScreen.h"
#include "displays/CubeCamCapture.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "foundation/RealDTUpdate.h"
#include "tests/engine/render/CaptureFolder.h"

using namespace engine;

namespace {

// A main camera over a screen of 80 x 60, its clear colour 51, 102, 153, and a tenth of a second a frame.
class CaptureToolsTest : public CaptureFolder {
protected:
    void SetUp() override {
        CaptureFolder::SetUp();
        world.GetSystem<RenderSystem>().SetScreenSize(80, 60);
        GameObject* go = world.Create("MainCamera");
        go->SetTag("MainCamera");
        // A position away from the origin on all three axes lets the cube test tell a copied
        // camera position from a default one.
        go->transform()->SetPosition(Vector3(10, 20, 30));
        mainCam = go->AddComponent<Camera>();
        mainCam->clearFlags = CameraClearFlags::SolidColor;
        // In 8-bit channels this is 0.2 x 255 = 51, 0.4 x 255 = 102 and 0.6 x 255 = 153, the
        // values the decoded pictures are compared with.
        mainCam->backgroundColor = Color(0.2f, 0.4f, 0.6f, 1);
        world.Create("RealDT")->AddComponent<RealDTUpdate>();
        Frames(2);  // the real frame time is known from the second frame on
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Frame(kFrame);
    }
    // The "Utilitary" button, down for one frame.
    void PressUtilitary() {
        input.SetKey(KeyCode::U, true);
        Frames(1);
        // The key goes up after the frame has run, so the release is first seen in the next frame
        // that a test runs.
        input.SetKey(KeyCode::U, false);
    }
    bool Exists(const std::string& name) const { return std::filesystem::exists(Captures() / name); }

    static constexpr double kFrame = 0.1;
    World world;
    // Members are initialised in the order they are declared, so this reference has to stay below
    // the world it is taken from.
    InputSystem& input = world.GetSystem<InputSystem>();
    Camera* mainCam = nullptr;
};

}  // namespace

TEST_F(CaptureToolsTest, ScreenCapturesAreNumberedAndHoldTheGameForOneRealSecond) {
    auto* capture = mainCam->gameObject()->AddComponent<CaptureScreen>();
    // Starting at 7 shows the padding to two digits and lets the later checks follow the count:
    // 07, then 08, leaving 9 as the next number.
    capture->idx = 7;
    LogCapture log;
    PressUtilitary();
    EXPECT_EQ(Time::timeScale(), 0);
    ASSERT_TRUE(Exists("CapturedImage07.png"));
    PngCodec::Image image = Decode("CapturedImage07.png");
    EXPECT_EQ(image.width, 80);
    EXPECT_EQ(image.height, 60);
    EXPECT_TRUE(Filled(image, 51, 102, 153));
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Screen Captured: CapturedImage07.png"));

    // Pressing again while the game stands still takes nothing.
    PressUtilitary();
    Frames(7);  // 0.9 s of real time since the press
    EXPECT_EQ(Time::timeScale(), 0);
    // The frame of the press counts too: that one, the ignored press and the seven after it make
    // nine frames, and this tenth one completes the second.
    Frames(1);
    EXPECT_EQ(Time::timeScale(), 1) << "one second of real time";
    EXPECT_FALSE(Exists("CapturedImage08.png"));

    // The press ignored during the pause used up no number, so this capture is 08.
    PressUtilitary();
    EXPECT_TRUE(Exists("CapturedImage08.png"));
    EXPECT_EQ(capture->idx, 9);
}

TEST_F(CaptureToolsTest, TheMagnifierScalesTheScreenshot) {
    auto* capture = mainCam->gameObject()->AddComponent<CaptureScreen>();
    capture->FileName = "Big";
    capture->SizeMagnifier = 2;
    PressUtilitary();
    PngCodec::Image image = Decode("Big00.png");
    EXPECT_EQ(image.width, 160);
    EXPECT_EQ(image.height, 120);
}

TEST_F(CaptureToolsTest, SuppressedLightsAreOffAndTheAmbientTurnsGreyWhenItsGreenDiffers) {
    auto* sun = world.Create("Sun")->AddComponent<Light>();
    auto* aux = world.Create("Aux")->AddComponent<Light>();
    // Set before the component runs its first frame, because that is when an ambient value of 0 is
    // replaced by the scene's green.
    RenderSettings::Current().SetAmbientLight(Color(0.1f, 0.3f, 0.5f, 1));
    auto* capture = world.Create("Capture")->AddComponent<CaptureScreen>();
    capture->SuppressLights = true;
    capture->MainLight = sun;
    capture->AuxLight = aux;
    Frames(1);
    EXPECT_FALSE(sun->enabled());
    EXPECT_FALSE(aux->enabled());
    EXPECT_FLOAT_EQ(capture->AmbientVal, 0.3f) << "an ambient value of 0 takes the scene's green";
    EXPECT_EQ(RenderSettings::Current().ambientLight(), Color(0.1f, 0.3f, 0.5f, 1)) << "its green matches";
    // Only green is compared. The colour before kept its red and blue because its green was the
    // stored 0.3; here green is 0, so all three channels are set to 0.3.
    RenderSettings::Current().SetAmbientLight(Color(1, 0, 0, 1));
    Frames(1);
    EXPECT_EQ(RenderSettings::Current().ambientLight(), Color(0.3f, 0.3f, 0.3f, 1));
}

// Both components listen to the same key, so one press makes two attempts and two warnings. The
// screen capture still pauses the game for its second and uses up number 0, although no file was
// written.
TEST_F(CaptureToolsTest, AnUnwritableFolderIsAWarningNeverACaptureAndTheGameGoesOn) {
    BlockCaptureFolder();
    auto* capture = mainCam->gameObject()->AddComponent<CaptureScreen>();
    auto* image = mainCam->gameObject()->AddComponent<CaptureImage>();
    image->Dim = 32;
    Frames(1);
    LogCapture log;
    PressUtilitary();
    EXPECT_FALSE(log.Contains("Screen Captured"));
    EXPECT_FALSE(log.Contains("Image Captured"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "CapturedImage00.png"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "CapturedImage.png"));
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    Frames(10);
    EXPECT_EQ(Time::timeScale(), 1);
    EXPECT_EQ(capture->idx, 1);
}

TEST_F(CaptureToolsTest, ASquareImageFromTheMainCamerasPose) {
    // The size and the far plane are set before the component's first frame, in which its camera
    // takes them over from the main camera.
    mainCam->orthographicSize = 12;
    mainCam->farClipPlane = 900;
    auto* capture = world.Create("Capture")->AddComponent<CaptureImage>();
    capture->Dim = 64;
    Frames(1);
    Camera* cam = capture->renderCam();
    ASSERT_NE(cam, nullptr);
    EXPECT_FALSE(cam->enabled());
    EXPECT_TRUE(cam->orthographic);
    EXPECT_FLOAT_EQ(cam->orthographicSize, 12);
    EXPECT_FLOAT_EQ(cam->farClipPlane, 900);
    EXPECT_FLOAT_EQ(cam->aspect(), 1);
    EXPECT_EQ(capture->renderTex()->width(), 64);
    EXPECT_EQ(capture->renderTex()->antiAliasing, 4);

    // Moved after the capture camera was built, so the new position can only be found there if the
    // pose is copied at the moment of the capture.
    mainCam->transform()->SetPosition(Vector3(-5, 7, 1));
    LogCapture log;
    PressUtilitary();
    EXPECT_EQ(cam->transform()->position(), Vector3(-5, 7, 1));
    PngCodec::Image image = Decode("CapturedImage.png");
    EXPECT_EQ(image.width, 64);
    EXPECT_EQ(image.height, 64);
    EXPECT_TRUE(Filled(image, 51, 102, 153));
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Image Captured"));
    EXPECT_EQ(Time::timeScale(), 1) << "the square capture does not stop the game";

    // These references are taken first because the component cannot be asked for them once it is
    // destroyed. A reference to a destroyed object tests as false.
    Ref<Camera> camRef = cam;
    Ref<RenderTexture> texRef = capture->renderTex();
    world.DestroyImmediate(capture);
    EXPECT_FALSE(camRef) << "the camera goes with the component";
    EXPECT_FALSE(texRef);
}

TEST_F(CaptureToolsTest, CubeFacesOnSixFramesThenOff) {
    auto* cube = world.Create("Cube")->AddComponent<CubeCamCapture>();
    cube->Dim = 32;
    Frames(1);
    Camera* cam = cube->cubeCam();
    ASSERT_NE(cam, nullptr);
    // This differs from the main camera's colour, so the files show which camera drew them. Half
    // of 255 is 127.5, which is 128 in the decoded picture.
    cam->backgroundColor = Color(1, 0.5f, 0, 1);
    EXPECT_EQ(cam->clearFlags, CameraClearFlags::Depth);
    // On a square picture, 90 degrees makes the six faces meet at their edges without gap or
    // overlap.
    EXPECT_FLOAT_EQ(cam->fieldOfView, 90);
    EXPECT_FLOAT_EQ(cam->nearClipPlane, 4);
    EXPECT_FLOAT_EQ(cam->farClipPlane, 40000);

    // The rows are in the order of capture. For the two vertical faces up cannot be the y axis,
    // which is the viewing direction there; tipping the +Z view upwards by a quarter turn gives
    // forward +Y and up -Z.
    struct Face {
        const char* file;
        Vector3 forward, up;
    } faces[] = {
        {"Cube_pZ.png", {0, 0, 1}, {0, 1, 0}},  {"Cube_pX.png", {1, 0, 0}, {0, 1, 0}},
        {"Cube_nZ.png", {0, 0, -1}, {0, 1, 0}}, {"Cube_nX.png", {-1, 0, 0}, {0, 1, 0}},
        {"Cube_pY.png", {0, 1, 0}, {0, 0, -1}}, {"Cube_nY.png", {0, -1, 0}, {0, 0, 1}},
    };
    cube->CaptureNow = true;
    for (const Face& f : faces) {
        SCOPED_TRACE(f.file);
        EXPECT_FALSE(Exists(f.file));
        Frames(1);
        EXPECT_TRUE(Exists(f.file)) << "one face a frame";
        EXPECT_LT((cam->transform()->forward() - f.forward).magnitude(), 1e-5f);
        EXPECT_LT((cam->transform()->up() - f.up).magnitude(), 1e-5f);
        // The position is the main camera's and not that of the object carrying the component.
        EXPECT_EQ(cam->transform()->position(), Vector3(10, 20, 30));
        PngCodec::Image image = Decode(f.file);
        EXPECT_EQ(image.width, 32);
        EXPECT_EQ(image.height, 32);
        EXPECT_TRUE(Filled(image, 255, 128, 0));
    }
    // The request clears itself after the sixth face and the direction is back at 0, so setting
    // the flag again would start with the first face.
    EXPECT_FALSE(cube->CaptureNow);
    EXPECT_EQ(cube->captureDir, 0);
    // One more frame must write nothing, so the folder still holds exactly six files.
    Frames(1);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Captures()), {}), 6);
}
