/*
 * Passes MenuMainQZ to the component macro; its start-up step is empty.
 */
#include "shell/MenuMainQZ.h"

ENGINE_COMPONENT(MenuMainQZ);
