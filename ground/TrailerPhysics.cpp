/*
 * Registers the trailer component with the engine; its behaviour is defined inline.
 */
#include "ground/TrailerPhysics.h"

ENGINE_COMPONENT(TrailerPhysics);
