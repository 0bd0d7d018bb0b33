// The desktop backend on OpenGL 3.3 core (through libepoxy); the window makes its context current before
// making it. Each camera draws into the screen or its render texture: the sky, a shadow map of the sun
// for what is near, the lit meshes (opaque ones by program and material, copies of one mesh in one
// instanced draw; transparent ones back to front), then particles and lines; the widget toolkit goes
// over everything. Nothing of GL shows through this header.
#pragma once
#include <memory>
#include <string>

#include "engine/render/RenderSystem.h"

namespace engine {

class GlRenderBackend final : public RenderBackend {
public:
    GlRenderBackend();
    ~GlRenderBackend() override;

    // "4.5 (Core Profile) Mesa 22.3.6" and "llvmpipe (LLVM 15.0.6, 256 bits)" on the software renderer.
    const std::string& version() const { return version_; }
    const std::string& renderer() const { return renderer_; }
    // False when a program did not build (logged); the backend then only clears.
    bool ready() const;

    void BeginFrame(int screenWidth, int screenHeight) override;
    void BeginCamera(const CameraPass& pass) override;
    void DrawList(const CameraPass& pass, const std::vector<DrawItem>& items) override;
    void DrawDynamic(const CameraPass& pass, const std::vector<DynamicBatch>& batches) override;
    void EndCamera(const CameraPass& pass) override;
    bool drawsOverlay() const override { return true; }
    void DrawOverlay(const RenderTexture* target, int width, int height,
                     const std::vector<OverlayBatch>& batches) override;
    void EndFrame() override;
    bool ReadPixels(const RenderTexture* target, const Rect& pixels, std::vector<uint8_t>& rgb) override;
    void BlitToScreen(const RenderTexture& source) override;
    RenderStats stats() const override { return last_; }

private:
    struct Impl;
    std::string version_, renderer_;
    RenderStats frame_, last_;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
