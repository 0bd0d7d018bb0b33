/*
 * Fills a briefing row for a reward and works out how tall it must be. A won reward keeps
 * DefaultHeight, while one still to win may grow by the text of its further parts. The frame and
 * collider are fitted last, once the final height is known.
 */
#include "shell/ItemReward.h"

#include "engine/text/Format.h"
#include "engine/ui/UILabel.h"
#include "shell/ItemPlanStep.h"

ENGINE_COMPONENT(ItemReward);

float ItemReward::Init(engine::Transform* parent, const Mission::Reward& reward, float yPos) {
    if (ConditionsLabel) ConditionsLabel->SetText(reward.GetConditionsString());
    ItemPlanStep::PlaceRow(*transform(), parent, yPos);
    float height = DefaultHeight;
    // A won reward keeps its check mark and coin parts as the template has them.
    if (!reward.IsWon()) {
        if (engine::GameObject* check = Checked.get()) check->SetActive(false);
        std::vector<std::string> parts = reward.SplitParamsStrings(true);
        if (!parts.empty() && WingsRewardLabel) {
            if (engine::Transform* group = WingsRewardLabel->transform()->parent())
                group->gameObject()->SetActive(true);
            WingsRewardLabel->SetText(engine::Format("+{0}", reward.GetNumWings(&parts)));
        }
        // The first part belongs to the coin amount, so the extra lines start at index 1 and need
        // at least two parts. That also means the text is never empty when pop_back drops its last
        // line break.
        if (parts.size() >= 2 && OtherRewardsLabel) {
            if (engine::GameObject* line = LineHorizontal.get()) line->SetActive(true);
            OtherRewardsLabel->gameObject()->SetActive(true);
            std::string text;
            for (size_t i = 1; i < parts.size(); ++i) text = engine::Format("{0}+{1}\n", text, parts[i]);
            text.pop_back();
            for (char& c : text)
                if (c == '_') c = ' ';
            OtherRewardsLabel->SetText(text);
            // Measured after SetText, as the size depends on the text: a text 40 high gives 40 +
            // 10 + 60 = 110.
            height = OtherRewardsLabel->relativeSize().y * OtherRewardsLabel->transform()->localScale().y +
                     AddedHeightForOtherRewards + DefaultHeight;
        }
    }
    ItemPlanStep::FitRow(Frame.get(), Box.get(), height, ColliderBorder);
    return height;
}
