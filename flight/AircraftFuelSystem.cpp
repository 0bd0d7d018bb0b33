/*
 * Adds mid-air refuelling to the base tank as a run of air states kept in refuelStatus. A request
 * obtains a tanker, enters AirPreparing, starts following it in formation and extends the probe.
 * Update then watches the supplier's own state, and StopRefuel releases the tanker, cancels the
 * formation and retracts the probe. Refuelling outside the air states is left to the base class.
 */
#include "flight/AircraftFuelSystem.h"

#include "cargo/AircraftTanker.h"
#include "cargo/FuelingManager.h"
#include "displays/WarningsDisplay.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "flight/AircraftPhysics.h"
#include "foundation/Useful.h"

using namespace engine;

ENGINE_COMPONENT(AircraftFuelSystem);

namespace {
using WarnType = WarningsDisplay::WarnType;
using RefuelState = FuelSystem::RefuelState;

int N(WarnType w) {
    return static_cast<int>(w);
}

// Depends on the enum's order: every state from AirPreparing onwards counts as an air state.
bool IsAirState(RefuelState s) {
    return static_cast<int>(s) >= static_cast<int>(RefuelState::AirPreparing);
}
}  // namespace

void AircraftFuelSystem::ExplicitInit() {
    if (initialized) return;
    FuelSystem::ExplicitInit();
    // Null when the body is not an aircraft, hence the checks wherever aircraftPhys is used.
    aircraftPhys = dynamic_cast<AircraftPhysics*>(PhysSystem.get());
    if (!ProbeAnimClipName.empty() && Animation) {
        probeAnimState = Animation->GetState(ProbeAnimClipName);
        if (probeAnimState) probeAnimState->layer = ProbeAnimLayer;
    }
}

// The flag is stored before the early returns, so it holds even without a probe tip or with one
// already showing.
void AircraftFuelSystem::SetCanRefuelInMidAir(bool value) {
    refuelableInMidAir = value;
    GameObject* tip = ProbeTip.get();
    if (!value || !tip || tip->activeSelf()) return;
    tip->SetActive(true);
    if (!tip->CompareTag(Useful::TagStartsOff)) return;
    // One probe of several: the others give way to it.
    Useful::SetTagToObjAndAllItsChildren(tip, Useful::TagUntagged);
    Transform* parent = tip->transform()->parent();
    // Siblings are switched off only under a parent tagged as allowing one active child.
    if (!parent || !parent->gameObject()->CompareTag(Useful::TagStartsOnlyOne)) return;
    for (Transform* sibling : parent->children()) {
        if (sibling == tip->transform()) continue;
        sibling->gameObject()->SetActive(false);
        Useful::SetTagToObjAndAllItsChildren(sibling->gameObject(), Useful::TagStartsOff);
    }
}

bool AircraftFuelSystem::HasAuxFuelTanks() const {
    return AuxFuelTanksContainer && AuxFuelTanksContainer->activeSelf();
}

// The extra capacity and drag are applied only on the first fitting with a positive
// AuxFuelCapacity. A half-full tank of 1000 units gaining 200 goes from 500 to 600 units of fuel.
void AircraftFuelSystem::SetHasAuxFuelTanks(bool value) {
    GameObject* container = AuxFuelTanksContainer.get();
    if (!container) return;
    container->SetActive(value);
    if (!value || !(AuxFuelCapacity > 0)) return;
    // The share stays: the absolute quantity grows with the capacity.
    Capacity += AuxFuelCapacity;
    // The inverses derive from Capacity, so they must follow any change to it.
    RecomputeInverses();
    if (AuxFuelTanksAddedDrag > 0)
        if (::PhysSystem* body = PhysSystem.get()) body->AdditionalDragFactor += AuxFuelTanksAddedDrag;
    // Zeroed so that fitting the tanks again only shows them and adds nothing twice.
    AuxFuelCapacity = 0;
}

int AircraftFuelSystem::AircraftBodyLayer() const {
    // The aircraft names no fuselage meshes of its own yet: its body is on its object's layer.
    AircraftPhysics* ap = aircraftPhys.get();
    return ap ? ap->gameObject()->layer() : gameObject()->layer();
}

