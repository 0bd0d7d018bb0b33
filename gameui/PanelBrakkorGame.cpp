/*
 * Runs the base panel's module hooks, then connects this panel through PanelMurvaneGame.
 */
#include "gameui/PanelBrakkorGame.h"

#include "gameui/PanelMurvaneGame.h"

ENGINE_COMPONENT(PanelBrakkorGame);

void PanelBrakkorGame::InitiateModesOnLinkToMission() {
    PanelGame::InitiateModesOnLinkToMission();
    PanelMurvaneGame::ListenToEveryControllable(*this);
}
