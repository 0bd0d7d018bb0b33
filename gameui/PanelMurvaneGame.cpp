#include "gameui/PanelMurvaneGame.h"

#include "displays/WarningsDisplay.h"
#include "flight/Controllable.h"
#include "foundation/PhysSystem.h"
#include "missions/Mission.h"

ENGINE_COMPONENT(PanelMurvaneGame);

void PanelMurvaneGame::InitiateModesOnLinkToMission() {
    PanelGame::InitiateModesOnLinkToMission();
    WarningsDisplay* w = WarnDisplay.get();
    Mission* m = LinkedMission();
    if (!w || !m) return;
    const auto& list = m->Controllables();
    for (int i = 0; i < list.Count(); ++i)
        if (Controllable* c = list[i].get())
            if (auto* receivers = c->WarningEventReceivers()) w->LinkToWarningsSource(*receivers, false);
}
