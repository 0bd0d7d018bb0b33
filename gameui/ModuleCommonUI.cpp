#include "gameui/ModuleCommonUI.h"

#include "foundation/PhysSystem.h"

ENGINE_COMPONENT(ModuleCommonUI);

PhysSystem* ModuleCommonUI::BodyOf(engine::Component* mechanism) {
    if (!mechanism) return nullptr;
    if (auto* body = dynamic_cast<PhysSystem*>(mechanism)) return body;
    return mechanism->GetComponent<PhysSystem>();
}

void ModuleCommonUI::LinkTo(engine::Component* mechanism, bool missionOver) {
    crtPhysSystem = BodyOf(mechanism);
    ShowContainers(crtPhysSystem.get() != nullptr);
    if (!crtPhysSystem && missionOver) directPhysSystem = nullptr;
}

PhysSystem* ModuleCommonUI::GetDirectCtrlPhys() const {
    return IsRemoteInUse() ? directPhysSystem.get() : crtPhysSystem.get();
}

PhysSystem* ModuleCommonUI::CrtPhysSystem() const {
    return crtPhysSystem.get();
}
