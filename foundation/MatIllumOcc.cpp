#include "foundation/MatIllumOcc.h"

ENGINE_COMPONENT(MatIllumOcc);
