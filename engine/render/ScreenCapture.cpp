/*
 * Hands each screenshot request to the current world's RenderSystem, moving `done` along so that
 * its captures aren't copied.
 */
#include "engine/render/ScreenCapture.h"

#include "engine/render/RenderSystem.h"

namespace engine {

void ScreenCapture::CaptureScreenshot(const std::string& filename, int superSize,
                                      std::function<void(bool, const std::string&)> done) {
    World::Current().GetSystem<RenderSystem>().RequestScreenshot({filename, superSize, std::move(done)});
}

}  // namespace engine
