/*
 * Sets a mission button's texts, colours and fills from its mission, and does nothing while no
 * mission is set. RefreshStatus can be called again and again: its first run goes through
 * FirstRefresh for the parts that stay fixed, and every run redoes the lock, price, coins and
 * arrows. The lock state decides the dimming and the price, while the coins won decide the reward
 * text, icon fill and arrows, so a locked mission still shows its reward.
 */
#include "shell/ButtonMission.h"

#include <algorithm>
#include <string>

#include "engine/text/Format.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UISprite.h"
#include "missions/Mission.h"
#include "shell/RewardCoins.h"

ENGINE_COMPONENT(ButtonMission);

template <class V>
void ButtonMission::Fields(V& v) {
    v("Mission", Mission);
    v("CodeLabel", CodeLabel);
    v("TitleLabel", TitleLabel);
    v("AircraftLabel", AircraftLabel);
    v("AircraftIcon", AircraftIcon);
    v("RewardLabel", RewardLabel);
    v("WingsRewardIcon", WingsRewardIcon);
    v("Lock", Lock);
    v("WingUnlock", WingUnlock);
    v("CostUnlockLabel", CostUnlockLabel);
    v("Arrows", Arrows);
    v("EnabledAlpha", EnabledAlpha);
    v("DisabledAlpha", DisabledAlpha);
    v("DimXTextNormal", DimXTextNormal);
    v("DimXTextShrink", DimXTextShrink);
    v("WidthIconAircraft", WidthIconAircraft);
}
template void ButtonMission::Fields(engine::FieldVisitor&);

namespace {

// Titles up to this many letters and blanks, words up to this long, two neighbours below this: wide.
constexpr size_t kMaxTitleLength = 25;
constexpr size_t kMaxWordLength = 10;
constexpr size_t kMaxNeighbourPair = 12;

template <class W>
void Show(W* widget, bool show) {
    if (widget) widget->gameObject()->SetActive(show);
}

void SetScaleX(engine::Transform* t, float x) {
    engine::Vector3 s = t->localScale();
    s.x = x;
    t->SetLocalScale(s);
}

}  // namespace

// An empty title has no words, passes all three tests and gets the normal scale.
float ButtonMission::TitleScaleFor(std::string_view title) {
    std::vector<size_t> words;
    // Repeated blanks give empty words, which are dropped. The step past the end (size + 1) is
    // what stops the loop after the last word.
    for (size_t from = 0; from <= title.size();) {
        size_t end = title.find(' ', from);
        if (end == std::string_view::npos) end = title.size();
        if (end > from) words.push_back(end - from);
        from = end + 1;
    }
    size_t sum = 0, longest = 0, pair = 0;
    for (size_t w : words) {
        // A blank is counted after the last word too: a single-spaced title of 23 characters sums
        // to 24 and stays wide, one of 24 sums to 25 and shrinks.
        sum += w + 1;
        longest = std::max(longest, w);
    }
    // Pairs count from three words on. "Carrier Strike Group" has 7 + 6 = 13, not below 12, so it
    // gets 16; "Carrier Strike" alone leaves pair at 0 and keeps 19.
    if (words.size() >= 3)
        for (size_t i = 0; i + 1 < words.size(); ++i) pair = std::max(pair, words[i] + words[i + 1]);
    bool wide = sum < kMaxTitleLength && longest <= kMaxWordLength && pair < kMaxNeighbourPair;
    return wide ? TitleScaleNormal : TitleScaleShrink;
}

// Relies on the caller having checked Mission. The flag is set first, so a mission without an
// aircraft is not asked for one again on later refreshes.
void ButtonMission::FirstRefresh() {
    refreshedOnce = true;
    bttn = GetComponent<engine::UIButton>();
    ::Mission& mission = *Mission;
    if (CodeLabel) CodeLabel->SetText(mission.MissionCode);
    if (TitleLabel) {
        SetScaleX(TitleLabel->transform(), TitleScaleFor(mission.MissionTitle));
        TitleLabel->SetText(mission.MissionTitle);
    }
    MissionsManager::PrefabData aircraft = mission.UserAircraftPrefab();
    if (aircraft.IsEmpty()) return;
    if (AircraftLabel) AircraftLabel->SetText(aircraft.Name);
    if (engine::UISprite* icon = AircraftIcon.get()) {
        icon->SetSpriteName("Icon" + aircraft.Name);
        engine::Rect inner = icon->innerRect();
        // Keeps the picture's proportions at a fixed width: an inner area of 120 by 40 gives 60 *
        // 40 / 120 = 20. A width of 0 would divide by zero, so it falls back to a square.
        float h = inner.width > 0 ? IconWidth * inner.height / inner.width : IconWidth;
        engine::Vector3 s = icon->transform()->localScale();
        icon->transform()->SetLocalScale(engine::Vector3(IconWidth, h, s.z));
    }
}

void ButtonMission::RefreshStatus() {
    ::Mission* mission = Mission.get();
    if (!mission) return;
    if (!refreshedOnce) FirstRefresh();
    LockState state = mission->LockStatus;
    bool away = state == LockState::LockedAway;
    if (engine::UIButton* b = bttn.get()) b->SetEnabledState(!away);
    if (CodeLabel) CodeLabel->SetColor(away ? DisabledColor : EnabledColor);
    float alpha = away ? DimAlpha : 1.0f;
    if (TitleLabel) TitleLabel->SetAlpha(alpha);
    if (AircraftLabel) AircraftLabel->SetAlpha(alpha);
    if (AircraftIcon) AircraftIcon->SetAlpha(alpha);
    if (engine::GameObject* lock = Lock.get()) {
        // LockedAway shows the lock but no price, since the mission cannot be bought yet.
        int cost = away || state == LockState::Unlocked ? 0 : mission->UnlockCost();
        lock->SetActive(state != LockState::Unlocked);
        Show(WingUnlock.get(), cost > 0);
        Show(CostUnlockLabel.get(), cost > 0);
        if (cost > 0 && CostUnlockLabel) CostUnlockLabel->SetText(engine::Format("-{0}", cost));
    }
    RewardCoins coins = RewardCoins::Of(*mission);
    if (RewardLabel) {
        if (coins.AnyWon) {
            RewardLabel->SetColor(EnabledColor);
            RewardLabel->SetText(coins.Remaining() > 0 ? engine::Format("+{0}", coins.Remaining()) : "FULL");
        } else {
            RewardLabel->SetColor(IncompleteColor);
            RewardLabel->SetText(engine::Format("+{0}", coins.Total));
        }
    }
    if (WingsRewardIcon)
        WingsRewardIcon->SetFillAmount(coins.AnyWon ? coins.Fill(coins.Remaining() <= 0) : 0.0f);
    // Unlike the level buttons, these arrows are set on every refresh, so none stays lit from
    // before.
    for (const engine::Ref<engine::UISprite>& ref : Arrows)
        if (engine::UISprite* arrow = ref.get()) arrow->SetAlpha(coins.AnyWon ? 1.0f : DimAlpha);
}
