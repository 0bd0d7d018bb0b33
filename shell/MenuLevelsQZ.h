// The sibling edition's missions chart: the same chart under its own name.
#pragma once
#include "shell/MenuLevelsQV.h"

class MenuLevelsQZ : public MenuLevelsQV {};
