/*
 * Loads, applies and stores the player's options, and keeps the sliders and checkboxes in step
 * with them. Each option has one setter used in two ways: OneTimeInit calls it with a default and
 * atStart, which lets a stored value replace the default, while the widget handlers call it with
 * the new value. Either way the setter applies the value to the live object or global and writes
 * it to the store. After each setter at start-up, the widget is set from the value then in force.
 * The order of camera flavours takes the same path, with its rows redrawn from the table in
 * FollowCams.
 */
#include "shell/MenuSettings.h"

#include <algorithm>

#include "displays/CamFlavourItem.h"
#include "displays/CamPivot.h"
#include "displays/FollowCams.h"
#include "displays/WarningsDisplay.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/Material.h"
#include "engine/store/Settings.h"
#include "engine/text/Format.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UISprite.h"
#include "foundation/PhysTypeSystem.h"
#include "foundation/Useful.h"
#include "gameui/PanelGame.h"
#include "shell/UIManager.h"
#include "world/WorldContainer.h"

ENGINE_COMPONENT(MenuSettings);

using engine::Log;
using engine::Settings;

namespace {

// The Invalid flavour doubles as a divider in the camera table: flavours before it are active,
// those after it are disabled.
constexpr int kSeparator = static_cast<int>(CamPivot::Flavour::Invalid);
// One more than kHUDColorSteps, because the slider's two ends both pick a colour: indices 0 to 4.
constexpr int kMinHUDColors = 5;
// The colour slider's value times this is the index into the colour table.
constexpr float kHUDColorSteps = 4;
constexpr float kDefaultAlarmsVolume = 0.5f;
constexpr float kDefaultColWarnTime = 3.5f;  // s
constexpr float kDefaultUIHUDTransp = 0.5f;
constexpr float kDefaultHUDTransp = 0.3f;
constexpr float kDesktopMasterVolume = 0.2f;
constexpr float kDeviceMasterVolume = 0.8f;

// One row of texts per units standard; SetLabel puts the unit's short name in place of {0}.
struct UnitTexts {
    const char* standard;
    const char* speed;
    const char* altitude;
    const char* distance;
};
// By units standard; each text has two blanks before its bracket.
constexpr UnitTexts kUnitTexts[] = {
    {"METRIC", "kilometers per hour  [{0}]", "meters  [{0}]", "kilometers  [{0}]"},
    {"AVIATION STANDARD", "knots  [{0}]", "feet  [{0}]", "nautical miles  [{0}]"},
    {"IMPERIAL", "miles per hour  [{0}]", "feet  [{0}]", "miles  [{0}]"},
};

// Only 2 and -2 count as a tap, and the handlers take the sign as ticked or unticked. Other states
// are ignored, so they neither store anything nor play the click.
bool IsTap(int state) {
    return state == 2 || state == -2;
}

// Looks only at the first end entries, which lets MergeCamFlavours ask whether a value already
// occurred earlier in the same list. The end must not exceed the list's size.
bool Contains(const std::vector<int>& list, size_t end, int value) {
    return std::find(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(end), value) !=
           list.begin() + static_cast<std::ptrdiff_t>(end);
}

void SetLabel(engine::UILabel* label, const char* format, const char* unit) {
    if (label) label->SetText(engine::Format(format, unit));
}

PanelGame* GamePanel() {
    return Useful::UseGamePanel.get();
}

}  // namespace

