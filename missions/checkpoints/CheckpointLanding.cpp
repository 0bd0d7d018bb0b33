#include "missions/checkpoints/CheckpointLanding.h"

ENGINE_COMPONENT(CheckpointLanding);
