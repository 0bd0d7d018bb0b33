/*
 * Registers the CheckpointTrigger component with the engine and defines nothing else.
 */
#include "missions/CheckpointTrigger.h"

ENGINE_COMPONENT(CheckpointTrigger);
