// The registry of the paths that movers follow by id, and the factory of paths made at run time from its
// three templates, which it keeps inactive while the game runs so that every copy starts inactive. There is
// one in the main scene, reached through Useful::UsePathsManager.
#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/math/Math.h"

class Path;

class PathsManager : public engine::Behaviour {
public:
    // The id ranges: mission paths, cargo paths (plus the loader's id), transit paths (plus the follower's
    // id).
    static constexpr int MissionPathsBaseId = 4000;
    static constexpr int CargoPathsBaseId = 6000;
    static constexpr int TransitPathsBaseId = 8000;
    // Nine tenths of the generated paths' slope limits (0.45 climbing, 0.55 descending): the AI pilot's
    // margin.
    static constexpr float SafeMaxSlopeUp = 0.9f * 0.45f;
    static constexpr float SafeMaxSlopeDown = 0.9f * 0.55f;

    engine::Ref<engine::GameObject> PathPrefab;
    engine::Ref<engine::GameObject> PathPointPrefab;
    engine::Ref<engine::GameObject> PathSegmentPrefab;
    // In order of registration; a path registered twice is listed twice.
    std::vector<engine::Ref<Path>> Paths;
    engine::Ref<engine::Transform> TestPathStart;
    engine::Ref<engine::Transform> TestPathEndOrCenter;
    // Set once the game runs: created items then go straight into their path's lists.
    bool InGame = false;
    int GizmosScale = 1;
    int NextPathId = 0;
    bool PathsListExpanded = true;

    // Defined beside the type's registration, where the referenced types are complete.
    template <class V>
    void Fields(V& v);

    // The first registered path with that id, or null.
    Path* GetPathById(int pathId) const;
    // An inactive copy of the path template named "Path_0042", under parent or this manager's object,
    // registered here; the caller activates it.
    Path* CreateAndAddPath(int pathId, const engine::Vector3& position, engine::Transform* parent);
    // Without a path, the first registered with pathId; its object goes at the end of the frame.
    void DestroyAndRemovePath(Path* path, int pathId);
    void RegisterUnregisterPrefabPath(Path* prefabPath, bool registerPath);
    // Authoring: the gizmo size step gives the point and segment gizmo scales.
    void RefreshGizmosScale();

    // ---- Paths made on the spot for the AI pilot: new, active and registered, or null (logged) for a radius
    // or slope coefficient not above 0. Ids by convention 8000 + the follower's unique id.
    // A turn onto endDir climbing or descending to endAltitude; a zero endDir makes a spiral on the distTotal
    // side, a negative distTotal a transition tail.
    Path* GenerateTurnPath(int pathId, const engine::Vector3& startPos, const engine::Vector3& startDir,
                           float endAltitude, const engine::Vector3& endDir, float radius, float distPrep,
                           float slopeCoef, float distTotal, bool flight);
    // To endPos, arriving along endDir when it is not zero; canTransition adds a straight tail past the end
    // for the follower to hand over on.
    Path* GenerateGoToPath(int pathId, const engine::Vector3& startPos, const engine::Vector3& startDir,
                           const engine::Vector3& endPos, const engine::Vector3& endDir, float radius,
                           float distPrep, float slopeCoef, bool flight, bool canTransition);
    Path* GenerateSpiralPath(int pathId, const engine::Vector3& startPos, const engine::Vector3& startDir,
                             float endAltitude, float side, float radius, float distPrep, float slopeCoef);
    // Into a counter-clockwise orbit of radiusIn about center, the height rising with the distance beyond it,
    // closed on itself at speedLimitKmh.
    Path* GenerateOrbitPathEx(int pathId, const engine::Vector3& startPos, const engine::Vector3& startDir,
                              const engine::Vector3& center, float radiusIn, float radiusOut,
                              float heightIncreaseWithRad, float speedLimitKmh);
    // The flat variant in 22.5 degree steps, flying towards the centre's height.
    Path* GenerateOrbitPath(int pathId, const engine::Vector3& startPos, const engine::Vector3& startDir,
                            const engine::Vector3& center, float radiusIn, float radiusOut,
                            float speedLimitKmh);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    Path* GeneratePath(int pathId, const engine::Vector3& startPos, const engine::Vector3& startDir,
                       float endAltitude, const engine::Vector3& endPos, const engine::Vector3& endDir,
                       float param, float radius, float distPrep, float slopeCoef, bool flight, bool append);
    // A new active path at startPos, or null with the reason logged.
    Path* StartGeneratedPath(int pathId, const engine::Vector3& startPos, float radius, float slopeCoef);
    void ActivateTemplates(bool active);
    bool IsRegistered() const;
};
