/*
 * Turns the player's drags and button presses into orders for the aircraft's AI pilot and shows in
 * labels and lamps what that pilot is doing. Linking takes over the pilot and brings the panel
 * into step; after that UpdateUI swaps the airborne and ground blocks as the aircraft takes off or
 * lands. Altitude and heading drags change the pilot's values at once but only arm a timer for the
 * costlier path update. Landing, taxiing and takeoff work from kept target indices, which the
 * refresh methods bring back into range before they are used.
 */
#include "gameui/ModuleAutoPilotUI.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "ai/AircraftAIInput.h"
#include "ai/VTOLAIInput.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/text/Format.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UISprite.h"
#include "flight/AircraftPhysics.h"
#include "missions/Mission.h"
#include "shell/UIManager.h"
#include "world/Airport.h"
#include "world/Runway.h"
#include "world/WorldContainer.h"

ENGINE_COMPONENT(ModuleAutoPilotUI);

using Warn = WarningsDisplay::WarnType;
using TaxiResult = AircraftAIInput::APTaxiResult;

template <class V>
void ModuleAutoPilotUI::Fields(V& v) {
    ModuleGameUI::Fields(v);
    v("ContModulesAirborne", ContModulesAirborne);
    v("ContModulesGround", ContModulesGround);
    v("SpeedModule", SpeedModule);
    v("SpeedModulePivot", SpeedModulePivot);
    v("SpeedValLabel", SpeedValLabel);
    v("SpeedUnitLabel", SpeedUnitLabel);
    v("SpeedLightOn", SpeedLightOn);
    v("SpeedIncrementKMH", SpeedIncrementKMH);
    v("SpeedIncrementOther", SpeedIncrementOther);
    v("SpeedDragDelta", SpeedDragDelta);
    v("AltModule", AltModule);
    v("AltModulePivot", AltModulePivot);
    v("AltValLabel", AltValLabel);
    v("AltUnitLabel", AltUnitLabel);
    v("AltLightOn", AltLightOn);
    v("AltIncrementM", AltIncrementM);
    v("AltIncrementFT", AltIncrementFT);
    v("AltDragDelta", AltDragDelta);
    v("MinAltitudeAllowed", MinAltitudeAllowed);
    v("HeadingNumericLabel", HeadingNumericLabel);
    v("HeadingCardinalLabel", HeadingCardinalLabel);
    v("HeadingLightOn", HeadingLightOn);
    v("HeadingIncrement", HeadingIncrement);
    v("HeadingDragDelta", HeadingDragDelta);
    v("StabilizeButton", StabilizeButton);
    v("StabilizeButtonPivot", StabilizeButtonPivot);
    v("LoiterButton", LoiterButton);
    v("LoiterButtonPivot", LoiterButtonPivot);
    v("LoiterLightOn", LoiterLightOn);
    v("HoverButton", HoverButton);
    v("HoverLightOn", HoverLightOn);
    v("VertLandButton", VertLandButton);
    v("VertLandLightOn", VertLandLightOn);
    v("VertTakeoffButton", VertTakeoffButton);
    v("ContainerAirborne", ContainerAirborne);
    v("ContainerGround", ContainerGround);
    v("FollowRouteLightOn", FollowRouteLightOn);
    v("AutoReturnLightOn", AutoReturnLightOn);
    v("LandAirportLabel", LandAirportLabel);
    v("TaxiDestLabel", TaxiDestLabel);
    v("TakeoffPosLabel", TakeoffPosLabel);
    v("ActiveColor", ActiveColor);
    v("InactiveColor", InactiveColor);
}
template void ModuleAutoPilotUI::Fields(engine::FieldVisitor&);

// Senders reach the handlers through these strings, so changing one here means changing it in
// whatever sends it.
void ModuleAutoPilotUI::Messages(engine::MessageTable<ModuleAutoPilotUI>& m) {
    m.On("OnAPSpeed", &ModuleAutoPilotUI::OnAPSpeed);
    m.On("OnAPAltitude", &ModuleAutoPilotUI::OnAPAltitude);
    m.On("OnAPHeading", &ModuleAutoPilotUI::OnAPHeading);
    m.On("OnAPStabilize", &ModuleAutoPilotUI::OnAPStabilize);
    m.On("OnAPToggleLoiter", &ModuleAutoPilotUI::OnAPToggleLoiter);
    m.On("OnAPToggleHover", &ModuleAutoPilotUI::OnAPToggleHover);
    m.On("OnAPToggleLandVert", &ModuleAutoPilotUI::OnAPToggleLandVert);
    m.On("OnAPFollowRoute", &ModuleAutoPilotUI::OnAPFollowRoute);
    m.On("OnAPToggleAutoReturn", &ModuleAutoPilotUI::OnAPToggleAutoReturn);
    m.On("OnAPSetRoute", &ModuleAutoPilotUI::OnAPSetRoute);
    m.On("OnAPToggleVertTakeoff", &ModuleAutoPilotUI::OnAPToggleVertTakeoff);
    m.On("OnAPLandNear", &ModuleAutoPilotUI::OnAPLandNear);
    m.On("OnAPToggleLanding", &ModuleAutoPilotUI::OnAPToggleLanding);
    m.On("OnAPChangeAirport", &ModuleAutoPilotUI::OnAPChangeAirport);
    m.On("OnAPChangeLndgRunway", &ModuleAutoPilotUI::OnAPChangeLndgRunway);
    m.On("OnAPTaxi", &ModuleAutoPilotUI::OnAPTaxi);
    m.On("OnAPChangeTaxiDest", &ModuleAutoPilotUI::OnAPChangeTaxiDest);
    m.On("OnAPChangeTaxiSpot", &ModuleAutoPilotUI::OnAPChangeTaxiSpot);
    m.On("OnAPTakeoff", &ModuleAutoPilotUI::OnAPTakeoff);
    m.On("OnAPChangeTakeoffRunway", &ModuleAutoPilotUI::OnAPChangeTakeoffRunway);
    m.On("OnAPHaltResumeTaxiing", &ModuleAutoPilotUI::OnAPHaltResumeTaxiing);
    m.On("OnAPChangedNotification", &ModuleAutoPilotUI::OnAPChangedNotification);
}

// ---- Pure rules.

float ModuleAutoPilotUI::ShownValue(float value, float step) {
    // Written so that zero, a negative step and NaN all return the value unrounded instead of
    // dividing by it.
    if (!(step > 0)) return value;
    // Cuts toward zero to a whole number of steps: with step 10, 497 is shown as 490. The small
    // tolerance, signed like the value, catches values that unit conversion left a hair under a
    // step, so 499.9999 shows as 500 and not 490.
    return step * std::trunc(value / step + (value >= 0 ? StepTolerance : -StepTolerance));
}

