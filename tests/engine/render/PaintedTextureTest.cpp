// Textures painted in code for content without art, and the material values that place them.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/Resources.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"
#include "engine/render/TexturePainter.h"
#include "tests/engine/TempContentRoot.h"

using namespace engine;

namespace {

bool Painted(const Texture2D& t, int x, int y) {
    return t.GetPixel(x, y).r > 200;
}

TexturePainter::Runway SmallRunway(const char* start, const char* end) {
    TexturePainter::Runway r;
    r.width = 30, r.length = 900, r.pixelsPerMetre = 2;
    r.startNumber = start, r.endNumber = end;
    return r;
}

}  // namespace

TEST(TexturePainterTest, RunwayMarkingsSitWhereEachEndsPilotSeesThemUpright) {
    World world;
    Texture2D tex;
    TexturePainter::PaintRunway(tex, SmallRunway("09", "09"));
    ASSERT_EQ(tex.width(), 60);
    ASSERT_EQ(tex.height(), 1800);
    EXPECT_TRUE(tex.hasPixels());
    // The same number at both ends: the far end is the near end turned half a turn, marking for marking.
    int differ = 0;
    for (int y = 0; y < tex.height(); ++y)
        for (int x = 0; x < tex.width(); ++x)
            differ += Painted(tex, x, y) != Painted(tex, tex.width() - 1 - x, tex.height() - 1 - y);
    EXPECT_EQ(differ, 0);

    struct Probe {
        const char* name;
        float x, y;  // metres across from the left edge, along from the start
        bool paint;
    } probes[] = {
        {"edge line", 1.0f, 450, true},
        {"asphalt inside the edge line", 3.0f, 450, false},
        // 15 dashes of 30 m with 20 m gaps centred between 70 m from each end: the first from 85 m.
        {"centre-line dash", 15, 100, true},
        {"gap between dashes", 15, 125, false},
        {"threshold bar", 3.0f + (24.0f / 8 - 1.8f) / 2 + 0.9f, 20, true},
        {"before the threshold bars", 15, 3, false},
    };
    for (const Probe& p : probes) {
        SCOPED_TRACE(p.name);
        EXPECT_EQ(Painted(tex, static_cast<int>(p.x * 2), static_cast<int>(p.y * 2)), p.paint);
    }
}

TEST(TexturePainterTest, NumbersAreReadFromTheirOwnEnd) {
    World world;
    Texture2D tex;
    TexturePainter::PaintRunway(tex, SmallRunway("36", "18"));
    // Digits 9 m tall from 48 m in: "36" from the start, "18" from the far end, the same way up.
    auto digitTop = [&](bool farEnd, int column) {
        // The middle of the digit's top row, in the first digit's cell (3 m wide, 1.5 m apart).
        float x = (30 - 7.5f) / 2 + 0.3f + 0.6f * static_cast<float>(column);
        float y = 48 + 9 - 0.5f;
        int px = static_cast<int>(x * 2), py = static_cast<int>(y * 2);
        if (farEnd) px = tex.width() - 1 - px, py = tex.height() - 1 - py;
        return Painted(tex, px, py);
    };
    for (int column = 0; column < TexturePainter::kDigitColumns; ++column) {
        SCOPED_TRACE(column);
        EXPECT_EQ(digitTop(false, column), TexturePainter::DigitCell('3', column, 0));
        EXPECT_EQ(digitTop(true, column), TexturePainter::DigitCell('1', column, 0));
    }
}

class PaintedResourceTest : public TempContentRoot {
protected:
    PaintedResourceTest() : TempContentRoot({"Materials", "Textures"}) {}
    World world;
};

TEST_F(PaintedResourceTest, AGeneratedTextureTiledByItsMaterial) {
    Write("Textures/Grass.json",
          R"({"kind": "GeneratedTexture", "pattern": "Noise", "size": 64, "cell": 8, "base": "#608040"})");
    Write("Materials/Grass.json",
          R"({"kind": "Material", "shader": "Lit", "textures": {"_MainTex": "Textures/Grass"},
        "scales": {"_MainTex": [150, 200]}, "offsets": {"_MainTex": [0.5, 0]}, "renderQueue": 3000})");
    LogCapture log;
    auto* m = Resources::Load<Material>("Materials/Grass");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    auto* tex = dynamic_cast<Texture2D*>(m->mainTexture());
    ASSERT_NE(tex, nullptr);
    EXPECT_EQ(tex->width(), 64);
    EXPECT_TRUE(tex->hasPixels());
    EXPECT_EQ(tex->anisoLevel, 1) << "anisotropic filtering only where asked";
    EXPECT_EQ(tex->filterMode, FilterMode::Trilinear);
    EXPECT_EQ(m->mainTextureScale(), Vector2(150, 200));
    EXPECT_EQ(m->mainTextureOffset(), Vector2(0.5f, 0));
    EXPECT_EQ(m->renderQueue, 3000);
    // Noise around its base colour.
    Color32 c = tex->GetPixel(10, 20);
    EXPECT_NEAR(c.g, 0x80, 30);
}

TEST_F(PaintedResourceTest, AnUnknownPatternOrABadValueIsNamed) {
    Write("Textures/Odd.json", R"({"kind": "GeneratedTexture", "pattern": "Marble"})");
    Write("Textures/Runway.json",
          R"({"kind": "GeneratedTexture", "pattern": "RunwayMarkings", "width": "wide"})");
    LogCapture log;
    EXPECT_EQ(Resources::Load<Texture>("Textures/Odd"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Marble"));
    auto* runway = Resources::Load<Texture2D>("Textures/Runway");
    ASSERT_NE(runway, nullptr) << "painted with the default width";
    EXPECT_TRUE(log.Contains(LogLevel::Error, "\"width\""));
    EXPECT_EQ(runway->width(), static_cast<int>(45 * 2.5f + 0.5f));
}

TEST(Texture2DPixelsTest, ATextureKnownOnlyBySizeHasNoPixelsUntilWritten) {
    World world;
    Texture2D tex("Day", 1024, 1024);
    EXPECT_FALSE(tex.hasPixels());
    EXPECT_EQ(tex.GetPixel(5, 5), Color32(0, 0, 0, 255)) << "reads as opaque black";
    EXPECT_FALSE(tex.hasPixels()) << "a read gives it no picture";
    uint64_t version = tex.version();
    tex.SetPixel(5, 5, Color32(1, 2, 3, 4));
    tex.Apply();
    EXPECT_TRUE(tex.hasPixels());
    EXPECT_GT(tex.version(), version);
}
