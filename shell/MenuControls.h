// The controls menu: how touch and tilt steer the aircraft and the ground vehicles. Roll and pitch take
// their input from the tilt or the joystick and command an angle, an angular speed or (pitch) an
// elevation, with a sensitivity, a smoothness and a graph of the response; steering takes tilt and the
// joystick's shape, speed dependence, smoothing and sensitivity. Six presets set everything at once: four
// authored and two the player fills. Every value is the shared control setting of the same name, stored
// under its own key; values stored by earlier versions are converted at start-up. A desktop without touch
// only has the keyboard's pitch inversion.
#pragma once
#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "foundation/Useful.h"
#include "shell/MenuBase.h"
#include "shell/SettingsAtStart.h"

class UIManager;

namespace engine {
class Transform;
class UICheckbox;
class UILabel;
class UISlider;
}  // namespace engine

class MenuControls : public MenuBase {
public:
    using Method = Useful::MobileControlMethod;

    // One set of every control value; the custom presets live in the settings store as 15 floats.
    struct MobileControlPreset {
        static constexpr int NumDataPoints = 15;
        static constexpr float DefaultValue = 100;  // every value of an empty custom preset

        engine::Ref<engine::UICheckbox> Checkbox;  // a button on its object works while the preset is valid
        Method RollInputType = Method::Joystick, RollOutputType = Method::Angle;
        float RollSensitivity = DefaultValue, RollSmoothness = DefaultValue;
        Method PitchInputType = Method::Joystick, PitchOutputType = Method::Angle;
        bool PitchInvert = false;
        float PitchSensitivity = DefaultValue, PitchSmoothness = DefaultValue;
        Method SteerInputType = Method::Joystick;
        bool SteerDependsOnSpeed = false, SteerSmooth = false;
        float SteerSensitivity = DefaultValue, MoveSensitivity = DefaultValue,
              RotateSensitivity = DefaultValue;

        template <class V>
        void Fields(V& v);

        // An empty custom preset holds 100 everywhere, far above any smoothness the slider gives.
        bool IsValid() const { return RollSmoothness < 99; }
        float AverageRollPitchSense() const { return (RollSensitivity + PitchSensitivity) * 0.5f; }

        // The 15 values in their stored order.
        std::array<float, NumDataPoints> ToArray() const;
        // False (preset unchanged) for a record the settings cannot take: its values out of their kinds.
        bool FromArray(const std::array<float, NumDataPoints>& values);
        // Reads the stored record (15 times 100 when missing); a record of another length or with values
        // the settings cannot take is logged and read as empty, and stays stored as it is.
        void LoadControlPreset(std::string_view presetKey, SettingsAtStart& store);
        void SaveControlPreset(std::string_view presetKey, SettingsAtStart& store);
        // Copies the current shared settings in.
        void ChangeControlPreset();
        // Every value equals the shared setting (flags as booleans, floats exactly).
        bool IsSameAsSettings() const;
        // Its button is enabled while the preset is valid.
        void RefreshButton() const;
    };

    static constexpr int NumPresets = 6;
    static constexpr int IdxBeginnerPreset = 0;
    static constexpr int IdxFullTiltPreset = 1;
    static constexpr int IdxFullJoystickPreset = 2;
    static constexpr int IdxMixedPreset = 3;
    static constexpr int IdxCustomPresetA = 4;
    static constexpr int IdxCustomPresetB = 5;

    static constexpr const char* RollInputKey = "RollInput";
    static constexpr const char* RollOutputKey = "RollOutput";
    static constexpr const char* RollSenseKey = "RollSense";
    static constexpr const char* RollSmoothKey = "RollSmooth";
    static constexpr const char* PitchInputKey = "PitchInput";
    static constexpr const char* PitchOutputKey = "PitchOutput";
    static constexpr const char* PitchInvertKey = "PitchInvert";
    static constexpr const char* PitchSenseKey = "PitchSense";
    static constexpr const char* PitchSmoothKey = "PitchSmooth";
    static constexpr const char* SteerInputKey = "SteerInput";
    static constexpr const char* SteerDependKey = "SteerDepend";
    static constexpr const char* SteerSmoothKey = "SteerSmooth";
    static constexpr const char* SteerSenseKey = "SteerSense";
    static constexpr const char* MoveSenseKey = "MoveSense";
    static constexpr const char* RotateSenseKey = "RotateSense";
    static constexpr const char* CustomPresetAKey = "CustomPresetA";
    static constexpr const char* CustomPresetBKey = "CustomPresetB";

