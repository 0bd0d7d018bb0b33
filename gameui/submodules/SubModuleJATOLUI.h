// The take-off rockets' controls: the mode (off, automatic, manual) with its transition, the manual boost
// button, and the phase the pods are in with what it requires of the pilot.
#pragma once
#include <string>

#include "engine/core/Behaviour.h"
#include "flight/JATOLSystem.h"
#include "gameui/submodules/SubModuleUI.h"

namespace engine {
class Transform;
class UILabel;
}  // namespace engine
class ButtonGeneric;
class ModuleAircraftCommonUI;

class SubModuleJATOLUI : public SubModuleUI {
public:
    engine::Ref<engine::UILabel> ModeLabel;
    engine::Ref<ButtonGeneric> BoostBttn;
    engine::Ref<engine::UILabel> PhaseInfoLabel;
    engine::Ref<engine::UILabel> PhaseReqLabel;
    engine::Ref<engine::Transform> InfoDisplay;  // the background, its height follows the mode
    float BaseHeightInfoDisplay = 1;
    float FullHeightInfoDisplay = 1;

    template <class V>
    void Fields(V& v);
    static void Messages(engine::MessageTable<SubModuleJATOLUI>& m);

    // The title of a phase; empty past the last.
    static const char* PhaseTitle(JATOLSystem::InfoJatoPhase phase);
    static const char* ModeName(JATOLSystem::Mode mode);
    // The lines of what a phase requires; result 0 gives none.
    static std::string Requirements(float throttle, float speedMps, float distGnd, bool gear, bool brakes);

    void EnableDisableGameplay(bool enable) override;
    void SubLinkTo(ModuleGameUI* module, bool enable) override;
    void UpdateUI() override;

    void RefreshModeItems();
    void RefreshPhaseInfoTitle();
    void RefreshPhaseInfoRequirements(int result);
    void OnSwitchJATOLMode(engine::GameObject* sender);
    void OnJATOManualBoost(engine::GameObject* sender);

    JATOLSystem* Jatol() const { return jatol.get(); }
    int TitleWrites() const { return titleWrites; }

private:
    engine::Ref<ModuleAircraftCommonUI> host;
    engine::Ref<JATOLSystem> jatol;
    JATOLSystem::InfoJatoPhase info = JATOLSystem::InfoJatoPhase::None;
    bool isTransitioning = false;
    int titleWrites = 0;
};
