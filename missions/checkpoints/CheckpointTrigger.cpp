#include "missions/checkpoints/CheckpointTrigger.h"

ENGINE_COMPONENT(CheckpointTrigger);
