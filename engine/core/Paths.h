// Where the game finds its authored content and keeps the player's data.
#pragma once
#include <string>

namespace engine {

class Paths {
public:
    // The content/ folder: $ISLANDFLIGHT_CONTENT, else content/ beside the executable (or one level up),
    // else the source tree's content/ the build was made from.
    static const std::string& ContentRoot();
    static void SetContentRoot(std::string root);
    // The per-user data folder: $ISLANDFLIGHT_DATA_DIR, else $XDG_DATA_HOME/islandflight, else
    // ~/.local/share/islandflight.
    static std::string DataFolder();
    // Where captures and screenshots land: Captures/ under the data folder.
    static std::string CaptureFolder() { return DataFolder() + "/Captures"; }
};

}  // namespace engine
