#include "gameui/ButtonGeneric.h"

#include "engine/core/GameObject.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIWidget.h"
#include "gameui/UIButtonMessage.h"

using namespace engine;

ENGINE_COMPONENT(ButtonGeneric);

namespace {

void MoveAwayFromCentre(Transform* t, float dy) {
    Vector3 p = t->localPosition();
    p.y += p.y < 0 ? -dy : dy;
    t->SetLocalPosition(p);
}

}  // namespace

Vector2 ButtonGeneric::BttnSize() const {
    if (Sprites.empty() || !Sprites[0]) return Vector2::zero;
    Vector3 s = Sprites[0]->transform()->localScale();
    return {s.x, s.y};
}

void ButtonGeneric::EnableDisableFrontSprites(bool enable) {
    if (IdxFirstFrontSprite < 0) return;
    for (size_t i = static_cast<size_t>(IdxFirstFrontSprite); i < Sprites.size(); ++i)
        if (Sprites[i]) Sprites[i]->SetEnabled(enable);
}

bool ButtonGeneric::AreFrontSpritesEnabled() const {
    if (IdxFirstFrontSprite < 0 || static_cast<size_t>(IdxFirstFrontSprite) >= Sprites.size()) return false;
    const Ref<UIWidget>& s = Sprites[IdxFirstFrontSprite];
    return s && s->enabled();
}

void ButtonGeneric::SetInteraction(GameObject* target, std::string_view funcName, std::string_view title) {
    if (!target) {
        if (BttnMessage) BttnMessage->target = nullptr;
        gameObject()->SetActive(false);
        return;
    }
    gameObject()->SetActive(true);
    if (BttnMessage) {
        BttnMessage->target = target;
        if (!funcName.empty()) BttnMessage->functionName = std::string(funcName);
    }
    if (Label && !title.empty()) Label->SetText(std::string(title));
}

void ButtonGeneric::SetNewPosAndHeight(float xPos, float yPos, float height) {
    Vector3 p = transform()->localPosition();
    transform()->SetLocalPosition({xPos, yPos, p.z});
    if (height <= 0) return;
    float g = height - BttnSize().y;
    if (Label) MoveAwayFromCentre(Label->transform(), g * 0.2f);
    for (size_t i = 0; i < Sprites.size(); ++i) {
        if (!Sprites[i]) continue;
        Transform* t = Sprites[i]->transform();
        if (IdxFirstFrontSprite < 0 || static_cast<int>(i) < IdxFirstFrontSprite) {
            Vector3 s = t->localScale();
            s.y += g;
            t->SetLocalScale(s);
        } else {
            MoveAwayFromCentre(t, g * 0.5f);
        }
    }
}

GameObject* ButtonGeneric::MessageTarget() const {
    return BttnMessage ? BttnMessage->target.get() : nullptr;
}

const std::string& ButtonGeneric::MessageFunction() const {
    static const std::string none;
    return BttnMessage ? BttnMessage->functionName : none;
}

std::string ButtonGeneric::LabelText() const {
    return Label ? Label->text : std::string();
}
