// One mission of the plain mission list: code, title (narrower when long), the player's aircraft, the
// coins still to win, and the lock with its price.
#pragma once
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/math/Math.h"

class Mission;

#include "engine/ui/UIButton.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UISprite.h"

class ButtonMission : public engine::Behaviour {
public:
    engine::Ref<::Mission> Mission;
    engine::Ref<engine::UILabel> CodeLabel, TitleLabel, AircraftLabel;
    engine::Ref<engine::UISprite> AircraftIcon;
    engine::Ref<engine::UILabel> RewardLabel;
    engine::Ref<engine::UISprite> WingsRewardIcon;  // filled by the won share
    engine::Ref<engine::GameObject> Lock;           // may be absent
    engine::Ref<engine::UISprite> WingUnlock;
    engine::Ref<engine::UILabel> CostUnlockLabel;
    std::vector<engine::Ref<engine::UISprite>> Arrows;
    // Authored, but the refresh keeps to its own constants below.
    float EnabledAlpha = 1, DisabledAlpha = 0.3f, DimXTextNormal = 19, DimXTextShrink = 16,
          WidthIconAircraft = 60;

    // Named in the .cpp, where the mission is complete.
    template <class V>
    void Fields(V& v);

    static constexpr engine::Color EnabledColor{252 / 255.0f, 198 / 255.0f, 64 / 255.0f, 1};
    static constexpr engine::Color DisabledColor{59 / 255.0f, 59 / 255.0f, 59 / 255.0f, 1};
    static constexpr engine::Color IncompleteColor{133 / 255.0f, 103 / 255.0f, 0, 1};
    static constexpr float DimAlpha = 72.0f / 255.0f;
    static constexpr float TitleScaleNormal = 19;
    static constexpr float TitleScaleShrink = 16;
    static constexpr float IconWidth = 60;

    // The title's x scale: the narrow one for a long title, a long word or two long neighbouring words.
    static float TitleScaleFor(std::string_view title);

    void RefreshStatus();
    engine::UIButton* Button() const { return bttn.get(); }

private:
    void FirstRefresh();

    engine::Ref<engine::UIButton> bttn;
    bool refreshedOnce = false;
};
