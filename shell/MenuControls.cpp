/*
 * Applies the player's control choices to the shared settings in Useful, stores them and keeps the
 * widgets in step. OneTimeInit comes first: it opens the store, loads the presets and converts
 * values of older versions. Later a tap or slider move reaches a handler, which calls a Set method
 * and then usually OnSettingsChange to tick the presets that match. Code changes run the other
 * way, from Set method to widget, so box handlers react to taps only and slider handlers drop one
 * message through a skip flag.
 */
#include "shell/MenuControls.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/text/Parse.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UILabel.h"
#include "shell/UIManager.h"

ENGINE_COMPONENT(MenuControls);

using engine::Log;
using Method = MenuControls::Method;
using Preset = MenuControls::MobileControlPreset;

namespace {

// Tilt inputs and angle outputs are in degrees: the graphs show them over a quarter turn.
constexpr float kGraphDegrees = 90;
// A stored version is read from its first characters only ("1.075" is 1.07).
constexpr size_t kVersionChars = 4;
// Pitch sensitivities of earlier versions spread over 0..1; they now start at this value.
constexpr float kPitchSenseFloor = 0.625f;
// Rotation sensitivities of earlier versions were a sixth larger.
constexpr float kRotateSenseFactor = 5.0f / 6.0f;

constexpr const char* kPitchUp = "Pitch\nUp";
constexpr const char* kPitchDown = "Pitch\nDown";

// The kinds each stored control type may take.
constexpr int kInputLo = 0, kInputHi = 1;
// Both ends of these ranges are allowed. FromArray checks whole preset records against them, and
// the Set methods pass the same pairs to the store for single values.
constexpr int kRollOutputLo = 2, kRollOutputHi = 3;
constexpr int kPitchOutputLo = 2, kPitchOutputHi = 4;
constexpr int kSteerLo = 0, kSteerHi = 3;

// A box set by code reports +-1 and a tapped one +-2. Testing for 2 keeps TickByCode from coming
// back as a player's choice.
bool IsTap(int state) {
    return state == 2 || state == -2;
}
// For boxes that are one choice of several: the tap that ticks a box counts, and a box losing its
// tick changes nothing.
bool IsTapTicked(int state) {
    return state == 2;
}

int ToInt(Method m) {
    return static_cast<int>(m);
}

// The upper end takes in the whole unit, because the value is later cut to an int: with 2 and 3,
// 3.9 passes and becomes 3, while 4 fails.
bool InRange(float v, int lo, int hi) {
    return v >= static_cast<float>(lo) && v < static_cast<float>(hi + 1);
}

}  // namespace

// ---- One preset.

template <class V>
void Preset::Fields(V& v) {
    v("Checkbox", Checkbox);
    v("RollInputType", RollInputType);
    v("RollOutputType", RollOutputType);
    v("RollSensitivity", RollSensitivity);
    v("RollSmoothness", RollSmoothness);
    v("PitchInputType", PitchInputType);
    v("PitchOutputType", PitchOutputType);
    v("PitchInvert", PitchInvert);
    v("PitchSensitivity", PitchSensitivity);
    v("PitchSmoothness", PitchSmoothness);
    v("SteerInputType", SteerInputType);
    v("SteerDependsOnSpeed", SteerDependsOnSpeed);
    v("SteerSmooth", SteerSmooth);
    v("SteerSensitivity", SteerSensitivity);
    v("MoveSensitivity", MoveSensitivity);
    v("RotateSensitivity", RotateSensitivity);
}
// The template's body is only in this source, so the visitor type needs this explicit
// instantiation for other sources to link against it.
template void Preset::Fields(engine::FieldVisitor&);

// The order of the values is the stored format. FromArray reads the same positions, so moving an
// entry in one place only would mix up the controls and misread presets already stored. Flags go
// in as 1 or 0.
std::array<float, Preset::NumDataPoints> Preset::ToArray() const {
    return {static_cast<float>(ToInt(RollInputType)),
            static_cast<float>(ToInt(RollOutputType)),
            RollSmoothness,
            RollSensitivity,
            static_cast<float>(ToInt(PitchInputType)),
            static_cast<float>(ToInt(PitchOutputType)),
            PitchInvert ? 1.0f : 0.0f,
            PitchSmoothness,
            PitchSensitivity,
            static_cast<float>(ToInt(SteerInputType)),
            SteerDependsOnSpeed ? 1.0f : 0.0f,
            SteerSmooth ? 1.0f : 0.0f,
            SteerSensitivity,
            MoveSensitivity,
            RotateSensitivity};
}

// Every test comes before the first assignment, so a refused record leaves the preset as it was.
// Values that are not finite are refused first, since casting them to an int is undefined.
bool Preset::FromArray(const std::array<float, NumDataPoints>& a) {
    for (float v : a)
        if (!std::isfinite(v)) return false;
    // An empty record is taken as it is: it never applies and never matches.
    const bool empty = !(a[2] < 99);
    if (!empty && !(InRange(a[0], kInputLo, kInputHi) && InRange(a[1], kRollOutputLo, kRollOutputHi) &&
                    InRange(a[4], kInputLo, kInputHi) && InRange(a[5], kPitchOutputLo, kPitchOutputHi) &&
                    InRange(a[9], kSteerLo, kSteerHi)))
        return false;
    auto method = [](float v) { return static_cast<Method>(static_cast<int>(v)); };
    RollInputType = method(a[0]);
    RollOutputType = method(a[1]);
    RollSmoothness = a[2];
    RollSensitivity = a[3];
    PitchInputType = method(a[4]);
    PitchOutputType = method(a[5]);
    // Flags are written as 0 or 1, so a test at the midpoint is not upset by a small rounding
    // error.
    PitchInvert = a[6] > 0.5f;
    PitchSmoothness = a[7];
    PitchSensitivity = a[8];
    SteerInputType = method(a[9]);
    SteerDependsOnSpeed = a[10] > 0.5f;
    SteerSmooth = a[11] > 0.5f;
    SteerSensitivity = a[12];
    MoveSensitivity = a[13];
    RotateSensitivity = a[14];
    return true;
}

