// One reward of a mission, in the briefing: its conditions and, while it is still to win, its coins and
// what else it opens, one "+" line each.
#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "missions/Mission.h"

#include "engine/physics/BoxCollider.h"
#include "engine/ui/UILabel.h"

class ItemReward : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> Frame;
    engine::Ref<engine::UILabel> ConditionsLabel;
    engine::Ref<engine::UILabel> WingsRewardLabel;  // its parent groups the coin amount and its coin
    engine::Ref<engine::UILabel> OtherRewardsLabel;
    engine::Ref<engine::GameObject> LineHorizontal;
    engine::Ref<engine::GameObject> Checked;
    engine::Ref<engine::BoxCollider> Box;

    template <class V>
    void Fields(V& v) {
        v("Frame", Frame);
        v("ConditionsLabel", ConditionsLabel);
        v("WingsRewardLabel", WingsRewardLabel);
        v("OtherRewardsLabel", OtherRewardsLabel);
        v("LineHorizontal", LineHorizontal);
        v("Checked", Checked);
        v("Box", Box);
    }

    static constexpr float DefaultHeight = 60;
    static constexpr float AddedHeightForOtherRewards = 10;
    static constexpr float ZOffset = -1;
    static constexpr float ColliderBorder = 10;

    // Placed under parent at yPos; the row's height.
    float Init(engine::Transform* parent, const Mission::Reward& reward, float yPos);
};