// Turns drag movement into whole steps and keeps the rest in crtDelta for the next call, so slow
// drags are not lost. With a distance of 20, a move of 15 gives no step; another 15 makes 30,
// which gives one step and leaves 10. Negative movement works the same way with negative steps.
int ModuleAutoPilotUI::Drag(const VoSimpleDrag::DragData& dragData, float dragDelta, float& crtDelta,
                            bool vertical) {
    if (dragData.Flag == VoSimpleDrag::DragFlag::Ended) {
        // The rest is dropped at the end of a drag, so the next one starts from nothing.
        crtDelta = 0;
        return 0;
    }
    if (dragData.Flag != VoSimpleDrag::DragFlag::Normal || !(dragDelta > 0)) return 0;
    crtDelta += vertical ? dragData.DeltaY : dragData.DeltaX;
    const int n = static_cast<int>(std::trunc(crtDelta / dragDelta));
    if (n != 0) crtDelta -= static_cast<float>(n) * dragDelta;
    return n;
}

// The default also catches Success, so the caller must have ruled that out first, as OnAPTaxi
// does.
WarningsDisplay::WarnType ModuleAutoPilotUI::TaxiWarning(int apTaxiResult) {
    switch (static_cast<TaxiResult>(apTaxiResult)) {
        case TaxiResult::NoParkingSpot:
            return Warn::AutoPilotNoParkingSpot;
        case TaxiResult::Obstructed:
            return Warn::AutoPilotObstructed;
        case TaxiResult::TooFarOff:
            return Warn::AutoPilotTooFarOffTaxiway;
        case TaxiResult::NotInPerimeter:
            return Warn::AutoPilotNotInPerimeter;
        default:
            return Warn::AutoPilotCantFindPath;
    }
}

// ---- Set-up and links.

void ModuleAutoPilotUI::OneTimeInit(PanelGame* panel) {
    ModuleGameUI::OneTimeInit(panel);
    // A step or drag distance of 0 would never step, or divide by zero: said once, and the default used.
    auto mend = [this](float& value, float fallback, const char* what) {
        // NaN fails this test as well and is replaced along with zero and negative values.
        if (value > 0) return;
        engine::Log::Debug("{}: {} {} is not a step; using {}", name(), what, value, fallback);
        value = fallback;
    };
    mend(SpeedIncrementKMH, DefaultSpeedIncrementKMH, "SpeedIncrementKMH");
    mend(SpeedIncrementOther, DefaultSpeedIncrementOther, "SpeedIncrementOther");
    mend(SpeedDragDelta, DefaultSpeedDragDelta, "SpeedDragDelta");
    mend(AltIncrementM, DefaultAltIncrementM, "AltIncrementM");
    mend(AltIncrementFT, DefaultAltIncrementFT, "AltIncrementFT");
    mend(AltDragDelta, DefaultAltDragDelta, "AltDragDelta");
    mend(HeadingIncrement, DefaultHeadingIncrement, "HeadingIncrement");
    mend(HeadingDragDelta, DefaultHeadingDragDelta, "HeadingDragDelta");
}

// When input comes back outside the main menu, speed and altitude are written again from the
// pilot's own values. Both refreshes read the current units, so a change of units made meanwhile
// shows at once.
void ModuleAutoPilotUI::EnableDisableInput(bool enable, bool inMainMenu) {
    if (!enable || inMainMenu || IsInactive()) return;
    RefreshSpeed(0, aircraftAI->APSpeed);
    RefreshAltitude(0, AIAltitudeShown(), true);
}

// Any mechanism that is not an AI pilot, null included, unlinks the module.
void ModuleAutoPilotUI::LinkTo(engine::Component* mechanism, bool /*missionOver*/) {
    aircraftAI = dynamic_cast<AircraftAIInput*>(mechanism);
    if (aircraftAI)
        LinkOperations();
    else
        UnlinkOperations();
}

// The order matters. The aircraft must be known before OnGround is asked, since a missing one
// counts as on the ground. The vertical-thrust pilot must be known before the lamps that read its
// hover flag, and the final status comes last because it reads the path that stabilizing may just
// have set.
void ModuleAutoPilotUI::LinkOperations() {
    LinkOpStep1Prep();
    if (!aircraftAI) {
        engine::Log::Debug("{}: no AI pilot to fly the aircraft; left unlinked", name());
        UnlinkOperations();
        return;
    }
    ShowContainers(true);
    // Moves a block under this module's own pivot and centres it there. A missing block or pivot
    // is skipped.
    auto place = [](const engine::Ref<engine::Transform>& block,
                    const engine::Ref<engine::Transform>& pivot) {
        engine::Transform* b = block.get();
        engine::Transform* p = pivot.get();
        if (!b || !p) return;
        b->SetParent(p, false);
        b->SetLocalPosition(engine::Vector3::zero);
    };
    place(SpeedModule, SpeedModulePivot);
    place(AltModule, AltModulePivot);
    place(StabilizeButton, StabilizeButtonPivot);
    place(LoiterButton, LoiterButtonPivot);
    AircraftAIInput* ai = aircraftAI.get();
    aircraftPhys = ai->GetComponent<AircraftPhysics>();
    SwitchUsableInFlight(!OnGround());
    LinkOpStep2Vtol();
    refreshDestroyTransitData = false;
    // A pilot already on autopilot keeps its path and only has its values shown. The flag is
    // passed twice so that speed and altitude are read again in flight, while on the ground only
    // the two ground lamps are cleared.
    if (ai->AutoPilotMode) {
        RefreshMultipleInfoNoChange(apUsableInFlight, apUsableInFlight, false);
    } else {
        ai->AutoPilotMode = true;
        // A pilot just switched on needs something to fly, so it holds the present flight. The
        // null sender marks a call from code: no click sound, and no warning on the ground.
        OnAPStabilize(nullptr);
    }
    LinkOpStep3RefreshStatus();
}

void ModuleAutoPilotUI::UnlinkOperations() {
    // Cleared only while it still names this object, so another module that has claimed the pilot
    // since keeps its claim.
    if (AircraftAIInput* ai = aircraftAI.get())
        if (ai->ExtModuleUI.get() == gameObject()) ai->ExtModuleUI = nullptr;
    aircraftAI = nullptr;
    aircraftPhys = nullptr;
    vtolAI = nullptr;
    ShowContainers(false);
}

void ModuleAutoPilotUI::LinkOpStep1Prep() {
    SetCurrentUIMechanism(PanelGame::UIMechanism::AircraftAutoPilot, false);
}

// The hover, vertical landing and vertical takeoff buttons exist for the player only when the
// pilot is a vertical-thrust one. Every later handler for them also checks vtolAI.
void ModuleAutoPilotUI::LinkOpStep2Vtol() {
    vtolAI = dynamic_cast<VTOLAIInput*>(aircraftAI.get());
    const bool vtol = vtolAI.get() != nullptr;
    for (const auto* button : {&HoverButton, &VertLandButton, &VertTakeoffButton})
        if (engine::Transform* t = button->get()) t->gameObject()->SetActive(vtol);
}

