/*
 * Carries the ENGINE_COMPONENT line for BrakkorFireCtrl, whose members are defined inline.
 */
#include "combat/BrakkorFireCtrl.h"

ENGINE_COMPONENT(BrakkorFireCtrl);
