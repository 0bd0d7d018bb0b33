/*
 * Treats a button as one ordered list of widgets split at the first front index, and drives its
 * look, layout and click message from that split. Widget access by index goes through one bounds
 * check that answers null for a bad index or an empty slot, so callers test a single pointer. The
 * highlight functions work on a sprite owned elsewhere: they move it under the parent of the
 * chosen widget, and the matching query later recognises the choice by that parent.
 */
#include "gameui/ButtonGeneric.h"

#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UISprite.h"
#include "engine/ui/UIWidget.h"
#include "gameui/UIButtonMessage.h"

using namespace engine;

ENGINE_COMPONENT(ButtonGeneric);

template <class V>
void ButtonGeneric::Fields(V& v) {
    v("Label", Label);
    v("Sprites", Sprites);
    v("IdxFirstFrontSprite", IdxFirstFrontSprite);
    v("BttnMessage", BttnMessage);
    v("BttnCollider", BttnCollider);
}
// The template body is in this source file, so other files can link to it only through this
// instantiation.
template void ButtonGeneric::Fields(engine::FieldVisitor&);

namespace {

// Pushes a child outwards along y: with dy 4, a child at 10 goes to 14 and one at -10 to -14. A
// child at exactly 0 counts as upper and moves up.
void MoveAwayFromCentre(Transform* t, float dy) {
    Vector3 p = t->localPosition();
    p.y += p.y < 0 ? -dy : dy;
    t->SetLocalPosition(p);
}

}  // namespace

UIWidget* ButtonGeneric::SpriteAt(int idx) const {
    return idx >= 0 && idx < static_cast<int>(Sprites.size()) ? Sprites[idx].get() : nullptr;
}

Vector2 ButtonGeneric::BttnSize() const {
    UIWidget* body = SpriteAt(0);
    if (!body) return Vector2::zero;
    Vector3 s = body->transform()->localScale();
    return {s.x, s.y};
}

void ButtonGeneric::EnableDisableButton(bool enable) {
    if (UIButton* b = GetComponent<UIButton>()) b->SetEnabledState(enable);
}

void ButtonGeneric::EnableDisableFrontSprites(bool enable) {
    if (IdxFirstFrontSprite < 0) return;
    for (size_t i = static_cast<size_t>(IdxFirstFrontSprite); i < Sprites.size(); ++i)
        if (Sprites[i]) Sprites[i]->SetEnabled(enable);
}

void ButtonGeneric::EnableDisableSpecificSprite(int idxSprite, bool enable) {
    if (UIWidget* s = SpriteAt(idxSprite)) s->SetEnabled(enable);
}

bool ButtonGeneric::AreFrontSpritesEnabled() const {
    UIWidget* s = IdxFirstFrontSprite < 0 ? nullptr : SpriteAt(IdxFirstFrontSprite);
    return s && s->enabled();
}

bool ButtonGeneric::IsSpecificSpriteEnabled(int idxSprite) const {
    UIWidget* s = SpriteAt(idxSprite);
    return s && s->enabled();
}

void ButtonGeneric::SetFrontTextValue(const std::string& text) {
    if (IdxFirstFrontSprite < 0) return;
    // The cast gives null for a widget that is not a label and for an empty slot, and the text is
    // then dropped.
    if (auto* label = dynamic_cast<UILabel*>(SpriteAt(IdxFirstFrontSprite))) label->SetText(text);
}

