// A landing zone: a rectangle on the ground marked by four corners, reached by stopping (or slowing below a
// set speed) inside it while touching the ground. It ends route missions on a runway, serves ground tasks
// (a stop zone) and, restricted to cargo items, marks or takes the items brought into it.
#pragma once
#include <string>
#include <vector>

#include "missions/checkpoints/Checkpoint.h"

class Mission;
class MissionsManager;

class CheckpointLanding : public Checkpoint {
public:
    static constexpr float HeightFromGroundScaleOne = 0.35f;          // m the zone floats per unit of scale
    static constexpr float DissociateHeight = 200;                    // m the corners rise to once reached
    static constexpr float DissociateMinSpeed = 1;                    // m/s at the ground
    static constexpr float DissociateMaxSpeed = 1000;                 // m/s at the top
    static constexpr float CargoTriggerMinHeight = 20;                // m, the cargo trigger box
    static constexpr float CustomMessageTime = 40;                    // s, a message text without a time
    static constexpr float AircraftGroundLimit = 1.5f;                // m above the ground
    static constexpr float OtherMinLimit = 1.5f, OtherMaxLimit = 10;  // m from the zone's height
    static constexpr float LandingMessageTime = 1000;                 // s, the default landing message

    // Front-left, front-right, back-left, back-right; children of the zone.
    std::vector<engine::Ref<engine::Transform>> Corners;
    float MaxSpeedToCollect = 1;  // m/s; at most 1: stop in it; negative: marks cargo items instead
    bool GroundOnly = false;      // a ground task: no default landing messages
    PhysTypeSystem RestrictedTo = PhysTypeSystem::Aircraft;  // None is read as Aircraft
    std::string MessageBefore, MessageAfter;

    template <class V>
    void Fields(V& v) {
        Checkpoint::Fields(v);
        v("Corners", Corners);
        v("MaxSpeedToCollect", MaxSpeedToCollect);
        v("GroundOnly", GroundOnly);
        v("RestrictedTo", RestrictedTo);
        v("MessageBefore", MessageBefore);
        v("MessageAfter", MessageAfter);
    }

    CheckpointLanding() { TypeCheckpoint = CheckType::Landing; }

    bool StopToCollect() const { return MaxSpeedToCollect <= 1; }
    // Both half sizes on the ground above zero: a zone without them is never reached.
    bool HasGroundExtents() const { return extents.x > 0 && extents.z > 0; }

    float Scale() const override;
    void CalculateExtents() override;
    bool IsUsableBy(PhysTypeSystem type) const override { return Any(type & Allowed()); }
    Collected CheckCollected(std::span<PhysSystem* const> physSystems, int layerMask) override;
    void SetNextState(bool reset) override;
    void ChangeVisibility(bool trySetVisible) override;
    float GetMessageText(bool after, std::string& title, std::string& msg) const override;

    // Corners scaled; the zone rises by the scale's growth times 0.35 (from 0 for a new zone).
    void SetScale(float scale, bool newOne);
    float GetWidth() const;
    void SetWidth(float width);
    float GetLength() const;
    void SetLength(float length);

    // A zone from the manager's template under the mission, named "CpLanding" and the id; a null manager
    // means the mission's.
    static CheckpointLanding* Create(int id, const engine::Vector3& position,
                                     const engine::Quaternion& rotation, Checkpoint* prevCheckpoint,
                                     Mission& mission, float scale, MissionsManager* manager);

    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider* other) override;
    void OnTriggerExit(engine::Collider* other) override;

private:
    PhysTypeSystem Allowed() const {
        return RestrictedTo == PhysTypeSystem::None ? PhysTypeSystem::Aircraft : RestrictedTo;
    }
    engine::Transform* Corner(int i) const {
        return i < static_cast<int>(Corners.size()) ? Corners[i].get() : nullptr;
    }
    // The marker's mesh goes to its child "Text", once.
    void HandOverMarkerMesh();
    void SetCornersHeight(float y);
    class CargoItem* CargoItemOf(engine::Collider* other) const;
};
