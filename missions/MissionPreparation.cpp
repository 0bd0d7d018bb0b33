// A mission's definition becomes the world the player flies in: presets, container, checkpoint layout, and
// one object per record, each initialised and configured while still switched off.
#include <algorithm>

#include "ai/AircraftAIInput.h"
#include "ai/BaseTrafficItem.h"
#include "ai/ComplexTrafficItem.h"
#include "ai/MovableBaseTrafficItem.h"
#include "ai/TrafficManager.h"
#include "ai/VehicleAIInput.h"
#include "cargo/CargoBay.h"
#include "cargo/CargoHook.h"
#include "cargo/CargoItem.h"
#include "cargo/HoistSystem.h"
#include "cargo/SkyHook.h"
#include "combat/AmmoTargetsManager.h"
#include "combat/EnemyUnit.h"
#include "combat/FlaresChaffs.h"
#include "combat/MissileDetector.h"
#include "combat/Turret.h"
#include "displays/Cockpit.h"
#include "displays/FollowCams.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/Resources.h"
#include "flight/AircraftFuelSystem.h"
#include "flight/AircraftPhysics.h"
#include "flight/AircraftUserInput.h"
#include "flight/Controllable.h"
#include "flight/Damageable.h"
#include "flight/JATOLSystem.h"
#include "flight/ObjectLights.h"
#include "flight/VTOLPhysics.h"
#include "foundation/ExplicitInitBehaviour.h"
#include "foundation/MatIllumOcc.h"
#include "foundation/PhysSystem.h"
#include "foundation/Useful.h"
#include "ground/Interior.h"
#include "ground/PersonInteraction.h"
#include "ground/VehiclePhysics.h"
#include "missions/Mission.h"
#include "missions/SignalDetector.h"
#include "missions/checkpoints/Checkpoint.h"
#include "missions/checkpoints/CheckpointLanding.h"
#include "missions/checkpoints/CheckpointNormal.h"
#include "missions/modules/ModMission.h"
#include "world/TimeWeatherManager.h"
#include "world/WorldContainer.h"
#include "world/paths/Path.h"
#include "world/paths/PathsManager.h"

using engine::GameObject;
using engine::Log;
using engine::Transform;
using engine::Vector3;
using MsObj = Mission::MsObj;
using MsParam = Mission::MsParam;
using PT = Mission::MsTypeParam;
using PrefabType = MissionsManager::PrefabType;

namespace {

constexpr int kSignalDetectorOff = 1;
constexpr int kSignalDetectorOn = 2;
// Passed to SetActionFromStart by PrepAircraft. With kAIActionNone the autopilot mode is not
// switched on there either.
constexpr int kAIActionNone = 0;
constexpr int kAIActionTakeOff = 1;
constexpr int kAIActionLanding = 2;
// PrepAIRoute's answer on whether a parsed route is to be flown from the start. The points are
// stored whichever of these it returns.
constexpr int kRouteNotFollowed = 0;
constexpr int kRouteFollowed = 1;
constexpr int kRouteFollowedUntilStop = 2;

// The pointer leads into mo.Params and holds only while that vector is unchanged. A caller sees
// the single entry FindParamIdx picks, whereas the loops in PrepAircraft, PrepVehicle and
// PrepCommonParams act on each repeat of a type.
const MsParam* FirstParam(const MsObj& mo, PT type) {
    int i = mo.FindParamIdx(type);
    return i < 0 ? nullptr : &mo.Params[static_cast<size_t>(i)];
}

// A runway zone shows whether to stop or slow down in it; a ground stop zone (cargo aside) the stop marker.
GameObject* LandingMarker(const MissionsManager& m, const CheckpointLanding& zone) {
    if (!zone.GroundOnly)
        return zone.StopToCollect() ? m.PrefabRouteFinishLandingStop.get()
                                    : m.PrefabRouteFinishLandingSlow.get();
    if (zone.StopToCollect() && zone.RestrictedTo != PhysTypeSystem::CargoItem)
        return m.PrefabRouteStop.get();
    // On null, LoadCheckpoints leaves the zone's marker as it is. Ground zones that need no stop
    // end here, and so do those restricted to cargo.
    return nullptr;
}

// Number n of a parameter's numbers, or the fallback when it has fewer.
float NumberAt(const std::vector<float>& numbers, size_t n, float fallback) {
    return n < numbers.size() ? numbers[n] : fallback;
}

}  // namespace

