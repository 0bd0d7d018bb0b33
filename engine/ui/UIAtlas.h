// A sprite atlas: sprite names with their pixel rectangles and borders.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/math/Math.h"

namespace engine {

struct UIAtlasSprite {
    std::string name;
    Rect outer;                  // pixels in the atlas image
    Vector4 border{0, 0, 0, 0};  // left, bottom, right, top in pixels
    // The outer rectangle inset by the border.
    Rect inner() const {
        return {outer.x + border.x, outer.y + border.y, outer.width - border.x - border.z,
                outer.height - border.y - border.w};
    }
};

class UIAtlas {
public:
    std::string name;
    Vector2 textureSize{0, 0};
    std::unordered_map<std::string, UIAtlasSprite> sprites;

    const UIAtlasSprite* GetSprite(std::string_view spriteName) const;

    // Atlases by name, read once from content/UI/<name>.json:
    // {"size": [w, h], "sprites": {"Name": {"rect": [x, y, w, h], "border": [l, b, r, t]}}}.
    // Null when the atlas does not exist (logged once).
    static const UIAtlas* Find(std::string_view name);
    static void Register(std::shared_ptr<UIAtlas> atlas);
    static bool Parse(std::string_view json, UIAtlas& out);
};

}  // namespace engine