template <class V>
void MenuSettings::Fields(V& v) {
    v("ResetSettings", ResetSettings);
    v("MasterVolumeSlider", MasterVolumeSlider);
    v("AlarmsVolumeSlider", AlarmsVolumeSlider);
    v("CollisionWarnTimeSlider", CollisionWarnTimeSlider);
    v("UnitsMeasureSlider", UnitsMeasureSlider);
    v("UISidesOffsetSlider", UISidesOffsetSlider);
    v("UITransparencySlider", UITransparencySlider);
    v("UIHUDTransparencySlider", UIHUDTransparencySlider);
    v("HUDTransparencySlider", HUDTransparencySlider);
    v("HUDsColorSlider", HUDsColorSlider);
    v("UIHUDGlasses", UIHUDGlasses);
    v("HUDMaterial", HUDMaterial);
    v("HUDMaxAlpha", HUDMaxAlpha);
    v("HUDColors", HUDColors);
    v("MaxColWarnTime", MaxColWarnTime);
    v("UnitsStandardLabel", UnitsStandardLabel);
    v("SpeedUnitLabel", SpeedUnitLabel);
    v("AltitudeUnitLabel", AltitudeUnitLabel);
    v("DistanceUnitLabel", DistanceUnitLabel);
    v("FPSLimit30Checkbox", FPSLimit30Checkbox);
    v("FPSLimit40Checkbox", FPSLimit40Checkbox);
    v("FPSLimit60Checkbox", FPSLimit60Checkbox);
    v("TerrainBumpCheckbox", TerrainBumpCheckbox);
    v("BlobShadowCheckbox", BlobShadowCheckbox);
    v("AutoLevelCheckbox", AutoLevelCheckbox);
    v("CamFlavoursPanel", CamFlavoursPanel);
}
// The template's body is visible only in this source file, so other files can link only to the
// instantiation made here. A further visitor type needs its own line.
template void MenuSettings::Fields(engine::FieldVisitor&);

// Handlers are bound by these strings, so a renamed method keeps working only while its string
// still matches what the widgets send.
void MenuSettings::Messages(engine::MessageTable<MenuSettings>& m) {
    m.On("OnMasterVolumeChanged", &MenuSettings::OnMasterVolumeChanged);
    m.On("OnAlarmsVolumeChanged", &MenuSettings::OnAlarmsVolumeChanged);
    m.On("OnCollisionWarnTimeChanged", &MenuSettings::OnCollisionWarnTimeChanged);
    m.On("OnUnitsMeasureChanged", &MenuSettings::OnUnitsMeasureChanged);
    m.On("OnUISidesOffsetChange", &MenuSettings::OnUISidesOffsetChange);
    m.On("OnUITransparencyChange", &MenuSettings::OnUITransparencyChange);
    m.On("OnUIHUDTransparencyChange", &MenuSettings::OnUIHUDTransparencyChange);
    m.On("OnHUDTransparencyChange", &MenuSettings::OnHUDTransparencyChange);
    m.On("OnHUDsColorChange", &MenuSettings::OnHUDsColorChange);
    m.On("OnFPSLimit30Checked", &MenuSettings::OnFPSLimit30Checked);
    m.On("OnFPSLimit40Checked", &MenuSettings::OnFPSLimit40Checked);
    m.On("OnFPSLimit60Checked", &MenuSettings::OnFPSLimit60Checked);
    m.On("OnTerrainBumpChecked", &MenuSettings::OnTerrainBumpChecked);
    m.On("OnBlobShadowChecked", &MenuSettings::OnBlobShadowChecked);
    m.On("OnCamFlavourMoveUp", &MenuSettings::OnCamFlavourMoveUp);
    m.On("OnCamFlavourMoveDown", &MenuSettings::OnCamFlavourMoveDown);
}

// ---- Start-up.

