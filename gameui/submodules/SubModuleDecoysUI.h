// The decoys block: a press on the deploy button starts the player's first release program, sliding it
// right picks a later one, and letting go stops it; the mix button cycles what is released, and the
// automatic release is told with the missile detector it needs.
#pragma once
#include "combat/FlaresChaffs.h"
#include "flight/VoSimpleDrag.h"
#include "gameui/submodules/SubModuleUI.h"

namespace engine {
class UILabel;
}  // namespace engine
class ModuleAircraftCommonUI;

class SubModuleDecoysUI : public SubModuleUI {
public:
    static constexpr float DefaultMaxDragXOffsetProgram = 0.127f;

    engine::Ref<engine::GameObject> DeployDecoysBttn;
    float MinXDeployDecoysBttn = 0;
    float MaxXDeployDecoysBttn = 0;
    engine::Ref<engine::UILabel> AutoDeployInfoLabel;
    engine::Ref<engine::GameObject> DecoysMixBttn;
    engine::Ref<engine::UILabel> DecoysMixLabel;
    engine::Ref<engine::GameObject> ProgramCont;
    engine::Ref<engine::UILabel> ProgramLabel;
    engine::Ref<engine::GameObject> ProgramHelpInfo;
    float MaxDragXOffsetProgram = DefaultMaxDragXOffsetProgram;

    template <class V>
    void Fields(V& v);
    static void Messages(engine::MessageTable<SubModuleDecoysUI>& m);

    // The mix button's text.
    static const char* MixText(FlaresChaffs::ReleaseMix mix);

    void Awake() override;
    void EnableDisableGameplay(bool enable) override;
    void SubLinkTo(ModuleGameUI* module, bool enable) override;

    void OnDeployDecoys(VoSimpleDrag::DragData dragData);
    void OnChangeDecoysMix();
    void StopDeployDecoys();
    void ResetButtons(bool show);
    void ResetMixLabel(FlaresChaffs::ReleaseMix releaseMix);
    void ResetAutoDeployInfo();

    FlaresChaffs* Dispenser() const { return flaresChaffs.get(); }

private:
    void SetButtonX(float x);

    engine::Ref<ModuleAircraftCommonUI> host;
    engine::Ref<FlaresChaffs> flaresChaffs;
};
