// The widget toolkit turned into the overlay the backend draws: pixels where the layout puts the widgets,
// sliced sprites keeping their borders' pixels, labels' glyphs inside their labels, depth order, panels'
// alpha and clipping, and one batch per run of a texture.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/render/RenderSystem.h"
#include "engine/ui/UIAtlas.h"
#include "engine/ui/UIAtlasPainter.h"
#include "engine/ui/UIDrawList.h"
#include "engine/ui/UIFontAtlas.h"
#include "engine/ui/UILabel.h"
#include "tests/engine/ui/UIFixture.h"

using namespace engine;

namespace {

// A 720-unit root on a 1280 x 720 screen: one unit a pixel, the origin at the screen's centre.
class UIDrawListTest : public uitest::UIFixture {
protected:
    // Adds a sliced sprite whose size is its local scale, under the given parent or else the root.
    // A child of a moved or scaled parent takes on that transform too.
    UISprite* Sprite(const char* name, Vector2 pos, Vector2 size, int depth, Transform* parent = nullptr) {
        GameObject* go = world.Create(name, parent ? parent : rootObject->transform());
        go->transform()->SetLocalPosition(Vector3(pos.x, pos.y, 0));
        go->transform()->SetLocalScale(Vector3(size.x, size.y, 1));
        auto* s = go->AddComponent<UISprite>();
        s->atlas = "WidgetAtlas";
        s->spriteName = "Panel";
        s->type = UISprite::Type::Sliced;
        s->depth = depth;
        return s;
    }
    // Adds a label whose scale is its line height in units on both axes; the width then follows
    // from the text.
    UILabel* Label(const char* text, Vector2 pos, float lineHeight, int depth) {
        GameObject* go = world.Create("Label", rootObject->transform());
        go->transform()->SetLocalPosition(Vector3(pos.x, pos.y, 0));
        go->transform()->SetLocalScale(Vector3(lineHeight, lineHeight, 1));
        auto* l = go->AddComponent<UILabel>();
        l->text = text;
        l->font = "DefaultFont";
        l->depth = depth;
        return l;
    }
    // Uses the same screen size as the fixture, so the pixel values expected in the tests hold.
    // The list is built straight from the world without running a frame.
    std::vector<OverlayBatch> Build() {
        std::vector<OverlayBatch> out;
        UIDrawList::Build(world, 1280, 720, out);
        return out;
    }
    // Finds the smallest rectangle around a run of vertices. The limits start inverted, so the
    // first vertex replaces all four; a count of zero would return that inverted rectangle. The
    // run must lie within the vector, since the index is not checked.
    static Rect BoundsOf(const std::vector<OverlayVertex>& v, size_t first, size_t count) {
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (size_t i = first; i < first + count; ++i)
            x0 = std::min(x0, v[i].position.x), y0 = std::min(y0, v[i].position.y),
            x1 = std::max(x1, v[i].position.x), y1 = std::max(y1, v[i].position.y);
        return Rect::MinMaxRect(x0, y0, x1, y1);
    }
};

}  // namespace

