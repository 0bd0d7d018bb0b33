// A world with a paths manager and its three templates, and short ways to lay out paths in it.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/ObjectFile.h"
#include "world/paths/Path.h"
#include "world/paths/PathPoint.h"
#include "world/paths/PathSegment.h"
#include "world/paths/PathsManager.h"

class PathsFixture : public ::testing::Test {
protected:
    using V3 = engine::Vector3;
    using Kind = PathSegmentParamKind;
    static constexpr float Curved = PathSegment::CurvedFlag;
    static constexpr float Straight = PathSegment::StraightFlag;

    PathsFixture() {
        // The manager is set up before it wakes, as a loaded scene would be.
        engine::GameObject* managerObject = world.Create("PathsManager");
        managerObject->SetActive(false);
        manager = managerObject->AddComponent<PathsManager>();
        manager->PathPrefab = Template("PathPrefab", managerObject).AddComponent<Path>()->gameObject();
        manager->PathPointPrefab =
            Template("PathPointPrefab", managerObject).AddComponent<PathPoint>()->gameObject();
        manager->PathSegmentPrefab =
            Template("PathSegmentPrefab", managerObject).AddComponent<PathSegment>()->gameObject();
        managerObject->SetActive(true);
    }

    // A live path registered nowhere, with this manager, active unless asked otherwise.
    Path* NewPath(int id = 4001, bool active = true) {
        engine::GameObject* go = world.Instantiate(*manager->PathPrefab);
        auto* path = go->GetComponent<Path>();
        path->PathId = id;
        path->Manager = manager;
        go->SetActive(active);
        return path;
    }

    PathPoint* Point(Path* path, const V3& pos, const V3& fwd, PathPoint* linkFrom = nullptr,
                     float endsLength = Curved) {
        return path->AddPoint(pos, fwd, linkFrom, endsLength);
    }

    // A point left unlinked on purpose, after the path's first: the warning it logs is expected.
    PathPoint* Loose(Path* path, const V3& pos, const V3& fwd) {
        engine::LogCapture quiet;
        return path->AddPoint(pos, fwd, nullptr, Curved);
    }

    // One segment on a path of its own, from a facing fa to b facing fb.
    PathSegment* Segment(const V3& a, const V3& fa, const V3& b, const V3& fb, float endsLength = Curved) {
        Path* path = NewPath();
        PathPoint* start = Point(path, a, fa);
        Point(path, b, fb, start, endsLength);
        return path->LastSegment();
    }

    // 100 m along +Z from the origin, both points facing +Z: a straight run with 25 m end parts.
    PathSegment* StraightHundred(const V3& from = V3(0, 0, 0)) {
        return Segment(from, V3::forward, from + V3(0, 0, 100), V3::forward);
    }

    engine::World world;
    PathsManager* manager = nullptr;

private:
    engine::GameObject& Template(const char* name, engine::GameObject* parent) {
        engine::GameObject* go = world.Create(name, parent->transform());
        return *go;
    }
};

// Loads a scene text as the scene loader would, failing the test on any load error; answers its roots.
inline std::vector<engine::GameObject*> LoadScene(engine::World& world, const std::string& label,
                                                  std::string_view text) {
    engine::LogCapture log;
    engine::ObjectFile file(world, label, text, engine::ObjectFile::Mode::Scene, 1);
    file.Build();
    file.Resolve();
    file.Activate();
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0) << label;
    return file.roots();
}

inline void ExpectNear(const engine::Vector3& actual, const engine::Vector3& expected, float tolerance,
                       const char* what) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}
