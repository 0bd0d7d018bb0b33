// Sprites from an atlas (simple, sliced, filled) and plain textures on a widget.
#pragma once
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/ui/UIAtlas.h"
#include "engine/ui/UIWidget.h"

namespace engine {

// What a widget draws, as polygons in its local space (the renderer triangulates them as fans).
struct UIGeometry {
    std::vector<std::vector<Vector2>> polygons;
    float Area() const;
    static float Area(const std::vector<Vector2>& polygon);
};

class UISprite : public UIWidget {
public:
    enum class Type { Simple, Sliced, Filled };
    enum class FillDirection { Horizontal, Vertical, Radial90, Radial180, Radial360 };

    std::string atlas;
    std::string spriteName;
    Type type = Type::Simple;
    bool fillCenter = true;
    FillDirection fillDirection = FillDirection::Radial360;
    float fillAmount = 1;
    bool invert = false;

    template <class V>
    void Fields(V& v) {
        UIWidget::Fields(v);
        v("atlas", atlas);
        v("spriteName", spriteName);
        v("type", type);
        v("fillCenter", fillCenter);
        v("fillDirection", fillDirection);
        v("fillAmount", fillAmount);
        v("invert", invert);
    }

    void SetSpriteName(std::string name) { spriteName = std::move(name); }
    void SetFillAmount(float f) { fillAmount = f < 0 ? 0 : (f > 1 ? 1 : f); }
    // Null when the atlas or the sprite is missing.
    const UIAtlasSprite* sprite() const;
    // Sprite rectangles in atlas pixels (empty when missing).
    Rect outerRect() const;
    Rect innerRect() const;

    // Simple and filled: the scale becomes the sprite's pixel size; sliced: whole units, no smaller than
    // its borders.
    void MakePixelPerfect();
    UIGeometry Geometry() const;
};

class UITexture : public UIWidget {
public:
    std::string texture;  // resource name
    Rect uvRect{0, 0, 1, 1};
    Vector2 textureSize{0, 0};  // pixels, set by whoever assigns the texture
    Ref<Object> mainTexture;    // a texture or render texture, set at run time

    template <class V>
    void Fields(V& v) {
        UIWidget::Fields(v);
        v("texture", texture);
        v("uvRect", uvRect);
        v("textureSize", textureSize);
    }

    void MakePixelPerfect();
};

}  // namespace engine

ENGINE_ENUM(engine::UISprite::Type, {"Simple", 0}, {"Sliced", 1}, {"Filled", 2});
ENGINE_ENUM(engine::UISprite::FillDirection, {"Horizontal", 0}, {"Vertical", 1}, {"Radial90", 2},
            {"Radial180", 3}, {"Radial360", 4});
