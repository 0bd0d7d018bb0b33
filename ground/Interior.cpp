#include "ground/Interior.h"

#include "engine/core/Log.h"

ENGINE_COMPONENT(Interior);

void Interior::ChangeInnerObjectsVisibility(bool visible, int reason) {
    if (reason < ReasonCamera || reason > ReasonPerson) {
        engine::Log::Debug("Interior '{}': unknown visibility reason {}", name(), reason);
        return;
    }
    unsigned bit = 1u << reason;
    visibleReasons = visible ? (visibleReasons | bit) : (visibleReasons & ~bit);
    for (const auto& obj : InnerObjects)
        if (engine::GameObject* go = obj.get()) go->SetActive(IsInteriorVisible());
}
