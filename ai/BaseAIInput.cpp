/*
 * Drives the object's transform from point to point along a path, which comes either from the
 * entries of Route or from SetNewPath. Update moves toward the point at pointIdx and, on arrival,
 * shifts that index by one toward targetIdx. When both agree, a route handles its messages and
 * starts its next entry, while a path set on its own simply ends. The onRoute flag tells the two
 * cases apart.
 */
#include "ai/BaseAIInput.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/text/Parse.h"
#include "foundation/Useful.h"
#include "world/paths/Path.h"
#include "world/paths/PathPoint.h"
#include "world/paths/PathsManager.h"

using engine::Vector3;
using Kind = ChasePoint::LocationKind;

ENGINE_COMPONENT(BaseAIInput);

namespace {
constexpr float kArrivedDist = 0.05f;
}

Path* BaseAIInput::CrtPath() const {
    return path.get();
}

void BaseAIInput::ResetRouteAndPath() {
    waiting = false;
    onRoute = false;
    // Clearing the path makes StartRoutePoint see a new one and begin at its first point, even if
    // the route starts on the path being driven now.
    path = nullptr;
    routeIdx = 0;
    onRoute = StartRoutePoint(0);
}

void BaseAIInput::SetNewPath(Path* newPath) {
    onRoute = false;
    waiting = false;
    path = newPath;
    pointIdx = 0;
    targetIdx = newPath ? newPath->Points().Count() - 1 : 0;
    // A path without points gives a targetIdx of -1 and is dropped, so Update has nothing to
    // follow.
    if (newPath && targetIdx < 0) path = nullptr;
}

// An index past the route's end returns false and leaves the path alone; a missing or empty path
// also clears it. When the next entry lies on the same path, pointIdx is kept and the drive goes
// on from there, in either direction.
bool BaseAIInput::StartRoutePoint(size_t idx) {
    if (idx >= Route.size()) return false;
    const ChasePoint::RoutePoint& rp = Route[idx];
    PathsManager* paths = Useful::UsePathsManager.get();
    Path* next = paths ? paths->GetPathById(rp.PathId) : nullptr;
    const int count = next ? next->Points().Count() : 0;
    if (count == 0) {
        engine::Log::Debug("{}: route point {} names no path {}", name(), idx, rp.PathId);
        path = nullptr;
        return false;
    }
    // The last point serves every case not handled below, including a PointIndex whose value is
    // absent or not a number. On a path of 5 points, a value of 9 is clamped to 4.
    int target = count - 1;
    if (rp.Kind == Kind::PathStart) target = 0;
    if (rp.Kind == Kind::PointIndex && !rp.ValueStrings.empty()) {
        int i = 0;
        if (engine::TryParseInt(rp.ValueStrings[0], i)) target = std::clamp(i, 0, count - 1);
    }
    if (next != path.get()) pointIdx = 0;  // a new path is driven from its start
    path = next;
    targetIdx = target;
    routeIdx = idx;
    return true;
}

void BaseAIInput::ReachedRoutePoint() {
    const ChasePoint::RoutePoint& rp = Route[routeIdx];
    for (const std::string& word : rp.ValueStrings) {
        // A wait does not hold back the setup of the next route point below; Update just stays
        // still until ResumeAfterWait, then drives toward it.
        if (word == WaitWord) waiting = true;
        if (word.size() > 2 && word.compare(0, 2, "On") == 0) {
            engine::GameObject* receiver = eventsReceiver ? eventsReceiver.get() : gameObject();
            receiver->SendMessage(word);
        }
    }
    if (!StartRoutePoint(routeIdx + 1)) {
        onRoute = false;
        path = nullptr;
    }
}

void BaseAIInput::Update() {
    Path* p = path.get();
    if (!p || waiting) return;
    auto& points = p->Points();
    // Ends the drive if the path has become shorter than pointIdx or the point is gone.
    if (pointIdx >= points.Count() || !points[pointIdx]) {
        path = nullptr;
        return;
    }
    engine::Transform* t = transform();
    const Vector3 target = points[pointIdx]->transform()->position();
    const Vector3 to = target - t->position();
    // At 4 m/s and a frame of 0.02 s the step is 0.08 m.
    const float step = Speed * engine::Time::deltaTime();
    Vector3 flat(to.x, 0, to.z);
    // The height is left out so that the body stays level on slopes. Within 1 cm horizontally the
    // direction is too short to be useful, and the old rotation stays.
    if (flat.sqrMagnitude() > 1e-4f) t->SetRotation(engine::Quaternion::LookRotation(reverse ? -flat : flat));
    t->SetPosition(Vector3::MoveTowards(t->position(), target, step));
    if ((t->position() - target).magnitude() > kArrivedDist) return;
    if (pointIdx < targetIdx) {
        ++pointIdx;
        return;
    }
    // The target lies behind when a later route entry names an earlier point of the same path, so
    // the points are taken in descending order.
    if (pointIdx > targetIdx) {
        --pointIdx;
        return;
    }
    if (onRoute) {
        ReachedRoutePoint();
    } else {
        path = nullptr;  // the end of a path set on its own
    }
}