void MenuSettings::OneTimeInit(UIManager* uiManager, int osVersion) {
    // All of the start-up's reads and writes through store lie between this Begin and the End at
    // the bottom; a new option belongs between them.
    store.Begin();
    manager = uiManager;
    PanelGame* panel = GamePanel();
    // Fetched once here; without a panel it stays null, and the alarms volume is then only stored,
    // not applied.
    warnings = panel ? panel->WarnDisplay.get() : nullptr;
    if (HUDColors.size() < kMinHUDColors)
        Log::Warning("MenuSettings: {} HUD colours authored, the colour slider expects {}", HUDColors.size(),
                     kMinHUDColors);

    // Identifies the screen by its pixel count, 1920 x 1080 giving 2073600. Turning the device
    // swaps the factors and leaves the code the same.
    deviceCode = static_cast<int>(Useful::Device.Width) * static_cast<int>(Useful::Device.Height);
    // With nothing stored the previous code is 0, which differs from that of a real screen. The
    // member keeps the old code after the new one is written, because SetUISidesOffset compares
    // the two further down.
    prevDeviceCode = store.ReadInt(DeviceUCodKey, 0);
    if (deviceCode != prevDeviceCode) store.WriteInt(DeviceUCodKey, deviceCode);

    // With ResetSettings on, the setters skip their stored values, so the defaults passed below
    // are applied and written over them.
    const bool atStart = !ResetSettings;
    SetMasterVolume(Useful::IsDesktopApp ? kDesktopMasterVolume : kDeviceMasterVolume, atStart);
    Show(MasterVolumeSlider.get(), GetMasterVolumeSliderVal());
    SetAlarmsVolume(kDefaultAlarmsVolume, atStart);
    Show(AlarmsVolumeSlider.get(), GetAlarmsVolumeSliderVal());
    // The setting is a fraction of MaxColWarnTime, so the default seconds are divided by it: with
    // a maximum of 7 s, 3.5 s becomes 0.5. A maximum of zero gives 0 instead of a division by
    // zero.
    SetCollisionWarnTime(MaxColWarnTime > 0 ? kDefaultColWarnTime / MaxColWarnTime : 0, atStart);
    Show(CollisionWarnTimeSlider.get(), GetCollisionWarnTimeSliderVal());
    // Standard 0 is metric. The slider is not moved inside the call because the next line does it.
    SetUnitsMeasure(0, atStart, false);
    Show(UnitsMeasureSlider.get(), GetUnitsMeasureSliderVal());
    // The default is the offset already in Useful, turned into a fraction of the largest allowed
    // one.
    const float maxSides = Useful::UseUIMaxSidesOffset;
    SetUISidesOffset(maxSides > 0 ? Useful::UseUISidesOffset / maxSides : 0, atStart);
    Show(UISidesOffsetSlider.get(), GetUISidesOffsetSliderVal());
    SetUITransparency(1, atStart);
    Show(UITransparencySlider.get(), GetUITranspSliderVal());
    SetUIHUDTransparency(kDefaultUIHUDTransp, atStart);
    Show(UIHUDTransparencySlider.get(), GetUIHUDTranspSliderVal());
    // Before the colour: its test for a stored colour sees what the previous run stored.
    SetHUDTransparency(kDefaultHUDTransp, atStart);
    Show(HUDTransparencySlider.get(), GetHUDTranspSliderVal());
    SetHUDsColor(0, atStart);
    // Shown from the remembered slider value, since a colour cannot be turned back into one: a
    // whole stretch of the slider maps to each table entry.
    Show(HUDsColorSlider.get(), hudsColorSliderVal);

    // This choice is only the default; a limit stored earlier takes its place inside the setter.
    SetFPSLimit(Useful::IsDesktopApp                 ? NoFPSLimit
                : osVersion < OSVersionFullFrameRate ? lowerFPSLimit
                                                     : highestFPSLimit,
                atStart);
    // The boxes follow the frame rate now in force, not the default above, so a stored limit ticks
    // the right one. A rate that matches none of the three leaves them all unticked.
    const int fps = engine::Time::targetFrameRate();
    TickByCode(FPSLimit30Checkbox.get(), fps == lowerFPSLimit);
    TickByCode(FPSLimit40Checkbox.get(), fps == upperFPSLimit);
    TickByCode(FPSLimit60Checkbox.get(), fps == highestFPSLimit);
    SetTerrainBump(true, atStart);
    TickByCode(TerrainBumpCheckbox.get(), Useful::TerrainBump);
    SetBlobShadow(true, atStart);
    TickByCode(BlobShadowCheckbox.get(), Useful::BlobSahdows);

    // Emptied first, so a repeated call does not append the same rows again. Row i later shows
    // entry i of the flavour table, so the order in which the rows are found matters.
    camFlavours.clear();
    if (engine::Transform* flavoursPanel = CamFlavoursPanel.get())
        for (CamFlavourItem* item :
             flavoursPanel->gameObject()->GetComponentsInChildren<CamFlavourItem>(true))
            camFlavours.emplace_back(item);
    if (FollowCams* cams = Useful::UseFollowCams.get()) {
        // The table in FollowCams serves as the default and as the list of flavours that exist;
        // the stored list only decides their order.
        SetCamFlavours(cams->GetFlavours(), atStart);
        if (!camFlavours.empty() && camFlavours.size() != cams->CamFlavours.size())
            Log::Warning("MenuSettings: {} camera flavour rows for {} flavours", camFlavours.size(),
                         cams->CamFlavours.size());
    }
    // No row has index -1, so none is marked as just moved.
    PopulateCamFlavours(-1);

    // The upper bound stops below the separator, which is a divider and not a camera that could be
    // used.
    int camUsedLast =
        atStart ? store.ReadInt(CamUsedLastKey, DefaultCamUsedLast, 0, kSeparator - 1) : DefaultCamUsedLast;
    if (panel)
        panel->SetStoredCamFlavour(static_cast<CamPivot::Flavour>(camUsedLast), PhysTypeSystem::Aircraft);
    store.WriteInt(CamUsedLastKey, camUsedLast);
    store.End();
}

