// A button for tables of entries laid out in rows: a label, an image, a message and content the player
// drags to scroll the table.
#pragma once
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Fields.h"
#include "engine/math/Math.h"

namespace engine {
class Transform;
class UIButton;
class UIDragPanelContents;
class UILabel;
class UISprite;
}  // namespace engine
class UIButtonMessage;

class ButtonTableItem : public engine::Behaviour {
public:
    engine::Ref<engine::UILabel> Label;
    engine::Ref<engine::UISprite> Image;
    engine::Ref<UIButtonMessage> BttnMessage;
    engine::Ref<engine::UIButton> BttnTween;
    engine::Ref<engine::Transform> Expandable;
    engine::Ref<engine::UIDragPanelContents> Drag;
    engine::Ref<engine::Component> Attachement;  // whatever the owner ties to the entry

    // Named in ButtonTableItem.cpp, where the widget types are complete.
    template <class V>
    void Fields(V& v);

    // Empty texts and a null target keep what the item had. The item sits at the parent's origin, and its
    // drags scroll the draggable panel found at or above the parent.
    void Init(const std::string& name, engine::Component* attachement, engine::Transform* parent,
              engine::GameObject* targetMessage, const std::string& funcName);
    // Places the item at pos and moves pos to the next cell: along the row, then to the start of the next.
    void SetLocalPosition(engine::Vector2& pos, const engine::Vector2& size, int& idxInRow, int numPerRow);
    void SetImage(const std::string& spriteName);
};
