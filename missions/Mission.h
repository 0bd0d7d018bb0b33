// One flight scenario: its authored definition (type, code, texts, presets, traffic, object records) and,
// while it runs, what it created (checkpoints, the bodies the player may control, its modules).
#pragma once
#include <cstdint>
#include <list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ai/ChasePoint.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/math/Math.h"
#include "flight/Damageable.h"
#include "foundation/ArrayR.h"
#include "foundation/PhysTypeSystem.h"
#include "foundation/RecordList.h"
#include "missions/LockState.h"
#include "missions/MissionsManager.h"
#include "missions/checkpoints/Checkpoint.h"
#include "world/TimeWeatherManager.h"

class Controllable;
class ControllableItem;
class FollowCams;
class ModMission;
class PhysSystem;
class Runway;

class Mission : public engine::Behaviour {
public:
    enum class TypeGameplay : int {
        Empty = 0,  // decided at preparation from the checkpoints
        Menu = 1,
        Viewer = 2,
        Generic = 9,
        FreeFlight = 10,
        Route = 20,
        CargoDrop = 30,
        CargoHook = 32,
        EmergencyLanding = 35,
        Flags = 40,
        Follow = 50,
    };
    enum class EnemyThreatDescr : int { None = 0, Low = 1, Moderate = 2, Significant = 3, Severe = 4 };

    enum class MsTypeParam : uint8_t {
        None = 0,
        UserControlled = 1,
        SetInFlight = 2,
        RoutePoints = 3,
        AutoPilotInitial = 4,
        SetInMotion = 10,
        FuelQuantity = 45,
        AuxFuelTanks = 46,
        RefuelableInFlight = 48,
        EnginesInitialRPM = 50,
        DoorsInitialStates = 60,
        VTOLInitialState = 70,
        Livery = 80,
        Interior = 81,
        CustomColor = 84,
        AIParams = 130,
        FactoryRestricted = 147,
        NotUnderTempObj = 148,
        SetOcclusion = 149,
        EnableChildItem = 150,
        EnableSkyhook = 152,
        EnableCargoHook = 153,
        EnableParachute = 154,
        EnableSignalDetector = 155,
        EnableHoists = 156,
        EnableFlaresChaffs = 157,
        EnableMissileDetector = 158,
        EnableJATO = 159,
        ModMissionData = 160,
        SetAsChild = 180,
        SetInTransport = 181,
        CreateIfUnlocked = 190,
        TestGunTarget = 200,
        EnemyConfiguration = 201,
        ExistingCheckpoint = 220,
    };

    // One typed parameter of an object record; several numbers in one value are split at the common
    // separators (";", ",", "|", blank, line feed), so all of them separate alike.
    struct MsParam {
        MsTypeParam TypeParam = MsTypeParam::None;
        std::string Value;

        template <class V>
        void Fields(V& v) {
            v("TypeParam", TypeParam);
            v("Value", Value);
        }
        friend bool operator==(const MsParam& a, const MsParam& b) {
            return a.TypeParam == b.TypeParam && a.Value == b.Value;
        }

        // The whole value as one number; a malformed number reads as 0.
        float ParseFloatValue() const;
        int ParseIntValue() const;
        std::vector<std::string> SplitValues() const { return SplitValues(Value); }
        std::vector<float> ParseMultipleFloatValues() const { return ParseMultipleFloatValues(Value); }
        std::vector<int> ParseMultipleIntValues() const { return ParseMultipleIntValues(Value); }
        static std::vector<std::string> SplitValues(std::string_view text);
        static std::vector<float> ParseMultipleFloatValues(std::string_view text);
        static std::vector<int> ParseMultipleIntValues(std::string_view text);
        // The module data lines of the value: route points and mission-module data.
        std::vector<std::string> SplitMultilineValues() const;
    };

    // One object of the mission, created from a template of the manager's table.
    struct MsObj {
        int UniqueId = 0;
        std::string Description;  // the created object's name
        int PrefabIdx = -1;       // into MissionsManager::Prefabs; -1: none
        std::string LocationString;
        std::vector<MsParam> Params;
        engine::Ref<engine::GameObject> GameObjReference;
        int SpawnRefreshIdx = 0;  // above 0 for records added while the mission runs