void Preset::LoadControlPreset(std::string_view presetKey, SettingsAtStart& store) {
    std::vector<float> values = store.ReadFloatArray(presetKey, DefaultValue, NumDataPoints);
    std::array<float, NumDataPoints> record;
    // Filled in advance, so a missing record or one of the wrong length ends up as an empty
    // preset.
    record.fill(DefaultValue);
    // Only a record of the exact length is copied, which also keeps the copy within the array.
    if (values.size() == NumDataPoints) {
        std::copy(values.begin(), values.end(), record.begin());
        if (!FromArray(record)) {
            Log::Warning("MenuControls: the stored '{}' holds values no control takes; it is read as empty",
                         presetKey);
            // The refused record is wiped and read again: the failed FromArray changed nothing, so
            // the preset would otherwise keep the values it had before loading.
            record.fill(DefaultValue);
            FromArray(record);
        }
    } else {
        // The stored record stays as it is until the player saves over it.
        if (!values.empty())
            Log::Warning("MenuControls: the stored '{}' holds {} values, not {}; it is read as empty",
                         presetKey, values.size(), NumDataPoints);
        FromArray(record);
    }
    // Done after both branches, because the button's state depends on the values just read.
    RefreshButton();
}

// Stores the preset's own fields, not the live settings. SaveToPreset copies the settings in
// first; the version conversions edit the fields themselves and then call this.
void Preset::SaveControlPreset(std::string_view presetKey, SettingsAtStart& store) {
    const std::array<float, NumDataPoints> record = ToArray();
    store.WriteFloatArray(presetKey, record);
    RefreshButton();
}

// The reverse of SetPreset: the live settings go into the preset. Nothing is stored until
// SaveControlPreset.
void Preset::ChangeControlPreset() {
    RollInputType = Useful::RollInputType;
    RollOutputType = Useful::RollOutputType;
    RollSensitivity = Useful::RollSensitivity;
    RollSmoothness = Useful::RollSmoothness;
    PitchInputType = Useful::PitchInputType;
    PitchOutputType = Useful::PitchOutputType;
    PitchInvert = Useful::PitchInvert;
    PitchSensitivity = Useful::PitchSensitivity;
    PitchSmoothness = Useful::PitchSmoothness;
    SteerInputType = Useful::SteerInputType;
    SteerDependsOnSpeed = Useful::SteerDependsOnSpeed;
    SteerSmooth = Useful::SteerSmooth;
    SteerSensitivity = Useful::SteerSensitivity;
    MoveSensitivity = Useful::MoveSensitivity;
    RotateSensitivity = Useful::RotateSensitivity;
}

// Floats are compared exactly. That works because SetPreset copies a preset's values into Useful
// unchanged when it is not start-up, so a touch preset just applied matches, and the smallest
// slider move ends the match. A setting added to the preset has to be added here, in
// ChangeControlPreset and in both array methods.
bool Preset::IsSameAsSettings() const {
    return RollInputType == Useful::RollInputType && RollOutputType == Useful::RollOutputType &&
           RollSensitivity == Useful::RollSensitivity && RollSmoothness == Useful::RollSmoothness &&
           PitchInputType == Useful::PitchInputType && PitchOutputType == Useful::PitchOutputType &&
           PitchInvert == Useful::PitchInvert && PitchSensitivity == Useful::PitchSensitivity &&
           PitchSmoothness == Useful::PitchSmoothness && SteerInputType == Useful::SteerInputType &&
           SteerDependsOnSpeed == Useful::SteerDependsOnSpeed && SteerSmooth == Useful::SteerSmooth &&
           SteerSensitivity == Useful::SteerSensitivity && MoveSensitivity == Useful::MoveSensitivity &&
           RotateSensitivity == Useful::RotateSensitivity;
}

void Preset::RefreshButton() const {
    engine::UICheckbox* box = Checkbox.get();
    if (!box) return;
    // An empty preset shows a disabled button; SetPreset still tests for one itself, since code
    // can ask for a preset too.
    if (engine::UIButton* button = box->GetComponent<engine::UIButton>()) button->SetEnabledState(IsValid());
}

// ---- The menu.

template <class V>
void MenuControls::Fields(V& v) {
    v("Presets", Presets);
    v("GroupDesktop", GroupDesktop);
    v("GroupMobile", GroupMobile);
    v("RollTiltCheckbox", RollTiltCheckbox);
    v("RollJoystickCheckbox", RollJoystickCheckbox);
    v("RollAngleCheckbox", RollAngleCheckbox);
    v("RollAngSpeedCheckbox", RollAngSpeedCheckbox);
    v("RollSenseSlider", RollSenseSlider);
    v("RollSmoothSlider", RollSmoothSlider);
    v("RollGraphArea", RollGraphArea);
    v("RollGraphDots", RollGraphDots);
    v("PitchTiltCheckbox", PitchTiltCheckbox);
    v("PitchJoystickInvertedCheckbox", PitchJoystickInvertedCheckbox);
    v("PitchJoystickDirectCheckbox", PitchJoystickDirectCheckbox);
    v("PitchAngleCheckbox", PitchAngleCheckbox);
    v("PitchAngSpeedCheckbox", PitchAngSpeedCheckbox);
    v("PitchElevationCheckbox", PitchElevationCheckbox);
    v("PitchSenseSlider", PitchSenseSlider);
    v("PitchSmoothSlider", PitchSmoothSlider);
    v("PitchGraphArea", PitchGraphArea);
    v("PitchGraphDots", PitchGraphDots);
    v("KeyboardPitchInvertCheckbox", KeyboardPitchInvertCheckbox);
    v("KeyboardUpLabels", KeyboardUpLabels);
    v("KeyboardDownLabels", KeyboardDownLabels);
    v("GraphsWidth", GraphsWidth);
    v("GraphsBorder", GraphsBorder);
    v("SteerTiltCheckbox", SteerTiltCheckbox);
    v("SteerJoystickXAxisCheckbox", SteerJoystickXAxisCheckbox);
    v("SteerJoystickCircularCheckbox", SteerJoystickCircularCheckbox);
    v("SteerDependCheckbox", SteerDependCheckbox);
    v("SteerSmoothCheckbox", SteerSmoothCheckbox);
    v("SteerSenseSlider", SteerSenseSlider);
    v("MoveSenseSlider", MoveSenseSlider);
    v("RotateSenseSlider", RotateSenseSlider);
}
template void MenuControls::Fields(engine::FieldVisitor&);

