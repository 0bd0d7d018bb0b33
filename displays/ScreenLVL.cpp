/*
 * Copies the mission's progress texts into label rows, the titles at init and the values on each
 * update. The manager is picked up in ExplicitInit, and without one the labels keep their text.
 */
#include "displays/ScreenLVL.h"

#include "foundation/Useful.h"
#include "missions/MissionsManager.h"

ENGINE_COMPONENT(ScreenLVL);

namespace {

// Stops at the shorter of the two lists, so surplus labels keep their text, and skips unset
// labels.
void Fill(const std::vector<engine::Ref<engine::UILabel>>& labels, const std::array<std::string, 3>& texts) {
    for (size_t i = 0; i < labels.size() && i < texts.size(); ++i)
        if (engine::UILabel* label = labels[i].get()) label->text.assign(texts[i]);
}

}  // namespace

void ScreenLVL::ExplicitInit(PhysSystem* body) {
    ScreenCockpit::ExplicitInit(body);
    missionsMng = Useful::UseMissionsMng;
    if (MissionsManager* m = missionsMng.get()) Fill(ProgressDescrLabels, m->GetMissionProgressInfo(1));
}

void ScreenLVL::Update() {
    if (initialized != StateReady) return;
    if (MissionsManager* m = missionsMng.get()) Fill(ProgressValLabels, m->GetMissionProgressInfo(3));
}
