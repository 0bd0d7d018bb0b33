/*
 * Extends the plain panel's mission link so that its warnings display hears the mission's
 * controllables. The work sits in a static function that needs just a panel, and it does nothing
 * when the display or the mission is missing.
 */
#include "gameui/PanelMurvaneGame.h"

#include "displays/WarningsDisplay.h"
#include "flight/Controllable.h"
#include "foundation/PhysSystem.h"
#include "missions/Mission.h"

ENGINE_COMPONENT(PanelMurvaneGame);

void PanelMurvaneGame::InitiateModesOnLinkToMission() {
    PanelGame::InitiateModesOnLinkToMission();
    ListenToEveryControllable(*this);
}

void PanelMurvaneGame::ListenToEveryControllable(PanelGame& panel) {
    WarningsDisplay* w = panel.WarnDisplay.get();
    Mission* m = panel.LinkedMission();
    if (!w || !m) return;
    const auto& list = m->Controllables();
    // Empty slots and controllables without warning receivers are passed over.
    for (int i = 0; i < list.Count(); ++i)
        if (Controllable* c = list[i].get())
            if (auto* receivers = c->WarningEventReceivers()) w->LinkToWarningsSource(*receivers, false);
}
