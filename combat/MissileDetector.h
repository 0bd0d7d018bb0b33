// The missile warning system of an aircraft: once a frame it ranks the war manager's live missiles worth
// showing, chooses the locked-on one (the most pressing), sounds the missile alarm when that one is aimed
// at its aircraft, and, while the aircraft is the player's body, brings the threat screen forward on the
// panel and in the cockpit.
#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Fields.h"

class AircraftCockpit;
class AircraftPhysics;
class FlaresChaffs;
class MissilePhysics;

class MissileDetector : public engine::Behaviour {
public:
    // The automatic missile camera: the player's choice, tracking an incoming missile, or not allowed now.
    enum class AutoCameraTrack : int { AUTO = 0, IDLE = 1, ON = 2 };

    static constexpr float TimeUpdateFull = 0.5f;             // s between full scans
    static constexpr float MaxDistVouchForSq = 225000000.0f;  // m², 15 km: others' missiles nearer than this
    static constexpr float ImminentETA = 5;                   // s: a missile this close ranks higher
    static constexpr float MissileAlarmLinger = 2;            // s
    static constexpr float TimeCockpitScreen = 1;             // s between the cockpit screen's refreshes
    static constexpr float TrackVerticalAngle = -10;          // degrees: the camera looks a little down

    // The camera turns to an incoming missile by itself.
    static inline bool AutoMissileCamera = false;
    static inline AutoCameraTrack AutoCameraTrackState = AutoCameraTrack::AUTO;
    static inline bool AutoCameraRefreshed = false;

    engine::Ref<AircraftPhysics> Aircraft;  // the carrier; its own object's aircraft when not set
    engine::Ref<AircraftCockpit> Cockpit;
    engine::Ref<::FlaresChaffs> FlaresChaffs;
    int MaxMissilesToDisplay = 8;
    int NumMissilesToDisplay = 0;

    engine::Ref<MissilePhysics> missileLockedOn;  // none while no missile is locked on

    template <class V>
    void Fields(V& v);

    bool IsMissileLockedOn() const { return missileLockedOn.object() != nullptr; }
    MissilePhysics* MissileLockedOn() const;
    bool IsDisplaying() const { return isDisplaying; }
    // A display consumes the detector's data; showing also asks for a full scan at the next frame.
    void SetIsDisplaying(bool displaying);
    // From idx on, the next listed missile, idx moved past it; none once the used entries are done.
    MissilePhysics* GetNextMissileToDisplay(int& idx) const;
    // True once after the automatic camera changed state.
    static bool AutoCameraHasBeenRefreshed();
    // Negative when left is the more pressing threat to this aircraft, positive when right is.
    int Compare(const MissilePhysics* left, const MissilePhysics* right) const;

    void Start() override;
    void Update() override;

private:
    AircraftPhysics* Carrier();
    void UpdateGetMissilesArray();
    void UpdateCrtMissilesArray();
    bool SetLockedOnMissile(MissilePhysics* m);
    void UpdateScreensDisplay();
    void UpdateAutoCamera(const MissilePhysics* prevLocked);
    void EmptyList();
    void SortUsedEntries();

    std::vector<engine::Ref<MissilePhysics>> missilesToDisplay;
    bool isCrtControllable = false;
    bool isDisplaying = false;
    bool hasDisplayedOnce = false;
    float timeRefreshData = 0;
    float timeCockpitScreenDTC = 0;  // 0: the cockpit's screen is not forced
};

ENGINE_ENUM(MissileDetector::AutoCameraTrack, {"AUTO", 0}, {"IDLE", 1}, {"ON", 2});
