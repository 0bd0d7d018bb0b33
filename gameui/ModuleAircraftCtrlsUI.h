// The player's hands on an aircraft: the roll-and-pitch joystick (a stick or a yoke), the yaw joystick,
// one throttle joystick per engine count (a separate set and a thrust-angle joystick for vertical-thrust
// aircraft), gear, brakes, automatic brakes, reversers, flaps and vertical thrust with their lights and
// labels. It is linked only while the mechanism is the aircraft's physics itself (plain piloting). It also
// carries the contextual buttons: a row whose functions change with the situation, chosen once a second by
// scoring authored candidates.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "gameui/ModuleGameUI.h"

namespace engine {
class Transform;
class TweenPosition;
class UIButton;
class UILabel;
class UISprite;
class UIWidget;
}  // namespace engine

class AircraftCockpit;
class AircraftPhysics;
class AircraftUserInput;
class ButtonGeneric;
class CargoBay;
class CargoHook;
class FlaresChaffs;
class HUDScreensDisplay;
class Interior;
class JATOLSystem;
class MissileDetector;
class ObjectLights;
class ScreenCockpit;
class UIButtonMessage;
class VoJoystick;
class VTOLPhysics;

class ModuleAircraftCtrlsUI : public ModuleGameUI {
public:
    // ---- Contextual buttons: what a candidate does.
    enum class ContextualKind : int {
        ManualBrakes = 10,
        FireWeapon = 20,
        JATOLBoost = 30,
        FlaresChaffs = 40,
        BrakkorMode = 50,
        WeaponMode = 55,
        CargoHook = 65,
        CargoFlat = 85,
        CargoRamp = 90,
        MainDoor = 95,
        StartAllEngines = 110,
        StopAllEngines = 115,
        MainLight = 125,
        ToggleHUDs = 126,
        MissileCam = 129,
        ScreenDTC = 130,
        ScreenMAP = 135,
        ScreenNAV = 140
    };

    // One candidate function of the contextual buttons. Candidates reserved for button 0 come first, then
    // those of button 1 and so on, each in one unbroken run; the free candidates follow, in the order the
    // pass walks them.
    struct ContextualParams {
        static constexpr uint8_t StaticConditionsAlwaysMet = 2;

        std::string Title;   // the button's label
        std::string Symbol;  // the short text on its face
        ContextualKind Kind = ContextualKind::ManualBrakes;
        int Priority = 0;
        int ReducedPriority = 0;
        int ReservedBttnIdx = -1;  // -1: free
        std::string FunctionName;
        bool FunctionHoldPressed = false;  // the button reports press and release

        bool IsAssignedToButtonNow = false;
        uint8_t staticConditionsMet = 0;  // 0 not met, 1 met, 2 always met

        template <class V>
        void Fields(V& v) {
            v("Title", Title);
            v("Symbol", Symbol);
            v("Kind", Kind);
            v("Priority", Priority);
            v("ReducedPriority", ReducedPriority);
            v("ReservedBttnIdx", ReservedBttnIdx);
            v("FunctionName", FunctionName);
            v("FunctionHoldPressed", FunctionHoldPressed);
        }

        bool IsMeetingStaticConditions() const { return staticConditionsMet != 0; }
        // No effect once always met.
        void SetMeetingStaticConditions(bool met);
        void OneTimeInit();
        void ResetChangeableData();
        // prefix + Title, and the prefix's first letter + Symbol.
        std::string GetPrefixedTitleAndSymbol(const std::string& prefix, std::string& symbol) const;
        void EditorCopyDataFrom(const ContextualParams& source);
    };

    // One button of the row.
    struct ContextualButton {
        engine::Ref<ButtonGeneric> Bttn;
        int IdxFirstReservedContextParam = 0;
        int IdxLastReservedContextParam = -1;
        int CrtUsedPriority = -1;          // -1: empty
        float CrtUsedTimeAllowChange = 0;  // game time until which it keeps its candidate; 0: free
        int CrtUsedContextParam = -1;      // the candidate shown, an index of ContextParams

        template <class V>
        void Fields(V& v);

        // 1: score and keep time; 2: also the candidate; 3: also the press record.
        void Reset(int depth);
        // True while still kept; otherwise emptied.
        bool PrepareForUpdate(float timeNow);
        void UpdateBttnParams(const std::string& title, const std::string& symbol, const ContextualParams* c);
        void SetPressedStatus(bool holdPressed, float durationExclusive);
    };

    static constexpr int HeldPriority = 900000;  // a kept button outranks every candidate