void ModuleAutoPilotUI::LinkOpStep3RefreshStatus() {
    AircraftAIInput* ai = aircraftAI.get();
    // From here the pilot holds this object as its external module.
    ai->ExtModuleUI = gameObject();
    Indicate(nullptr, nullptr, AutoReturnLightOn.get(), ai->CanAutoReturn, ActiveColor, InactiveColor);
    int idxRunway = -1, dir = -1;
    Airport* airport = ai->DecideTargetAirport(idxRunway, dir, false);
    // Runway and direction share one index, twice the runway plus 0 for the main or 1 for the back
    // direction: runway 3 backwards is 7. A negative direction counts as main, and with no runway
    // decided the earlier choice stays.
    if (idxRunway >= 0) idxTargetRunwayDir = 2 * idxRunway + std::max(0, dir);
    RefreshTargetAirport(airport, true);
    RefreshTargetDestType(airport);
    if (apUsableInFlight) {
        ShowAltitudeActiveStatus(!ai->IsLanding());
        // The heading lamp is lit only when none of the other paths steers the aircraft.
        ShowHeadingActiveStatus(!ai->IsCheckpointPath() && !ai->IsCruisingOrLanding() && !ai->IsLoiterPath());
        ShowFollowRouteActiveStatus(ai->IsCheckpointPath());
        ShowLandActiveStatus(ai->IsCruisingOrLanding());
        ShowLoiterActiveStatus(ai->IsLoiterPath());
    } else {
        // On the ground a lamp lights only if the pilot is already heading for the target now
        // selected.
        IdentifyAndShowActiveStatusGnd(true, true);
    }
}

// The flag records which set of blocks is shown, not where the aircraft is. UpdateUI compares the
// two and switches when they differ.
void ModuleAutoPilotUI::SwitchUsableInFlight(bool usable) {
    apUsableInFlight = usable;
    for (const auto* go : {&ContModulesAirborne, &ContainerAirborne})
        if (engine::GameObject* g = go->get()) g->SetActive(usable);
    for (const auto* go : {&ContModulesGround, &ContainerGround})
        if (engine::GameObject* g = go->get()) g->SetActive(!usable);
}

// A missing aircraft counts as on the ground. Airborne handlers that pass this test can therefore
// use aircraftPhys without checking it again.
bool ModuleAutoPilotUI::OnGround() const {
    const AircraftPhysics* ap = aircraftPhys.get();
    return !ap || !ap->IsAirborne();
}

// The pilot's altitude contains an offset that the player must not see; it is taken out here and
// RefreshAltitude puts it back when it writes the pilot's value.
float ModuleAutoPilotUI::AIAltitudeShown() const {
    const AircraftAIInput* ai = aircraftAI.get();
    return ai ? ai->APAltitude - ai->APOffsetAltitude : 0;
}

// ---- Indicators.

void ModuleAutoPilotUI::Indicate(engine::UILabel* a, engine::UILabel* b, engine::UISprite* lamp, bool active,
                                 engine::Color on, engine::Color off) {
    // Either label and the lamp may be null, which lets one routine serve controls that have only
    // some of them.
    for (engine::UILabel* l : {a, b})
        if (l) l->SetColor(active ? on : off);
    if (lamp) lamp->SetEnabled(active);
}

void ModuleAutoPilotUI::ShowSpeedActiveStatus(bool active) {
    // Kept so that StepAirborne can compare it with the pilot's own flag and touch the lamp only
    // on a change.
    speedLampOn = active;
    Indicate(SpeedValLabel.get(), SpeedUnitLabel.get(), SpeedLightOn.get(), active, ActiveColor,
             InactiveColor);
}
void ModuleAutoPilotUI::ShowAltitudeActiveStatus(bool active) {
    altitudeLampOn = active;
    Indicate(AltValLabel.get(), AltUnitLabel.get(), AltLightOn.get(), active, ActiveColor, InactiveColor);
}
void ModuleAutoPilotUI::ShowHeadingActiveStatus(bool active) {
    // More than a lamp state: while it is false, UpdateUI lets the selected heading follow the
    // aircraft's nose.
    headingLampOn = active;
    Indicate(HeadingNumericLabel.get(), HeadingCardinalLabel.get(), HeadingLightOn.get(), active, ActiveColor,
             InactiveColor);
}
void ModuleAutoPilotUI::ShowLoiterActiveStatus(bool active) {
    Indicate(nullptr, nullptr, LoiterLightOn.get(), active, ActiveColor, InactiveColor);
}
void ModuleAutoPilotUI::ShowHoverActiveStatus(bool active) {
    Indicate(nullptr, nullptr, HoverLightOn.get(), active, ActiveColor, InactiveColor);
}
void ModuleAutoPilotUI::ShowFollowRouteActiveStatus(bool active) {
    Indicate(nullptr, nullptr, FollowRouteLightOn.get(), active, ActiveColor, InactiveColor);
}
void ModuleAutoPilotUI::ShowLandActiveStatus(bool active) {
    Indicate(LandAirportLabel.get(), nullptr, nullptr, active, ActiveColor, InactiveColor);
}
void ModuleAutoPilotUI::ShowVLandActiveStatus(bool active) {
    Indicate(nullptr, nullptr, VertLandLightOn.get(), active, ActiveColor, InactiveColor);
}
void ModuleAutoPilotUI::ShowTaxiActiveStatus(bool active) {
    Indicate(TaxiDestLabel.get(), nullptr, nullptr, active, ActiveColor, InactiveColor);
}
void ModuleAutoPilotUI::ShowTakeoffActiveStatus(bool active) {
    Indicate(TakeoffPosLabel.get(), nullptr, nullptr, active, ActiveColor, InactiveColor);
}

// Sets all eight airborne indicators in one go, so that nothing stays lit from the mode before.
// Callers pass the complete picture of the new mode.
void ModuleAutoPilotUI::ShowActiveStatus(bool speed, bool alt, bool heading, bool loiter, bool hover,
                                         bool route, bool land, bool vland) {
    ShowSpeedActiveStatus(speed);
    ShowAltitudeActiveStatus(alt);
    ShowHeadingActiveStatus(heading);
    ShowLoiterActiveStatus(loiter);
    ShowHoverActiveStatus(hover);
    ShowFollowRouteActiveStatus(route);
    ShowLandActiveStatus(land);
    ShowVLandActiveStatus(vland);
}

void ModuleAutoPilotUI::ShowActiveStatusGnd(bool taxi, bool takeoff) {
    ShowTaxiActiveStatus(taxi);
    ShowTakeoffActiveStatus(takeoff);
}

// ---- Values.