// The camera flavour in use is kept by the game panel, not by a widget here, so it is saved by
// this separate call. OneTimeInit reads it back from the same key. Without a panel the stored
// value stays.
void MenuSettings::StoreOtherSettings() {
    if (PanelGame* panel = GamePanel())
        Settings::SetInt(CamUsedLastKey,
                         static_cast<int>(panel->GetStoredCamFlavour(PhysTypeSystem::Aircraft)));
}

// ---- Widgets.

void MenuSettings::Show(engine::UISlider* slider, float value) {
    if (slider) slider->SetValue(value);
}

// Swallows one message per flag: a set flag is cleared and answers true, and from then on the
// handler runs. The flag indexes the array directly and must be one of the Flag constants.
bool MenuSettings::Skip(int flag) {
    if (!dontExecOptionsFirstTime[flag]) return false;
    dontExecOptionsFirstTime[flag] = false;
    return true;
}

// ---- The settings.

bool MenuSettings::SetMasterVolume(float v, bool atStart) {
    if (atStart) v = store.ReadFloat(MasterVolumeKey, v, 0, 1);
    store.WriteFloat(MasterVolumeKey, v);
    // Already stored at this point; an unchanged volume is not applied again, and the result tells
    // the caller whether it was.
    if (v == Useful::SoundMasterVolume) return false;
    Useful::ChangeSoundMasterVolume(v);
    return true;
}

// Returns true only when the display took a new volume. Without a display the value is still
// stored, and GetAlarmsVolumeSliderVal then reads it from the settings.
bool MenuSettings::SetAlarmsVolume(float v, bool atStart) {
    if (atStart) v = store.ReadFloat(AlarmsVolumeKey, v, 0, 1);
    store.WriteFloat(AlarmsVolumeKey, v);
    WarningsDisplay* display = warnings.get();
    if (!display || v == display->MasterWarningsVolume) return false;
    display->SetMasterWarningsVolume(v);
    return true;
}

void MenuSettings::SetCollisionWarnTime(float v, bool atStart) {
    if (atStart) v = store.ReadFloat(ColWarnTimeKey, v, 0, 1);
    // The store holds the fraction, not seconds, so a changed MaxColWarnTime also changes what a
    // saved setting means.
    store.WriteFloat(ColWarnTimeKey, v);
    Useful::CollisionWarnTime = v * MaxColWarnTime;
}

void MenuSettings::SetUnitsMeasure(float sliderVal, bool atStart, bool moveSlider) {
    if (atStart) sliderVal = store.ReadFloat(UnitsMeasureKey, sliderVal, 0, 1);
    if (moveSlider) Show(UnitsMeasureSlider.get(), sliderVal);
    store.WriteFloat(UnitsMeasureKey, sliderVal);
    // Truncation splits the slider into three: below 0.5 gives 0, from 0.5 to just under 1 gives
    // 1, and only 1 itself gives 2. GetUnitsMeasureSliderVal halves the standard, which lands
    // exactly on the start of each range. The labels come after this line because they read the
    // new standard.
    Useful::UnitsMeasureStandard = static_cast<Useful::UnitsStandard>(static_cast<int>(2 * sliderVal));
    ShowUnitLabels();
}

