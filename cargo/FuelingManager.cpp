/*
 * Hands out tankers already in the scene and remembers who has which. The assigned list is the
 * only record of this: AssignOrSpawnAirTanker adds to it, IsAssigned keeps a listed tanker from
 * being given twice, and UnAssignAirTanker or Clear releases it.
 */
#include "cargo/FuelingManager.h"

#include <algorithm>
#include <limits>

#include "cargo/AircraftTanker.h"
#include "cargo/FuelStation.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "flight/AircraftPhysics.h"
#include "foundation/Useful.h"

using namespace engine;

ENGINE_COMPONENT(FuelingManager);

void FuelingManager::Awake() {
    Useful::UseFuelingManager = this;
}

void FuelingManager::OnDestroy() {
    // A manager that registered later must not be unregistered by this one's end.
    if (Useful::UseFuelingManager.get() == this) Useful::UseFuelingManager = nullptr;
}

void FuelingManager::Clear() {
    for (AirTankerData& d : assigned)
        if (AircraftTanker* t = d.AirTanker.get()) t->StopFuelTransfer(true);
    assigned.clear();
}

bool FuelingManager::IsAssigned(const AircraftTanker* tanker) const {
    return std::any_of(assigned.begin(), assigned.end(),
                       [&](const AirTankerData& d) { return d.AirTanker.get() == tanker; });
}

FuelingManager::AirTankerData FuelingManager::AssignOrSpawnAirTanker(AircraftPhysics* aircraftToRefuel) {
    AirTankerData data;
    data.Receiver = aircraftToRefuel;
    if (!aircraftToRefuel) return data;
    const Vector3 from = aircraftToRefuel->transform()->position();
    // Starting from the squared range makes the one comparison below serve as range limit and
    // nearest test; a tanker at exactly 4000 m is left out.
    float bestSq = AirTankerReuseRange * AirTankerReuseRange;
    AircraftTanker* best = nullptr;
    for (AircraftTanker* t : world().FindObjectsOfType<AircraftTanker>()) {
        AircraftPhysics* ap = t->AircraftPhys();
        // A tanker without aircraft physics passes the ground and damage tests.
        if (IsAssigned(t) || ap == aircraftToRefuel || (ap && (ap->IsGrounded || ap->IsMostlyDestroyed)))
            continue;
        float d = (t->Position() - from).sqrMagnitude();
        if (d < bestSq) {
            bestSq = d;
            best = t;
        }
    }
    data.AirTanker = best;
    // Without a tanker nothing is recorded, and the caller gets the receiver with an empty
    // AirTanker.
    if (best) assigned.push_back(data);
    return data;
}

void FuelingManager::UnAssignAirTanker(FuelSupplier* airTanker) {
    // Entries whose tanker reference is empty are swept out along with the one asked for.
    std::erase_if(assigned,
                  [&](const AirTankerData& d) { return !d.AirTanker || d.AirTanker.get() == airTanker; });
}
