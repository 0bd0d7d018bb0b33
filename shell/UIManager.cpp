#include "shell/UIManager.h"

#include "displays/FollowCams.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/ui/UIRoot.h"
#include "engine/ui/UISprite.h"
#include "foundation/Useful.h"
#include "gameui/PanelGame.h"
#include "missions/Mission.h"
#include "missions/MissionsManager.h"

ENGINE_COMPONENT(UIManager);

template <class V>
void UIManager::Fields(V& v) {
    v("TestMouseTouch", TestMouseTouch);
    v("Cams", Cams);
    v("MissionsMng", MissionsMng);
    v("GamePanel", GamePanel);
    v("BlackCover", BlackCover);
    v("InitContainer", InitContainer);
    v("WarningColor", WarningColor);
    v("ImportantColor", ImportantColor);
}
template void UIManager::Fields(engine::FieldVisitor&);

using engine::Log;

namespace {
// What the toolkit's root reads when none is on the manager's object.
constexpr float kDefaultUIHeight = 720;
}  // namespace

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
    if (MissionsManager* m = MissionsMng.get())
        m->OneTimeInit();
    else
        Log::Warning("UIManager: no missions manager; no mission will start");
    if (PanelGame* panel = GamePanel.get()) panel->OneTimeInit();
    EnableDisableGame(false, true);
    ShowCover(true, 1);
    ShowLoadingBox(true);
    ExecuteStartMenuMission();
}

void UIManager::Update() {
    float dt = Useful::RealDT();
    if (fadeOutTime > 0) StepFade(dt);
    Useful::AdvanceFlicker(dt);
}

void UIManager::StepFade(float dt) {
    float old = fadeOutTime;
    fadeOutTime -= dt;
    if (fadeOutTime <= 0) {
        fadeOutTime = 0;
        ShowCover(false, 0);
    } else {
        // Above 1 the cover stays opaque.
        ShowCover(true, fadeOutTime);
    }
    if (old >= 0.9f && fadeOutTime < 0.9f) ShowLoadingBox(false);
    if (old >= 0.5f && fadeOutTime < 0.5f)
        if (engine::UISprite* cover = BlackCover.get())
            if (auto* blocker = cover->GetComponent<engine::Collider>()) blocker->SetEnabled(false);
}

bool UIManager::UseCustomItem(FFParamType, const std::string*) {
    return true;
}

void UIManager::RefreshScreen() {
    Useful::UseScreenAspect = Useful::ComputeScreenAspect(Useful::Device.Width, Useful::Device.Height);
    auto* root = GetComponent<engine::UIRoot>();
    Useful::UseUIScreenHeight = root ? static_cast<float>(root->activeHeight) : kDefaultUIHeight;
}

void UIManager::ShowCover(bool show, float alpha) {
    engine::UISprite* cover = BlackCover.get();
    if (!cover) return;
    cover->gameObject()->SetActive(show);
    cover->SetAlpha(alpha);
}

void UIManager::ShowLoadingBox(bool show) {
    if (engine::GameObject* box = InitContainer.get()) box->SetActive(show);
}

void UIManager::ExecuteStartMenuMission() {
    ExecuteStartMission(Mission::UniqueIdMenuMission, false);
}

void UIManager::ExecuteStartMission(std::string_view missionCode, bool /*inGame*/) {
    MissionsManager* m = MissionsMng.get();
    if (!m) return;
    StartRoutine(m->StartNewMission(std::string(missionCode)));
}

void UIManager::Step0BlackScreen() {
    FadeOut(true);
}

void UIManager::Step1CleanupForNewMission() {
    engine::Time::SetTimeScale(1);
    Useful::IsTiltCalibrated = false;
    if (PanelGame* panel = GamePanel.get()) panel->LinkToMission(nullptr);
}

void UIManager::Step2AttachUIToMission(Mission* mission) {
    if (PanelGame* panel = GamePanel.get()) {
        panel->EnableDisableGameUI(PanelGame::UIMode::Play);
        panel->LinkToMission(mission);
    }
}

void UIManager::Step3StartNewMission(bool inGame) {
    if (inGame)
        EnableDisableGame(true, false);
    else
        EnableDisableGame(false, true);
    fadeOutTime = FadeInSeconds;
}

void UIManager::EnableDisableGame(bool enable, bool inMainMenu) {
    GoToGame(enable);
    PanelGame* panel = GamePanel.get();
    if (enable) {
        if (panel) panel->EnableDisableGameplay(true, inMainMenu, true);
        engine::Time::SetTimeScale(1);
    } else {
        if (panel) panel->EnableDisableGameplay(false, inMainMenu, true);
        engine::Time::SetTimeScale(inMainMenu ? 1.0f : 0.0f);
    }
}

void UIManager::GoToGame(bool toGame) {
    gameShown = toGame;
    if (PanelGame* panel = GamePanel.get()) panel->gameObject()->SetActive(toGame);
}

void UIManager::FadeOut(bool beforeNewMission) {
    ShowCover(true, 1);
    if (engine::UISprite* cover = BlackCover.get())
        if (auto* blocker = cover->GetComponent<engine::Collider>()) blocker->SetEnabled(true);
    if (beforeNewMission) {
        fadeOutTime = FadeHeld;
        ShowLoadingBox(true);
    } else {
        fadeOutTime = FadeInSeconds;
    }
}
