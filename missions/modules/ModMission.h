// Base of the mission modules: scripted parts of a mission made from one of its records. So far only the
// preparation hook; the modules themselves come with their own classes.
#pragma once
#include "engine/core/Behaviour.h"
#include "missions/Mission.h"

class ModMission : public engine::Behaviour {
public:
    // The record the module was made from, and its mission, before the module's object is switched on.
    virtual void PrepareBeforeMission(Mission* mission, const Mission::MsObj& record) {
        ownMission = mission;
        recordUniqueId = record.UniqueId;
    }
    Mission* OwnMission() const { return ownMission.get(); }
    int RecordUniqueId() const { return recordUniqueId; }

private:
    engine::Ref<Mission> ownMission;
    int recordUniqueId = -1;
};