void MenuSettings::ShowUnitLabels() {
    const int standard = static_cast<int>(Useful::UnitsMeasureStandard);
    // A standard without a row in the table leaves the labels as they were instead of reading past
    // its end.
    if (standard < 0 || standard >= static_cast<int>(std::size(kUnitTexts))) return;
    const UnitTexts& t = kUnitTexts[standard];
    if (engine::UILabel* label = UnitsStandardLabel.get()) label->SetText(t.standard);
    SetLabel(SpeedUnitLabel.get(), t.speed, Useful::GetSpeedUnitString(Useful::UnitsStandard::None));
    SetLabel(AltitudeUnitLabel.get(), t.altitude, Useful::GetAltitudeUnitString());
    SetLabel(DistanceUnitLabel.get(), t.distance,
             Useful::GetDistanceUnitString(false, Useful::UnitsStandard::None));
}

void MenuSettings::SetUISidesOffset(float v, bool atStart) {
    // A stored offset fits only the screen it was set on; a new screen takes the safe area's.
    if (atStart && deviceCode == prevDeviceCode) v = store.ReadFloat(UISidesOffsetKey, v, 0, 1);
    store.WriteFloat(UISidesOffsetKey, v);
    // Kept in the manager's units, not as a fraction: with a maximum of 80, a slider at 0.25 gives
    // 20. The getter divides by the maximum again.
    uiSidesOffset = v * Useful::UseUIMaxSidesOffset;
    if (UIManager* m = manager.get()) m->SetUISidesOffset(uiSidesOffset);
}

void MenuSettings::SetUITransparency(float v, bool atStart) {
    // The lower limit holds only at start. During play the slider may go below it, and the next
    // start raises the value to MinUITranspAtStart and stores that.
    if (atStart) v = std::max(store.ReadFloat(UITranspKey, v, 0, 1), MinUITranspAtStart);
    store.WriteFloat(UITranspKey, v);
    if (PanelGame* panel = GamePanel()) panel->SetUIAlpha(v);
}

// All glasses get the same alpha, which is why the getter can answer with that of the first one it
// finds.
void MenuSettings::SetUIHUDTransparency(float v, bool atStart) {
    if (atStart) v = store.ReadFloat(UIHUDTranspKey, v, 0, 1);
    store.WriteFloat(UIHUDTranspKey, v);
    for (const auto& glass : UIHUDGlasses)
        if (engine::UISprite* sprite = glass.get()) sprite->SetAlpha(v);
}

void MenuSettings::SetHUDTransparency(float v, bool atStart) {
    if (atStart) {
        // A transparency stored before the colour existed meant twice as much.
        const bool hadColor = Settings::HasKey(HUDsColorKey);
        // Both keys are tested before the writes below, since afterwards the transparency key
        // exists in any case.
        const bool hadTransp = Settings::HasKey(HUDTranspKey);
        v = store.ReadFloat(HUDTranspKey, v, 0, 1);
        // A stored 0.6 becomes 0.3 and is written back. SetHUDsColor stores a colour later in the
        // same start-up, so the next start finds both keys and does not halve again.
        if (hadTransp && !hadColor) v *= 0.5f;
    }
    store.WriteFloat(HUDTranspKey, v);
    if (engine::Material* material = HUDMaterial.get()) {
        // Only the alpha changes; the colour in the same material belongs to SetHUDsColor, which
        // in turn keeps the alpha. That lets the two setters run in either order during play.
        engine::Color c = material->color();
        c.a = v * HUDMaxAlpha;
        material->SetColor(c);
    }
}

// Truncates to an index, so 0.6 gives 2.4 and picks entry 2, while 1 picks entry 4. A shorter
// table is covered by the clamp: with three colours, 1 picks entry 2. The table must not be empty,
// as the clamp would then get an upper bound of -1; SetHUDsColor checks this first.
engine::Color MenuSettings::HUDColorAt(float sliderVal) const {
    int idx = static_cast<int>(kHUDColorSteps * sliderVal);
    idx = std::clamp(idx, 0, static_cast<int>(HUDColors.size()) - 1);
    return HUDColors[static_cast<size_t>(idx)];
}

