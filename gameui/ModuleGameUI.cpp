/*
 * Gives control modules their shared access to the game panel: mode, cameras, colours and warnings
 * all go through gamePanel, which is checked at each use. Without a panel, actions do nothing and
 * queries return null, false or a fixed colour. The per-mode records are searched separately and
 * need no panel.
 */
#include "gameui/ModuleGameUI.h"

#include <algorithm>

#include "displays/FollowCams.h"

ENGINE_COMPONENT(ModuleGameUI);

// The record lists what to hide, so an empty list permits every shelf.
bool ModuleGameUI::ModeParams::CanShowShelfType(MultiDrawerShelves::ShelfType shelfType) const {
    return std::find(HideShelfTypes.begin(), HideShelfTypes.end(), shelfType) == HideShelfTypes.end();
}

const ModuleGameUI::ModeParams* ModuleGameUI::ModeParams::Find(const std::vector<ModeParams>& records,
                                                               PanelGame::UIMechanism mode) {
    // The first match wins if a mode is listed twice. The result points into the caller's vector
    // and is valid only while that vector is unchanged.
    for (const ModeParams& r : records)
        if (r.UIMechanism == mode) return &r;
    return nullptr;
}

void ModuleGameUI::SetCurrentUIMechanism(PanelGame::UIMechanism uiMechanism, bool useSpecialCamViews) {
    if (PanelGame* p = gamePanel.get()) p->SetCurrentUIMechanism(uiMechanism, useSpecialCamViews);
}

bool ModuleGameUI::IsCurrentUIMechanism(PanelGame::UIMechanism uiMechanism) const {
    PanelGame* p = gamePanel.get();
    return p && p->CrtUIMechanism() == uiMechanism;
}

void ModuleGameUI::SubModuleResetCamViews(CamPivot::Flavour flavour, CamPivot::Grouping group) {
    PanelGame* p = gamePanel.get();
    if (!p) return;
    // The panel's views are reset first, so the modules told afterwards react to the new cameras.
    p->ResetCamViews(nullptr, flavour, group);
    for (const auto& m : p->Modules)
        if (ModuleGameUI* module = m.get()) module->ResetOnLinkOrCamChanged();
}

FollowCams* ModuleGameUI::GetCams() const {
    PanelGame* p = gamePanel.get();
    return p ? p->Cams() : nullptr;
}

// The four colour getters fall back to white, white, yellow and red without a panel.
engine::Color ModuleGameUI::GetColorNormal() const {
    return gamePanel ? gamePanel->ColorNormal : engine::Color::white;
}
engine::Color ModuleGameUI::GetColorSelected() const {
    return gamePanel ? gamePanel->ColorSelected : engine::Color::white;
}
engine::Color ModuleGameUI::GetColorWarning() const {
    return gamePanel ? gamePanel->ColorWarning : engine::Color::yellow;
}
engine::Color ModuleGameUI::GetColorBad() const {
    return gamePanel ? gamePanel->ColorBad : engine::Color::red;
}

void ModuleGameUI::DisplayWarning(WarningsDisplay::WarnType warning) const {
    PanelGame* p = gamePanel.get();
    if (WarningsDisplay* w = p ? p->WarnDisplay.get() : nullptr) w->OnDisplayWarning(warning);
}

void ModuleGameUI::ShowContainers(bool show) {
    for (auto& c : UIContainers)
        if (engine::GameObject* go = c.get()) go->SetActive(show);
}