// The order of the steps matters: weather and container come first because the records use both,
// the checkpoint layout is loaded before the records that may place its checkpoints, and
// PrepCheckpoints follows once those placements are done.
void Mission::PrepareBeforeMission() {
    gameObject()->SetActive(true);
    if (TimeWeatherManager* tw = Useful::UseTimeWeatherMng.get()) {
        tw->ApplyTimeOfDayPreset(TimeOfDayPreset);
        // Has to come before the records are made, since PrepAircraft copies the wind force of the
        // moment into each aircraft.
        tw->ApplyWeatherPreset(WeatherPreset, true);
        tw->ApplyAmbientConditions(static_cast<int>(Season));
    }
    if (MissionsManager* m = manager.get()) {
        // The container sits at the world container's zero, so a record's location is in container space.
        GameObject* container =
            world().Create(m->NameTempMissionObject.empty() ? "MissionObjects" : m->NameTempMissionObject);
        if (WorldContainer* wc = Useful::UseWorldContainer.get()) {
            container->transform()->SetParent(wc->transform(), false);
            container->transform()->SetLocalPosition(Vector3::zero);
        }
        SetTempMissionObj(container);
    }
    LoadCheckpoints();
    // A mission without a type gets one from its middle checkpoint: of five, the one at index 2. A
    // flag there makes it a flags mission; another kind, or an empty slot, makes it a route.
    if (TypeOfMission == TypeGameplay::Empty && checkpoints.Count() > 0) {
        Checkpoint* middle = checkpoints[checkpoints.Count() / 2].get();
        TypeOfMission = middle && middle->TypeCheckpoint == Checkpoint::CheckType::Flag ? TypeGameplay::Flags
                                                                                        : TypeGameplay::Route;
    }
    // Built up again from nothing: RegisterBody adds the layer bit of each controllable body it
    // registers.
    layerMaskControllable = 0;
    MsObj::NextUniqueId = 0;
    MsObj::NextSpawnRefreshIdx = 1;
    MissionsManager* m = manager.get();
    // Records are built in list order. One that refers to another by id, as its parent, carrier or
    // gun target, finds an object only if that other record was built earlier.
    for (int i = 0; i < MissionObjects.Count(); ++i) {
        MsObj& mo = MissionObjects[i];
        if (const MsParam* p = FirstParam(mo, PT::CreateIfUnlocked); p && m) {
            // An identifier that names no unlock does not hold the record back.
            UnlockAcquisition* unlock = m->FindUnlock(p->Value);
            // A record held back gets no object in this pass, so a later record that names it as
            // carrier is treated as having none.
            if (unlock && unlock->LockStatus < LockState::Unlocked) continue;
        }
        PrepMissionObject(mo);
    }
    // Kept index for index with controllables: an empty controllable still takes a slot, holding
    // null, so the same index serves both lists.
    physControllables.clear();
    for (int i = 0; i < controllables.Count(); ++i) {
        Controllable* c = controllables[i].get();
        physControllables.emplace_back(c ? c->GetPhysSystem() : nullptr);
    }
    // Waits for the records because one of type Existing may just have moved a checkpoint of the
    // layout.
    PrepCheckpoints();
    if (WorldContainer* wc = Useful::UseWorldContainer.get())
        wc->InitItemsOnMissionStart(static_cast<int>(Season));
    if (TrafficManager* t = Useful::UseTrafficManager.get()) t->PrepBeforeMission(this);
}

// Fills checkpoints from the objects below the mission, computes their extents, gives out the end
// markers and counts those that are not silent.
void Mission::LoadCheckpoints() {
    Transform* own = transform();
    // Children already below the mission are used as they stand; the layout resource is loaded
    // only for a mission that has none.
    if (own->childCount() == 0) {
        std::string layoutName = "Missions/" + MissionCode;
        if (auto* layout = engine::Resources::Load<GameObject>(layoutName)) {
            GameObject* copy = world().Instantiate(*layout);
            // The copy is moved onto the mission before its children change parent with their
            // world pose kept, so the layout's offsets survive: a gate 10 m from the layout's root
            // ends up 10 m from the mission.
            copy->transform()->SetPosition(own->position());
            // The list is taken first, because each SetParent below takes a child away from the
            // copy that would otherwise be walked.
            std::vector<Transform*> children = copy->transform()->children();
            for (Transform* child : children) child->SetParent(own, true);
            // Only the emptied root goes; the children have to have left it by now, or they would
            // be destroyed along with it.
            world().Destroy(copy);
        }
    }
    checkpoints = ArrayR<engine::Ref<Checkpoint>>(0, 8);
    // The true argument also collects checkpoints on objects that are switched off.
    for (Checkpoint* cp : gameObject()->GetComponentsInChildren<Checkpoint>(true)) checkpoints.Add(cp);

    MissionsManager* m = manager.get();
    int counted = 0;
    for (int i = checkpoints.Count() - 1; i >= 0; --i) {
        Checkpoint* cp = checkpoints[i].get();
        if (!cp) continue;
        cp->CalculateExtents();
        if (auto* gate = dynamic_cast<CheckpointNormal*>(cp); gate && !gate->HasValidExtents())
            Log::Warning(
                "Mission '{}': gate {} '{}' has no size (extents {}; {}; {}): it can never be reached",
                MissionCode, gate->Id, gate->name(), gate->Extents().x, gate->Extents().y, gate->Extents().z);
        if (auto* zone = dynamic_cast<CheckpointLanding*>(cp); zone && !zone->HasGroundExtents())
            Log::Warning(
                "Mission '{}': landing zone {} '{}' has no size (extents {}; {}): it can never be reached",
                MissionCode, zone->Id, zone->name(), zone->Extents().x, zone->Extents().z);
        // Silent checkpoints have had their extents computed and checked above, but they get no
        // marker here and do not count in NumCheckpoints.
        if (cp->IsSilent()) continue;
        ++counted;
        // Without a manager there are no marker prefabs, yet the count still has to be completed.
        if (!m) continue;
        GameObject* marker = nullptr;
        switch (cp->TypeCheckpoint) {
            case Checkpoint::CheckType::Landing:
                if (auto* zone = dynamic_cast<CheckpointLanding*>(cp)) marker = LandingMarker(*m, *zone);
                break;
            case Checkpoint::CheckType::Trigger:
            case Checkpoint::CheckType::Flag:
                break;
            default: {
                // The end of a chain: no checkpoint names it as its Previous.
                bool named = false;
                // Silent checkpoints are searched too, so a point followed only by a silent one is
                // not an end. If B names A and C names B, only C gets the finish marker; a last
                // gate followed by a landing gets none, because the zone names it.
                for (int j = 0; j < checkpoints.Count() && !named; ++j)
                    named = checkpoints[j] && checkpoints[j]->Previous.get() == cp;
                if (!named) marker = m->PrefabRouteFinishNormal.get();
            }
        }
        if (marker) cp->SetMarkerObject(marker);
    }
    NumCheckpoints = counted;
    crtCheckpoints = ArrayR<engine::Ref<Checkpoint>>(0, std::max(1, checkpoints.Count()));
    crtCheckpointsReady = true;
}