void MenuSettings::SetHUDsColor(float v, bool atStart) {
    // Outside 0..1 the value would index past the colour table.
    if (atStart) v = store.ReadFloat(HUDsColorKey, v, 0, 1);
    store.WriteFloat(HUDsColorKey, v);
    // Remembered before the check for an empty table, so the slider still shows the stored
    // position when there are no colours.
    hudsColorSliderVal = v;
    if (HUDColors.empty()) return;
    const engine::Color rgb = HUDColorAt(v);
    if (engine::Material* material = HUDMaterial.get())
        material->SetColor({rgb.r, rgb.g, rgb.b, material->color().a});
    for (const auto& glass : UIHUDGlasses)
        if (engine::UISprite* sprite = glass.get()) sprite->SetColor(rgb, true);
}

void MenuSettings::SetFPSLimit(int v, bool atStart) {
    if (atStart) {
        // A stored number need not be one of the offered limits, so it is rounded up to the next
        // one. Anything above upperFPSLimit becomes the highest, and zero or less means no limit.
        v = store.ReadInt(FPSLimitKey, v);
        v = v <= 0               ? NoFPSLimit
            : v <= lowerFPSLimit ? lowerFPSLimit
            : v <= upperFPSLimit ? upperFPSLimit
                                 : highestFPSLimit;
    }
    engine::Time::SetTargetFrameRate(v);
    store.WriteInt(FPSLimitKey, v);
}

void MenuSettings::SetTerrainBump(bool v, bool atStart) {
    if (atStart) v = store.ReadInt(TerrainBumpKey, v ? 1 : 0) > 0;
    Useful::TerrainBump = v;
    // The flag is set even when no world exists; the materials are switched only if there is one.
    if (WorldContainer* world = Useful::UseWorldContainer.get())
        world->SetIslandsMaterialsQuality(v, TerrainSplatLayers);
    store.WriteInt(TerrainBumpKey, v ? 1 : 0);
}

void MenuSettings::SetBlobShadow(bool v, bool atStart) {
    // This switch is stored as a float and read with a threshold of 0.5, unlike the terrain one,
    // which is an integer. Changing the type would no longer match the way saved choices were
    // written.
    if (atStart) v = store.ReadFloat(ShadowsQualKey, v ? 1.0f : 0.0f) > 0.5f;
    Useful::BlobSahdows = v;
    store.WriteFloat(ShadowsQualKey, v ? 1.0f : 0.0f);
}

// ---- What the widgets show.

float MenuSettings::GetMasterVolumeSliderVal() const {
    return Useful::SoundMasterVolume;
}

float MenuSettings::GetAlarmsVolumeSliderVal() const {
    WarningsDisplay* display = warnings.get();
    return display ? display->MasterWarningsVolume
                   : Settings::GetFloat(AlarmsVolumeKey, kDefaultAlarmsVolume);
}

float MenuSettings::GetCollisionWarnTimeSliderVal() const {
    // Turns seconds back into the stored fraction, the reverse of SetCollisionWarnTime.
    return MaxColWarnTime > 0 ? Useful::CollisionWarnTime / MaxColWarnTime : 0;
}

float MenuSettings::GetUnitsMeasureSliderVal() const {
    return static_cast<float>(Useful::UnitsMeasureStandard) * 0.5f;
}

float MenuSettings::GetUISidesOffsetSliderVal() const {
    return Useful::UseUIMaxSidesOffset > 0 ? uiSidesOffset / Useful::UseUIMaxSidesOffset : 0;
}

float MenuSettings::GetUITranspSliderVal() const {
    PanelGame* panel = GamePanel();
    // Without a panel there is no live alpha to read, so the stored value is shown, or 1 if there
    // is none.
    return panel ? panel->UIAlpha() : Settings::GetFloat(UITranspKey, 1);
}

float MenuSettings::GetUIHUDTranspSliderVal() const {
    for (const auto& glass : UIHUDGlasses)
        if (engine::UISprite* sprite = glass.get()) return sprite->alpha();
    return Settings::GetFloat(UIHUDTranspKey, kDefaultUIHUDTransp);
}

float MenuSettings::GetHUDTranspSliderVal() const {
    engine::Material* material = HUDMaterial.get();
    // A maximum of zero or less cannot be divided by, so the stored value is shown, as it is
    // without a material.
    if (!material || HUDMaxAlpha <= 0) return Settings::GetFloat(HUDTranspKey, kDefaultHUDTransp);
    // An authored material may have more alpha than HUDMaxAlpha, and the slider's range ends at 1.
    return std::clamp(material->color().a / HUDMaxAlpha, 0.0f, 1.0f);
}

