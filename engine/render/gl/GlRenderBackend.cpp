#include "engine/render/gl/GlRenderBackend.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace engine {

namespace {

std::string GlString(GLenum name) {
    const GLubyte* s = glGetString(name);
    return s ? reinterpret_cast<const char*>(s) : "";
}

// Camera rects are float pixels from the bottom-left, as GL counts them; cover whole pixels.
void PixelBox(const Rect& r, GLint& x, GLint& y, GLsizei& w, GLsizei& h) {
    x = static_cast<GLint>(std::floor(r.x));
    y = static_cast<GLint>(std::floor(r.y));
    w = std::max(0, static_cast<GLsizei>(std::ceil(r.x + r.width)) - x);
    h = std::max(0, static_cast<GLsizei>(std::ceil(r.y + r.height)) - y);
}

}  // namespace

GlRenderBackend::GlRenderBackend() {
    version_ = GlString(GL_VERSION);
    renderer_ = GlString(GL_RENDERER);
    glGenVertexArrays(1, &vertexArray_);
    glBindVertexArray(vertexArray_);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
}

void GlRenderBackend::BeginFrame(int screenWidth, int screenHeight) {
    screenWidth_ = screenWidth, screenHeight_ = screenHeight;
    frame_ = {};
    // Where no camera draws the screen stays black, not last frame's leftovers.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, screenWidth, screenHeight);
    glClearColor(0, 0, 0, 1);
    glClearDepth(1.0);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void GlRenderBackend::BeginCamera(const CameraPass& pass) {
    if (pass.target) {
        // Render textures come with the drawing; until then their cameras draw nowhere.
        Log::Once("gl-render-texture", LogLevel::Debug,
                  "GL backend: render texture targets are not drawn yet");
        return;
    }
    GLint x, y;
    GLsizei w, h;
    PixelBox(pass.pixelRect, x, y, w, h);
    glViewport(x, y, w, h);
    // The clear stays inside the camera's rect.
    glEnable(GL_SCISSOR_TEST);
    glScissor(x, y, w, h);
    GLbitfield bits = 0;
    switch (pass.clearFlags) {
        case CameraClearFlags::Skybox:  // the sky is drawn later; its colour until then
        case CameraClearFlags::SolidColor:
            bits = GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT;
            break;
        case CameraClearFlags::Depth:
            bits = GL_DEPTH_BUFFER_BIT;
            break;
        case CameraClearFlags::Nothing:
            break;
    }
    if (bits & GL_COLOR_BUFFER_BIT) {
        const Color& c = pass.clearColor;
        glClearColor(c.r, c.g, c.b, 1);
    }
    if (bits) glClear(bits);
}

void GlRenderBackend::DrawList(const CameraPass&, const std::vector<DrawItem>&) {}

void GlRenderBackend::EndCamera(const CameraPass&) {
    glDisable(GL_SCISSOR_TEST);
}

void GlRenderBackend::EndFrame() {
    last_ = frame_;
    GLenum err = glGetError();
    if (err != GL_NO_ERROR)
        Log::Once("gl-error", LogLevel::Warning, "GL backend: error {} in a frame",
                  static_cast<unsigned>(err));
}

bool GlRenderBackend::ReadPixels(const RenderTexture* target, const Rect& pixels, std::vector<uint8_t>& rgb) {
    if (target) return false;
    GLint x, y;
    GLsizei w, h;
    PixelBox(pixels, x, y, w, h);
    if (w <= 0 || h <= 0) return false;
    rgb.resize(static_cast<size_t>(w) * h * 3);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, w, h, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    return glGetError() == GL_NO_ERROR;
}

}  // namespace engine