        static inline int NextUniqueId = 0;
        static inline int NextSpawnRefreshIdx = 1;

        MsObj() = default;
        MsObj(int uniqueId, std::string description)
            : UniqueId(uniqueId), Description(std::move(description)) {}
        // Another record's template and parameters under a new unique id, not yet placed.
        MsObj(int uniqueId, const MsObj& other);
        // A spawned record takes the next run-time sequence number.
        MsObj(int uniqueId, std::string description, int prefabIdx, bool spawned);

        template <class V>
        void Fields(V& v) {
            v("UniqueId", UniqueId);
            v("Description", Description);
            v("PrefabIdx", PrefabIdx);
            v("LocationString", LocationString);
            v("Params", Params);
        }

        bool IsSpawned() const { return SpawnRefreshIdx > 0; }
        // First parameter of that kind; -1 when none.
        int FindParamIdx(MsTypeParam type) const;
        // Every parameter of that kind in list order; empty when none.
        ArrayR<int> FindParamsIndices(MsTypeParam type) const;

        // "x; y; z | ax; ay; az" with two decimals, in container space and degrees.
        void EncodeLocation(const engine::Vector3& position, const engine::Vector3& angles);
        static void EncodeLocation(const engine::Vector3& position, const engine::Vector3& angles,
                                   std::string& out);
        // False, with zeros, when the text is empty or holds fewer than six numbers.
        bool ParseLocation(engine::Vector3& position, engine::Vector3& angles) const;
        static bool ParseLocation(std::string_view text, engine::Vector3& position, engine::Vector3& angles);

        static void IncrementNextUniqueId(const MsObj& record);
    };

    struct PlanSteps {
        std::string Text;
        template <class V>
        void Fields(V& v) {
            v("Text", Text);
        }
    };

    // One of at most three rewards; the reward test and payment belong to the mission end.
    struct Reward {
        enum class TypeCondition : int {
            Complete_Mission = 1,
            Complete_In = 2,
            Reach_All_Checkpoints = 4,
            No_Infractions = 8,
            Only_Minor_Infractions = 16,
            No_Severe_Infractions = 32,
            Special1 = 64,
            Special2 = 128,
        };
        std::string Description;
        TypeCondition Conditions = TypeCondition::Complete_Mission;
        std::string CondParams;
        std::string RewardParams;  // coins, then codes of missions and unlocks to open
        int wonFlag = 0;           // 0 not won, 1 won, 2 claimed
        static constexpr int Flags[] = {1, 2, 4, 8, 16, 32, 64, 128};

        template <class V>
        void Fields(V& v) {
            v("Description", Description);
            v("Conditions", Conditions);
            v("CondParams", CondParams);
            v("RewardParams", RewardParams);
        }

        bool Has(TypeCondition c) const { return (static_cast<int>(Conditions) & static_cast<int>(c)) != 0; }
        bool IsWon() const { return wonFlag > 0; }
        void SetIsWon(bool won) { wonFlag = won ? 1 : 0; }
        bool IsClaimed() const { return wonFlag == 2; }
        void SetIsClaimed(bool claimed) { wonFlag = claimed ? 2 : 1; }

        // The parts of RewardParams (true) or CondParams (false).
        std::vector<std::string> SplitParamsStrings(bool parseReward) const;
        // Part idx, split on the spot without strSplit; past the end the smallest integer, the most
        // negative float or the empty text.
        int ParseIntParam(bool parseReward, int idx,
                          const std::vector<std::string>* strSplit = nullptr) const;
        float ParseFloatParam(bool parseReward, int idx,
                              const std::vector<std::string>* strSplit = nullptr) const;
        std::string ParseStringParam(bool parseReward, int idx,
                                     const std::vector<std::string>* strSplit = nullptr) const;
        int GetNumWings(const std::vector<std::string>* strSplit = nullptr) const;
        // Authoring: the coins, then the rest of the parts, joined with "; ".
        void EditorSetNumWings(int coins);
        std::string GetRewardText() const;
        std::string GetConditionsString() const;
        // A won reward becomes claimed: its coins and what it opens. On skip: no coins, what it opens, the
        // state unchanged. Not won (or claimed already): no list.
        std::optional<std::vector<std::string>> ClaimRewardAndUnlocks(int& coins, bool onSkip);
        bool HasUnlock(std::string_view id) const;
    };