void ModuleAutoPilotUI::RefreshSpeed(int numIncrements, float resetToSpeed) {
    // Works in two ways. A negative resetToSpeed moves the kept speed by numIncrements steps; any
    // other value replaces it and ignores the steps.
    AircraftAIInput* ai = aircraftAI.get();
    const AircraftPhysics* ap = aircraftPhys.get();
    if (!ai || !ap) return;
    const auto units = Useful::UnitsMeasureStandard;
    const float c = Useful::GetSpeedConversion();
    const float s = units == Useful::UnitsStandard::Metric ? SpeedIncrementKMH : SpeedIncrementOther;
    float shown;
    if (resetToSpeed < 0) {
        // Stepping and limits are worked out in display units. With a conversion of 3.6, a step of
        // 10 and a kept speed of 100, one step gives 360 + 10 = 370, provided that lies within the
        // aircraft's limits.
        const float v = std::clamp(s * static_cast<float>(numIncrements) + c * speedFloating,
                                   c * ap->FullLiftSpeed, c * ap->MaxSpeed);
        // The unrounded speed is kept, so that rounding for the label does not pile up over many
        // small steps.
        speedFloating = v / c;
        shown = ShownValue(v, s);
    } else {
        const float r = std::clamp(resetToSpeed, ap->FullLiftSpeed, ap->MaxSpeed);
        shown = ShownValue(c * r, s);
        speedFloating = shown / c;
    }
    // The pilot gets the rounded figure converted back, so it flies the speed the label shows.
    ai->APSpeed = shown / c;
    if (engine::UILabel* l = SpeedValLabel.get()) l->SetText(engine::Format("{0:F0}", shown));
    if (engine::UILabel* l = SpeedUnitLabel.get()) l->SetText(Useful::GetSpeedUnitString(units));
}

// Same two ways as RefreshSpeed: a negative resetToAlt steps from the kept altitude, any other
// value replaces it. With changeAIParam false only the kept value and the label change, for
// callers whose pilot already has the right altitude.
void ModuleAutoPilotUI::RefreshAltitude(int numIncrements, float resetToAlt, bool changeAIParam) {
    AircraftAIInput* ai = aircraftAI.get();
    const AircraftPhysics* ap = aircraftPhys.get();
    if (!ai || !ap) return;
    const float c = Useful::GetAltitudeConversion();
    const float s =
        Useful::UnitsMeasureStandard == Useful::UnitsStandard::Metric ? AltIncrementM : AltIncrementFT;
    // The upper limit is never allowed under the lower one, because std::clamp is undefined for
    // reversed bounds.
    const float lo = MinAltitudeAllowed, hi = std::max(MinAltitudeAllowed, ap->MaxAltitude);
    float shown;
    // The kept value is the player's altitude without the path pivot's offset, so that drags and
    // re-reads never creep by it.
    if (resetToAlt < 0) {
        const float v = std::clamp(s * static_cast<float>(numIncrements) + c * altFloating, c * lo, c * hi);
        altFloating = v / c;
        shown = ShownValue(v, s);
    } else {
        const float r = std::clamp(resetToAlt, lo, hi);
        shown = ShownValue(c * r, s);
        // Kept unrounded, unlike the speed. With a conversion of 1 and a step of 50, a reset to
        // 1234 shows 1200; one step up then works from 1234, reaches 1284 and shows 1250.
        altFloating = r;
    }
    if (changeAIParam) ai->APAltitude = ai->APOffsetAltitude + shown / c;
    if (engine::UILabel* l = AltValLabel.get()) l->SetText(engine::Format("{0:F0}", shown));
    if (engine::UILabel* l = AltUnitLabel.get()) l->SetText(Useful::GetAltitudeUnitString());
}

void ModuleAutoPilotUI::RefreshHeading(float newHeading) {
    AircraftAIInput* ai = aircraftAI.get();
    if (!ai) return;
    // The pilot gets the exact heading and only the number on the label is cut to a step: with an
    // increment of 5, 47 is shown as 45. The cardinal text is taken from the exact value too.
    ai->APHeading = newHeading;
    const float shown = HeadingIncrement * std::trunc(newHeading / HeadingIncrement);
    if (engine::UILabel* l = HeadingNumericLabel.get()) l->SetText(engine::Format("{0:F0}", shown));
    if (engine::UILabel* l = HeadingCardinalLabel.get()) l->SetText(Useful::HeadingString(newHeading));
}

// Puts the panel into the state where no route, loiter or landing is active. speedAltHead decides
// whether the speed, altitude and heading lamps are lit, and afterFlightSwitch says that the other
// set of blocks has just appeared and its values need reading again.
void ModuleAutoPilotUI::RefreshMultipleInfoNoChange(bool inFlight, bool afterFlightSwitch,
                                                    bool speedAltHead) {
    AircraftAIInput* ai = aircraftAI.get();
    if (!ai) return;
    if (!inFlight) {
        if (afterFlightSwitch) {
            // Null means the pilot's own target airport here, so the taxi and takeoff labels name
            // places where the aircraft now is headed or stands by its pilot's account.
            RefreshTargetDestType(nullptr);
            RefreshTargetRunway(nullptr, true);
        }
        ShowActiveStatusGnd(false, false);
        return;
    }
    if (afterFlightSwitch) {
        RefreshSpeed(0, ai->APSpeed);
        RefreshAltitude(0, AIAltitudeShown(), true);
    }
    if (const AircraftPhysics* ap = aircraftPhys.get()) RefreshHeading(ap->Heading());
    const VTOLAIInput* vtol = vtolAI.get();
    ShowActiveStatus(speedAltHead, speedAltHead, speedAltHead, false, vtol && vtol->IsInHoverFlightMode,
                     false, false, false);
}

// ---- The frame.

void ModuleAutoPilotUI::StepDeferredRefresh(float dt) {
    // Zero means nothing is pending. Every altitude or heading drag sets the timer afresh, so the
    // path is updated once, after the drags have paused, instead of on every movement.
    if (refreshParametricPathTimer <= 0) return;
    refreshParametricPathTimer -= dt;
    if (refreshParametricPathTimer > 0) return;
    if (AircraftAIInput* ai = aircraftAI.get()) {
        // 2 marks a change of altitude alone, which the existing path can take. Anything else,
        // such as a new heading, needs a new parametric path.
        if (refreshImportance == 2)
            ai->RefreshPathAltitude();
        else
            ai->SetParametricPath(refreshDestroyTransitData);
    }
    // Cleared so that the next drag is judged by itself and a later altitude drag does not rebuild
    // the whole path.
    refreshImportance = 0;
    refreshDestroyTransitData = false;
}

void ModuleAutoPilotUI::StepAirborne() {
    AircraftAIInput* ai = aircraftAI.get();
    // First airborne frame: the flight blocks appear and their values are read from the pilot
    // before anything below uses them.
    if (!apUsableInFlight) {
        SwitchUsableInFlight(true);
        RefreshMultipleInfoNoChange(true, true, false);
    }
    StepDeferredRefresh(engine::Time::deltaTime());
    // While landing the altitude is no longer the player's, so its lamp goes out, but not while a
    // drag still waits to reach the path.
    if (refreshParametricPathTimer <= 0 && ai->IsLanding() && altitudeLampOn) ShowAltitudeActiveStatus(false);
    // The pilot can take over or give back the speed by itself; the lamp follows its flag.
    if (ai->APSpeedActiveInUI != speedLampOn) ShowSpeedActiveStatus(ai->APSpeedActiveInUI);
}