void MenuControls::Messages(engine::MessageTable<MenuControls>& m) {
    m.On("OnBeginnerTiltPreset", &MenuControls::OnBeginnerTiltPreset);
    m.On("OnFullTiltPreset", &MenuControls::OnFullTiltPreset);
    m.On("OnFullJoystickPreset", &MenuControls::OnFullJoystickPreset);
    m.On("OnMixedPreset", &MenuControls::OnMixedPreset);
    m.On("OnCustomPresetA", &MenuControls::OnCustomPresetA);
    m.On("OnCustomPresetB", &MenuControls::OnCustomPresetB);
    m.On("OnRollTilt", &MenuControls::OnRollTilt);
    m.On("OnRollJoystick", &MenuControls::OnRollJoystick);
    m.On("OnRollAngle", &MenuControls::OnRollAngle);
    m.On("OnRollAngSpeed", &MenuControls::OnRollAngSpeed);
    m.On("OnPitchTilt", &MenuControls::OnPitchTilt);
    m.On("OnPitchJoystickInverted", &MenuControls::OnPitchJoystickInverted);
    m.On("OnPitchJoystickDirect", &MenuControls::OnPitchJoystickDirect);
    m.On("OnPitchAngle", &MenuControls::OnPitchAngle);
    m.On("OnPitchAngSpeed", &MenuControls::OnPitchAngSpeed);
    m.On("OnPitchElevation", &MenuControls::OnPitchElevation);
    m.On("OnPitchInvertedKeyboard", &MenuControls::OnPitchInvertedKeyboard);
    m.On("OnSteerTilt", &MenuControls::OnSteerTilt);
    m.On("OnSteerJoystickXAxis", &MenuControls::OnSteerJoystickXAxis);
    m.On("OnSteerJoystickCircular", &MenuControls::OnSteerJoystickCircular);
    m.On("OnSteerSpeedDepend", &MenuControls::OnSteerSpeedDepend);
    m.On("OnSteerSmooth", &MenuControls::OnSteerSmooth);
    m.On("OnRollSensitivity", &MenuControls::OnRollSensitivity);
    m.On("OnRollSmoothness", &MenuControls::OnRollSmoothness);
    m.On("OnPitchSensitivity", &MenuControls::OnPitchSensitivity);
    m.On("OnPitchSmoothness", &MenuControls::OnPitchSmoothness);
    m.On("OnSteerSensitivity", &MenuControls::OnSteerSensitivity);
    m.On("OnMoveSensitivity", &MenuControls::OnMoveSensitivity);
    m.On("OnRotateSensitivity", &MenuControls::OnRotateSensitivity);
    m.On("OnSaveToPresetA", &MenuControls::OnSaveToPresetA);
    m.On("OnSaveToPresetB", &MenuControls::OnSaveToPresetB);
}

// Null for an index outside the list, which may be shorter than NumPresets until OneTimeInit has
// filled it up.
MenuControls::MobileControlPreset* MenuControls::Preset(int idx) {
    return idx >= 0 && idx < static_cast<int>(Presets.size()) ? &Presets[static_cast<size_t>(idx)] : nullptr;
}

// Only the two custom presets have a key. The null for the others is what keeps SaveToPreset from
// writing over an authored preset.
const char* MenuControls::PresetKey(int idx) const {
    return idx == IdxCustomPresetA ? CustomPresetAKey : idx == IdxCustomPresetB ? CustomPresetBKey : nullptr;
}

void MenuControls::SetActive(bool value) {
    MenuBase::SetActive(value);
    // The settings can change while the menu is hidden, for example through
    // ChangeRollPitchSensitivityExternal, so the preset ticks are brought up to date at each
    // opening, without a click.
    if (value) OnSettingsChange(false);
}

// ---- Start-up.

