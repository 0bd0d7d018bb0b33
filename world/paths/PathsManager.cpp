/*
 * Keeps the list of paths that are looked up by id and makes new ones by copying a template. Awake
 * claims the global slot and switches the templates off; OnDestroy switches them on again if this
 * manager still holds the slot. Created and prefab paths share one list, which GetPathById
 * searches in order. Ids are not checked for duplicates, so the earliest listed path answers.
 */
#include "world/paths/PathsManager.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/text/Format.h"
#include "foundation/Useful.h"
#include "world/paths/Path.h"
#include "world/paths/PathPoint.h"
#include "world/paths/PathSegment.h"

using namespace engine;

ENGINE_COMPONENT(PathsManager);

// InGame is left out because Awake sets it at run time.
template <class V>
void PathsManager::Fields(V& v) {
    v("PathPrefab", PathPrefab);
    v("PathPointPrefab", PathPointPrefab);
    v("PathSegmentPrefab", PathSegmentPrefab);
    v("Paths", Paths);
    v("TestPathStart", TestPathStart);
    v("TestPathEndOrCenter", TestPathEndOrCenter);
    v("GizmosScale", GizmosScale);
    v("NextPathId", NextPathId);
    v("PathsListExpanded", PathsListExpanded);
}
template void PathsManager::Fields(FieldVisitor&);

namespace {

struct GizmoScales {
    float xz, y;
};
constexpr GizmoScales kGizmoScales[] = {{0.25f, 1}, {1, 1}, {2, 1}, {4, 4}, {10, 10}};
constexpr GizmoScales kGizmoScaleOther{30, 30};

}  // namespace

void PathsManager::Awake() {
    // A later manager destroys its own object and returns before it touches the slot or the
    // templates.
    if (Useful::UsePathsManager && Useful::UsePathsManager.get() != this) {
        world().Destroy(gameObject());
        return;
    }
    Useful::UsePathsManager = this;
    InGame = true;
    ActivateTemplates(false);
}

void PathsManager::OnDestroy() {
    // A second manager that removed itself must leave the registered one's templates inactive.
    if (IsRegistered()) ActivateTemplates(true);
}

bool PathsManager::IsRegistered() const {
    return Useful::UsePathsManager.get() == this;
}

void PathsManager::ActivateTemplates(bool active) {
    for (GameObject* t : {PathPrefab.get(), PathPointPrefab.get(), PathSegmentPrefab.get()})
        if (t) t->SetActive(active);
}

Path* PathsManager::GetPathById(int pathId) const {
    for (const auto& p : Paths)
        if (p && p->PathId == pathId) return p.get();
    return nullptr;
}

Path* PathsManager::CreateAndAddPath(int pathId, const Vector3& position, Transform* parent) {
    if (!PathPrefab) {
        Log::Debug("PathsManager: no path template to create path {} from", pathId);
        return nullptr;
    }
    GameObject* go =
        world().Instantiate(*PathPrefab, position, Quaternion::identity, parent ? parent : transform());
    auto* path = go->GetComponent<Path>();
    if (!path) {
        Log::Debug("PathsManager: the path template {} has no Path", PathPrefab->name());
        // The copy is not registered yet, so without this it would stay behind in the scene with
        // nothing to find it by.
        world().DestroyImmediate(go);
        return nullptr;
    }
    go->SetName(Format("Path_{0:0000}", pathId));
    path->Manager = this;
    path->PathId = pathId;
    Paths.emplace_back(path);
    return path;
}

void PathsManager::DestroyAndRemovePath(Path* path, int pathId) {
    if (!path) path = GetPathById(pathId);
    if (!path) return;
    auto it =
        std::find_if(Paths.begin(), Paths.end(), [path](const Ref<Path>& p) { return p.get() == path; });
    // A path that is not listed here is left alone, not destroyed.
    if (it == Paths.end()) return;
    // Taken out first, since the object lives on until the end of the frame and GetPathById must
    // no longer return it.
    Paths.erase(it);
    world().Destroy(path->gameObject());
}

// The path keeps its own id. Unregistering removes one listing and leaves the object and its
// Manager as they are.
void PathsManager::RegisterUnregisterPrefabPath(Path* prefabPath, bool registerPath) {
    if (!prefabPath) return;
    if (registerPath) {
        prefabPath->Manager = this;
        Paths.emplace_back(prefabPath);
        return;
    }
    auto it = std::find_if(Paths.begin(), Paths.end(),
                           [prefabPath](const Ref<Path>& p) { return p.get() == prefabPath; });
    if (it != Paths.end()) Paths.erase(it);
}

void PathsManager::RefreshGizmosScale() {
    // Step 3 gives 4 and 4; a step outside the table, such as -1 or 5, gives 30 and 30.
    bool listed = GizmosScale >= 0 && GizmosScale < static_cast<int>(std::size(kGizmoScales));
    GizmoScales s = listed ? kGizmoScales[GizmosScale] : kGizmoScaleOther;
    PathPoint::RefreshGizmosScale(s.xz, s.y);
    PathSegment::RefreshGizmosScale(s.xz, s.y);
}