    // Versions stored by earlier releases whose values need converting.
    static constexpr float VersionSteerTilt = 1.06f;
    static constexpr float VersionSensitivities = 1.08f;

    // Steering input bits.
    static constexpr int SteerTiltBit = 1;
    static constexpr int SteerCircularBit = 2;

    // The skip flags, one per slider.
    enum SkipFlag : int {
        FlagRollSense = 0,
        FlagRollSmooth = 1,
        FlagPitchSense = 2,
        FlagPitchSmooth = 3,
        FlagSteerSense = 4,
        FlagMoveSense = 5,
        FlagRotateSense = 6,
        NumSkipFlags = 7
    };

    // Authored.
    std::vector<MobileControlPreset>
        Presets;  // by index: beginner tilt, full tilt, full joystick, mixed, A, B
    engine::Ref<engine::GameObject> GroupDesktop, GroupMobile;  // the keyboard page and the touch page
    engine::Ref<engine::UICheckbox> RollTiltCheckbox, RollJoystickCheckbox, RollAngleCheckbox,
        RollAngSpeedCheckbox;
    engine::Ref<engine::UISlider> RollSenseSlider, RollSmoothSlider;
    engine::Ref<engine::Transform> RollGraphArea;
    std::vector<engine::Ref<engine::Transform>> RollGraphDots;
    engine::Ref<engine::UICheckbox> PitchTiltCheckbox, PitchJoystickInvertedCheckbox,
        PitchJoystickDirectCheckbox, PitchAngleCheckbox, PitchAngSpeedCheckbox, PitchElevationCheckbox;
    engine::Ref<engine::UISlider> PitchSenseSlider, PitchSmoothSlider;
    engine::Ref<engine::Transform> PitchGraphArea;
    std::vector<engine::Ref<engine::Transform>> PitchGraphDots;
    engine::Ref<engine::UICheckbox> KeyboardPitchInvertCheckbox;
    std::vector<engine::Ref<engine::UILabel>> KeyboardUpLabels, KeyboardDownLabels;
    float GraphsWidth = 108;  // UI units
    float GraphsBorder = 10;
    engine::Ref<engine::UICheckbox> SteerTiltCheckbox, SteerJoystickXAxisCheckbox,
        SteerJoystickCircularCheckbox, SteerDependCheckbox, SteerSmoothCheckbox;
    engine::Ref<engine::UISlider> SteerSenseSlider, MoveSenseSlider, RotateSenseSlider;

    template <class V>
    void Fields(V& v);
    static void Messages(engine::MessageTable<MenuControls>& m);

    engine::UICheckbox* GetMenuCheckbox() override { return nullptr; }
    // Re-marks the presets each time the menu shows.
    void SetActive(bool value) override;
    void OneTimeInit(UIManager* uiManager, const std::string& prevVersion);

    // ---- Presets, also driven by the basic lesson.
    void SetPreset(int idx, bool atStart);
    // Into the first empty custom preset (A, then B); nothing when both are filled.
    void TrySaveCurrentSettingsToPreset();
    void SetPitchInvert(bool val, bool atStart, bool keyboard);
    // One overall sensitivity 0..1 spread over roll and pitch around their mean.
    void ChangeRollPitchSensitivityExternal(float sensitivity);
    float GetCrtAverageSensitivity() const;
    // Ticks every preset that matches the settings and unticks the others.
    void OnSettingsChange(bool playSound);
    MobileControlPreset* Preset(int idx);

    // ---- One set operation per setting: at start-up the stored value replaces v; applied, then stored.
    void SetRollInput(Method v, bool atStart);
    void SetRollOutput(Method v, bool atStart);
    void SetRollSensitivity(float v, bool atStart);
    void SetRollSmoothness(float v, bool atStart);
    void SetPitchInput(Method v, bool atStart);
    void SetPitchOutput(Method v, bool atStart);
    void SetPitchSensitivity(float v, bool atStart);
    void SetPitchSmoothness(float v, bool atStart);
    void SetSteerInput(int v, bool atStart);
    void SetSteerSpeedDepend(bool v, bool atStart);
    void SetSteerSmooth(bool v, bool atStart);
    void SetSteerSensitivity(float v, bool atStart);
    void SetMoveSensitivity(float v, bool atStart);
    void SetRotateSensitivity(float v, bool atStart);

