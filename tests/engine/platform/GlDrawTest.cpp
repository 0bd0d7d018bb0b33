// The GL backend drawing small scenes, checked by the colours of regions of what it drew.
#include <unistd.h>

#include <filesystem>

#include "engine/core/File.h"
#include "engine/render/PngCodec.h"
#include "engine/render/ScreenCapture.h"
#include "engine/render/Texture.h"
#include "engine/ui/UICamera.h"
#include "engine/ui/UIRoot.h"
#include "engine/ui/UISprite.h"
#include "tests/engine/platform/GlSceneFixture.h"

using namespace engine;

TEST_F(GlSceneTest, ShadowFallsAwayFromTheSunOnly) {
    // Looking straight down with +Z up the screen: a box on grey ground, the sun low in the south.
    AddCamera(Vector3(0, 60, 0), Vector3(90, 0, 0));
    AddSun(Vector3(40, 0, 0), true);  // light travels down and north
    AddBox(Vector3(0, -0.5f, 0), Vector3(200, 1, 200), Plain(Color(0.8f, 0.8f, 0.8f, 1)));
    AddBox(Vector3(0, 4, 0), Vector3(6, 8, 6), Plain(Color(1, 0, 0, 1)));
    Draw();
    const int cx = kWidth / 2, cy = kHeight / 2;
    EXPECT_GT(At(cx, cy).r, 150) << "the box in the middle";
    // The box is 8 m high: its shadow reaches about 9.5 m north of it, nothing lies south.
    int north = Brightness(At(cx, cy + 40)), south = Brightness(At(cx, cy - 40));
    int east = Brightness(At(cx + 60, cy)), far = Brightness(At(cx, cy + 100));
    EXPECT_LT(north, south - 150) << "north " << north << " south " << south;
    EXPECT_NEAR(south, east, 10);
    EXPECT_NEAR(far, south, 10) << "one shadow only";
}

TEST_F(GlSceneTest, ACameraDrawsIntoItsRenderTextureAndReadsItBack) {
    AddSun(Vector3(50, 0, 0), false);
    Camera* cam = AddCamera(Vector3(0, 0, -10), Vector3(0, 0, 0));
    auto* target = NewAsset<RenderTexture>(64, 64, 24);
    cam->targetTexture = target;
    cam->backgroundColor = Color(0, 1, 0, 1);
    AddBox(Vector3(0, 0, 0), Vector3(2, 2, 2), Plain(Color(1, 0, 0, 1), "Unlit"));
    world.Frame(1.0 / 60);
    RenderTexture::SetActive(target);
    Texture2D read(64, 64, TextureFormat::RGB24, false);
    ASSERT_TRUE(read.ReadPixels(Rect(0, 0, 64, 64), 0, 0));
    RenderTexture::SetActive(nullptr);
    EXPECT_EQ(read.GetPixel(32, 32), Color32(255, 0, 0, 255)) << "the box, unlit";
    EXPECT_EQ(read.GetPixel(1, 1), Color32(0, 255, 0, 255)) << "the clear colour";
    Draw();
    EXPECT_EQ(At(kWidth / 2, kHeight / 2), Color32(0, 0, 0, 255)) << "nothing drew on the screen";
}

TEST_F(GlSceneTest, CopiesOfOneMeshAndMaterialGoInOneDraw) {
    AddSun(Vector3(50, 0, 0), false);
    AddCamera(Vector3(0, 30, -60), Vector3(20, 0, 0));
    Material* red = Plain(Color(1, 0, 0, 1));
    for (int i = 0; i < 20; ++i)
        AddBox(Vector3(static_cast<float>(i % 5) * 4 - 8, 0, static_cast<float>(i / 5) * 4), Vector3(2, 2, 2),
               red);
    AddBox(Vector3(0, -2, 0), Vector3(60, 1, 60), Plain(Color(0.5f, 0.5f, 0.5f, 1)));
    Draw();
    EXPECT_EQ(stats.drawCalls, 2) << "twenty boxes in one instanced draw, the ground in another";
    EXPECT_EQ(stats.triangles, 21 * 12);
}

TEST_F(GlSceneTest, TransparentSurfacesBlendOverWhatIsBehindThem) {
    AddSun(Vector3(50, 0, 0), false);
    AddCamera(Vector3(0, 0, -10), Vector3(0, 0, 0));
    AddBox(Vector3(0, 0, 5), Vector3(20, 20, 1), Plain(Color(0, 0, 1, 1), "Unlit"));
    // Nearer, half see-through: drawn after the opaque wall, whatever the order they were made in.
    AddBox(Vector3(0, 0, 0), Vector3(2, 2, 0.1f), Plain(Color(1, 0, 0, 0.5f), "Unlit"));
    Draw();
    Color32 c = At(kWidth / 2, kHeight / 2);
    EXPECT_NEAR(c.r, 128, 3);
    EXPECT_NEAR(c.b, 127, 3);
    EXPECT_EQ(At(10, 10), Color32(0, 0, 255, 255));
}