// Builds one record's object in a fixed order: template, switched-off copy, pose, component
// initialisation, registration, looks, settings of its kind, common settings, and only then
// activation. Steps that read what an earlier one has set rely on this order.
void Mission::PrepMissionObject(MsObj& mo) {
    MsObj::IncrementNextUniqueId(mo);
    MissionsManager* m = manager.get();
    if (!m) return;
    Vector3 pos, angles;
    // A failed parse does not end the record: unless it is of type Existing, its pose comes from
    // PlaceCarriedOrDefault further down.
    bool located = mo.ParseLocation(pos, angles);
    Transform* parent = TempMissionObj() ? TempMissionObj()->transform() : nullptr;
    // An index outside the prefab list is tolerated and stands for the Empty entry. Otherwise
    // entry refers straight into m->Prefabs, so that list must not be resized while the record is
    // being built.
    const bool knownEntry = mo.PrefabIdx >= 0 && mo.PrefabIdx < static_cast<int>(m->Prefabs.size());
    const MissionsManager::PrefabData& entry =
        knownEntry ? m->Prefabs[static_cast<size_t>(mo.PrefabIdx)] : MissionsManager::PrefabData::Empty;
    // Only a record with its own location may hang below another, and its numbers are then read in
    // that holder's space. Without a location the carried pose is worked out in container space,
    // so the parent has to stay the container.
    if (located) {
        if (const MsParam* p = FirstParam(mo, PT::SetAsChild))
            if (GameObject* holder = GetMissionGameObject(p->ParseIntValue())) parent = holder->transform();
    }
    if (knownEntry && entry.TypePrefab == PrefabType::Existing) {
        // A checkpoint of the layout is placed; nothing is created, also without a location.
        const MsParam* p = FirstParam(mo, PT::ExistingCheckpoint);
        Checkpoint* cp = p ? GetCheckpoint(p->ParseIntValue()) : nullptr;
        if (located && cp) {
            cp->transform()->SetParent(parent, false);
            cp->transform()->SetLocalPosition(pos);
            cp->transform()->SetLocalEulerAngles(angles);
        } else if (!located) {
            Log::Warning("Mission '{}', record {} '{}': an existing checkpoint needs a location; not placed",
                         MissionCode, mo.UniqueId, mo.Description);
        }
        return;
    }
    GameObject* tpl = LoadRecordTemplate(mo);
    // Without a template the record ends here, before GameObjReference is assigned, and nothing is
    // registered or added as a target.
    if (!tpl) return;
    // Copied switched off: nothing of the copy runs before it is initialised and configured.
    GameObject* copy = world().InstantiateInactive(*tpl, nullptr);
    copy->SetName(mo.Description);
    if (!located) PlaceCarriedOrDefault(entry, mo, *tpl, pos, angles);
    // The parent has to be set first: the position and angles that follow are local values and
    // would mean another place under another parent.
    if (parent) copy->transform()->SetParent(parent, false);
    copy->transform()->SetLocalPosition(pos);
    copy->transform()->SetLocalEulerAngles(angles);

    // Set ahead of InitComponentsOf, so the pilot is initialised with the record's values. A
    // single number changes the aggressivity alone; the G limit needs a second.
    if (const MsParam* p = FirstParam(mo, PT::AIParams))
        if (auto* ai = copy->GetComponent<AircraftAIInput>()) {
            std::vector<float> n = p->ParseMultipleFloatValues();
            if (!n.empty()) ai->Aggressivity = n[0];
            if (n.size() > 1) ai->FlightCentrifugalGLimit = n[1];
        }
    ExplicitInitBehaviour::InitComponentsOf(*copy);
    // Must follow the placing, as it may detach the copy from its parent with the world pose kept;
    // local values assigned after that would be taken as world values.
    RegisterBody(mo, *copy);
    if (auto* item = copy->GetComponent<BaseTrafficItem>()) item->MissionObjectUniqueId = mo.UniqueId;
    ApplyAppearance(entry, mo, *copy);

    // Stays 0 for kinds other than aircraft and vehicles, and reaches AddTarget as such.
    float maxSpeedKmh = 0;
    switch (entry.TypePrefab) {
        case PrefabType::Aircraft:
            maxSpeedKmh = PrepAircraft(mo, *copy);
            break;
        case PrefabType::Vehicle:
            maxSpeedKmh = PrepVehicle(mo, *copy);
            break;
        case PrefabType::Path:
            if (auto* path = copy->GetComponent<Path>()) {
                // The first parameter supplies the id whatever its type, and it has to be set
                // before the path is registered. A record without parameters keeps the template's
                // id.
                if (!mo.Params.empty()) path->PathId = mo.Params.front().ParseIntValue();
                if (PathsManager* paths = Useful::UsePathsManager.get())
                    paths->RegisterUnregisterPrefabPath(path, true);
            }
            break;
        case PrefabType::Mod:
            PrepModule(mo, *copy);
            break;
        case PrefabType::CargoItem:
            PrepCargoItem(mo, *copy);
            break;
        default:
            break;
    }
    // Comes after the step for the kind, so a SetOcclusion in the record is applied later than the
    // levels TryOccludeTransportedItem takes over from a carrier.
    PrepCommonParams(mo, *copy);

    // From here on TrySetRelativePosition can find this object as a carrier for later records.
    mo.GameObjReference = copy;
    copy->SetActive(true);
    std::string where;
    // The origin is subtracted so that the logged position is in the same space as a container
    // record's location, wherever the world has been shifted to.
    MsObj::EncodeLocation(copy->transform()->position() - Useful::UseOrigin(),
                          copy->transform()->eulerAngles(), where);
    // Run-time objects come and go with the traffic: only the definition's are worth a line each.
    if (mo.IsSpawned())
        Log::Debug("Mission '{}': spawned '{}' (record {}) at {}", MissionCode, mo.Description, mo.UniqueId,
                   where);
    else
        Log::Info("Mission '{}': '{}' (record {}) placed at {}", MissionCode, mo.Description, mo.UniqueId,
                  where);
    if (AmmoTargetsManager* targets = Useful::UseAmmoTargetsMng.get()) targets->AddTarget(copy, maxSpeedKmh);
}

