// The shell's fixture scene with the widgets of the settings and controls menus made under their (inactive)
// menu objects before the scene wakes, and the device of a phone or a desktop. Each ShellScene is one start
// of the game; starts made on one StoreFolder share their stored settings.
#pragma once
#include <string>
#include <vector>

#include "displays/CamFlavourItem.h"
#include "displays/FollowCams.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Asset.h"
#include "engine/render/Material.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UISprite.h"
#include "shell/MenuControls.h"
#include "shell/MenuSettings.h"
#include "tests/shell/ShellFixture.h"

namespace settingstest {

using namespace shelltest;
using Flavour = CamPivot::Flavour;
using Method = Useful::MobileControlMethod;

// The flavour table the fixture's cameras start with: three active, the separator, two disabled.
inline std::vector<Flavour> DefaultFlavours() {
    // As stored numbers this is 11 0 30 255 20 60, the order the tests write out by hand. Invalid
    // is the separator, so a change here changes the expected lists, the row numbers and the
    // default camera in the tests.
    return {Flavour::Forward_Attached, Flavour::Forward_Floating, Flavour::Left_Attached,
            Flavour::Invalid,          Flavour::Front_HUD,        Flavour::Cockpit_Captain};
}

// The store and the merge work on plain integers, so the enum table is converted before it is
// compared with them. The separator is kept like any other entry.
inline std::vector<int> Ints(const std::vector<Flavour>& flavours) {
    std::vector<int> out;
    for (Flavour f : flavours) out.push_back(static_cast<int>(f));
    return out;
}

// Describes the machine for one start. The defaults are a desktop without touch, so a test sets
// just what it is about, and the constructor of SettingsStart copies the values into the scene's
// device before anything wakes.
struct Machine {
    bool desktop = true;
    bool touch = false;  // a desktop with touch: the UI manager's developer switch
    std::string os = "Linux 6.1.0 64bit";
    int width = 1280, height = 720;
    Rect safeArea;            // pixels; empty: the whole screen
    std::string prevVersion;  // stored as the previous run's version; empty: nothing stored
    // This flag alone decides whether prevVersion is written to the store; setting the string
    // without it has no effect.
    bool storePrevVersion = false;
};

// The API number is the one part of the system name that varies; the rest of the text stays the
// same for each level. The screen keeps the 1280 by 720 of the desktop, so tests can compare the
// two without a change of screen.
inline Machine Phone(int apiLevel) {
    Machine d;
    d.desktop = false;
    d.os = "Android OS 9 / API-" + std::to_string(apiLevel) + " (PPR1/123)";
    return d;
}

// The four authored presets: distinct enough that each matches only itself.
inline MenuControls::MobileControlPreset AuthoredPreset(int idx) {
    // Fields a case doesn't name keep the defaults of the struct, which is also what the custom
    // presets consist of.
    MenuControls::MobileControlPreset p;
    switch (idx) {
        case 0:  // beginner tilt
            p.RollInputType = Method::Tilt, p.RollOutputType = Method::Angle;
            p.RollSensitivity = 0.4f, p.RollSmoothness = 0.5f;
            p.PitchInputType = Method::Tilt, p.PitchOutputType = Method::Elevation, p.PitchInvert = true;
            p.PitchSensitivity = 0.5f, p.PitchSmoothness = 0.5f;
            p.SteerInputType = Method::Joystick, p.SteerDependsOnSpeed = true, p.SteerSmooth = true;
            p.SteerSensitivity = 0.5f, p.MoveSensitivity = 0.5f, p.RotateSensitivity = 0.6f;
            break;
        case 1:  // full tilt
            p.RollInputType = Method::Tilt, p.RollOutputType = Method::AngSpeed;
            p.RollSensitivity = 0.6f, p.RollSmoothness = 0.3f;
            p.PitchInputType = Method::Tilt, p.PitchOutputType = Method::AngSpeed, p.PitchInvert = true;
            p.PitchSensitivity = 0.6f, p.PitchSmoothness = 0.3f;
            p.SteerInputType = static_cast<Method>(3), p.SteerDependsOnSpeed = true, p.SteerSmooth = false;
            p.SteerSensitivity = 0.4f, p.MoveSensitivity = 0.5f, p.RotateSensitivity = 0.5f;
            break;
        case 2:  // full joystick
            p.RollInputType = Method::Joystick, p.RollOutputType = Method::AngSpeed;
            p.RollSensitivity = 0.5f, p.RollSmoothness = 0.2f;
            p.PitchInputType = Method::Joystick, p.PitchOutputType = Method::AngSpeed, p.PitchInvert = false;
            p.PitchSensitivity = 0.5f, p.PitchSmoothness = 0.2f;
            p.SteerInputType = static_cast<Method>(2), p.SteerDependsOnSpeed = false, p.SteerSmooth = true;
            p.SteerSensitivity = 0.3f, p.MoveSensitivity = 0.4f, p.RotateSensitivity = 0.4f;
            break;
        // Shares its roll method with the beginner preset, tilt to angle, so the numbers have to
        // tell them apart: sensitivity 0.7 against 0.4 and smoothness 0.4 against 0.5.
        case 3:  // mixed
            p.RollInputType = Method::Tilt, p.RollOutputType = Method::Angle;
            p.RollSensitivity = 0.7f, p.RollSmoothness = 0.4f;
            p.PitchInputType = Method::Joystick, p.PitchOutputType = Method::Angle, p.PitchInvert = true;
            p.PitchSensitivity = 0.7f, p.PitchSmoothness = 0.4f;
            p.SteerInputType = static_cast<Method>(1), p.SteerDependsOnSpeed = true, p.SteerSmooth = true;
            p.SteerSensitivity = 0.2f, p.MoveSensitivity = 0.6f, p.RotateSensitivity = 0.3f;
            break;
        default:
            break;  // the custom ones start empty
    }
    // The check box of the preset isn't set here; BuildControls adds it when the widget exists.
    return p;
}

// One start of the game with both menus' widgets.
class SettingsStart {
public:
    // The work is done in the callback handed to the scene, which runs before the menus wake:
    // first the device, then the stored version, then the widgets, then the test's own step. A
    // menu reads its device and its store as it wakes, so anything set later would miss the start.
    SettingsStart(const StoreFolder& folder, const Machine& device,
                  const std::function<void(SettingsStart&)>& beforeWake = {})
        : scene(folder, [&](ShellScene& s) {
              DeviceProfile& d = s.input.device();
              d.isDesktop = device.desktop;
              // A phone has touch in any case; a desktop has it just when the test asks for it,
              // and then the UI manager's switch is set as well.
              d.touchSupported = !device.desktop || device.touch;
              d.operatingSystem = device.os;
              d.screenWidth = device.width;
              d.screenHeight = device.height;
              d.safeArea = device.safeArea;
              s.ui->TestMouseTouch = device.desktop && device.touch;
              if (device.storePrevVersion) Settings::SetString(UIManager::VersionKey, device.prevVersion);
              Build(s);
              // Comes after Build so that the test's step can use the menu pointers, as the reset
              // test does with settings. The scene member is still being constructed at this
              // point, so the step should go through those pointers or the store and not through
              // scene.
              if (beforeWake) beforeWake(*this);
          }) {
        // One frame is run so that the tests see the state after the start. The menus are still
        // closed, and the sliders have not yet sent their first notification.
        scene.Frames(1);
    }