void ModuleAutoPilotUI::UpdateUI() {
    if (!aircraftAI) return;
    if (!OnGround()) {
        StepAirborne();
        // With the heading lamp out, the pilot's selected heading follows the nose. A first
        // heading drag then steps from where the aircraft points and not from an old selection.
        if (!headingLampOn)
            if (const AircraftPhysics* ap = aircraftPhys.get()) RefreshHeading(ap->Heading());
    } else if (apUsableInFlight) {
        SwitchUsableInFlight(false);
        RefreshMultipleInfoNoChange(false, true, false);
    }
}

// ---- Airborne controls.

void ModuleAutoPilotUI::OnAPSpeed(VoSimpleDrag::DragData dragData) {
    AircraftAIInput* ai = aircraftAI.get();
    if (!ai) return;
    if (OnGround()) {
        WarnNotUsable(Warn::AutoPilotNotOnGround);
        return;
    }
    // -1 selects stepping, so the call moves the kept speed by however many steps the drag has
    // completed, possibly none.
    RefreshSpeed(Drag(dragData, SpeedDragDelta, speedCrtDragDelta, true), -1);
    // Speed is passed to the path straight away, without the timer that altitude and heading use.
    ai->RefreshPathSpeed();
    if (vtolAI) ShowHoverActiveStatus(false);
}

void ModuleAutoPilotUI::OnAPAltitude(VoSimpleDrag::DragData dragData) {
    AircraftAIInput* ai = aircraftAI.get();
    if (!ai) return;
    if (OnGround()) {
        WarnNotUsable(Warn::AutoPilotNotOnGround);
        return;
    }
    // Cruise is tested before landing, so the altitude can still be changed on the cruise leg. A
    // landing path that is not in cruise refuses the drag.
    if (ai->IsCruisePath()) {
        RefreshAltitude(Drag(dragData, AltDragDelta, altCrtDragDelta, true), -1, true);
        refreshImportance = 2;
        refreshParametricPathTimer = RefreshParametricPathTime;
        refreshDestroyTransitData = false;
        // The landing label stays lit, since the changed altitude does not cancel the landing the
        // cruise leads to.
        ShowActiveStatus(true, true, false, false, false, ai->IsCheckpointPath(), true, false);
        return;
    }
    if (ai->IsLanding()) {
        WarnNotUsable(Warn::AutoPilotNotOnFinal);
        return;
    }
    RefreshAltitude(Drag(dragData, AltDragDelta, altCrtDragDelta, true), -1, true);
    refreshParametricPathTimer = RefreshParametricPathTime;
    refreshDestroyTransitData = false;
    // A waiting heading change has importance 1 and must not be lowered to an altitude-only
    // update, or the new heading would not reach the path.
    if (refreshImportance == 0) refreshImportance = 2;
    const VTOLAIInput* vtol = vtolAI.get();
    ShowActiveStatus(true, true, !ai->IsCheckpointPath() && !ai->IsLoiterPath(), ai->IsLoiterPath(),
                     vtol && vtol->IsInHoverFlightMode, ai->IsCheckpointPath(), false, false);
}

void ModuleAutoPilotUI::OnAPHeading(VoSimpleDrag::DragData dragData) {
    AircraftAIInput* ai = aircraftAI.get();
    if (!ai) return;
    if (OnGround()) {
        WarnNotUsable(Warn::AutoPilotNotOnGround);
        return;
    }
    const int n = Drag(dragData, HeadingDragDelta, headingCrtDragDelta, false);
    // Steps from the pilot's selected heading: two completed steps of 5 from 90 ask for 100.
    RefreshHeading(Useful::ClampAngle(ai->APHeading + static_cast<float>(n) * HeadingIncrement, 0));
    refreshImportance = 1;
    // A chosen heading replaces whatever route or landing was being flown, so the stored transit
    // data goes with the old path.
    refreshDestroyTransitData = true;
    refreshParametricPathTimer = RefreshParametricPathTime;
    const VTOLAIInput* vtol = vtolAI.get();
    // During a vertical landing the heading may be turned without ending it: its lamp and the
    // hover lamp stay lit, and altitude stays dark.
    if (vtol && vtol->IsInVerticalLanding())
        ShowActiveStatus(true, false, true, false, true, false, false, true);
    else
        ShowActiveStatus(true, true, true, false, vtol && vtol->IsInHoverFlightMode, false, false, false);
}

// Holds the present flight and drops any route, loiter or landing. Other handlers call it with a
// null sender to leave their own mode; a sender means the player's press, which brings the sound
// or the warning.
void ModuleAutoPilotUI::OnAPStabilize(engine::GameObject* sender) {
    AircraftAIInput* ai = aircraftAI.get();
    if (!ai) return;
    // A drag still waiting for its path update is dropped, because the path is set anew at the
    // end.
    refreshParametricPathTimer = 0;
    if (OnGround()) {
        ShowActiveStatusGnd(false, false);
        if (sender) WarnNotUsable(Warn::AutoPilotNotOnGround);
        return;
    }
    const AircraftPhysics* ap = aircraftPhys.get();
    // Aims ahead of a climb or descent so that the aircraft can level out without turning back. At
    // 1000, climbing at 10 with a look-ahead of 3, the target is 1030; in a descent the minimum
    // altitude is the floor.
    const float alt = std::max(MinAltitudeAllowed, ap->Altitude + ap->Velocity().y * StabilizeLookAhead);
    if (sender) {
        // On a press the pilot takes the altitude as rounded for the label.
        RefreshAltitude(0, alt, true);
        RefreshSpeed(0, ai->APSpeed);
        Useful::PlayClickButtonSound();
    } else {
        // When called from code the pilot gets the exact altitude and the label only shows it. The
        // speed is the larger of the present and the selected one, so that the handover does not
        // slow the aircraft down.
        ai->APAltitude = alt;
        RefreshAltitude(0, alt, false);
        RefreshSpeed(0, std::max(ap->ForwardSpeed(), ai->APSpeed));
    }
    RefreshMultipleInfoNoChange(true, false, true);
    // Comes last because the path is to be built from the altitude, speed and heading set above.
    ai->SetParametricPath(true);
}

void ModuleAutoPilotUI::OnAPToggleLoiter() {
    AircraftAIInput* ai = aircraftAI.get();
    if (!ai) return;
    if (OnGround()) {
        WarnNotUsable(Warn::AutoPilotNotOnGround);
        return;
    }
    if (ai->IsLoiterPath()) {
        // There is no empty path to fall back on, so leaving the loiter means holding the present
        // flight.
        OnAPStabilize(nullptr);
    } else {
        ai->SetLoiterPath(true);
        // Without this, a drag made just before would run out its timer and replace the loiter
        // with a parametric path.
        refreshParametricPathTimer = 0;
        ShowActiveStatus(true, true, false, true, false, false, false, false);
    }
    Useful::PlayClickButtonSound();
}

