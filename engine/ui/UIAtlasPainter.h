// The picture of a sprite atlas, painted in code for content without art: each sprite a rounded panel
// (its corners as round as its border), a disc, a tick mark or a solid block, in colours the atlas file
// may give per sprite: "sprites": {"Button": {"rect": [...], "paint": {"shape": "Rounded",
// "fill": "#3A4A60", "edge": "#A9C3E6"}}}. Sprites are tinted by their widget's colour when drawn.
#pragma once
#include <string_view>

namespace engine {

class Texture2D;
class UIAtlas;

class UIAtlasPainter {
public:
    enum class Shape { Rounded, Disc, Check, Solid };

    // The atlas's picture, painted once per atlas name; null when the atlas does not exist.
    static Texture2D* TextureFor(std::string_view atlasName);
    // Paints every sprite of the atlas into a texture of its size, with the hints read from `json` (the
    // atlas file's text; empty for none).
    static void Paint(const UIAtlas& atlas, std::string_view json, Texture2D& out);
};

}  // namespace engine
