// The free flight is rewritten before every start from what the player composed: presets, traffic, then
// one record per aircraft, vehicle, package, trailer, enemy or other object, in the configurator's order.
#include <string>

#include "cargo/CargoItem.h"
#include "cargo/CargoManager.h"
#include "engine/core/Log.h"
#include "engine/text/Format.h"
#include "engine/text/Parse.h"
#include "foundation/Useful.h"
#include "freeflight/ControllableItem.h"
#include "freeflight/FFParam.h"
#include "freeflight/Nomenclature.h"
#include "missions/Mission.h"
#include "world/TimeWeatherManager.h"

using engine::Vector3;
using MsObj = Mission::MsObj;
using PT = Mission::MsTypeParam;
using Prep = MissionsManager::VehiclePrepPrms;

namespace {

constexpr int KeptRecords = 2;            // the authored start aircraft and the record after it
constexpr int PackagesPerItem = 10;       // boxes of one packages item, in two rows
constexpr float PackageLatitude = 0.75f;  // m either side of the bay's axis
constexpr float TrailerBehind = 20;       // m from the vehicle's origin to the trailer's
constexpr float InMotionTakeoffShare = 0.7f;
constexpr float MinRefuellerFuel = 0.01f;  // a refuelling vehicle never starts quite empty

MissionsManager* Manager(MissionsManager* own) {
    return own ? own : Useful::UseMissionsMng.get();
}

// Records key the preparation figures by the template's resource; the template's own name as a fallback.
Prep* FindPrep(MissionsManager* m, int prefabIdx, const std::string& name) {
    if (!m) return nullptr;
    // Falls through to the search by name when the index is outside Prefabs or its resource has no
    // figures.
    if (prefabIdx >= 0 && prefabIdx < static_cast<int>(m->Prefabs.size()))
        if (Prep* p = m->FindVehiclePrep(m->Prefabs[static_cast<size_t>(prefabIdx)].AssetName)) return p;
    return m->FindVehiclePrep(name);
}

// Gives -1 both without a manager and for an unknown name, and only logs it. Records are still
// added with that index, except for packages and trailers, which are left out.
int FindPrefab(MissionsManager* m, std::string_view name) {
    int idx = m ? m->FindPrefabIdx(name) : -1;
    if (idx < 0) engine::Log::Debug("Free flight: no template '{0}'", name);
    return idx;
}

const std::string& PrefabName(MissionsManager* m, int idx) {
    return m->Prefabs[static_cast<size_t>(idx)].Name;
}

Vector3 Heading(float degrees) {
    return Useful::RotateVectorInPlane(Vector3::forward, degrees);
}

}  // namespace

void Mission::Step1FreeFlightSetupPreset(int timeOfDayUniqueId, int idxSeason, float fogDensityLerp,
                                         float windStrength, float windHeading, float lightningFreq) {
    TimeOfDayPreset = timeOfDayUniqueId;
    // Accepts only numbers from Summer to Spring, which the test takes as the first and last
    // season; otherwise the cast could give a value outside the enumeration.
    if (idxSeason >= static_cast<int>(TimeWeatherManager::Season::Summer) &&
        idxSeason <= static_cast<int>(TimeWeatherManager::Season::Spring))
        Season = static_cast<TimeWeatherManager::Season>(idxSeason);
    else
        engine::Log::Debug("Free flight: no season {0}; the season stays", idxSeason);

    MissionsManager* m = Manager(manager.get());
    const int presetId = m ? m->FreeFlightWeatherPresetId : 0;
    WeatherPreset = presetId;
    TimeWeatherManager* tw = Useful::UseTimeWeatherMng.get();
    TimeWeatherManager::WeatherPreset* preset = nullptr;
    if (tw)
        for (TimeWeatherManager::WeatherPreset& p : tw->WeatherPresets)
            if (p.UniqueId == presetId) {
                // Points into the weather manager's own list, so the values below change the
                // preset itself and not a copy.
                preset = &p;
                break;
            }
    // Time of day, season and preset id are set by now; without the preset only fog, lightning and
    // wind are left as they were.
    if (!preset) {
        engine::Log::Debug("Free flight: no weather preset {0} to write the weather into", presetId);
        return;
    }
    preset->SetFogDensityLerp(fogDensityLerp);
    preset->Lightning = lightningFreq;
    // Maps strength 0 to a force of 1 and strength 1 to 10, so a zero setting still leaves some
    // wind along the heading.
    preset->WindForce = Heading(windHeading) * (windStrength * 9 + 1);
}

void Mission::Step2aFreeFlightSetupTraffic(float trafficDensity, float parkingDensity, bool localFlights,
                                           bool longerFlights) {
    AirTrafficDensity = trafficDensity;
    AirParkingDensity = parkingDensity;
    AirLocalFlights = localFlights;
    AirLongerFlights = longerFlights;
}

