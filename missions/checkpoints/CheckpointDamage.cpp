/*
 * A gate test runs through the ordinary gate's logic first, and once that has settled, one
 * malfunction is sent to the first body that is not a person. The inflicted flag links the test to
 * the state changes: the test sets it and a reset clears it. Visibility and scale also go through
 * the base class first, then the warning icon follows.
 */
#include "missions/checkpoints/CheckpointDamage.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/text/Format.h"
#include "foundation/PhysSystem.h"
#include "missions/Mission.h"
#include "missions/MissionsManager.h"

using engine::Vector3;

ENGINE_COMPONENT(CheckpointDamage);

Checkpoint::Collected CheckpointDamage::CheckCollected(std::span<PhysSystem* const> physSystems,
                                                       int layerMask) {
    Collected result = CheckpointNormal::CheckCollected(physSystems, layerMask);
    // A gate of no damage only carries its message.
    if (result == Collected::TBD || DamageType == Damageable::DamageType::None) return result;
    // Reached or passed beside, the body suffers the damage.
    for (PhysSystem* p : physSystems) {
        // People and null entries are passed over without ending the search. The first other body
        // ends it, even when it has no Damageable, and then inflicted stays false.
        if (!p || p->PhysType() == PhysTypeSystem::Person) continue;
        if (auto* damageable = p->GetComponent<Damageable>(); damageable && !inflicted) {
            inflicted = true;
            damageable->SendDamageEventMessage(
                DamageType, Damageable::DamageMsgParam::None,
                IsSilent() ? Damageable::DamageMsgParam::Silent : Damageable::DamageMsgParam::Malfunction);
        }
        break;
    }
    return result;
}

void CheckpointDamage::SetNextState(bool reset) {
    // Re-armed before the base reset, so a restarted mission can damage again. An ordinary step
    // keeps the flag.
    if (reset) inflicted = false;
    CheckpointNormal::SetNextState(reset);
}

void CheckpointDamage::ChangeVisibility(bool trySetVisible) {
    CheckpointNormal::ChangeVisibility(trySetVisible);
    if (engine::GameObject* icon = WarningIcon.get()) icon->SetActive(trySetVisible && Visible);
}

// The text before the gate comes straight from Checkpoint, bypassing CheckpointNormal.
float CheckpointDamage::GetMessageText(bool after, std::string& title, std::string& msg) const {
    if (!after) return Checkpoint::GetMessageText(after, title, msg);
    return ReadMessageText(DamageMessage, title, msg);
}

void CheckpointDamage::SetScale(float scale, bool atRuntime) {
    CheckpointNormal::SetScale(scale, atRuntime);
    if (engine::GameObject* icon = WarningIcon.get()) {
        engine::Transform* t = icon->transform();
        // Both factors start from the defaults, so repeated calls do not add up: scale 2 gives an
        // icon scale of 1.4 at height 10.6.
        float s = WarningIconDefaultScale * scale;
        t->SetLocalScale(Vector3(s, s, s));
        Vector3 p = t->localPosition();
        t->SetLocalPosition(Vector3(p.x, WarningIconDefaultY * scale, p.z));
    }
}

CheckpointDamage* CheckpointDamage::Create(int id, const Vector3& position,
                                           const engine::Quaternion& rotation, Checkpoint* prevCheckpoint,
                                           Mission& mission, float scale, MissionsManager* manager) {
    // The cast yields null when no gate was made or it is of another class, so callers must check.
    return dynamic_cast<CheckpointDamage*>(CreateGate(&MissionsManager::PrefabCheckpointDamage, "Damage",
                                                      CheckType::Damage, id, position, rotation,
                                                      prevCheckpoint, mission, scale, manager));
}