    static constexpr std::string_view UniqueIdMenuMission = "MENU";
    static constexpr std::string_view UniqueIdViewer = "VIEWER";
    static constexpr std::string_view UniqueIdFreeFlight = "FREE-FLIGHT";

    // Authored.
    TypeGameplay TypeOfMission = TypeGameplay::Empty;
    std::string MissionCode;
    std::string MissionTitle;
    std::string MissionBriefing;
    std::vector<PlanSteps> MissionPlan;
    int PlanUpdateFromIdx = 0;  // leading plan steps the briefing lists; 0 or less: all
    bool MapHideInactiveCheckpoints = false;
    LockState LockStatus = LockState::LockedAway;
    std::vector<std::string> UnlocksIds;
    std::vector<Reward> Rewards;
    int TimeOfDayPreset = 0;
    int WeatherPreset = 0;
    TimeWeatherManager::Season Season = TimeWeatherManager::Season::Summer;
    float AirTrafficDensity = 0;  // 0..1
    float AirParkingDensity = 0;  // 0..1
    bool AirLocalFlights = false;
    bool AirLongerFlights = false;
    RecordList<MsObj> MissionObjects;

    template <class V>
    void Fields(V& v) {
        v("TypeOfMission", TypeOfMission);
        v("MissionCode", MissionCode);
        v("MissionTitle", MissionTitle);
        v("MissionBriefing", MissionBriefing);
        v("MissionPlan", MissionPlan);
        v("PlanUpdateFromIdx", PlanUpdateFromIdx);
        v("MapHideInactiveCheckpoints", MapHideInactiveCheckpoints);
        v("LockStatus", LockStatus);
        v("UnlocksIds", UnlocksIds);
        v("Rewards", Rewards);
        v("TimeOfDayPreset", TimeOfDayPreset);
        v("WeatherPreset", WeatherPreset);
        v("Season", Season);
        v("AirTrafficDensity", AirTrafficDensity);
        v("AirParkingDensity", AirParkingDensity);
        v("AirLocalFlights", AirLocalFlights);
        v("AirLongerFlights", AirLongerFlights);
        v("MissionObjects", MissionObjects);
    }

    // Run time. The player's current body; write it through SetCrtControllable or SelectCrtControllable.
    engine::Ref<Controllable> crtControllable;

    // Once at start-up: non-menu missions switch themselves off; the menu mission adopts the scene's
    // first controllable.
    void OneTimeInit(MissionsManager* manager, FollowCams* cams);
    // Turns the definition into the world the player flies in (stage 2 of the start): presets, container,
    // checkpoint layout, one object per record, the controllables, the chain, world items and traffic.
    void PrepareBeforeMission();
    // Loads the layout "Missions/" + code under the mission when it has none, and counts and marks it.
    void LoadCheckpoints();
    // Creates the object of one record, switched off until it is initialised and configured.
    void PrepMissionObject(MsObj& mo);
    // Where a record carried by another (SetInTransport) goes; false when it is not carried or the carrier
    // has no object yet.
    bool TrySetRelativePosition(const MissionsManager::PrefabData& entry, const MsObj& record,
                                engine::Vector3& position, engine::Vector3& angles);
    // Fills an AI route from route lines: 1 follow it, 2 follow it until the full stop, 0 do not follow it.
    static int PrepAIRoute(const std::vector<std::string>& valLines,
                           std::vector<ChasePoint::RoutePoint>& route);
    // Darkens a carried object like the inside of its carrier.
    void TryOccludeTransportedItem(int carrierUniqueId, engine::GameObject* obj);
    // Resets the checkpoints and activates the heads of the chain; with the rebuild flag set, only those
    // still unsettled, from where the chain stood, without counting or announcing anything.
    void PrepCheckpoints();
    // Once per frame for the current mission: the checkpoint test, then the manager's timer and distance.
    void Update() override;
    // At most one checkpoint settles per frame.
    void UpdateCheckpoints();
    // The chain moves on from the checkpoint that settled (none: the heads of the chain).
    void GoToNextCheckpoint(Checkpoint* previous);
    void GoToNextFlagCheckpoint(Checkpoint* checkpoint);
    const ArrayR<engine::Ref<Checkpoint>>& CrtCheckpoints() const { return crtCheckpoints; }
    // Waypoints changed: the chain is rebuilt at the next test, once the game panel shows.
    void RequestCheckpointsRebuild() {
        crtCheckpoints.Clear(false, true);
        prepCheckpointsOnFirstUpdate = true;
    }
    // The damage listener of every controllable body: a destroyed controlled body ends the mission.
    void OnApplyDamageEffect(Damageable::DamageData dmgData);
    // The active checkpoint a view ray points at (the nearest along it), or none.
    Checkpoint* DirectionOverCheckpoint(const engine::Vector3& origin, const engine::Vector3& direction,
                                        float& minDist) const;

