/*
 * Passes MenuMain to the component macro; editions supply the start-up step.
 */
#include "shell/MenuMain.h"

ENGINE_COMPONENT(MenuMain);
