// The settings menu: sound and alarm volumes, the collision-warning time, the units, the side offset,
// three transparencies and the colour of the flight displays, the frame-rate limit, terrain bump, blob
// shadows and the order of the camera viewpoints. At start-up each setting is read from the store (or
// takes its default), applied, stored back and shown; afterwards every change the player makes is applied
// and stored at once.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/math/Math.h"
#include "shell/MenuBase.h"
#include "shell/SettingsAtStart.h"

class CamFlavourItem;
class UIManager;
class WarningsDisplay;

namespace engine {
class Material;
class Transform;
class UICheckbox;
class UILabel;
class UISlider;
class UISprite;
}  // namespace engine

class MenuSettings : public MenuBase {
public:
    static constexpr const char* DeviceUCodKey = "DeviceUCod";
    static constexpr const char* MasterVolumeKey = "MasterVolume";
    static constexpr const char* AlarmsVolumeKey = "AlarmsVolume";
    static constexpr const char* ColWarnTimeKey = "ColWarnTime";
    static constexpr const char* UnitsMeasureKey = "UnitsMeasure";
    static constexpr const char* UISidesOffsetKey = "UISidesOffset";
    static constexpr const char* UITranspKey = "UITransp";
    static constexpr const char* UIHUDTranspKey = "UIHUDTransp";
    static constexpr const char* HUDTranspKey = "HUDTransp";
    static constexpr const char* HUDsColorKey = "HUDsColor";
    static constexpr const char* FPSLimitKey = "FPSLimit";
    static constexpr const char* TerrainBumpKey = "TerrainBump";
    static constexpr const char* ShadowsQualKey = "ShadowsQual";
    static constexpr const char* CamFlavoursKey = "CamFlavours";
    static constexpr const char* CamUsedLastKey = "CamUsedLast";

    static constexpr int lowerFPSLimit = 30;
    static constexpr int upperFPSLimit = 40;
    static constexpr int highestFPSLimit = 60;
    static constexpr int NoFPSLimit = -1;
    // From this OS API level on, phones keep 60 frames a second by default.
    static constexpr int OSVersionFullFrameRate = 28;
    // A stored UI transparency is raised to this at start-up, so a start never hides the panel.
    static constexpr float MinUITranspAtStart = 0.5f;
    static constexpr int TerrainSplatLayers = 3;
    static constexpr int DefaultCamUsedLast = 11;  // the attached forward view

    // The skip flags, one per slider (5 belongs to none).
    enum SkipFlag : int {
        FlagMasterVolume = 0,
        FlagAlarmsVolume = 1,
        FlagCollisionWarnTime = 2,
        FlagHUDTransp = 3,
        FlagUnits = 4,
        FlagUITransp = 6,
        FlagUIHUDTransp = 7,
        FlagHUDsColor = 8,
        FlagSidesOffset = 9,
        NumSkipFlags = 10
    };

    // Authored.
    bool ResetSettings = false;  // every setting starts at its default (which is then stored)
    engine::Ref<engine::UISlider> MasterVolumeSlider, AlarmsVolumeSlider, CollisionWarnTimeSlider,
        UnitsMeasureSlider, UISidesOffsetSlider, UITransparencySlider, UIHUDTransparencySlider,
        HUDTransparencySlider, HUDsColorSlider;
    std::vector<engine::Ref<engine::UISprite>> UIHUDGlasses;  // the flight displays' translucent backgrounds
    engine::Ref<engine::Material> HUDMaterial;
    float HUDMaxAlpha = 0.7f;
    std::vector<engine::Color> HUDColors;  // at least five: the colour slider's end picks the fifth
    float MaxColWarnTime = 8;              // s
    engine::Ref<engine::UILabel> UnitsStandardLabel, SpeedUnitLabel, AltitudeUnitLabel, DistanceUnitLabel;
    engine::Ref<engine::UICheckbox> FPSLimit30Checkbox, FPSLimit40Checkbox, FPSLimit60Checkbox,
        TerrainBumpCheckbox, BlobShadowCheckbox, AutoLevelCheckbox;
    engine::Ref<engine::Transform> CamFlavoursPanel;  // one flavour item per entry of the cameras' table

    template <class V>
    void Fields(V& v);
    static void Messages(engine::MessageTable<MenuSettings>& m);

