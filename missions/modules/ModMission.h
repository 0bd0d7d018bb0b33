// Base of the mission modules: scripted parts of a mission made from one of its records. The mission
// creates the module's object, hands it the record once, and the module runs from then on.
#pragma once
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "missions/Mission.h"

class PanelGame;

class ModMission : public engine::Behaviour {
public:
    // The record the module was made from, and its mission, before the module's object is switched on.
    virtual void PrepareBeforeMission(Mission* mission, const Mission::MsObj& record) {
        ownMission = mission;
        recordUniqueId = record.UniqueId;
    }
    // The screen layout changed.
    virtual void AdjustAnchors() {}

    // A copy of a user-interface template in the game panel's play view (the registered panel when none is
    // given), at local zero and scale one; the module that made it destroys it. None without a template.
    engine::Transform* CreateCustomMissionUI(const engine::GameObject* prefabUI, PanelGame* gamePanel);

    Mission* OwnMission() const { return ownMission.get(); }
    int RecordUniqueId() const { return recordUniqueId; }

protected:
    // The record's module data, or null.
    static const Mission::MsParam* ModData(const Mission::MsObj& record);
    // The data's integers; fewer than `needed` (or no data) switches the module off and gives none.
    std::vector<int> ModDataInts(const Mission::MsObj& record, size_t needed);
    // The data's lines, each split into numbers; a line with a value that is no number is logged with the
    // mission and its line number, and left out. No data switches the module off.
    std::vector<std::vector<float>> ModDataLines(const Mission::MsObj& record);
    void SwitchOff() { SetEnabled(false); }

private:
    engine::Ref<Mission> ownMission;
    int recordUniqueId = -1;
};
