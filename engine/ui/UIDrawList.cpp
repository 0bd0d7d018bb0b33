/*
 * Turns the visible widgets below each UIRoot into textured triangles in screen pixels and appends
 * them to the caller's batch list. Build makes one Builder and feeds it the roots in turn. For
 * each root the Builder first sets its world-to-screen map, then sorts the widgets, finds each
 * one's clip rect and passes it to the sprite, label or texture routine. Those routines get their
 * target from BatchFor, which extends the last batch or opens a new one, so the order of the
 * vertices is the order of drawing.
 */
#include "engine/ui/UIDrawList.h"

#include <algorithm>
#include <unordered_map>

#include "engine/core/GameObject.h"
#include "engine/data/Resources.h"
#include "engine/render/Texture.h"
#include "engine/text/Utf.h"
#include "engine/ui/UIAtlasPainter.h"
#include "engine/ui/UICamera.h"
#include "engine/ui/UIFont.h"
#include "engine/ui/UIFontAtlas.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIRoot.h"
#include "engine/ui/UISprite.h"

namespace engine {

namespace {

// The initializer is run for its side effect: the overlay builder is registered during static
// initialization, without a call from elsewhere.
const bool g_registered = [] {
    RenderSystem::RegisterOverlayBuilder(&UIDrawList::Build);
    return true;
}();

// World to screen pixels through a root's UI camera (orthographic, its size half the screen's height).
struct ScreenMap {
    Vector3 eye;
    Quaternion inverseTurn;
    Vector2 half;
    float pixelsPerUnit = 1;

