// The stack of warning messages on the game panel with their voices, denied click, alarms and checkpoint
// sounds. Every subsystem raises warnings here by number; what each number shows and plays is data
// (a WarningTable, content/Displays/WarningTable.json).
#pragma once
#include <cstddef>
#include <list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Messages.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UISprite.h"
#include "foundation/Useful.h"

class WarningsDisplay : public engine::Behaviour {
public:
    // Other subsystems store and send these numbers: the values never change.
    enum class WarnType : int {
        None = 0,
        Warning = 1,
        Stall = 2,
        Terrain = 3,
        PullUp = 4,
        TerrainPullUp = 5,
        SpeedCritical = 6,
        SinkRate = 7,
        BankAngle = 8,
        SystemsDamaged = 10,
        Malfunction = 11,
        Inoperable = 12,
        GearOnGround = 19,
        GearSpeedExceeded = 20,
        GearSlowDown = 21,
        GearDeploying = 22,
        GearRetracting = 23,
        GearInoperable = 24,
        NoReversers = 25,
        ReversersInoperable = 26,
        SpoilersInoperable = 27,
        WheelBrakesInoperable = 28,
        SpoilersBrakesInoperable = 29,
        EngineStarting = 30,
        EngineShuttingDown = 31,
        EngineDefective = 32,
        OutOfFuel = 38,
        FlapsSpeedExceeded = 40,
        FlapsSlowDown = 41,
        FlapsInoperable = 42,
        AutoBrakesOff = 50,
        AutoBrakesThrottleDown = 51,
        AutoPilotNotOnGround = 60,
        AutoPilotNotOnFinal = 61,
        AutoPilotNotWhenLanding = 62,
        AutoPilotCantFindPath = 63,
        AutoPilotNoParkingSpot = 64,
        AutoPilotObstructed = 65,
        AutoPilotTooFarOffTaxiway = 66,
        AutoPilotNotInPerimeter = 67,
        TiltEnginesNoReversers = 80,
        SkyhookWarnTooFast = 81,
        SkyhookWarnGearDown = 82,
        SkyhookCantStoreNoSpace = 83,
        SkyhookCantStoreVehicles = 84,
        JatoSwitchingOnOff = 88,
        JatoCantUseNow = 89,
        DoorOverSpeed = 90,
        RampOverSpeed = 91,
        IncomingMissile = 100,
        ExclusionZone = 104,
        PersonSkyhookCaught = 120,
        PersonSkyhookNotCaught = 121,
        PersonSkyhookDropped = 122,
        CantCoupleNoTrailer = 170,
        CantCoupleNotClose = 171,
        CantDecoupleHere = 172,
        CantUseRemoteVehInCargo = 178,
        CantUseRemoteFalling = 179,
        CantDrive = 180,
        CantExitCargoBay = 181,
        CantLeaveVehicleHere = 182,
        CantLeaveVehicleSpeed = 183,
        CantTransferFlatClosed = 184,
        CantTransferNotAligned = 185,
        CantTransferNoSpace = 186,
        CantTransferNoOther = 187,
        CantTransferNothing = 188,
        CantUseCargoOpOther = 190,
        CantAirdropOnGround = 191,
        CantAirdropNotFlat = 192,
        CantAirdropObstruct = 193,
        NoFuelSupplierNear = 196,
        NothingToRefuelNear = 197,
        NoNeedToRefuel = 198,
        NotEnoughFuel = 199,
        CantRefuelInMotion = 200,
        CantRefuelInThisState = 201,
        CantRefuelTooClose = 202,
        CantRefuelInFlight = 203,
        CantDeployHookLanded = 205,
        CantDeployHookCargoBay = 206,
        NoItemToHookToNear = 207,
        CantUseHoistNow = 210,
        CantUseDecoysLanded = 212,
        CheckpointReached = 220,
        CheckpointMissed = 221,
        Success = 230,
        Failure = 231,
        Minimums10 = 240,
        Minimums20 = 241,
        Minimums30 = 242,
        Minimums40 = 243,
        Minimums50 = 244,
        Minimums100 = 245,
        Minimums200 = 246,
        Minimums300 = 247,
        Minimums400 = 248,
        Minimums500 = 249
    };
    static constexpr int MaxWarnNumber = 256;
    static constexpr int FirstMinimumsNumber = 240;

    // The clips a warning speaks (the last two are the checkpoint and outcome sounds).
    enum class Voice : int {
        None = 0,
        Warning = 1,
        Stall = 2,
        Terrain = 3,
        PullUp = 4,
        Speed = 5,
        SinkRate = 6,
        BankAngle = 7,
        Damage = 8,
        Malfunction = 9,
        IncomingMissile = 10,
        CheckpointCollected = 11,
        CheckpointMissed = 12
    };
    static constexpr int VoiceCount = 13;        // including None
    static constexpr int SpokenVoiceCount = 10;  // those the master warnings volume scales

