#include "missions/checkpoints/CheckpointTrigger.h"

#include "cargo/CargoBay.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "foundation/PhysSystem.h"

ENGINE_COMPONENT(CheckpointTrigger);

using TT = CheckpointTrigger::TriggerType;

void CheckpointTrigger::SetIsCollected(Collected value) {
    isCollected = value;
    if (value != Collected::Yes || Target == Useful::MajorComponents::None || Function.empty()) return;
    const Useful::MajorComponents target = Target;
    Target = Useful::MajorComponents::None;  // once
    engine::Component* receiver = Useful::GetMajorComponent(target);
    if (!receiver) return;  // no receiver required
    engine::GameObject* go = receiver->gameObject();
    if (!go->HandlesMessage(Function)) {
        engine::Log::Warning("Trigger checkpoint {} '{}': '{}' handles no message '{}'; nothing sent", Id,
                             name(), go->name(), Function);
        return;
    }
    go->SendMessage(Function);
}

Checkpoint::Collected CheckpointTrigger::Test(std::span<PhysSystem* const> physSystems) const {
    PhysSystem* first = physSystems.empty() ? nullptr : physSystems[0];
    PhysSystem* aircraft = nullptr;
    for (PhysSystem* p : physSystems)
        if (p && p->PhysType() == PhysTypeSystem::Aircraft) {
            aircraft = p;
            break;
        }
    const PhysTypeSystem firstType = first ? first->PhysType() : PhysTypeSystem::None;
    switch (Trigger) {
        case TT::LandedAnywhere:
            return aircraft && aircraft->GroundDist() < LandedGroundDist &&
                           aircraft->ForwardSpeed() < LandedSpeed
                       ? Collected::Yes
                       : Collected::TBD;
        case TT::LandedWater:
            return aircraft && aircraft->InWater && aircraft->ForwardSpeed() < LandedWaterSpeed
                       ? Collected::Yes
                       : Collected::TBD;
        case TT::TookOff:
            return aircraft && aircraft->GroundDist() > TookOffGroundDist ? Collected::Yes : Collected::TBD;
        case TT::BoardAircraft:
            return firstType == PhysTypeSystem::Aircraft ? Collected::Yes : Collected::TBD;
        case TT::BoardVehicle:
            return firstType == PhysTypeSystem::Vehicle ? Collected::Yes : Collected::TBD;
        case TT::UnloadedVehicle: {
            if (firstType != PhysTypeSystem::Vehicle) return Collected::TBD;
            const CargoBay* bay = first->GetComponent<CargoBay>();
            if (!bay) return Collected::No;
            return bay->Items.empty() ? Collected::Yes : Collected::TBD;
        }
        case TT::ExternalReached:
            return Collected::Yes;
        case TT::ExternalMissed:
            return Collected::No;
        default:  // settled from outside, or never
            return Collected::TBD;
    }
}

Checkpoint::Collected CheckpointTrigger::CheckCollected(std::span<PhysSystem* const> physSystems, int) {
    if (isCollected != Collected::TBD) return isCollected;
    const Collected found = Test(physSystems);
    if (found == Collected::TBD) return isCollected;
    SetIsCollected(found);
    if (found == Collected::Yes) SetCollectedData(physSystems.empty() ? nullptr : physSystems[0]);
    return isCollected;
}

void CheckpointTrigger::SetNextState(bool reset) {
    if (!reset) {
        StepState(false);
        return;
    }
    crtState = State::Inactive;
    SetIsCollected(Collected::TBD);
    ChangeVisibility(false);
}

float CheckpointTrigger::GetMessageText(bool after, std::string& title, std::string& msg) const {
    title.clear();
    msg.clear();
    if (Trigger != TT::LandedAnywhere && Trigger != TT::LandedWater) return -1;
    if (after) {
        title = "LANDING SUCCESSFUL!";
        msg = "Landed safely.";
        return AfterTime;
    }
    if (Trigger == TT::LandedAnywhere) {
        title = "PREPARE FOR LANDING";
        msg = "Land anywhere and stop.";
    } else {
        title = "PREPARE FOR WATER LANDING";
        msg = "Slow down to below regular landing speed, then perform an emergency landing on water.";
    }
    return BeforeTime;
}
