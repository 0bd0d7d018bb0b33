// The in-game panel: owns the control modules, the warnings and markers displays and the message box,
// links the modules to whatever the player controls in the running mission, lets the highest claim of the
// modules decide what they operate, switches gameplay off and on around pauses and menus, and keeps the
// player's preferred camera for aircraft and for ground vehicles.
#pragma once
#include <string>
#include <vector>

#include "displays/CamPivot.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/math/Math.h"
#include "flight/ControlStatusUI.h"
#include "foundation/PhysTypeSystem.h"
#include "shell/MenuBase.h"

namespace engine {
class Transform;
class UILabel;
class UIPanel;
class UITweener;
}  // namespace engine

class ButtonGeneric;
class Controllable;
class DrawerShelf;
class FollowCams;
class MarkersDisplay;
class MessageDisplay;
class Mission;
class ModuleAircraftCtrlsUI;
class ModuleCommonUI;
class ModuleGameUI;
class PhysSystem;
class VoSimpleDrag;
class WarningsDisplay;

class PanelGame : public MenuBase {
public:
    enum class UIMechanism : int {
        None = 0,
        AircraftPilot = 1,
        AircraftAutoPilot = 2,
        AircraftSearchCam = 3,
        AircraftAimWeapons = 4,
        VehicleDrive = 11,
        PersonControl = 21
    };
    enum class UIMode : int { Play = 0, EndSuccess = 1, EndFailure = 2, CutScene = 3 };
    enum class UIBlock : int {
        RollPitch = 0,
        Yaw = 1,
        Throttle = 2,
        Brakes = 3,
        AutoBrakes = 4,
        Reverse = 5,
        LandingGear = 6,
        FlapsOrVTOL = 7,
        Cams = 8,
        Info = 9,
        MiscItems = 10,
        PaningArea = 11,
        AuxCtrls = 12,
        MultiDrawer = 13,
        FuelBlock = 14,
        Move = 15,
        Rotate = 16,
        InteractItems = 17,
        ThrustAngle = 18,
        Reserved6 = 19,
        Reserved7 = 20,
        Reserved8 = 21,
        VehicleThrottle = 22,
        TransferCargo = 23,
        MultiDrawerLeft = 24,
        CamsBlock = 25,
        _Switch_ = 255  // a marker of the tutorial's data, never an index
    };
    static constexpr int UIBlockCount = 26;

    // What takes the controls in the player's place: the controller component it finds on the body's
    // object (an AI pilot, an aiming controller). None: the body itself, driven by the player.
    using MechanismType = engine::Component* (*)(const engine::GameObject&);
    template <class T>
    static engine::Component* Mechanism(const engine::GameObject& go) {
        return go.GetComponent<T>();
    }

    // The alpha of touch controls that are shown but do not act.
    static constexpr float DisabledAlpha = 0.6f;
    // The toolkit drops a panel of alpha 0 from its lists: a transparent panel stays just visible.
    static constexpr float MinPanelAlpha = 0.002f;

    // ---- Authored.
    bool ShowMobileControls = false;  // the touch controls also without touch input
    engine::Ref<engine::UIPanel> OwnUIPanel;
    std::vector<engine::Ref<ModuleGameUI>> Modules;  // the order of every module-wide call
    engine::Ref<WarningsDisplay> WarnDisplay;
    engine::Ref<MarkersDisplay> MarkDisplay;
    engine::Ref<MessageDisplay> MsgDisplay;        // the panel's own when unset
    engine::Ref<VoSimpleDrag> PaningArea;          // the full-screen drag area
    engine::Ref<engine::GameObject> SubPanel;      // the play view
    engine::Ref<engine::GameObject> EndContainer;  // the end-of-mission view
    engine::Ref<engine::UILabel> FinishLabel;
    engine::Ref<engine::Transform> AnchorLeft;
    engine::Ref<engine::Transform> AnchorRight;
    std::vector<engine::Ref<engine::Transform>> AnchoredBottomItems;
    engine::Color ColorNormal = engine::Color::white;
    // What the registry's colour shortcuts give before a panel exists.
    static constexpr engine::Color DefaultColorSelected = engine::Color::white;
    static constexpr engine::Color DefaultColorWarning = engine::Color::yellow;
    static constexpr engine::Color DefaultColorBad = engine::Color::red;
    engine::Color ColorSelected = DefaultColorSelected;
    engine::Color ColorWarning = DefaultColorWarning;
    engine::Color ColorBad = DefaultColorBad;
    engine::Ref<engine::UILabel> FPSLabel;
    engine::Ref<engine::UILabel> DebugLabel;
    std::vector<engine::Ref<engine::GameObject>> UIBlocks;  // by UIBlock
    // The camera information block.
    engine::Ref<engine::UILabel> CamLabel;
    engine::Ref<engine::UILabel> CamNameLabel;
    engine::Ref<DrawerShelf> CamInfoDrawer;  // retracted on every link
    engine::Ref<engine::Transform> CamSetDefaultBttn;
    engine::Ref<ButtonGeneric> CamSetZoomModeBttn;
    engine::Ref<ButtonGeneric> CamSetLookAtPointBttn;
    float CamBttnOffsetX = 64;  // a customisation button's x when a second one stands beside it
    float CamBttnTopY = 18;
    float CamBttnBottomY = -38;

