// The clocks of the current world. Inside a fixed step, time and deltaTime read the fixed clock.
#pragma once
#include "engine/core/World.h"

namespace engine {

// Every call looks up the current world afresh, so results follow a change of world and nothing is
// cached here.
class Time {
public:
    static float time() {
        auto& c = World::Current().clock();
        return static_cast<float>(c.inFixedStep ? c.fixedTime : c.time);
    }
    // For long runs: past 131072 seconds a float can only step by 1/64 of a second, coarser than
    // many frames.
    static double timeAsDouble() {
        auto& c = World::Current().clock();
        return c.inFixedStep ? c.fixedTime : c.time;
    }
    // Lets the same movement code run in a frame or in a fixed step, each with its own step
    // length.
    static float deltaTime() {
        auto& c = World::Current().clock();
        return static_cast<float>(c.inFixedStep ? c.fixedDeltaTime : c.deltaTime);
    }
    // Reads the fixed clock whatever the stage, unlike time().
    static float fixedTime() { return static_cast<float>(World::Current().clock().fixedTime); }
    static float fixedDeltaTime() { return static_cast<float>(World::Current().clock().fixedDeltaTime); }
    static void SetFixedDeltaTime(float dt) { World::Current().clock().fixedDeltaTime = dt; }
    static float timeScale() { return static_cast<float>(World::Current().clock().timeScale); }
    // Applies from the next frame on.
    static void SetTimeScale(float scale) { World::Current().clock().timeScale = scale < 0 ? 0 : scale; }
    static float unscaledDeltaTime() {
        return static_cast<float>(World::Current().clock().unscaledDeltaTime);
    }
    static float unscaledTime() { return static_cast<float>(World::Current().clock().unscaledTime); }
    // The clock that WaitForSecondsRealtime sets its deadline by.
    static float realtimeSinceStartup() {
        return static_cast<float>(World::Current().clock().realtimeSinceStartup);
    }
    static double realtimeSinceStartupAsDouble() { return World::Current().clock().realtimeSinceStartup; }
    static long long frameCount() { return World::Current().clock().frameCount; }
    // Measured on the frame clock even inside a fixed step, where time() would read the fixed one.
    // Subtracting before narrowing keeps the precision: 130.5 less a load at 100 gives 30.5.
    static float timeSinceLevelLoad() {
        auto& c = World::Current().clock();
        return static_cast<float>(c.time - c.levelLoadTime);
    }
    static float maximumDeltaTime() { return static_cast<float>(World::Current().clock().maximumDeltaTime); }
    static int targetFrameRate() { return World::Current().clock().targetFrameRate; }
    static void SetTargetFrameRate(int fps) { World::Current().clock().targetFrameRate = fps; }
    // The flag that time(), timeAsDouble() and deltaTime() switch on.
    static bool inFixedTimeStep() { return World::Current().clock().inFixedStep; }
};

// The current world's seeded random source.
class Random {
public:
    // The argument types choose the overload: Range(0, 3) is this one, Range(0.0f, 3.0f) the float
    // one, and a mix of int and float is ambiguous and does not compile.
    static int Range(int minInclusive, int maxExclusive) {
        return World::Current().random().Range(minInclusive, maxExclusive);
    }
    static float Range(float a, float b) { return World::Current().random().Range(a, b); }
    static float value() { return World::Current().random().value(); }
    static Vector3 insideUnitSphere() { return World::Current().random().insideUnitSphere(); }
    static Vector2 insideUnitCircle() { return World::Current().random().insideUnitCircle(); }
    static Vector3 onUnitSphere() { return World::Current().random().onUnitSphere(); }
    static Quaternion rotation() { return World::Current().random().rotation(); }
    // Acts on the one source the whole world shares, so it affects the later draws of all its
    // users, not only the caller's.
    static void InitState(uint32_t seed) { World::Current().random().InitState(seed); }
};

// OpenURL is defined in Platform.cpp because it needs PlatformSystem, which this header does not
// include.
class Application {
public:
    static bool isQuitting() { return World::Current().isQuitting(); }
    // Ends the run at the end of the frame (the main loop checks it).
    static void Quit() { World::Current().Quit(); }
    // Hands an address to the system (PlatformSystem records it; nothing is launched).
    static void OpenURL(std::string_view url);
};

}  // namespace engine
