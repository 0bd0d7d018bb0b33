// The rewarded-ads box of the UI manager: where it sits, the pack in progress, the reward banner and the
// advert log.
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/text/Format.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UISprite.h"
#include "engine/ui/UITweener.h"
#include "foundation/Useful.h"
#include "shell/AdsSystem.h"
#include "shell/MenuCoins.h"
#include "shell/UIManager.h"

using Box = UIManager::RewardedAdsContainer;

namespace {

void Show(engine::GameObject* obj, bool show) {
    if (obj) obj->SetActive(show);
}

bool Shown(const engine::Ref<engine::GameObject>& obj) {
    return obj && obj->activeSelf();
}

// The pair of a position field for the coins menu (first) or the other menus; unset fields move nothing.
void MoveTo(engine::GameObject* obj, const std::vector<float>& pos, bool coinsMenu) {
    // Four numbers are expected: x and y for the coins menu at 0 and 1, x and y for the other
    // menus at 2 and 3. With two numbers only the coins menu gets a move. The depth z is kept.
    size_t i = coinsMenu ? 0 : 2;
    if (!obj || pos.size() < i + 2) return;
    engine::Transform* t = obj->transform();
    engine::Vector3 p = t->localPosition();
    t->SetLocalPosition(engine::Vector3(pos[i], pos[i + 1], p.z));
}

void SetText(engine::UILabel* label, const std::string& text) {
    if (label) label->SetText(text);
}

constexpr const char* kWatchOneAd = "WATCH\nONE AD";
constexpr const char* kLoading = "LOADING...";

}  // namespace

MenuBase* Box::Menu() const {
    return menu.get();
}

// A class derived from MenuCoins counts too, MenuTestCoins for one; with no menu the cast gives
// null and the answer is false.
bool Box::OnCoinsMenu() const {
    return dynamic_cast<MenuCoins*>(menu.get()) != nullptr;
}

void Box::ShowAfterReward(const std::string& largeText, const std::string& smallText) {
    afterRewardLargeText = largeText;
    afterRewardSmallText = smallText;
    SetText(AfterRewardLargeLabel.get(), largeText);
    SetText(AfterRewardSmallLabel.get(), smallText);
    // Both counters are armed here and RefreshMode runs them in turn: first the frames until the
    // banner comes in, then the seconds it stays. A new reward restarts both.
    showAfterRewardTimer = ShowAfterRewardSeconds;
    showAfterRewardNumUpdates = ShowAfterRewardFrames;
    engine::Log::Debug("Reward banner: {} / {}", largeText, smallText);
}

void Box::AfterRewardTweenCompleted(bool forceHide) {
    engine::UITweener* tween = AfterRewardTweener.get();
    if (forceHide) {
        // Only a banner still to come is dropped: one already in leaves by itself.
        if (showAfterRewardNumUpdates <= 0) return;
        showAfterRewardNumUpdates = 0;
        showAfterRewardTimer = 0;
        if (tween) tween->gameObject()->SetActive(false);
        return;
    }
    // A factor of 0 means the tween has run back to its start, so the banner is out and its object
    // can be switched off. At the end of the way in the factor is above 0 and the banner stays.
    if (tween && tween->tweenFactor() <= 0) tween->gameObject()->SetActive(false);
}

void Box::Reposition(MenuBase* onMenu, bool show, ::AdsSystem* adsSystem) {
    if (!show) {
        // Only the menu it sits on takes it off.
        if (!onMenu || onMenu != menu.get()) return;
        menu = nullptr;
        Show(Container.get(), false);
        return;
    }
    // Going from one menu to another needs no hide first: the new menu takes the box over, and a
    // later hide from the old one is refused above because it no longer matches.
    menu = onMenu;
    Show(Container.get(), true);
    bool coins = OnCoinsMenu();
    Show(SubContainerOnePack.get(), !coins);
    MoveTo(SubContainerRewarded.get(), PosRewarded, coins);
    MoveTo(SubContainerOnePack.get(), PosPack, coins);
    MoveTo(SubContainerCrtPack.get(), PosPack, coins);
    MoveTo(InfoAdNetwork.get(), PosInfoAd, coins);
    EnableDisableInfoAdsNetwork(adsSystem ? adsSystem->ConsentWarning() : std::string());
}

void Box::EnableDisableInfoAdsNetwork(const std::string& errorText) {
    infoText = errorText;
    Show(InfoAdNetwork.get(), !errorText.empty());
    if (!errorText.empty()) SetText(InfoAdNetworkLabel.get(), errorText);
}

