#include "ai/MovableBaseTrafficItem.h"

#include "engine/core/Time.h"

ENGINE_COMPONENT(MovableBaseTrafficItem);

void MovableBaseTrafficItem::SetTimeVisibleOnMap(float timeRemainVisible) {
    if (!IsAllowedToChangeTimeVisibleOnMap()) return;
    TimeVisibleOnMap = engine::Time::time() + timeRemainVisible;
}
