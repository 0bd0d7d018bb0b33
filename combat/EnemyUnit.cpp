/*
 * Carries the ENGINE_COMPONENT line for EnemyUnit, whose members are defined inline.
 */
#include "combat/EnemyUnit.h"

ENGINE_COMPONENT(EnemyUnit);
