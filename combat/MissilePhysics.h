// A guided surface-to-air missile. So far its least flight: stored, then launched at a body, it tracks
// that body by pure pursuit at its top speed and explodes within its blast radius; the detector and the
// threat screen read its phase, guidance kind, interception time, tracking quality and tracker state.
#pragma once
#include <limits>
#include <string_view>

#include "combat/EnemiesConfig.h"
#include "combat/WeaponsConfig.h"
#include "engine/core/Fields.h"
#include "foundation/PhysSystem.h"

class MissilePhysics : public PhysSystem {
public:
    // The order matters: flying is 3 to 5, defeated 6 or above, finished above 6.
    enum class State : int {
        None = 0,
        StoredInert = 1,
        LaunchedInert = 2,
        Ascending = 3,
        Tracking = 4,
        Spoofed = 5,
        Defeated = 6,
        Exploded = 7,
        Despawn = 8
    };
    // How strongly a detector asks for the missile's marker this frame.
    enum class Vouch : int { NotVouchedFor = 0, Normal = 1, LockedOn = 2 };
    // What the tracker follows besides the real target.
    enum class Tracker : int { None = 0, Notch = 1, LostTrack = 2 };

    static constexpr float NoInterception = std::numeric_limits<float>::max();

    WeaponsConfig::Kind MissileKind = WeaponsConfig::Kind::SAMHeatSeeking;
    EnemiesConfig::EnemyMissileTracking TrackingQuality = EnemiesConfig::EnemyMissileTracking::Fair;
    engine::Vector3 SizeMissile{0.42f, 0.42f, 5.4f};  // m
    float MaxSpeed = 4000;                            // km/h, m/s once initialised
    float BlastRadius = 20;                           // m
    float MarkerThreatParam = 1;                      // spin rate of its marker icon, x 90 degrees per second

    float InterceptionETA = NoInterception;  // s
    Vouch MarkerVouchedFor = Vouch::NotVouchedFor;
    State state = State::None;
    int heat1Radar2 = 0;

    template <class V>
    void Fields(V& v) {
        PhysSystem::Fields(v);
        v("MissileKind", MissileKind);
        v("TrackingQuality", TrackingQuality);
        v("SizeMissile", SizeMissile);
        v("MaxSpeed", MaxSpeed);
        v("BlastRadius", BlastRadius);
        v("MarkerThreatParam", MarkerThreatParam);
    }

    void ExplicitInit() override;
    PhysTypeSystem PhysType() const override { return PhysTypeSystem::Missile; }
    engine::Vector3 Dimensions() const override { return SizeMissile; }
    engine::Vector3 Velocity() const override;

    // On the rack (none: where it stands) with its battery's tracking quality.
    void Store(engine::Transform* launchRack, EnemiesConfig::EnemyMissileTracking quality);
    // Fires a stored missile at a body; false unless it is stored.
    bool Launch(PhysSystem* target);
    // Ends the flight once (rigid: what it hit, or none for a proximity blast).
    void Explode(engine::Component* rigid);
    // The tracker's state as the decoys and beam flight leave it.
    void SetTracker(Tracker kind) { tracker = kind; }
    // Raises the vouch for the marker, never lowers it.
    void SetMarkerVouchedFor(Vouch vouch);

    PhysSystem* TargetedPhysSystem() const { return target.get(); }
    State CrtState() const { return state; }
    int Heat1Radar2() const { return heat1Radar2; }
    bool IsNotched() const { return tracker == Tracker::Notch; }
    bool HasLostTrack() const { return tracker == Tracker::LostTrack; }
    bool IsFlying() const { return state >= State::Ascending && state <= State::Spoofed; }
    // The quality's name in capitals: POOR, FAIR, GOOD, BEST.
    std::string_view TrackingQualityStr() const;

    void FixedUpdate() override;

private:
    engine::Ref<PhysSystem> target;
    engine::Vector3 veloNorm;
    Tracker tracker = Tracker::None;
};

ENGINE_ENUM(MissilePhysics::State, {"None", 0}, {"StoredInert", 1}, {"LaunchedInert", 2}, {"Ascending", 3},
            {"Tracking", 4}, {"Spoofed", 5}, {"Defeated", 6}, {"Exploded", 7}, {"Despawn", 8});
ENGINE_ENUM(MissilePhysics::Vouch, {"NotVouchedFor", 0}, {"Normal", 1}, {"LockedOn", 2});
ENGINE_ENUM(MissilePhysics::Tracker, {"None", 0}, {"Notch", 1}, {"LostTrack", 2});
