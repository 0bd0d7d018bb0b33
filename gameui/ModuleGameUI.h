// Base of every block of on-screen controls and read-outs of the game panel. A module is linked to one
// mechanism at a time (a body, or a controller on a body's object), decides itself whether it concerns it,
// shows or hides its containers, and claims what the panel operates when it takes over.
#pragma once
#include <vector>

#include "displays/CamPivot.h"
#include "displays/WarningsDisplay.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/math/Math.h"
#include "gameui/PanelGame.h"
#include "gameui/widgets/MultiDrawerShelves.h"

class FollowCams;

class ModuleGameUI : public engine::Behaviour {
public:
    // What a module shows in one mode; kept in arrays named ModesParams by the modules that use them.
    struct ModeParams {
        PanelGame::UIMechanism UIMechanism = PanelGame::UIMechanism::None;
        bool ShowInPersonButton = true;
        std::vector<MultiDrawerShelves::ShelfType> HideShelfTypes;

        template <class V>
        void Fields(V& v) {
            v("UIMechanism", UIMechanism);
            v("ShowInPersonButton", ShowInPersonButton);
            v("HideShelfTypes", HideShelfTypes);
        }

        bool CanShowShelfType(MultiDrawerShelves::ShelfType shelfType) const;
        // The first record of that mode; none (every shelf and the in-person button allowed) without.
        static const ModeParams* Find(const std::vector<ModeParams>& records, PanelGame::UIMechanism mode);
    };

    std::vector<engine::Ref<engine::GameObject>> UIContainers;  // shown while linked, hidden when not

    template <class V>
    void Fields(V& v) {
        v("UIContainers", UIContainers);
    }

    // The panel calls these: OneTimeInit once in module order; LinkTo on every link and unlink (none
    // unlinks; missionOver: the mission is being cleared); ResetOnLinkOrCamChanged after each successful
    // link and each change of camera; AfterLinkToMission once after a mission link; EnableDisableInput
    // whenever gameplay is switched; UpdateUI once a frame while a mission is linked.
    virtual void OneTimeInit(PanelGame* panel) { gamePanel = panel; }
    virtual void EnableDisableInput(bool /*enable*/, bool /*inMainMenu*/) {}
    virtual void AfterLinkToMission() {}
    virtual void LinkTo(engine::Component* mechanism, bool missionOver) = 0;
    virtual void UpdateUI() {}
    virtual void ResetOnLinkOrCamChanged() {}

    void SetCurrentUIMechanism(PanelGame::UIMechanism uiMechanism, bool useSpecialCamViews);
    bool IsCurrentUIMechanism(PanelGame::UIMechanism uiMechanism) const;
    // Special views of sub-modules and back; every module then runs ResetOnLinkOrCamChanged.
    void SubModuleResetCamViews(CamPivot::Flavour flavour, CamPivot::Grouping group);
    FollowCams* GetCams() const;
    engine::Color GetColorNormal() const;
    engine::Color GetColorSelected() const;
    engine::Color GetColorWarning() const;
    engine::Color GetColorBad() const;
    void DisplayWarning(WarningsDisplay::WarnType warning) const;
    PanelGame* GamePanel() const { return gamePanel.get(); }

protected:
    void ShowContainers(bool show);

    engine::Ref<PanelGame> gamePanel;
};