// Must run before the steps that add records: it drops what an earlier setup left and restarts
// both counters behind the kept records, so numbers are not given twice. Removing from the end
// leaves the kept records at their indices.
void Mission::Step3FreeFlightSetupArray(int& nextUniqueId, int& nextUserControlled) {
    nextUniqueId = KeptRecords;
    nextUserControlled = KeptRecords;
    while (MissionObjects.Count() > KeptRecords) MissionObjects.RemAt(MissionObjects.Count() - 1);
}

// Writes one aircraft's record: how it starts, where, then its equipment. The start aircraft
// reuses record 0 and leaves both counters alone; any other gets a new record and uses up one
// number of each. The result tells the caller whether an option set fillCargoBay.
bool Mission::Step4FreeFlightSetupAircraft(int& nextUniqueId, int& nextUserControlled,
                                           const ControllableItem& aircraftItem, const Vector3& posWS,
                                           const Vector3& eulers, bool startAircraft) {
    MissionsManager* m = Manager(manager.get());
    const std::string& name = aircraftItem.ReliablePrefabName();
    const int prefabIdx = FindPrefab(m, name);
    const Prep* prep = FindPrep(m, prefabIdx, name);

    MsObj* rec = nullptr;
    if (startAircraft && MissionObjects.Count() > 0) {
        rec = &MissionObjects[0];
        rec->PrefabIdx = prefabIdx;
        rec->Description = name;
        // Keeps the first parameter and drops the rest, since everything below appends; otherwise
        // the options of an earlier start would pile up.
        if (rec->Params.size() > 1) rec->Params.resize(1);
    } else {
        if (startAircraft)
            engine::Log::Debug("Free flight '{0}': no start aircraft record; one is made", MissionCode);
        rec = &MissionObjects.Add(MsObj(startAircraft ? 0 : nextUniqueId, name));
        rec->PrefabIdx = prefabIdx;
        rec->Params.push_back({PT::UserControlled, std::to_string(startAircraft ? 0 : nextUserControlled)});
        if (!startAircraft) {
            ++nextUniqueId;
            ++nextUserControlled;
        }
    }

    bool autoPilot = false, doorsOpen = false, enginesOn = false, cargoDoorFlat = false, inMotion = false;
    std::string special;
    aircraftItem.DecodeAirportOptionsParams(autoPilot, doorsOpen, enginesOn, cargoDoorFlat, inMotion,
                                            special);

    Vector3 pos = posWS;
    const FFParamType kind = aircraftItem.LocationType();
    if (aircraftItem.IsFlying()) {
        int speed = 0, altitude = 0, distance = 0;
        aircraftItem.DecodeFlightParams(speed, altitude, distance);
        // At the default speed an approach gives "500.00 -1 1", other flight "500.00 -1 " with
        // nothing after the last blank.
        const bool approach = kind == FFParamType::LocationApproach;
        // A throttle of -1: the body finds the throttle for that speed; "1" lands it by its AI.
        rec->Params.push_back({PT::SetInFlight, engine::Format("{0:F2} -1 {1}", static_cast<float>(speed),
                                                               approach ? "1" : "")});
        if (approach && autoPilot) rec->Params.push_back({PT::AutoPilotInitial, "2"});
    } else {
        // Raises the pivot so that the aircraft stands on the given ground point; without
        // preparation figures the height stays as given.
        if (prep) pos += Vector3::up * prep->PivotAboveGnd;
        if (kind == FFParamType::LocationNearParked) {
            rec->Params.push_back({PT::EnginesInitialRPM, "0"});
        } else if (kind == FFParamType::LocationRunway) {
            // The autopilot wins over the rolling start: with both flags set only AutoPilotInitial
            // is written.
            if (autoPilot) {
                rec->Params.push_back({PT::AutoPilotInitial, "1"});
            } else if (inMotion) {
                // A take-off speed of 250 writes "175 1"; without preparation figures the speed is
                // 0.
                const float takeoff = prep ? prep->GetInfo(Prep::InfoType::NormTakeoffSpeed) : 0;
                rec->Params.push_back(
                    {PT::SetInMotion, engine::Format("{0:F0} 1", InMotionTakeoffShare * takeoff)});
            }
        } else if (kind == FFParamType::LocationParked) {
            if (!enginesOn) rec->Params.push_back({PT::EnginesInitialRPM, "0"});
            // With this flag door 0 is listed in any case; OtherDoorOpenInitially adds a second
            // one when it is at least 1, so 2 gives "0; 2".
            if (doorsOpen) {
                const int other = prep ? prep->OtherDoorOpenInitially : 0;
                rec->Params.push_back(
                    {PT::DoorsInitialStates, other >= 1 ? "0; " + std::to_string(other) : "0"});
                if (enginesOn) rec->Params.push_back({PT::VTOLInitialState, "1"});
            }
        }
    }
    // Comes after the branches because pos may have been raised there; the record takes the
    // position with the origin subtracted.
    rec->EncodeLocation(pos - Useful::UseOrigin(), eulers);

    bool fillCargoBay = false;
    const int carrierId = rec->UniqueId;
    for (size_t i = 1; i < aircraftItem.Params.size(); ++i) {
        const FFParam& prm = aircraftItem.Params[i];
        // An option with an empty value counts as switched off, also for the kinds whose value is
        // not read further.
        if (!prm.HasValue()) continue;
        switch (prm.PType) {
            case FFParamType::ClearCargoBay:
            case FFParamType::ItemVehiclePV40:
                fillCargoBay = true;
                break;
            case FFParamType::FuelLoad:
                rec->Params.push_back({PT::FuelQuantity, prm.PValue});
                break;
            case FFParamType::ItemPackages:
                AddTransportedPackages(carrierId, FindPrefab(m, prm.PValue), nextUniqueId);
                break;
            case FFParamType::ItemSignalDetect:
                rec->Params.push_back({PT::EnableSignalDetector, "1"});
                break;
            // Besides the record, this sets a flag on the live cargo manager, and nothing in this
            // setup sets it back.
            case FFParamType::ItemSkyhook:
                rec->Params.push_back({PT::EnableSkyhook, ""});
                if (CargoManager* cargo = Useful::UseCargoManager.get())
                    cargo->ToPopulateGlobalCargoItems = true;
                break;
            // The record stores the livery's index, not its name, so it depends on the order of
            // prep->Liveries. The first match is taken; an unknown name writes nothing.
            case FFParamType::ItemLivery:
                if (prep)
                    for (size_t l = 0; l < prep->Liveries.size(); ++l)
                        if (prep->Liveries[l] == prm.PValue) {
                            rec->Params.push_back({PT::Livery, std::to_string(l)});
                            break;
                        }
                break;
            case FFParamType::ItemJATO:
                rec->Params.push_back({PT::EnableJATO, ""});
                break;
            case FFParamType::ItemInFlightRefuel:
                rec->Params.push_back({PT::RefuelableInFlight, "1"});
                break;
            case FFParamType::ItemCargoHook:
                rec->Params.push_back({PT::EnableCargoHook, ""});
                break;
            case FFParamType::ItemHoist:
                rec->Params.push_back({PT::EnableHoists, "1"});
                break;
            case FFParamType::ItemCustomColor:
                rec->Params.push_back({PT::CustomColor, prm.PValue});
                break;
            case FFParamType::ItemAuxFuelTanks:
                rec->Params.push_back({PT::AuxFuelTanks, "1"});
                break;
            case FFParamType::ItemMissilesDetector:
                rec->Params.push_back({PT::EnableMissileDetector, ""});
                break;
            case FFParamType::ItemFlaresChaffs:
                rec->Params.push_back({PT::EnableFlaresChaffs, ""});
                break;
            default:
                // Kinds below 130 are taken as child items, so ItemRadar (47) passes its value on,
                // while presets, enemies and None (255) are ignored. A new item kind without a
                // case of its own lands here.
                if (static_cast<int>(prm.PType) < static_cast<int>(FFParamType::PresetWindStrength))
                    rec->Params.push_back({PT::EnableChildItem, prm.PValue});
                break;
        }
    }
    return fillCargoBay;
}