    // Shows a menu the way the UI manager does and lets its widgets start.
    void Show(MenuBase* menu) {
        // The frame after activating is needed: in it the widgets start and the sliders send the
        // first notification, which the settings menu skips. A test that moves a slider should
        // call this beforehand.
        menu->SetActive(true);
        scene.Frames(1);
    }

    // Build fills these pointers while scene is being constructed. Members are initialised in the
    // order of their declaration, so the nulls here are set first; if scene stood above them, the
    // nulls would wipe out what Build had stored. The widgets live in the scene's world, so the
    // pointers hold no longer than this object.
    MenuSettings* settings = nullptr;
    MenuControls* controls = nullptr;
    FollowCams* cams = nullptr;
    engine::Material* hud = nullptr;

    // Settings widgets.
    UISlider *master = nullptr, *alarms = nullptr, *colWarn = nullptr, *units = nullptr, *sides = nullptr,
             *uiTransp = nullptr, *glassTransp = nullptr, *hudTransp = nullptr, *hudColor = nullptr;
    UICheckbox *fps30 = nullptr, *fps40 = nullptr, *fps60 = nullptr, *bump = nullptr, *blob = nullptr;
    UILabel *unitsLabel = nullptr, *speedLabel = nullptr, *altitudeLabel = nullptr, *distanceLabel = nullptr;
    UISprite* glass = nullptr;
    // In table order, one row for each entry with the separator included, so an index here is also
    // a position in the camera order.
    std::vector<CamFlavourItem*> rows;