void ButtonGeneric::SetInteraction(GameObject* target, std::string_view funcName, std::string_view title) {
    if (!target) {
        // Only the target is dropped. The function name and the label text stay, so a later call
        // with a target and empty texts brings the button back as it was.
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

// With backDepth 10, a first front index of 2 and four sprites, the back sprites get 10 and 11,
// and the label and both front sprites share 12. Without a front index the depths are left alone.
void ButtonGeneric::SetDepths(int backDepth) {
    const int k = IdxFirstFrontSprite;
    if (k < 0) return;
    for (int i = 0; i < k && i < static_cast<int>(Sprites.size()); ++i)
        if (UIWidget* s = SpriteAt(i)) s->depth = backDepth + i;
    // With no back sprite the body itself is a front sprite: it still sits above the back depth.
    const int front = k == 0 ? backDepth + 1 : backDepth + k;
    if (Label) Label->depth = front;
    for (int i = k; i < static_cast<int>(Sprites.size()); ++i)
        if (UIWidget* s = SpriteAt(i)) s->depth = front;
}

void ButtonGeneric::SetNewPosAndHeight(float xPos, float yPos, float height) {
    Vector3 p = transform()->localPosition();
    transform()->SetLocalPosition({xPos, yPos, p.z});
    if (height <= 0) return;
    // The growth is measured before the loop changes the body's scale. For a body 40 high and a
    // height of 60 it is 20: a label at y -5 moves by 4 to -9, and a front sprite at y 10 moves by
    // 10 to 20.
    float g = height - BttnSize().y;
    if (Label) MoveAwayFromCentre(Label->transform(), g * 0.2f);
    for (size_t i = 0; i < Sprites.size(); ++i) {
        if (!Sprites[i]) continue;
        Transform* t = Sprites[i]->transform();
        if (IdxFirstFrontSprite < 0 || static_cast<int>(i) < IdxFirstFrontSprite) {
            Vector3 s = t->localScale();
            // The growth is added, not multiplied, so back sprites of different heights keep their
            // difference: 40 and 30 become 60 and 50.
            s.y += g;
            t->SetLocalScale(s);
        } else {
            MoveAwayFromCentre(t, g * 0.5f);
        }
    }
    if (BoxCollider* box = BttnCollider.get()) {
        // Read again after the loop, so that the touch area takes the stretched height of a body
        // that is a back sprite; the box keeps its own depth in z.
        Vector2 size = BttnSize();
        box->SetSize({size.x, size.y, box->size().z});
    }
}

void ButtonGeneric::HighlightWithCommonLight(int idxReferenceSprite, UISprite* commonLight,
                                             const Color& color) {
    if (UIWidget* s = SpriteAt(idxReferenceSprite)) HighlightWithCommonLight(s, commonLight, color);
}

bool ButtonGeneric::IsThisHighlighted(int idxReferenceSprite, const UISprite* commonLight) const {
    UIWidget* s = SpriteAt(idxReferenceSprite);
    return s && IsThisHighlighted(s, commonLight);
}

void ButtonGeneric::HighlightWithCommonLight(UIWidget* statusWidget, UISprite* commonLight,
                                             const Color& color) {
    if (!statusWidget || !commonLight) return;
    Transform* light = commonLight->transform();
    Transform* widget = statusWidget->transform();
    // The parent is set first because the local position copied next is relative to it.
    light->SetParent(widget->parent(), false);
    light->SetLocalPosition(widget->localPosition());
    commonLight->SetColor(color);
    Vector3 scale = widget->localScale();
    if (statusWidget->enabled()) {
        commonLight->SetSpriteName(HighlightSpriteEnabled);
        commonLight->type = UISprite::Type::Sliced;
        commonLight->fillCenter = true;
        // The margin is the total added to each side length, not to each edge: a 100 by 40 widget
        // gets a 118 by 58 frame.
        light->SetLocalScale({scale.x + HighlightMargin, scale.y + HighlightMargin, scale.z});
        // Comes after the colour is set, so the filled frame ends up opaque; the disabled branch
        // sets no alpha of its own.
        commonLight->SetAlpha(1);
    } else {
        commonLight->SetSpriteName(HighlightSpriteDisabled);
        commonLight->type = UISprite::Type::Simple;
        light->SetLocalScale(scale);
    }
    commonLight->SetEnabled(true);
}

// Compares parents rather than positions, so it tells two buttons apart only when their status
// widgets have different parents.
bool ButtonGeneric::IsThisHighlighted(const UIWidget* statusWidget, const UISprite* commonLight) {
    return statusWidget && commonLight && commonLight->enabled() &&
           commonLight->transform()->parent() == statusWidget->transform()->parent();
}

GameObject* ButtonGeneric::MessageTarget() const {
    return BttnMessage ? BttnMessage->target.get() : nullptr;
}

const std::string& ButtonGeneric::MessageFunction() const {
    // The result is a reference, so the empty answer needs a string that outlives the call.
    static const std::string none;
    return BttnMessage ? BttnMessage->functionName : none;
}

std::string ButtonGeneric::LabelText() const {
    return Label ? Label->text : std::string();
}
