/*
 * Registers the component with the engine; its livery handling is inline in the header.
 */
#include "ai/ComplexTrafficItem.h"

ENGINE_COMPONENT(ComplexTrafficItem);
