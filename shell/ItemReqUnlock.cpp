/*
 * Fills a briefing row from an unlock's lock state, which picks the colour and wording and decides
 * whether the check mark or the price group shows. Placing is left to ItemPlanStep::PlaceRow, and
 * the height is read from the frame without resizing it.
 */
#include "shell/ItemReqUnlock.h"

#include "engine/text/Format.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UISprite.h"
#include "missions/UnlockAcquisition.h"
#include "shell/ItemPlanStep.h"

ENGINE_COMPONENT(ItemReqUnlock);

float ItemReqUnlock::Init(engine::Transform* parent, const UnlockAcquisition& unlock, int costUnlock,
                          float yPos) {
    ItemPlanStep::PlaceRow(*transform(), parent, yPos);
    bool owned = unlock.LockStatus == LockState::Unlocked;
    engine::Color color = owned ? UnlockedColor : LockedColor;
    if (engine::UILabel* label = ReqLabel.get())
        label->SetText(engine::Format(owned ? "{0} Unlocked" : "{0} Unlock Cost", unlock.UniqueId));
    if (engine::GameObject* check = Checked.get()) check->SetActive(owned);
    if (engine::UILabel* cost = WingsCostLabel.get()) {
        // An owned unlock keeps its old cost text, since the group around it is switched off next.
        if (!owned) cost->SetText(engine::Format("-{0}", costUnlock));
        if (engine::Transform* group = cost->transform()->parent()) group->gameObject()->SetActive(!owned);
    }
    if (Frame) Frame->SetColor(color);
    if (ReqLabel) ReqLabel->SetColor(color);
    if (LineVertical) LineVertical->SetColor(color);
    // Without a frame the row reports a height of 0.
    return Frame ? Frame->transform()->localScale().y : 0;
}
