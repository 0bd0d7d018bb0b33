// The game's executable: in its desktop window, or headless (a scene for a number of simulated seconds, or
// the scripted demo flight).
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/DesktopRun.h"
#include "app/MissionRun.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/SceneManager.h"
#include "engine/platform/EventScript.h"
#include "engine/text/Parse.h"
#include "flight/AircraftPhysics.h"
#include "flight/DemoFlight.h"

namespace {

// Goes to stdout with exit code 0 for --help, and to stderr with 2 after an unknown argument. The
// defaults quoted here are written again in code: 10 and 1/60 in main, 1800 in MissionRunOptions.
// Change both places together.
constexpr const char* kUsage =
    "usage: islandflight [--demo-flight | --scene NAME] [--fullscreen] [--seconds S] [--event-script FILE]\n"
    "       islandflight --headless [--scene NAME] [--seconds S] [--frame-dt DT] [--event-script FILE]\n"
    "                    [--log-level debug|info|warning|error] [--help]\n"
    "       islandflight --headless --demo-flight\n"
    "       islandflight --headless --mission CODE [--seconds S]\n"
    "  (no --headless) the desktop window: the demo flight flown with the keys or a game controller, or a\n"
    "                 scene, until the window closes (or for --seconds real seconds); F11 full screen,\n"
    "                 F3 screenshot, P or Escape pause\n"
    "  --fullscreen   open the window full screen\n"
    "  --event-script input events at real times pushed into the window, or headless into the input\n"
    "                 (\"close\" quits); for tests\n"
    "  --headless     run without a window: load the scene, simulate, print a summary\n"
    "  --demo-flight  fly the first aircraft through the player's input with a scripted pilot: take-off,\n"
    "                 climb to 500 m, a 90 degree right turn, level flight; one status line per second\n"
    "  --mission    start mission CODE of the main scene as the menus do and fly it with a scripted pilot\n"
    "               on the player's keys to its end; one status line per second, a line per checkpoint\n"
    "               and the outcome; gives up after --seconds of game time (default 1800)\n"
    "  --scene      scene name from content/Scenes.json (default: the one at build index 0, the loader)\n"
    "  --seconds    simulated seconds to run (default 10)\n"
    "  --frame-dt   real duration of one frame in seconds (default 1/60, at most 0.16)\n"
    "  --log-level  lowest level printed to stderr (default info)\n"
    "Exits 1 when an error was logged (a load error included), 2 on bad arguments.\n";

// Infinities and NaN are refused here, so the range checks and the division that follow work on
// finite numbers.
bool ParseNumber(const char* text, double& out) {
    return engine::TryParseFloat(text, out) && std::isfinite(out);
}

// Frames are counted in a double and a long long: beyond 2^53 neither counts every frame.
constexpr double kMaxFrames = 9007199254740992.0;

// Flies the scripted demo, with each status line handed back through the callback and printed.
// Exit code 0 needs both a flight that went as planned and an empty error count; a failed set-up
// returns 1 before anything is flown.
int RunDemo() {
    engine::World world;
    AircraftPhysics* aircraft = SetUpDemoFlight(world);
    if (!aircraft) return 1;
    bool ok =
        RunDemoFlight(world, *aircraft, [](const std::string& line) { std::printf("%s\n", line.c_str()); });
    std::printf("demo flight %s\n", ok ? "went as planned" : "did not go as planned");
    world.Shutdown();
    return ok && engine::Log::errorCount() == 0 ? 0 : 1;
}

}  // namespace

