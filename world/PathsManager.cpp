/*
 * When several of these wake, the last one stays registered.
 */
#include "world/PathsManager.h"

#include "foundation/Useful.h"

ENGINE_COMPONENT(PathsManager);

void PathsManager::Awake() {
    Useful::UsePathsManager = this;
}
