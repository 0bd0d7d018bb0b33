/*
 * Registers the full-screen menus' base with the engine as a component.
 */
#include "shell/MenuBaseMain.h"

ENGINE_COMPONENT(MenuBaseMain);