void ModuleAutoPilotUI::OnAPToggleHover() {
    VTOLAIInput* vtol = vtolAI.get();
    if (!aircraftAI || !vtol) return;
    if (OnGround()) {
        WarnNotUsable(Warn::AutoPilotNotOnGround);
        return;
    }
    if (vtol->IsInHoverFlightMode) {
        // Leaving hover also puts out the vertical landing lamp. The other lamps keep their state.
        vtol->IsInHoverFlightMode = false;
        ShowHoverActiveStatus(false);
        ShowVLandActiveStatus(false);
    } else {
        vtol->IsInHoverFlightMode = true;
        // In hover the speed lamp goes dark, while altitude and heading stay under the player's
        // control.
        ShowActiveStatus(false, true, true, false, true, false, false, false);
    }
    Useful::PlayClickButtonSound();
}

void ModuleAutoPilotUI::OnAPToggleLandVert() {
    VTOLAIInput* vtol = vtolAI.get();
    if (!aircraftAI || !vtol) return;
    if (OnGround()) {
        WarnNotUsable(Warn::AutoPilotNotOnGround);
        return;
    }
    // The pilot decides which way the toggle goes. When the landing starts, hover is shown with
    // it; when it ends, only its own lamp goes out and the hover lamp is left as it was.
    if (vtol->ToggleVerticalLanding())
        ShowActiveStatus(false, true, true, false, true, false, false, true);
    else
        ShowVLandActiveStatus(false);
    Useful::PlayClickButtonSound();
}

void ModuleAutoPilotUI::OnAPFollowRoute() {
    AircraftAIInput* ai = aircraftAI.get();
    if (!ai) return;
    if (OnGround()) {
        WarnNotUsable(Warn::AutoPilotNotOnGround);
        return;
    }
    if (ai->IsCheckpointPath()) {
        // A second press ends the route by holding the present flight.
        OnAPStabilize(nullptr);
        Useful::PlayClickButtonSound();
        return;
    }
    PanelGame* panel = gamePanel.get();
    Mission* m = panel ? panel->LinkedMission() : nullptr;
    Checkpoint* checkpoint = m ? m->FirstCrtCheckpoint() : nullptr;
    // Without a linked mission or a current checkpoint the press does nothing, and no sound
    // pretends otherwise.
    if (!checkpoint) return;
    // A waiting drag must not replace the route once its timer runs out.
    refreshParametricPathTimer = 0;
    ShowSpeedActiveStatus(true);
    ShowAltitudeActiveStatus(true);
    ShowHeadingActiveStatus(false);
    ShowLoiterActiveStatus(false);
    ShowHoverActiveStatus(false);
    ai->SetCheckpointPath(checkpoint);
    ShowFollowRouteActiveStatus(true);
    Useful::PlayClickButtonSound();
}

// Only flips the pilot's permission, so it works on the ground as well as in the air and leaves
// the current path alone.
void ModuleAutoPilotUI::OnAPToggleAutoReturn() {
    AircraftAIInput* ai = aircraftAI.get();
    if (!ai) return;
    ai->CanAutoReturn = !ai->CanAutoReturn;
    Indicate(nullptr, nullptr, AutoReturnLightOn.get(), ai->CanAutoReturn, ActiveColor, InactiveColor);
    Useful::PlayClickButtonSound();
}

// The route is not edited here: the press goes to the interface manager's pause, and the pilot's
// path is untouched.
void ModuleAutoPilotUI::OnAPSetRoute() {
    if (IsInactive()) return;
    if (UIManager* ui = Useful::UseUIManager.get()) ui->OnPause();
    Useful::PlayClickButtonSound();
}

void ModuleAutoPilotUI::OnAPToggleVertTakeoff() {
    VTOLAIInput* vtol = vtolAI.get();
    // Works only on the ground and only with a vertical-thrust pilot; otherwise the press is
    // ignored without a warning.
    if (!aircraftAI || !vtol || !OnGround()) return;
    vtol->ToggleVerticalTakeoff(1.0f);
    Useful::PlayClickButtonSound();
}

// Brings the panel into step after the pilot's path has changed other than through a button here.
// On a landing path the target airport and runway are read back too; otherwise the altitude is
// shown and the landing label goes dark.
void ModuleAutoPilotUI::OnAPChangedNotification() {
    AircraftAIInput* ai = aircraftAI.get();
    if (!ai) return;
    if (ai->IsCruisingOrLanding()) {
        RefreshLandingInfo();
        return;
    }
    RefreshAltitude(0, AIAltitudeShown(), true);
    ShowAltitudeActiveStatus(true);
    ShowFollowRouteActiveStatus(ai->IsCheckpointPath());
    ShowLandActiveStatus(false);
}

// ---- Targets.

Airport* ModuleAutoPilotUI::AirportAt(int index) {
    // Null for a missing world and for any index out of range, so callers can pass the unset index
    // -1 without checking it.
    const WorldContainer* world = Useful::UseWorldContainer.get();
    if (!world || index < 0 || index >= static_cast<int>(world->Airports.size())) return nullptr;
    return world->Airports[static_cast<size_t>(index)].get();
}

// -1 for a null airport, a missing world or an airport that is not in the world's list.
int ModuleAutoPilotUI::AirportIndex(const Airport* airport) {
    const WorldContainer* world = Useful::UseWorldContainer.get();
    if (!world || !airport) return -1;
    for (size_t i = 0; i < world->Airports.size(); ++i)
        if (world->Airports[i].get() == airport) return static_cast<int>(i);
    return -1;
}

Airport* ModuleAutoPilotUI::AITargetAirport() const {
    const AircraftAIInput* ai = aircraftAI.get();
    return ai ? ai->crtTargetAirport.get() : nullptr;
}

static std::string Upper(std::string text) {
    // The cast is needed because std::toupper is undefined for negative values, which a plain char
    // can hold.
    for (char& ch : text) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return text;
}

Useful::DualDataInt ModuleAutoPilotUI::RefreshTargetRunway(Airport* targetAirport,
                                                           bool refreshTakeoffPosLabel) {
    // A null airport stands for the pilot's own target. The result is the pair of runway and
    // direction, and the shared index is corrected on the way.
    Airport* airport = targetAirport ? targetAirport : AITargetAirport();
    const int count = airport ? static_cast<int>(airport->Runways.size()) : 0;
    int runway = idxTargetRunwayDir / 2;
    // Going past the end returns to the first runway, which is what lets the change buttons simply
    // add one. With two runways the valid indices are 0 to 3, and 4 becomes 0. The sign needs its
    // own test, since -1 / 2 is 0 in C++.
    if (runway >= count || idxTargetRunwayDir < 0) {
        idxTargetRunwayDir = 0;
        runway = 0;
    }
    // What is left after the runway is taken out: index 5 is runway 2, direction 1.
    const int dir = idxTargetRunwayDir - 2 * runway;
    if (refreshTakeoffPosLabel)
        if (engine::UILabel* l = TakeoffPosLabel.get()) {
            const Runway* r = runway < count ? airport->Runways[static_cast<size_t>(runway)].get() : nullptr;
            l->SetText(r ? Upper(dir == 0 ? r->MainName : r->BackName) : "-");
        }
    // With no runways at all this still returns runway 0, so callers must compare it with the
    // airport's count before using it.
    return {runway, dir};
}