    // Named in PanelGame.cpp, where the referenced types are complete.
    template <class V>
    void Fields(V& v);
    static void Messages(engine::MessageTable<PanelGame>& m);

    engine::UICheckbox* GetMenuCheckbox() override { return nullptr; }
    // Called by the UI manager when it starts; the panel registers here, not when created, and sets up its
    // displays, once.
    virtual void OneTimeInit();
    // After a successful mission link: every module's AfterLinkToMission.
    virtual void InitiateModesOnLinkToMission();
    // The relink of a change of mode by physics system.
    virtual void ExecuteChangeModeByPhysSystem(int controllableIdx, MechanismType mechanismType);
    void Update() override;

    // ---- Linking.
    // Attach to a mission, or detach with none. Menu and viewer missions only get the camera on their body.
    // The warnings of the mission's controllables go to the warnings display; with no mission the display
    // and the markers are cleared.
    void LinkToMission(Mission* mission);
    // Hands control to entry idxControllable of the mission's controllables (-1: keep the current one) and
    // relinks every module; a mechanism type hands the body to that controller instead of the player.
    // False when the panel does not stay linked (menu and viewer missions).
    bool LinkToControllable(int idxControllable, MechanismType mechanismType);
    // A module's claim: the highest claim of a link wins.
    void SetCurrentUIMechanism(UIMechanism uiMechanism, bool useSpecialCamViews);
    UIMechanism CrtUIMechanism() const { return crtUIMechanism; }
    bool CrtUIMechanismUsesSpecialCams() const { return crtUIMechanismUsesSpecialCams; }

    // Boarding, leaving or remote take-over: a fade, and the relink on the next frame.
    void StartChangeModeByPhysSystem(PhysSystem* physSystem, CamPivot::Flavour camFlavour);

    // ---- Gameplay and the interface.
    void EnableDisableGameplay(bool enable, bool inMainMenu, bool adjustCamera);
    void EnableDisableGameUI(UIMode mode);
    void EnableDisableAircraftUI(ControlStatusUI stateUI);
    void AdjustAnchors(float newSidesOffset);
    // With a parent: every toolkit panel below it; without: the panel's own, only after a change.
    void RefreshUIPanelsOpacity(engine::Transform* parent);
    float UIAlpha() const { return uiAlpha; }
    void SetUIAlpha(float value);
    // The drawers of the panel's own tweens.
    void ToggleDrawer(engine::UITweener* drawer);
    void OnDrawerTweenComplete(engine::UITweener* drawer);
    // Button handler: hands the body of mission object 0 to its AI and back.
    void OnTestAI();

    // ---- Cameras.
    CamPivot::Flavour GetStoredCamFlavour(PhysTypeSystem physType) const;
    void SetStoredCamFlavour(CamPivot::Flavour camFlavour, PhysTypeSystem physType);
    // None: the mission's current controllable. Invalid: the stored flavour for its type.
    void ResetCamViews(Controllable* crtControllable, CamPivot::Flavour flavour, CamPivot::Grouping group);
    // Invalid: the next camera of the cycle.
    void ChangeCamera(CamPivot::Flavour camFlavour);
    void OnNextCamera();
    // The camera's name and the buttons its view allows.
    void RefreshCamInfo();
    // The layout of the customisation buttons for what the view allows (cstm2 stands beside cstm1).
    void ShowCamCustomizations(bool allowed, CamPivot::Customize cstm1, CamPivot::Customize cstm2);
    void RefreshCamZoomModeLabel();
    void RefreshCamLookAtPointLabel();
    void OnCamPivotReset();
    void OnCamPivotZoomMode();
    void OnCamPivotLookAtPoint();
    // After the aiming module set a special camera; a receiver takes the camera drags from then on.
    void ResetCamViewsAfterSpecialCameraSet(engine::GameObject* paningAreaReceiver);

