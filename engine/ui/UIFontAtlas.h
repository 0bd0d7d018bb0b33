// A TrueType font baked into a texture with stb_truetype: the glyphs the widget toolkit draws labels with,
// and the font's own advances for the label layout. On the desktop the window installs it as
// "DefaultFont"; without a window (tests, headless runs) labels keep the fixed advances of
// content/UI/DefaultFont.json.
#pragma once
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/math/Math.h"

namespace engine {

class Texture2D;
class UIFont;

class UIFontAtlas {
public:
    // A glyph's quad and advance in line heights, y up from the baseline; uv in the atlas texture.
    struct Glyph {
        Rect uv;
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        float advance = 0;
    };

    // Where the Debian package fonts-dejavu-core puts its sans-serif face.
    static constexpr const char* kDefaultFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

    UIFontAtlas();
    ~UIFontAtlas();
    // Bakes printable ASCII, Latin-1 and a few dashes and signs at `pixelHeight` pixels a line; false
    // (logged) when the file cannot be read or is no font.
    bool Bake(const std::string& ttfFile, float pixelHeight);

    // Null for a character the font has not baked.
    const Glyph* Find(char32_t c) const;
    // The baseline's distance below the top of a line, in line heights.
    float baseline() const { return baseline_; }
    // White with the glyphs' coverage as alpha, rows from the bottom.
    Texture2D* texture() const { return texture_.get(); }
    // A font table with these advances (unbaked characters take the advance of '?').
    std::shared_ptr<UIFont> MakeFont(const std::string& name) const;

    // The default font, baked on first use; null when its file is missing (logged once).
    static UIFontAtlas* Default();
    // Registers the default font's advances as "DefaultFont" for label layout; false without the file.
    static bool InstallDefaultFont();

private:
    std::unique_ptr<Texture2D> texture_;
    std::unordered_map<char32_t, Glyph> glyphs_;
    float baseline_ = 0.8f;
};

}  // namespace engine