// Screen y grows upwards here, as UI y does: the centre (100, -50) lands on pixel (740, 310), and
// a size of 200 x 100 gives x from 640 to 840 and y from 260 to 360.
TEST_F(UIDrawListTest, ASlicedSpriteCoversItsRectAndKeepsItsBordersPixels) {
    Sprite("Panel", {100, -50}, {200, 100}, 0);
    std::vector<OverlayBatch> batches = Build();
    ASSERT_EQ(batches.size(), 1u);
    const OverlayBatch& b = batches[0];
    EXPECT_EQ(b.texture.get(), UIAtlasPainter::TextureFor("WidgetAtlas"));
    ASSERT_EQ(b.vertices.size(), 9u * 6) << "nine slices of two triangles";
    Rect r = BoundsOf(b.vertices, 0, b.vertices.size());
    EXPECT_NEAR(r.xMin(), 640 + 100 - 100, 1e-3f);
    EXPECT_NEAR(r.xMax(), 640 + 100 + 100, 1e-3f);
    EXPECT_NEAR(r.yMin(), 360 - 50 - 50, 1e-3f);
    EXPECT_NEAR(r.yMax(), 360 - 50 + 50, 1e-3f);
    // The sprite's 12-pixel border stays 12 pixels wide on screen and maps to the atlas's border.
    const UIAtlasSprite* s = UIAtlas::Find("WidgetAtlas")->GetSprite("Panel");
    // The one size is used for both u and v, so the check counts on a square atlas texture.
    const float atlasSize = UIAtlas::Find("WidgetAtlas")->textureSize.x;
    bool sawInnerCorner = false;
    for (const OverlayVertex& v : b.vertices) {
        // The lower-left corner of the sprite is at pixel (640, 260), so a 12-pixel border puts
        // its inner corner at (652, 272).
        if (std::fabs(v.position.x - 652) < 1e-3f && std::fabs(v.position.y - 272) < 1e-3f) {
            sawInnerCorner = true;
            EXPECT_NEAR(v.uv.x * atlasSize, s->outer.x + 12, 1e-3f);
            EXPECT_NEAR(v.uv.y * atlasSize, s->outer.y + 12, 1e-3f);
        }
    }
    // Without this the loop would pass unnoticed if no vertex lay on the border's corner.
    EXPECT_TRUE(sawInnerCorner) << "a vertex at the border's inner corner";
}

// The text holds two colour codes and a space, so the vertices cover H, i, y, o, u and !, six for
// each glyph. That lets the colour checks reach a glyph by its position times six.
TEST_F(UIDrawListTest, LabelsGlyphsLieInsideTheLabelWithTheirCodesColours) {
    ASSERT_NE(UIFontAtlas::Default(), nullptr) << UIFontAtlas::kDefaultFontFile << " (fonts-dejavu-core)";
    UIFontAtlas::InstallDefaultFont();
    UILabel* l = Label("Hi [FF0000]you[-]!", {-300, 200}, 30, 1);
    std::vector<OverlayBatch> batches = Build();
    ASSERT_EQ(batches.size(), 1u);
    const OverlayBatch& b = batches[0];
    EXPECT_EQ(b.texture.get(), UIFontAtlas::Default()->texture());
    ASSERT_EQ(b.vertices.size(), 6u * 6) << "six printed glyphs, the space and the codes print nothing";
    std::array<Vector3, 4> corners = l->worldCorners();
    // World corners are divided by the root's scale to get UI units and then mapped to pixels.
    // This is enough because the root is neither moved nor turned.
    auto px = [&](const Vector3& w) {
        return root->UIToScreen(Vector2(w.x / root->scale(), w.y / root->scale()));
    };
    // Corners 0 and 2 are diagonally opposite, lower left and upper right, so they give the
    // label's minimum and maximum directly.
    Rect label = Rect::MinMaxRect(px(corners[0]).x, px(corners[0]).y, px(corners[2]).x, px(corners[2]).y);
    Rect glyphs = BoundsOf(b.vertices, 0, b.vertices.size());
    // Glyphs may overhang their advance a little, never leave the line.
    EXPECT_GE(glyphs.xMin(), label.xMin() - 2);
    EXPECT_LE(glyphs.xMax(), label.xMax() + 2);
    EXPECT_GE(glyphs.yMin(), label.yMin() - 1);
    EXPECT_LE(glyphs.yMax(), label.yMax() + 1);
    // The checks above would also pass for glyphs squeezed into one spot; this one makes them fill
    // most of the label's width.
    EXPECT_GT(glyphs.width, label.width * 0.8f);
    // "Hi" white, "you" red, "!" white again.
    EXPECT_EQ(b.vertices[0].color, Color32(255, 255, 255, 255));
    // Glyph 2 is the y, the first one inside the red code, and glyph 5 is the ! after the code has
    // ended.
    EXPECT_EQ(b.vertices[2 * 6].color, Color32(255, 0, 0, 255));
    EXPECT_EQ(b.vertices[5 * 6].color, Color32(255, 255, 255, 255));
}

