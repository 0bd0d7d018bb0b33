// The end-of-mission menu: the pause menu with the outcome in place of the briefing, outcome and earnings
// rows around the progress, the buttons that fit the outcome, and the rewarded-adverts box beside it.
#pragma once
#include "shell/MenuPauseMission.h"

class MenuEndMission : public MenuPauseMission {
public:
    engine::Ref<engine::GameObject> NextLabel;     // after a success: on to the next mission
    engine::Ref<engine::GameObject> CancelLabels;  // after a failure

    template <class V>
    void Fields(V& v) {
        MenuPauseMission::Fields(v);
        v("NextLabel", NextLabel);
        v("CancelLabels", CancelLabels);
    }

    void SetActive(bool value) override;
    void FillGeneralInfo(MissionsManager* missionsMng, Mission* mission) override;
    void FillLevelProgress(MissionsManager* missionsMng, Mission* mission) override;
    void FillProgressOutcome(int idx, MissionsManager* missionsMng);
    void FillProgressEarnings(int idx, MissionsManager* missionsMng);
};
