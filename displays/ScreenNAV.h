// The navigation screen among the panel's cockpit screens.
#pragma once
#include "displays/ScreenCockpit.h"

class ScreenNAV : public ScreenCockpit {};
