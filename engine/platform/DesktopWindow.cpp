/*
 * Opens an SDL window with an OpenGL context, connects it to a world, and handles both ends of a
 * frame: events in, finished picture out. Open does the SDL setup and returns a window only when
 * the display and context were obtained. Attach must follow before the world draws into it or
 * receives its input and sound. Each frame then goes through PumpEvents, the world's drawing and
 * Present, which returns the measured frame time. The state sits in Impl, whose destructor takes
 * the outputs back from the world before freeing what they depend on.
 */
#include "engine/platform/DesktopWindow.h"

#include <SDL.h>

#include <cstdlib>
#include <string_view>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Platform.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/SdlAudioDevice.h"
#include "engine/platform/SdlInput.h"
#include "engine/platform/SdlKeys.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/gl/GlRenderBackend.h"
#include "engine/ui/UIFontAtlas.h"

namespace engine {

namespace {

constexpr int kGlMajor = 3, kGlMinor = 3;

// SDL's drivers that open no window anyone can see.
bool IsHeadlessDriver(std::string_view driver) {
    return driver == "offscreen" || driver == "dummy" || driver == "evdev";
}

}  // namespace

// Open creates this right after SDL_InitSubSystem succeeds, so the SDL_QuitSubSystem in its
// destructor pairs with that init, and each later early return in Open releases whatever was made
// so far. The world is borrowed, and null until Attach.
struct DesktopWindow::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    std::string videoDriver, glVersion, glRenderer, audioDriver;
    bool vsync = false;
    bool fullscreen = false;
    bool closed = false;
    bool sound = true;
    int width = 0, height = 0;
    World* world = nullptr;
    std::unique_ptr<SdlInput> input;
    std::shared_ptr<AudioMixdown> mixdown;
    std::unique_ptr<SdlAudioDevice> audio;
    GlRenderBackend* backend = nullptr;
    FrameLimiter limiter;

    // The order matters. The GL backend is replaced while its context still exists, and the
    // mixdown is withdrawn before its device closes. Audio and input are reset by hand because, as
    // members, they would otherwise be destroyed only after this body had shut SDL down.
    ~Impl() {
        // The world may outlive the window: hand it back the null outputs first.
        if (world) {
            if (auto* rs = world->FindSystem<RenderSystem>())
                rs->SetBackend(std::make_unique<NullRenderBackend>());
            if (auto* as = world->FindSystem<AudioSystem>()) as->SetMixdown(nullptr);
        }
        audio.reset();
        input.reset();
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS);
    }
};

