// The loader scene's one component: readies the device, loads the main scene in the background while a
// thumb moves along a bar, and lets the engine switch to it once the load is far enough.
#pragma once
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"

namespace engine {
class AsyncOperation;
}

class Preloader : public engine::Behaviour {
public:
    static constexpr int MainSceneIndex = 1;
    // Just below the 0.9 at which the engine holds a load whose activation is withheld.
    static constexpr float ProgressHeld = 0.89f;
    static constexpr float ActivationTimeOut = 15;  // s of scaled frame time

    engine::Ref<engine::Transform> Thumb;  // only its world x moves
    float ThumbMinX = 0;
    float ThumbMaxX = 0;
    bool AllowSceneActivation = true;

    template <class V>
    void Fields(V& v) {
        v("Thumb", Thumb);
        v("ThumbMinX", ThumbMinX);
        v("ThumbMaxX", ThumbMaxX);
        v("AllowSceneActivation", AllowSceneActivation);
    }

    void Awake() override;
    void Start() override;
    void LateUpdate() override;

    // 0 not started, 1 loading, 2 activation forced by the time-out, -1 finished.
    int Loading() const { return loading; }
    float Timer() const { return timer; }
    engine::AsyncOperation* AsyncOP() const { return asyncOP.get(); }

private:
    void PlaceThumb(float x);

    int loading = 0;
    float timer = ActivationTimeOut;
    std::shared_ptr<engine::AsyncOperation> asyncOP;
};
