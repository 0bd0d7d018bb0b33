// An airport on an island: its runways and the taxiways that serve them, aircraft stands in named groups,
// one vehicle stand, a perimeter, the kinds of traffic it serves and its traffic schedule. Missions, the
// configurator, the autopilot and the traffic ask it for positions (runway ends, approaches, stands) and
// states (on or approaching a runway, inside the perimeter). At set-up it links its taxiways into the path
// graph and measures its extent; it draws the tower's and its runways' lights when it is the lit airport.
#pragma once
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ai/TrafficManager.h"
#include "engine/core/Fields.h"
#include "engine/math/Math.h"
#include "foundation/Useful.h"
#include "world/IslandGrid.h"
#include "world/Runway.h"
#include "world/Venue.h"

class AircraftPhysics;
class Path;
class TransitionPoint;
class WorldContainer;

class Airport : public Venue {
public:
    enum class SpecialLocType : int {
        RunwayMainDir = 0,
        RunwayBackDir = 1,
        CloseApproachMainDir = 2,
        CloseApproachBackDir = 3,
        BestApproachMainDir = 4,
        BestApproachBackDir = 5,
        FarApproachMainDir = 6,
        FarApproachBackDir = 7,
        Apron_A = 10,
        Apron_B = 11,
        Apron_C = 12,
        Apron_D = 13,
        Apron_E = 14,
        Apron_F = 15,
        Terminal_A = 20,
        Terminal_B = 21,
        Terminal_C = 22,
        Terminal_D = 23,
        Terminal_E = 24,
        Terminal_F = 25,
        Stands = 29,
        Hangar_A = 30,
        Hangar_B = 31,
        Hangar_C = 32,
        Hangar_D = 33,
        Hangar_E = 34,
        Hangar_F = 35,
        FuelStation = 50,
        FireStation = 60,
        ParkApron = 80,
        ParkLot = 90,
    };

    // A named group of stands; a stand may belong to several groups and shares its use mark.
    struct SpecialLocAssign {
        SpecialLocType LocType = SpecialLocType::Apron_A;
        std::vector<int> LocIndices;  // into LocAircraftStandsXZRotY

        template <class V>
        void Fields(V& v) {
            v("LocType", LocType);
            v("LocIndices", LocIndices);
        }

        int FindLocIndexInArray(int idxStand) const;
        // "APRON B:1" for entry 0 of an Apron_B group.
        std::string GetLocName(int index) const;
    };

    // One movement that occupies the airport for a while: a departure or an arrival. Pairs are mutual:
    // removing an entry unlinks its pair.
    struct ScheduledTraffic {
        ::Airport* Airport = nullptr;  // whose schedule holds it
        std::optional<TrafficManager::RouteMovableItem> Route;
        float StartTime = 0, EndTime = 0;  // game time, seconds
        ScheduledTraffic* Pair = nullptr;  // the matching entry at the route's other airport
        bool InProgress = false;
        float TotalDelay = 0;
        int AircraftId = -1;  // -1: none assigned
        int AircraftType = 0;

        // The route lands here (and so does an entry without a route).
        bool IsInbound() const;
        // The route starts here.
        bool IsOutbound() const;
        float Duration() const { return EndTime - StartTime; }
        bool IsDelayedPastItsExpectedEnd() const { return TotalDelay > Duration(); }
        void Delay(float delayTime);
    };
    // A window of time: where it starts and ends, seconds.
    struct TimeWindow {
        float Start = 0, End = 0;
    };

    // What the use marks cover.
    enum class UseMarkKind : int { Stand = 0, RunwayEnd = 1, Approach = 2 };

