#include "shell/UIManager.h"

#include "foundation/Useful.h"

ENGINE_COMPONENT(UIManager);

void UIManager::Awake() {
    Useful::SetThreadCulture();
    Useful::ReadDeviceProfile();
    Useful::UseUIManager = this;
    Useful::UseTouchControls = TestMouseTouch || !Useful::IsDesktopApp;
    RefreshScreen();
}

void UIManager::Start() {
    RefreshScreen();
    Useful::UseScreenSafeArea(12, 28);
}

void UIManager::Update() {
    Useful::AdvanceFlicker(Useful::RealDT());
}

bool UIManager::UseCustomItem(FFParamType, const std::string*) {
    return true;
}

void UIManager::RefreshScreen() {
    Useful::UseScreenAspect = Useful::ComputeScreenAspect(Useful::Device.Width, Useful::Device.Height);
    Useful::UseUIScreenHeight = UIScreenHeight;
}
