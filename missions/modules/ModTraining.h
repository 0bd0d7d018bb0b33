// Base of the flying lessons: a mission module that owns the lesson's tutorial and reacts to its numbered
// button and animation events and to the messages its boxes send when they are done.
#pragma once
#include "missions/modules/ModMission.h"

class Checkpoint;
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
    engine::Ref<Tutorial> tutorial;
    engine::Ref<PanelGame> gamePanel;
};