void MenuControls::OneTimeInit(UIManager* uiManager, const std::string& prevVersion) {
    // Begin comes before the first read or write of start-up and End after the last, so an early
    // return added in between would leave the store open.
    store.Begin();
    manager = uiManager;
    if (engine::GameObject* desktop = GroupDesktop.get()) desktop->SetActive(!Useful::UseTouchControls);
    if (engine::GameObject* mobile = GroupMobile.get()) mobile->SetActive(Useful::UseTouchControls);
    if (Presets.size() < NumPresets) {
        Log::Warning("MenuControls: {} control presets authored, {} expected; the missing ones are empty",
                     Presets.size(), NumPresets);
        // The custom presets are indexed directly further down, so the list must have its full
        // length from here on.
        Presets.resize(NumPresets);
    }

    float version = 0;
    const bool parsed =
        engine::TryParseFloat(std::string_view(prevVersion).substr(0, kVersionChars), version);

    if (Useful::IsDesktopApp && !Useful::UseTouchControls) {
        // True is only the default, and a stored choice wins over it. The call also sets
        // keyboardPitchInverted, which the tick box on the next line shows.
        SetPitchInvert(true, true, true);
        TickByCode(KeyboardPitchInvertCheckbox.get(), keyboardPitchInverted);
        // Written straight to Useful, so no stored output type is read or replaced. The Set
        // methods would also have rebuilt the curves, which is why both Generate calls follow.
        Useful::RollOutputType = Method::AngSpeed;
        Useful::PitchOutputType = Method::AngSpeed;
        Useful::GenerateRollCurves();
        Useful::GeneratePitchCurves();
        // With atStart false the stored value is not read: keyboard steering depends on speed
        // after every start.
        SetSteerSpeedDepend(true, false);
    } else if (Useful::IsDesktopApp) {
        // The player's changes last until the next start only.
        SetPreset(IdxFullJoystickPreset, false);
    } else {
        // With atStart true the preset supplies defaults only; a value the player has stored
        // replaces the preset's.
        SetPreset(IdxBeginnerPreset, true);
    }
    // Loaded wherever touch steers, so that saving into an "empty" preset never overwrites a stored one.
    if (Useful::UseTouchControls) {
        Presets[IdxCustomPresetA].LoadControlPreset(CustomPresetAKey, store);
        Presets[IdxCustomPresetB].LoadControlPreset(CustomPresetBKey, store);
    }

    // Values stored by this very version need no conversion (a restart); a first start after installation
    // has no version and counts as older than every conversion.
    if (!Useful::IsDesktopApp && prevVersion != engine::Device::appVersion()) {
        // An unreadable version leads to the steering conversion only; the sensitivities are
        // scaled only when a version below VersionSensitivities was really read. Both conversions
        // work on the settings and presets loaded above, so they have to come last.
        if (!parsed || version < VersionSteerTilt) ConvertSteerToTilt();
        if (parsed && version < VersionSensitivities) ConvertSensitivities();
    }
    store.End();
}

void MenuControls::ConvertSteerToTilt() {
    // Handlers do not act on changes made by code, so each Set call here is followed by its widget
    // update.
    SetSteerInput(ToInt(Method::TiltAndJoystick), false);
    ShowSteerChecks();
    SetSteerSensitivity(0, false);
    SetSliderByCode(FlagSteerSense, SteerSenseSlider.get(), 0);
    for (int idx : {IdxCustomPresetA, IdxCustomPresetB}) {
        MobileControlPreset& p = Presets[static_cast<size_t>(idx)];
        // An empty custom preset is passed over, so the conversion does not write a record for it.
        if (!p.IsValid()) continue;
        p.SteerInputType = Method::TiltAndJoystick;
        p.SteerSensitivity = 0;
        // Stored at once, because the next start with the same version skips the conversion and
        // reads this record as it is.
        p.SaveControlPreset(PresetKey(idx), store);
    }
}

// Must run only once on the same stored values. A second pass would scale them again: a pitch
// sensitivity of 0 becomes 0.625, then about 0.86.
void MenuControls::ConvertSensitivities() {
    // Squeezes 0..1 into 0.625..1: 0 becomes 0.625, 0.5 becomes 0.8125 and 1 stays 1.
    auto pitch = [](float old) { return kPitchSenseFloor + (1 - kPitchSenseFloor) * old; };
    // An old 0.6 becomes 0.5, so the new scale reads lower.
    auto rotate = [](float old) { return old * kRotateSenseFactor; };
    SetPitchSensitivity(pitch(Useful::PitchSensitivity), false);
    // The slider takes the value from Useful, so the Set call has to come first.
    SetSliderByCode(FlagPitchSense, PitchSenseSlider.get(), Useful::PitchSensitivity);
    SetRotateSensitivity(rotate(Useful::RotateSensitivity), false);
    SetSliderByCode(FlagRotateSense, RotateSenseSlider.get(), Useful::RotateSensitivity);
    for (int idx : {IdxCustomPresetA, IdxCustomPresetB}) {
        MobileControlPreset& p = Presets[static_cast<size_t>(idx)];
        if (!p.IsValid()) continue;
        p.PitchSensitivity = pitch(p.PitchSensitivity);
        p.RotateSensitivity = rotate(p.RotateSensitivity);
        p.SaveControlPreset(PresetKey(idx), store);
    }
}

// ---- Widgets.

void MenuControls::PlayClick() {
    Useful::PlayClickButtonSound();
}

// Uses the flag up: the first call after a code change returns true and clears it, so one message
// is dropped and the player's next move counts.
bool MenuControls::Skip(int flag) {
    if (!dontExecOptionsFirstTime[flag]) return false;
    dontExecOptionsFirstTime[flag] = false;
    return true;
}

void MenuControls::SetSliderByCode(int flag, engine::UISlider* slider, float value) {
    if (!slider) return;
    // A slider tells its receiver of every code set, but an inactive menu hears nothing: a flag raised
    // then would swallow the player's next move instead. Before its first start a slider will still
    // announce its value once.
    engine::GameObject* receiver = slider->eventReceiver.get();
    const bool heard =
        receiver && !slider->functionName.empty() && (!slider->hasStarted() || receiver->activeInHierarchy());
    // Raised before SetValue, because the receiver's handler may run inside that call and looks
    // for the flag there.
    if (heard) dontExecOptionsFirstTime[flag] = true;
    slider->SetValue(value);
}

void MenuControls::ShowPitchInputChecks() {
    const bool joystick = Useful::PitchInputType == Method::Joystick;
    // Both joystick boxes also depend on the invert flag, so with tilt neither is ticked, whatever
    // that flag holds.
    TickByCode(PitchJoystickInvertedCheckbox.get(), joystick && Useful::PitchInvert);
    TickByCode(PitchJoystickDirectCheckbox.get(), joystick && !Useful::PitchInvert);
    TickByCode(PitchTiltCheckbox.get(), !joystick);
}