// Adds the boxes as records tied to the carrier by its id. An index outside Prefabs adds none and
// leaves the counter alone.
void Mission::AddTransportedPackages(int cargoVehicleObjUniqueId, int packagePrefabIdx, int& nextUniqueId) {
    MissionsManager* m = Manager(manager.get());
    if (packagePrefabIdx < 0 || !m || packagePrefabIdx >= static_cast<int>(m->Prefabs.size())) return;
    const std::string& name = PrefabName(m, packagePrefabIdx);
    const float first = CargoItem::BoxesStartLongitudeTwoRows(PackagesPerItem);
    for (int i = 0; i < PackagesPerItem; ++i) {
        MsObj& rec = MissionObjects.Add(MsObj(nextUniqueId++, name));
        rec.PrefabIdx = packagePrefabIdx;
        // Even boxes go to one side, odd ones to the other, each with a longitude lower by 1: with
        // carrier 7 and first = 4 the records begin "7; 4; 0.75" and "7; 3; -0.75".
        const float latitude = i % 2 == 0 ? PackageLatitude : -PackageLatitude;
        rec.Params.push_back({PT::SetInTransport, engine::Format("{0}; {1}; {2}", cargoVehicleObjUniqueId,
                                                                 first - static_cast<float>(i), latitude)});
    }
}

