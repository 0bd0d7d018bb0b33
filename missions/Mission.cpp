#include "missions/Mission.h"

ENGINE_COMPONENT(Mission);

Mission::MsObj* Mission::GetMissionObject(const engine::GameObject* obj) {
    if (!obj) return nullptr;
    for (MsObj& rec : MissionObjects)
        if (rec.GameObjReference.get() == obj) return &rec;
    return nullptr;
}

Mission::MsObj* Mission::GetMissionObject(int uniqueId) {
    for (MsObj& rec : MissionObjects)
        if (rec.UniqueId == uniqueId) return &rec;
    return nullptr;
}