    // Authored.
    engine::Ref<Airport> BackupAirport;  // where a parked aircraft goes when no stand is free here
    std::vector<engine::Ref<Runway>> Runways;
    engine::Vector3 PosLightTower;  // local position of the tower's light
    float LightsRange = 4000;       // metres
    // Each (x offset, heading in degrees, z offset), the offsets from the island's position.
    std::vector<engine::Vector3> LocAircraftStandsXZRotY;
    engine::Vector3 LocVehiclesStandsXZRotY;
    std::vector<SpecialLocAssign> LocAssignments;
    int FlagTrafficRoutes = 1;       // bit 0 local flights, bit 1 longer flights
    float TimeAddedTaxiTraffic = 0;  // seconds
    std::vector<Useful::Area> Perimeter;
    std::vector<Useful::Area> Obstacles;
    bool EditorShowAreas = false;

    template <class V>
    void Fields(V& v) {
        Venue::Fields(v);
        v("BackupAirport", BackupAirport);
        v("Runways", Runways);
        v("PosLightTower", PosLightTower);
        v("LightsRange", LightsRange);
        v("LocAircraftStandsXZRotY", LocAircraftStandsXZRotY);
        v("LocVehiclesStandsXZRotY", LocVehiclesStandsXZRotY);
        v("LocAssignments", LocAssignments);
        v("FlagTrafficRoutes", FlagTrafficRoutes);
        v("TimeAddedTaxiTraffic", TimeAddedTaxiTraffic);
        v("Perimeter", Perimeter);
        v("Obstacles", Obstacles);
        v("EditorShowAreas", EditorShowAreas);
    }

    static constexpr float SizeTowerLights = 4;
    static const engine::Color ColorTowerLights;
    // How far above the tarmac an aircraft still counts as on the airport's ground.
    static constexpr float OnGroundHeightLimit = 10;
    // The lateral corridor the airport's runway test opens with height.
    static constexpr float RunwayDeviationLim = 200;
    // How far the backed-off approach positions lie before their approach.
    static constexpr float ApproachBackOffDist = 500;
    // The counting lookup's answer past its last group.
    static constexpr int CounterPastLastGroup = -100;

    Airport();
    ~Airport() override;

    // Computed at set-up.
    const std::vector<engine::Ref<Path>>& AllTaxiwayPaths() const { return allTaxiwayPaths; }
    const std::vector<std::unique_ptr<TransitionPoint>>& TaxiwaysTransPoints() const {
        return taxiwaysTransPoints;
    }
    int TotalNumTaxiwayPoints() const { return totalNumTaxiwayPoints; }
    float XMinCont() const { return xMinCont; }
    float XMaxCont() const { return xMaxCont; }
    float ZMinCont() const { return zMinCont; }
    float ZMaxCont() const { return zMaxCont; }
    // The airport's radius for lights and ranges.
    float MaxExtent() const { return maxExtent; }
    IslandGrid* Island() const { return island.get(); }
    const IslandGrid::GridObject* GridObj() const { return gridObj; }
    const std::list<ScheduledTraffic>& TrafficSchedule() const { return trafficSchedule; }

    // Negative while the camera is within range of the lights.
    float LightsCloseFactor() const;
    float TarmacHeight() const;
    // Open to traffic and the player unless its island has an exclusion zone.
    bool IsAccessible() const;
    bool HasTrafficRoutes() const { return FlagTrafficRoutes != 0; }
    bool HasLocalTrafficRoutes() const { return (FlagTrafficRoutes | 2) == 3; }
    bool HasLongerTrafficRoutes() const { return FlagTrafficRoutes > 2; }
    bool HasTrafficRoutesOfType(int flags) const { return (flags & FlagTrafficRoutes) != 0; }

    // At mission clean-up: empties the traffic schedule.
    void Reset();
    // 1 for the tower plus every runway's lights.
    int GetTotalNumLights() const;
    // The tower light, then every runway's lights, through the world container's signal lights.
    void RefreshLights(WorldContainer& world) const;
    // The camera within range of the airport's extent.
    bool CheckInRange(float range) const;

