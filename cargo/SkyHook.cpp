/*
 * Switches the pick-up device between stowed and deployed and chooses the item it is engaged with.
 * DeployRetract and ScanForNextItem share crtItem and crtItemPhase, which are set and cleared
 * together; the scan does not look at crtState. Speed and gear checks ask the aircraft found among
 * the parents and answer false without one.
 */
#include "cargo/SkyHook.h"

#include "cargo/SkyHookItem.h"
#include "engine/core/World.h"
#include "flight/AircraftPhysics.h"

ENGINE_COMPONENT(SkyHook);

AircraftPhysics* SkyHook::Aircraft() const {
    return GetComponentInParent<AircraftPhysics>();
}

float SkyHook::DistToCrtItem() const {
    const SkyHookItem* item = crtItem.get();
    if (!item) return 0;
    engine::Vector3 d = item->transform()->position() - transform()->position();
    // Height is ignored, as in the scan, so both measure the same planar distance.
    d.y = 0;
    return d.magnitude();
}

bool SkyHook::TooFastToCatch() const {
    const AircraftPhysics* ap = Aircraft();
    return ap && ap->ForwardSpeed() > CatchSpeedLimitMS;
}

bool SkyHook::IsGearUnretracted() const {
    const AircraftPhysics* ap = Aircraft();
    return ap && ap->GearDownOrLowering();
}

int SkyHook::DeployRetract() {
    switch (crtState) {
        case State::Damaged:
            return -1;
        case State::Deploying:
        case State::Retracting:
            return 0;
        case State::Deployed:
            crtState = State::Retracted;
            // Retracting also gives up the engaged item, while deploying leaves it alone.
            crtItem = nullptr;
            crtItemPhase = ItemPhase::None;
            return 1;
        // Retracted and Unknown both lead to Deployed.
        default:
            crtState = State::Deployed;
            return 1;
    }
}

int SkyHook::ScanForNextItem() {
    const engine::Vector3 here = transform()->position();
    const float range = ScanRangeKM * 1000;
    SkyHookItem* best = nullptr;
    float bestDist = 0;
    bool engagedInRange = false;
    for (SkyHookItem* item : engine::World::Current().FindObjectsOfType<SkyHookItem>()) {
        engine::Vector3 d = item->transform()->position() - here;
        d.y = 0;
        const float dist = d.magnitude();
        if (dist > range) continue;
        // The engaged item is only noted, never a candidate, so repeated scans move on: with the
        // engaged one at 500 m and another at 900 m, the scan takes the second, and the next scan
        // can return to the first.
        if (item == crtItem.get()) {
            engagedInRange = true;
            continue;
        }
        // The first candidate is taken whatever its distance, so bestDist needs no large starting
        // value.
        if (!best || dist < bestDist) {
            best = item;
            bestDist = dist;
        }
    }
    if (best) {
        crtItem = best;
        crtItemPhase = ItemPhase::Ready;
        return 1;
    }
    // Nothing new: the engaged item is let go either way.
    crtItem = nullptr;
    crtItemPhase = ItemPhase::None;
    return engagedInRange ? -1 : 0;
}
