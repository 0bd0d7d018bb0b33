#include "missions/checkpoints/CheckpointNormal.h"

#include <string>

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/math/Mathf.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/text/Format.h"
#include "foundation/PhysSystem.h"
#include "foundation/Useful.h"
#include "missions/Mission.h"
#include "missions/MissionsManager.h"

using engine::Quaternion;
using engine::Transform;
using engine::Vector3;

ENGINE_COMPONENT(CheckpointNormal);

float CheckpointNormal::Scale() const {
    Transform* first = Pieces.empty() ? nullptr : Pieces[0].get();
    return first ? first->localScale().x : 1.0f;
}

void CheckpointNormal::CalculateExtents() {
    Transform* first = Pieces.empty() ? nullptr : Pieces[0].get();
    auto* filter = first ? first->gameObject()->GetComponent<engine::MeshFilter>() : nullptr;
    engine::Mesh* mesh = filter ? filter->sharedMesh() : nullptr;
    if (!mesh) {
        SetExtents(Vector3::zero);
        return;
    }
    Vector3 size = mesh->bounds().size();
    SetExtents(Vector3(size.x + Indent, size.y + Indent, size.z * 0.5f) * Scale());
}

void CheckpointNormal::Start() {
    CalculateExtents();
    ResetPiecesPos(false);
}

void CheckpointNormal::ResetPiecesPos(bool activePos) {
    for (size_t i = 0; i < Pieces.size() && i < 4; ++i) {
        Transform* p = Pieces[i].get();
        if (!p) continue;
        float s = Side(static_cast<int>(i)), v = Level(static_cast<int>(i));
        p->SetLocalPosition(Vector3(s * extents.x * 0.5f, v * extents.y * 0.5f, 0));
        p->SetLocalEulerAngles(Vector3(v < 0 ? 0.0f : 180.0f, s < 0 ? 0.0f : 180.0f, 0));
    }
    if (activePos) RotatePieces(180);
}

void CheckpointNormal::RotatePieces(float ang) {
    const Vector3 up = transform()->up();
    for (size_t i = 0; i < Pieces.size() && i < 4; ++i) {
        Transform* p = Pieces[i].get();
        if (!p) continue;
        float s = Side(static_cast<int>(i)), v = Level(static_cast<int>(i));
        Quaternion r = Quaternion::AngleAxis(s * ang, up) * p->rotation();
        p->SetRotation(r * Quaternion::AngleAxis(v * s * ang, Vector3::right));
    }
}

void CheckpointNormal::DissociatePieces(float dist, const Vector3& offset) {
    for (size_t i = 0; i < Pieces.size() && i < 4; ++i) {
        Transform* p = Pieces[i].get();
        if (!p) continue;
        float s = Side(static_cast<int>(i)), v = Level(static_cast<int>(i));
        p->SetLocalPosition(p->localPosition() + Vector3(s, v, 0) * dist + offset);
    }
}

void CheckpointNormal::Update() {
    if (anim >= 1) return;
    float dt = engine::Time::deltaTime();
    float prev = anim;
    if (crtState == State::Active) {
        anim += dt * AnimRotateTimeInv;
        float stepTime = dt;
        bool last = anim >= 1 - AnimEndSlack;
        if (last) {
            anim = 1;
            stepTime = (1 - prev) / AnimRotateTimeInv;  // exactly 180 degrees over the turn-in
        }
        RotatePieces(stepTime * AnimRotateSpeed);
        if (last && isVisibleNow)
            if (MissionsManager* m = Manager()) m->SetCheckpointHighlight(this, true);
    } else if (crtState == State::Disabled) {
        Vector3 offset;
        const float stepTime = StepBurst(AnimDissociateTimeInv, speedEffect, AnimDissociateSpeedAux,
                                         AnimDissociateSpeedAuxMax, offset);
        DissociatePieces(stepTime * AnimDissociateSpeed, offset);
    }
}

void CheckpointNormal::SetCollectedData(PhysSystem* body) {
    speedEffect = body ? transform()->InverseTransformVector(body->Velocity()) : Vector3::zero;
}

void CheckpointNormal::SetNextState(bool reset) {
    if (reset) {
        crtState = State::Inactive;
        isCollected = Collected::TBD;
        anim = 0;
        speedEffect = Vector3::zero;
        ResetPiecesPos(false);
        ChangeVisibility(false);
        return;
    }
    if (crtState == State::Disabled) return;
    if (crtState == State::Active)
        if (MissionsManager* m = Manager()) m->SetCheckpointHighlight(this, false);
    crtState = crtState == State::Inactive ? State::Active : State::Disabled;
    anim = 0;
}

void CheckpointNormal::ShowPieces(bool show) {
    for (engine::Ref<Transform>& p : Pieces)
        if (p) p->gameObject()->SetActive(show);
}

void CheckpointNormal::ChangeVisibility(bool trySetVisible) {
    if (transform()->childCount() > 4)
        if (Transform* marker = transform()->Find(MarkerObjName))
            marker->gameObject()->SetActive(trySetVisible);
    isVisibleNow = trySetVisible && Visible;
    ShowPieces(isVisibleNow);
}

void CheckpointNormal::SetScale(float scale, bool atRuntime) {
    for (engine::Ref<Transform>& p : Pieces)
        if (p) p->SetLocalScale(Vector3(scale, scale, scale));
    if (atRuntime) return;
    CalculateExtents();
    ResetPiecesPos(true);
}

MissionsManager* CheckpointNormal::Manager() const {
    return Useful::UseMissionsMng.get();
}

void CheckpointNormal::OnDestroy() {
    if (Useful::IsApplicationQuitting()) return;
    if (MissionsManager* m = Manager()) m->SetCheckpointHighlight(this, false);
}

CheckpointNormal* CheckpointNormal::CreateGate(engine::Ref<engine::GameObject> MissionsManager::*prefab,
                                               const char* kind, CheckType type, int id,
                                               const Vector3& position, const Quaternion& rotation,
                                               Checkpoint* prevCheckpoint, Mission& mission, float scale,
                                               MissionsManager* manager) {
    auto* gate = dynamic_cast<CheckpointNormal*>(
        Instantiate(prefab, kind, type, id, position, rotation, prevCheckpoint, mission, manager));
    if (gate) gate->SetScale(scale, manager == nullptr);
    return gate;
}

CheckpointNormal* CheckpointNormal::Create(int id, const Vector3& position, const Quaternion& rotation,
                                           Checkpoint* prevCheckpoint, Mission& mission, float scale,
                                           MissionsManager* manager) {
    return CreateGate(&MissionsManager::PrefabCheckpointNormal, "Normal", CheckType::Normal, id, position,
                      rotation, prevCheckpoint, mission, scale, manager);
}
