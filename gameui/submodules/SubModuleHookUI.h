// The sling hook's block: the rope's lamp, the attached load's lamp, and the special view behind the
// aircraft that follows the rope out unless the player declined it.
#pragma once
#include "gameui/submodules/SubModuleUI.h"

namespace engine {
class UISprite;
}  // namespace engine
class CargoHook;
class ModuleAircraftCommonUI;

class SubModuleHookUI : public SubModuleUI {
public:
    // specialCam: 1 wanted, 2 on, 0 automatic, -1 the player asked to leave it, -2 declined.
    static constexpr int CamWanted = 1, CamOn = 2, CamAuto = 0, CamLeaving = -1, CamDeclined = -2;

    engine::Ref<engine::UISprite> PrepLightON;
    engine::Ref<engine::UISprite> ViewLightON;
    engine::Ref<engine::UISprite> AttachedLightON;

    template <class V>
    void Fields(V& v);
    static void Messages(engine::MessageTable<SubModuleHookUI>& m);

    void SubLinkTo(ModuleGameUI* module, bool enable) override;
    void UpdateUI() override;
    void OnPrepareHook(engine::GameObject* sender);
    void OnSpecialHookView();
    void OnAttachDetachHook();

    CargoHook* Hook() const;
    int SpecialCam() const { return specialCam; }

private:
    void SpecialView(bool on);

    engine::Ref<ModuleAircraftCommonUI> host;
    engine::Ref<CargoHook> hook;
    int prevRopeState = -100;
    int specialCam = CamWanted;
};
