// The missile detector's screen among the panel's cockpit screens.
#pragma once
#include "displays/ScreenCockpit.h"

class ScreenDTC : public ScreenCockpit {};