void MenuControls::ShowPitchOutputChecks() {
    const Method out = Useful::PitchOutputType;
    TickByCode(PitchAngleCheckbox.get(), out == Method::Angle);
    TickByCode(PitchAngSpeedCheckbox.get(), out == Method::AngSpeed);
    // Elevation is taken as whatever is neither angle nor angular speed, so one of the three boxes
    // is ticked for any value.
    TickByCode(PitchElevationCheckbox.get(), out != Method::Angle && out != Method::AngSpeed);
}

void MenuControls::ShowSteerChecks() {
    // The steering input is a set of bits. Tilt may go with either joystick style, so its box
    // stands alone, while the circular bit decides between the two joystick boxes.
    const int steer = ToInt(Useful::SteerInputType);
    TickByCode(SteerTiltCheckbox.get(), (steer & SteerTiltBit) != 0);
    TickByCode(SteerJoystickCircularCheckbox.get(), (steer & SteerCircularBit) != 0);
    TickByCode(SteerJoystickXAxisCheckbox.get(), (steer & SteerCircularBit) == 0);
}

// ---- Presets.

void MenuControls::SetPreset(int idx, bool atStart) {
    // Works in pairs: a Set method changes the setting, then its widget is set from Useful. The
    // preset's own value would not do for the widget, because at start a stored value may have
    // replaced it.
    MobileControlPreset* p = Preset(idx);
    if (!p || !p->IsValid()) {
        Log::Warning("MenuControls: control preset {} is empty and is not applied", idx);
        return;
    }
    // At start the stored values may differ from the preset's, so this tick is provisional until
    // OnSettingsChange compares them when the menu opens.
    if (engine::UICheckbox* box = p->Checkbox.get(); box && !box->isChecked()) TickByCode(box, true);
    const MobileControlPreset& values = *p;

    // Each roll and pitch call rebuilds its curves and graph, so these mix old and new values
    // until the last call of their group.
    SetRollInput(values.RollInputType, atStart);
    TickByCode(RollJoystickCheckbox.get(), GetRollJoystickCheck());
    TickByCode(RollTiltCheckbox.get(), !GetRollJoystickCheck());
    SetRollOutput(values.RollOutputType, atStart);
    TickByCode(RollAngleCheckbox.get(), GetRollAngleCheck());
    TickByCode(RollAngSpeedCheckbox.get(), !GetRollAngleCheck());
    SetRollSensitivity(values.RollSensitivity, atStart);
    SetSliderByCode(FlagRollSense, RollSenseSlider.get(), Useful::RollSensitivity);
    SetRollSmoothness(values.RollSmoothness, atStart);
    SetSliderByCode(FlagRollSmooth, RollSmoothSlider.get(), Useful::RollSmoothness);

    SetPitchInput(values.PitchInputType, atStart);
    SetPitchInvert(values.PitchInvert, atStart, false);
    // Reads both the input type and the invert flag, so it waits until both are set.
    ShowPitchInputChecks();
    SetPitchOutput(values.PitchOutputType, atStart);
    ShowPitchOutputChecks();
    SetPitchSensitivity(values.PitchSensitivity, atStart);
    SetSliderByCode(FlagPitchSense, PitchSenseSlider.get(), Useful::PitchSensitivity);
    SetPitchSmoothness(values.PitchSmoothness, atStart);
    SetSliderByCode(FlagPitchSmooth, PitchSmoothSlider.get(), Useful::PitchSmoothness);

    // From here on no curves are involved: the remaining values go to Useful and the store only.
    SetSteerInput(ToInt(values.SteerInputType), atStart);
    ShowSteerChecks();
    SetSteerSpeedDepend(values.SteerDependsOnSpeed, atStart);
    TickByCode(SteerDependCheckbox.get(), Useful::SteerDependsOnSpeed);
    SetSteerSmooth(values.SteerSmooth, atStart);
    TickByCode(SteerSmoothCheckbox.get(), Useful::SteerSmooth);
    SetSteerSensitivity(values.SteerSensitivity, atStart);
    SetSliderByCode(FlagSteerSense, SteerSenseSlider.get(), Useful::SteerSensitivity);
    SetMoveSensitivity(values.MoveSensitivity, atStart);
    SetSliderByCode(FlagMoveSense, MoveSenseSlider.get(), Useful::MoveSensitivity);
    SetRotateSensitivity(values.RotateSensitivity, atStart);
    SetSliderByCode(FlagRotateSense, RotateSenseSlider.get(), Useful::RotateSensitivity);
}

void MenuControls::OnSettingsChange(bool playSound) {
    if (playSound) PlayClick();
    for (MobileControlPreset& p : Presets) {
        engine::UICheckbox* box = p.Checkbox.get();
        if (!box) continue;
        // Presets are compared one by one, so two with equal values are both ticked. A box is
        // touched only when its state has to change.
        const bool same = p.IsSameAsSettings();
        if (same && !box->isChecked())
            TickByCode(box, true);
        else if (!same && box->isChecked())
            TickByCode(box, false);
    }
}

void MenuControls::SaveToPreset(int idx) {
    MobileControlPreset* p = Preset(idx);
    const char* key = PresetKey(idx);
    if (!p || !key) return;
    // The order matters: the live settings are copied in, then stored, and only then are the boxes
    // compared, so the saved preset ends up ticked.
    p->ChangeControlPreset();
    p->SaveControlPreset(key, store);
    OnSettingsChange(false);
}

void MenuControls::TrySaveCurrentSettingsToPreset() {
    // The custom presets are indexed directly below, which needs the full list.
    if (Presets.size() < NumPresets) return;
    // Takes the first empty custom preset, A before B. When both hold a record nothing is saved,
    // so a player's own preset is not replaced.
    if (!Presets[IdxCustomPresetA].IsValid())
        SaveToPreset(IdxCustomPresetA);
    else if (!Presets[IdxCustomPresetB].IsValid())
        SaveToPreset(IdxCustomPresetB);
}

