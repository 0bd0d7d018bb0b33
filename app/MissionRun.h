// The headless run of one mission from start to end: the main scene, the menu mission, then the mission
// started as the menus start it and flown by a scripted pilot pressing the player's keys.
#pragma once
#include <string>

struct MissionRunOptions {
    std::string code;
    double seconds = 1800;  // of game time before the run gives up
};

// 0 success with no error logged; 1 a failure, an error or the time limit; 2 no mission of that code.
int RunMission(const MissionRunOptions& options);
