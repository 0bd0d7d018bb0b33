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

// Every warning kind with its number, once: the enum and its name table are both made from this list.
// Other subsystems store and send these numbers: the values never change.
#define WARNINGS_DISPLAY_WARN_TYPES(X) \
    X(None, 0)                         \
    X(Warning, 1)                      \
    X(Stall, 2)                        \
    X(Terrain, 3)                      \
    X(PullUp, 4)                       \
    X(TerrainPullUp, 5)                \
    X(SpeedCritical, 6)                \
    X(SinkRate, 7)                     \
    X(BankAngle, 8)                    \
    X(SystemsDamaged, 10)              \
    X(Malfunction, 11)                 \
    X(Inoperable, 12)                  \
    X(GearOnGround, 19)                \
    X(GearSpeedExceeded, 20)           \
    X(GearSlowDown, 21)                \
    X(GearDeploying, 22)               \
    X(GearRetracting, 23)              \
    X(GearInoperable, 24)              \
    X(NoReversers, 25)                 \
    X(ReversersInoperable, 26)         \
    X(SpoilersInoperable, 27)          \
    X(WheelBrakesInoperable, 28)       \
    X(SpoilersBrakesInoperable, 29)    \
    X(EngineStarting, 30)              \
    X(EngineShuttingDown, 31)          \
    X(EngineDefective, 32)             \
    X(OutOfFuel, 38)                   \
    X(FlapsSpeedExceeded, 40)          \
    X(FlapsSlowDown, 41)               \
    X(FlapsInoperable, 42)             \
    X(AutoBrakesOff, 50)               \
    X(AutoBrakesThrottleDown, 51)      \
    X(AutoPilotNotOnGround, 60)        \
    X(AutoPilotNotOnFinal, 61)         \
    X(AutoPilotNotWhenLanding, 62)     \
    X(AutoPilotCantFindPath, 63)       \
    X(AutoPilotNoParkingSpot, 64)      \
    X(AutoPilotObstructed, 65)         \
    X(AutoPilotTooFarOffTaxiway, 66)   \
    X(AutoPilotNotInPerimeter, 67)     \
    X(TiltEnginesNoReversers, 80)      \
    X(SkyhookWarnTooFast, 81)          \
    X(SkyhookWarnGearDown, 82)         \
    X(SkyhookCantStoreNoSpace, 83)     \
    X(SkyhookCantStoreVehicles, 84)    \
    X(JatoSwitchingOnOff, 88)          \
    X(JatoCantUseNow, 89)              \
    X(DoorOverSpeed, 90)               \
    X(RampOverSpeed, 91)               \
    X(IncomingMissile, 100)            \
    X(ExclusionZone, 104)              \
    X(PersonSkyhookCaught, 120)        \
    X(PersonSkyhookNotCaught, 121)     \
    X(PersonSkyhookDropped, 122)       \
    X(CantCoupleNoTrailer, 170)        \
    X(CantCoupleNotClose, 171)         \
    X(CantDecoupleHere, 172)           \
    X(CantUseRemoteVehInCargo, 178)    \
    X(CantUseRemoteFalling, 179)       \
    X(CantDrive, 180)                  \
    X(CantExitCargoBay, 181)           \
    X(CantLeaveVehicleHere, 182)       \
    X(CantLeaveVehicleSpeed, 183)      \
    X(CantTransferFlatClosed, 184)     \
    X(CantTransferNotAligned, 185)     \
    X(CantTransferNoSpace, 186)        \
    X(CantTransferNoOther, 187)        \
    X(CantTransferNothing, 188)        \
    X(CantUseCargoOpOther, 190)        \
    X(CantAirdropOnGround, 191)        \
    X(CantAirdropNotFlat, 192)         \
    X(CantAirdropObstruct, 193)        \
    X(NoFuelSupplierNear, 196)         \
    X(NothingToRefuelNear, 197)        \
    X(NoNeedToRefuel, 198)             \
    X(NotEnoughFuel, 199)              \
    X(CantRefuelInMotion, 200)         \
    X(CantRefuelInThisState, 201)      \
    X(CantRefuelTooClose, 202)         \
    X(CantRefuelInFlight, 203)         \
    X(CantDeployHookLanded, 205)       \
    X(CantDeployHookCargoBay, 206)     \
    X(NoItemToHookToNear, 207)         \
    X(CantUseHoistNow, 210)            \
    X(CantUseDecoysLanded, 212)        \
    X(CheckpointReached, 220)          \
    X(CheckpointMissed, 221)           \
    X(Success, 230)                    \
    X(Failure, 231)                    \
    X(Minimums10, 240)                 \
    X(Minimums20, 241)                 \
    X(Minimums30, 242)                 \
    X(Minimums40, 243)                 \
    X(Minimums50, 244)                 \
    X(Minimums100, 245)                \
    X(Minimums200, 246)                \
    X(Minimums300, 247)                \
    X(Minimums400, 248)                \
    X(Minimums500, 249)

// The clips a warning speaks (the last two are the checkpoint and outcome sounds), once.
#define WARNINGS_DISPLAY_VOICES(X) \
    X(None, 0)                     \
    X(Warning, 1)                  \
    X(Stall, 2)                    \
    X(Terrain, 3)                  \
    X(PullUp, 4)                   \
    X(Speed, 5)                    \
    X(SinkRate, 6)                 \
    X(BankAngle, 7)                \
    X(Damage, 8)                   \
    X(Malfunction, 9)              \
    X(IncomingMissile, 10)         \
    X(CheckpointCollected, 11)     \
    X(CheckpointMissed, 12)

#define WARNINGS_DISPLAY_ENUMERATOR(name, value) name = value,
#define WARNINGS_DISPLAY_NAME(name, value) {#name, value},

class WarningsDisplay : public engine::Behaviour {
public:
    enum class WarnType : int { WARNINGS_DISPLAY_WARN_TYPES(WARNINGS_DISPLAY_ENUMERATOR) };
    static constexpr int MaxWarnNumber = 256;
    static constexpr int FirstMinimumsNumber = static_cast<int>(WarnType::Minimums10);

    enum class Voice : int { WARNINGS_DISPLAY_VOICES(WARNINGS_DISPLAY_ENUMERATOR) };
    static constexpr int VoiceCount = static_cast<int>(Voice::CheckpointMissed) + 1;  // including None
    // Those the master warnings volume scales: every voice up to the incoming missile.
    static constexpr int SpokenVoiceCount = static_cast<int>(Voice::IncomingMissile);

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
    void StartVoice(Voice voice, engine::AudioSource& src, float delay);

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

ENGINE_ENUM(WarningsDisplay::Voice, WARNINGS_DISPLAY_VOICES(WARNINGS_DISPLAY_NAME));
ENGINE_ENUM(WarningsDisplay::WarnType, WARNINGS_DISPLAY_WARN_TYPES(WARNINGS_DISPLAY_NAME));
