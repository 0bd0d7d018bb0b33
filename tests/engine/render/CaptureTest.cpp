/*
 * Pictures travel here from pixel rows to PNG bytes and files on disk, and each stage is checked
 * for its result and its failure. The codec and texture tests work in memory, the file tests pin
 * where names may land, and the read-back tests render a clear colour and look for it in a texture
 * or a written screenshot. Rows change order on the way: textures count from the bottom, decoded
 * files from the top. A screenshot is only requested at first; a later World::Frame draws it,
 * writes it and calls back. Refusals show up as a false or empty result, and those of files and
 * captures also as a logged warning.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/File.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/PngCodec.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/ScreenCapture.h"
#include "engine/render/Texture.h"
#include "tests/engine/render/CaptureFolder.h"

using namespace engine;

namespace {

// A 3 x 2 image, bottom row first: red green blue, then black grey white.
const std::vector<uint8_t> kBottomUpRGB = {255, 0, 0, 0,   255, 0,   0,   0,   255,
                                           0,   0, 0, 128, 128, 128, 255, 255, 255};
// The same rows as a file stores them: the top first.
const std::vector<uint8_t> kTopDownRGB = {0,   0, 0, 128, 128, 128, 255, 255, 255,
                                          255, 0, 0, 0,   255, 0,   0,   0,   255};

}  // namespace

TEST(PngCodecTest, EncodedImagesDecodeToTheSamePixelsTopRowFirst) {
    struct Case {
        const char* name;
        int channels;
        std::vector<uint8_t> given;
        bool bottomUp;
        std::vector<uint8_t> expected;
    } cases[] = {
        {"RGB read back from the bottom up", 3, kBottomUpRGB, true, kTopDownRGB},
        {"RGB given from the top", 3, kTopDownRGB, false, kTopDownRGB},
        {"RGBA keeps its alpha",
         4,
         {1, 2, 3, 0, 4, 5, 6, 64, 7, 8, 9, 128, 10, 11, 12, 255, 13, 14, 15, 1, 16, 17, 18, 2},
         false,
         {1, 2, 3, 0, 4, 5, 6, 64, 7, 8, 9, 128, 10, 11, 12, 255, 13, 14, 15, 1, 16, 17, 18, 2}},
    };
    // Each image is 3 x 2, so RGB needs 18 bytes and RGBA 24. Only the first case is given bottom
    // row first: the encoder must swap its rows, while the other two must come back byte for byte.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> png = PngCodec::Encode(3, 2, c.channels, c.given, c.bottomUp);
        PngCodec::Image image;
        std::string why;
        ASSERT_TRUE(PngCodec::Decode(png, image, &why)) << why;
        EXPECT_EQ(image.width, 3);
        EXPECT_EQ(image.height, 2);
        EXPECT_EQ(image.channels, c.channels);
        EXPECT_EQ(image.bitDepth, 8);
        EXPECT_EQ(image.pixels, c.expected);
    }
}

// Encode reports refusal by an empty result, Decode by false and a reason. 4 x 2 x 3 needs 24
// bytes where 18 are given; 3 x 2 x 2 needs only 12, so that call can fail on its channel count
// alone.
TEST(PngCodecTest, RefusesBadImagesAndBadFiles) {
    EXPECT_TRUE(PngCodec::Encode(0, 2, 3, kBottomUpRGB, true).empty());
    EXPECT_TRUE(PngCodec::Encode(4, 2, 3, kBottomUpRGB, true).empty()) << "too few pixels";
    EXPECT_TRUE(PngCodec::Encode(3, 2, 2, kBottomUpRGB, true).empty()) << "grey and alpha are not written";

    std::vector<uint8_t> png = PngCodec::Encode(3, 2, 3, kBottomUpRGB, true);
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"not a PNG", {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0}},
        {"cut in half", std::vector<uint8_t>(png.begin(), png.begin() + static_cast<long>(png.size() / 2))},
        {"header damaged",
         [&] {
             auto b = png;
             // A PNG has 8 signature bytes, then the chunk's length and type at 4 bytes each, so
             // the big-endian width fills bytes 16 to 19. Flipping this bit turns a width of 3
             // into 16387, which only the checksum shows to be damage.
             b[18] ^= 0x40;  // the width: its CRC no longer matches
             return b;
         }()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PngCodec::Image image;
        std::string why;
        EXPECT_FALSE(PngCodec::Decode(c.bytes, image, &why));
        EXPECT_FALSE(why.empty());
        // The image is fresh for each case, so a width of 0 means a refused file left no
        // half-filled size behind.
        EXPECT_EQ(image.width, 0);
    }
}

using FileTest = CaptureFolder;

TEST_F(FileTest, RelativeNamesLandInTheCaptureFolderAndAbsoluteOnesStay) {
    const std::vector<uint8_t> bytes = {1, 2, 3};
    // The test makes no Shots folder itself; the write has to provide it.
    ASSERT_TRUE(File::WriteAllBytes("Shots/one.bin", bytes));
    EXPECT_TRUE(std::filesystem::is_regular_file(Captures() / "Shots" / "one.bin"));
    std::string absolute = (folder / "elsewhere.bin").string();
    ASSERT_TRUE(File::WriteAllBytes(absolute, bytes));
    std::vector<uint8_t> back;
    ASSERT_TRUE(File::ReadAllBytes(absolute, back));
    EXPECT_EQ(back, bytes);

    LogCapture log;
    // One step up from the capture folder would land in the fixture's own folder, which is where
    // the next check looks for a stray file.
    EXPECT_FALSE(File::WriteAllBytes("../outside.bin", bytes));
    EXPECT_FALSE(std::filesystem::exists(folder / "outside.bin"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "leaves the capture folder"));
}

TEST_F(FileTest, AFailedWriteIsLoggedWithTheFileAndLeavesNothingBehind) {
    BlockCaptureFolder();
    LogCapture log;
    EXPECT_FALSE(File::WriteAllBytes("shot.png", std::vector<uint8_t>{1, 2}));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "shot.png"));
    // The name Captures is the only one allowed here, so a partial or temporary file left beside
    // it would fail the test.
    for (auto& e : std::filesystem::directory_iterator(folder))
        EXPECT_EQ(e.path().filename(), "Captures") << "left " << e.path();
}

TEST(Texture2DTest, PixelsCountFromTheBottomLeftAndSurviveAPngRoundTrip) {
    World world;
    Texture2D tex(4, 3, TextureFormat::RGB24, false);
    EXPECT_EQ(tex.GetPixel(2, 1).r, 0) << "a new texture is black";
    tex.SetPixel(0, 0, Color32(10, 20, 30, 255));
    tex.SetPixel(3, 2, Color32(200, 100, 50, 255));
    tex.SetPixel(9, 9, Color32(1, 1, 1, 1));  // outside: ignored
    // (9, 9) clamps to (3, 2), the corner painted just above, hence 200. Writes do not clamp:
    // otherwise the ignored SetPixel would have put 1 there.
    EXPECT_EQ(tex.GetPixel(9, 9).r, 200) << "reads outside clamp to the edge";

    PngCodec::Image image;
    ASSERT_TRUE(PngCodec::Decode(tex.EncodeToPNG(), image));
    ASSERT_EQ(image.channels, 3);
    // The file's first pixel is the top-left: (0, 2); its last the bottom-right (3, 0).
    EXPECT_EQ(image.pixels[0 * 3 + 9], 200) << "top row, x 3";
    // Row 2 of the file is the texture's row 0, so its first pixel starts at byte (2 * 4 + 0) * 3
    // = 24 and holds the red of (0, 0).
    EXPECT_EQ(image.pixels[(2 * 4 + 0) * 3], 10) << "bottom row, x 0";

    // Made without a size: LoadImage must take both size and pixels from the file, and turn the
    // rows back to bottom first.
    Texture2D back;
    ASSERT_TRUE(back.LoadImage(tex.EncodeToPNG()));
    EXPECT_EQ(back.width(), 4);
    EXPECT_EQ(back.GetPixel(3, 2).g, 100);
    EXPECT_EQ(back.GetPixel(0, 0).b, 30);
}

class ReadBackTest : public CaptureFolder {
protected:
    // With nothing else in the world to draw, the clear colour fills the whole target, so one
    // known colour can be expected at any pixel. A null target means the camera draws to the
    // screen.
    Camera* AddCamera(const Color& clear, RenderTexture* target = nullptr) {
        auto* c = world.Create("Cam")->AddComponent<Camera>();
        c->clearFlags = CameraClearFlags::SolidColor;
        c->backgroundColor = clear;
        c->targetTexture = target;
        return c;
    }
    World world;
    RenderSystem& rs = world.GetSystem<RenderSystem>();
    // Each channel times 255 is a whole number, so the expected bytes do not hang on how the
    // conversion rounds.
    const Color kClear{0.2f, 0.4f, 0.6f, 1};  // 51, 102, 153
};

TEST_F(ReadBackTest, ReadPixelsCopiesTheActiveTargetsClearColourWhereAsked) {
    RenderTexture target(16, 16, 24);
    Camera* cam = AddCamera(kClear, &target);
    cam->SetEnabled(false);  // rendered by hand, as the capture tools do
    cam->Render();
    // ReadPixels takes no source argument; it reads whichever target is active. That is shared
    // state pointing at a local, so it is set back to null as soon as the read is done.
    RenderTexture::SetActive(&target);
    Texture2D save(8, 8, TextureFormat::RGB24, false);
    // The 4 x 4 block lands at (2, 2) and covers 2 to 5 on both axes. The checks below take its
    // first and last pixel and the nearest diagonal neighbours outside, which stay black.
    ASSERT_TRUE(save.ReadPixels(Rect(0, 0, 4, 4), 2, 2));
    RenderTexture::SetActive(nullptr);
    EXPECT_EQ(save.GetPixel(2, 2), Color32(51, 102, 153, 255));
    EXPECT_EQ(save.GetPixel(5, 5), Color32(51, 102, 153, 255));
    EXPECT_EQ(save.GetPixel(6, 6), Color32(0, 0, 0, 255)) << "outside the copied block";
    EXPECT_EQ(save.GetPixel(1, 1), Color32(0, 0, 0, 255));

    LogCapture log;
    // Nothing has been rendered into this target, so there is no picture to copy: the read must
    // fail and name the target in its warning.
    RenderTexture untouched(8, 8, 24);
    untouched.SetName("Untouched");
    RenderTexture::SetActive(&untouched);
    EXPECT_FALSE(save.ReadPixels(Rect(0, 0, 8, 8), 0, 0));
    RenderTexture::SetActive(nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Untouched"));
}

TEST_F(ReadBackTest, ScreenshotsAreWrittenAfterTheFramesCamerasAtTheirSuperSize) {
    rs.SetScreenSize(64, 48);
    AddCamera(kClear);
    struct Case {
        const char* name;
        std::string file;
        int superSize;
        int width, height;
    } cases[] = {
        {"screen size", "Shot1.png", 1, 64, 48},
        {"three times larger", "Big/Shot3.png", 3, 192, 144},
        {"super size clamped", "Huge.png", 40, 64 * RenderSystem::kMaxSuperSize,
         48 * RenderSystem::kMaxSuperSize},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The callback holds these by reference, so it has to run within this turn of the loop.
        // The check straight after Frame confirms that it does.
        bool told = false, written = false;
        ScreenCapture::CaptureScreenshot(c.file, c.superSize,
                                         [&](bool ok, const std::string&) { told = true, written = ok; });
        EXPECT_FALSE(std::filesystem::exists(Captures() / c.file)) << "written only after rendering";
        world.Frame(1.0 / 60);
        EXPECT_TRUE(told && written);
        PngCodec::Image image = Decode(c.file);
        EXPECT_EQ(image.width, c.width);
        EXPECT_EQ(image.height, c.height);
        EXPECT_TRUE(Filled(image, 51, 102, 153));
        // The next frame draws at the screen's size again.
        EXPECT_EQ(rs.screenTarget(), nullptr);
        // A super size of 3 draws one frame 192 pixels wide; the camera must then report 64 again,
        // or later frames would keep the enlarged size.
        EXPECT_EQ(rs.cameras()[0]->pixelWidth(), 64);
    }
}

// Two requests made before the same frame are queued, not merged: the first frame serves a.png and
// the second b.png.
TEST_F(ReadBackTest, OneScreenshotAFrameInTheOrderAsked) {
    AddCamera(kClear);
    ScreenCapture::CaptureScreenshot("a.png");
    ScreenCapture::CaptureScreenshot("b.png");
    world.Frame(1.0 / 60);
    EXPECT_TRUE(std::filesystem::exists(Captures() / "a.png"));
    EXPECT_FALSE(std::filesystem::exists(Captures() / "b.png"));
    world.Frame(1.0 / 60);
    EXPECT_TRUE(std::filesystem::exists(Captures() / "b.png"));
}

TEST_F(ReadBackTest, AFailedScreenshotIsAWarningNamingTheFileNeverACapture) {
    struct Case {
        const char* name;
        bool camera;
        bool blocked;
        const char* logged;
    } cases[] = {
        {"capture folder unwritable", true, true, "Shot.png not written"},
        {"nothing drawn", false, false, "nothing was drawn"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // CaptureScreenshot is given no world, yet it is this local world's frame that must serve
        // the request. A world per case also keeps the camera of the first out of the second,
        // which needs nothing drawn.
        World local;
        if (c.camera) {
            auto* cam = local.Create("Cam")->AddComponent<Camera>();
            cam->clearFlags = CameraClearFlags::SolidColor;
        }
        if (c.blocked) BlockCaptureFolder();
        LogCapture log;
        // A count rather than a flag, so a second call after the next frame would show. The result
        // starts as true, so only a callback reporting failure can clear it.
        int told = 0;
        bool written = true;
        ScreenCapture::CaptureScreenshot("Shot.png", 1,
                                         [&](bool ok, const std::string&) { ++told, written = ok; });
        local.Frame(1.0 / 60);
        EXPECT_EQ(told, 1);
        EXPECT_FALSE(written);
        EXPECT_TRUE(log.Contains(LogLevel::Warning, c.logged));
        EXPECT_EQ(log.Count(LogLevel::Error), 0);
        local.Frame(1.0 / 60);
        EXPECT_EQ(told, 1) << "a failed capture is not asked again";
        // Makes the fixture's world current again while the local one still exists, since that is
        // destroyed at the end of this turn.
        world.MakeCurrent();
    }
}