    // Controls widgets.
    UISlider *rollSense = nullptr, *rollSmooth = nullptr, *pitchSense = nullptr, *pitchSmooth = nullptr,
             *steerSense = nullptr, *moveSense = nullptr, *rotateSense = nullptr;
    UICheckbox *rollTilt = nullptr, *rollJoystick = nullptr, *rollAngle = nullptr, *rollAngSpeed = nullptr;
    UICheckbox *pitchTilt = nullptr, *pitchInverted = nullptr, *pitchDirect = nullptr, *pitchAngle = nullptr,
               *pitchAngSpeed = nullptr, *pitchElevation = nullptr, *keyboardInvert = nullptr;
    UICheckbox *steerTilt = nullptr, *steerXAxis = nullptr, *steerCircular = nullptr, *steerDepend = nullptr,
               *steerSmooth = nullptr;
    std::vector<UICheckbox*> presetBoxes;
    UILabel *keyUp = nullptr, *keyDown = nullptr;
    Transform *rollArea = nullptr, *pitchArea = nullptr;
    std::vector<Transform*> rollDots, pitchDots;

    // The item's up or down button, as the row's child.
    GameObject* RowButton(int row, bool up) const {
        // The names must match those given to the buttons in BuildSettings, and row must be a
        // valid index into rows, as neither is checked.
        return rows[static_cast<size_t>(row)]->transform()->Find(up ? "Up" : "Down")->gameObject();
    }

private:
    // Set at the start of Build, because Create needs the world before the scene member is
    // complete.
    World* world_ = nullptr;
    // Group numbers must differ between sets of boxes, since a tick in one box clears the others
    // of its group. The control boxes use 101 to 105, and 0 is for boxes that stand alone. This
    // group is also the one whose last tick can be removed.
    static constexpr int kFPSGroup = 31;
    static constexpr int kPresetGroup = 32;

    GameObject* Create(const std::string& name, GameObject* parent) {
        return world_->Create(name, parent->transform());
    }
    // Makes a child object and puts one component on it. The pointer returned is the component,
    // which is what both the menu's fields and the fixture keep.
    template <class T>
    T* Widget(GameObject* parent, const char* name) {
        return Create(name, parent)->AddComponent<T>();
    }
    // The handler's name does double duty: it names the object and tells the slider which method
    // of the menu to notify. It is plain text, so a misspelt name isn't caught by the compiler.
    UISlider* Slider(GameObject* menu, const char* handler) {
        auto* s = Widget<UISlider>(menu, handler);
        s->SetReceiver(menu, handler);
        return s;
    }
    UICheckbox* Box(GameObject* menu, const char* handler, int group = 0) {
        auto* b = Widget<UICheckbox>(menu, handler);
        b->eventReceiver = menu;
        b->functionName = handler;
        b->signedNotification = true;
        b->group = group;
        // Tapping the ticked frame limit must be able to clear it, as no limit is a valid setting.
        // The other boxes don't get this option.
        b->optionCanBeNone = group == kFPSGroup;
        return b;
    }

    void Build(ShellScene& s) {
        world_ = &s.world;
        // The shell's scene must already contain a FollowCams, as the first one found is used
        // without a check.
        cams = s.world.FindObjectsOfType<FollowCams>(true).front();
        // The table has to be in place before the scene wakes, since the stored order is merged
        // into it during the start.
        cams->CamFlavours = DefaultFlavours();
        BuildSettings(s.ui->SettingsMenu->gameObject());
        BuildControls(s.ui->ControlsMenu->gameObject());
    }

