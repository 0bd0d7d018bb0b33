/*
 * Bakes a TrueType file into one coverage texture and a table of glyph quads and advances,
 * measured in line heights. Bake reads the file, packs the character ranges, converts each packed
 * glyph from pixels with y down to line heights with y up, and copies the coverage into the
 * texture. Default does this once for the whole process, and InstallDefaultFont hands the same
 * advances to UIFont so that layout and drawing agree.
 */
#include "engine/ui/UIFontAtlas.h"

#include <stb_rect_pack.h>
#include <stb_truetype.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/Texture.h"
#include "engine/ui/UIFont.h"

namespace engine {

namespace {

constexpr int kAtlasWidth = 1024, kAtlasHeight = 512;
// Baked at twice the largest common label size, then filtered down: soft but even at every size.
constexpr float kBakePixels = 40;
constexpr int kOversample = 2;

// A run of consecutive code points: {32, 95} covers 32 to 126.
struct Range {
    int first, count;
};
// Printable ASCII, Latin-1, and the en and em dashes, the ellipsis and the euro sign.
constexpr Range kRanges[] = {{32, 95}, {160, 96}, {0x2013, 2}, {0x2026, 1}, {0x20AC, 1}};

}  // namespace

// The constructor and destructor are defined here because the header only declares Texture2D, and
// the unique_ptr needs the full type to delete it.
UIFontAtlas::UIFontAtlas() = default;
UIFontAtlas::~UIFontAtlas() = default;

bool UIFontAtlas::Bake(const std::string& file, float pixelHeight) {
    std::ifstream in(file, std::ios::binary);
    std::vector<unsigned char> ttf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    stbtt_fontinfo info;
    if (ttf.empty() || !stbtt_InitFont(&info, ttf.data(), stbtt_GetFontOffsetForIndex(ttf.data(), 0))) {
        Log::Warning("UIFontAtlas: no font in {}; labels are not drawn", file);
        return false;
    }
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    // Descent is negative below the baseline, so the difference is the full height: 1500 and -500
    // give 1500 / 2000 = 0.75.
    baseline_ =
        ascent - descent > 0 ? static_cast<float>(ascent) / static_cast<float>(ascent - descent) : 0.8f;

    std::vector<unsigned char> coverage(static_cast<size_t>(kAtlasWidth) * kAtlasHeight);
    stbtt_pack_context pack;
    if (!stbtt_PackBegin(&pack, coverage.data(), kAtlasWidth, kAtlasHeight, 0, 1, nullptr)) return false;
    stbtt_PackSetOversampling(&pack, kOversample, kOversample);
    std::vector<std::vector<stbtt_packedchar>> packed;
    bool ok = true;
    for (const Range& r : kRanges) {
        packed.emplace_back(static_cast<size_t>(r.count));
        // The packing call stands before ok, so a range that fails doesn't keep the later ones
        // from being packed. A partial result is logged and still used.
        ok = stbtt_PackFontRange(&pack, ttf.data(), 0, pixelHeight, r.first, r.count, packed.back().data()) &&
             ok;
    }
    stbtt_PackEnd(&pack);
    if (!ok) Log::Debug("UIFontAtlas: some glyphs of {} did not fit the atlas", file);

    glyphs_.clear();
    for (size_t k = 0; k < std::size(kRanges); ++k)
        for (int i = 0; i < kRanges[k].count; ++i) {
            // The pen starts from 0 for each glyph, so after the call x holds that glyph's advance
            // in pixels.
            float x = 0, y = 0;
            stbtt_aligned_quad q;
            stbtt_GetPackedQuad(packed[k].data(), kAtlasWidth, kAtlasHeight, i, &x, &y, &q, 0);
            Glyph g;
            // stb counts y down from the baseline and v down from the atlas's top; ours go up.
            g.x0 = q.x0 / pixelHeight, g.x1 = q.x1 / pixelHeight;
            // Negating swaps top and bottom: at 40 pixels, q.y0 = -30 and q.y1 = 10 become y0 =
            // -0.25 and y1 = 0.75.
            g.y0 = -q.y1 / pixelHeight, g.y1 = -q.y0 / pixelHeight;
            g.uv = Rect::MinMaxRect(q.s0, 1 - q.t1, q.s1, 1 - q.t0);
            g.advance = x / pixelHeight;
            // Blanks keep their advance and print nothing.
            if (stbtt_IsGlyphEmpty(&info, stbtt_FindGlyphIndex(&info, kRanges[k].first + i))) g.x1 = g.x0;
            glyphs_[static_cast<char32_t>(kRanges[k].first + i)] = g;
        }

    texture_ = std::make_unique<Texture2D>("FontAtlas", kAtlasWidth, kAtlasHeight);
    texture_->filterMode = FilterMode::Bilinear;
    texture_->wrapMode = TextureWrapMode::Clamp;
    // Coverage row 0 is the top one and goes to texture row 511, which matches the flipped v
    // coordinates above.
    for (int y = 0; y < kAtlasHeight; ++y)
        for (int x = 0; x < kAtlasWidth; ++x)
            texture_->SetPixel(x, kAtlasHeight - 1 - y,
                               Color32(255, 255, 255, coverage[static_cast<size_t>(y) * kAtlasWidth + x]));
    texture_->Apply();
    return true;
}

const UIFontAtlas::Glyph* UIFontAtlas::Find(char32_t c) const {
    auto it = glyphs_.find(c);
    return it == glyphs_.end() ? nullptr : &it->second;
}

std::shared_ptr<UIFont> UIFontAtlas::MakeFont(const std::string& name) const {
    auto font = std::make_shared<UIFont>();
    font->name = name;
    const Glyph* q = Find(U'?');
    font->defaultAdvance = q ? q->advance : 0.5f;
    for (const auto& [c, g] : glyphs_) font->advances[c] = g.advance;
    return font;
}

UIFontAtlas* UIFontAtlas::Default() {
    static std::unique_ptr<UIFontAtlas> atlas;
    static bool tried = false;
    if (!tried) {
        // Set before baking so that a failure is remembered too, and the file isn't read again
        // whenever a label is drawn.
        tried = true;
        auto a = std::make_unique<UIFontAtlas>();
        if (a->Bake(kDefaultFontFile, kBakePixels)) atlas = std::move(a);
    }
    return atlas.get();
}

bool UIFontAtlas::InstallDefaultFont() {
    UIFontAtlas* atlas = Default();
    if (!atlas) return false;
    // Once registered, the name is answered from UIFont's table and its JSON file is not read.
    UIFont::Register(atlas->MakeFont("DefaultFont"));
    return true;
}

}  // namespace engine
