// The one manager of missions: the authored missions, unlocks, template table and vehicle records, the
// current mission with its run state, and the staged start that lets the old mission go and the physics
// step before the new one appears.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "displays/Cockpit.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/math/Math.h"
#include "foundation/ArrayR.h"
#include "missions/ActionUnlock.h"
#include "missions/UnlockAcquisition.h"

class Checkpoint;
class CheckpointTrigger;
class FollowCams;
class Mission;
class UIManager;

class MissionsManager : public engine::Behaviour {
public:
    enum class PrefabType : uint8_t {
        Misc = 0,
        Aircraft = 1,
        Person = 2,
        Vehicle = 3,
        Path = 4,
        CargoItem = 5,
        Mod = 100,       // a mission module
        Existing = 160,  // an object already in the mission's layout
    };

    // One entry of the template table.
    struct PrefabData {
        std::string Name;       // how records and code name the template
        std::string AssetName;  // the resource loaded; also the key of its vehicle preparation record
        PrefabType TypePrefab = PrefabType::Misc;
        // 0 or less: loaded at each use. Above 0: kept between missions, and once loaded the position of its
        // kept entry plus one.
        int IdxKeptPrefabPlusOne = 0;

        template <class V>
        void Fields(V& v) {
            v("Name", Name);
            v("AssetName", AssetName);
            v("TypePrefab", TypePrefab);
            v("IdxKeptPrefabPlusOne", IdxKeptPrefabPlusOne);
        }

        static const PrefabData Empty;
        bool IsEmpty() const { return Name.empty(); }
        // The template named AssetName; none when the resource is missing.
        engine::GameObject* LoadResourcesPrefab() const;
    };

    // A loaded template held between missions.
    struct KeptPrefab {
        engine::Ref<engine::GameObject> Prefab;  // none once released
        int IdxRelatedPrefabData = -1;
        bool UsedInThisMission = true;
    };

    // The authored figures of one aircraft or vehicle template.
    struct VehiclePrepPrms {
        enum class InfoType : int {
            Length = 0,
            Width = 1,
            Height = 2,
            Weight = 3,
            MaxSpeed = 4,
            MaxAccOrTW = 5,
            NormRange = 6,
            Speed80Percent = 7,
            MinTakeoffDist = 8,
            MinLandingDist = 9,
            NormTakeoffSpeed = 10,
            NormLandingSpeed = 11,
            StallSpeed = 12,
            NeverExceedSpeed = 13,
            GLoadLimitPositive = 14,
            GLoadLimitNegative = 15,
            TWRatioVTOL = 16,
            Count = 17
        };

        std::string NamePrefabData;  // the AssetName of its template
        PrefabType TypePrefab = PrefabType::Aircraft;
        std::string Description;
        float Length = 0;         // m, overall
        float PivotAboveGnd = 0;  // m, origin above the ground when standing
        float EulerXOnGnd = 0;    // degrees, pitch when standing
        std::string SetInMotionParams;
        engine::Vector3 PivotPersonLocal;  // m, body frame
        engine::Vector3 PivotCargoLocal;
        float CargoMaxLongitude = 0;  // m along the body
        float CargoMinLongitude = 0;
        float CargoHeightLimit = 0;  // m; above 0: a cargo carrier
        int OtherDoorOpenInitially = 0;
        std::vector<float> Info;  // by InfoType; lengths m, weight t, speeds km/h, range km
        std::vector<std::string> Liveries;
        std::vector<std::string> Interiors;
        std::vector<Cockpit::ScreensPreset> ScreensPresets;

        template <class V>
        void Fields(V& v) {
            v("NamePrefabData", NamePrefabData);
            v("TypePrefab", TypePrefab);
            v("Description", Description);
            v("Length", Length);
            v("PivotAboveGnd", PivotAboveGnd);
            v("EulerXOnGnd", EulerXOnGnd);
            v("SetInMotionParams", SetInMotionParams);
            v("PivotPersonLocal", PivotPersonLocal);
            v("PivotCargoLocal", PivotCargoLocal);
            v("CargoMaxLongitude", CargoMaxLongitude);
            v("CargoMinLongitude", CargoMinLongitude);
            v("CargoHeightLimit", CargoHeightLimit);
            v("OtherDoorOpenInitially", OtherDoorOpenInitially);
            v("Info", Info);
            v("Liveries", Liveries);
            v("Interiors", Interiors);
            v("ScreensPresets", ScreensPresets);
        }

        float CargoSpace() const { return CargoMaxLongitude - CargoMinLongitude; }
        bool IsCargoVehicle() const { return CargoHeightLimit > 0; }
        // 0 when the figure is not authored.
        float GetInfo(InfoType type) const;