    // Each line stores one widget twice, in the menu's field and in the fixture's pointer, so a
    // test acts on the very object the menu listens to.
    void BuildSettings(GameObject* o) {
        settings = o->GetComponent<MenuSettings>();
        MenuSettings& m = *settings;
        m.MasterVolumeSlider = master = Slider(o, "OnMasterVolumeChanged");
        m.AlarmsVolumeSlider = alarms = Slider(o, "OnAlarmsVolumeChanged");
        m.CollisionWarnTimeSlider = colWarn = Slider(o, "OnCollisionWarnTimeChanged");
        m.UnitsMeasureSlider = units = Slider(o, "OnUnitsMeasureChanged");
        // Three steps put the stops at 0, 0.5 and 1, one for each units standard.
        units->numberOfSteps = 3;
        m.UISidesOffsetSlider = sides = Slider(o, "OnUISidesOffsetChange");
        m.UITransparencySlider = uiTransp = Slider(o, "OnUITransparencyChange");
        m.UIHUDTransparencySlider = glassTransp = Slider(o, "OnUIHUDTransparencyChange");
        m.HUDTransparencySlider = hudTransp = Slider(o, "OnHUDTransparencyChange");
        m.HUDsColorSlider = hudColor = Slider(o, "OnHUDsColorChange");
        // Must equal the number of entries in HUDColors below: five steps lie 0.25 apart, so each
        // stop falls on one colour.
        hudColor->numberOfSteps = 5;
        m.FPSLimit30Checkbox = fps30 = Box(o, "OnFPSLimit30Checked", kFPSGroup);
        m.FPSLimit40Checkbox = fps40 = Box(o, "OnFPSLimit40Checked", kFPSGroup);
        m.FPSLimit60Checkbox = fps60 = Box(o, "OnFPSLimit60Checked", kFPSGroup);
        m.TerrainBumpCheckbox = bump = Box(o, "OnTerrainBumpChecked");
        m.BlobShadowCheckbox = blob = Box(o, "OnBlobShadowChecked");
        m.UnitsStandardLabel = unitsLabel = Widget<UILabel>(o, "Units");
        m.SpeedUnitLabel = speedLabel = Widget<UILabel>(o, "Speed");
        m.AltitudeUnitLabel = altitudeLabel = Widget<UILabel>(o, "Altitude");
        m.DistanceUnitLabel = distanceLabel = Widget<UILabel>(o, "Distance");
        glass = Widget<UISprite>(o, "Glass");
        // A grey with alpha 0.9 that matches none of the values the tests expect, so a glass the
        // menu failed to colour is noticed. A first start turns it into green with alpha 0.5.
        glass->color = Color(0.2f, 0.2f, 0.2f, 0.9f);
        m.UIHUDGlasses = {glass};
        hud = NewAsset<Material>("HUD");
        hud->SetColor(Color(1, 1, 1, 1));
        m.HUDMaterial = hud;
        // The order matters: slider value times 4 gives the index, so 0 is green, 0.5 is yellow
        // and 1 is white. The tests name the first, third and fifth of these.
        m.HUDColors = {Color(0, 1, 0, 1), Color(0, 1, 1, 1), Color(1, 1, 0, 1), Color(1, 0.5f, 0, 1),
                       Color(1, 1, 1, 1)};
        GameObject* panel = Create("Flavours", o);
        m.CamFlavoursPanel = panel->transform();
        // Six rows for the six table entries. The separator needs its own, because it is shown and
        // moved like a flavour.
        for (size_t i = 0; i < DefaultFlavours().size(); ++i) {
            GameObject* row = Create("Row" + std::to_string(i), panel);
            auto* item = row->AddComponent<CamFlavourItem>();
            item->FlavourLabel = Widget<UILabel>(row, "Label");
            for (const char* name : {"Up", "Down"}) {
                auto* button = Widget<UIButton>(row, name);
                button->eventReceiver = o;
                // Both buttons report to the menu and not to their row; the first letter of the
                // name picks the handler.
                button->functionName = name[0] == 'U' ? "OnCamFlavourMoveUp" : "OnCamFlavourMoveDown";
            }
            rows.push_back(item);
        }
    }

