/*
 * Loads the main scene behind a progress bar: Start puts the thumb at ThumbMinX, then LateUpdate
 * runs a small state machine on loading, one step a frame.
 */
#include "shell/Preloader.h"

#include "engine/core/Platform.h"
#include "engine/core/Time.h"
#include "engine/data/SceneManager.h"
#include "engine/math/Mathf.h"
#include "foundation/Useful.h"

ENGINE_COMPONENT(Preloader);

void Preloader::Awake() {
    engine::PlatformSystem& platform = engine::Platform::System();
    platform.SetCompensateSensors(true);
    Useful::ReadDeviceProfile();
    // A desktop keeps its own screen saver.
    if (!Useful::IsDesktopApp) platform.SetSleepTimeout(engine::PlatformSystem::NeverSleep);
}

void Preloader::Start() {
    PlaceThumb(ThumbMinX);
}

void Preloader::PlaceThumb(float x) {
    const float vals[] = {x};
    if (engine::Transform* t = Thumb.get()) Useful::ChangeTransformPos(t, Useful::ElemName::X, vals);
}

void Preloader::LateUpdate() {
    if (loading == 0) {
        loading = 1;
        // If no operation comes back, loading stays 1 and later frames return early, so the load
        // is not requested twice.
        asyncOP = engine::SceneManager::LoadSceneAsync(MainSceneIndex);
        if (asyncOP) {
            asyncOP->priority = engine::LoadPriority::High;
            asyncOP->allowSceneActivation = AllowSceneActivation;
        }
        return;
    }
    if (loading < 0 || !asyncOP) return;
    float p = asyncOP->progress();
    if (AllowSceneActivation) {
        // The engine switches scenes by itself once the load is complete.
        PlaceThumb(engine::Mathf::Lerp(ThumbMinX, ThumbMaxX, p));
        return;
    }
    if (p < ProgressHeld) {
        PlaceThumb(engine::Mathf::Lerp(ThumbMinX, ThumbMaxX, p));
        if (loading == 1) {
            // Time spent below the held mark runs down from 15 s; state 2 then lets the scene
            // through and stops this countdown.
            timer -= engine::Time::deltaTime();
            if (timer <= 0) {
                loading = 2;
                asyncOP->allowSceneActivation = true;
            }
        }
        return;
    }
    PlaceThumb(ThumbMaxX);
    if (loading == 1) asyncOP->allowSceneActivation = true;
    // -1 ends the work: later frames return before they touch the operation.
    loading = -1;
}