        // The seat's preset in use; with next, the in-use mark moves on (last, then none, then first).
        Cockpit::ScreensPreset* GetCockpitScreensPreset(Cockpit::HUDPivot pivotType, bool next);
        void GetUsedCockpitScreensPreset(Cockpit::HUDPivot pivotType, int& crt, int& total) const;
        Cockpit::ScreensPreset* GetUsedCockpitScreensPreset(Cockpit::HUDPivot pivotType);
        // Room in this carrier's bay for a vehicle: 0 none, 1 fits, 2 fits beside the other stored vehicle,
        // 3 only in an emptied bay.
        int VerifyRoomInsideCargoBay(const VehiclePrepPrms& vehiclePrepPrms, float vehicleAddedHeight,
                                     const VehiclePrepPrms* otherStoredVehiclePrepPrms,
                                     bool otherStoredStuff) const;
    };

    // Authored.
    int DefaultStartFunds = 200;
    int SkipMissionFee = 100;
    bool ResetFunds = false;
    bool ResetMissionsStats = false;
    std::string ResetMissionStats;
    bool AllMissionsUnlocked = false;
    bool ResetSavedUnlocks = false;
    bool EditorShowMissionParams = true;
    bool EditorShowMissionObjects = false;
    std::vector<engine::Ref<Mission>> Missions;  // the first is the menu mission
    int IdxFirstMainTutorial = 6;
    int IdxLastMainTutorial = 8;
    std::vector<UnlockAcquisition> Unlocks;
    std::string InPersonUnlockId = "FREE-FLIGHT-IN-PERSON";
    std::vector<PrefabData> Prefabs;
    std::vector<KeptPrefab> KeptPrefabs;  // run time
    std::vector<VehiclePrepPrms> VehiclesPrep;
    engine::Ref<engine::GameObject> PrefabCheckpointNormal, PrefabCheckpointLanding, PrefabCheckpointTrigger,
        PrefabCheckpointDamage, PrefabCheckpointFree, PrefabCheckpointFlag;
    engine::Ref<engine::GameObject> PrefabRouteStop, PrefabRouteFinishNormal, PrefabRouteFinishLandingStop,
        PrefabRouteFinishLandingSlow, PrefabRouteStall;
    engine::Ref<engine::GameObject> CpHighlight;
    int FreeFlightWeatherPresetId = 0;
    engine::Ref<UIManager> UIMng;
    engine::Ref<FollowCams> Cams;
    // The authored container until the first start, then the one each mission makes.
    engine::Ref<engine::GameObject> TempMissionObject;
    engine::Ref<engine::Transform> LocatorHelper;

    // Named in MissionsManager.cpp, where the referenced types are complete.
    template <class V>
    void Fields(V& v);

    // Run time.
    std::string NameTempMissionObject;
    engine::Ref<Mission> CrtMission;
    // The player's map marker; the maps show it while it is visible.
    engine::Ref<CheckpointTrigger> MarkerCP;
    // After each checkpoint step: the checkpoint just handled and those active now.
    engine::Event<Checkpoint*, const ArrayR<engine::Ref<Checkpoint>>&> OnCheckpointsEvent;
    int MissionOver = 0;  // 0 running, 1 success, -1 failure
    float TimerMission = 0;
    int NumCheckpointsReached = 0;
    int NumCheckpointsMissed = 0;
    float DistanceFlown = 0;  // m, free flight
    float Param01Mission = 0;
    float Param02Mission = 0;
    std::array<int, 3> LatestEarnings{};
    bool InGame = false;

    // Labels or values of the progress shown in the pause menu and on a cockpit screen.
    std::array<std::string, 3> ProgressInfoStrings;
    // How the latest mission ended, for the end menu and the log.
    std::string MissionOverTitle;
    std::string MissionOverMsg;

    int LatestEarningsTotal() const { return LatestEarnings[0] + LatestEarnings[1] + LatestEarnings[2]; }

    void Awake() override;
    // Once, by the UI manager, before the first start: every mission initialised, the menu mission current.
    void OneTimeInit();

    // With fullCode, the first mission whose code equals the text; else the first whose code contains it.
    Mission* FindMission(std::string_view code, bool fullCode) const;
    // Of the current mission when none is given; -1 when absent.
    int FindMissionIdx(const Mission* mission = nullptr) const;
    bool IsCrtMissionMainTutorial() const;

    // The staged start, for the UI manager to run on its own component. A code that names no mission is
    // refused before anything changes (logged): the current mission goes on.
    engine::Routine StartNewMission(std::string code);
    void CleanupAfterPrevMission();
    void CleanupForNewMission();

