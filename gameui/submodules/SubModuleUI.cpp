/*
 * Registers the abstract base of the equipment blocks as an engine component.
 */
#include "gameui/submodules/SubModuleUI.h"

#include "engine/core/TypeInfo.h"

ENGINE_COMPONENT(SubModuleUI);
