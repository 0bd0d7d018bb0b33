// A warnings display with one slot, given to a panel, to see which warnings a handler raises.
#pragma once
#include "displays/WarningsDisplay.h"
#include "engine/core/World.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UISprite.h"
#include "gameui/PanelGame.h"

namespace gameuitest {

inline WarningsDisplay* AddWarningsProbe(engine::World& world, PanelGame& panel) {
    engine::GameObject* w = world.Create("Warnings");
    auto* warnings = w->AddComponent<WarningsDisplay>();
    warnings->MessageLabels.emplace_back(
        world.Create("Label", w->transform())->AddComponent<engine::UILabel>());
    warnings->FrameSprites.emplace_back(
        world.Create("Frame", w->transform())->AddComponent<engine::UISprite>());
    warnings->OneTimeInit();
    panel.WarnDisplay = warnings;
    return warnings;
}

inline bool Warned(const WarningsDisplay& warnings, WarningsDisplay::WarnType type) {
    for (const auto& m : warnings.MsgInstances())
        if (m.Warning == type) return true;
    return false;
}

}  // namespace gameuitest
