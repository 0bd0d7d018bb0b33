// A gate: a square frame of four corner pieces that the body must fly or drive through. Its pieces turn in
// when it becomes active and burst apart along the body's path when it has settled.
#pragma once
#include <vector>

#include "missions/checkpoints/Checkpoint.h"

class Mission;
class MissionsManager;

class CheckpointNormal : public Checkpoint {
public:
    static constexpr float Indent = 0.2f;                 // m added to a piece's size for the opening
    static constexpr float AnimRotateTimeInv = 1.25f;     // the turn-in lasts 0.8 s
    static constexpr float AnimRotateSpeed = 225;         // degrees per second: 180 over the turn-in
    static constexpr float AnimDissociateTimeInv = 0.5f;  // the burst lasts 2 s
    static constexpr float AnimDissociateSpeed = 150;     // m/s apart along the corner diagonals
    static constexpr float AnimDissociateSpeedAux = 800;  // m/s along the body's path, growing to the max
    static constexpr float AnimDissociateSpeedAuxMax = 2000;

    // Lower-left, upper-left, lower-right, upper-right; children of the gate.
    std::vector<engine::Ref<engine::Transform>> Pieces;

    CheckpointNormal() { TypeCheckpoint = CheckType::Normal; }

    template <class V>
    void Fields(V& v) {
        Checkpoint::Fields(v);
        v("Pieces", Pieces);
    }

    float Scale() const override;
    void CalculateExtents() override;
    bool IsUsableBy(PhysTypeSystem type) const override {
        return type == PhysTypeSystem::Aircraft || type == PhysTypeSystem::Vehicle;
    }
    void SetCollectedData(PhysSystem* body) override;
    void SetNextState(bool reset) override;
    void ChangeVisibility(bool trySetVisible) override;
    virtual void SetScale(float scale, bool atRuntime);

    float Anim() const { return anim; }
    const engine::Vector3& SpeedEffect() const { return speedEffect; }

    // A gate from the manager's template under the mission, named "CpNormal" and the id; a null manager
    // means at run time (the mission's manager is used).
    static CheckpointNormal* Create(int id, const engine::Vector3& position,
                                    const engine::Quaternion& rotation, Checkpoint* prevCheckpoint,
                                    Mission& mission, float scale, MissionsManager* manager);

    void Start() override;
    void Update() override;
    void OnDestroy() override;

protected:
    // A gate of the manager's template (a null manager: at run time, the mission's), under the mission.
    static CheckpointNormal* CreateGate(engine::Ref<engine::GameObject> MissionsManager::*prefab,
                                        const char* kind, CheckType type, int id,
                                        const engine::Vector3& position, const engine::Quaternion& rotation,
                                        Checkpoint* prevCheckpoint, Mission& mission, float scale,
                                        MissionsManager* manager);
    void ResetPiecesPos(bool activePos);
    void RotatePieces(float ang);
    void DissociatePieces(float dist, const engine::Vector3& offset);
    void ShowPieces(bool show);
    MissionsManager* Manager() const;
    // Which corner a piece is: side -1 left, +1 right; level -1 low, +1 high.
    static float Side(int i) { return i < 2 ? -1.0f : 1.0f; }
    static float Level(int i) { return i % 2 == 0 ? -1.0f : 1.0f; }

    engine::Vector3 speedEffect;
};
