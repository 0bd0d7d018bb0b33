/*
 * Runs two countdowns in turn: the first ends with the engines started, the second with the
 * aircraft sent along its scripted route, after which the module switches itself off. The aircraft
 * is looked up once, during preparation, and Update does nothing without it.
 */
#include "missions/modules/ModMenuMissionHack.h"

#include "ai/AircraftAIInput.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "flight/AircraftPhysics.h"
#include "flight/AircraftUserInput.h"
#include "flight/JATOLSystem.h"

ENGINE_COMPONENT(ModMenuMissionHack);

void ModMenuMissionHack::PrepareBeforeMission(Mission* mission, const Mission::MsObj& record) {
    ModMission::PrepareBeforeMission(mission, record);
    const std::vector<int> ids = ModDataInts(record, 1);
    if (ids.empty() || !mission) return;
    aircraftAIInput = mission->GetComponentOfMissionObject<AircraftAIInput>(ids[0]);
    if (!aircraftAIInput) {
        SwitchOff();
        return;
    }
    aircraftUserInput = aircraftAIInput->GetComponent<AircraftUserInput>();
}

void ModMenuMissionHack::Update() {
    AircraftAIInput* ai = aircraftAIInput.get();
    if (!ai) return;
    const float dt = engine::Time::deltaTime();
    if (WaitTime1 > 0) {
        // The frame that ends this wait falls through to the second one, so with the defaults the
        // route begins about 33 s in.
        WaitTime1 -= dt;
        if (WaitTime1 > 0) return;
        if (auto* ap = ai->GetComponent<AircraftPhysics>()) ap->StartStopAllEngines(true);
    }
    WaitTime2 -= dt;
    if (WaitTime2 > 0) return;
    ai->ShouldFollowScriptedRoute = true;
    if (auto* pods = ai->GetComponent<JATOLSystem>()) pods->SwitchMode();
    if (AircraftUserInput* user = aircraftUserInput.get())
        user->SetState(ControlStatus::ExternalInput);
    else
        ai->SetActive(true);
    // Keeps the mode switch and the hand-over above from being repeated next frame.
    SwitchOff();
}