    // ---- What the widgets show.
    bool GetRollJoystickCheck() const { return Useful::RollInputType == Method::Joystick; }
    bool GetRollAngleCheck() const { return Useful::RollOutputType == Method::Angle; }
    bool GetPitchJoystickCheck() const { return Useful::PitchInputType == Method::Joystick; }
    Method GetPitchModeCheck() const { return Useful::PitchOutputType; }
    // The inversion as the player set it (for the keys: the up key pitches down).
    bool GetPitchInvertCheck() const {
        return Useful::UseTouchControls ? Useful::PitchInvert : keyboardPitchInverted;
    }
    int GetSteerInput() const { return static_cast<int>(Useful::SteerInputType); }
    bool GetSteerSpeedDependCheck() const { return Useful::SteerDependsOnSpeed; }
    bool GetSteerSmoothCheck() const { return Useful::SteerSmooth; }
    float GetRollSensitivitySliderVal() const { return Useful::RollSensitivity; }
    float GetRollSmoothnessSliderVal() const { return Useful::RollSmoothness; }
    float GetPitchSensitivitySliderVal() const { return Useful::PitchSensitivity; }
    float GetPitchSmoothnessSliderVal() const { return Useful::PitchSmoothness; }
    float GetSteerSensitivitySliderVal() const { return Useful::SteerSensitivity; }
    float GetMoveSensitivitySliderVal() const { return Useful::MoveSensitivity; }
    float GetRotateSensitivitySliderVal() const { return Useful::RotateSensitivity; }

    // ---- The widgets' handlers: tick boxes pass their signed state, sliders their value.
    void OnBeginnerTiltPreset(int state);
    void OnFullTiltPreset(int state);
    void OnFullJoystickPreset(int state);
    void OnMixedPreset(int state);
    void OnCustomPresetA(int state);
    void OnCustomPresetB(int state);
    void OnSelectPreset(int val, int idx);
    void OnRollTilt(int state);
    void OnRollJoystick(int state);
    void OnRollAngle(int state);
    void OnRollAngSpeed(int state);
    void OnPitchTilt(int state);
    void OnPitchJoystickInverted(int state);
    void OnPitchJoystickDirect(int state);
    void OnPitchAngle(int state);
    void OnPitchAngSpeed(int state);
    void OnPitchElevation(int state);
    void OnPitchInvertedKeyboard(int state);
    void OnSteerTilt(int state);
    void OnSteerJoystickXAxis(int state);
    void OnSteerJoystickCircular(int state);
    void OnSteerSpeedDepend(int state);
    void OnSteerSmooth(int state);
    void OnRollSensitivity(float v);
    void OnRollSmoothness(float v);
    void OnPitchSensitivity(float v);
    void OnPitchSmoothness(float v);
    void OnSteerSensitivity(float v);
    void OnMoveSensitivity(float v);
    void OnRotateSensitivity(float v);
    void OnSaveToPresetA();
    void OnSaveToPresetB();

    bool IsSkipping(int flag) const { return dontExecOptionsFirstTime[flag]; }
    const SettingsAtStart& StartRecord() const { return store; }
    // The graph's dot position for a curve point (local x, y), as the graph areas place them.
    static engine::Vector2 GraphDotPosition(const engine::Vector2& areaPos, float width, float border,
                                            const engine::Vector2& point, float kx, float ky);

private:
    // True when the notification is code's own echo (and swallows the flag).
    bool Skip(int flag);
    // Code moves a slider: its flag is raised when the move will be heard, so that only the player's own
    // moves apply.
    void SetSliderByCode(int flag, engine::UISlider* slider, float value);
    void ShowPitchInputChecks();
    void ShowPitchOutputChecks();
    void ShowSteerChecks();
    void RefreshRollGraph();
    void RefreshPitchGraph();
    void PlaceDots(const std::vector<engine::Ref<engine::Transform>>& dots, engine::Transform* area,
                   std::span<const engine::Vector2> points, float kx, float ky) const;
    void ConvertSteerToTilt();
    void ConvertSensitivities();
    void SaveToPreset(int idx);
    const char* PresetKey(int idx) const;
    // Stored ints of a method kind: a value outside lo..hi keeps v.
    Method ReadMethod(std::string_view key, Method v, int lo, int hi);
    static void PlayClick();

    engine::Ref<UIManager> manager;
    bool keyboardPitchInverted = true;
    std::array<bool, NumSkipFlags> dontExecOptionsFirstTime{true, true, true, true, true, true, true};
    SettingsAtStart store{"MenuControls"};
};
