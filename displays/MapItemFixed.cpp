#include "displays/MapItemFixed.h"
