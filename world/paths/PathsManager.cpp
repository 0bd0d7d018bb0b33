#include "world/paths/PathsManager.h"

#include "foundation/Useful.h"

using namespace engine;

ENGINE_COMPONENT(PathsManager);

void PathsManager::Awake() {
    Useful::UsePathsManager = this;
    InGame = true;
    for (GameObject* t : {PathPrefab.get(), PathPointPrefab.get(), PathSegmentPrefab.get()})
        if (t) t->SetActive(false);
}