// Pose for a record without a location of its own: on its carrier if it names one that has an
// object, else the template's local position and angles.
void Mission::PlaceCarriedOrDefault(const MissionsManager::PrefabData& entry, const MsObj& mo,
                                    GameObject& tpl, Vector3& pos, Vector3& angles) {
    if (TrySetRelativePosition(entry, mo, pos, angles)) return;
    pos = tpl.transform()->localPosition();
    angles = tpl.transform()->localEulerAngles();
}

// Works out a pose on the carrier without attaching anything to it: the record's object remains
// below the container. Position and angles are written only when the result is true, so the caller
// can fall back on the template.
bool Mission::TrySetRelativePosition(const MissionsManager::PrefabData& entry, const MsObj& record,
                                     Vector3& position, Vector3& angles) {
    const MsParam* p = FirstParam(record, PT::SetInTransport);
    if (!p) return false;
    std::vector<float> n = p->ParseMultipleFloatValues();
    // A missing first number gives -1 as the carrier's id.
    int carrierId = static_cast<int>(NumberAt(n, 0, -1));
    MsObj* carrierRec = GetMissionObject(carrierId);
    if (!carrierRec) return false;
    GameObject* carrier = carrierRec->GameObjReference.get();
    if (!carrier) {
        // Carried by a record that comes later, or one held back by its unlock: placed as authored.
        Log::Warning("Mission '{}', record {} '{}': carrier {} has no object (yet); placed as its template",
                     MissionCode, record.UniqueId, record.Description, carrierId);
        return false;
    }
    MissionsManager* m = manager.get();
    MissionsManager::VehiclePrepPrms* prep = nullptr;
    if (m) {
        MsObj* rec = carrierRec;
        // The pivots belong to the carrier's template, so the prep data is looked up through the
        // carrier's own PrefabIdx. The entry passed in describes the carried object and only
        // chooses between the person and the cargo pivot.
        if (rec->PrefabIdx >= 0 && rec->PrefabIdx < static_cast<int>(m->Prefabs.size()))
            prep = m->FindVehiclePrep(m->Prefabs[static_cast<size_t>(rec->PrefabIdx)].AssetName);
    }
    // Less the origin, the carrier's world position becomes a container-space one, which is what
    // PrepMissionObject assigns as local position.
    position = carrier->transform()->position() - Useful::UseOrigin();
    angles = carrier->transform()->eulerAngles();
    engine::Quaternion r = engine::Quaternion::Euler(angles);
    Vector3 offset;
    if (prep)
        offset = entry.TypePrefab == PrefabType::Person ? prep->PivotPersonLocal : prep->PivotCargoLocal;
    // The record's numbers are carrier id, shift along z, shift along x, turn. With 7, 2, 0.5, 1
    // the object goes on carrier 7, shifted by 2 on z and 0.5 on x from the pivot, and faces
    // backwards.
    offset.x += NumberAt(n, 2, 0);
    offset.z += NumberAt(n, 1, 0);
    // The offset is in the carrier's axes and has to be rotated with it; added unrotated, it would
    // fit only a carrier whose angles are zero.
    position = position + r * offset;
    // A fourth number above 0 turns the object round: on a level carrier heading 30 degrees it
    // faces 210.
    if (NumberAt(n, 3, 0) > 0) angles = (engine::Quaternion::Euler(0, 180, 0) * r).eulerAngles();
    return true;
}

