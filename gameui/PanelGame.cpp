#include "gameui/PanelGame.h"

#include "foundation/Useful.h"

ENGINE_COMPONENT(PanelGame);

void PanelGame::OneTimeInit() {
    Useful::UseGamePanel = this;
}