TEST_F(GlSceneTest, FarSurfacesFadeIntoTheFog) {
    AddSun(Vector3(50, 0, 0), false);
    AddCamera(Vector3(0, 0, 0), Vector3(0, 0, 0));
    RenderSettings& rs = RenderSettings::Current();
    rs.fog = true;
    rs.fogMode = FogMode::Linear;
    rs.fogStartDistance = 100, rs.fogEndDistance = 1000;
    rs.fogColor = Color(1, 1, 1, 1);
    AddBox(Vector3(-3, 0, 50), Vector3(2, 2, 1), Plain(Color(0, 0, 0, 1), "Unlit"));
    AddBox(Vector3(30, 0, 550), Vector3(60, 60, 1), Plain(Color(0, 0, 0, 1), "Unlit"));
    Draw();
    // Inside the fog's start the box stays black; at 550 m, half-way through the fog, it is half white.
    Vector3 nearAt = world.GetSystem<RenderSystem>().cameras()[0]->WorldToScreenPoint(Vector3(-3, 0, 50));
    Vector3 farAt = world.GetSystem<RenderSystem>().cameras()[0]->WorldToScreenPoint(Vector3(30, 0, 550));
    EXPECT_EQ(At(static_cast<int>(nearAt.x), static_cast<int>(nearAt.y)).g, 0);
    EXPECT_NEAR(At(static_cast<int>(farAt.x), static_cast<int>(farAt.y)).g, 128, 4);
}

TEST_F(GlSceneTest, TheWidgetsDrawOverTheCamerasAndIntoALargerScreenshot) {
    AddSun(Vector3(50, 0, 0), false);
    Camera* cam = AddCamera(Vector3(0, 0, 0), Vector3(0, 0, 0));
    cam->backgroundColor = Color(0, 0, 1, 1);
    GameObject* root = world.Create("UI");
    root->AddComponent<UIRoot>()->activeHeight = kHeight;
    world.Create("Camera", root->transform())->AddComponent<UICamera>();
    GameObject* block = world.Create("Block", root->transform());
    block->transform()->SetLocalPosition(Vector3(-100, 50, 0));
    block->transform()->SetLocalScale(Vector3(40, 20, 1));
    auto* sprite = block->AddComponent<UISprite>();
    sprite->color = Color(1, 1, 0, 1);  // no atlas: a plain block
    Draw();
    // UI units are pixels here, the origin at the screen's centre.
    EXPECT_EQ(At(kWidth / 2 - 100, kHeight / 2 + 50), Color32(255, 255, 0, 255));
    EXPECT_EQ(At(kWidth / 2 - 100 + 25, kHeight / 2 + 50), Color32(0, 0, 255, 255));

    std::string file =
        (std::filesystem::temp_directory_path() / ("gl-shot-" + std::to_string(getpid()) + ".png")).string();
    bool written = false;
    ScreenCapture::CaptureScreenshot(file, 2, [&](bool ok, const std::string&) { written = ok; });
    Draw();
    ASSERT_TRUE(written);
    std::vector<uint8_t> bytes;
    PngCodec::Image image;
    ASSERT_TRUE(File::ReadAllBytes(file, bytes) && PngCodec::Decode(bytes, image));
    std::filesystem::remove(file);
    EXPECT_EQ(image.width, 2 * kWidth);
    EXPECT_EQ(image.height, 2 * kHeight);
    // The block at twice the size: the PNG's rows run from the top.
    auto png = [&](int x, int yFromBottom) {
        const uint8_t* p =
            &image.pixels[(static_cast<size_t>(image.height - 1 - yFromBottom) * image.width + x) * 3];
        return Color32(p[0], p[1], p[2], 255);
    };
    EXPECT_EQ(png(2 * (kWidth / 2 - 100), 2 * (kHeight / 2 + 50)), Color32(255, 255, 0, 255));
    EXPECT_EQ(png(2 * (kWidth / 2 - 100 + 25), 2 * (kHeight / 2 + 50)), Color32(0, 0, 255, 255));
    EXPECT_EQ(At(kWidth / 2 - 100, kHeight / 2 + 50), Color32(255, 255, 0, 255))
        << "the screen shows the frame too";
}