float MenuControls::GetCrtAverageSensitivity() const {
    // One number for both axes: a roll of 0.4 and a pitch of 0.8 give 0.6.
    // ChangeRollPitchSensitivityExternal goes the other way, from one number to two.
    return (Useful::RollSensitivity + Useful::PitchSensitivity) * 0.5f;
}

void MenuControls::ChangeRollPitchSensitivityExternal(float sensitivity) {
    // Both start at the current values, and the spread call then changes them in place.
    float newRoll = Useful::RollSensitivity, newPitch = Useful::PitchSensitivity;
    Useful::SpreadRollPitchSensitivity(sensitivity, newRoll, newPitch);
    // Goes through the Set methods so that the curves, graphs and stored values follow; the
    // sliders are then moved by code with their handlers skipped.
    SetRollSensitivity(newRoll, false);
    SetSliderByCode(FlagRollSense, RollSenseSlider.get(), Useful::RollSensitivity);
    SetPitchSensitivity(newPitch, false);
    SetSliderByCode(FlagPitchSense, PitchSenseSlider.get(), Useful::PitchSensitivity);
}

// ---- The settings.

Method MenuControls::ReadMethod(std::string_view key, Method v, int lo, int hi) {
    // The given value is the fallback, which is how a preset supplies defaults at start.
    return static_cast<Method>(store.ReadInt(key, ToInt(v), lo, hi));
}

void MenuControls::SetRollInput(Method v, bool atStart) {
    // The Set methods share this pattern: at start the stored value replaces the argument,
    // otherwise the argument wins. The result goes to Useful and back to the store in both cases.
    if (atStart) v = ReadMethod(RollInputKey, v, kInputLo, kInputHi);
    Useful::RollInputType = v;
    // The graph is drawn from Useful, so the setting has to be there first.
    RefreshRollGraph();
    store.WriteInt(RollInputKey, ToInt(v));
}

void MenuControls::SetRollOutput(Method v, bool atStart) {
    if (atStart) v = ReadMethod(RollOutputKey, v, kRollOutputLo, kRollOutputHi);
    Useful::RollOutputType = v;
    RefreshRollGraph();
    store.WriteInt(RollOutputKey, ToInt(v));
}

void MenuControls::SetRollSensitivity(float v, bool atStart) {
    // The limits are for stored values; a value from a slider or preset is used as given.
    if (atStart) v = store.ReadFloat(RollSenseKey, v, 0, 1);
    Useful::RollSensitivity = v;
    RefreshRollGraph();
    store.WriteFloat(RollSenseKey, v);
}

void MenuControls::SetRollSmoothness(float v, bool atStart) {
    if (atStart) v = store.ReadFloat(RollSmoothKey, v, 0, 1);
    Useful::RollSmoothness = v;
    RefreshRollGraph();
    store.WriteFloat(RollSmoothKey, v);
}

void MenuControls::SetPitchInput(Method v, bool atStart) {
    if (atStart) v = ReadMethod(PitchInputKey, v, kInputLo, kInputHi);
    Useful::PitchInputType = v;
    RefreshPitchGraph();
    store.WriteInt(PitchInputKey, ToInt(v));
}

void MenuControls::SetPitchOutput(Method v, bool atStart) {
    // The pitch range is one wider than the roll range, as only pitch offers an elevation output.
    if (atStart) v = ReadMethod(PitchOutputKey, v, kPitchOutputLo, kPitchOutputHi);
    Useful::PitchOutputType = v;
    RefreshPitchGraph();
    store.WriteInt(PitchOutputKey, ToInt(v));
}

void MenuControls::SetPitchSensitivity(float v, bool atStart) {
    if (atStart) v = store.ReadFloat(PitchSenseKey, v, 0, 1);
    Useful::PitchSensitivity = v;
    RefreshPitchGraph();
    store.WriteFloat(PitchSenseKey, v);
}

void MenuControls::SetPitchSmoothness(float v, bool atStart) {
    if (atStart) v = store.ReadFloat(PitchSmoothKey, v, 0, 1);
    Useful::PitchSmoothness = v;
    RefreshPitchGraph();
    store.WriteFloat(PitchSmoothKey, v);
}

void MenuControls::SetPitchInvert(bool val, bool atStart, bool keyboard) {
    // The stored number is the player's choice. The turning for keys happens after this read,
    // never before it.
    if (atStart) val = store.ReadInt(PitchInvertKey, val ? 1 : 0) > 0;
    // An inverted keyboard pitches down with its up key, as a stick pushed forward. The key map already
    // gives that with a positive "Pitch" for the down key, and the keys' input reads the shared flag as
    // turning the map round: wherever keys steer (no touch), the flag is the other way from the player's
    // setting, whoever sets it. The touch settings never see this.
    const bool keysSteer = !Useful::UseTouchControls;
    // With keys a chosen true becomes false in Useful; with touch it stays true.
    Useful::PitchInvert = keysSteer ? !val : val;
    // Stores the choice and not the flag in Useful, or with keys the setting would flip at every
    // start.
    store.WriteInt(PitchInvertKey, val ? 1 : 0);
    // Kept apart because the shared flag holds the opposite here; the keyboard tick box is set
    // from this value at start-up.
    if (keysSteer) keyboardPitchInverted = val;
    // Presets and the touch handlers pass false and leave the key labels alone.
    if (!keyboard) return;
    // The labels say what a key does, so an inverted setting swaps the two texts.
    for (const auto& label : KeyboardUpLabels)
        if (engine::UILabel* l = label.get()) l->SetText(val ? kPitchDown : kPitchUp);
    for (const auto& label : KeyboardDownLabels)
        if (engine::UILabel* l = label.get()) l->SetText(val ? kPitchUp : kPitchDown);
}

