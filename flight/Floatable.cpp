#include "flight/Floatable.h"

ENGINE_COMPONENT(Floatable);