// Ties the copy's damage reports to its record and registers a body the player may control.
// Controllable bodies, and others marked NotUnderTempObj, leave the container for the top of the
// scene; the rest stay where they were placed.
void Mission::RegisterBody(MsObj& mo, GameObject& copy) {
    auto* damageable = copy.GetComponent<Damageable>();
    const MsParam* user = FirstParam(mo, PT::UserControlled);
    Controllable* controllable = user ? copy.GetComponent<Controllable>() : nullptr;
    if (user && !controllable)
        Log::Warning(
            "Mission '{}', record {} '{}': UserControlled on a template without a controllable; "
            "left as a plain object",
            MissionCode, mo.UniqueId, mo.Description);
    if (!controllable) {
        if (damageable) damageable->MissionObjectUniqueId = mo.UniqueId;
        // Plain objects stop here unless the record asks for them to be detached; such a one skips
        // the controllable steps but shares the last two lines.
        if (mo.FindParamIdx(PT::NotUnderTempObj) < 0) return;
    } else {
        // One bit per layer, so several bodies on one layer add nothing new: layer 9 sets 512
        // once.
        layerMaskControllable |= 1 << controllable->gameObject()->layer();
        if (damageable) {
            damageable->MissionObjectUniqueId = mo.UniqueId;
            // So that the destruction of a body the player controls reaches the mission.
            Useful::FindAndSetReceiver(damageable->DamageEventReceivers, ReservedMissionReceiver,
                                       gameObject(), "OnApplyDamageEffect");
        }
        AddControllable(controllable, user->ParseIntValue());
    }
    // The world pose is kept, so the body does not jump, but from now on it no longer moves with
    // the container.
    copy.transform()->SetParent(nullptr, true);
    if (FollowCams* c = cams.get()) c->AddReposObject(copy.transform());
}

// Chooses liveries and interiors by index from the template's prep data. An index outside the
// list, or missing prep data, leaves that part of the template's look unchanged.
void Mission::ApplyAppearance(const MissionsManager::PrefabData& entry, const MsObj& mo, GameObject& copy) {
    const MsParam* livery = FirstParam(mo, PT::Livery);
    const MsParam* interior = FirstParam(mo, PT::Interior);
    const MsParam* colour = FirstParam(mo, PT::CustomColor);
    // A livery takes precedence over a custom colour. The colour is not a fallback either: if the
    // livery's index names nothing, the colour stays unused.
    const MsParam* surface = livery ? livery : colour;
    // A livery without its own interior takes the interior of the livery's index.
    if (livery && !interior) interior = livery;
    auto* mat = copy.GetComponent<MatIllumOcc>();
    if (!mat || (!surface && !interior)) return;
    MissionsManager* m = manager.get();
    const MissionsManager::VehiclePrepPrms* prep = m ? m->FindVehiclePrep(entry.AssetName) : nullptr;
    // Negative indices pass no test below a count: they name nothing.
    auto nth = [](const std::vector<std::string>& names, int n) -> const std::string* {
        return n >= 0 && n < static_cast<int>(names.size()) ? &names[static_cast<size_t>(n)] : nullptr;
    };
    if (surface && surface->TypeParam == PT::Livery && prep) {
        if (const std::string* name = nth(prep->Liveries, surface->ParseIntValue())) {
            mat->SetNewLiveryMaterial(*name);
            // Only a livery that was really found is passed on, so the item's associations match
            // the material just set.
            if (auto* complex = copy.GetComponent<ComplexTrafficItem>())
                complex->SetupLoadtimeAssociations(*name);
        }
    } else if (surface && surface->TypeParam == PT::CustomColor) {
        mat->SetNewColoredMaterial(surface->ParseMultipleFloatValues());
    }
    if (interior && prep)
        if (const std::string* name = nth(prep->Interiors, interior->ParseIntValue()))
            mat->SetNewInteriorMaterial(*name);
}

