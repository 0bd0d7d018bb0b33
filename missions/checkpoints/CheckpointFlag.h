// A flag with two turning rings that an aircraft collects by flying close to it, in any order with the
// other flags of its mission. Collected, its pieces fly apart along the aircraft's path.
#pragma once
#include <vector>

#include "missions/checkpoints/Checkpoint.h"

class CheckpointFlag : public Checkpoint {
public:
    static constexpr float RingsRotateSpeed = 90;         // degrees per second
    static constexpr float AnimDissociateTimeInv = 0.5f;  // the burst lasts 2 s
    static constexpr float AnimDissociateSpeed = 250;     // m/s, the sectors apart
    static constexpr float AnimDissociateSpeedAux = 800;  // m/s along the aircraft's path, growing to the max
    static constexpr float AnimDissociateSpeedAuxMax = 2000;
    static constexpr float RadiusForScaleOne = 3.5f;  // m
    static constexpr int NumSectors = 6;

    engine::Ref<engine::Transform> Flag, Ring1, Ring2;
    std::vector<engine::Ref<engine::Transform>> Sectors;  // children of the checkpoint

    CheckpointFlag() { TypeCheckpoint = CheckType::Flag; }

    template <class V>
    void Fields(V& v) {
        Checkpoint::Fields(v);
        v("Flag", Flag);
        v("Ring1", Ring1);
        v("Ring2", Ring2);
        v("Sectors", Sectors);
    }

    float Scale() const override;
    void CalculateExtents() override;
    bool IsUsableBy(PhysTypeSystem type) const override { return type == PhysTypeSystem::Aircraft; }
    Collected CheckCollected(std::span<PhysSystem* const> physSystems, int layerMask) override;
    void SetCollectedData(PhysSystem* body) override;
    void SetNextState(bool reset) override;
    void ChangeVisibility(bool trySetVisible) override;
    virtual void SetScale(float scale, bool atRuntime);

    float Anim() const { return anim; }
    const engine::Vector3& SpeedEffect() const { return speedEffect; }
    // The last turning step of all flags and its rotation, built once per distinct step.
    static float AngleRotation() { return angleRotation; }
    static const engine::Quaternion& Rotation() { return rotation; }

    void Start() override;
    void Update() override;

protected:
    // The first aircraft among the bodies, or null.
    static PhysSystem* FirstAircraft(std::span<PhysSystem* const> physSystems);
    void RotateElements(float ang);
    void DissociateSectors(float dist, const engine::Vector3& offset);
    void ResetSectorsPos();

    engine::Vector3 speedEffect;

private:
    static inline float angleRotation = 0;
    static inline engine::Quaternion rotation = engine::Quaternion::identity;
};