    // Coins: held masked in memory against tampering; every operation takes and returns plain values.
    static int EncodeExternalW(int plain);
    static int DecodeExternalW(int masked);
    int GetCrtNumW() const { return DecodeExternalW(valCurenta); }
    int GetTotNumW() const { return DecodeExternalW(valTotala); }
    int GetPurNumW() const { return DecodeExternalW(valCumparata); }
    void ResetInitialW(int current, int total, int purchased);
    // Adds to the current and total balances (and the bought one when purchased); shows and stores them.
    int AddW(int w, bool purchased);
    // Only the current balance; the caller checks the balance first.
    int RemW(int w);
    int GetSkipMissionFeeW() const { return DecodeExternalW(skipFee); }
    void SetSkipMissionFeeW(int fee) { skipFee = EncodeExternalW(fee); }
    UnlockAcquisition* FindUnlock(std::string_view uniqueId);
    UnlockAcquisition* FindUnlock(std::string_view uniqueId, int& cost);
    int FindUnlockGetCost(std::string_view uniqueId);
    // The change a reward makes: with useCost a LockedAway unlock with a price goes on sale and a Locked one
    // is bought when affordable; without, it is granted. Nothing is stored.
    ActionUnlock ChangeUnlockStatus(std::string_view unlockId, bool useCost);
    // Whether the unlock is owned (an identifier that names no unlock is: the item is free); with
    // unlockNow it is bought when the coins cover it, and the purchase stored under its identifier.
    ActionUnlock CheckSavedUnlockStatus(std::string_view unlockId, bool unlockNow);

    // Who moves a mission on: the player paying (unlock or skip), a successful end, another mission's reward.
    static constexpr int LockChangeByPlayer = 0;
    static constexpr int LockChangePassed = 1;
    static constexpr int LockChangeNext = 2;
    // -1 nothing done (or not affordable), 1 now Locked, 2 now Unlocked, 3 passed, 4 skipped.
    int ChangeMissionLockStatus(Mission* mission, int user0Passed1Next2);
    // One status byte per mission, in the order of Missions.
    std::vector<std::uint8_t> EncodeMissionsStats() const;
    // Applies stored bytes (never reading past them), then re-opens what passed missions' rewards open.
    // None: every mission passed (the developer switch AllMissionsUnlocked).
    void DecodeMissionsStats(const std::vector<std::uint8_t>* bytes);
    static constexpr const char* MissionsStatsKey = "MissionsStats";

    // The end of the running mission; only the first counts. With directToMenu the pause handling runs
    // at once.
    void OnMissionOver(bool success, std::string_view msg, bool playSound, bool directToMenu);
    // Called every frame by a locked island while the camera is near it: the controlled body is warned
    // within the warning radius and the mission fails inside the stop radius (horizontal distances).
    void OnEnteringExclusionZone(const engine::Vector3& center, float sqRadiusWarn, float sqRadiusStop);
    static constexpr std::string_view MsgExclusionZone = "ENTERED THE EXCLUSION ZONE";
    // The chain moved on: count and announce the settled checkpoint, show its message, end the mission
    // after the last one, and mark the next ones.
    void OnCheckpoint(Checkpoint* cp, const ArrayR<engine::Ref<Checkpoint>>& nextCps, bool addMarkers,
                      bool react);
    // The timer (game time) and, in free flight, the distance flown.
    void UpdateMissionStatus();
    // textType 2 or less: the labels; above 2: the current values.
    const std::array<std::string, 3>& GetMissionProgressInfo(int textType);
    // The highlight goes on a gate once it has turned in; off only from the gate that holds it.
    void SetCheckpointHighlight(Checkpoint* checkpoint, bool enable);

    int FindPrefabIdx(std::string_view namePrefabData) const;
    // Loaded now, or taken from the kept templates; none when the entry or its resource is missing.
    engine::GameObject* LoadGetPrefab(int prefabIdx);
    // The first record whose NamePrefabData equals the name, or null.
    VehiclePrepPrms* FindVehiclePrep(std::string_view name);

private:
    void ResetRunState();
    void LogStage(std::string_view code, int stage) const;

    float scaleCpHighlight = 1;
    int valCurenta = EncodeExternalW(0), valTotala = EncodeExternalW(0), valCumparata = EncodeExternalW(0);
    int skipFee = EncodeExternalW(100);
    // Shows and stores the balances; -1 leaves one as it is.
    void SetNumWings(int current, int total, int purchased) const;
};

ENGINE_ENUM(MissionsManager::PrefabType, {"Misc", 0}, {"Aircraft", 1}, {"Person", 2}, {"Vehicle", 3},
            {"Path", 4}, {"CargoItem", 5}, {"Mod", 100}, {"Existing", 160});
