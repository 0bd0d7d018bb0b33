// A gate that inflicts a malfunction on the body that reaches or passes it, with a warning icon above it
// and a message once it has settled.
#pragma once
#include <string>

#include "flight/Damageable.h"
#include "missions/checkpoints/CheckpointNormal.h"

class CheckpointDamage : public CheckpointNormal {
public:
    static constexpr float MessageTime = 40;  // s
    static constexpr float WarningIconDefaultY = 5.3f;
    static constexpr float WarningIconDefaultScale = 0.7f;

    Damageable::DamageType DamageType = Damageable::DamageType::Engine1;
    std::string DamageMessage;  // "title;message;seconds"
    engine::Ref<engine::GameObject> WarningIcon;

    CheckpointDamage() { TypeCheckpoint = CheckType::Damage; }

    template <class V>
    void Fields(V& v) {
        CheckpointNormal::Fields(v);
        v("DamageType", DamageType);
        v("DamageMessage", DamageMessage);
        v("WarningIcon", WarningIcon);
    }

    Collected CheckCollected(std::span<PhysSystem* const> physSystems, int layerMask) override;
    bool IsSilent() const override { return !Visible; }
    void ChangeVisibility(bool trySetVisible) override;
    void SetNextState(bool reset) override;
    float GetMessageText(bool after, std::string& title, std::string& msg) const override;
    void SetScale(float scale, bool atRuntime) override;

    static CheckpointDamage* Create(int id, const engine::Vector3& position,
                                    const engine::Quaternion& rotation, Checkpoint* prevCheckpoint,
                                    Mission& mission, float scale, MissionsManager* manager);

private:
    // A test asked again after it settled must not damage twice.
    bool inflicted = false;
};