void AircraftFuelSystem::RequestRefuelFromNearest() {
    AircraftPhysics* ap = aircraftPhys.get();
    if (ap && ap->IsAirborne())
        RequestMidAirRefueler();
    else
        FuelSystem::RequestRefuelFromNearest();
}

// All the refusals come before the manager is asked, so a refused request neither assigns nor
// spawns a tanker.
void AircraftFuelSystem::RequestMidAirRefueler() {
    if (!refuelableInMidAir) return Warn(N(WarnType::CantRefuelInFlight));
    if (crtQtyNormalized > FullEnoughFraction) return Warn(N(WarnType::NoNeedToRefuel));
    AircraftPhysics* ap = aircraftPhys.get();
    if (!ap || ap->IsMostlyDestroyed) return Warn(N(WarnType::CantRefuelInThisState));
    if (IsOccupied()) return;
    FuelingManager* mng = Useful::UseFuelingManager.get();
    AircraftTanker* tanker = mng ? mng->AssignOrSpawnAirTanker(ap).AirTanker.get() : nullptr;
    if (!tanker) return Warn(N(WarnType::NoFuelSupplierNear));
    fuelSupplier = tanker;
    tanker->PrepTransferFuelToNearest();
    // Supplier and state are set before the formation is tried, because StopRefuel needs both:
    // outside an air state it would hand over to the base and leave the tanker assigned.
    refuelStatus = RefuelState::AirPreparing;
    // A wing malfunction refuses the formation: without following the tanker there is no refuelling.
    if (!ap->SetFormationAutoBrakes(tanker, AircraftPhysics::ModeFormation::Follow, 1)) {
        Warn(N(WarnType::CantRefuelInThisState));
        StopRefuel(true);
        return;
    }
    DeployRetractProbe(true);
}

void AircraftFuelSystem::Update() {
    FuelSystem::Update();
    if (!IsAirState(refuelStatus)) return;
    // Handled before the supplier check: StopRefuel has already cleared fuelSupplier, and a null
    // supplier below would end the finishing phase at once.
    if (refuelStatus == RefuelState::AirFinishing) {
        finishTimer += Time::deltaTime();
        if (finishTimer > AirFinishingTime) {
            refuelStatus = RefuelState::None;
            finishTimer = 0;
        }
        return;
    }
    FuelSupplier* s = fuelSupplier.get();
    // A tanker lost or destroyed ends refuelling without the finishing delay.
    if (!s || s->refuelStatus == RefuelState::AirDestroyed) {
        StopRefuel(true);
    } else if (s->refuelStatus == RefuelState::AirDisconnected) {
        // While the supplier reports a disconnection, the transfer to this tank is prepared again
        // and the tank mirrors that state.
        s->PrepTransferFuelTo(this);
        refuelStatus = RefuelState::AirDisconnected;
    }
}

// Unless immediate, the tank stays in AirFinishing until Update has counted AirFinishingTime, and
// it still counts as being in an air state meanwhile.
void AircraftFuelSystem::StopRefuel(bool immediate) {
    if (!IsAirState(refuelStatus)) return FuelSystem::StopRefuel(immediate);
    if (FuelSupplier* s = fuelSupplier.get()) {
        s->StopFuelTransfer(false);
        if (FuelingManager* mng = Useful::UseFuelingManager.get()) mng->UnAssignAirTanker(s);
    }
    fuelSupplier = nullptr;
    if (AircraftPhysics* ap = aircraftPhys.get()) ap->SetFormationToCancel();
    DeployRetractProbe(false);
    refuelStatus = immediate ? RefuelState::None : RefuelState::AirFinishing;
    finishTimer = 0;
}

// Both directions use one clip, played forwards to extend and backwards to retract.
void AircraftFuelSystem::DeployRetractProbe(bool deploy) {
    AnimationState* st = probeAnimState;
    if (!st || !Animation) return;
    if (deploy) {
        st->speed = 1;
    } else {
        st->speed = -1;
        // Backward play from time 0 would have nothing left to run, so it starts from the end; a
        // clip stopped partway keeps its time.
        if (st->time() == 0) st->SetTime(st->length());
    }
    Animation->Play(ProbeAnimClipName);
}
