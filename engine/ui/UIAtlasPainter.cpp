#include "engine/ui/UIAtlasPainter.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/data/JsonText.h"
#include "engine/render/Texture.h"
#include "engine/ui/UIAtlas.h"

namespace engine {

namespace {

struct SpritePaint {
    UIAtlasPainter::Shape shape = UIAtlasPainter::Shape::Rounded;
    Color fill{0.93f, 0.94f, 0.96f, 1};
    Color edge{0.55f, 0.60f, 0.68f, 1};
};

// Each hint stands alone: a missing or mistyped one keeps its default without affecting the
// others, and an unknown shape name means Rounded.
SpritePaint HintOf(const nlohmann::json& sprite) {
    SpritePaint p;
    auto it = sprite.find("paint");
    if (it == sprite.end() || !it->is_object()) return p;
    if (auto s = it->find("shape"); s != it->end() && s->is_string()) {
        std::string v = s->get<std::string>();
        p.shape = v == "Disc"    ? UIAtlasPainter::Shape::Disc
                  : v == "Check" ? UIAtlasPainter::Shape::Check
                  : v == "Solid" ? UIAtlasPainter::Shape::Solid
                                 : UIAtlasPainter::Shape::Rounded;
    }
    for (auto [key, out] : {std::pair{"fill", &p.fill}, std::pair{"edge", &p.edge}})
        if (auto c = it->find(key); c != it->end() && c->is_string())
            ParseHtmlColor(c->get<std::string>(), *out);
    return p;
}

// Coverage of a pixel centre by a shape in a w x h box (pixels from its bottom-left): 1 inside, 0
// outside, blended over one pixel at the edge.
float Edge(float distanceInside) {
    // Half a pixel inside gives 1, exactly on the outline 0.5, half a pixel outside 0.
    return std::clamp(distanceInside + 0.5f, 0.0f, 1.0f);
}

// How far a point lies inside a rounded box (negative outside): the box's signed distance.
float RoundedInside(float x, float y, float w, float h, float r) {
    // qx and qy measure how far the point lies beyond the box shrunk by r. In a 20 x 20 box with r
    // 4, the point (10, 2) has qx -6 and qy 2, so outside is 2 - 4 = -2 and the result is 2, its
    // depth from the bottom edge.
    float qx = std::fabs(x - w * 0.5f) - (w * 0.5f - r), qy = std::fabs(y - h * 0.5f) - (h * 0.5f - r);
    float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - r;
    return -outside;
}

float SegmentDistance(float px, float py, float ax, float ay, float bx, float by) {
    float dx = bx - ax, dy = by - ay;
    // t is the nearest point's share of the way from a to b; the clamp keeps it on the segment.
    // The end points must differ, since their squared distance is the divisor.
    float t = std::clamp(((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
    float ex = px - ax - t * dx, ey = py - ay - t * dy;
    return std::sqrt(ex * ex + ey * ey);
}

Color32 Mix(const SpritePaint& p, float inside, float edgeWidth) {
    // The edge colour in a band along the outline, the fill within.
    float a = Edge(inside);
    // e falls from 1 at the outline to 0 at edgeWidth deep, and squaring it makes the edge colour
    // fade sooner: halfway in, its weight is 0.25.
    float e = std::clamp((edgeWidth - inside) / std::max(edgeWidth, 1.0f), 0.0f, 1.0f);
    Color c = Color::Lerp(p.fill, p.edge, e * e);
    return Color32(Color(c.r, c.g, c.b, c.a * a));
}

void PaintSprite(const UIAtlasSprite& s, const SpritePaint& p, Texture2D& out) {
    const int x0 = static_cast<int>(s.outer.x), y0 = static_cast<int>(s.outer.y);
    const int w = static_cast<int>(s.outer.width), h = static_cast<int>(s.outer.height);
    const float border = std::max({s.border.x, s.border.y, s.border.z, s.border.w});
    // The widest border sets the corner radius, capped at half the shorter side. Without a border
    // it is a fifth of that side: a 40 x 20 sprite gets 4.
    const float radius = std::clamp(border > 0 ? border : std::min(w, h) * 0.2f, 1.0f, std::min(w, h) * 0.5f);
    const float edgeWidth = std::max(1.5f, radius * 0.3f);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Distances are taken from the pixel's centre, hence the half.
            float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
            float fw = static_cast<float>(w), fh = static_cast<float>(h);
            Color32 c;
            switch (p.shape) {
                case UIAtlasPainter::Shape::Solid:
                    c = Color32(p.fill);
                    break;
                case UIAtlasPainter::Shape::Rounded:
                    c = Mix(p, RoundedInside(px, py, fw, fh, radius), edgeWidth);
                    break;
                case UIAtlasPainter::Shape::Disc: {
                    // One pixel less than the half side leaves room for the soft outline within
                    // the sprite's rectangle.
                    float r = std::min(fw, fh) * 0.5f - 1;
                    float inside = r - std::hypot(px - fw * 0.5f, py - fh * 0.5f);
                    c = Mix(p, inside, edgeWidth);
                    break;
                }
                case UIAtlasPainter::Shape::Check: {
                    // Two strokes from the lower left up to a corner and on to the upper right.
                    float d =
                        std::min(SegmentDistance(px, py, fw * 0.2f, fh * 0.55f, fw * 0.42f, fh * 0.28f),
                                 SegmentDistance(px, py, fw * 0.42f, fh * 0.28f, fw * 0.82f, fh * 0.8f));
                    // d is the distance to the nearer stroke's centre line, so 0.09 of the shorter
                    // side is half the stroke's thickness.
                    float inside = std::min(fw, fh) * 0.09f - d;
                    c = Color32(Color(p.fill.r, p.fill.g, p.fill.b, p.fill.a * Edge(inside)));
                    break;
                }
            }
            out.SetPixel(x0 + x, y0 + y, c);
        }
}

}  // namespace

void UIAtlasPainter::Paint(const UIAtlas& atlas, std::string_view json, Texture2D& out) {
    const int w = std::max(1, static_cast<int>(atlas.textureSize.x)),
              h = std::max(1, static_cast<int>(atlas.textureSize.y));
    out.Reinitialize(w, h, TextureFormat::RGBA32);
    // Areas that no sprite covers stay transparent.
    out.Fill(Color32(0, 0, 0, 0));
    nlohmann::json doc;
    std::string error;
    // Points into doc, so it is valid only while doc lives. It stays null for empty or unparsable
    // text, and the sprites are then painted with the defaults.
    const nlohmann::json* sprites = nullptr;
    if (!json.empty() && data::ParseJson(json, doc, error) && doc.contains("sprites") &&
        doc["sprites"].is_object())
        sprites = &doc["sprites"];
    for (const auto& [name, sprite] : atlas.sprites) {
        SpritePaint p;
        if (sprites && sprites->contains(name)) p = HintOf((*sprites)[name]);
        PaintSprite(sprite, p, out);
    }
    out.Apply();
}

Texture2D* UIAtlasPainter::TextureFor(std::string_view atlasName) {
    static std::unordered_map<std::string, std::unique_ptr<Texture2D>> painted;
    std::string key(atlasName);
    auto it = painted.find(key);
    if (it != painted.end()) return it->second.get();
    const UIAtlas* atlas = UIAtlas::Find(atlasName);
    // Indexing the map inserts a null entry, so the next call for this name returns from the cache
    // without another lookup.
    if (!atlas) return painted[key].get();
    std::ifstream in(Paths::ContentRoot() + "/UI/" + key + ".json");
    std::stringstream text;
    // A registered atlas may have no file; text then stays empty and Paint uses no hints.
    if (in) text << in.rdbuf();
    // The 1 x 1 size is provisional, as Paint gives the texture the atlas's size.
    auto tex = std::make_unique<Texture2D>(key, 1, 1);
    tex->filterMode = FilterMode::Bilinear;
    tex->wrapMode = TextureWrapMode::Clamp;
    Paint(*atlas, text.str(), *tex);
    // The static map owns the texture; callers get a plain pointer and must not delete it.
    return (painted[key] = std::move(tex)).get();
}

}  // namespace engine
