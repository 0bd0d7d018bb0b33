// The edition with free flight, the aircraft viewer and generic flights; its own menus and overrides come
// with those menus.
#pragma once
#include "shell/UIManager.h"

class UIManagerQV : public UIManager {};
