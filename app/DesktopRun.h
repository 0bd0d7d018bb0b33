// The game in its desktop window: the demo flight flown by the player, or a scene, until the window
// closes.
#pragma once
#include <string>

struct DesktopRunOptions {
    bool demoFlight = false;
    std::string sceneName;  // empty: the main scene
    double seconds = -1;    // real seconds before quitting; -1 runs until the window closes
    bool fullscreen = false;
    std::string eventScript;  // a file of scripted input events (see engine/platform/EventScript.h)
};

// Exit code: 0 after a clean close, 1 when something failed, 2 when there is no display.
int RunDesktop(const DesktopRunOptions& options);
