// A bare coins menu for trying the adverts: it only carries the rewarded-ads box, none of the coins menu's
// own set-up runs.
#pragma once
#include "shell/MenuCoins.h"

class MenuTestCoins : public MenuCoins {
public:
    engine::Ref<engine::UILabel> SystemReadyLabel, LocStaticAdLabel, LocVideoAdLabel, LocRewardedAdLabel;

    template <class V>
    void Fields(V& v) {
        MenuCoins::Fields(v);
        v("SystemReadyLabel", SystemReadyLabel);
        v("LocStaticAdLabel", LocStaticAdLabel);
        v("LocVideoAdLabel", LocVideoAdLabel);
        v("LocRewardedAdLabel", LocRewardedAdLabel);
    }

    // The labels' last shown states; nothing shows them yet.
    bool prevReady = false, prevStatic = false, prevVideo = false, prevRewarded = false;

    void OneTimeInit(UIManager* uiManager) override;
    void SetActive(bool value) override;
};
