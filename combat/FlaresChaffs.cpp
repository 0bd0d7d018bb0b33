#include "combat/FlaresChaffs.h"

ENGINE_COMPONENT(FlaresChaffs);
