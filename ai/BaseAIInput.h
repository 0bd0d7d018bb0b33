// The base of the AI drivers: a route of points on paths, followed point by point. A route point may name
// messages (words beginning with "On") that go to the route's event receiver when it is reached, and
// "Wait" to stop there until told to go on. So far the follower drives its body's transform straight from
// path point to path point at a steady speed, facing its way (or backing along it).
#pragma once
#include <string>
#include <vector>

#include "ai/ChasePoint.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"

class Path;

class BaseAIInput : public engine::Behaviour {
public:
    static constexpr const char* WaitWord = "Wait";

    std::vector<ChasePoint::RoutePoint> Route;
    float Speed = 4;  // m/s

    template <class V>
    void Fields(V& v) {
        v("Route", Route);
        v("Speed", Speed);
    }

    bool HasPath() const { return path.object() != nullptr; }
    bool IsWaiting() const { return waiting; }
    Path* CrtPath() const;
    void SetRouteEventsReceiver(engine::GameObject* receiver) { eventsReceiver = receiver; }
    // Starts the route again from its first point.
    void ResetRouteAndPath();
    // Ends a wait at a route point.
    void ResumeAfterWait() { waiting = false; }
    // Drives forward for a positive value, backward otherwise.
    void OnForwardReverse(int val) { reverse = val <= 0; }
    // Follows the whole path, first point to last, outside any route.
    void SetNewPath(Path* newPath);

    void Update() override;

private:
    bool StartRoutePoint(size_t idx);
    void ReachedRoutePoint();

    engine::Ref<Path> path;
    engine::Ref<engine::GameObject> eventsReceiver;
    int pointIdx = 0;   // the path point driven to
    int targetIdx = 0;  // the path point of the route point
    size_t routeIdx = 0;
    bool onRoute = false;
    bool waiting = false;
    bool reverse = false;
};
