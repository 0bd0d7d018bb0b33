// Engine-internal: SDL's keyboard, mouse and game-controller events written into a world's input as raw
// state (sampled at the next frame). The mouse is touch 0; with Control held at the press a second touch
// mirrors it about the window's centre, so pinches can be made. Tilt (the accelerometer) is emulated
// from the I, K, J, L keys and the left stick.
#pragma once
#include <cstdint>
#include <map>

#include "engine/math/Math.h"

union SDL_Event;
struct _SDL_GameController;

namespace engine {

class InputSystem;

class SdlInput {
public:
    static constexpr float kMaxTiltDegrees = 45;
    static constexpr float kTiltDegreesPerSecond = 90;

    explicit SdlInput(InputSystem& input);
    ~SdlInput();
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    // Pixels of the window's drawable; SDL counts y from the top, the engine from the bottom.
    void SetWindowSize(int width, int height, float pixelsPerPoint = 1);
    // Pads plugged in before the window opened.
    void OpenPresentPads();
    // False for events that are not input.
    bool Handle(const SDL_Event& event);
    // Once per frame, before the world samples its input: the emulated tilt.
    void Update(double realDt);
    // Focus lost: nothing stays held.
    void ReleaseAll();

    int padCount() const { return static_cast<int>(pads_.size()); }
    Vector2 tiltDegrees() const { return tilt_; }  // x right side down, y top edge up

private:
    Vector2 ToPixels(int x, int y) const;
    Vector2 Mirrored(const Vector2& p) const;
    void OpenPad(int deviceIndex);
    void ClosePad(int32_t instanceId);

    InputSystem& input_;
    int width_ = 1, height_ = 1;
    float pixelsPerPoint_ = 1;
    bool touchDown_ = false, secondTouch_ = false;
    std::map<int32_t, _SDL_GameController*> pads_;
    Vector2 tilt_;
};

}  // namespace engine