std::unique_ptr<DesktopWindow> DesktopWindow::Open(const WindowOptions& options, Failure& failure,
                                                   std::string& message) {
    failure = Failure::None;
    // Without a display SDL falls back to its offscreen driver without a word: ask for a real one unless
    // the caller chose a driver on purpose.
    const char* chosen = std::getenv("SDL_VIDEODRIVER");
    // A variable that is set but empty counts as no choice. With SDL_VIDEODRIVER=offscreen and no
    // DISPLAY, both headless checks are passed over and Open goes on with that driver.
    bool explicitDriver = chosen && *chosen;
    if (!explicitDriver && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        failure = Failure::NoDisplay;
        message = "neither DISPLAY nor WAYLAND_DISPLAY is set";
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0) {
        failure = Failure::NoDisplay;
        message = SDL_GetError();
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->sound = options.sound;
    const char* driver = SDL_GetCurrentVideoDriver();
    impl->videoDriver = driver ? driver : "";
    // A display variable can be set while its display is unreachable, so the driver SDL really
    // picked is checked after init as well.
    if (IsHeadlessDriver(impl->videoDriver) && !explicitDriver) {
        failure = Failure::NoDisplay;
        message = "SDL offers only its '" + impl->videoDriver + "' video driver";
        return nullptr;
    }

    // The attributes must be set before SDL_CreateWindow, because SDL chooses the window's pixel
    // format from them.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, kGlMajor);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, kGlMinor);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    impl->window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    options.width, options.height, flags);
    if (!impl->window) {
        failure = Failure::NoDisplay;
        // The error text is copied before returning, ahead of the SDL calls in ~Impl that could
        // replace it.
        message = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    impl->fullscreen = options.fullscreen;
    impl->context = SDL_GL_CreateContext(impl->window);
    if (!impl->context) {
        failure = Failure::NoContext;
        message = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
        return nullptr;
    }
    SDL_GL_MakeCurrent(impl->window, impl->context);
    // Adaptive sync where offered, plain sync otherwise; with neither the limiter paces the loop.
    impl->vsync = SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0;
    return std::unique_ptr<DesktopWindow>(new DesktopWindow(std::move(impl)));
}

DesktopWindow::DesktopWindow(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

// This body runs before impl_ is destroyed, so the hook, which holds the raw SDL_Window pointer,
// is gone before ~Impl destroys that window.
DesktopWindow::~DesktopWindow() {
    // The world outlives the window: it must not reach for it afterwards.
    if (impl_ && impl_->world) impl_->world->GetSystem<PlatformSystem>().SetMoveTaskToBackHook({});
}

// The version strings are read before the backend moves into the RenderSystem, as the local
// pointer is empty afterwards. The input is created before Resized is called, because Resized
// passes the size on only to an input that exists.
void DesktopWindow::Attach(World& world) {
    Impl& w = *impl_;
    w.world = &world;
    auto backend = std::make_unique<GlRenderBackend>();
    w.backend = backend.get();
    w.glVersion = backend->version();
    w.glRenderer = backend->renderer();
    world.GetSystem<RenderSystem>().SetBackend(std::move(backend));
    // Labels lay out with the drawn font's own advances from here on.
    UIFontAtlas::InstallDefaultFont();

    InputSystem& input = world.GetSystem<InputSystem>();
    w.input = std::make_unique<SdlInput>(input);
    w.input->OpenPresentPads();
    DeviceProfile& device = input.device();
    device.isDesktop = true;
    device.touchSupported = false;
    // A failed query or a density of 0 leaves the profile's dpi as it was.
    float dpi = 0;
    if (SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(w.window), &dpi, nullptr, nullptr) == 0 && dpi > 0)
        device.dpi = dpi;
    Resized();

    if (w.sound) {
        // The AudioSystem and the device share this mixdown. The device's callback renders from
        // it, and its own shared_ptr keeps it alive until the device is closed.
        w.mixdown = std::make_shared<AudioMixdown>();
        w.audio = std::make_unique<SdlAudioDevice>(w.mixdown);
        w.audioDriver = w.audio->driver();
        world.GetSystem<AudioSystem>().SetMixdown(w.mixdown);
    }
    // The phone's "back to the home screen" is the desktop's minimise; the game keeps running.
    SDL_Window* sdlWindow = w.window;
    world.GetSystem<PlatformSystem>().SetMoveTaskToBackHook([sdlWindow] { SDL_MinimizeWindow(sdlWindow); });
    Log::Info("Window: {} driver, {}x{} pixels, GL {} on {}, vsync {}", w.videoDriver, w.width, w.height,
              w.glVersion, w.glRenderer, w.vsync ? "on" : "off");
}

void DesktopWindow::Resized() {
    Impl& w = *impl_;
    int points = 0, pointsHigh = 0;
    SDL_GetWindowSize(w.window, &points, &pointsHigh);
    SDL_GL_GetDrawableSize(w.window, &w.width, &w.height);
    if (!w.world) return;
    DeviceProfile& device = w.world->GetSystem<InputSystem>().device();
    device.screenWidth = w.width;
    device.screenHeight = w.height;
    device.safeArea = Rect(0, 0, static_cast<float>(w.width), static_cast<float>(w.height));
    if (w.input)
        w.input->SetWindowSize(w.width, w.height,
                               points > 0 ? static_cast<float>(w.width) / static_cast<float>(points) : 1.0f);
}

// Drains the whole queue before updating the input once. Nothing sets closed back, so after the
// first false every later call returns false too.
bool DesktopWindow::PumpEvents() {
    Impl& w = *impl_;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                w.closed = true;
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_CLOSE) w.closed = true;
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) Resized();
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && w.input) w.input->ReleaseAll();
                break;
            case SDL_KEYDOWN:
                // The window's own keys; the game sees them too.
                if (e.key.keysym.sym == SDLK_F11 && !e.key.repeat) SetFullscreen(!w.fullscreen);
                if (e.key.keysym.sym == SDLK_F4 && (e.key.keysym.mod & KMOD_ALT)) w.closed = true;
                if (w.input) w.input->Handle(e);
                break;
            default:
                if (w.input) w.input->Handle(e);
                break;
        }
    }
    if (w.input && w.world) w.input->Update(w.world->clock().unscaledDeltaTime);
    return !w.closed;
}

// Without a world the target is -1: the limiter then adds no wait if vsync is on and holds 60
// frames a second if not. A target of 30 gives each frame a slot of about 33.3 ms.
double DesktopWindow::Present() {
    Impl& w = *impl_;
    SDL_GL_SwapWindow(w.window);
    int target = w.world ? w.world->clock().targetFrameRate : -1;
    return w.limiter.EndFrame(target, w.vsync);
}

// On failure the flag keeps its old value, so the next F11 asks for the same mode again. On
// success Resized runs at once, so the profile does not wait for SDL's size event.
void DesktopWindow::SetFullscreen(bool on) {
    Impl& w = *impl_;
    if (SDL_SetWindowFullscreen(w.window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Log::Info("Window: full screen {} failed: {}", on ? "on" : "off", SDL_GetError());
        return;
    }
    w.fullscreen = on;
    Resized();
    Log::Info("Window: full screen {}, {}x{} pixels", on ? "on" : "off", w.width, w.height);
}

bool DesktopWindow::fullscreen() const {
    return impl_->fullscreen;
}
const std::string& DesktopWindow::videoDriver() const {
    return impl_->videoDriver;
}
const std::string& DesktopWindow::glVersion() const {
    return impl_->glVersion;
}
const std::string& DesktopWindow::glRenderer() const {
    return impl_->glRenderer;
}
const std::string& DesktopWindow::audioDriver() const {
    return impl_->audioDriver;
}
bool DesktopWindow::vsync() const {
    return impl_->vsync;
}
int DesktopWindow::pixelWidth() const {
    return impl_->width;
}
int DesktopWindow::pixelHeight() const {
    return impl_->height;
}
const FrameLimiter& DesktopWindow::limiter() const {
    return impl_->limiter;
}

// The event takes effect at the next PumpEvents. Zero initialisation leaves repeat at 0, so a
// pushed F11 counts as a fresh press and toggles full screen.
void DesktopWindow::PushKey(KeyCode key, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = SDL_GetWindowID(impl_->window);
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = sdl::SymFromKey(key);
    e.key.keysym.scancode = SDL_GetScancodeFromKey(e.key.keysym.sym);
    SDL_PushEvent(&e);
}

// Queues the event instead of setting closed, so a scripted close runs the same branch of
// PumpEvents as a real one.
void DesktopWindow::PushClose() {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_CLOSE;
    e.window.windowID = SDL_GetWindowID(impl_->window);
    SDL_PushEvent(&e);
}

}  // namespace engine
