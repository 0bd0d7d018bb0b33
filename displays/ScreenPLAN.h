// A screen whose template is all it shows.
#pragma once
#include "displays/ScreenCockpit.h"

class ScreenPLAN : public ScreenCockpit {};