void ModuleAutoPilotUI::RefreshTargetAirport(Airport* targetAirport, bool refreshTakeoffPosLabel) {
    engine::UILabel* label = LandAirportLabel.get();
    Airport* airport = targetAirport;
    // Null asks for the airport already chosen by index, while a given airport becomes the chosen
    // one. With neither, the label shows a dash and the runway index is left alone.
    if (!airport) {
        if (idxTargetAirport < 0) {
            if (label) label->SetText("-");
            return;
        }
        airport = AirportAt(idxTargetAirport);
        if (!airport) {
            if (label) label->SetText("-");
            return;
        }
    } else {
        idxTargetAirport = AirportIndex(airport);
    }
    const Useful::DualDataInt rd = RefreshTargetRunway(airport, refreshTakeoffPosLabel);
    // An airport without runways yields runway 0, which must not be read from the empty list.
    const Runway* runway = rd.Data1 < static_cast<int>(airport->Runways.size())
                               ? airport->Runways[static_cast<size_t>(rd.Data1)].get()
                               : nullptr;
    if (label)
        label->SetText(runway ? engine::Format("{0}:{1}", Upper(airport->NameForUI),
                                               runway->GetRunwayHeadingCode(rd.Data2))
                              : "-");
}

int ModuleAutoPilotUI::RefreshTargetDestType(Airport* targetAirport) {
    // Brings the destination type and then the spot inside it into range, writes the label, and
    // returns the type's location kind, or -1 when the airport offers none.
    Airport* airport = targetAirport ? targetAirport : AITargetAirport();
    const int categories = airport ? static_cast<int>(airport->LocAssignments.size()) : 0;
    // One past the last category returns to the first, so the change button only has to add one:
    // with three categories, 3 becomes 0.
    if (idxTargetDestType >= categories || idxTargetDestType < 0) idxTargetDestType = 0;
    const Airport::SpecialLocAssign* categ =
        idxTargetDestType < categories ? &airport->LocAssignments[static_cast<size_t>(idxTargetDestType)]
                                       : nullptr;
    const int spots = categ ? static_cast<int>(categ->LocIndices.size()) : 0;
    // The spot is checked against the category just settled. After a change of type spot 4
    // survives if the new one has six spots, and becomes 0 if it has three.
    if (idxTargetDestSpot >= spots || idxTargetDestSpot < 0) idxTargetDestSpot = 0;
    if (engine::UILabel* l = TaxiDestLabel.get())
        l->SetText(categ && spots > 0 ? airport->GetParkingSpotName(categ->LocType, idxTargetDestSpot) : "-");
    return categ ? static_cast<int>(categ->LocType) : -1;
}

// Lights the taxi or takeoff label if the pilot's present ground destination equals the player's
// selection. It never puts a label out, so callers that changed the selection do that themselves
// when it returns false.
bool ModuleAutoPilotUI::IdentifyAndShowActiveStatusGnd(bool forTaxi, bool forTakeoff) {
    const AircraftAIInput* ai = aircraftAI.get();
    if (!ai) return false;
    int runway = -1, loc = -1;
    ai->GetIdxRunwayAndDestLocFromGndTransitData(runway, loc);
    // Without a runway the destination is a parking location, and loc is compared with the
    // location index stored for the selected spot, not with the spot's own number.
    if (runway < 0) {
        const Airport* airport = ai->crtTargetAirport.get();
        if (!forTaxi || loc < 0 || !airport) return false;
        if (idxTargetDestType < 0 || idxTargetDestType >= static_cast<int>(airport->LocAssignments.size()))
            return false;
        const auto& spots = airport->LocAssignments[static_cast<size_t>(idxTargetDestType)].LocIndices;
        if (idxTargetDestSpot < 0 || idxTargetDestSpot >= static_cast<int>(spots.size())) return false;
        if (loc != spots[static_cast<size_t>(idxTargetDestSpot)]) return false;
        ShowTaxiActiveStatus(true);
        return true;
    }
    // With a runway, loc holds the direction. Selection 5 matches runway 2 with loc 1.
    if (!forTakeoff || runway != idxTargetRunwayDir / 2 || loc != idxTargetRunwayDir % 2) return false;
    ShowTakeoffActiveStatus(true);
    return true;
}

// Takes over the runway and airport the pilot is landing on, so the selection and label match the
// actual landing even if the pilot chose it.
void ModuleAutoPilotUI::RefreshLandingInfo() {
    AircraftAIInput* ai = aircraftAI.get();
    if (!ai) return;
    refreshParametricPathTimer = 0;
    int runway = -1, dir = -1;
    ai->GetIdxRunwayAndDirFromDestTransitData(runway, dir);
    if (runway >= 0) idxTargetRunwayDir = std::max(0, dir) + 2 * runway;
    RefreshTargetAirport(ai->crtTargetAirport.get(), false);
    const bool cruise = ai->IsCruisePath();
    // Shows the altitude without writing it back, so that rounding for the label does not alter
    // the pilot's own cruise altitude.
    if (cruise) RefreshAltitude(0, AIAltitudeShown(), false);
    ShowActiveStatus(true, cruise, false, false, false, ai->IsCheckpointPath(), true, false);
}

void ModuleAutoPilotUI::OnAPLandNear() {
    AircraftAIInput* ai = aircraftAI.get();
    if (!ai) return;
    if (OnGround()) {
        WarnNotUsable(Warn::AutoPilotNotOnGround);
        return;
    }
    // The nearest landing is searched for only when no landing is under way. A failed search ends
    // in the same warning as a press during one.
    if (!ai->IsCruisingOrLanding() && ai->SetNearestLandingPath()) {
        RefreshLandingInfo();
        Useful::PlayClickButtonSound();
    } else {
        WarnNotUsable(Warn::AutoPilotNotWhenLanding);
    }
}

