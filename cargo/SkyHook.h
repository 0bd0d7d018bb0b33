// The mid-air pick-up device: a mission makes it usable; the crew deploys its arms, scans ahead for a
// pick-up item and flies the wire into it. So far the states and the scan the panel drives; the arms'
// travel and the catch itself come with the device's motion.
#pragma once
#include "engine/core/Behaviour.h"

class AircraftPhysics;
class SkyHookItem;

class SkyHook : public engine::Behaviour {
public:
    enum class State : int {
        Retracted = 0,
        Deployed = 1,
        Retracting = 2,
        Deploying = 3,
        Unknown = 99,
        Damaged = 111
    };
    enum class ItemPhase : int {
        None = 0,
        Deploying = 1,
        Ready = 2,
        Caught = 3,
        Towed = 4,
        Reeling = 5,
        Storing = 6,
        Stored = 7,
        CutAlign = 8,
        CutSpeed = 9,
        Dropped = 10,
        DroppedGear = 11,
        Unknown = 99
    };
    static constexpr float CatchSpeedLimitMS = 139;

    bool IsAvailable = false;
    float ScanRangeKM = 3;

    template <class V>
    void Fields(V& v) {
        v("IsAvailable", IsAvailable);
        v("ScanRangeKM", ScanRangeKM);
    }

    State crtState = State::Retracted;
    ItemPhase crtItemPhase = ItemPhase::None;
    engine::Ref<SkyHookItem> crtItem;

    // Planar metres to the engaged item; 0 without one.
    float DistToCrtItem() const;
    bool TooFastToCatch() const;
    bool IsGearUnretracted() const;
    // 1 started, 0 busy, -1 damaged.
    int DeployRetract();
    // 1 a new item engaged, -1 the only suitable item is the engaged one, 0 none in range.
    int ScanForNextItem();

private:
    AircraftPhysics* Aircraft() const;
};
