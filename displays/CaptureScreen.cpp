#include "displays/CaptureScreen.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/ScreenCapture.h"
#include "engine/text/Format.h"
#include "foundation/Useful.h"

using namespace engine;

ENGINE_COMPONENT(CaptureScreen);

namespace {
// The game stands still this long (real seconds) from the press.
constexpr float kHoldSeconds = 1;
}  // namespace

std::string CaptureScreen::NextFileName() const {
    return Format("{0}{1:00}.png", FileName, idx);
}

void CaptureScreen::Start() {
    if (!SuppressLights) return;
    if (Light* l = MainLight.get()) l->SetEnabled(false);
    if (Light* l = AuxLight.get()) l->SetEnabled(false);
    if (AmbientVal == 0) AmbientVal = RenderSettings::Current().ambientLight().g;
}

void CaptureScreen::Update() {
    if (SuppressLights) {
        RenderSettings& rs = RenderSettings::Current();
        if (rs.ambientLight().g != AmbientVal)
            rs.SetAmbientLight(Color(AmbientVal, AmbientVal, AmbientVal, 1));
    }
    if (timer <= 0 && Input::GetButtonDown("Utilitary")) {
        Time::SetTimeScale(0);
        timer = kHoldSeconds;
    }
    if (timer <= 0) return;
    // Exactly the hold time only on the frame of the press.
    if (timer == kHoldSeconds) {
        std::string name = NextFileName();
        // Said once the file is there: a write that fails is the engine's warning, not a capture.
        ScreenCapture::CaptureScreenshot(name, SizeMagnifier, [name](bool written, const std::string&) {
            if (written) Log::Info("Screen Captured: {}", name);
        });
        ++idx;
    }
    timer -= Useful::RealDT();
    if (timer <= 0) Time::SetTimeScale(1);
}
