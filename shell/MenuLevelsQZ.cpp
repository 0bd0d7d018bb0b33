/*
 * Passes MenuLevelsQZ to the component macro; its behaviour is all inherited.
 */
#include "shell/MenuLevelsQZ.h"

ENGINE_COMPONENT(MenuLevelsQZ);