    // One kind of warning as the table file gives it; what a row leaves out takes the usual values.
    struct Row {
        WarnType Kind = WarnType::None;
        // Upper case, "\n" between the two lines. With SpeedLimit set, a format: {0} the limit in tenths
        // of the current speed unit, {1} the unit text.
        std::string Message;
        float SpeedLimit = 0;  // m/s
        Voice FirstVoice = Voice::None;
        Voice SecondVoice = Voice::None;
        float SecondVoiceDelay = 1.05f;
        bool Frame = false;
        bool Denied = false;
        int Lines = 1;
        int Alarm = -1;  // -1: none
        float AlarmAddedTime = 0;
        bool StallPitch = false;  // alarm 0 at AlarmStallPitch
        float AddedLinger = 0;
        // Checkpoint and outcome kinds: the voice restarts at once and repeats sooner.
        bool AtOnce = false;

        template <class V>
        void Fields(V& v) {
            v("Kind", Kind);
            v("Message", Message);
            v("SpeedLimit", SpeedLimit);
            v("FirstVoice", FirstVoice);
            v("SecondVoice", SecondVoice);
            v("SecondVoiceDelay", SecondVoiceDelay);
            v("Frame", Frame);
            v("Denied", Denied);
            v("Lines", Lines);
            v("Alarm", Alarm);
            v("AlarmAddedTime", AlarmAddedTime);
            v("StallPitch", StallPitch);
            v("AddedLinger", AddedLinger);
            v("AtOnce", AtOnce);
        }
    };

    // One message slot.
    struct MsgInstance {
        engine::Ref<engine::UILabel> MessageLabel;
        engine::Ref<engine::UISprite> FrameSprite;
        WarnType Warning = WarnType::None;
        float Timer = 0;
        float TimerCanRepeatSound = 0;
        int NumLines = 1;

        void Reset();
    };

    // ---- Editor fields.
    std::vector<engine::Ref<engine::UILabel>> MessageLabels;
    std::vector<engine::Ref<engine::UISprite>> FrameSprites;
    float TimeLingerMessage = 2;
    float TimeFadeOutMessage = 0.5f;
    float TimeLingerAlarm = 1.8f;
    float TimeCanRepeatSound = 1;
    float TimeCanRepeatCheckpointSound = 0.5f;
    float DefaultYPosition = 270;
    float InsideYPosOffset = -270;
    float LerpToPosition = 0.2f;
    float HeightOneLine = 24;
    float Spacing = 20;
    float FrameAddedHeight = 2;
    engine::Ref<engine::UISprite> LandingGearLights;
    int IdxMissileAlarm = 2;
    std::vector<engine::Ref<engine::AudioClip>> AlarmsClips;
    std::vector<float> AlarmsVolumes;
    std::vector<float> AlarmsPitches;
    float AlarmStallPitch = 1;
    float VoicesVolume = 1;
    engine::Ref<engine::AudioClip> WarningClip, StallClip, TerrainClip, PullUpClip, SpeedClip, SinkRateClip,
        BankAngleClip, DamageClip, MalfunctionClip, IncomingMissileClip;
    std::vector<engine::Ref<engine::AudioClip>> Minimums;
    engine::Ref<engine::AudioClip> DeniedClip;
    float DeniedVolume = 1;
    float DeniedPitch = 1;
    engine::Ref<engine::AudioClip> CheckpointCollectedClip;
    float VolumeCheckpointCollected = 0.5f;
    engine::Ref<engine::AudioClip> CheckpointMissedClip;
    float VolumeCheckpointMissed = 1;
    // Where the warning table is loaded from (a template carrying a WarningTable).
    std::string TablePath = "Displays/WarningTable";

