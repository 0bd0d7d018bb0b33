#include "gameui/widgets/MultiDrawerShelves.h"

ENGINE_COMPONENT(MultiDrawerShelves);
