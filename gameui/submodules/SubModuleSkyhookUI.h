// The skyhook's block: the deploy button with its lamp, the scan button, and one label that reports the
// scan and every phase of a pick-up, marks the engaged item and warns when the aircraft comes too fast or
// with its gear down.
#pragma once
#include "cargo/SkyHook.h"
#include "gameui/submodules/SubModuleUI.h"

namespace engine {
class UILabel;
class UISprite;
}  // namespace engine
class ButtonGeneric;
class ModuleAircraftCommonUI;
class SkyHookItem;

class SubModuleSkyhookUI : public SubModuleUI {
public:
    static constexpr float LongTime = 1000000000;  // s: a show time that never runs out
    static constexpr float NearItem = 1000;        // m: the warnings' range

    engine::Ref<engine::UISprite> PrepLightON;
    engine::Ref<ButtonGeneric> ScanForItemsBttn;
    engine::Ref<engine::UILabel> ScanInfoLabel;
    float AlphaScanInfo = 0.9f;
    float TimeFadeScanInfo = 7;  // s

    template <class V>
    void Fields(V& v);
    static void Messages(engine::MessageTable<SubModuleSkyhookUI>& m);

    static float TimeNow();

    void EnableDisableGameplay(bool enable) override;
    void SubLinkTo(ModuleGameUI* module, bool enable) override;
    void UpdateUI() override;

    void SwitchOnOffUIElements(bool switchOn);
    void MarkUnmarkSkyhookItem(SkyHookItem* item);
    void RefreshScanInfo(bool newScan, float timeNow, int scanResult);
    void SetScanInfoParams(float time, float alpha);
    void OnPrepareSkyhook(engine::GameObject* sender);
    void OnScanForSkyhookItems(engine::GameObject* sender);

    SkyHook* Hook() const { return skyHook.get(); }
    float ShowUntil() const { return timeShowScanInfo; }
    int MarkerId() const { return markerUniqueId; }

private:
    engine::Ref<ModuleAircraftCommonUI> moduleAircraft;
    engine::Ref<SkyHook> skyHook;
    SkyHook::State prevState = SkyHook::State::Unknown;
    SkyHook::ItemPhase prevItemPhase = SkyHook::ItemPhase::Unknown;
    int markerUniqueId = -1;
    float timeShowScanInfo = 0;
    bool resumeScanInfo = false;
    unsigned char warningFlag = 0;  // bit 0 the gear warning raised, bit 1 the speed warning
};
