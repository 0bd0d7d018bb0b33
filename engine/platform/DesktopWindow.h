// The desktop window on SDL2: an OpenGL 3.3 core context drawn by the GL backend, the keyboard, mouse and
// game controllers fed into a world's input, the sound device fed by its audio, and the frame limiter.
// Nothing of SDL or GL shows through this header.
#pragma once
#include <memory>
#include <string>

#include "engine/input/KeyCode.h"
#include "engine/platform/FrameLimiter.h"

namespace engine {

class World;

struct WindowOptions {
    std::string title = "islandflight";
    int width = 1280, height = 720;  // points; the drawable may hold more pixels
    bool fullscreen = false;
    bool sound = true;
};

class DesktopWindow {
public:
    enum class Failure { None, NoDisplay, NoContext };

    // Null, with why in `failure` and `message`, when there is no display (SDL would only offer its
    // offscreen or dummy driver) or no OpenGL 3.3 core context.
    static std::unique_ptr<DesktopWindow> Open(const WindowOptions& options, Failure& failure,
                                               std::string& message);
    ~DesktopWindow();
    DesktopWindow(const DesktopWindow&) = delete;
    DesktopWindow& operator=(const DesktopWindow&) = delete;

    // The world draws into the window, hears through its sound device and reads its input; its device
    // profile becomes the window's (pixels, the whole window as safe area, a desktop without touch).
    void Attach(World& world);

    // The events since the last frame: input to the world, resizes to its profile (seen by the next
    // frame), F11 to full screen. False once the window was closed (or Alt+F4 pressed).
    bool PumpEvents();
    // Shows the frame, then waits for the next one's turn; returns its real delta time.
    double Present();

    void SetFullscreen(bool on);
    bool fullscreen() const;
    // "x11", "wayland"...
    const std::string& videoDriver() const;
    const std::string& glVersion() const;
    const std::string& glRenderer() const;
    const std::string& audioDriver() const;
    bool vsync() const;
    int pixelWidth() const;
    int pixelHeight() const;
    const FrameLimiter& limiter() const;

    // Queued as if the keyboard or the window manager had sent them (for scripted runs and tests).
    void PushKey(KeyCode key, bool down);
    void PushClose();

private:
    struct Impl;
    explicit DesktopWindow(std::unique_ptr<Impl> impl);
    void Resized();
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