    template <class V>
    void Fields(V& v) {
        v("MessageLabels", MessageLabels);
        v("FrameSprites", FrameSprites);
        v("TimeLingerMessage", TimeLingerMessage);
        v("TimeFadeOutMessage", TimeFadeOutMessage);
        v("TimeLingerAlarm", TimeLingerAlarm);
        v("TimeCanRepeatSound", TimeCanRepeatSound);
        v("TimeCanRepeatCheckpointSound", TimeCanRepeatCheckpointSound);
        v("DefaultYPosition", DefaultYPosition);
        v("InsideYPosOffset", InsideYPosOffset);
        v("LerpToPosition", LerpToPosition);
        v("HeightOneLine", HeightOneLine);
        v("Spacing", Spacing);
        v("FrameAddedHeight", FrameAddedHeight);
        v("LandingGearLights", LandingGearLights);
        v("IdxMissileAlarm", IdxMissileAlarm);
        v("AlarmsClips", AlarmsClips);
        v("AlarmsVolumes", AlarmsVolumes);
        v("AlarmsPitches", AlarmsPitches);
        v("AlarmStallPitch", AlarmStallPitch);
        v("VoicesVolume", VoicesVolume);
        v("WarningClip", WarningClip);
        v("StallClip", StallClip);
        v("TerrainClip", TerrainClip);
        v("PullUpClip", PullUpClip);
        v("SpeedClip", SpeedClip);
        v("SinkRateClip", SinkRateClip);
        v("BankAngleClip", BankAngleClip);
        v("DamageClip", DamageClip);
        v("MalfunctionClip", MalfunctionClip);
        v("IncomingMissileClip", IncomingMissileClip);
        v("Minimums", Minimums);
        v("DeniedClip", DeniedClip);
        v("DeniedVolume", DeniedVolume);
        v("DeniedPitch", DeniedPitch);
        v("CheckpointCollectedClip", CheckpointCollectedClip);
        v("VolumeCheckpointCollected", VolumeCheckpointCollected);
        v("CheckpointMissedClip", CheckpointMissedClip);
        v("VolumeCheckpointMissed", VolumeCheckpointMissed);
        v("TablePath", TablePath);
    }

    static void Messages(engine::MessageTable<WarningsDisplay>& m) {
        m.On("OnDisplayWarning", &WarningsDisplay::OnDisplayWarning);
    }

    // ---- Properties.
    float MasterWarningsVolume = 0;  // the settings apply the stored value shortly after start
    float CustomYOffset = 0;         // 0: none (training modules set their own and put it back)
    float CrtYOffset() const;

    // ---- Interface.
    // Once, before any warning: loads the table, builds the slots and the sound sources.
    void OneTimeInit();
    void OnDisplayWarning(WarnType warnType);
    // Points the first "_Reserved_WarningsDisplay_" receiver of a body at this display; with reset, then
    // empties every slot and silences the alarms and the gear-lights blink.
    void LinkToWarningsSource(std::span<Useful::EventReceivers> warningEventReceivers, bool reset);
    // Without a list (the panel unlinking a mission).
    void LinkToWarningsSource(std::nullptr_t, bool reset) {
        LinkToWarningsSource(std::span<Useful::EventReceivers>(), reset);
    }
    void PlayAlarm(int playAlarmIdx, float timeLingerAlarm, float pitchAlarmIdx0);
    void PlayMissileAlarm(float timeLingerAlarm) { PlayAlarm(IdxMissileAlarm, timeLingerAlarm, 1); }
    void SetMasterWarningsVolume(float newVolume);

    // The message a kind shows, formatted for the current units; empty for numbers without a row.
    std::string MessageOf(WarnType warnType) const;
    // Null for numbers without a row.
    const Row* FindRow(WarnType warnType) const;

    // ---- State, read by the game panel and tests.
    // Occupied slots first, newest first; free slots after them.
    const std::list<MsgInstance>& MsgInstances() const { return msgInstances; }
    float AlarmTimer(int idx) const;
    engine::AudioSource* AlarmSource(int idx) const;
    engine::AudioSource* VoiceSource(Voice voice) const;
    float LandingGearTimer() const { return landingGearTimer; }

    void Update() override;
    void OnDestroy() override;

    static constexpr std::string_view ReservedCallback = "_Reserved_WarningsDisplay_";

private:
    struct Params;
    Params ParamsOf(WarnType warnType) const;
    void PlayVoices(MsgInstance& slot, const Params& p);
    void ResetSlotsAndAlarms();
    void LoadTable();
    engine::AudioSource* AddSoundSource(engine::AudioClip* clip, bool loop, float volumeSelf, float pitch);
    void RemoveSoundSources();
    void PlayOneShot(engine::AudioClip* clip, float volumeSelf, float pitch);
    // Own volumes under the sound master; the warnings master is part of them.
    float AlarmVolumeSelf(int idx) const;
    float VoiceVolumeSelf(Voice voice) const;
    engine::AudioClip* VoiceClip(Voice voice) const;

    std::list<MsgInstance> msgInstances;
    std::vector<float> alarmsSoundTimers;
    std::vector<engine::Ref<engine::AudioSource>> alarmsSoundSources;
    std::vector<engine::Ref<engine::AudioSource>> voiceSources =
        std::vector<engine::Ref<engine::AudioSource>>(VoiceCount);
    // Every source registered with the sound-effects manager, removed again when the display goes.
    std::vector<engine::Ref<engine::AudioSource>> ownSources;
    std::vector<Row> rows;     // by warning number
    std::vector<bool> hasRow;  // by warning number
    float landingGearTimer = -1;
    float warningAnim = 0;
};

