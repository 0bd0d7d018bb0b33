/*
 * Redraws a level button from its mission's lock state. RefreshStatus is the way in: it fetches
 * the button and title on its first run, then lets ShowLock or ShowRewards switch the reward
 * widgets off or on, and sets the arrows last. Both helpers use references that RefreshStatus has
 * already tested, so a new caller must test them too.
 */
#include "shell/ButtonLevel.h"

#include "engine/text/Format.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UISprite.h"
#include "missions/Mission.h"
#include "shell/MenuBaseMissions.h"
#include "shell/RewardCoins.h"

ENGINE_COMPONENT(ButtonLevel);

template <class V>
void ButtonLevel::Fields(V& v) {
    v("Mission", Mission);
    v("TitleLabel", TitleLabel);
    v("RewardLabel", RewardLabel);
    v("WingsRewardBack", WingsRewardBack);
    v("WingsRewardFront", WingsRewardFront);
    v("Lock", Lock);
    v("WingsUnlock", WingsUnlock);
    v("CostUnlockLabel", CostUnlockLabel);
    v("Arrows", Arrows);
    v("EnabledAlpha", EnabledAlpha);
    v("EnabledArrowAlpha", EnabledArrowAlpha);
    v("DisabledAlpha", DisabledAlpha);
}
// The template's body is in this file only, so this explicit instantiation gives other files a
// Fields to link to.
template void ButtonLevel::Fields(engine::FieldVisitor&);

namespace {

template <class W>
void Show(W* widget, bool show) {
    if (widget) widget->gameObject()->SetActive(show);
}

}  // namespace

void ButtonLevel::RefreshStatus(MenuBaseMissions* menu, bool resetArrows) {
    ::Mission* mission = Mission.get();
    if (!mission) return;
    if (!refreshedOnce) {
        refreshedOnce = true;
        bttn = GetComponent<engine::UIButton>();
        if (TitleLabel) TitleLabel->SetText(mission->MissionTitle);
    }
    LockState state = mission->LockStatus;
    bool away = state == LockState::LockedAway;
    if (engine::UIButton* b = bttn.get()) b->SetEnabledState(!away);
    if (TitleLabel) TitleLabel->SetAlpha(away ? DimAlpha : 1.0f);
    // A level without a Lock object shows its rewards even while locked. LockedAway passes a cost
    // of 0, which gives a lock without a price.
    if ((away || state == LockState::Locked) && Lock) {
        ShowLock(state == LockState::Locked ? mission->UnlockCost() : 0);
    } else {
        if (state != LockState::LockedAway && state != LockState::Locked && Lock) Lock->SetActive(false);
        ShowRewards(menu);
    }
    float arrowAlpha = state == LockState::CanGoNext ? LitArrowAlpha : DimAlpha;
    // Without resetArrows an arrow at exactly 0.999 is skipped, so a level not yet passed cannot
    // dim it; an arrow at 1.0 is still overwritten.
    for (const engine::Ref<engine::UISprite>& ref : Arrows)
        if (engine::UISprite* arrow = ref.get(); arrow && (resetArrows || arrow->alpha() != LitArrowAlpha))
            arrow->SetAlpha(arrowAlpha);
}

// Needs a non-null Lock. A cost of 150 reads "-150"; 0 hides the price and its icon.
void ButtonLevel::ShowLock(int cost) {
    Show(RewardLabel.get(), false);
    Show(WingsRewardFront.get(), false);
    Show(WingsRewardBack.get(), false);
    Lock->SetActive(true);
    Show(WingsUnlock.get(), cost > 0);
    Show(CostUnlockLabel.get(), cost > 0);
    if (cost > 0 && CostUnlockLabel) CostUnlockLabel->SetText(engine::Format("-{0}", cost));
}

// With a null menu the texts still change, but the label keeps its colour.
void ButtonLevel::ShowRewards(MenuBaseMissions* menu) {
    Show(RewardLabel.get(), true);
    Show(WingsRewardFront.get(), true);
    Show(WingsRewardBack.get(), true);
    RewardCoins coins = RewardCoins::Of(*Mission);
    if (RewardLabel) {
        if (coins.AllWon) {
            RewardLabel->SetText("FULL");
            if (menu) RewardLabel->SetColor(menu->RewardWonColor());
        } else {
            RewardLabel->SetText(engine::Format("+{0}", coins.Remaining()));
            if (menu) RewardLabel->SetColor(menu->RewardPendingColor());
        }
    }
    if (WingsRewardFront) WingsRewardFront->SetFillAmount(coins.Fill(coins.AllWon));
}
