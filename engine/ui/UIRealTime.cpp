/*
 * Reads unscaled time from the current world's clock, giving 0 when there is no world, and
 * OnEnable stamps enabledAt_, which goes stale if an override skips it.
 */
#include "engine/ui/UIRealTime.h"

#include "engine/core/World.h"

namespace engine {

float UIRealTimeBehaviour::realTimeDelta() {
    World* w = World::CurrentOrNull();
    if (!w) return 0;
    double dt = w->clock().unscaledDeltaTime;
    return static_cast<float>(dt > kMaxDelta ? kMaxDelta : (dt < 0 ? 0 : dt));
}

float UIRealTimeBehaviour::realTime() {
    World* w = World::CurrentOrNull();
    return w ? static_cast<float>(w->clock().realtimeSinceStartup) : 0.0f;
}

void UIRealTimeBehaviour::OnEnable() {
    enabledAt_ = realTime();
}

}  // namespace engine
