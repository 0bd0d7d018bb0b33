// The end-of-mission menu: the pause menu with the outcome, shown once a mission has ended.
#pragma once
#include "shell/MenuPauseMission.h"

class MenuEndMission : public MenuPauseMission {};
