#include "missions/checkpoints/Checkpoint.h"

#include <string>

#include "engine/core/World.h"

ENGINE_COMPONENT(Checkpoint);

void Checkpoint::SetMarkerObject(engine::GameObject* tpl) {
    if (!tpl) return;
    engine::GameObject* marker = world().Instantiate(*tpl, FocalTrans());
    marker->SetName(std::string(MarkerObjName));
    float s = Scale();
    marker->transform()->SetLocalEulerAngles(engine::Vector3::zero);
    marker->transform()->SetLocalScale(engine::Vector3(s, s, s));
    float y = TypeCheckpoint == CheckType::Landing ? 2 * s : 0;
    marker->transform()->SetLocalPosition(engine::Vector3(0, y, 0));
}