// Unlike the start aircraft, a vehicle always gets a new record and takes one number from each
// counter. Packages and a trailer become records of their own after it.
bool Mission::Step5FreeFlightSetupGroundVehicles(int& nextUniqueId, int& nextUserControlled,
                                                 const ControllableItem& vehicleItem, const Vector3& posWS,
                                                 const Vector3& eulers) {
    MissionsManager* m = Manager(manager.get());
    const std::string& name = vehicleItem.ReliablePrefabName();
    MsObj& rec = MissionObjects.Add(MsObj(nextUniqueId++, name));
    rec.PrefabIdx = FindPrefab(m, name);
    rec.Params.push_back({PT::UserControlled, std::to_string(nextUserControlled++)});
    const int vehicleId = rec.UniqueId;

    // LocationTransportedProcessed has the same number as LocationEngON (6), so a parameter of
    // either kind takes this branch. The vehicle's record then carries the location value as it
    // stands, and posWS is not encoded into it.
    if (vehicleItem.LocationType() == FFParamType::LocationTransportedProcessed)
        rec.Params.push_back({PT::SetInTransport, vehicleItem.LocationValue()});
    else
        rec.EncodeLocation(posWS - Useful::UseOrigin(), eulers);

    const Nomenclature::VehicleClass* vc = nullptr;
    Nomenclature::GetGroundVehicleNameMeaning(vehicleItem.Name, vc);
    const bool refueller = vc == Nomenclature::RefuelingVehicleClass;

    bool fillCargoBay = false;
    for (size_t i = 1; i < vehicleItem.Params.size(); ++i) {
        const FFParam& prm = vehicleItem.Params[i];
        if (!prm.HasValue()) continue;
        switch (prm.PType) {
            case FFParamType::ClearCargoBay:
                fillCargoBay = true;
                break;
            case FFParamType::FuelLoad: {
                float fuel = 0;
                const bool read = engine::TryParseFloat(prm.PValue, fuel);
                // A refuelling vehicle with "0" gets "0.01"; "0.5", or text that does not parse,
                // is passed on as it stands.
                rec.Params.push_back({PT::FuelQuantity, refueller && read && fuel < MinRefuellerFuel
                                                            ? std::string("0.01")
                                                            : prm.PValue});
                break;
            }
            case FFParamType::ItemPackages:
                AddTransportedPackages(vehicleId, FindPrefab(m, prm.PValue), nextUniqueId);
                break;
            case FFParamType::ItemCustomColor:
                rec.Params.push_back({PT::CustomColor, prm.PValue});
                break;
            case FFParamType::ItemParachute:
                rec.Params.push_back({PT::EnableParachute, ""});
                break;
            case FFParamType::ItemPlatformTrailer: {
                const int trailerIdx = FindPrefab(m, prm.PValue);
                if (trailerIdx < 0) break;
                MsObj& trailer = MissionObjects.Add(MsObj(nextUniqueId++, PrefabName(m, trailerIdx)));
                trailer.PrefabIdx = trailerIdx;
                trailer.Params.push_back({PT::NotUnderTempObj, ""});
                // Steps back along the vehicle's yaw: at eulers.y = 0 the trailer stands 20 m
                // behind on the forward axis, turned the same way.
                trailer.EncodeLocation(posWS - Heading(eulers.y) * TrailerBehind - Useful::UseOrigin(),
                                       eulers);
                break;
            }
            default:
                // Same limit as for aircraft, but fewer kinds have their own case here, so
                // ItemLivery, for one, is passed on as a child item.
                if (static_cast<int>(prm.PType) < static_cast<int>(FFParamType::PresetWindStrength))
                    rec.Params.push_back({PT::EnableChildItem, prm.PValue});
                break;
        }
    }
    return fillCargoBay;
}

// Returns the new record so that the caller can append parameters. A true posInContSpace means the
// origin has already been taken off; subtracting it again would shift the object.
MsObj& Mission::StepXFreeFlightSetupOtherObjects(int& nextUniqueId, std::string_view prefabName,
                                                 const Vector3& pos, const Vector3& eulers,
                                                 bool posInContSpace) {
    MsObj& rec = MissionObjects.Add(MsObj(nextUniqueId++, std::string(prefabName)));
    rec.PrefabIdx = FindPrefab(Manager(manager.get()), prefabName);
    rec.EncodeLocation(posInContSpace ? pos : pos - Useful::UseOrigin(), eulers);
    return rec;
}

// Expects pos with the origin already taken off and passes true for that, unlike the aircraft and
// vehicle steps, which subtract it themselves.
void Mission::Step6FreeFlightSetupEnemy(int& nextUniqueId, std::string_view prefabName, const Vector3& pos,
                                        const Vector3& eulers, std::string_view configString) {
    MsObj& rec = StepXFreeFlightSetupOtherObjects(nextUniqueId, prefabName, pos, eulers, true);
    rec.Params.push_back({PT::EnemyConfiguration, std::string(configString)});
}