    // Depth is dropped after the turn into camera space, and y grows upwards from the bottom of
    // the screen. On a 1280x720 screen with 360 pixels per unit, a local point (0.5, -0.5) lands
    // at (640 + 180, 360 - 180) = (820, 180).
    Vector2 operator()(const Vector3& world) const {
        Vector3 local = inverseTurn * (world - eye);
        return {half.x + local.x * pixelsPerUnit, half.y + local.y * pixelsPerUnit};
    }
};

// Without a camera below the root, the root's own transform serves as the eye with a size of 1. A
// height of 720 and a size of 1 give 720 * 0.5 / 1 = 360 pixels per unit; a size of zero or less
// falls back to 1 pixel per unit instead of dividing by it.
ScreenMap MapOf(const UIRoot& root, int w, int h) {
    ScreenMap m;
    const UICamera* cam = root.GetComponentInChildren<UICamera>();
    const Transform* t = cam ? cam->transform() : root.transform();
    float size = cam ? cam->orthographicSize : 1.0f;
    m.eye = t->position();
    m.inverseTurn = Quaternion::Inverse(t->rotation());
    m.half = Vector2(static_cast<float>(w) * 0.5f, static_cast<float>(h) * 0.5f);
    m.pixelsPerUnit = size > 0 ? static_cast<float>(h) * 0.5f / size : 1.0f;
    return m;
}

// Rects that don't overlap give a zero extent, never a negative one: x spans 0..10 and 20..30 give
// x0 = 20, x1 = 10 and a width of max(0, -10) = 0.
Rect Intersect(const Rect& a, const Rect& b) {
    float x0 = std::max(a.xMin(), b.xMin()), y0 = std::max(a.yMin(), b.yMin());
    float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
    return Rect(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
}

// Where a piecewise-linear slice map sends a fraction across a sliced sprite: the widget's borders keep
// the atlas's border pixels.
float Slice(float f, const float (&from)[4], const float (&to)[4]) {
    // Finds the segment holding f and interpolates inside it; the last segment also takes values
    // past its end. With from {0, 0.25, 0.75, 1} and to {0, 0.2, 0.8, 1}, f = 0.125 is halfway
    // through the first segment and gives 0.1. A segment of no length gives its start, which
    // avoids a division by zero.
    for (int k = 0; k < 3; ++k)
        if (f <= from[k + 1] || k == 2) {
            float span = from[k + 1] - from[k];
            float t = span > 0 ? (f - from[k]) / span : 0;
            return to[k] + (to[k + 1] - to[k]) * t;
        }
    return f;
}

// Working state for one Build call. It keeps references to the world and the output list, so both
// must outlive it.
class Builder {
public:
    Builder(World& world, int w, int h, std::vector<OverlayBatch>& out)
        : world_(world), w_(w), h_(h), out_(out) {}

    void Root(const UIRoot& root) {
        map_ = MapOf(root, w_, h_);
        // The cached clip rects are in pixels of the previous root's map, so they are stale once
        // map_ changes.
        panelClips_.clear();
        struct Entry {
            UIWidget* widget;
            int panelDepth;
        };
        std::vector<Entry> widgets;
        for (UIWidget* wd : root.gameObject()->GetComponentsInChildren<UIWidget>())
            if (wd->visible()) {
                UIPanel* p = wd->panel();
                widgets.push_back({wd, p ? p->depth : 0});
            }
        // The sort is stable so that widgets with equal panel and widget depths keep the order in
        // which they were collected, and overlapping ones don't swap. A widget without a panel
        // sorts as panel depth 0.
        std::stable_sort(widgets.begin(), widgets.end(), [](const Entry& a, const Entry& b) {
            return a.panelDepth != b.panelDepth ? a.panelDepth < b.panelDepth
                                                : a.widget->depth < b.widget->depth;
        });
        for (const Entry& e : widgets) {
            Color c = e.widget->finalColor();
            if (c.a <= 0.001f) continue;
            Rect clip = ClipOf(e.widget->panel());
            // An unclipped widget gets an empty rect too; clipped_ tells the cases apart, and it
            // describes this widget only because ClipOf has just run for it.
            if (clip.width == 0 && clip.height == 0 && clipped_) continue;  // clipped away entirely
            // A widget that is none of these three kinds adds no geometry.
            if (auto* s = dynamic_cast<UISprite*>(e.widget))
                Sprite(*s, c, clip);
            else if (auto* l = dynamic_cast<UILabel*>(e.widget))
                Label(*l, c, clip);
            else if (auto* t = dynamic_cast<UITexture*>(e.widget))
                TextureWidget(*t, c, clip);
        }
    }

private:
    // The screen rect of every clipping panel from `panel` up, intersected; zero width: no clipping.
    Rect ClipOf(UIPanel* panel) {
        clipped_ = false;
        Rect clip;
        bool any = false;
        for (UIPanel* p = panel; p; p = p->parentPanel()) {
            if (p->clipping == UIPanel::Clipping::None) continue;
            Rect r = PanelRect(*p);
            // The first clipping panel's rect is taken as it is, since intersecting it with the
            // default empty rect would leave nothing. Later ones narrow it: x spans 0..100 and
            // 50..200 leave 50..100.
            clip = any ? Intersect(clip, r) : r;
            any = true;
        }
        clipped_ = any;
        return any ? clip : Rect();
    }

    Rect PanelRect(UIPanel& p) {
        // Widgets often share a panel, so its rect is worked out once per root and then looked up
        // by address.
        auto it = panelClips_.find(&p);
        if (it != panelClips_.end()) return it->second;
        Rect local = p.clipRect();
        const Transform* t = p.transform();
        Vector2 a = map_(t->TransformPoint({local.xMin(), local.yMin(), 0}));
        Vector2 b = map_(t->TransformPoint({local.xMax(), local.yMax(), 0}));
        // A mirrored panel swaps its corners on screen, so the smaller and larger coordinates are
        // picked again to keep the size positive.
        Rect r =
            Rect::MinMaxRect(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
        return panelClips_[&p] = r;
    }

    // Only the last batch may be extended, because joining an earlier one would draw this widget
    // beneath those in between: textures A, B, A make three batches. The returned reference is
    // good until the next call, which may grow out_ and move its elements.
    OverlayBatch& BatchFor(const Texture* texture, const Rect& clip) {
        if (!out_.empty()) {
            OverlayBatch& last = out_.back();
            const Rect& lc = last.clip;
            if (last.texture.get() == texture && lc.x == clip.x && lc.y == clip.y && lc.width == clip.width &&
                lc.height == clip.height)
                return last;
        }
        OverlayBatch b;
        b.texture = const_cast<Texture*>(texture);
        b.clip = clip;
        out_.push_back(std::move(b));
        return out_.back();
    }

    // The corners must run around the edge of the quad; the triangles 0-1-2 and 0-2-3 then share
    // the diagonal from 0 to 2. Vertices are repeated because the batch is a plain triangle list.
    void Quad(OverlayBatch& b, const Vector2 (&p)[4], const Vector2 (&uv)[4], const Color32& c) {
        const int order[6] = {0, 1, 2, 0, 2, 3};
        for (int i : order) b.vertices.push_back({p[i], uv[i], c});
    }

    void Sprite(const UISprite& s, const Color& color, const Rect& clip) {
        const UIAtlas* atlas = UIAtlas::Find(s.atlas);
        const UIAtlasSprite* sprite = atlas ? atlas->GetSprite(s.spriteName) : nullptr;
        Texture2D* tex = atlas ? UIAtlasPainter::TextureFor(s.atlas) : nullptr;
        // A sprite without its atlas still shows where it is, as a plain block.
        Rect outer = sprite ? sprite->outer : Rect(0, 0, 1, 1);
        // A size of 1 keeps the division in the vertex step valid without an atlas size; with the
        // 1x1 block above, the coordinates then run from 0 to 1.
        Vector2 size = atlas && atlas->textureSize.x > 0 ? atlas->textureSize : Vector2(1, 1);
        float from[4] = {0, 0, 1, 1}, to[4] = {0, 0, 1, 1}, fromY[4] = {0, 0, 1, 1}, toY[4] = {0, 0, 1, 1};
        bool sliced = s.type == UISprite::Type::Sliced && sprite;
        if (sliced) {
            Vector3 scale = s.transform()->localScale();
            Vector4 bd = sprite->border;
            // The transform's scale is the widget's size here, so this is the border's share of
            // it, held to half so that opposite borders can't cross. For borders of 10 on a widget
            // 40 wide and a sprite 50 wide, ax is {0, 0.25, 0.75, 1} and tx is {0, 0.2, 0.8, 1}.
            auto frac = [](float px, float sz) { return sz > 0 ? std::min(px / sz, 0.5f) : 0.0f; };
            float ax[4] = {0, frac(bd.x, scale.x), 1 - frac(bd.z, scale.x), 1};
            float ay[4] = {0, frac(bd.y, scale.y), 1 - frac(bd.w, scale.y), 1};
            float tx[4] = {0, bd.x / outer.width, 1 - bd.z / outer.width, 1};
            float ty[4] = {0, bd.y / outer.height, 1 - bd.w / outer.height, 1};
            std::copy(ax, ax + 4, from), std::copy(tx, tx + 4, to);
            std::copy(ay, ay + 4, fromY), std::copy(ty, ty + 4, toY);
        }
        Rect r = s.localRect();
        OverlayBatch& b = BatchFor(tex, clip);
        Color32 c(color);
        const Transform* t = s.transform();
        for (const auto& poly : s.Geometry().polygons) {
            // Fewer than three points enclose no area.
            if (poly.size() < 3) continue;
            auto vertex = [&](const Vector2& p) {
                // Turns a local point into a fraction of the widget's rect, which then picks the
                // place within the sprite's rect in the atlas. An empty rect gives 0 rather than a
                // division by zero.
                float fx = r.width > 0 ? (p.x - r.x) / r.width : 0,
                      fy = r.height > 0 ? (p.y - r.y) / r.height : 0;
                if (sliced) fx = Slice(fx, from, to), fy = Slice(fy, fromY, toY);
                Vector2 uv((outer.x + fx * outer.width) / size.x, (outer.y + fy * outer.height) / size.y);
                return OverlayVertex{map_(t->TransformPoint({p.x, p.y, 0})), uv, c};
            };
            OverlayVertex first = vertex(poly[0]);
            // Cuts the polygon into a fan around its first point, which needs a convex outline:
            // five points give three triangles.
            for (size_t i = 1; i + 1 < poly.size(); ++i)
                b.vertices.insert(b.vertices.end(), {first, vertex(poly[i]), vertex(poly[i + 1])});
        }
    }

    void Label(const UILabel& l, const Color& color, const Rect& clip) {
        UIFontAtlas* atlas = UIFontAtlas::Default();
        if (!atlas || l.text.empty()) return;
        // The advances come from the label's own font, while the glyph pictures come from the
        // default atlas whatever that font is.
        const UIFont& metrics = UIFont::Find(l.font);
        const std::vector<std::string>& lines = l.printedLines();
        const std::vector<float> offsets = l.lineOffsets();
        Rect r = l.localRect();
        OverlayBatch& b = BatchFor(atlas->texture(), clip);
        const Transform* t = l.transform();
        // A stack of colours with the widget's own at the bottom. It lives outside the line loop,
        // so a colour opened on one line carries on into the next.
        std::vector<Color32> colours{Color32(color)};
        for (size_t i = 0; i < lines.size(); ++i) {
            const std::string& line = lines[i];
            float pen = r.x + (i < offsets.size() ? offsets[i] : 0);
            // One local unit is one line height, so each line sits 1 lower. With yMax 0 and a
            // baseline of 0.8, the first three baselines are at -0.8, -1.8 and -2.8.
            float base = r.yMax() - static_cast<float>(i) - atlas->baseline();
            for (size_t k = 0; k < line.size();) {
                if (l.supportEncoding) {
                    if (size_t n = UILabel::CodeLength(line, k)) {
                        if (n == 3) {
                            // The bottom entry is never popped, so surplus closing codes leave the
                            // widget's colour in force and back() stays valid.
                            if (colours.size() > 1) colours.pop_back();
                        } else {
                            Color code;
                            ParseHtmlColor("#" + line.substr(k + 1, 6), code);
                            // Codes carry no alpha; taking the widget's lets coloured text fade
                            // along with the rest.
                            code.a = color.a;
                            colours.push_back(Color32(code));
                        }
                        k += n;
                        continue;
                    }
                }
                char32_t ch = DecodeUtf8(line, k);
                // A missing or blank glyph adds no quad, but the pen below still moves on.
                if (const UIFontAtlas::Glyph* g = atlas->Find(ch); g && g->x1 > g->x0) {
                    Vector2 p[4] = {map_(t->TransformPoint({pen + g->x0, base + g->y0, 0})),
                                    map_(t->TransformPoint({pen + g->x0, base + g->y1, 0})),
                                    map_(t->TransformPoint({pen + g->x1, base + g->y1, 0})),
                                    map_(t->TransformPoint({pen + g->x1, base + g->y0, 0}))};
                    Vector2 uv[4] = {{g->uv.xMin(), g->uv.yMin()},
                                     {g->uv.xMin(), g->uv.yMax()},
                                     {g->uv.xMax(), g->uv.yMax()},
                                     {g->uv.xMax(), g->uv.yMin()}};
                    Quad(b, p, uv, colours.back());
                }
                // The layout's advances, so that glyphs land where the label measured them.
                pen += metrics.Advance(ch);
            }
        }
    }

    void TextureWidget(const UITexture& tw, const Color& color, const Rect& clip) {
        // A texture object set on the widget wins over the path, which is loaded only when there
        // is none. If neither yields a texture, the quad is still added with a null one.
        const Texture* tex = dynamic_cast<const Texture*>(tw.mainTexture.get());
        if (!tex && !tw.texture.empty())
            tex = dynamic_cast<const Texture*>(world_.GetSystem<ResourceCache>().Load(tw.texture));
        Rect r = tw.localRect();
        const Transform* t = tw.transform();
        Vector2 p[4] = {map_(t->TransformPoint({r.xMin(), r.yMin(), 0})),
                        map_(t->TransformPoint({r.xMin(), r.yMax(), 0})),
                        map_(t->TransformPoint({r.xMax(), r.yMax(), 0})),
                        map_(t->TransformPoint({r.xMax(), r.yMin(), 0}))};
        const Rect& u = tw.uvRect;
        Vector2 uv[4] = {
            {u.xMin(), u.yMin()}, {u.xMin(), u.yMax()}, {u.xMax(), u.yMax()}, {u.xMax(), u.yMin()}};
        Quad(BatchFor(tex, clip), p, uv, Color32(color));
    }

    World& world_;
    int w_, h_;
    std::vector<OverlayBatch>& out_;
    ScreenMap map_;
    // Screen rects by panel, valid only for the current map_.
    std::unordered_map<const UIPanel*, Rect> panelClips_;
    // Whether the latest ClipOf call met a clipping panel.
    bool clipped_ = false;
};

}  // namespace

// Batches are appended and out is not cleared. Depths are compared within one root only; between
// roots, the order in which they are found decides.
void UIDrawList::Build(World& world, int w, int h, std::vector<OverlayBatch>& out) {
    (void)g_registered;
    Builder builder(world, w, h, out);
    for (UIRoot* root : world.FindObjectsOfType<UIRoot>()) builder.Root(*root);
}

}  // namespace engine
