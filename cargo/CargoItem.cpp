#include "cargo/CargoItem.h"

#include <algorithm>

#include "engine/core/Transform.h"

ENGINE_COMPONENT(CargoItem);

void CargoItem::StartTransfer(const engine::Vector3& dest, const engine::Vector3& dir) {
    transferDest = dest;
    transferDir = dir.sqrMagnitude() > 0 ? dir.normalized() : transform()->forward();
    inTransfer = true;
}

bool CargoItem::UpdateTransfer(float maxDistDelta) {
    engine::Transform* t = transform();
    t->SetPosition(engine::Vector3::MoveTowards(t->position(), transferDest, std::max(0.0f, maxDistDelta)));
    if ((t->position() - transferDest).sqrMagnitude() > 1e-8f) return false;
    t->SetRotation(engine::Quaternion::LookRotation(transferDir, engine::Vector3::up));
    inTransfer = false;
    return true;
}
