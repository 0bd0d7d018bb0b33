// The registry of the paths that movers follow by id, and the factory of paths made at run time from its
// three templates, which it keeps inactive while the game runs so that every copy starts inactive.
#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"

class PathsManager : public engine::Behaviour {
public:
    // The id ranges: mission paths, cargo paths (plus the loader's id), transit paths (plus the follower's
    // id).
    static constexpr int MissionPathsBaseId = 4000;
    static constexpr int CargoPathsBaseId = 6000;
    static constexpr int TransitPathsBaseId = 8000;

    engine::Ref<engine::GameObject> PathPrefab;
    engine::Ref<engine::GameObject> PathPointPrefab;
    engine::Ref<engine::GameObject> PathSegmentPrefab;
    // Set once the game runs: created items then go straight into their path's lists.
    bool InGame = false;

    template <class V>
    void Fields(V& v) {
        v("PathPrefab", PathPrefab);
        v("PathPointPrefab", PathPointPrefab);
        v("PathSegmentPrefab", PathSegmentPrefab);
    }

    void Awake() override;
};
