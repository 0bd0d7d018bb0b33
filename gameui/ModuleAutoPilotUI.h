// The control module through which the player flies an aircraft by autopilot: every gesture becomes a call
// on the aircraft's AI pilot (speed, altitude and heading drags, stabilise, loiter, hover, route,
// auto-return, landing at a chosen or the nearest airport, taxi, take-off), and lamps and label colours
// show what the AI does. It has an airborne face and a ground face, following whether the aircraft flies.
#pragma once
#include <string>

#include "flight/VoSimpleDrag.h"
#include "foundation/Useful.h"
#include "gameui/ModuleGameUI.h"

namespace engine {
class Transform;
class UILabel;
class UISprite;
}  // namespace engine

class AircraftAIInput;
class AircraftPhysics;
class Airport;
class VTOLAIInput;

class ModuleAutoPilotUI : public ModuleGameUI {
public:
    static constexpr float RefreshParametricPathTime = 0.8f;  // s after the last altitude or heading drag
    static constexpr float StabilizeLookAhead = 2.5f;         // s of the vertical speed kept on stabilising
    // A re-read value sits a hair under its step after the unit conversions; this much of a step still
    // counts as the whole step.
    static constexpr float StepTolerance = 1e-3f;
    static constexpr float DefaultSpeedIncrementKMH = 10;
    static constexpr float DefaultSpeedIncrementOther = 5;
    static constexpr float DefaultSpeedDragDelta = 0.01f;
    static constexpr float DefaultAltIncrementM = 100;
    static constexpr float DefaultAltIncrementFT = 300;
    static constexpr float DefaultAltDragDelta = 0.01f;
    static constexpr float DefaultHeadingIncrement = 5;
    static constexpr float DefaultHeadingDragDelta = 0.005f;

    engine::Ref<engine::GameObject> ContModulesAirborne;
    engine::Ref<engine::GameObject> ContModulesGround;
    engine::Ref<engine::Transform> SpeedModule;
    engine::Ref<engine::Transform> SpeedModulePivot;
    engine::Ref<engine::UILabel> SpeedValLabel;
    engine::Ref<engine::UILabel> SpeedUnitLabel;
    engine::Ref<engine::UISprite> SpeedLightOn;
    float SpeedIncrementKMH = DefaultSpeedIncrementKMH;
    float SpeedIncrementOther = DefaultSpeedIncrementOther;
    float SpeedDragDelta = DefaultSpeedDragDelta;
    engine::Ref<engine::Transform> AltModule;
    engine::Ref<engine::Transform> AltModulePivot;
    engine::Ref<engine::UILabel> AltValLabel;
    engine::Ref<engine::UILabel> AltUnitLabel;
    engine::Ref<engine::UISprite> AltLightOn;
    float AltIncrementM = DefaultAltIncrementM;
    float AltIncrementFT = DefaultAltIncrementFT;
    float AltDragDelta = DefaultAltDragDelta;
    float MinAltitudeAllowed = 100;  // m
    engine::Ref<engine::UILabel> HeadingNumericLabel;
    engine::Ref<engine::UILabel> HeadingCardinalLabel;
    engine::Ref<engine::UISprite> HeadingLightOn;
    float HeadingIncrement = DefaultHeadingIncrement;  // degrees
    float HeadingDragDelta = DefaultHeadingDragDelta;
    engine::Ref<engine::Transform> StabilizeButton;
    engine::Ref<engine::Transform> StabilizeButtonPivot;
    engine::Ref<engine::Transform> LoiterButton;
    engine::Ref<engine::Transform> LoiterButtonPivot;
    engine::Ref<engine::UISprite> LoiterLightOn;
    engine::Ref<engine::Transform> HoverButton;
    engine::Ref<engine::UISprite> HoverLightOn;
    engine::Ref<engine::Transform> VertLandButton;
    engine::Ref<engine::UISprite> VertLandLightOn;
    engine::Ref<engine::Transform> VertTakeoffButton;
    engine::Ref<engine::GameObject> ContainerAirborne;
    engine::Ref<engine::GameObject> ContainerGround;
    engine::Ref<engine::UISprite> FollowRouteLightOn;
    engine::Ref<engine::UISprite> AutoReturnLightOn;
    engine::Ref<engine::UILabel> LandAirportLabel;
    engine::Ref<engine::UILabel> TaxiDestLabel;
    engine::Ref<engine::UILabel> TakeoffPosLabel;
    engine::Color ActiveColor = engine::Color::white;
    engine::Color InactiveColor = engine::Color::grey;

    template <class V>
    void Fields(V& v);
    static void Messages(engine::MessageTable<ModuleAutoPilotUI>& m);

    // ---- Pure rules.
    // The whole steps of a value, a hair of tolerance under each step.
    static float ShownValue(float value, float step);
    // Turns a drag message into whole steps, keeping the remainder in crtDelta; Ended clears it.
    static int Drag(const VoSimpleDrag::DragData& dragData, float dragDelta, float& crtDelta, bool vertical);
    // The warning a refused taxi or take-off raises.
    static WarningsDisplay::WarnType TaxiWarning(int apTaxiResult);

    // ---- The module.
    void OneTimeInit(PanelGame* panel) override;
    void EnableDisableInput(bool enable, bool inMainMenu) override;
    void LinkTo(engine::Component* mechanism, bool missionOver) override;
    void UpdateUI() override;