    // ---- Authored: flight controls.
    engine::Ref<VoJoystick> RollPitchJoystick;
    engine::Ref<VoJoystick> YawJoystick;
    engine::Ref<VoJoystick> ThrustAngleJoystick;
    engine::Ref<engine::UIWidget> RollPitchStick;
    engine::Ref<engine::UIWidget> RollPitchYoke;
    engine::Ref<engine::UILabel> RollPitchLabel;
    engine::Ref<engine::GameObject> HideShowRollPitchObj;
    engine::Ref<engine::UILabel> HideShowRollPitchLabel;  // its parent is the toggle button
    engine::Ref<engine::GameObject> HiddenJoystick;
    engine::Ref<engine::GameObject> NonPaningAreaRollPitch;
    engine::Ref<engine::GameObject> NonPaningAreaSmaller;
    std::vector<engine::Ref<VoJoystick>> ThrottleJoysticks;  // by engine count - 1
    std::vector<engine::Ref<VoJoystick>> ThrustJoysticks;    // the same for vertical-thrust aircraft
    engine::Ref<engine::UILabel> ThrottleLabel;
    std::vector<engine::Ref<engine::Transform>> EngineBars;  // one per engine, vertical-thrust aircraft
    float EngineBarsScaleAtIdle = 0.2f;
    float EngineBarsScaleFullThrust = 1;
    engine::Ref<UIButtonMessage> GearButton;
    engine::Ref<UIButtonMessage> BrakesButton;
    engine::Ref<UIButtonMessage> AutoBrakesButton;
    engine::Ref<UIButtonMessage> ReversersButton;
    engine::Ref<UIButtonMessage> FlapsDecreaseButton;
    engine::Ref<UIButtonMessage> FlapsIncreaseButton;
    engine::Ref<UIButtonMessage> VTOLThrustButton;
    engine::Ref<engine::TweenPosition> GearLever;
    engine::Ref<engine::UISprite> GearDownSprite;
    engine::Ref<engine::UISprite> GearUnlockSprite;
    engine::Ref<engine::UISprite> ReversersLight;
    engine::Ref<engine::UILabel> AutoBrakesLight;
    engine::Ref<engine::UILabel> VTOLThrustLight;
    engine::Ref<engine::UILabel> FlapsLabel;
    engine::Ref<engine::UILabel> FlapsDecreaseLabel;
    engine::Ref<engine::UILabel> FlapsIncreaseLabel;
    engine::Ref<engine::UIButton> FlapsDecreaseProps;
    engine::Ref<engine::UIButton> FlapsIncreaseProps;
    engine::Ref<engine::GameObject> FlapsContainer;
    float ThrustAngleTransNormalPosX = -298;  // the thrust-angle joystick's parent, joystick shown
    float ThrustAngleTransSidePosX = -124;    // and hidden

    // ---- Authored: contextual buttons.
    std::vector<ContextualParams> ContextParams;
    std::vector<ContextualButton> ContextButtons;
    int ManualBrakeContextParamMinPriority = 20;  // the brakes' score on the ground and stopped
    std::string DoorOpenContextString = "OPEN ";
    std::string DoorCloseContextString = "CLOSE ";
    std::string HookAttachContextString = "ATTACH ";
    std::string HookReleaseContextString = "RELEASE ";

    static constexpr const char* FlapsAutoString = "AUTO\nFLAPS";
    static constexpr const char* FlapsManualString = "MANUAL\nFLAPS";
    static constexpr const char* FlapsFullString = "FLAPS\nFULL";
    static constexpr std::array<const char*, 11> FlapsStrings = {
        "FLAPS\nZERO", "FLAPS\n1", "FLAPS\n2", "FLAPS\n3", "FLAPS\n4", "FLAPS\n5",
        "FLAPS\n6",    "FLAPS\n7", "FLAPS\n8", "FLAPS\n9", "FLAPS\n10"};
    // Beyond the table the step's number is written out, so any number of steps has a name.
    static std::string FlapsString(int index);

    // Named in ModuleAircraftCtrlsUI.cpp, where the widget types are complete.
    template <class V>
    void Fields(V& v);
    static void Messages(engine::MessageTable<ModuleAircraftCtrlsUI>& m);

    // ---- The module's calls.
    void OneTimeInit(PanelGame* panel) override;
    void EnableDisableInput(bool enable, bool inMainMenu) override;
    void LinkTo(engine::Component* mechanism, bool missionOver) override;
    void UpdateUI() override;

    // The panel shows the throttle or the thrust-angle block again: the thumb sits on the aircraft's value.
    void ResetThrottleThumbPos();
    void ResetThrustAngThumbPos();
    void HideShowJoystick(bool mustShow);
    // Brakes, decoys and boost let go.
    void ResetPressAndReleaseOperations();
    void OnHideShowJoystick();
    // The aircraft tells its gear listeners right after a toggle starts.
    void OnGear();

