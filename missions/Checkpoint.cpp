/*
 * Registers the Checkpoint component with the engine and defines nothing else.
 */
#include "missions/Checkpoint.h"

ENGINE_COMPONENT(Checkpoint);
