// One level of the missions chart: its title, the coins still to win (or the lock with its price), and the
// arrows toward the levels that follow, lit once it is passed.
#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"

class MenuBaseMissions;
class Mission;

#include "engine/ui/UIButton.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UISprite.h"

class ButtonLevel : public engine::Behaviour {
public:
    engine::Ref<::Mission> Mission;
    engine::Ref<engine::UILabel> TitleLabel, RewardLabel;
    engine::Ref<engine::UISprite> WingsRewardBack, WingsRewardFront;  // the front one filled by the won share
    engine::Ref<engine::GameObject> Lock;                             // may be absent
    engine::Ref<engine::UISprite> WingsUnlock;
    engine::Ref<engine::UILabel> CostUnlockLabel;
    std::vector<engine::Ref<engine::UISprite>> Arrows;
    // Authored, but the refresh keeps to its own constants below.
    float EnabledAlpha = 1, EnabledArrowAlpha = 1, DisabledAlpha = 0.4f;

    // Named in the .cpp, where the mission is complete.
    template <class V>
    void Fields(V& v);

    static constexpr float DimAlpha = 100.0f / 255.0f;
    // A lit arrow: just under 1, so that a lit one is told from one set by anything else.
    static constexpr float LitArrowAlpha = 0.999f;

    // The lock or the rewards by the mission's state; a lit arrow stays lit unless resetArrows.
    void RefreshStatus(MenuBaseMissions* menu, bool resetArrows);
    engine::UIButton* Button() const { return bttn.get(); }

private:
    void ShowLock(int cost);
    void ShowRewards(MenuBaseMissions* menu);

    engine::Ref<engine::UIButton> bttn;
    bool refreshedOnce = false;
};