// Runs every frame from UIManager::Update, and with reset when the contents must be redrawn at
// once; a reset pass leaves the banner's counters alone. True comes back only from the pass that
// takes down the block of an ended pack, which tells the caller to bring other offers back.
bool Box::RefreshMode(::AdsSystem* adsSystem, bool reset) {
    if (showAfterRewardTimer > 0 && !reset) {
        engine::UITweener* tween = AfterRewardTweener.get();
        if (showAfterRewardNumUpdates > 0) {
            if (--showAfterRewardNumUpdates == 0 && tween) {
                tween->gameObject()->SetActive(true);
                tween->ResetToBeginning();
                tween->PlayForward();
            }
        } else {
            showAfterRewardTimer -= Useful::RealDT();
            // The timer is now at or below 0, so the outer test fails from the next frame on and
            // the way out starts once.
            if (showAfterRewardTimer <= 0 && tween) tween->PlayReverse();
        }
    }
    if (!Shown(Container) || !adsSystem) return false;
    if (adsSystem->MustShowPackAds()) {
        RefreshPackBlock(*adsSystem, reset);
        return false;
    }
    if (Shown(SubContainerCrtPack)) {
        // The pack has just ended: the single offer comes back, except on the coins menu with its three.
        Show(SubContainerOnePack.get(), !OnCoinsMenu());
        Show(SubContainerCrtPack.get(), false);
        return true;
    }
    return false;
}

void Box::RefreshPackBlock(::AdsSystem& ads, bool reset) {
    // The pack's texts are written when the block first appears or on a reset; other frames only
    // follow the loading state.
    bool full = reset || !Shown(SubContainerCrtPack);
    if (full) {
        Show(SubContainerOnePack.get(), false);
        Show(SubContainerCrtPack.get(), true);
        int left = ads.SelPackCrtNumAds();
        SetText(CrtPackLabel.get(), engine::Format("YOU CHOSE AN ADS-PACK FOR +{0}", ads.SelPackNumWings()));
        SetText(RemainingLabel.get(), engine::Format("{0} {1} LEFT TO WATCH", left, left > 1 ? "ADS" : "AD"));
        SetText(NumAdsLabel.get(), engine::Format("{0} / {1}", left, ads.SelPackTotalNumAds()));
    }
    float p = ads.CheckVideoCachingProgress();
    engine::UISprite* bar = LoadingBar.get();
    // The sprite's parent is the object shown and hidden, so the whole bar goes and not just its
    // fill.
    engine::Transform* barParent = bar ? bar->transform()->parent() : nullptr;
    engine::GameObject* loading = barParent ? barParent->gameObject() : nullptr;
    bool loadingShown = loading && loading->activeSelf();
    // Texts change only with the state, or all at once on a full refresh.
    if (p >= 1) {
        if (loadingShown || full) {
            Show(loading, false);
            SetText(ButtonLabel.get(), kWatchOneAd);
        }
    } else {
        if (!loadingShown || full) {
            Show(loading, true);
            SetText(ButtonLabel.get(), kLoading);
        }
        if (bar) bar->SetFillAmount(p);
    }
}

void Box::ToggleAdsNetworkLog() {
    if (engine::GameObject* log = LogAdNetwork.get()) log->SetActive(!log->activeSelf());
}

void Box::LogAdsNetworkEvent(const std::string& eventText) {
    ++crtLogIndex;
    engine::Log::Debug("Advert log {}. {}", crtLogIndex, eventText);
    std::vector<engine::Ref<engine::UILabel>>& labels = LogAdNetworkLabels;
    if (labels.empty()) return;
    // Heights are read before the list turns, since they belong to the places and not to the
    // labels. With labels at 40, 20 and 0, the one at 40 holds the oldest text: it gets the new
    // text and drops to 0, while the others rise to 40 and 20.
    std::vector<float> ys;
    for (const engine::Ref<engine::UILabel>& l : labels)
        ys.push_back(l ? l->transform()->localPosition().y : 0);
    engine::Ref<engine::UILabel> oldest = labels.front();
    labels.erase(labels.begin());
    labels.push_back(oldest);
    SetText(oldest.get(), engine::Format("{0}. {1}", crtLogIndex, eventText));
    // Every line moves one place toward the first; the newest takes the last place.
    for (size_t i = 0; i < labels.size(); ++i) {
        engine::UILabel* l = labels[i].get();
        if (!l) continue;
        engine::Vector3 p = l->transform()->localPosition();
        p.y = ys[i];
        l->transform()->SetLocalPosition(p);
    }
}
