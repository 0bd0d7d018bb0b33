#include "shell/UIManagerQV.h"

ENGINE_COMPONENT(UIManagerQV);