    virtual void LinkOpStep1Prep();
    virtual void LinkOpStep2Vtol();
    virtual void LinkOpStep3RefreshStatus();
    virtual void SwitchUsableInFlight(bool usable);
    virtual void ShowActiveStatus(bool speed, bool alt, bool heading, bool loiter, bool hover, bool route,
                                  bool land, bool vland);
    virtual void ShowActiveStatusGnd(bool taxi, bool takeoff);
    virtual void OnAPChangedNotification();

    bool IsInactive() const { return aircraftAI.object() == nullptr; }
    AircraftAIInput* AI() const { return aircraftAI.get(); }
    bool UsableInFlight() const { return apUsableInFlight; }
    float PendingRefreshTime() const { return refreshParametricPathTimer; }
    int IdxTargetAirport() const { return idxTargetAirport; }
    int IdxTargetRunwayDir() const { return idxTargetRunwayDir; }
    int IdxTargetDestType() const { return idxTargetDestType; }
    int IdxTargetDestSpot() const { return idxTargetDestSpot; }
    bool SpeedLampOn() const { return speedLampOn; }
    bool AltitudeLampOn() const { return altitudeLampOn; }
    bool HeadingLampOn() const { return headingLampOn; }

    void RefreshSpeed(int numIncrements, float resetToSpeed);
    void RefreshAltitude(int numIncrements, float resetToAlt, bool changeAIParam);
    void RefreshHeading(float newHeading);
    void RefreshMultipleInfoNoChange(bool inFlight, bool afterFlightSwitch, bool speedAltHead);
    void WarnNotUsable(WarningsDisplay::WarnType warning) const { DisplayWarning(warning); }
    void LinkOperations();
    void UnlinkOperations();

    void ShowSpeedActiveStatus(bool active);
    void ShowAltitudeActiveStatus(bool active);
    void ShowHeadingActiveStatus(bool active);
    void ShowLoiterActiveStatus(bool active);
    void ShowHoverActiveStatus(bool active);
    void ShowFollowRouteActiveStatus(bool active);
    void ShowLandActiveStatus(bool active);
    void ShowVLandActiveStatus(bool active);
    void ShowTaxiActiveStatus(bool active);
    void ShowTakeoffActiveStatus(bool active);

    // ---- Airborne controls.
    void OnAPSpeed(VoSimpleDrag::DragData dragData);
    void OnAPAltitude(VoSimpleDrag::DragData dragData);
    void OnAPHeading(VoSimpleDrag::DragData dragData);
    void OnAPStabilize(engine::GameObject* sender);
    void OnAPToggleLoiter();
    void OnAPToggleHover();
    void OnAPToggleLandVert();
    void OnAPFollowRoute();
    void OnAPToggleAutoReturn();
    void OnAPSetRoute();
    void OnAPToggleVertTakeoff();

    // ---- Targets: landing, taxi and take-off.
    void RefreshTargetAirport(Airport* targetAirport, bool refreshTakeoffPosLabel);
    Useful::DualDataInt RefreshTargetRunway(Airport* targetAirport, bool refreshTakeoffPosLabel);
    // None when the airport has no such category (the label then shows "-").
    int RefreshTargetDestType(Airport* targetAirport);
    bool IdentifyAndShowActiveStatusGnd(bool forTaxi, bool forTakeoff);
    void RefreshLandingInfo();
    void OnAPLandNear();
    void OnAPToggleLanding();
    void OnAPChangeAirport();
    void OnAPChangeLndgRunway();
    void OnAPTaxi();
    void OnAPChangeTaxiDest();
    void OnAPChangeTaxiSpot();
    void OnAPTakeoff();
    void OnAPChangeTakeoffRunway();
    void OnAPHaltResumeTaxiing();

protected:
    static void Indicate(engine::UILabel* a, engine::UILabel* b, engine::UISprite* lamp, bool active,
                         engine::Color on, engine::Color off);
    void StepDeferredRefresh(float dt);
    // The airborne face's frame: shown after a lift-off with the targets re-read, the deferred path
    // refresh, the altitude lamp off during a landing, the speed lamp following the AI.
    void StepAirborne();
    // The AI's altitude target less its path pivot's offset: what the player chose.
    float AIAltitudeShown() const;
    static Airport* AirportAt(int index);
    static int AirportIndex(const Airport* airport);
    Airport* AITargetAirport() const;
    bool OnGround() const;

    engine::Ref<AircraftAIInput> aircraftAI;
    engine::Ref<AircraftPhysics> aircraftPhys;
    engine::Ref<VTOLAIInput> vtolAI;
    bool apUsableInFlight = false;
    int idxTargetAirport = -1;
    int idxTargetRunwayDir = 0;
    int idxTargetDestType = 0;
    int idxTargetDestSpot = 0;
    float speedCrtDragDelta = 0, altCrtDragDelta = 0, headingCrtDragDelta = 0;
    float speedFloating = 0, altFloating = 0;
    float refreshParametricPathTimer = 0;
    int refreshImportance = 0;  // 0 nothing pending, 1 rebuild the path, 2 refresh only the altitude
    bool refreshDestroyTransitData = false;
    bool speedLampOn = false, altitudeLampOn = false, headingLampOn = false;
};
