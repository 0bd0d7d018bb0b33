/*
 * Feeds SDL events into an InputSystem as raw keys, pad axes, touches, mouse position and scroll,
 * and derives an emulated accelerometer from that same state. Handle writes one event at a time.
 * Update then reads the raw keys and left stick back from the InputSystem, so it sees what the
 * events handled before it left there. Pointer positions depend on the last SetWindowSize, which
 * drives both the y flip and the mirrored touch. Opened controllers are held in a map by SDL
 * instance id and closed on removal or destruction.
 */
#include "engine/platform/SdlInput.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/SdlKeys.h"

namespace engine {

namespace {

constexpr float kStickFull = 32767.0f;
constexpr float kDegToRad = 0.017453292f;
// Which finger the mouse is, and the mirrored one.
constexpr int kMouseFinger = 0, kMirrorFinger = 1;

// SDL's range is lopsided: -32768 / 32767 is about -1.00003, and the clamp brings it back to
// exactly -1.
float StickValue(int16_t raw) {
    return std::clamp(static_cast<float>(raw) / kStickFull, -1.0f, 1.0f);
}

// Lands exactly on the target once it is within one step, so the value never overshoots: from 44
// towards 45 with step 1.5 gives 45, not 45.5.
float MoveTowards(float value, float target, float step) {
    return std::fabs(target - value) <= step ? target : value + (target > value ? step : -step);
}

}  // namespace

SdlInput::SdlInput(InputSystem& input) : input_(input) {}

SdlInput::~SdlInput() {
    for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad);
}

// Sizes below 1 become 1 and a scale that is not positive becomes 1, so a minimised window still
// gives usable numbers.
void SdlInput::SetWindowSize(int width, int height, float pixelsPerPoint) {
    width_ = std::max(1, width);
    height_ = std::max(1, height);
    pixelsPerPoint_ = pixelsPerPoint > 0 ? pixelsPerPoint : 1;
}

// Events come in points with y down. At height 1200 and 2 pixels per point, y = 100 becomes 1200 -
// 200 = 1000.
Vector2 SdlInput::ToPixels(int x, int y) const {
    return {static_cast<float>(x) * pixelsPerPoint_,
            static_cast<float>(height_) - static_cast<float>(y) * pixelsPerPoint_};
}

// A half turn about the centre: in an 800 by 600 window (100, 50) becomes (700, 550).
Vector2 SdlInput::Mirrored(const Vector2& p) const {
    return Vector2(static_cast<float>(width_), static_cast<float>(height_)) - p;
}

void SdlInput::OpenPresentPads() {
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (SDL_IsGameController(i)) OpenPad(i);
}

void SdlInput::OpenPad(int deviceIndex) {
    SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
    if (!pad) {
        Log::Info("Input: cannot open game controller {}: {}", deviceIndex, SDL_GetError());
        return;
    }
    int32_t id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
    // SDL also announces pads that were present at start, so one pad can arrive here twice.
    // Opening it again only raised SDL's reference count, and this close balances it.
    if (pads_.count(id)) {
        SDL_GameControllerClose(pad);
        return;
    }
    pads_[id] = pad;
    const char* name = SDL_GameControllerName(pad);
    Log::Info("Input: game controller '{}' connected", name ? name : "unnamed");
}

void SdlInput::ClosePad(int32_t instanceId) {
    auto it = pads_.find(instanceId);
    if (it == pads_.end()) return;
    SDL_GameControllerClose(it->second);
    pads_.erase(it);
    Log::Info("Input: a game controller was disconnected");
    // What it held lets go: centred sticks, released buttons.
    for (int a = 0; a < InputSystem::kPadAxes; ++a) input_.SetPadAxis(a, 0);
    // Sixteen buttons cover everything PadButtonIndex can return, which ends at 14.
    for (int b = 0; b < 16; ++b) input_.SetKey(JoystickButtonKey(b), false);
}

void SdlInput::ReleaseAll() {
    input_.ReleaseAllKeys();
    input_.LiftAllTouches();
    // With the flags cleared, later mouse motion cannot put the lifted touches down again; that
    // takes a new press.
    touchDown_ = secondTouch_ = false;
}