// Applies the parameters that concern aircraft, in the order the record lists them, and returns
// the top speed in km/h, or 0 for a template without AircraftPhysics. Most settings are skipped
// quietly when the copy lacks the component they address.
float Mission::PrepAircraft(const MsObj& mo, GameObject& copy) {
    auto* aircraft = copy.GetComponent<AircraftPhysics>();
    float maxSpeedKmh = 0;
    if (aircraft) {
        if (TimeWeatherManager* tw = Useful::UseTimeWeatherMng.get())
            aircraft->WindForce = tw->WindForceVector();
        maxSpeedKmh = aircraft->MaxSpeedKmph();
    }
    auto* ai = copy.GetComponent<AircraftAIInput>();
    auto* controllable = copy.GetComponent<Controllable>();
    // True only for the body the player has at this moment. It keeps its lights as they are and
    // receives the starting throttle itself, while others may be handed to an AI pilot.
    const bool isCurrent = controllable && controllable == crtControllable.get();
    if (ai) {
        ai->MissionObjectUniqueId = mo.UniqueId;
        if (mo.FindParamIdx(PT::UserControlled) >= 0 && IsFreeFlightMission()) ai->CanAutoReturn = true;
    }
    if (!isCurrent)
        if (auto* lights = copy.GetComponent<ObjectLights>()) lights->SetLightOn(false);

    for (const MsParam& p : mo.Params) {
        switch (p.TypeParam) {
            case PT::SetInFlight:
            case PT::SetInMotion: {
                if (!aircraft) break;
                std::vector<float> n = p.ParseMultipleFloatValues();
                // Without a second number the throttle goes in as -1. SetInMotion and SetInFlight
                // both return the throttle that is used from then on.
                float speed = NumberAt(n, 0, 0), throttle = NumberAt(n, 1, -1);
                int action = kAIActionNone;
                if (p.TypeParam == PT::SetInMotion) {
                    throttle = aircraft->SetInMotion(speed, throttle);
                    action = kAIActionTakeOff;
                } else {
                    throttle = aircraft->SetInFlight(speed, throttle);
                    // A third number above 0 asks for a landing from the start; without it an
                    // aircraft set in flight has no action. One set in motion on the ground is
                    // given the take-off.
                    if (NumberAt(n, 2, 0) > 0) action = kAIActionLanding;
                }
                if (isCurrent) {
                    if (auto* user = dynamic_cast<AircraftUserInput*>(controllable))
                        user->ReceiveThrottleInput(engine::Vector2(0, throttle));
                } else if (IsFreeFlightMission()) {
                    if (!ai) {
                        Log::Warning(
                            "Mission '{}', record {} '{}': a free-flight aircraft other than the "
                            "player's needs an AI pilot; it is not handed over",
                            MissionCode, mo.UniqueId, mo.Description);
                    } else if (controllable) {
                        // An aircraft with a controllable is switched to external input and told
                        // what to do first; one without it just has its AI component activated.
                        controllable->SetState(ControlStatus::ExternalInput);
                        if (action != kAIActionNone) ai->AutoPilotMode = true;
                        ai->SetActionFromStart(action, 0);
                        ai->DisarmAutoReturn(true);
                        ai->APSpeed = speed / Useful::GetSpeedConversion(
                                                  static_cast<int>(Useful::UnitsStandard::Metric));
                    } else {
                        ai->SetActive(true);
                    }
                }
                break;
            }
            case PT::RoutePoints: {
                if (!ai) break;
                int result = PrepAIRoute(p.SplitMultilineValues(), ai->Route);
                // A postponed route has still been stored in ai->Route; only the flags and the
                // handover to the AI are left out. An empty route also stops here, since
                // PrepAIRoute reports it as followed.
                if (result == kRouteNotFollowed || ai->Route.empty()) break;
                if (result == kRouteFollowed) ai->ShouldFollowScriptedRoute = true;
                if (result == kRouteFollowedUntilStop) ai->ShouldFollowScriptedRouteUntilStop = true;
                if (controllable)
                    controllable->SetState(ControlStatus::ExternalInput);
                else
                    ai->SetActive(true);
                break;
            }
            case PT::FuelQuantity:
                if (auto* fuel = copy.GetComponent<FuelSystem>())
                    fuel->SetCrtQuantityNormalized(p.ParseFloatValue());
                break;
            case PT::AuxFuelTanks:
                if (auto* fuel = copy.GetComponent<AircraftFuelSystem>()) fuel->SetHasAuxFuelTanks(true);
                break;
            case PT::RefuelableInFlight:
                if (auto* fuel = copy.GetComponent<AircraftFuelSystem>()) fuel->SetCanRefuelInMidAir(true);
                break;
            case PT::EnginesInitialRPM:
                if (!aircraft) break;
                aircraft->EnginesInitialRPM = p.ParseFloatValue();
                // An initial RPM of exactly 0 means the engines begin at rest, so the bulbs start
                // dark as well.
                if (aircraft->EnginesInitialRPM == 0)
                    if (auto* lights = copy.GetComponent<ObjectLights>()) lights->SetBulbsOffBeforeStart();
                break;
            case PT::DoorsInitialStates:
                if (auto* interior = copy.GetComponent<Interior>()) {
                    // The values are indices into DoorsOperations, counted from 0. Doors not
                    // listed keep the template's state, and a wrong index costs a warning without
                    // stopping the others.
                    for (int i : p.ParseMultipleIntValues()) {
                        if (i >= 0 && i < static_cast<int>(interior->DoorsOperations.size())) {
                            interior->DoorsOperations[static_cast<size_t>(i)].ForceSetOpen();
                        } else {
                            Log::Warning("Mission '{}', record {} '{}': door {} is not among its {} doors",
                                         MissionCode, mo.UniqueId, mo.Description, i,
                                         interior->DoorsOperations.size());
                        }
                    }
                }
                break;
            case PT::VTOLInitialState:
                if (auto* vtol = copy.GetComponent<VTOLPhysics>())
                    vtol->SetInitialVTOLElements(p.ParseFloatValue());
                break;
            case PT::EnableSkyhook:
                if (auto* hook = copy.GetComponent<SkyHook>()) hook->IsAvailable = true;
                break;
            case PT::EnableCargoHook:
                if (auto* hook = copy.GetComponent<CargoHook>()) hook->IsAvailable = true;
                break;
            case PT::EnableSignalDetector:
                if (auto* detector = copy.GetComponent<SignalDetector>()) {
                    // Values other than 1 and 2 leave the detector as the template has it.
                    int v = p.ParseIntValue();
                    if (v == kSignalDetectorOff) detector->Status = SignalDetector::State::OFF;
                    if (v == kSignalDetectorOn) detector->Status = SignalDetector::State::ON;
                }
                break;
            case PT::EnableFlaresChaffs:
                if (auto* decoys = copy.GetComponent<FlaresChaffs>()) decoys->SetEnabled(true);
                break;
            case PT::EnableMissileDetector:
                if (auto* detector = copy.GetComponent<MissileDetector>()) detector->SetEnabled(true);
                break;
            case PT::EnableJATO:
                if (auto* jato = copy.GetComponent<JATOLSystem>()) {
                    jato->SetIsAvailable(true);
                    // The parameter's presence makes the system available; only the value 1 also
                    // selects automatic mode.
                    if (p.ParseIntValue() == 1) jato->SetAutoModeAtStart();
                }
                break;
            default:
                break;
        }
    }
    return maxSpeedKmh;
}

