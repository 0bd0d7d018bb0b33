#pragma once
#include "gameui/PanelGame.h"

// The sibling edition's panel: it behaves as this edition's, its warnings display listening to every
// controllable of the mission.
class PanelBrakkorGame : public PanelGame {
public:
    template <class V>
    void Fields(V& v) {
        PanelGame::Fields(v);
    }
    void InitiateModesOnLinkToMission() override;
};
