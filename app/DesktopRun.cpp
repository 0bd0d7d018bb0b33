#include "app/DesktopRun.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "displays/FollowCams.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/ObjectFile.h"
#include "engine/data/Resources.h"
#include "engine/data/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/physics/WheelCollider.h"
#include "engine/platform/DesktopWindow.h"
#include "engine/platform/EventScript.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/ScreenCapture.h"
#include "engine/text/Format.h"
#include "engine/ui/UILabel.h"
#include "flight/AircraftPhysics.h"
#include "flight/DemoFlight.h"
#include "foundation/Useful.h"

using namespace engine;

namespace {

// Behind and above the aircraft, looking along it, for a scene without a camera rig.
const Vector3 kChaseOffset{0, 4, -18};
const Color kSkyColor{0.45f, 0.66f, 0.90f, 1};

// The demo aircraft, heard through its own engine sounds, and its panel's labels.
struct DemoRig {
    AircraftPhysics* aircraft = nullptr;
    UILabel* speed = nullptr;
    UILabel* altitude = nullptr;
};

constexpr const char* kDemoPanel = "Templates/UI/DemoPanel";

DemoRig SetUpWindowedDemo(World& world) {
    DemoRig rig;
    // No settings menu runs the demo: its sounds play at full master volume.
    Useful::SoundMasterVolume = 1;
    rig.aircraft = SetUpDemoFlight(world);
    if (!rig.aircraft) return rig;
    // The test ground's camera rig follows the aircraft; a fixed chase camera only stands in without one.
    FollowCams* cams = Useful::UseFollowCams.get();
    Camera* camera = cams ? cams->MainCamera() : nullptr;
    if (!camera) {
        GameObject* cameraObject = world.Create("MainCamera", rig.aircraft->transform());
        cameraObject->SetTag("MainCamera");
        cameraObject->transform()->SetLocalPosition(kChaseOffset);
        camera = cameraObject->AddComponent<Camera>();
        cameraObject->AddComponent<AudioListener>();
        camera->backgroundColor = kSkyColor;
    }
    if (auto* panel = Resources::Load<GameObject>(kDemoPanel)) {
        Transform* t = world.Instantiate(*panel)->transform();
        Transform* speed = t->Find("Panel/Speed");
        Transform* altitude = t->Find("Panel/Altitude");
        rig.speed = speed ? speed->GetComponent<UILabel>() : nullptr;
        rig.altitude = altitude ? altitude->GetComponent<UILabel>() : nullptr;
    }
    return rig;
}

// The panel shows what the status lines print.
void UpdatePanel(const DemoRig& rig) {
    if (!rig.aircraft) return;
    if (rig.speed)
        rig.speed->SetText(Format("SPEED {0:0} km/h", rig.aircraft->ForwardSpeed() * Useful::MStoKMH));
    if (rig.altitude) rig.altitude->SetText(Format("ALTITUDE {0:0} m", rig.aircraft->Altitude));
}

float MeanWheelRpm(const AircraftPhysics& aircraft) {
    const auto* wheels = aircraft.GetWheelCollidersInOrder();
    if (!wheels || wheels->empty()) return 0;
    float sum = 0;
    int n = 0;
    for (Component* c : *wheels)
        if (auto* w = c ? c->As<WheelCollider>() : nullptr) sum += w->rpm(), ++n;
    return n ? sum / n : 0;
}

// F3: a screenshot in the capture folder, named by the time it was taken.
void Screenshot() {
    std::time_t now = std::time(nullptr);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&now));
    ScreenCapture::CaptureScreenshot(std::string("islandflight-") + stamp + ".png", 1,
                                     [](bool written, const std::string& path) {
                                         if (written) Log::Info("Screenshot: {}", path);
                                     });
}

void TogglePause(World& world) {
    bool pause = world.clock().timeScale > 0;
    world.clock().timeScale = pause ? 0 : 1;
    world.GetSystem<AudioSystem>().listenerPaused = pause;
    Log::Info("{}", pause ? "Paused" : "Resumed");
}

}  // namespace

int RunDesktop(const DesktopRunOptions& options) {
    // Made before the window, so the window goes first and hands the world back its null outputs.
    World world;
    world.MakeCurrent();
    WindowOptions wo;
    wo.fullscreen = options.fullscreen;
    DesktopWindow::Failure failure;
    std::string why;
    auto window = DesktopWindow::Open(wo, failure, why);
    if (!window) {
        if (failure == DesktopWindow::Failure::NoDisplay) {
            std::fputs("islandflight: no display; run with --headless\n", stderr);
            Log::Info("({})", why);
            return 2;
        }
        std::fprintf(stderr, "islandflight: %s\n", why.c_str());
        return 1;
    }
    EventScript script;
    std::string scriptError;
    if (!options.eventScript.empty() && !script.LoadFile(options.eventScript, scriptError)) {
        Log::Error("Event script {}: {}", options.eventScript, scriptError);
        return 1;
    }

    window->Attach(world);
    DemoRig rig;
    if (options.demoFlight) {
        rig = SetUpWindowedDemo(world);
        if (!rig.aircraft) return 1;
    } else {
        SceneSystem& scenes = world.GetSystem<SceneSystem>();
        std::string name = options.sceneName;
        if (name.empty() && !scenes.sceneNames().empty()) name = scenes.sceneNames()[0];  // the loader
        if (!scenes.LoadScene(name)) return 1;
    }

    InputSystem& input = world.GetSystem<InputSystem>();
    double dt = 1.0 / FrameLimiter::kFallbackRate, wall = 0;
    double nextLine = 0, gameSeconds = 0;
    while (window->PumpEvents() && !world.quitRequested()) {
        if (options.seconds >= 0 && wall >= options.seconds) break;
        script.PushDue(wall, *window);
        auto frameStart = std::chrono::steady_clock::now();
        world.Frame(dt);
        gameSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - frameStart).count();
        // A scene with the game's shell pauses through it (Escape is its back key); others pause here.
        if (input.GetButtonDown("Pause") && !Useful::UseUIManager) TogglePause(world);
        if (input.GetKeyDown(KeyCode::F3)) Screenshot();
        UpdatePanel(rig);
        if (rig.aircraft && world.clock().time >= nextLine) {
            std::printf("t=%.0f throttle=%.2f speed_kmh=%.1f wheel_rpm=%.1f alt_m=%.1f\n", world.clock().time,
                        rig.aircraft->Throttle, rig.aircraft->ForwardSpeed() * Useful::MStoKMH,
                        MeanWheelRpm(*rig.aircraft), rig.aircraft->Altitude);
            std::fflush(stdout);
            nextLine += 1;
        }
        dt = window->Present();
        wall += dt;
    }
    // A screenshot asked for in the last frame is drawn and written before the window goes.
    RenderSystem& render = world.GetSystem<RenderSystem>();
    if (render.pendingScreenshots() > 0) render.Render();
    const FrameLimiter& limiter = window->limiter();
    long long frames = std::max(1LL, limiter.frames());
    std::printf(
        "window closed after %lld frames: %.2f ms a frame, of it %.2f ms work (%.2f ms the world's frame, "
        "the "
        "rest events and the swap)\n",
        limiter.frames(), limiter.meanFrameSeconds() * 1000, limiter.meanWorkSeconds() * 1000,
        gameSeconds / frames * 1000);
    world.Shutdown();
    window.reset();
    return Log::errorCount() == 0 ? 0 : 1;
}