    // ---- Look-ups.
    template <class T>
    T* GetModule() const {
        for (const auto& m : Modules)
            if (T* t = dynamic_cast<T*>(m.get())) return t;
        return nullptr;
    }
    // The body of the first controllable of the mission, in list order, that is a T.
    template <class T>
    T* FindControllablePhysSystem() const {
        for (PhysSystem* p : ControllablePhysSystems())
            if (T* t = dynamic_cast<T*>(p)) return t;
        return nullptr;
    }
    Mission* LinkedMission() const;
    bool HasBeenLinkedToMission() const { return mission.object() != nullptr; }
    FollowCams* Cams() const;
    ModuleCommonUI* ModuleCommon() const;
    ModuleAircraftCtrlsUI* ModuleAircraftCtrls() const;
    // Forwarded to the common module: false, and the current body, without one.
    bool IsRemoteInUse() const;
    PhysSystem* GetDirectCtrlPhys() const;
    UIMode CrtUIMode() const { return uiMode; }
    ControlStatus InputPrevState() const { return inputPrevState; }
    float FPS() const { return fps; }

protected:
    engine::Ref<Mission> mission;
    engine::Ref<FollowCams> cams;
    ControlStatus inputPrevState = ControlStatus::Paused;

private:
    engine::Routine ChangeModeByPhysSystem(engine::Ref<PhysSystem> physSystem, CamPivot::Flavour camFlavour);
    std::vector<PhysSystem*> ControllablePhysSystems() const;
    void ShowBlock(UIBlock block, bool show);
    bool BlockShown(UIBlock block) const;
    void CamStepOnGameplay(bool enable, bool inMainMenu);
    void StepFrameRate();

    UIMechanism crtUIMechanism = UIMechanism::None;
    bool crtUIMechanismUsesSpecialCams = false;
    UIMode uiMode = UIMode::Play;
    engine::Ref<ModuleCommonUI> moduleCommon;
    engine::Ref<ModuleAircraftCtrlsUI> moduleAircraftCtrls;
    CamPivot::Flavour storedCamFlavourAircraft = CamPivot::Flavour::Forward_Floating;
    CamPivot::Flavour storedCamFlavourVehicle = CamPivot::Flavour::Forward_Floating;
    int frameCount = 0;
    float timePile = 0;
    float fps = 0;
    float updateRateInv = 0.25f;  // s of real time between two frame-rate figures
    float uiAlpha = 1;
    bool uiAlphaDirty = false;
    void LinkWarnings(Mission* mission);
};

ENGINE_ENUM(PanelGame::UIMechanism, {"None", 0}, {"AircraftPilot", 1}, {"AircraftAutoPilot", 2},
            {"AircraftSearchCam", 3}, {"AircraftAimWeapons", 4}, {"VehicleDrive", 11}, {"PersonControl", 21});
ENGINE_ENUM(PanelGame::UIMode, {"Play", 0}, {"EndSuccess", 1}, {"EndFailure", 2}, {"CutScene", 3});
ENGINE_ENUM(PanelGame::UIBlock, {"RollPitch", 0}, {"Yaw", 1}, {"Throttle", 2}, {"Brakes", 3},
            {"AutoBrakes", 4}, {"Reverse", 5}, {"LandingGear", 6}, {"FlapsOrVTOL", 7}, {"Cams", 8},
            {"Info", 9}, {"MiscItems", 10}, {"PaningArea", 11}, {"AuxCtrls", 12}, {"MultiDrawer", 13},
            {"FuelBlock", 14}, {"Move", 15}, {"Rotate", 16}, {"InteractItems", 17}, {"ThrustAngle", 18},
            {"Reserved6", 19}, {"Reserved7", 20}, {"Reserved8", 21}, {"VehicleThrottle", 22},
            {"TransferCargo", 23}, {"MultiDrawerLeft", 24}, {"CamsBlock", 25}, {"_Switch_", 255});
