#pragma once
#include "gameui/PanelGame.h"

// This edition's panel: the plain panel whose warnings display listens to every controllable.
class PanelMurvaneGame : public PanelGame {
public:
    template <class V>
    void Fields(V& v) {
        PanelGame::Fields(v);
    }
    void InitiateModesOnLinkToMission() override;

    // The warnings display of the panel also listens to every controllable of its mission, in order.
    static void ListenToEveryControllable(PanelGame& panel);
};
