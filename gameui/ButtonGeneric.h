// The game's standard button: a label, back sprites then front sprites (icons, lamps), and a message
// sender. Pools of these are lent to lights, doors, drawers and interaction rows.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Fields.h"
#include "engine/math/Math.h"

namespace engine {
class UILabel;
class UIWidget;
}  // namespace engine
class UIButtonMessage;

class ButtonGeneric : public engine::Behaviour {
public:
    engine::Ref<engine::UILabel> Label;
    std::vector<engine::Ref<engine::UIWidget>> Sprites;  // the body first; front sprites from the index on
    int IdxFirstFrontSprite = -1;                        // -1: no front sprite
    engine::Ref<UIButtonMessage> BttnMessage;

    template <class V>
    void Fields(V& v) {
        v("Label", Label);
        v("Sprites", Sprites);
        v("IdxFirstFrontSprite", IdxFirstFrontSprite);
        v("BttnMessage", BttnMessage);
    }

    // The local scale of the first sprite.
    engine::Vector2 BttnSize() const;
    void EnableDisableFrontSprites(bool enable);
    bool AreFrontSpritesEnabled() const;
    // No target: the button loses its target and hides. Empty texts keep what the button had.
    void SetInteraction(engine::GameObject* target, std::string_view funcName, std::string_view title);
    // Moves the button to local (x, y); a height above 0 also stretches it to that height.
    void SetNewPosAndHeight(float xPos, float yPos, float height);

    engine::GameObject* MessageTarget() const;
    const std::string& MessageFunction() const;
    std::string LabelText() const;
};