// Works in three steps: read every argument, refuse combinations that don't fit, then hand over to
// one kind of run. Options may come in any order, so the combination checks wait until the whole
// line is read. When an option is repeated, its last value wins.
int main(int argc, char** argv) {
    // runOptions notes that --scene, --seconds or --frame-dt was given, which the headless demo
    // refuses.
    bool headless = false, demoFlight = false, runOptions = false;
    std::string sceneName, missionCode;
    double seconds = 10.0, frameDt = 1.0 / 60.0;
    // Kept apart from the value because the default of 10 suits only the headless scene run; the
    // window and the mission have limits of their own.
    bool secondsGiven = false;
    DesktopRunOptions desktop;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Moves i onto the next word, so the loop doesn't read a value as an option. Gives null at
        // the end of the line. The word is taken whatever it looks like, so "--seconds -1" reaches
        // the range check below.
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (arg == "--headless") {
            headless = true;
        } else if (arg == "--demo-flight") {
            demoFlight = true;
        } else if (arg == "--fullscreen") {
            desktop.fullscreen = true;
        } else if (arg == "--event-script") {
            const char* v = value();
            // The comma operator prints the message, drops the result of fputs and returns 2. An
            // empty name passes here and later counts as no script.
            if (!v) return std::fputs("--event-script needs a file\n", stderr), 2;
            desktop.eventScript = v;
        } else if (arg == "--mission") {
            const char* v = value();
            if (!v || !*v) return std::fputs("--mission needs a mission code\n", stderr), 2;
            missionCode = v;
        } else if (arg == "--scene") {
            const char* v = value();
            if (!v || !*v) return std::fputs("--scene needs a name\n", stderr), 2;
            sceneName = v;
            runOptions = true;
        } else if (arg == "--seconds" || arg == "--frame-dt") {
            const char* v = value();
            double d = 0;
            // The null test must come first, as ParseNumber needs a string. Zero seconds is
            // allowed and runs no frames, but a zero frame-dt is refused because it is a divisor
            // later.
            if (!v || !ParseNumber(v, d) || d < 0 || (arg == "--frame-dt" && d <= 0)) {
                std::fprintf(stderr, "%s needs a %snumber\n", arg.c_str(),
                             arg == "--frame-dt" ? "positive " : "");
                return 2;
            }
            (arg == "--seconds" ? seconds : frameDt) = d;
            // Or-ed with its old value, so a later --frame-dt doesn't clear it.
            secondsGiven = secondsGiven || arg == "--seconds";
            runOptions = true;
        } else if (arg == "--log-level") {
            const char* v = value();
            // A missing value becomes an empty string, which matches no level and ends in the
            // error below.
            std::string level = v ? v : "";
            if (level == "debug")
                engine::Log::SetLevel(engine::LogLevel::Debug);
            else if (level == "info")
                engine::Log::SetLevel(engine::LogLevel::Info);
            else if (level == "warning")
                engine::Log::SetLevel(engine::LogLevel::Warning);
            else if (level == "error")
                engine::Log::SetLevel(engine::LogLevel::Error);
            else
                return std::fputs("--log-level takes debug, info, warning or error\n", stderr), 2;
        } else {
            std::fprintf(stderr, "unknown argument '%s'\n%s", arg.c_str(), kUsage);
            return 2;
        }
    }
    // Tested before the window branch, so --mission without --headless is refused instead of
    // opening the window.
    if (!missionCode.empty() && (!headless || demoFlight || !sceneName.empty())) {
        std::fputs("--mission runs headless, on the main scene, without --demo-flight\n", stderr);
        return 2;
    }
    if (!headless) {
        desktop.demoFlight = demoFlight;
        desktop.sceneName = sceneName;
        // -1 means no time limit, so the window stays open until it is closed.
        desktop.seconds = secondsGiven ? seconds : -1;
        return RunDesktop(desktop);
    }

    // Only a headless demo gets this far; the windowed one has already returned, and it does
    // honour --seconds.
    if (demoFlight && runOptions) {
        std::fputs(
            "--demo-flight flies its own course on its own scene: it takes no --scene, --seconds or "
            "--frame-dt\n",
            stderr);
        return 2;
    }
    if (demoFlight) return RunDemo();
    if (!missionCode.empty()) {
        MissionRunOptions run;
        run.code = missionCode;
        // Without --seconds the mission keeps the limit set in MissionRunOptions, not the 10
        // seconds above.
        if (secondsGiven) run.seconds = seconds;
        return RunMission(run);
    }

    engine::EventScript script;
    std::string scriptError;
    // Read before the world is built, so a script that fails to load ends the run as a bad
    // argument.
    if (!desktop.eventScript.empty() && !script.LoadFile(desktop.eventScript, scriptError)) {
        std::fprintf(stderr, "event script %s: %s\n", desktop.eventScript.c_str(), scriptError.c_str());
        return 2;
    }

    // A longer frame is cut to the cap, so the run would simulate less than it was asked to.
    const double frameCap = engine::World::Clock{}.maximumDeltaTime;
    if (frameDt > frameCap) {
        std::fprintf(stderr,
                     "--frame-dt %g is above the %g s a frame may advance the clock; use at most %g\n",
                     frameDt, frameCap, frameCap);
        return 2;
    }
    // Refuses the count before it is cast to long long, where an out-of-range value would be
    // undefined; a quotient that overflows to infinity is refused too. The 1e-9 absorbs rounding
    // in the division, so a quotient a hair above 600 still gives 600 frames, not 601.
    if (!(std::ceil(seconds / frameDt - 1e-9) <= kMaxFrames)) {
        std::fprintf(stderr, "--seconds %g at --frame-dt %g is more frames than a run can count\n", seconds,
                     frameDt);
        return 2;
    }

    engine::World world;
    engine::SceneSystem& scenes = world.GetSystem<engine::SceneSystem>();
    if (sceneName.empty()) {
        const auto& names = scenes.sceneNames();
        if (names.empty()) {
            std::fputs("islandflight: no scenes listed in Scenes.json\n", stderr);
            return 1;
        }
        // The loader, which brings in the main scene.
        sceneName = names[0];
    }
    auto wallStart = std::chrono::steady_clock::now();
    bool loaded = scenes.LoadScene(sceneName);
    // Taken straight after the load, so the summary can tell these errors from the ones logged
    // while simulating.
    int loadErrors = engine::Log::errorCount();
    long long frames = 0;
    if (loaded) {
        // Must stay the same expression as the check above. A part frame is rounded up: 1 second
        // at 0.15 gives 7 frames, or 1.05 seconds.
        const long long total = static_cast<long long>(std::ceil(seconds / frameDt - 1e-9));
        while (frames < total && !world.quitRequested()) {
            // Events go in before the frame they are due in. The time is multiplied out rather
            // than summed, so rounding doesn't build up: after 90 frames of 1/60 it is 1.5
            // seconds.
            script.PushDue(static_cast<double>(frames) * frameDt, world);
            world.Frame(frameDt);
            ++frames;
        }
    }
    // Includes the time spent loading the scene, not just the frames.
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    // Printed after a failed load too, with 0 frames.
    std::printf(
        "scene %s: %lld frames, %lld fixed steps, %.3f s simulated in %.3f s, %zu objects, %d errors (%d "
        "while "
        "loading)\n",
        sceneName.c_str(), frames, world.clock().fixedStepCount, world.clock().time, wall,
        world.objectCount(), engine::Log::errorCount(), loadErrors);
    // The active scene can change during the run, as when the loader brings in the main scene.
    if (loaded && scenes.activeScene().name != sceneName)
        std::printf("now in scene %s\n", scenes.activeScene().name.c_str());
    // Comes after the summary, which reads the world's clock and object count.
    world.Shutdown();
    // The error count is read again here, so an error logged during shutdown also gives exit code
    // 1.
    return loaded && engine::Log::errorCount() == 0 ? 0 : 1;
}
