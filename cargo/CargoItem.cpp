#include "cargo/CargoItem.h"

#include <algorithm>

#include "engine/core/Transform.h"
#include "foundation/Useful.h"
#include "world/WorldContainer.h"

ENGINE_COMPONENT(CargoItem);

namespace {
constexpr float kArrivedSq = 1e-6f;  // a millimetre: what a child's transform keeps of an exact place

// Transfers aim at a place on the ground: kept in the world container's space across origin shifts.
engine::Vector3 ToContainer(const engine::Vector3& world) {
    const WorldContainer* c = Useful::UseWorldContainer.get();
    return c ? c->ConvertToWorldCont(world) : world;
}
engine::Vector3 ToWorld(const engine::Vector3& cont) {
    const WorldContainer* c = Useful::UseWorldContainer.get();
    return c ? c->ConvertToWorldSpace(cont) : cont;
}
}  // namespace

void CargoItem::StartTransfer(const engine::Vector3& dest, const engine::Vector3& dir) {
    transferDest = ToContainer(dest);
    transferDir = dir.sqrMagnitude() > 0 ? dir.normalized() : transform()->forward();
    inTransfer = true;
}

bool CargoItem::UpdateTransfer(float maxDistDelta) {
    engine::Transform* t = transform();
    const engine::Vector3 dest = ToWorld(transferDest);
    t->SetPosition(engine::Vector3::MoveTowards(t->position(), dest, std::max(0.0f, maxDistDelta)));
    if ((t->position() - dest).sqrMagnitude() > kArrivedSq) return false;
    t->SetPosition(dest);
    t->SetRotation(engine::Quaternion::LookRotation(transferDir, engine::Vector3::up));
    inTransfer = false;
    return true;
}