    void BuildControls(GameObject* o) {
        controls = o->GetComponent<MenuControls>();
        MenuControls& m = *controls;
        // Presets already present in the menu are dropped, otherwise the ones added below would
        // come after them and their indices would no longer fit the handlers.
        m.Presets.clear();
        const char* handlers[] = {"OnBeginnerTiltPreset", "OnFullTiltPreset", "OnFullJoystickPreset",
                                  "OnMixedPreset",        "OnCustomPresetA",  "OnCustomPresetB"};
        // Preset, handler and entry in presetBoxes share the index i. The handler list has six
        // names, so NumPresets must not exceed that.
        for (int i = 0; i < MenuControls::NumPresets; ++i) {
            MenuControls::MobileControlPreset p = AuthoredPreset(i);
            UICheckbox* box = Box(o, handlers[i], kPresetGroup);
            box->gameObject()->AddComponent<UIButton>();
            box->gameObject()->AddComponent<BoxCollider>();  // its hit area: a disabled button has none
            // Set before the preset is added, because the list receives a copy and a later change
            // to p would not reach it.
            p.Checkbox = box;
            presetBoxes.push_back(box);
            m.Presets.push_back(p);
        }
        // The two groups stay empty: the widgets below are children of the menu itself, so
        // switching a group on or off doesn't switch them with it.
        m.GroupDesktop = Create("Desktop", o);
        m.GroupMobile = Create("Mobile", o);
        // Input and output are separate groups, so one tick in each can stand at the same time,
        // such as tilt with angular speed. Pitch follows the same pattern with 103 and 104.
        m.RollTiltCheckbox = rollTilt = Box(o, "OnRollTilt", 101);
        m.RollJoystickCheckbox = rollJoystick = Box(o, "OnRollJoystick", 101);
        m.RollAngleCheckbox = rollAngle = Box(o, "OnRollAngle", 102);
        m.RollAngSpeedCheckbox = rollAngSpeed = Box(o, "OnRollAngSpeed", 102);
        m.RollSenseSlider = rollSense = Slider(o, "OnRollSensitivity");
        m.RollSmoothSlider = rollSmooth = Slider(o, "OnRollSmoothness");
        m.PitchTiltCheckbox = pitchTilt = Box(o, "OnPitchTilt", 103);
        m.PitchJoystickInvertedCheckbox = pitchInverted = Box(o, "OnPitchJoystickInverted", 103);
        m.PitchJoystickDirectCheckbox = pitchDirect = Box(o, "OnPitchJoystickDirect", 103);
        m.PitchAngleCheckbox = pitchAngle = Box(o, "OnPitchAngle", 104);
        m.PitchAngSpeedCheckbox = pitchAngSpeed = Box(o, "OnPitchAngSpeed", 104);
        m.PitchElevationCheckbox = pitchElevation = Box(o, "OnPitchElevation", 104);
        m.PitchSenseSlider = pitchSense = Slider(o, "OnPitchSensitivity");
        m.PitchSmoothSlider = pitchSmooth = Slider(o, "OnPitchSmoothness");
        m.KeyboardPitchInvertCheckbox = keyboardInvert = Box(o, "OnPitchInvertedKeyboard");
        keyUp = Widget<UILabel>(o, "KeyUp");
        keyDown = Widget<UILabel>(o, "KeyDown");
        m.KeyboardUpLabels = {keyUp};
        m.KeyboardDownLabels = {keyDown};
        // Belongs to no group, unlike the two joystick boxes that follow, so it can be ticked
        // together with one of them.
        m.SteerTiltCheckbox = steerTilt = Box(o, "OnSteerTilt");
        m.SteerJoystickXAxisCheckbox = steerXAxis = Box(o, "OnSteerJoystickXAxis", 105);
        m.SteerJoystickCircularCheckbox = steerCircular = Box(o, "OnSteerJoystickCircular", 105);
        m.SteerDependCheckbox = steerDepend = Box(o, "OnSteerSpeedDepend");
        m.SteerSmoothCheckbox = steerSmooth = Box(o, "OnSteerSmooth");
        m.SteerSenseSlider = steerSense = Slider(o, "OnSteerSensitivity");
        m.MoveSenseSlider = moveSense = Slider(o, "OnMoveSensitivity");
        m.RotateSenseSlider = rotateSense = Slider(o, "OnRotateSensitivity");
        rollArea = Create("RollGraph", o)->transform();
        // The two areas sit at different places, so dots placed around the wrong one end up at
        // positions a test can tell apart.
        rollArea->SetLocalPosition({-200, -50, 0});
        pitchArea = Create("PitchGraph", o)->transform();
        pitchArea->SetLocalPosition({100, -50, 0});
        // Each graph gets one dot for each point of the curve. The dots share a name and are
        // children of the menu and not of the graph area, so they are told apart by their place in
        // the list.
        for (int i = 0; i < Useful::CurvePoints; ++i) {
            rollDots.push_back(Create("RollDot", o)->transform());
            pitchDots.push_back(Create("PitchDot", o)->transform());
        }
        m.RollGraphArea = rollArea;
        m.PitchGraphArea = pitchArea;
        // The menu's lists are filled in the same order as the fixture's, so index i means the
        // same dot in both.
        for (Transform* t : rollDots) m.RollGraphDots.emplace_back(t);
        for (Transform* t : pitchDots) m.PitchGraphDots.emplace_back(t);
    }

public:
    // Last: built after everything above, which its wake-up fills.
    ShellScene scene;
};

}  // namespace settingstest
