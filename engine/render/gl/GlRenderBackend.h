// The desktop backend on OpenGL 3.3 core (through libepoxy). The window makes its context current before
// attaching it. For now each camera clears its rect of the screen as its flags say; meshes, materials,
// particles and the widget toolkit are drawn here later, behind the same calls.
#pragma once
#include <string>

#include "engine/render/RenderSystem.h"

namespace engine {

class GlRenderBackend final : public RenderBackend {
public:
    GlRenderBackend();

    // "4.5 (Core Profile) Mesa 22.3.6" and "llvmpipe (LLVM 15.0.6, 256 bits)" on the software renderer.
    const std::string& version() const { return version_; }
    const std::string& renderer() const { return renderer_; }

    void BeginFrame(int screenWidth, int screenHeight) override;
    void BeginCamera(const CameraPass& pass) override;
    void DrawList(const CameraPass& pass, const std::vector<DrawItem>& items) override;
    void EndCamera(const CameraPass& pass) override;
    void EndFrame() override;
    bool ReadPixels(const RenderTexture* target, const Rect& pixels, std::vector<uint8_t>& rgb) override;
    RenderStats stats() const override { return last_; }

private:
    std::string version_, renderer_;
    int screenWidth_ = 0, screenHeight_ = 0;
    RenderStats frame_, last_;
    unsigned vertexArray_ = 0;  // core profiles draw nothing without one bound
};

}  // namespace engine
