/*
 * Reads the item's place and facing from its transform; ExplicitDestroy here only sets the flag
 * that IsExplicitlyDestroyed returns.
 */
#include "ai/BaseTrafficItem.h"

#include "engine/core/Transform.h"
#include "engine/core/TypeInfo.h"

ENGINE_COMPONENT(BaseTrafficItem);

engine::Vector3 BaseTrafficItem::Position() const {
    return transform()->position();
}

engine::Vector3 BaseTrafficItem::Forward() const {
    return transform()->forward();
}

void BaseTrafficItem::ExplicitDestroy() {
    explicitlyDestroyed = true;
}