// Counterpart of PrepAircraft for ground vehicles. A template without VehiclePhysics is reported
// and yields 0 as top speed, but its remaining parameters are still applied.
float Mission::PrepVehicle(const MsObj& mo, GameObject& copy) {
    auto* vehicle = copy.GetComponent<VehiclePhysics>();
    if (!vehicle)
        Log::Warning("Mission '{}', record {} '{}': a vehicle template without VehiclePhysics", MissionCode,
                     mo.UniqueId, mo.Description);
    float maxSpeedKmh = vehicle ? vehicle->MaxSpeed : 0;
    for (const MsParam& p : mo.Params) {
        switch (p.TypeParam) {
            case PT::RoutePoints:
                if (auto* ai = copy.GetComponent<VehicleAIInput>())
                    PrepAIRoute(p.SplitMultilineValues(), ai->Route);
                break;
            case PT::FuelQuantity:
                if (auto* fuel = copy.GetComponent<FuelSystem>())
                    fuel->SetCrtQuantityNormalized(p.ParseFloatValue());
                break;
            case PT::EnableParachute:
                if (auto* item = copy.GetComponent<CargoItem>()) item->CanBeAirdropped = true;
                break;
            case PT::SetInTransport: {
                // A vehicle in transport is immobilised even if its carrier has no object or the
                // record has a location of its own.
                if (vehicle) vehicle->Mobility = PhysSystem::MobilityState::ToImmobilize;
                std::vector<float> n = p.ParseMultipleFloatValues();
                TryOccludeTransportedItem(static_cast<int>(NumberAt(n, 0, -1)), &copy);
                break;
            }
            default:
                break;
        }
    }
    return maxSpeedKmh;
}

// Puts the item into its carrier's bay if there is one. The second and third numbers go to the bay
// in the same order that TrySetRelativePosition reads them.
void Mission::PrepCargoItem(const MsObj& mo, GameObject& copy) {
    auto* item = copy.GetComponent<CargoItem>();
    if (!item) return;
    if (const MsParam* p = FirstParam(mo, PT::SetInTransport)) {
        std::vector<float> n = p->ParseMultipleFloatValues();
        int carrierId = static_cast<int>(NumberAt(n, 0, -1));
        // A carrier without object (held back, or later in the list) is no carrier.
        GameObject* carrier = GetMissionGameObject(carrierId);
        // The true argument lets a bay on a switched-off child be found too. A carrier without a
        // bay leaves the item where PrepMissionObject placed it.
        if (CargoBay* bay = carrier ? carrier->GetComponentInChildren<CargoBay>(true) : nullptr) {
            bay->AddCargoItem(item, NumberAt(n, 1, 0), NumberAt(n, 2, 0), -1);
            TryOccludeTransportedItem(carrierId, &copy);
        }
    }
    // Reached whether or not a bay took the item, and after AddCargoItem, so the call finds the
    // item already assigned.
    item->SetStandaloneRigidAtStart();
}

void Mission::PrepModule(const MsObj& mo, GameObject& copy) {
    auto* mod = copy.GetComponent<ModMission>();
    if (!mod) {
        Log::Warning("Mission '{}', record {} '{}': a module template without ModMission", MissionCode,
                     mo.UniqueId, mo.Description);
        return;
    }
    // The module receives the whole record and reads its own parameters; it joins missionMods only
    // once this is done.
    mod->PrepareBeforeMission(this, mo);
    missionMods.emplace_back(mod);
}