int MenuSettings::GetFPSLimit() const {
    return engine::Time::targetFrameRate();
}

bool MenuSettings::GetTerrainBump() const {
    return Useful::TerrainBump;
}

bool MenuSettings::GetBlobShadow() const {
    return Useful::BlobSahdows;
}

// ---- Handlers.

void MenuSettings::OnMasterVolumeChanged(float v) {
    if (!Skip(FlagMasterVolume)) SetMasterVolume(v, false);
}

void MenuSettings::OnAlarmsVolumeChanged(float v) {
    if (!Skip(FlagAlarmsVolume)) SetAlarmsVolume(v, false);
}

void MenuSettings::OnCollisionWarnTimeChanged(float v) {
    if (!Skip(FlagCollisionWarnTime)) SetCollisionWarnTime(v, false);
}

void MenuSettings::OnUnitsMeasureChanged(float v) {
    if (Skip(FlagUnits)) return;
    // The slider itself sent this value, so it is not moved again.
    SetUnitsMeasure(v, false, false);
    Useful::PlayClickButtonSound();
}

void MenuSettings::OnUISidesOffsetChange(float v) {
    if (!Skip(FlagSidesOffset)) SetUISidesOffset(v, false);
}

void MenuSettings::OnUITransparencyChange(float v) {
    if (!Skip(FlagUITransp)) SetUITransparency(v, false);
}

void MenuSettings::OnUIHUDTransparencyChange(float v) {
    if (!Skip(FlagUIHUDTransp)) SetUIHUDTransparency(v, false);
}

void MenuSettings::OnHUDTransparencyChange(float v) {
    if (!Skip(FlagHUDTransp)) SetHUDTransparency(v, false);
}

void MenuSettings::OnHUDsColorChange(float v) {
    if (Skip(FlagHUDsColor)) return;
    SetHUDsColor(v, false);
    Useful::PlayClickButtonSound();
}

void MenuSettings::OnFPSLimitChecked(int state, int limit) {
    if (!IsTap(state)) return;
    // Unticking the active box lifts the limit altogether instead of falling back to another one.
    SetFPSLimit(state > 0 ? limit : NoFPSLimit, false);
    // Without an authored radio group the other boxes would stay ticked.
    const int fps = engine::Time::targetFrameRate();
    // The tapped box is left out because the tap has already set its state.
    if (limit != lowerFPSLimit) TickByCode(FPSLimit30Checkbox.get(), fps == lowerFPSLimit);
    if (limit != upperFPSLimit) TickByCode(FPSLimit40Checkbox.get(), fps == upperFPSLimit);
    if (limit != highestFPSLimit) TickByCode(FPSLimit60Checkbox.get(), fps == highestFPSLimit);
    Useful::PlayClickButtonSound();
}

void MenuSettings::OnFPSLimit30Checked(int state) {
    OnFPSLimitChecked(state, lowerFPSLimit);
}

void MenuSettings::OnFPSLimit40Checked(int state) {
    OnFPSLimitChecked(state, upperFPSLimit);
}

void MenuSettings::OnFPSLimit60Checked(int state) {
    OnFPSLimitChecked(state, highestFPSLimit);
}

void MenuSettings::OnTerrainBumpChecked(int state) {
    if (!IsTap(state)) return;
    SetTerrainBump(state > 0, false);
    Useful::PlayClickButtonSound();
}

void MenuSettings::OnBlobShadowChecked(int state) {
    if (!IsTap(state)) return;
    SetBlobShadow(state > 0, false);
    Useful::PlayClickButtonSound();
}

void MenuSettings::OnCamFlavourMoveUp(engine::GameObject* sender) {
    MoveCamFlavour(sender, true);
}

void MenuSettings::OnCamFlavourMoveDown(engine::GameObject* sender) {
    MoveCamFlavour(sender, false);
}

// ---- Camera flavours.