ENGINE_ENUM(WarningsDisplay::Voice, {"None", 0}, {"Warning", 1}, {"Stall", 2}, {"Terrain", 3}, {"PullUp", 4},
            {"Speed", 5}, {"SinkRate", 6}, {"BankAngle", 7}, {"Damage", 8}, {"Malfunction", 9},
            {"IncomingMissile", 10}, {"CheckpointCollected", 11}, {"CheckpointMissed", 12});
ENGINE_ENUM(WarningsDisplay::WarnType, {"None", 0}, {"Warning", 1}, {"Stall", 2}, {"Terrain", 3},
            {"PullUp", 4}, {"TerrainPullUp", 5}, {"SpeedCritical", 6}, {"SinkRate", 7}, {"BankAngle", 8},
            {"SystemsDamaged", 10}, {"Malfunction", 11}, {"Inoperable", 12}, {"GearOnGround", 19},
            {"GearSpeedExceeded", 20}, {"GearSlowDown", 21}, {"GearDeploying", 22}, {"GearRetracting", 23},
            {"GearInoperable", 24}, {"NoReversers", 25}, {"ReversersInoperable", 26},
            {"SpoilersInoperable", 27}, {"WheelBrakesInoperable", 28}, {"SpoilersBrakesInoperable", 29},
            {"EngineStarting", 30}, {"EngineShuttingDown", 31}, {"EngineDefective", 32}, {"OutOfFuel", 38},
            {"FlapsSpeedExceeded", 40}, {"FlapsSlowDown", 41}, {"FlapsInoperable", 42}, {"AutoBrakesOff", 50},
            {"AutoBrakesThrottleDown", 51}, {"AutoPilotNotOnGround", 60}, {"AutoPilotNotOnFinal", 61},
            {"AutoPilotNotWhenLanding", 62}, {"AutoPilotCantFindPath", 63}, {"AutoPilotNoParkingSpot", 64},
            {"AutoPilotObstructed", 65}, {"AutoPilotTooFarOffTaxiway", 66}, {"AutoPilotNotInPerimeter", 67},
            {"TiltEnginesNoReversers", 80}, {"SkyhookWarnTooFast", 81}, {"SkyhookWarnGearDown", 82},
            {"SkyhookCantStoreNoSpace", 83}, {"SkyhookCantStoreVehicles", 84}, {"JatoSwitchingOnOff", 88},
            {"JatoCantUseNow", 89}, {"DoorOverSpeed", 90}, {"RampOverSpeed", 91}, {"IncomingMissile", 100},
            {"ExclusionZone", 104}, {"PersonSkyhookCaught", 120}, {"PersonSkyhookNotCaught", 121},
            {"PersonSkyhookDropped", 122}, {"CantCoupleNoTrailer", 170}, {"CantCoupleNotClose", 171},
            {"CantDecoupleHere", 172}, {"CantUseRemoteVehInCargo", 178}, {"CantUseRemoteFalling", 179},
            {"CantDrive", 180}, {"CantExitCargoBay", 181}, {"CantLeaveVehicleHere", 182},
            {"CantLeaveVehicleSpeed", 183}, {"CantTransferFlatClosed", 184}, {"CantTransferNotAligned", 185},
            {"CantTransferNoSpace", 186}, {"CantTransferNoOther", 187}, {"CantTransferNothing", 188},
            {"CantUseCargoOpOther", 190}, {"CantAirdropOnGround", 191}, {"CantAirdropNotFlat", 192},
            {"CantAirdropObstruct", 193}, {"NoFuelSupplierNear", 196}, {"NothingToRefuelNear", 197},
            {"NoNeedToRefuel", 198}, {"NotEnoughFuel", 199}, {"CantRefuelInMotion", 200},
            {"CantRefuelInThisState", 201}, {"CantRefuelTooClose", 202}, {"CantRefuelInFlight", 203},
            {"CantDeployHookLanded", 205}, {"CantDeployHookCargoBay", 206}, {"NoItemToHookToNear", 207},
            {"CantUseHoistNow", 210}, {"CantUseDecoysLanded", 212}, {"CheckpointReached", 220},
            {"CheckpointMissed", 221}, {"Success", 230}, {"Failure", 231}, {"Minimums10", 240},
            {"Minimums20", 241}, {"Minimums30", 242}, {"Minimums40", 243}, {"Minimums50", 244},
            {"Minimums100", 245}, {"Minimums200", 246}, {"Minimums300", 247}, {"Minimums400", 248},
            {"Minimums500", 249});
