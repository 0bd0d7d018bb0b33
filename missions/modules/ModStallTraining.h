// The stall lesson: a gate the aircraft chases ahead of it, closing in as the aircraft slows toward the
// stall, then a recovery trigger ahead along the flight path that settles once the stall is over.
#pragma once
#include <vector>

#include "missions/modules/ModMission.h"

class AircraftPhysics;
class CheckpointNormal;
class CheckpointTrigger;
class PanelGame;

class ModStallTraining : public ModMission {
public:
    struct StallCheckpointSeries {
        engine::Ref<CheckpointNormal> StallCP;  // none once settled
        engine::Ref<CheckpointTrigger> RecoverCP;
        float InitialDist = 0;  // negative until the first placement
        float SlopeVComp = 0;   // the highest upward slope of the gate's direction
        float TimerStart = 0;   // s before the gate starts approaching
        float distMin = 0;      // 0 until the exercise has started
        bool IsInitialized() const { return distMin > 0; }
    };
    // What a step of the current series gives.
    static constexpr int StepWaiting = 0, StepStarted = 1, StepChasing = 2, StepRecovering = 3, StepDone = 4;

    // Authored.
    float SpeedModifyPosStallCP = 0;  // m/s, the approach speed (from the data)
    float DistModifyPosStallCP = 300;
    float DistRaisePosStallCP = 500;
    float SlopeVIncStallCP = 0.2f;
    float LerpModifyPosStallCP = 0.1f;
    float finishTimer = 3;

    template <class V>
    void Fields(V& v) {
        v("DistModifyPosStallCP", DistModifyPosStallCP);
        v("DistRaisePosStallCP", DistRaisePosStallCP);
        v("SlopeVIncStallCP", SlopeVIncStallCP);
        v("LerpModifyPosStallCP", LerpModifyPosStallCP);
    }

    // Data: approach and held speed (km/h), then per exercise: gate id, recovery trigger id, initial
    // distance, slope limit, start delay.
    void PrepareBeforeMission(Mission* mission, const Mission::MsObj& record) override;
    void Update() override;
    void OnDestroy() override;
    void OnCheckpoint(Checkpoint* checkpoint);

    int StepSeries(StallCheckpointSeries& series, float dt);
    const std::vector<StallCheckpointSeries>& Series() const { return series; }
    int MessageRecover() const { return messageRecover; }

    static constexpr const char* TitleInduce = "INDUCE STALL";
    static constexpr const char* MsgInduce = "Aim at the checkpoint and follow it until the aircraft stalls.";
    static constexpr const char* TitleRecover = "RECOVER FROM STALL";
    static constexpr const char* MsgRecoverPoint =
        "Point the aircraft downward toward the vector to recover from stall.";
    static constexpr const char* MsgRecoverWait =
        "Wait until the falling speed increases, then point the aircraft toward the vector to exit stall.";

private:
    void ShowMessage(const char* title, const char* msg);

    engine::Ref<AircraftPhysics> aircraft;
    std::vector<StallCheckpointSeries> series;
    int messageRecover = 0;
    bool listening = false;
};
