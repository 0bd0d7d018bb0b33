#include "ground/Interior.h"

ENGINE_COMPONENT(Interior);
