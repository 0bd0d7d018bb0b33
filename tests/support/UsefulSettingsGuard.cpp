/*
 * Copies a fixed list of Useful's process-wide settings into saved_ and can write them back or
 * name those that differ. Each walks that list and hands a callable the setting's name, the live
 * value and the saved copy; the constructor, Restore and Changed differ only in the callable they
 * pass. The constructor must run before a test changes anything, since whatever is live at that
 * moment counts as the state to return to. Changed decides with the Same overloads, so what counts
 * as a difference depends on the setting's type.
 */
#include "tests/support/UsefulSettingsGuard.h"

namespace testsupport {

namespace {

// Partial ordering prefers this overload to the general one for every Ref, so managers are
// compared by the object behind the handle.
template <class T>
bool Same(const engine::Ref<T>& a, const engine::Ref<T>& b) {
    return a.object() == b.object();  // a handle to a destroyed manager reads as none
}
bool Same(const DeviceScreen& a, const DeviceScreen& b) {
    return a.Width == b.Width && a.Height == b.Height && a.SafeArea == b.SafeArea && a.Desktop == b.Desktop;
}
// The fallback is plain equality: floats must match exactly, with no tolerance.
template <class T>
bool Same(const T& a, const T& b) {
    return a == b;
}

}  // namespace

// One name serves as the reported text, the member of Useful and the field of Saved, so the two
// members must be spelled alike or this does not compile.
#define USEFUL_SETTING(name) f(#name, Useful::name, saved_.name)

// A field added to Saved but left out here compiles, yet is neither saved, restored nor reported.
template <class F>
void UsefulSettingsGuard::Each(F&& f) {
    USEFUL_SETTING(UseFollowCams);
    USEFUL_SETTING(UseWorldContainer);
    USEFUL_SETTING(UseTimeWeatherMng);
    USEFUL_SETTING(UseHeightGrid);
    USEFUL_SETTING(UseUIManager);
    USEFUL_SETTING(UseGamePanel);
    USEFUL_SETTING(UseMissionsMng);
    USEFUL_SETTING(UsePathsManager);
    USEFUL_SETTING(UseTrafficManager);
    USEFUL_SETTING(UseSFXManager);
    USEFUL_SETTING(UseMatManager);
    USEFUL_SETTING(UseFuelingManager);
    USEFUL_SETTING(UseCargoManager);
    USEFUL_SETTING(UseWarManager);
    USEFUL_SETTING(UseAmmoTargetsMng);
    USEFUL_SETTING(UseDamagedPartsMng);
    USEFUL_SETTING(Device);
    USEFUL_SETTING(IsDesktopApp);
    USEFUL_SETTING(UseTouchControls);
    USEFUL_SETTING(UseScreenAspect);
    USEFUL_SETTING(UseUIScreenHeight);
    USEFUL_SETTING(UseUIMaxSidesOffset);
    USEFUL_SETTING(UseUISidesOffset);
    USEFUL_SETTING(UseUIBottomOffsetMenu);
    USEFUL_SETTING(UseUIBottomOffsetGame);
    USEFUL_SETTING(IsRenderingInTexture);
    USEFUL_SETTING(FlickerAnim);
    USEFUL_SETTING(FlickerOn);
    USEFUL_SETTING(isAppQuiting);
    USEFUL_SETTING(UnitsMeasureStandard);
    USEFUL_SETTING(CollisionWarnTime);
    USEFUL_SETTING(BlobSahdows);
    USEFUL_SETTING(TerrainBump);
    USEFUL_SETTING(SoundMasterVolume);
    USEFUL_SETTING(MusicMasterVolume);
    USEFUL_SETTING(Gravity);
    USEFUL_SETTING(TimeRollerLastSoundPlayed);
    USEFUL_SETTING(RollInputType);
    USEFUL_SETTING(RollOutputType);
    USEFUL_SETTING(PitchInputType);
    USEFUL_SETTING(PitchOutputType);
    USEFUL_SETTING(RollSensitivity);
    USEFUL_SETTING(RollSmoothness);
    USEFUL_SETTING(PitchSensitivity);
    USEFUL_SETTING(PitchSmoothness);
    USEFUL_SETTING(PitchInvert);
    USEFUL_SETTING(RollInputOutput);
    USEFUL_SETTING(PitchInputOutput);
    USEFUL_SETTING(SteerInputType);
    USEFUL_SETTING(SteerDependsOnSpeed);
    USEFUL_SETTING(SteerSmooth);
    USEFUL_SETTING(SteerSensitivity);
    USEFUL_SETTING(MoveSensitivity);
    USEFUL_SETTING(RotateSensitivity);
    USEFUL_SETTING(AutoCalibrate);
    USEFUL_SETTING(IsTiltCalibrated);
    USEFUL_SETTING(tiltCalibrationMatrix);
    USEFUL_SETTING(averageElevationInput);
}

#undef USEFUL_SETTING

UsefulSettingsGuard::UsefulSettingsGuard() {
    Each([](const char*, auto& live, auto& saved) { saved = live; });
}

// Leaves saved_ untouched, so a test may call this midway and the destructor can still repeat it
// at the end.
void UsefulSettingsGuard::Restore() {
    Each([](const char*, auto& live, auto& saved) { live = saved; });
    Useful::ClearStrBuilder();
}

std::vector<std::string> UsefulSettingsGuard::Changed() const {
    std::vector<std::string> changed;
    // Each is not const because it hands out saved_ for writing; the cast is sound here, as this
    // callable only reads both sides.
    const_cast<UsefulSettingsGuard*>(this)->Each([&](const char* name, auto& live, auto& saved) {
        if (!Same(live, saved)) changed.push_back(name);
    });
    return changed;
}

}  // namespace testsupport
