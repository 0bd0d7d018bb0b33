// Checks a screenshot of the windowed demo flight by the colours of its regions: not blank, sky above the
// horizon, ground below, the aircraft's livery near the centre and the panel's labels where their layout
// puts them. DemoScreenshotTest.sh takes the screenshot under Xvfb and runs this with SCREENSHOT_PNG set;
// without it there is nothing to check.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/File.h"
#include "engine/core/World.h"
#include "engine/data/Resources.h"
#include "engine/render/PngCodec.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/UIFontAtlas.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIRoot.h"

using namespace engine;

namespace {

struct Pixel {
    int r, g, b;
};

// A region in pixels from the top-left, as the PNG stores rows.
struct Region {
    int x0, y0, x1, y1;
};

class Screenshot {
public:
    bool Load(const std::string& file) {
        std::vector<uint8_t> bytes;
        return File::ReadAllBytes(file, bytes) && PngCodec::Decode(bytes, image_) && image_.channels >= 3;
    }
    int width() const { return image_.width; }
    int height() const { return image_.height; }
    Pixel At(int x, int y) const {
        const uint8_t* p = &image_.pixels[(static_cast<size_t>(y) * image_.width + x) * image_.channels];
        return {p[0], p[1], p[2]};
    }
    // The share of a region's pixels that pass a test.
    double Share(const Region& r, const std::function<bool(const Pixel&)>& test) const {
        long long hit = 0, all = 0;
        for (int y = std::max(0, r.y0); y < std::min(height(), r.y1); ++y)
            for (int x = std::max(0, r.x0); x < std::min(width(), r.x1); ++x) hit += test(At(x, y)), ++all;
        return all ? static_cast<double>(hit) / static_cast<double>(all) : 0;
    }
    // Spread of brightness over the whole picture: a blank or flat screen has next to none.
    double BrightnessSpread() const {
        double sum = 0, sq = 0;
        long long n = 0;
        for (int y = 0; y < height(); y += 2)
            for (int x = 0; x < width(); x += 2) {
                Pixel p = At(x, y);
                double v = (p.r + p.g + p.b) / 3.0;
                sum += v, sq += v * v, ++n;
            }
        double mean = sum / static_cast<double>(n);
        return std::sqrt(std::max(0.0, sq / static_cast<double>(n) - mean * mean));
    }

private:
    PngCodec::Image image_;
};

bool Sky(const Pixel& p) {
    return p.b > 120 && p.b > p.r + 25 && p.b >= p.g;
}
bool Grass(const Pixel& p) {
    return p.g > p.r + 10 && p.g > p.b + 10;
}
bool NotSky(const Pixel& p) {
    return !Sky(p);
}
// The livery's orange, lit or in shade.
bool Livery(const Pixel& p) {
    return p.r > 120 && p.r > p.g + 35 && p.r > p.b + 80;
}
bool White(const Pixel& p) {
    return p.r > 200 && p.g > 200 && p.b > 200;
}
bool Yellow(const Pixel& p) {
    return p.r > 190 && p.g > 150 && p.b < 140;
}
bool Dark(const Pixel& p) {
    return p.r + p.g + p.b < 240;
}

// Where a label of the demo panel prints, in pixels from the top-left of a screen of the given size: the
// panel is laid out in a world of its own with the font the window draws with.
Region LabelRegion(const char* path, const char* text, int w, int h) {
    World world;
    world.GetSystem<RenderSystem>().SetScreenSize(w, h);
    UIFontAtlas::InstallDefaultFont();
    auto* tpl = Resources::Load<GameObject>("Templates/UI/DemoPanel");
    if (!tpl) return {0, 0, 0, 0};
    GameObject* panel = world.Instantiate(*tpl);
    world.Frame(1.0 / 60);
    auto* root = panel->GetComponent<UIRoot>();
    Transform* t = panel->transform()->Find(path);
    auto* label = t ? t->GetComponent<UILabel>() : nullptr;
    if (!root || !label) return {0, 0, 0, 0};
    label->SetText(text);
    Region r{w, h, 0, 0};
    for (const Vector3& corner : label->worldCorners()) {
        Vector3 ui = root->transform()->InverseTransformPoint(corner);
        Vector2 px = root->UIToScreen(Vector2(ui.x, ui.y));
        int x = static_cast<int>(std::lround(px.x)), y = h - static_cast<int>(std::lround(px.y));
        r.x0 = std::min(r.x0, x), r.x1 = std::max(r.x1, x), r.y0 = std::min(r.y0, y),
        r.y1 = std::max(r.y1, y);
    }
    return r;
}

class DemoScreenshot : public ::testing::Test {
protected:
    void SetUp() override {
        const char* file = getenv("SCREENSHOT_PNG");
        if (!file || !*file) GTEST_SKIP() << "run by DemoScreenshotTest.sh with SCREENSHOT_PNG set";
        ASSERT_TRUE(shot.Load(file)) << file << " is not a PNG";
        w = shot.width(), h = shot.height();
    }
    // A region by fractions of the screen, from the top-left.
    Region Part(double x0, double y0, double x1, double y1) const {
        return {static_cast<int>(x0 * w), static_cast<int>(y0 * h), static_cast<int>(x1 * w),
                static_cast<int>(y1 * h)};
    }
    Screenshot shot;
    int w = 0, h = 0;
};

}  // namespace

TEST_F(DemoScreenshot, ShowsSkyGroundTheAircraftAndThePanel) {
    EXPECT_GT(shot.BrightnessSpread(), 20) << "the picture is blank or flat";
    struct Case {
        const char* name;
        Region region;
        bool (*test)(const Pixel&);
        double atLeast;
    } cases[] = {
        // Right of the panel, above the horizon.
        {"sky across the top", Part(0.35, 0.02, 0.98, 0.2), Sky, 0.95},
        {"no sky along the bottom", Part(0.0, 0.85, 1.0, 1.0), NotSky, 0.95},
        {"grass on both sides below the horizon", Part(0.0, 0.45, 0.1, 0.6), Grass, 0.9},
        {"grass on the right", Part(0.9, 0.45, 1.0, 0.6), Grass, 0.9},
        {"the aircraft's livery near the centre", Part(0.38, 0.35, 0.62, 0.65), Livery, 0.01},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_GE(shot.Share(c.region, c.test), c.atLeast);
    }
}

TEST_F(DemoScreenshot, DrawsThePanelsLabelsWhereTheLayoutPutsThem) {
    struct Case {
        const char* name;
        const char* path;
        const char* text;
        bool (*ink)(const Pixel&);
    } cases[] = {
        {"speed in white", "Panel/Speed", "SPEED", White},
        {"altitude in yellow", "Panel/Altitude", "ALTITUDE", Yellow},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The word before the number, which does not change as the aircraft speeds up.
        Region r = LabelRegion(c.path, c.text, w, h);
        ASSERT_GT(r.x1 - r.x0, 20);
        ASSERT_GT(r.y1 - r.y0, 10);
        double ink = shot.Share(r, c.ink);
        EXPECT_GT(ink, 0.08) << "letters in the label's place";
        EXPECT_LT(ink, 0.7);
        EXPECT_GT(shot.Share(r, Dark), 0.25) << "on the panel's dark background";
        // The same height beside the panel is sky, without letters.
        Region beside{r.x0 + 420, r.y0, r.x1 + 420, r.y1};
        EXPECT_EQ(shot.Share(beside, c.ink), 0);
    }
}
