#include "missions/modules/ModMission.h"

ENGINE_COMPONENT(ModMission);