    // The runway's index whose main or back direction path this is (dir 0 main, 1 back), else -1.
    int IsOwnRunway(const Path* path) const;
    int IsOwnRunway(const Path* path, int& dir) const;
    int IsOwnRunway(int pathId) const;
    int IsOwnRunway(int pathId, int& dir) const;
    Runway* GetNearestRunway(const engine::Vector3& pos, bool dontCheckIfUniqueRunway) const;

    // The location of a kind; idxLoc is a runway index, a stand index or an index in the group (-1: the
    // next stand in turn, or the group's first). Not found: -1 with zero vectors.
    int GetSpecialLocation(SpecialLocType locType, engine::Vector3& pos, engine::Vector3& eulers, int idxLoc);
    // Counts stands over the groups in order; past the last group -100 with zero vectors.
    int GetSpecialLocation(engine::Vector3& pos, engine::Vector3& eulers, int counter);
    void ResetSpecialLocationsIndices() { useIdxLocAircraftStands = 0; }

    // verify0Mark1Unmark2: 0 tells whether the slot is free, 1 marks it when free, 2 clears it.
    bool CheckAvailableSpecialLocation(int parked0Runway1Appr2, int idxParent, int idxChild,
                                       int verify0Mark1Unmark2);
    bool GetAvailableSpecialLocation(int parked0Runway1Appr2, int& idxParent, int& idxChild);
    void ResetUsedSpecialLocationsStatus();

    bool GetParkingSpotLocation(int idxParkingCateg, int idxParkingIdxInCateg, engine::Vector3& pos,
                                engine::Vector3& eulers) const;
    // The first free stand, or the nearest to pos; marks it used and moves pos there.
    bool GetFreeParkingSpotLocation(int& idxParkingCateg, int& idxParkingIdxInCateg, engine::Vector3& pos,
                                    engine::Vector3& eulers, bool closestToRefPos);
    std::string GetParkingSpotName(int idxParkingCateg, int idxParkingIdxInCateg) const;
    std::string GetParkingSpotName(SpecialLocType parkingCateg, int idxParkingIdxInCateg) const;

    bool IsInsidePerimeter(const engine::Vector3& posWS) const;
    // Data1 the runway state (Runway's State values), Data2 the runway index.
    Useful::DualDataInt IsAircraftOnOrApproaching(const AircraftPhysics& aircraft,
                                                  float distLimApproach) const;
    Useful::DualDataInt IsAircraftOnOrApproaching(const Runway::AircraftState& aircraft,
                                                  float distLimApproach) const;

    // ---- The traffic schedule, in time order.
    // A window this long stands for "no end" in the searches.
    static constexpr float OpenWindow = 10000;

    // Inserted after the last entry ending before startTime (searching from the tail), else at the head.
    ScheduledTraffic* AddScheduledTraffic(const TrafficManager::RouteMovableItem* route, float startTime,
                                          float endTime, int aircraftType);
    void RemScheduledTraffic(ScheduledTraffic* st);
    // The first entry of that aircraft, and its pair from the pair's airport when asked.
    void RemScheduledTraffic(int aircraftId, bool remPairAlso);
    ScheduledTraffic* HasScheduledTrafficFor(int aircraftId);
    int NumScheduledTraffic() const { return static_cast<int>(trafficSchedule.size()); }
    // Entries not yet ended.
    int GetNumScheduledTraffic(float timeNow) const;
    int GetNumScheduledTraffic(bool inbound, bool outbound) const;
    // Over the departures still to start that have an aircraft: type 0, and every other type.
    void GetNumAircraftOfType(float timeNow, int& numType0, int& numType1) const;
    std::list<ScheduledTraffic>::iterator GetFirstScheduledTrafficNode() { return trafficSchedule.begin(); }
    ScheduledTraffic* GetFirstScheduledTraffic();
    ScheduledTraffic* GetLastScheduledTraffic();
    // startTime in: the earliest wanted start, out: the window's start; timeWindow in: the smallest wanted
    // window, out: the window found. The entry next to the window, or null for an empty schedule.
    ScheduledTraffic* FindFirstTimeWindowInScheduledTraffic(float& startTime, float& timeWindow,
                                                            int& departArriveScore);
    // The window next to the wanted interval, keeping timeGap from its neighbours; stPrev the entry before.
    TimeWindow FindClosestTimeWindow(float startTime, float endTime, float timeGap, int& departArriveScore,
                                     ScheduledTraffic*& stPrev);
    // Runs of departures (negative) and arrivals (positive) around a window, combined.
    static int ScoreDepartArriveInTimeWindow(int before, int after);
    bool ShouldSpawnAircraftToScheduledTraffic(const ScheduledTraffic* st, float timeNow) const;
    // Nothing changes unless the next entry leaves room and, when asked, the pair can move too.
    bool TryDelayScheduledTraffic(ScheduledTraffic* st, float delayTime, bool delayPair);
    // The shift that gives the interval timeGap of room on both sides: positive later, negative earlier.
    float CanAddScheduledTraffic(float startTime, float endTime, float timeGap) const;
    // The latest gap between entries wider than timeWindow, else the time before the head; -1 for none.
    float SeekTimeWindowBetweenScheduledTraffic(float timeNow, float& timeWindow) const;
    // One developer log line describing the schedule.
    void DebugLogTrafficSchedule(float timeNow) const;
    std::string DescribeTrafficSchedule(float timeNow) const;

