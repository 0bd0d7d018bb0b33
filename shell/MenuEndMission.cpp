#include "shell/MenuEndMission.h"

ENGINE_COMPONENT(MenuEndMission);
