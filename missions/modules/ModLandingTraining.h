// The landing lesson and the taxi and take-off lesson: their boxes open the route's triggers, move the
// camera and hold or free the controls; the taxi lesson's camera follows the route's next checkpoints.
#pragma once
#include <vector>

#include "engine/core/Routine.h"
#include "flight/LimitedControl.h"
#include "missions/modules/ModTraining.h"

class ModLandingTraining : public ModTraining {
public:
    float WarningMessagesYOffset = -80;

    template <class V>
    void Fields(V& v) {
        ModTraining::Fields(v);
        v("WarningMessagesYOffset", WarningMessagesYOffset);
    }
    static void Messages(engine::MessageTable<ModLandingTraining>& m);

    // Data (optional): the ids of the lesson's trigger checkpoints.
    void PrepareBeforeMission(Mission* mission, const Mission::MsObj& record) override;
    void OnDestroy() override;
    void ExecuteButtonEvent(int idxBttnEvent) override;
    void OnGoToRouteCheckpoints() { SettleTriggers(triggerCheckpoints); }

    const std::vector<engine::Ref<CheckpointTrigger>>& Triggers() const { return triggerCheckpoints; }

protected:
    std::vector<engine::Ref<CheckpointTrigger>> triggerCheckpoints;
};

class ModTaxiTakeoffTraining : public ModLandingTraining {
public:
    float CamTrackAngle = -1;

    template <class V>
    void Fields(V& v) {
        ModLandingTraining::Fields(v);
        v("CamTrackAngle", CamTrackAngle);
    }
    static void Messages(engine::MessageTable<ModTaxiTakeoffTraining>& m);

    void PrepareBeforeMission(Mission* mission, const Mission::MsObj& record) override;
    void OnDestroy() override;
    void ExecuteButtonEvent(int idxBttnEvent) override;
    // The manager's event after each checkpoint step.
    void OnCheckpointsEvent(Checkpoint* checkpoint, const ArrayR<engine::Ref<Checkpoint>>& nextCheckpoints);

    void OnAlignedWithRunway();
    void OnStartTakeoff();
    void OnLiftOff();
    void OnGearUp();

private:
    // While the panel's misc items bar shows, the current box moves up and down with it.
    engine::Routine KeepBoxBesideMiscItems();
    void LimitControls(LimitedControl limit);
    bool subscribed = false;
    engine::Ref<engine::GameObject> miscItemsBar;
};
