/*
 * Fills one table entry and helps its owner lay entries out in rows. Init binds the text, the
 * click message and the scroll panel, while SetLocalPosition advances a cursor the caller keeps
 * between items. Since Init returns the item to the parent's origin, placement has to follow it.
 */
#include "gameui/widgets/ButtonTableItem.h"

#include "engine/core/GameObject.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIDraggablePanel.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UISprite.h"
#include "gameui/UIButtonMessage.h"

ENGINE_COMPONENT(ButtonTableItem);

template <class V>
void ButtonTableItem::Fields(V& v) {
    v("Label", Label);
    v("Image", Image);
    v("BttnMessage", BttnMessage);
    v("BttnTween", BttnTween);
    v("Expandable", Expandable);
    v("Drag", Drag);
    v("Attachement", Attachement);
}
template void ButtonTableItem::Fields(engine::FieldVisitor&);

void ButtonTableItem::Init(const std::string& name, engine::Component* attachement, engine::Transform* parent,
                           engine::GameObject* targetMessage, const std::string& funcName) {
    if (engine::UILabel* label = Label.get(); label && !name.empty()) label->SetText(name);
    if (UIButtonMessage* message = BttnMessage.get()) {
        if (targetMessage) message->target = targetMessage;
        if (!funcName.empty()) message->functionName = funcName;
    }
    Attachement = attachement;
    engine::Transform* t = transform();
    t->SetParent(parent, false);
    t->SetLocalPosition(engine::Vector3::zero);
    t->SetLocalRotation(engine::Quaternion::identity);
    t->SetLocalScale(engine::Vector3::one);
    // The panel is looked up from the new parent each time, so a reused item scrolls its present
    // table; without a parent the link is cleared.
    if (engine::UIDragPanelContents* drag = Drag.get())
        drag->draggablePanel =
            parent ? parent->gameObject()->GetComponentInParent<engine::UIDraggablePanel>() : nullptr;
}

// With size (100, 40), three per row and a start at (0, 0), items land at x 0, 100 and 200; the
// third call then leaves pos at (0, -40) and idxInRow at 0.
void ButtonTableItem::SetLocalPosition(engine::Vector2& pos, const engine::Vector2& size, int& idxInRow,
                                       int numPerRow) {
    transform()->SetLocalPosition({pos.x, pos.y, 0});
    ++idxInRow;
    if (idxInRow < numPerRow) {
        pos.x += size.x;
    } else {
        idxInRow = 0;
        pos.x -= size.x * static_cast<float>(numPerRow - 1);
        pos.y -= size.y;
    }
}

void ButtonTableItem::SetImage(const std::string& spriteName) {
    if (engine::UISprite* image = Image.get()) {
        image->SetSpriteName(spriteName);
        image->MakePixelPerfect();
    }
}