// Applies the parameters that do not depend on the prefab's kind. It runs for each created object
// while that is still switched off, and parameters addressed to an absent component pass without a
// warning.
void Mission::PrepCommonParams(const MsObj& mo, GameObject& copy) {
    using TI = PersonInteraction::TypeItem;
    for (const MsParam& p : mo.Params) {
        switch (p.TypeParam) {
            case PT::FactoryRestricted:
                // Shuts the listed kinds of interaction, so a person cannot take over the
                // controls; other kinds are left alone.
                if (auto* person = copy.GetComponent<PersonInteraction>())
                    for (TI kind : {TI::FlightPanel, TI::CaptainSeat, TI::CopilotSeat, TI::Engine,
                                    TI::VehicleControls, TI::Vehicle})
                        person->EnableDisableItems(false, kind);
                if (auto* cockpit = copy.GetComponent<Cockpit>()) cockpit->ScreensShutOff = true;
                if (auto* item = copy.GetComponent<MovableBaseTrafficItem>())
                    item->Relation = MarkersDisplay::Relation::Ally;
                break;
            case PT::SetOcclusion:
                if (auto* mat = copy.GetComponent<MatIllumOcc>()) {
                    std::vector<int> n = p.ParseMultipleIntValues();
                    // A missing number counts as 0, so a parameter without numbers sets both
                    // values to 0.
                    mat->SetOccluded(n.empty() ? 0 : n[0], n.size() > 1 ? n[1] : 0);
                }
                break;
            case PT::EnableChildItem: {
                Transform* found = copy.transform()->Find(p.Value);
                // Searched from the object first, then from each direct child, last child first.
                // If the name occurs below several children, the one with the highest index wins.
                for (int i = copy.transform()->childCount() - 1; i >= 0 && !found; --i)
                    found = copy.transform()->GetChild(i)->Find(p.Value);
                if (found) {
                    found->gameObject()->SetActive(true);
                    // The found item loses its tag along with its whole subtree, so lookups by tag
                    // no longer hit it.
                    Useful::SetTagToObjAndAllItsChildren(found->gameObject(), Useful::TagUntagged);
                }
                break;
            }
            case PT::EnableHoists:
                if (auto* hoist = copy.GetComponent<HoistSystem>()) hoist->IsAvailable = true;
                break;
            case PT::TestGunTarget:
                // The target's record must already have its object, so it belongs before the gun's
                // record in the list; otherwise the turrets keep their target.
                if (GameObject* target = GetMissionGameObject(p.ParseIntValue()))
                    for (Turret* turret : copy.GetComponents<Turret>())
                        turret->CrtTarget = target->transform();
                break;
            case PT::EnemyConfiguration:
                if (auto* enemy = copy.GetComponent<EnemyUnit>()) enemy->SetConfigString(p.Value);
                break;
            default:
                break;
        }
    }
}

// Reads one route point or keyword per line and appends the points to route without clearing what
// it held. Keywords may stand on any line, and if several occur the last one decides.
int Mission::PrepAIRoute(const std::vector<std::string>& valLines,
                         std::vector<ChasePoint::RoutePoint>& route) {
    int result = kRouteFollowed;
    for (const std::string& line : valLines) {
        std::vector<std::string> parts = MsParam::SplitValues(line);
        // First value the path's id, second the kind of location, the rest the point's own values
        // from index 2: a line split into 12, a kind and two more values gives PathId 12 and keeps
        // those two.
        if (parts.size() >= 2) {
            ChasePoint::RoutePoint point;
            point.PathId = Useful::TryParseInt(parts[0]);
            point.Kind = ChasePoint::RoutePoint::IdentifyLocationKind(parts[1]);
            point.SetValueStrings(parts, 2);
            route.push_back(std::move(point));
        } else if (parts.size() == 1) {
            // A line with a single value counts only if it is exactly one of these words; other
            // single values, and lines that split into nothing, are passed over.
            if (parts[0] == "Postpone") result = kRouteNotFollowed;
            if (parts[0] == "ReachFullStop") result = kRouteFollowedUntilStop;
        }
    }
    return result;
}

// Gives a carried object the shade of its carrier's inside, so that it is not lit as if it stood
// outdoors.
void Mission::TryOccludeTransportedItem(int carrierUniqueId, GameObject* obj) {
    GameObject* carrier = GetMissionGameObject(carrierUniqueId);
    auto* carrierMat = carrier ? carrier->GetComponent<MatIllumOcc>() : nullptr;
    auto* mat = obj ? obj->GetComponent<MatIllumOcc>() : nullptr;
    // A carrier whose level is 0 or less does not darken its load, and the object then keeps its
    // own occlusion instead of having it reset.
    if (!carrierMat || !mat || carrierMat->LevelOcclusionOnChildren() <= 0) return;
    mat->SetOccluded(carrierMat->LevelOcclusionOnChildren(), carrierMat->LevelBoostAmbientOnChildren());
}
