#include "gameui/ModuleAircraftCtrlsUI.h"

#include "flight/AircraftPhysics.h"

ENGINE_COMPONENT(ModuleAircraftCtrlsUI);

void ModuleAircraftCtrlsUI::LinkTo(engine::Component* mechanism, bool /*missionOver*/) {
    aircraft = dynamic_cast<AircraftPhysics*>(mechanism);
    if (aircraft) SetCurrentUIMechanism(PanelGame::UIMechanism::AircraftPilot, false);
    ShowContainers(aircraft.get() != nullptr);
}

AircraftPhysics* ModuleAircraftCtrlsUI::Aircraft() const {
    return aircraft.get();
}
