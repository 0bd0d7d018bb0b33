/*
 * Registers Venue as an engine component; the class only carries data.
 */
#include "world/Venue.h"

ENGINE_COMPONENT(Venue);
