#include "gameui/ModuleCommonUI.h"

#include "displays/HUDScreensDisplay.h"
#include "foundation/PhysSystem.h"

ENGINE_COMPONENT(ModuleCommonUI);

template <class V>
void ModuleCommonUI::Fields(V& v) {
    ModuleGameUI::Fields(v);
    v("ScreensDisplay", ScreensDisplay);
}
template void ModuleCommonUI::Fields(engine::FieldVisitor&);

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

void ModuleCommonUI::UseRemote(PhysSystem* physSystemToControl) {
    if (!IsRemoteInUse())
        directPhysSystem = crtPhysSystem;
    else if (physSystemToControl == directPhysSystem.get())
        directPhysSystem = nullptr;
    if (!physSystemToControl) return;
    crtPhysSystem = physSystemToControl;
    if (PanelGame* panel = gamePanel.get())
        panel->StartChangeModeByPhysSystem(physSystemToControl, CamPivot::Flavour::Invalid);
}