void ModuleAutoPilotUI::OnAPToggleLanding() {
    AircraftAIInput* ai = aircraftAI.get();
    if (!ai) return;
    if (OnGround()) {
        WarnNotUsable(Warn::AutoPilotNotOnGround);
        return;
    }
    Airport* airport = AirportAt(idxTargetAirport);
    if (!airport) return;
    if (ai->IsCruisingOrLanding()) {
        // A second press gives up the landing and holds the present flight.
        OnAPStabilize(nullptr);
        Useful::PlayClickButtonSound();
        return;
    }
    const Useful::DualDataInt rd = RefreshTargetRunway(airport, false);
    Runway* runway = rd.Data1 < static_cast<int>(airport->Runways.size())
                         ? airport->Runways[static_cast<size_t>(rd.Data1)].get()
                         : nullptr;
    const int result = ai->SetCruiseToLandingPath(runway, rd.Data2 == 0, false);
    // A negative result means the path was refused and nothing has changed, so the lamps and any
    // waiting drag are left alone.
    if (result < 0) {
        WarnNotUsable(Warn::AutoPilotNotOnFinal);
        return;
    }
    refreshParametricPathTimer = 0;
    // Result 1 is the case that keeps an altitude to show, so the label is refreshed and its lamp
    // lit; for any other result the altitude lamp stays dark.
    if (result == 1) RefreshAltitude(0, AIAltitudeShown(), false);
    ShowActiveStatus(true, result == 1, false, false, false, false, true, false);
    Useful::PlayClickButtonSound();
}

void ModuleAutoPilotUI::OnAPChangeAirport() {
    AircraftAIInput* ai = aircraftAI.get();
    if (!ai) return;
    // The target is fixed while the aircraft flies to it; changing the selection then would make
    // the label name another airport.
    if (ai->IsCruisingOrLanding()) {
        WarnNotUsable(Warn::AutoPilotNotWhenLanding);
        return;
    }
    const WorldContainer* world = Useful::UseWorldContainer.get();
    const int count = world ? static_cast<int>(world->Airports.size()) : 0;
    if (count == 0) return;
    if (idxTargetAirport < 0) {
        idxTargetAirport = 0;
    } else {
        // One full turn at most: with no accessible airport the choice stays where it was.
        for (int step = 1; step <= count; ++step) {
            // Starts behind the present choice and wraps: with three airports and 2 chosen it
            // tries 0, 1 and then 2 again.
            const int next = (idxTargetAirport + step) % count;
            const Airport* a = AirportAt(next);
            if (a && a->IsAccessible()) {
                idxTargetAirport = next;
                break;
            }
        }
    }
    // Null makes the refresh read the index chosen above. A runway index too high for the new
    // airport is reset to 0 there.
    RefreshTargetAirport(nullptr, false);
    Useful::PlayClickButtonSound();
}

void ModuleAutoPilotUI::OnAPChangeLndgRunway() {
    AircraftAIInput* ai = aircraftAI.get();
    if (!ai) return;
    if (ai->IsCruisingOrLanding()) {
        WarnNotUsable(Warn::AutoPilotNotWhenLanding);
        return;
    }
    Airport* airport = AirportAt(idxTargetAirport);
    // With nothing chosen the pilot's target is used. If there is none either, the first airport
    // becomes the choice and is picked up through the index, since the null is passed on.
    if (!airport) {
        airport = AITargetAirport();
        if (!airport && AirportAt(0)) idxTargetAirport = 0;
    }
    // May pass the last runway for a moment; the refresh below wraps it before it is used or
    // shown.
    ++idxTargetRunwayDir;
    RefreshTargetAirport(airport, false);
    Useful::PlayClickButtonSound();
}

void ModuleAutoPilotUI::OnAPTaxi() {
    AircraftAIInput* ai = aircraftAI.get();
    // The ground buttons go by the set of blocks shown and do nothing while the airborne set is
    // up.
    if (!ai || apUsableInFlight) return;
    const int type = RefreshTargetDestType(nullptr);
    const TaxiResult result =
        type < 0 ? TaxiResult::NoParkingSpot
                 : ai->SetTaxiPath(static_cast<Airport::SpecialLocType>(type), idxTargetDestSpot);
    if (result != TaxiResult::Success) {
        WarnNotUsable(TaxiWarning(static_cast<int>(result)));
        return;
    }
    ShowActiveStatusGnd(true, false);
    Useful::PlayClickButtonSound();
}

void ModuleAutoPilotUI::OnAPChangeTaxiDest() {
    if (IsInactive() || apUsableInFlight) return;
    ++idxTargetDestType;
    RefreshTargetDestType(nullptr);
    // The label stays lit only if the new selection happens to be where the pilot is already
    // taxiing.
    if (!IdentifyAndShowActiveStatusGnd(true, false)) ShowTaxiActiveStatus(false);
    Useful::PlayClickButtonSound();
}

void ModuleAutoPilotUI::OnAPChangeTaxiSpot() {
    if (IsInactive() || apUsableInFlight) return;
    // Cycles within the present destination type; the refresh returns to spot 0 after the last
    // one.
    ++idxTargetDestSpot;
    RefreshTargetDestType(nullptr);
    if (!IdentifyAndShowActiveStatusGnd(true, false)) ShowTaxiActiveStatus(false);
    Useful::PlayClickButtonSound();
}

void ModuleAutoPilotUI::OnAPTakeoff() {
    AircraftAIInput* ai = aircraftAI.get();
    if (!ai || apUsableInFlight) return;
    const Useful::DualDataInt rd = RefreshTargetRunway(nullptr, true);
    // A takeoff starts as a taxi to the runway: the direction picks the kind of location and the
    // runway's number takes the place of the spot.
    const auto type =
        rd.Data2 == 0 ? Airport::SpecialLocType::RunwayMainDir : Airport::SpecialLocType::RunwayBackDir;
    // Unlike taxiing, every failure here gives the same warning, whatever the reason was.
    if (ai->SetTaxiPath(type, rd.Data1) != TaxiResult::Success) {
        WarnNotUsable(Warn::AutoPilotCantFindPath);
        return;
    }
    ShowTakeoffActiveStatus(true);
    ShowTaxiActiveStatus(false);
    Useful::PlayClickButtonSound();
}

void ModuleAutoPilotUI::OnAPChangeTakeoffRunway() {
    if (IsInactive() || apUsableInFlight) return;
    // This index is shared with the landing runway, so stepping it here also moves the runway a
    // later landing starts from.
    ++idxTargetRunwayDir;
    RefreshTargetRunway(nullptr, true);
    if (!IdentifyAndShowActiveStatusGnd(false, true)) ShowTakeoffActiveStatus(false);
    Useful::PlayClickButtonSound();
}

void ModuleAutoPilotUI::OnAPHaltResumeTaxiing() {
    AircraftAIInput* ai = aircraftAI.get();
    // There is nothing to halt or resume without a path, so the press is then ignored.
    if (!ai || apUsableInFlight || !ai->HasPath()) return;
    const int result =
        ai->SetRemToggleStopAndReverse(AircraftAIInput::StopAndReverseMode::WhenMovePause, 2, nullptr, 0);
    // Result 1 puts both ground labels out. Otherwise they are worked out again from the pilot's
    // destination, and a label lights only if the selection still matches it.
    if (result == 1)
        ShowActiveStatusGnd(false, false);
    else
        IdentifyAndShowActiveStatusGnd(true, true);
    Useful::PlayClickButtonSound();
}