    // The set-up, once every object of the scene exists.
    void Start() override;

private:
    void LinkTaxiways();
    void ComputePerimeterRect();
    void StandLocation(int idxStand, engine::Vector3& pos, engine::Vector3& eulers) const;
    engine::Vector3 IslandPosition() const;
    const SpecialLocAssign* FirstGroupOfType(SpecialLocType type) const;
    // The use-mark slot, or -1 for an index out of its array.
    int UseMarkSlot(int parked0Runway1Appr2, int idxParent, int idxChild) const;
    std::list<ScheduledTraffic>::iterator FindEntry(const ScheduledTraffic* st);
    std::list<ScheduledTraffic>::const_iterator FindEntry(const ScheduledTraffic* st) const;
    void EraseEntry(std::list<ScheduledTraffic>::iterator it);

    engine::Ref<IslandGrid> island;
    IslandGrid::GridObject* gridObj = nullptr;
    std::vector<engine::Ref<Path>> allTaxiwayPaths;
    std::vector<std::unique_ptr<TransitionPoint>> taxiwaysTransPoints;
    int totalNumTaxiwayPoints = 0;
    float xMinCont = 0, xMaxCont = 0, zMinCont = 0, zMaxCont = 0;
    float maxExtent = 0;
    float lightsRangeSq = 0;
    int useIdxLocAircraftStands = 0;
    std::vector<bool> usedSpecialLocationsStatus;
    std::list<ScheduledTraffic> trafficSchedule;
};

ENGINE_ENUM(Airport::SpecialLocType, {"RunwayMainDir", 0}, {"RunwayBackDir", 1}, {"CloseApproachMainDir", 2},
            {"CloseApproachBackDir", 3}, {"BestApproachMainDir", 4}, {"BestApproachBackDir", 5},
            {"FarApproachMainDir", 6}, {"FarApproachBackDir", 7}, {"Apron_A", 10}, {"Apron_B", 11},
            {"Apron_C", 12}, {"Apron_D", 13}, {"Apron_E", 14}, {"Apron_F", 15}, {"Terminal_A", 20},
            {"Terminal_B", 21}, {"Terminal_C", 22}, {"Terminal_D", 23}, {"Terminal_E", 24},
            {"Terminal_F", 25}, {"Stands", 29}, {"Hangar_A", 30}, {"Hangar_B", 31}, {"Hangar_C", 32},
            {"Hangar_D", 33}, {"Hangar_E", 34}, {"Hangar_F", 35}, {"FuelStation", 50}, {"FireStation", 60},
            {"ParkApron", 80}, {"ParkLot", 90});