std::vector<int> MenuSettings::MergeCamFlavours(const std::vector<int>& stored,
                                                const std::vector<int>& vals) {
    // The stored order is adapted to the flavours in vals, each of which ends up in the list once.
    // With S for the separator, stored 2, S, 2, 7 and vals 0, 1, 2, S: the second 2 and the
    // unknown 7 go, 0 and 1 are appended, and the result is 2, S, 0, 1. New flavours thus land
    // after a stored separator, disabled. An empty store gives the order of vals.
    const bool tableHasSeparator = Contains(vals, vals.size(), kSeparator);
    std::vector<int> list = stored;
    bool separatorSeen = false;
    for (size_t i = 0; i < list.size();) {
        const int entry = list[i];
        bool drop;
        if (entry == kSeparator) {
            drop = separatorSeen || !tableHasSeparator;
            separatorSeen = true;
        } else {
            // A repeated entry (a damaged store) would push a flavour out of the table.
            drop = !Contains(vals, vals.size(), entry) || Contains(list, i, entry);
        }
        // After an erase the next entry has moved to index i, so i advances only when the entry
        // stays.
        if (drop)
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
        else
            ++i;
    }
    for (int v : vals)
        if (!Contains(list, list.size(), v)) list.push_back(v);
    // A table led by the separator has no active flavour and the camera button would cycle nothing.
    if (list.size() > 1 && list[0] == kSeparator) std::swap(list[0], list[1]);
    return list;
}

// At start vals is the full set to merge the stored order into; later it is the finished table and
// is taken as it is. The merged list is stored, so dropped entries do not come back.
void MenuSettings::SetCamFlavours(std::vector<int> vals, bool atStart) {
    if (atStart) vals = MergeCamFlavours(store.ReadIntArray(CamFlavoursKey), vals);
    if (FollowCams* cams = Useful::UseFollowCams.get()) cams->SetFlavours(vals, atStart);
    store.WriteIntArray(CamFlavoursKey, vals);
}

void MenuSettings::PopulateCamFlavours(int idxMovedTo) {
    FollowCams* cams = Useful::UseFollowCams.get();
    if (!cams) return;
    const std::vector<int> table = cams->GetFlavours();
    bool disabled = false;
    // Stops at the shorter of the table and the rows, so a mismatch in their number reads past
    // neither.
    for (size_t i = 0; i < table.size() && i < camFlavours.size(); ++i) {
        // Set before the row is filled and never cleared, so the separator's own row and all rows
        // after it count as disabled.
        if (table[i] == kSeparator) disabled = true;
        if (CamFlavourItem* item = camFlavours[i].get())
            item->SetFlavour(manager.get(), static_cast<CamPivot::Flavour>(table[i]), disabled,
                             static_cast<int>(i) == idxMovedTo);
    }
}

void MenuSettings::MoveCamFlavour(engine::GameObject* buttonSender, bool up) {
    FollowCams* cams = Useful::UseFollowCams.get();
    if (!buttonSender || !cams) return;
    // The row is taken to be the direct parent of the button; with another container between them,
    // no row would match and the tap would do nothing.
    engine::Transform* row = buttonSender->transform()->parent();
    int a = -1;
    for (size_t i = 0; i < camFlavours.size(); ++i)
        if (CamFlavourItem* item = camFlavours[i].get(); item && item->transform() == row)
            a = static_cast<int>(i);
    std::vector<int> table = cams->GetFlavours();
    if (a < 0 || a >= static_cast<int>(table.size())) return;
    const int b = up ? a - 1 : a + 1;
    // The first row cannot go up nor the last one down; such a tap ends here without a click
    // sound.
    if (b < 0 || b >= static_cast<int>(table.size())) return;
    std::swap(table[static_cast<size_t>(a)], table[static_cast<size_t>(b)]);
    // The separator first would leave no flavour for the camera button: the only active flavour cannot
    // go below it, nor can it come up above the only active flavour.
    if (table[0] == kSeparator) return;
    // The swap was made on a copy, so a refused move changes nothing. Only now does the new order
    // reach FollowCams and the store; the rows are redrawn afterwards because they read the table
    // from there, with row b marked as the one that moved.
    SetCamFlavours(table, false);
    PopulateCamFlavours(b);
    Useful::PlayClickButtonSound();
}