    // ---- Contextual buttons.
    void OneTimeInitContextualButtons();
    void PrepareContextualButtonsOnLink();
    void UpdateContextualButtons();
    void EvaluateStaticContextConditions(ContextualParams& c) const;
    // -1: not offered now.
    int EvaluateDynamicContextConditions(const ContextualParams& c);
    void GetContextVaraibleTexts(const ContextualParams* c, std::string& title, std::string& symbol) const;
    void SetPressedStatusContextualButton(engine::GameObject* senderButton, bool holdPressed,
                                          float durationExclusive);
    // Forces the next frame's pass (tests, and presses kept for no time).
    void RequestContextPass() { timePopulateContextButtons = 0; }
    bool FullContextFunctionality() const { return fullContextFunctionality; }
    int IdxFirstNonReservedContextParam() const { return idxFirstNonReservedContextParam; }
    bool ContextIsGrounded() const { return contextIsGrounded; }
    bool ContextIsStopped() const { return contextIsStopped; }
    bool ContextIsInside() const { return contextIsInside; }
    // The situation the scores read; a pass measures it first.
    void MeasureContextSituation();

    void OnContextualBrakes(engine::GameObject* sender);
    void OnContextualStartEngines(engine::GameObject* sender);
    void OnContextualStopEngines(engine::GameObject* sender);
    void OnContextualJATOL(engine::GameObject* sender);
    void OnContextualHook(engine::GameObject* sender);
    void OnContextualDecoys(engine::GameObject* sender);
    void OnContextualLight(engine::GameObject* sender);
    void OnContextualScreenDTC(engine::GameObject* sender);
    void OnContextualScreenMAP(engine::GameObject* sender);
    void OnContextualScreenNAV(engine::GameObject* sender);
    void OnContextualMissileCam(engine::GameObject* sender);
    void OnContextualFlat(engine::GameObject* sender);
    void OnContextualRamp(engine::GameObject* sender);
    void OnContextualDoor(engine::GameObject* sender);
    void OnContextualHUDs(engine::GameObject* sender);

    AircraftPhysics* Aircraft() const;
    AircraftUserInput* UserInput() const;
    VoJoystick* CrtThrottleJoystick() const;
    bool JoystickHiddenTiltOnly() const { return joystickHiddenTiltOnly; }

private:
    struct RollPitchMode {
        const char* label;
        bool xAxis, yAxis;
        float alpha;
        bool forceVisible;
    };
    RollPitchMode RollPitchModeFor() const;
    bool EngineRuns(int index) const;
    void RouteControls(engine::GameObject* receiver);
    void StepEngines(int& running);
    void StepThrottleAndReversers(int running);
    void StepGearAndBrakes();
    void StepFlaps();
    void StepVerticalThrust();
    void StepThumbs(int running);
    void SetFlapsButton(engine::UIButton* props, engine::UILabel* label, bool enable, const char* text);
    void SetFlapsButton(engine::UIButton* props, engine::UILabel* label, bool enable,
                        const std::string& text);

    // Contextual helpers.
    template <class T>
    bool CanShowScreenUI();
    ScreenCockpit* CrtScreenUI();
    bool ContextMissileLockedOn() const;
    bool CanBoost() const;
    int ContextualButtonOf(const engine::GameObject* senderButton) const;
    const ContextualParams* CandidateOf(const ContextualButton& b) const;

    engine::Ref<AircraftPhysics> aircraft;
    engine::Ref<AircraftUserInput> userInput;
    engine::Ref<VTOLPhysics> vtol;
    engine::Ref<VoJoystick> crtThrottleJoystick;
    bool joystickHiddenTiltOnly = false;

    int numContextButtons = 0;
    int idxFirstNonReservedContextParam = 0;
    bool fullContextFunctionality = false;
    float timePopulateContextButtons = 0;
    engine::Ref<CargoBay> contextCargoBay;
    engine::Ref<CargoHook> contextCargoHook;
    engine::Ref<JATOLSystem> contextJATOL;
    engine::Ref<FlaresChaffs> contextFlaresChaffs;
    engine::Ref<MissileDetector> contextMsslDetector;
    engine::Ref<Interior> contextInterior;
    engine::Ref<ObjectLights> contextLights;
    engine::Ref<AircraftCockpit> contextCockpit;
    engine::Ref<HUDScreensDisplay> contextScreensDisplay;
    engine::Ref<ScreenCockpit> contextCrtScreenUI;
    bool contextCrtScreenCached = false;
    bool contextIsGrounded = false;
    bool contextIsStopped = false;
    bool contextIsInside = false;
};

ENGINE_ENUM(ModuleAircraftCtrlsUI::ContextualKind, {"ManualBrakes", 10}, {"FireWeapon", 20},
            {"JATOLBoost", 30}, {"FlaresChaffs", 40}, {"BrakkorMode", 50}, {"WeaponMode", 55},
            {"CargoHook", 65}, {"CargoFlat", 85}, {"CargoRamp", 90}, {"MainDoor", 95},
            {"StartAllEngines", 110}, {"StopAllEngines", 115}, {"MainLight", 125}, {"ToggleHUDs", 126},
            {"MissileCam", 129}, {"ScreenDTC", 130}, {"ScreenMAP", 135}, {"ScreenNAV", 140});