// The sprites are created as Top, Back, Middle but must come out as Middle, Back, Top, so the
// order can't come from creation. Top has the lowest widget depth and is still drawn last, because
// its panel's depth counts first.
TEST_F(UIDrawListTest, WidgetsDrawByPanelThenWidgetDepthWithPanelsAlpha) {
    GameObject* front = world.Create("Front", rootObject->transform());
    auto* frontPanel = front->AddComponent<UIPanel>();
    frontPanel->depth = 5;
    frontPanel->alpha = 0.5f;
    Sprite("Top", {0, 0}, {50, 50}, 0, front->transform());
    Sprite("Back", {200, 0}, {50, 50}, 9);
    Sprite("Middle", {-200, 0}, {50, 50}, 3);
    std::vector<OverlayBatch> batches = Build();
    ASSERT_EQ(batches.size(), 1u) << "one atlas, no clipping: one batch";
    const auto& v = batches[0].vertices;
    // A sliced sprite takes 54 vertices, so the three sprites start at 0, 54 and 108 within the
    // single batch.
    ASSERT_EQ(v.size(), 3u * 54);
    // Root-level sprites by their depth first (3, then 9), then the panel of depth 5 over them.
    EXPECT_NEAR(BoundsOf(v, 0, 54).center().x, 640 - 200, 1e-3f);
    EXPECT_NEAR(BoundsOf(v, 54, 54).center().x, 640 + 200, 1e-3f);
    EXPECT_NEAR(BoundsOf(v, 108, 54).center().x, 640, 1e-3f);
    // Half of 255 is 127.5, which is rounded up to 128. Sprites outside the panel keep their full
    // 255.
    EXPECT_EQ(v[108].color.a, 128) << "half the panel's alpha";
    EXPECT_EQ(v[0].color.a, 255);
}

// Both sprites use the same atlas, so the texture gives no cause for a second batch; the differing
// clip does. The panel's centre lands on pixel (740, 410), and a clip range of 200 x 120 around it
// gives x from 640 to 840 and y from 350 to 470.
TEST_F(UIDrawListTest, AClippingPanelScissorsItsWidgetsAndSplitsTheBatch) {
    Sprite("Outside", {-300, 0}, {50, 50}, 0);
    GameObject* list = world.Create("List", rootObject->transform());
    list->transform()->SetLocalPosition(Vector3(100, 50, 0));
    auto* panel = list->AddComponent<UIPanel>();
    panel->clipping = UIPanel::Clipping::SoftClip;
    panel->clipRange = Vector4(0, 0, 200, 120);
    Sprite("Row", {0, 0}, {300, 40}, 0, list->transform());
    std::vector<OverlayBatch> batches = Build();
    ASSERT_EQ(batches.size(), 2u);
    // A zero-width clip rectangle marks a batch that is drawn without clipping.
    EXPECT_EQ(batches[0].clip.width, 0) << "not clipped";
    const Rect& clip = batches[1].clip;
    EXPECT_NEAR(clip.xMin(), 640 + 100 - 100, 1e-3f);
    EXPECT_NEAR(clip.xMax(), 640 + 100 + 100, 1e-3f);
    EXPECT_NEAR(clip.yMin(), 360 + 50 - 60, 1e-3f);
    EXPECT_NEAR(clip.yMax(), 360 + 50 + 60, 1e-3f);
}

// Covers three separate ways to hide a widget: an inactive object, zero alpha and a disabled
// component. None may leave even an empty batch behind.
TEST_F(UIDrawListTest, HiddenAndInvisibleWidgetsDrawNothing) {
    UISprite* s = Sprite("Gone", {0, 0}, {50, 50}, 0);
    s->gameObject()->SetActive(false);
    UISprite* clear = Sprite("Clear", {0, 0}, {50, 50}, 0);
    clear->SetAlpha(0);
    UISprite* off = Sprite("Off", {0, 0}, {50, 50}, 0);
    off->SetEnabled(false);
    EXPECT_TRUE(Build().empty());
    // The render system's own overlay has to be empty too, not just the list built directly.
    EXPECT_TRUE(world.GetSystem<RenderSystem>().BuildOverlay().empty());
}
