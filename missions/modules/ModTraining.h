// Base of the flying lessons: a mission module that owns the lesson's tutorial and reacts to its numbered
// button and animation events and to the messages its boxes send when they are done.
#pragma once
#include <vector>

#include "missions/modules/ModMission.h"

class Checkpoint;
class CheckpointTrigger;
class PanelGame;
class Tutorial;

class ModTraining : public ModMission {
public:
    // Authored: the lesson's tutorial template; may be absent.
    engine::Ref<engine::GameObject> PrefabTutorial;

    template <class V>
    void Fields(V& v) {
        v("PrefabTutorial", PrefabTutorial);
    }

    // The tutorial goes under the game panel's play view and is handed the mission's current controllable.
    void PrepareBeforeMission(Mission* mission, const Mission::MsObj& record) override;
    void AdjustAnchors() override;
    void OnDestroy() override;
    virtual void ExecuteButtonEvent(int idxBttnEvent) { (void)idxBttnEvent; }
    virtual void ExecuteAnimationEvent(int idxAnimEvent) { (void)idxAnimEvent; }

    Checkpoint* CrtCheckpoint() const;
    int NumCheckpointsReached() const;
    Tutorial* GetTutorial() const;
    PanelGame* GamePanel() const;

protected:
    // The warnings move down by the offset to clear the boxes, and back to 0 when the lesson goes.
    void MoveWarnings(float yOffset);
    void RestoreWarnings();
    // The common module's instrument screens are to show screen 1.
    void PrepSwitchToScreen1();
    // The lesson's finish button: success without message or sound, straight to the pause handling.
    static void FinishLesson();
    // Checkpoint ids of the data as trigger checkpoints; ids that name none are left out.
    std::vector<engine::Ref<CheckpointTrigger>> ReadTriggers(const Mission::MsObj& record);
    static void SettleTriggers(const std::vector<engine::Ref<CheckpointTrigger>>& triggers);

    engine::Ref<Tutorial> tutorial;
    engine::Ref<PanelGame> gamePanel;

private:
    bool movedWarnings = false;
};