void MenuControls::SetSteerInput(int v, bool atStart) {
    // An int rather than a Method, because the handlers build the value from bits; the range 0 to
    // 3 has room for two of them.
    if (atStart) v = store.ReadInt(SteerInputKey, v, kSteerLo, kSteerHi);
    Useful::SteerInputType = static_cast<Method>(v);
    store.WriteInt(SteerInputKey, v);
}

void MenuControls::SetSteerSpeedDepend(bool v, bool atStart) {
    // Flags are stored as 1 or 0, and any positive number reads as true.
    if (atStart) v = store.ReadInt(SteerDependKey, v ? 1 : 0) > 0;
    Useful::SteerDependsOnSpeed = v;
    store.WriteInt(SteerDependKey, v ? 1 : 0);
}

void MenuControls::SetSteerSmooth(bool v, bool atStart) {
    if (atStart) v = store.ReadInt(SteerSmoothKey, v ? 1 : 0) > 0;
    Useful::SteerSmooth = v;
    store.WriteInt(SteerSmoothKey, v ? 1 : 0);
}

void MenuControls::SetSteerSensitivity(float v, bool atStart) {
    // Steering has no response graph in this menu, so there is nothing to redraw after the change.
    if (atStart) v = store.ReadFloat(SteerSenseKey, v, 0, 1);
    Useful::SteerSensitivity = v;
    store.WriteFloat(SteerSenseKey, v);
}

void MenuControls::SetMoveSensitivity(float v, bool atStart) {
    if (atStart) v = store.ReadFloat(MoveSenseKey, v, 0, 1);
    Useful::MoveSensitivity = v;
    store.WriteFloat(MoveSenseKey, v);
}

void MenuControls::SetRotateSensitivity(float v, bool atStart) {
    if (atStart) v = store.ReadFloat(RotateSenseKey, v, 0, 1);
    Useful::RotateSensitivity = v;
    store.WriteFloat(RotateSenseKey, v);
}

// ---- Response graphs.

engine::Vector2 MenuControls::GraphDotPosition(const engine::Vector2& areaPos, float width, float border,
                                               const engine::Vector2& point, float kx, float ky) {
    // A width of 100 with a border of 10 leaves 80 for the plot. With a full scale of 90, an input
    // of 45 lands 10 + 40 = 50 from the area's edge. The scales are divisors and must not be zero;
    // the callers pass 1 or 90.
    const float inner = width - 2 * border;
    return {areaPos.x + border + inner / kx * point.x, areaPos.y + border + inner / ky * point.y};
}

void MenuControls::PlaceDots(const std::vector<engine::Ref<engine::Transform>>& dots, engine::Transform* area,
                             std::span<const engine::Vector2> points, float kx, float ky) const {
    if (!area) return;
    // Both positions are local, so the dots line up with the area only when they have the same
    // parent.
    const engine::Vector3 a = area->localPosition();
    // The shorter list decides: spare dots stay where they are, and spare points are not shown.
    const size_t n = std::min(dots.size(), points.size());
    for (size_t i = 0; i < n; ++i) {
        engine::Transform* dot = dots[i].get();
        if (!dot) continue;
        const engine::Vector2 p = GraphDotPosition({a.x, a.y}, GraphsWidth, GraphsBorder, points[i], kx, ky);
        // Only x and y move; the dot keeps its own depth.
        dot->SetLocalPosition({p.x, p.y, dot->localPosition().z});
    }
}

void MenuControls::RefreshRollGraph() {
    // The curves come first, because the dots are placed from the points in
    // Useful::RollInputOutput.
    Useful::GenerateRollCurves();
    // Puts both input kinds on one graph width: a tilt of 45 degrees and a joystick value of 0.5
    // both land in the middle.
    const float kx = Useful::RollInputType == Method::Tilt ? kGraphDegrees : 1;
    const float ky = Useful::RollOutputType == Method::Angle ? kGraphDegrees : 1;
    PlaceDots(RollGraphDots, RollGraphArea.get(), Useful::RollInputOutput, kx, ky);
}

void MenuControls::RefreshPitchGraph() {
    Useful::GeneratePitchCurves();
    const float kx = Useful::PitchInputType == Method::Tilt ? kGraphDegrees : 1;
    // The reverse of the roll test, because pitch has two outputs in degrees, angle and elevation;
    // only angular speed uses a scale of 1.
    const float ky = Useful::PitchOutputType == Method::AngSpeed ? 1 : kGraphDegrees;
    PlaceDots(PitchGraphDots, PitchGraphArea.get(), Useful::PitchInputOutput, kx, ky);
}

// ---- Handlers.

void MenuControls::OnSelectPreset(int val, int idx) {
    // SetPreset ticks the preset's box by code. That reports 1, not 2, so it ends here instead of
    // applying the preset again.
    if (!IsTapTicked(val)) return;
    PlayClick();
    // With atStart false the preset's values replace the stored ones.
    SetPreset(idx, false);
}

void MenuControls::OnBeginnerTiltPreset(int state) {
    OnSelectPreset(state, IdxBeginnerPreset);
}
void MenuControls::OnFullTiltPreset(int state) {
    OnSelectPreset(state, IdxFullTiltPreset);
}
void MenuControls::OnFullJoystickPreset(int state) {
    OnSelectPreset(state, IdxFullJoystickPreset);
}
void MenuControls::OnMixedPreset(int state) {
    OnSelectPreset(state, IdxMixedPreset);
}
void MenuControls::OnCustomPresetA(int state) {
    OnSelectPreset(state, IdxCustomPresetA);
}
void MenuControls::OnCustomPresetB(int state) {
    OnSelectPreset(state, IdxCustomPresetB);
}

void MenuControls::OnRollTilt(int state) {
    if (!IsTapTicked(state)) return;
    // With atStart false the tap replaces the stored value; true would let the stored value undo
    // the tap.
    SetRollInput(Method::Tilt, false);
    // Plays the click and compares the presets, so a preset that no longer matches loses its tick.
    // The setting must be changed before this call.
    OnSettingsChange(true);
}

