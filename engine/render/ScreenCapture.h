// Screenshots of the game as PNG files, written once the frame's cameras have drawn.
#pragma once
#include <functional>
#include <string>

namespace engine {

class ScreenCapture {
public:
    // A PNG of (screen width × superSize) × (screen height × superSize) pixels into `filename`, after this
    // frame's rendering; a relative name lands in the capture folder. A failed write is logged with the
    // file's name; `done` hears whether it was written.
    static void CaptureScreenshot(const std::string& filename, int superSize = 1,
                                  std::function<void(bool written, const std::string& path)> done = {});
};

}  // namespace engine
