// A game panel with a warnings display of three message slots, registered as the scene's: what bodies and
// tanks raise through the registry or their warning receivers shows on it.
#pragma once
#include <string>
#include <vector>

#include "displays/WarningsDisplay.h"
#include "engine/core/World.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UISprite.h"
#include "foundation/Useful.h"
#include "gameui/PanelGame.h"

namespace flighttest {

class WarningsPanel {
public:
    explicit WarningsPanel(engine::World& world) {
        engine::GameObject* go = world.Create("Warnings");
        display = go->AddComponent<WarningsDisplay>();
        for (int i = 0; i < 3; ++i) {
            display->MessageLabels.emplace_back(
                world.Create("Label" + std::to_string(i), go->transform())->AddComponent<engine::UILabel>());
            display->FrameSprites.emplace_back(
                world.Create("Frame" + std::to_string(i), go->transform())->AddComponent<engine::UISprite>());
        }
        display->OneTimeInit();
        panel = world.Create("Panel")->AddComponent<PanelGame>();
        panel->WarnDisplay = display;
        Useful::UseGamePanel = panel;
    }
    ~WarningsPanel() {
        if (Useful::UseGamePanel.get() == panel) Useful::UseGamePanel = nullptr;
    }
    WarningsPanel(const WarningsPanel&) = delete;
    WarningsPanel& operator=(const WarningsPanel&) = delete;

    // The kinds on show, newest first.
    std::vector<WarningsDisplay::WarnType> Shown() const {
        std::vector<WarningsDisplay::WarnType> out;
        for (const auto& s : display->MsgInstances())
            if (s.Warning != WarningsDisplay::WarnType::None) out.push_back(s.Warning);
        return out;
    }
    // The texts on show.
    std::vector<std::string> Texts() const {
        std::vector<std::string> out;
        for (const auto& s : display->MsgInstances())
            if (s.Warning != WarningsDisplay::WarnType::None && s.MessageLabel)
                out.push_back(s.MessageLabel->text);
        return out;
    }
    // Points a body's warnings at the display.
    void Listen(std::vector<Useful::EventReceivers>& receivers) {
        receivers.push_back({display->gameObject(), "OnDisplayWarning"});
    }

    WarningsDisplay* display = nullptr;
    PanelGame* panel = nullptr;
};

}  // namespace flighttest
