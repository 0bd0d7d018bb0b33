#include "foundation/RealDTUpdate.h"

#include "engine/core/Time.h"
#include "foundation/Useful.h"

ENGINE_COMPONENT(RealDTUpdate);

void RealDTUpdate::Awake() {
    Useful::SetRealDTUpdate(this);
}

void RealDTUpdate::LateUpdate() {
    double now = engine::Time::realtimeSinceStartupAsDouble();
    double last = lastTime;
    lastTime = now;
    // A clock that ran backwards gives no time rather than a negative one.
    realDt = (last < 0 || last > now) ? 0.0f : static_cast<float>(now - last);
}

void RealDTUpdate::OnDestroy() {
    quitting = true;
    Useful::SetApplicationQuitting();
}