bool SdlInput::Handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // Auto-repeat counts as handled but writes nothing, so a held key stays one press.
            if (e.key.repeat) return true;
            KeyCode key = sdl::KeyFromSym(e.key.keysym.sym);
            if (key != KeyCode::None) input_.SetKey(key, e.type == SDL_KEYDOWN);
            return true;
        }
        case SDL_MOUSEMOTION: {
            Vector2 p = ToPixels(e.motion.x, e.motion.y);
            input_.SetMousePosition(p);
            if (touchDown_) input_.SetTouch(kMouseFinger, p);
            if (secondTouch_) input_.SetTouch(kMirrorFinger, Mirrored(p));
            return true;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            bool down = e.type == SDL_MOUSEBUTTONDOWN;
            Vector2 p = ToPixels(e.button.x, e.button.y);
            input_.SetMousePosition(p);
            // Middle and extra buttons all share index 2.
            int button = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1 : 2;
            input_.SetKey(MouseButtonKey(button), down);
            if (button != 0) return true;
            if (down) {
                touchDown_ = true;
                input_.SetTouch(kMouseFinger, p);
                // Control is read only at the press; letting it go mid-drag keeps the second touch
                // until the button is released.
                secondTouch_ = (SDL_GetModState() & KMOD_CTRL) != 0;
                if (secondTouch_) input_.SetTouch(kMirrorFinger, Mirrored(p));
            } else {
                if (touchDown_) input_.LiftTouch(kMouseFinger);
                if (secondTouch_) input_.LiftTouch(kMirrorFinger);
                touchDown_ = secondTouch_ = false;
            }
            return true;
        }
        case SDL_MOUSEWHEEL: {
            // Undoes the system's reversed scrolling, so the sign means the same on every setup.
            float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            input_.AddScroll(Vector2(static_cast<float>(e.wheel.x), static_cast<float>(e.wheel.y)) * flip);
            return true;
        }
        case SDL_CONTROLLERDEVICEADDED:
            // Here `which` is a device index, whereas in the removal event below it is an instance
            // id.
            OpenPad(e.cdevice.which);
            return true;
        case SDL_CONTROLLERDEVICEREMOVED:
            ClosePad(e.cdevice.which);
            return true;
        case SDL_CONTROLLERAXISMOTION: {
            int axis = sdl::PadAxisIndex(e.caxis.axis);
            if (axis >= 0) input_.SetPadAxis(axis, StickValue(e.caxis.value));
            return true;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            int button = sdl::PadButtonIndex(e.cbutton.button);
            if (button >= 0) input_.SetKey(JoystickButtonKey(button), e.type == SDL_CONTROLLERBUTTONDOWN);
            return true;
        }
        default:
            return false;
    }
}

// At 60 frames per second a step is 1.5 degrees, so full tilt takes half a second. Level gives (0,
// 0, -1), x at 45 degrees gives about (0.707, 0, -0.707), and the length stays 1 for any tilt.
void SdlInput::Update(double realDt) {
    // Keys tilt at a steady rate and level out when let go; a stick tilts in proportion.
    float step = kTiltDegreesPerSecond * static_cast<float>(std::max(0.0, realDt));
    auto held = [&](KeyCode k) { return input_.RawKey(k); };
    float keysX = (held(KeyCode::L) ? 1.0f : 0.0f) - (held(KeyCode::J) ? 1.0f : 0.0f);
    float keysY = (held(KeyCode::I) ? 1.0f : 0.0f) - (held(KeyCode::K) ? 1.0f : 0.0f);
    float stickX = pads_.empty() ? 0.0f : input_.RawPadAxis(0);
    // SDL's stick y grows downwards while tilt y means top edge up, hence the sign.
    float stickY = pads_.empty() ? 0.0f : -input_.RawPadAxis(1);
    tilt_.x = MoveTowards(tilt_.x, keysX * kMaxTiltDegrees, step);
    tilt_.y = MoveTowards(tilt_.y, keysY * kMaxTiltDegrees, step);
    // Keys and stick add up but stop at the limit together. tilt_ keeps only the keys' share, so a
    // released stick levels at once.
    float x = std::clamp(tilt_.x + stickX * kMaxTiltDegrees, -kMaxTiltDegrees, kMaxTiltDegrees) * kDegToRad;
    float y = std::clamp(tilt_.y + stickY * kMaxTiltDegrees, -kMaxTiltDegrees, kMaxTiltDegrees) * kDegToRad;
    // Gravity as a phone lying face up feels it, turned by the two tilts.
    input_.SetAcceleration(Vector3(std::sin(x), -std::sin(y) * std::cos(x), -std::cos(y) * std::cos(x)));
}

}  // namespace engine
