/*
 * Passes MenuEmpty to the engine's component macro; the class itself is header-only.
 */
#include "shell/MenuEmpty.h"

ENGINE_COMPONENT(MenuEmpty);