    engine::UICheckbox* GetMenuCheckbox() override { return nullptr; }
    void OneTimeInit(UIManager* uiManager, int osVersion);
    // Stores the camera viewpoint last used in an aircraft (on every pause).
    void StoreOtherSettings();

    // ---- One set operation per setting: at start-up the stored value replaces v; v is stored and applied.
    bool SetMasterVolume(float v, bool atStart);
    bool SetAlarmsVolume(float v, bool atStart);
    void SetCollisionWarnTime(float v, bool atStart);
    void SetUnitsMeasure(float sliderVal, bool atStart, bool moveSlider);
    void SetUISidesOffset(float v, bool atStart);
    void SetUITransparency(float v, bool atStart);
    void SetUIHUDTransparency(float v, bool atStart);
    void SetHUDTransparency(float v, bool atStart);
    void SetHUDsColor(float v, bool atStart);
    void SetFPSLimit(int v, bool atStart);
    void SetTerrainBump(bool v, bool atStart);
    void SetBlobShadow(bool v, bool atStart);

    // ---- What the widgets show.
    float GetMasterVolumeSliderVal() const;
    float GetAlarmsVolumeSliderVal() const;
    float GetCollisionWarnTimeSliderVal() const;
    float GetUnitsMeasureSliderVal() const;
    float GetUISidesOffsetSliderVal() const;
    float GetUITranspSliderVal() const;
    float GetUIHUDTranspSliderVal() const;
    float GetHUDTranspSliderVal() const;
    float GetHUDsColorSliderVal() const { return hudsColorSliderVal; }
    int GetFPSLimit() const;
    bool GetTerrainBump() const;
    bool GetBlobShadow() const;

    // ---- The widgets' handlers: sliders pass their value, tick boxes their signed state.
    void OnMasterVolumeChanged(float v);
    void OnAlarmsVolumeChanged(float v);
    void OnCollisionWarnTimeChanged(float v);
    void OnUnitsMeasureChanged(float v);
    void OnUISidesOffsetChange(float v);
    void OnUITransparencyChange(float v);
    void OnUIHUDTransparencyChange(float v);
    void OnHUDTransparencyChange(float v);
    void OnHUDsColorChange(float v);
    void OnFPSLimit30Checked(int state);
    void OnFPSLimit40Checked(int state);
    void OnFPSLimit60Checked(int state);
    void OnTerrainBumpChecked(int state);
    void OnBlobShadowChecked(int state);
    void OnCamFlavourMoveUp(engine::GameObject* sender);
    void OnCamFlavourMoveDown(engine::GameObject* sender);

    // ---- Camera flavours: the cameras' table, the player's order merged into it at start-up.
    void SetCamFlavours(std::vector<int> vals, bool atStart);
    void PopulateCamFlavours(int idxMovedTo);
    void MoveCamFlavour(engine::GameObject* buttonSender, bool up);
    // The start-up merge alone: the stored order kept where it still fits the table `vals`.
    static std::vector<int> MergeCamFlavours(const std::vector<int>& stored, const std::vector<int>& vals);

    bool IsSkipping(int flag) const { return dontExecOptionsFirstTime[flag]; }
    float UISidesOffset() const { return uiSidesOffset; }
    int DeviceCode() const { return deviceCode; }
    int PrevDeviceCode() const { return prevDeviceCode; }
    const SettingsAtStart& StartRecord() const { return store; }

private:
    // True when the notification is code's own echo (and swallows the flag).
    bool Skip(int flag);
    void OnFPSLimitChecked(int state, int limit);
    void ShowUnitLabels();
    engine::Color HUDColorAt(float sliderVal) const;
    static void Show(engine::UISlider* slider, float value);

    engine::Ref<UIManager> manager;
    engine::Ref<WarningsDisplay> warnings;
    std::vector<engine::Ref<CamFlavourItem>> camFlavours;
    int deviceCode = 0;
    int prevDeviceCode = 0;
    float hudsColorSliderVal = 0;
    float uiSidesOffset = 0;
    std::array<bool, NumSkipFlags> dontExecOptionsFirstTime{true, true, true, true, true,
                                                            true, true, true, true, true};
    SettingsAtStart store{"MenuSettings"};
};