    static void Messages(engine::MessageTable<Mission>& m) {
        m.On("OnApplyDamageEffect", &Mission::OnApplyDamageEffect);
    }

    // Run-time objects asked for by other subsystems (traffic, weapons, tankers): a record added to the
    // mission and prepared like those of the definition. None when the template is unknown or no mission is
    // prepared (no container).
    MsObj* SpawnMissionObject(std::string_view prefabName, std::string_view prepPrmsName, int useUniqueId,
                              const engine::Vector3& posWS, const engine::Vector3& eulers, float speedMS,
                              bool inFlight);
    MsObj* SpawnMissionObjectDir(std::string_view prefabName, std::string_view prepPrmsName, int useUniqueId,
                                 const engine::Vector3& posWS, const engine::Vector3& dir, float speedMS,
                                 bool inFlight);
    // The object goes at the end of the frame; a spawned record goes with it, a definition record stays.
    void DestroyMissionObject(MsObj* mo);
    void DestroyMissionObject(int uniqueId);
    void DestroyMissionObject(const engine::Component* component);

    static constexpr std::string_view ReservedMissionReceiver = "_Reserved_Mission_";
    // Everything the mission created goes; its own records stay, so it can be prepared again.
    void CleanupAfterMission();

    // The template of a record's table entry; none, logged with the mission and the record, when the entry
    // is missing or names no resource (the record is then not created).
    engine::GameObject* LoadRecordTemplate(const MsObj& record) const;
    // A body the player may control: value 0 of UserControlled makes it current and first, others follow.
    void AddControllable(Controllable* controllable, int userControlled);

    // The coins to unlock it: the costs of its unlocks not owned yet.
    int UnlockCost() const;
    // The unlock named by entry idx of UnlocksIds, or none; its cost, 0 without.
    UnlockAcquisition* GetUnlock(int idx) const;
    int GetUnlockCost(int idx) const;
    int GetUnlockCost(const UnlockAcquisition* unlock) const;
    int SkipFee() const;

    // At a successful end: each reward not yet won whose conditions hold is won.
    void CheckRewardsWon(float timerMission, int numCheckpointsReached);
    // 0..2 the lock state; a passed mission 3 + the mask of its won rewards.
    std::uint8_t EncodeMissionStatus() const;
    void DecodeMissionStatus(std::uint8_t status);
    // The missions its rewards name (by exact code), appended without duplicates.
    void GetNextMissions(std::list<Mission*>& list, MissionsManager* manager = nullptr) const;