void MenuControls::OnRollJoystick(int state) {
    if (!IsTapTicked(state)) return;
    SetRollInput(Method::Joystick, false);
    OnSettingsChange(true);
}

void MenuControls::OnRollAngle(int state) {
    if (!IsTapTicked(state)) return;
    SetRollOutput(Method::Angle, false);
    OnSettingsChange(true);
}

void MenuControls::OnRollAngSpeed(int state) {
    if (!IsTapTicked(state)) return;
    SetRollOutput(Method::AngSpeed, false);
    OnSettingsChange(true);
}

void MenuControls::OnPitchTilt(int state) {
    if (!IsTapTicked(state)) return;
    SetPitchInput(Method::Tilt, false);
    // Tilt fixes the flag at true, and the two joystick handlers each set their own value, so no
    // earlier choice carries over between the three boxes.
    SetPitchInvert(true, false, false);
    OnSettingsChange(true);
}

void MenuControls::OnPitchJoystickInverted(int state) {
    if (!IsTapTicked(state)) return;
    SetPitchInput(Method::Joystick, false);
    SetPitchInvert(true, false, false);
    OnSettingsChange(true);
}

void MenuControls::OnPitchJoystickDirect(int state) {
    if (!IsTapTicked(state)) return;
    SetPitchInput(Method::Joystick, false);
    SetPitchInvert(false, false, false);
    OnSettingsChange(true);
}

void MenuControls::OnPitchAngle(int state) {
    if (!IsTapTicked(state)) return;
    SetPitchOutput(Method::Angle, false);
    OnSettingsChange(true);
}

void MenuControls::OnPitchAngSpeed(int state) {
    if (!IsTapTicked(state)) return;
    SetPitchOutput(Method::AngSpeed, false);
    OnSettingsChange(true);
}

void MenuControls::OnPitchElevation(int state) {
    if (!IsTapTicked(state)) return;
    SetPitchOutput(Method::Elevation, false);
    OnSettingsChange(true);
}

void MenuControls::OnPitchInvertedKeyboard(int state) {
    // This box is a switch of its own, so taps in both directions count.
    if (!IsTap(state)) return;
    SetPitchInvert(state > 0, false, true);
    // Only the click is played: the preset boxes are not compared after a keyboard change.
    PlayClick();
}

void MenuControls::OnSteerTilt(int state) {
    if (!IsTap(state)) return;
    const int steer = GetSteerInput();
    // Sets or clears the tilt bit alone, so the joystick style chosen by the other two boxes
    // stays.
    SetSteerInput(state > 0 ? steer | SteerTiltBit : steer & ~SteerTiltBit, false);
    OnSettingsChange(true);
}

void MenuControls::OnSteerJoystickXAxis(int state) {
    if (!IsTapTicked(state)) return;
    // The X axis style is simply the circular bit being off; masking that one bit keeps the tilt
    // choice.
    SetSteerInput(GetSteerInput() & ~SteerCircularBit, false);
    OnSettingsChange(true);
}

void MenuControls::OnSteerJoystickCircular(int state) {
    if (!IsTapTicked(state)) return;
    SetSteerInput(GetSteerInput() | SteerCircularBit, false);
    OnSettingsChange(true);
}

void MenuControls::OnSteerSpeedDepend(int state) {
    // A separate switch, so the tap that unticks it has to turn the setting off.
    if (!IsTap(state)) return;
    SetSteerSpeedDepend(state > 0, false);
    OnSettingsChange(true);
}

void MenuControls::OnSteerSmooth(int state) {
    if (!IsTap(state)) return;
    SetSteerSmooth(state > 0, false);
    OnSettingsChange(true);
}

void MenuControls::OnRollSensitivity(float v) {
    // A value set by code ends here. Its caller has already changed and stored the setting, and
    // going on would compare the presets while SetPreset is still halfway through its values.
    if (Skip(FlagRollSense)) return;
    SetRollSensitivity(v, false);
    // Silent, because one drag of a slider can report many values.
    OnSettingsChange(false);
}

void MenuControls::OnRollSmoothness(float v) {
    if (Skip(FlagRollSmooth)) return;
    SetRollSmoothness(v, false);
    OnSettingsChange(false);
}

void MenuControls::OnPitchSensitivity(float v) {
    if (Skip(FlagPitchSense)) return;
    SetPitchSensitivity(v, false);
    OnSettingsChange(false);
}

void MenuControls::OnPitchSmoothness(float v) {
    if (Skip(FlagPitchSmooth)) return;
    SetPitchSmoothness(v, false);
    OnSettingsChange(false);
}

void MenuControls::OnSteerSensitivity(float v) {
    // Each slider has a flag of its own, so one raised for another slider cannot swallow this
    // message.
    if (Skip(FlagSteerSense)) return;
    SetSteerSensitivity(v, false);
    OnSettingsChange(false);
}

void MenuControls::OnMoveSensitivity(float v) {
    if (Skip(FlagMoveSense)) return;
    SetMoveSensitivity(v, false);
    OnSettingsChange(false);
}

void MenuControls::OnRotateSensitivity(float v) {
    // The flag must be the one SetSliderByCode raises for this same slider, or a code change would
    // be taken for the player's.
    if (Skip(FlagRotateSense)) return;
    SetRotateSensitivity(v, false);
    OnSettingsChange(false);
}

void MenuControls::OnSaveToPresetA() {
    // The click belongs to the button. SaveToPreset itself stays silent, since
    // TrySaveCurrentSettingsToPreset also uses it without a tap on this menu.
    PlayClick();
    SaveToPreset(IdxCustomPresetA);
}

void MenuControls::OnSaveToPresetB() {
    PlayClick();
    // Replaces any record the preset held, without asking; its button is then brought up to date
    // by the save.
    SaveToPreset(IdxCustomPresetB);
}
