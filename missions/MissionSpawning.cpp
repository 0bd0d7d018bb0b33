// Objects that other subsystems add to the running mission: a record each, prepared like the definition's.
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/text/Format.h"
#include "foundation/Useful.h"
#include "missions/Mission.h"

using engine::GameObject;
using engine::Vector3;
using MsObj = Mission::MsObj;
using PT = Mission::MsTypeParam;

namespace {

// Below this an aircraft stands with its engines off.
constexpr float kStandingSpeedMS = 0.1f;

}  // namespace

// Returns the stored record, or null when the template is unknown or no mission is prepared.
MsObj* Mission::SpawnMissionObject(std::string_view prefabName, std::string_view prepPrmsName,
                                   int useUniqueId, const Vector3& posWS, const Vector3& eulers,
                                   float speedMS, bool inFlight) {
    MissionsManager* m = manager.get();
    int idx = m ? m->FindPrefabIdx(prefabName) : -1;
    // A missing manager also gives -1, so m can be used without a check from here on.
    if (idx < 0) return nullptr;
    if (!TempMissionObj()) {
        // Between missions there is no container to put it in, and nothing would clean it up.
        engine::Log::Warning("Mission '{}': no mission is prepared; '{}' not spawned", MissionCode,
                             prefabName);
        return nullptr;
    }
    // Zero counts as a given id; a negative one takes NextUniqueId.
    int id = useUniqueId >= 0 ? useUniqueId : MsObj::NextUniqueId;
    MsObj record(id, std::string(prefabName), idx, true);
    // The preparation record is looked up just for its existence: without one, the object gets no
    // parameters here.
    if (m->FindVehiclePrep(prepPrmsName)) {
        if (m->Prefabs[static_cast<size_t>(idx)].TypePrefab == MissionsManager::PrefabType::Aircraft) {
            // Speeds are written in km/h with two decimals, so 50 m/s becomes "180.00".
            if (speedMS < kStandingSpeedMS)
                record.Params.push_back({PT::EnginesInitialRPM, "0"});
            else
                record.Params.push_back({inFlight ? PT::SetInFlight : PT::SetInMotion,
                                         engine::FormatFloat(speedMS * Useful::MStoKMH, "F2")});
        }
        // An empty route hands the object to its AI.
        record.Params.push_back({PT::RoutePoints, ""});
    }
    // The stored position is relative to UseOrigin(), unlike the world position passed in.
    record.EncodeLocation(posWS - Useful::UseOrigin(), eulers);
    // Stored before it is prepared, so PrepMissionObject works on the element the caller gets;
    // record is moved from and must not be read again.
    MsObj& added = MissionObjects.Add(std::move(record));
    PrepMissionObject(added);
    return &added;
}

// Only the heading of dir is used: pitch and roll are zero, even for a climbing direction.
MsObj* Mission::SpawnMissionObjectDir(std::string_view prefabName, std::string_view prepPrmsName,
                                      int useUniqueId, const Vector3& posWS, const Vector3& dir,
                                      float speedMS, bool inFlight) {
    return SpawnMissionObject(prefabName, prepPrmsName, useUniqueId, posWS,
                              Vector3(0, Useful::GetVectorHeading(dir), 0), speedMS, inFlight);
}

// An authored record stays in the list without its object, while a spawned one is removed, after
// which mo must not be used.
void Mission::DestroyMissionObject(MsObj* mo) {
    if (!mo) return;
    if (GameObject* go = mo->GameObjReference.get()) world().Destroy(go);
    mo->GameObjReference = nullptr;
    if (!mo->IsSpawned()) return;
    // Matched by address, so mo must point at the list's own element; a copy would not be found.
    for (int i = 0; i < MissionObjects.Count(); ++i)
        if (&MissionObjects[i] == mo) {
            MissionObjects.RemAt(i);
            return;
        }
}

void Mission::DestroyMissionObject(int uniqueId) {
    DestroyMissionObject(GetMissionObject(uniqueId));
}

void Mission::DestroyMissionObject(const engine::Component* component) {
    if (!component || !component->gameObject()) return;
    DestroyMissionObject(GetMissionObject(component->gameObject()));
}
