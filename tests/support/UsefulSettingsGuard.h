// Useful's process-wide settings and registry saved when the guard is made and put back when it goes, so
// that a test which sets them leaves the next test the state it found.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "foundation/Useful.h"

namespace testsupport {

class UsefulSettingsGuard {
public:
    UsefulSettingsGuard();
    ~UsefulSettingsGuard() { Restore(); }
    UsefulSettingsGuard(const UsefulSettingsGuard&) = delete;
    UsefulSettingsGuard& operator=(const UsefulSettingsGuard&) = delete;

    void Restore();
    // The names of the settings that differ from what was saved.
    std::vector<std::string> Changed() const;

private:
    struct Saved {
        engine::Ref<FollowCams> UseFollowCams;
        engine::Ref<WorldContainer> UseWorldContainer;
        engine::Ref<TimeWeatherManager> UseTimeWeatherMng;
        engine::Ref<HeightGrid> UseHeightGrid;
        engine::Ref<UIManager> UseUIManager;
        engine::Ref<PanelGame> UseGamePanel;
        engine::Ref<MissionsManager> UseMissionsMng;
        engine::Ref<PathsManager> UsePathsManager;
        engine::Ref<TrafficManager> UseTrafficManager;
        engine::Ref<CommonSFXManager> UseSFXManager;
        engine::Ref<CommonMatManager> UseMatManager;
        engine::Ref<FuelingManager> UseFuelingManager;
        engine::Ref<CargoManager> UseCargoManager;
        engine::Ref<WarManager> UseWarManager;
        engine::Ref<AmmoTargetsManager> UseAmmoTargetsMng;
        engine::Ref<DamagedPartsManager> UseDamagedPartsMng;
        DeviceScreen Device;
        bool IsDesktopApp = false;
        bool UseTouchControls = false;
        float UseScreenAspect = 0;
        float UseUIScreenHeight = 0;
        float UseUIMaxSidesOffset = 0;
        float UseUISidesOffset = 0;
        float UseUIBottomOffsetMenu = 0;
        float UseUIBottomOffsetGame = 0;
        bool IsRenderingInTexture = false;
        float FlickerAnim = 0;
        bool FlickerOn = false;
        bool isAppQuiting = false;
        Useful::UnitsStandard UnitsMeasureStandard{};
        float CollisionWarnTime = 0;
        bool BlobSahdows = false;
        bool TerrainBump = false;
        float SoundMasterVolume = 0;
        float MusicMasterVolume = 0;
        float Gravity = 0;
        float TimeRollerLastSoundPlayed = 0;
        Useful::MobileControlMethod RollInputType{};
        Useful::MobileControlMethod RollOutputType{};
        Useful::MobileControlMethod PitchInputType{};
        Useful::MobileControlMethod PitchOutputType{};
        float RollSensitivity = 0;
        float RollSmoothness = 0;
        float PitchSensitivity = 0;
        float PitchSmoothness = 0;
        bool PitchInvert = false;
        std::array<engine::Vector2, Useful::CurvePoints> RollInputOutput{};
        std::array<engine::Vector2, Useful::CurvePoints> PitchInputOutput{};
        Useful::MobileControlMethod SteerInputType{};
        bool SteerDependsOnSpeed = false;
        bool SteerSmooth = false;
        float SteerSensitivity = 0;
        float MoveSensitivity = 0;
        float RotateSensitivity = 0;
        bool AutoCalibrate = false;
        bool IsTiltCalibrated = false;
        engine::Matrix4x4 tiltCalibrationMatrix;
        float averageElevationInput = 0;
    };
    // Calls f(name, the live setting, its saved copy) for every setting: the one list all three use.
    template <class F>
    void Each(F&& f);

    Saved saved_;
};

}  // namespace testsupport