    // Lookups: none when nothing matches; "first" in list order.
    MsObj* GetMissionObject(int uniqueId);
    MsObj* GetMissionObject(std::string_view description);
    MsObj* GetMissionObject(const engine::GameObject* obj);
    engine::GameObject* GetMissionGameObject(int uniqueId);
    template <class T>
    T* GetComponentOfMissionObject(int uniqueId) {
        engine::GameObject* go = GetMissionGameObject(uniqueId);
        return go ? go->GetComponent<T>() : nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsOfMissionObjects() {
        std::vector<T*> out;
        for (MsObj& rec : MissionObjects)
            if (engine::GameObject* go = rec.GameObjReference.get())
                if (T* c = go->GetComponent<T>()) out.push_back(c);
        return out;
    }
    // Step back or on through the records, wrapping at both ends; none (index untouched) without records.
    MsObj* GetPrevMissionObject(int& index);
    MsObj* GetNextMissionObject(int& index);

    Controllable* GetControllableOfPhysType(PhysTypeSystem type) const;
    Controllable* GetControllableOfPhysSystem(const PhysSystem* body) const;

    Checkpoint* GetCheckpoint(int id) const;
    Checkpoint* GetCheckpointByType(Checkpoint::CheckType kind, bool onlyNotCollected) const;
    Checkpoint* FirstCrtCheckpoint() const;
    const ArrayR<engine::Ref<Checkpoint>>& AllCheckpoints() const { return checkpoints; }
    int NumCheckpoints = 0;  // those that count (not silent), set when the checkpoints load
    // Less one when the layout ends on a landing zone.
    int NumCheckpointsNoLanding() const;
    // Free-flight route edits from the map (MissionFreeFlight.cpp); each rebuilds the current checkpoints.
    void AddCheckpointInFreeFlightMission(int idxCP, const engine::Vector3& pos);
    // -1 removes a landing at the end of the route (nothing else); another index outside the route, nothing.
    void RemoveCheckpointInFreeFlightMission(int idxCP);
    void SetLandingInFreeFlightMission(Runway* runway, bool main);
    bool RemoveAllCollectedCheckpointInFreeFlightMission();
    // Free-flight set-up (freeflight/FreeFlightSetup.cpp): the configurator's steps in its order, writing
    // presets, traffic and records; the counters are the next unique id and the next UserControlled value.
    void Step1FreeFlightSetupPreset(int timeOfDayUniqueId, int idxSeason, float fogDensityLerp,
                                    float windStrength, float windHeading, float lightningFreq);
    void Step2aFreeFlightSetupTraffic(float trafficDensity, float parkingDensity, bool localFlights,
                                      bool longerFlights);
    void Step3FreeFlightSetupArray(int& nextUniqueId, int& nextUserControlled);
    // True when the aircraft's cargo bay is for the configurator to fill.
    bool Step4FreeFlightSetupAircraft(int& nextUniqueId, int& nextUserControlled,
                                      const ControllableItem& aircraftItem, const engine::Vector3& posWS,
                                      const engine::Vector3& eulers, bool startAircraft);
    bool Step5FreeFlightSetupGroundVehicles(int& nextUniqueId, int& nextUserControlled,
                                            const ControllableItem& vehicleItem, const engine::Vector3& posWS,
                                            const engine::Vector3& eulers);
    void Step6FreeFlightSetupEnemy(int& nextUniqueId, std::string_view prefabName, const engine::Vector3& pos,
                                   const engine::Vector3& eulers, std::string_view configString);
    MsObj& StepXFreeFlightSetupOtherObjects(int& nextUniqueId, std::string_view prefabName,
                                            const engine::Vector3& pos, const engine::Vector3& eulers,
                                            bool posInContSpace);
    // Ten packages stowed in two rows in the carrier; none for a template index below 0.
    void AddTransportedPackages(int cargoVehicleObjUniqueId, int packagePrefabIdx, int& nextUniqueId);

    const ArrayR<engine::Ref<Controllable>>& Controllables() const { return controllables; }
    const std::vector<engine::Ref<PhysSystem>>& PhysControllables() const { return physControllables; }
    Controllable* CrtControllable() const;
    void SetCrtControllable(Controllable* controllable);
    // What the game panel does when the player switches body: the body also moves to the front of
    // PhysControllables (swapped with the one there).
    void SelectCrtControllable(Controllable* controllable);
    int IdxCrtControllable() const;
    bool IsFreeFlightMission() const { return TypeOfMission == TypeGameplay::FreeFlight; }
    MissionsManager* MissionsMng() const { return manager.get(); }
    engine::GameObject* TempMissionObj() const;
    void SetTempMissionObj(engine::GameObject* container);
    // The table entry of the first record that is user-controlled and made from an aircraft; empty without.
    MissionsManager::PrefabData UserAircraftPrefab() const;
    static int LastSpawnRefreshIdx() { return MsObj::NextSpawnRefreshIdx - 1; }

    template <class T>
    void AddCheckpointListener(T* target, void (T::*handler)(Checkpoint*)) {
        changedCP.Add(target, handler);
    }
    template <class T>
    void RemoveCheckpointListener(T* target, void (T::*handler)(Checkpoint*)) {
        changedCP.Remove(target, handler);
    }
    void NotifyCheckpointListeners(Checkpoint* checkpoint) { changedCP.Invoke(checkpoint); }

private:
    // Steps of one object's creation (MissionPreparation.cpp).
    void PlaceCarriedOrDefault(const MissionsManager::PrefabData& entry, const MsObj& mo,
                               engine::GameObject& tpl, engine::Vector3& pos, engine::Vector3& angles);
    void RegisterBody(MsObj& mo, engine::GameObject& copy);
    void ApplyAppearance(const MissionsManager::PrefabData& entry, const MsObj& mo, engine::GameObject& copy);
    float PrepAircraft(const MsObj& mo, engine::GameObject& copy);
    float PrepVehicle(const MsObj& mo, engine::GameObject& copy);
    void PrepCargoItem(const MsObj& mo, engine::GameObject& copy);
    void PrepModule(const MsObj& mo, engine::GameObject& copy);
    void PrepCommonParams(const MsObj& mo, engine::GameObject& copy);

    // Shows a clean-up step in the log, so the order can be followed.
    void LogCleanupStep(int step, std::string_view what) const;
    void UnloadCheckpoints();
    void ClearRecordsAndContainer();

    engine::Ref<MissionsManager> manager;
    engine::Ref<FollowCams> cams;
    ArrayR<engine::Ref<Controllable>> controllables{0, 1};
    ArrayR<engine::Ref<Checkpoint>> checkpoints{0, 8};
    ArrayR<engine::Ref<Checkpoint>> crtCheckpoints{0, 8};
    engine::Event<Checkpoint*> changedCP;
    bool prepCheckpointsOnFirstUpdate = false;
    bool crtCheckpointsReady = false;  // the layout has been loaded for this start
    int layerMaskControllable = 0;
    std::vector<engine::Ref<PhysSystem>> physControllables;
    std::vector<engine::Ref<ModMission>> missionMods;
};

ENGINE_ENUM(Mission::TypeGameplay, {"Empty", 0}, {"Menu", 1}, {"Viewer", 2}, {"Generic", 9},
            {"FreeFlight", 10}, {"Route", 20}, {"CargoDrop", 30}, {"CargoHook", 32}, {"EmergencyLanding", 35},
            {"Flags", 40}, {"Follow", 50});
ENGINE_ENUM(Mission::MsTypeParam, {"None", 0}, {"UserControlled", 1}, {"SetInFlight", 2}, {"RoutePoints", 3},
            {"AutoPilotInitial", 4}, {"SetInMotion", 10}, {"FuelQuantity", 45}, {"AuxFuelTanks", 46},
            {"RefuelableInFlight", 48}, {"EnginesInitialRPM", 50}, {"DoorsInitialStates", 60},
            {"VTOLInitialState", 70}, {"Livery", 80}, {"Interior", 81}, {"CustomColor", 84},
            {"AIParams", 130}, {"FactoryRestricted", 147}, {"NotUnderTempObj", 148}, {"SetOcclusion", 149},
            {"EnableChildItem", 150}, {"EnableSkyhook", 152}, {"EnableCargoHook", 153},
            {"EnableParachute", 154}, {"EnableSignalDetector", 155}, {"EnableHoists", 156},
            {"EnableFlaresChaffs", 157}, {"EnableMissileDetector", 158}, {"EnableJATO", 159},
            {"ModMissionData", 160}, {"SetAsChild", 180}, {"SetInTransport", 181}, {"CreateIfUnlocked", 190},
            {"TestGunTarget", 200}, {"EnemyConfiguration", 201}, {"ExistingCheckpoint", 220});
ENGINE_ENUM(Mission::Reward::TypeCondition, {"Complete_Mission", 1}, {"Complete_In", 2},
            {"Reach_All_Checkpoints", 4}, {"No_Infractions", 8}, {"Only_Minor_Infractions", 16},
            {"No_Severe_Infractions", 32}, {"Special1", 64}, {"Special2", 128});
