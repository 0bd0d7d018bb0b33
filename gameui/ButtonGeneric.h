// The game's standard button: a label, back sprites then front sprites (icons, values, lamps), a message
// sender and a box collider. Pools of these are lent to drawers, lights, doors and the person's
// interaction row; one shared highlight sprite marks the selected button of a list.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Fields.h"
#include "engine/math/Math.h"

namespace engine {
class BoxCollider;
class UILabel;
class UISprite;
class UIWidget;
}  // namespace engine
class UIButtonMessage;

class ButtonGeneric : public engine::Behaviour {
public:
    // The shared highlight's looks: on an enabled widget a filled frame this much larger, on a disabled
    // one a thin line at the widget's own size.
    static constexpr const char* HighlightSpriteEnabled = "ButtonCheckLight";
    static constexpr const char* HighlightSpriteDisabled = "TinyLine2";
    static constexpr float HighlightMargin = 18;

    engine::Ref<engine::UILabel> Label;
    std::vector<engine::Ref<engine::UIWidget>> Sprites;  // the body first; front sprites from the index on
    int IdxFirstFrontSprite = -1;                        // -1: no front sprite
    engine::Ref<UIButtonMessage> BttnMessage;
    engine::Ref<engine::BoxCollider> BttnCollider;

    // Named in ButtonGeneric.cpp, where the widget and collider types are complete.
    template <class V>
    void Fields(V& v);

    // The local scale of the first sprite.
    engine::Vector2 BttnSize() const;
    // The toolkit button on the object: disabled, it takes no touch and shows its disabled tint.
    void EnableDisableButton(bool enable);
    void EnableDisableFrontSprites(bool enable);
    // Indexes beyond the sprites are ignored, or answer false.
    void EnableDisableSpecificSprite(int idxSprite, bool enable);
    bool AreFrontSpritesEnabled() const;
    bool IsSpecificSpriteEnabled(int idxSprite) const;
    // When the first front sprite is a label.
    void SetFrontTextValue(const std::string& text);
    // No target: the button loses its target and hides. Empty texts keep what the button had.
    void SetInteraction(engine::GameObject* target, std::string_view funcName, std::string_view title);
    // Back sprites from backDepth up, then the label and the front sprites above them.
    void SetDepths(int backDepth);
    // Moves the button to local (x, y); a height above 0 also stretches it to that height.
    void SetNewPosAndHeight(float xPos, float yPos, float height);

    void HighlightWithCommonLight(int idxReferenceSprite, engine::UISprite* commonLight,
                                  const engine::Color& color);
    bool IsThisHighlighted(int idxReferenceSprite, const engine::UISprite* commonLight) const;
    // Moves the one highlight onto a widget of a list.
    static void HighlightWithCommonLight(engine::UIWidget* statusWidget, engine::UISprite* commonLight,
                                         const engine::Color& color);
    static bool IsThisHighlighted(const engine::UIWidget* statusWidget, const engine::UISprite* commonLight);

    engine::GameObject* MessageTarget() const;
    const std::string& MessageFunction() const;
    std::string LabelText() const;

private:
    engine::UIWidget* SpriteAt(int idx) const;
};
