/*
 * Runs the shell around the flight: start-up, the switch between menus and game, mission starts,
 * pause, message boxes and the black cover. Start prepares the panels and menus and then starts
 * the menu mission. A mission start passes the numbered steps in order: step 0 puts the cover up
 * and holds it, step 3 sets fadeOutTime, and Update counts that down until the screen is clear.
 * GoToGroup and GoToMenu change the current group and menu, while toShowAds and nextGroup carry a
 * button's request across the start of the next mission.
 */
#include "shell/UIManager.h"

#include <cctype>

#include "displays/FollowCams.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Platform.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/store/Settings.h"
#include "engine/text/Format.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIRoot.h"
#include "engine/ui/UISprite.h"
#include "engine/ui/UITweener.h"
#include "foundation/Useful.h"
#include "gameui/ButtonsGroup.h"
#include "gameui/PanelGame.h"
#include "gameui/PanelMenus.h"
#include "gameui/UIButtonMessage.h"
#include "missions/Mission.h"
#include "missions/MissionsManager.h"
#include "shell/AdsSystem.h"
#include "shell/MenuBaseMissions.h"
#include "shell/MenuBriefing.h"
#include "shell/MenuCoins.h"
#include "shell/MenuControls.h"
#include "shell/MenuEndMission.h"
#include "shell/MenuInfo.h"
#include "shell/MenuMap.h"
#include "shell/MenuPrivacyPolicy.h"
#include "shell/MenuSettings.h"

ENGINE_COMPONENT(UIManager);

using engine::GameObject;
using engine::Log;
using engine::Settings;
using Type = Mission::TypeGameplay;

template <class V>
void UIManager::Fields(V& v) {
    v("TestMouseTouch", TestMouseTouch);
    v("ResetVersionKey", ResetVersionKey);
    v("TestOpenLevelsMenu", TestOpenLevelsMenu);
    v("TestOpenCoinsMenu", TestOpenCoinsMenu);
    v("DevSequenceCode", DevSequenceCode);
    v("Cams", Cams);
    v("MissionsMng", MissionsMng);
    v("AdsSystem", AdsSystem);
    v("RewardedAds", RewardedAds);
    v("GamePanel", GamePanel);
    v("MenusPanel", MenusPanel);
    v("BlackCover", BlackCover);
    v("InitContainer", InitContainer);
    v("InitLabel", InitLabel);
    v("PrepRenderObject", PrepRenderObject);
    v("BackButton", BackButton);
    v("BackLabelLarge", BackLabelLarge);
    v("BackLabelSmall", BackLabelSmall);
    v("VersionUpdateInfo", VersionUpdateInfo);
    v("VersionLabel", VersionLabel);
    v("DeviceIdLabel", DeviceIdLabel);
    v("OSLabel", OSLabel);
    v("TimeScaleSlider", TimeScaleSlider);
    v("MissionsMenu", MissionsMenu);
    v("PauseMissionMenu", PauseMissionMenu);
    v("EndMissionMenu", EndMissionMenu);
    v("SettingsMenu", SettingsMenu);
    v("ControlsMenu", ControlsMenu);
    v("CoinsMenu", CoinsMenu);
    v("MapMenu", MapMenu);
    v("PrivacyPolicyMenu", PrivacyPolicyMenu);
    v("InfoMenu", InfoMenu);
    v("BriefingMenu", BriefingMenu);
    v("MainBttns", MainBttns);
    v("SelectMissionBttns", SelectMissionBttns);
    v("PauseMissionBttns", PauseMissionBttns);
    v("EndMissionBttns", EndMissionBttns);
    v("PrivacyPolicyBttns", PrivacyPolicyBttns);
    v("MessageQuit", MessageQuit);
    v("MessageRateQuit", MessageRateQuit);
    v("MessageRate", MessageRate);
    v("BeginRateAtMissionIdx", BeginRateAtMissionIdx);
    v("StorePageURL", StorePageURL);
    v("MessageUnlock", MessageUnlock);
    v("TitleMessageUnlock", TitleMessageUnlock);
    v("CostMessageUnlock", CostMessageUnlock);
    v("MessageCantUnlock", MessageCantUnlock);
    v("TitleMessageCantUnlock", TitleMessageCantUnlock);
    v("LabelMessageCantUnlock", LabelMessageCantUnlock);
    v("MessageReimburse", MessageReimburse);
    v("ValueMessageReimburse", ValueMessageReimburse);
    v("MessageGDPR", MessageGDPR);
    v("MessageATT", MessageATT);
    v("OneTimeVersionInfo", OneTimeVersionInfo);
    v("ButtonSound", ButtonSound);
    v("ButtonSoundVolumeSelf", ButtonSoundVolumeSelf);
    v("RollerSound", RollerSound);
    v("RollerSoundVolumeSelf", RollerSoundVolumeSelf);
    v("SoundsPitch", SoundsPitch);
    v("ImportantColor", ImportantColor);
    v("WarningColor", WarningColor);
}
// The template's body is in this file, so a visitor type used from elsewhere needs a line like
// this one or the program will not link.
template void UIManager::Fields(engine::FieldVisitor&);

// What buttons and tick boxes of the scene reach by name.
void UIManager::Messages(engine::MessageTable<UIManager>& m) {
    m.On("PlayClickButtonSound", &UIManager::PlayClickButtonSound);
    m.On("OnLogoClick", &UIManager::OnLogoClick);
    m.On("OnSideClick", &UIManager::OnSideClick);
    m.On("PlayRollerSound", &UIManager::PlayRollerSound);
    m.On("OnPlay", &UIManager::OnPlay);
    m.On("OnGoToMissions", &UIManager::OnGoToMissions);
    m.On("OnStart", &UIManager::OnStart);
    m.On("OnPause", &UIManager::OnPause);
    m.On("OnResume", &UIManager::OnResume);
    m.On("OnCalibrate", &UIManager::OnCalibrate);
    m.On("OnRestart", &UIManager::OnRestart);
    m.On("OnTimeScaleChanged", &UIManager::OnTimeScaleChanged);
    m.On("OnGoToMainDirect", &UIManager::OnGoToMainDirect);
    m.On("OnGoToMain", &UIManager::OnGoToMain);
    m.On("OnUnlockOrSkip", &UIManager::OnUnlockOrSkip);
    m.On("OnQuit", &UIManager::OnQuit);
    m.On("OnConfirmQuit", &UIManager::OnConfirmQuit);
    // SetBackButtonFunction writes this name into the back button as a string, so the two have to
    // be renamed together.
    m.On("OnReturnToRelatedMenu", &UIManager::OnReturnToRelatedMenu);
    m.On("OnCloseMsg", &UIManager::OnCloseMsg);
    m.On("OnCloseOneTimeVersionInfo", &UIManager::OnCloseOneTimeVersionInfo);
    MenuMessages(m);
    PromptMessages(m);
    CoinsMessages(m);
}

namespace {

// What the toolkit's root reads when none is on the manager's object.
constexpr float kDefaultUIHeight = 720;
// Bottom insets of the menus and of the game, UI units.
constexpr float kMaxBottomOffsetMenu = 12;
constexpr float kMaxBottomOffsetGame = 28;
// The free-flight speed slider: below the first mark the flight stands, below the second it runs double.
constexpr float kSliderStop = 0.1f;
constexpr float kSliderDouble = 0.6f;
// How many characters from the "A" of "API" are searched for the level's first digit.
constexpr size_t kOSVersionSearch = 9;
constexpr const char* kOSPrefix = "API ";

// True on the one frame in which a falling timer passes the mark: 1.02 to 0.98 crosses 1, the next
// step from 0.98 to 0.94 does not. A long frame can cross several marks at once, and each is still
// seen.
bool Crossed(float old, float now, float mark) {
    return old >= mark && now < mark;
}

}  // namespace

// ---- Creation and start-up.

void UIManager::LogCreation(int step, std::string_view what) const {
    Log::Debug("UIManager creation {}: {}", step, what);
}

void UIManager::LogStartUp(int step, std::string_view what) const {
    Log::Debug("UIManager start-up {}: {}", step, what);
}

// Sets the shared values in Useful that other code reads. The device profile comes before
// RefreshScreen, which works out the aspect from Useful::Device.
void UIManager::Awake() {
    Useful::SetThreadCulture();
    LogCreation(1, "culture en-US");
    Useful::UseUIManager = this;
    LogCreation(2, "registered");
    Useful::ReadDeviceProfile();
    Useful::UseTouchControls = TestMouseTouch || !Useful::IsDesktopApp;
    LogCreation(3, Useful::UseTouchControls ? "touch controls" : "desktop controls");
    RefreshScreen();
    LogCreation(4, "screen aspect " + engine::FormatFloat(Useful::UseScreenAspect, "F4"));
    LogCreation(5, "UI height " + engine::FormatFloat(Useful::UseUIScreenHeight, "F0"));
}

void UIManager::RefreshScreen() {
    Useful::UseScreenAspect = Useful::ComputeScreenAspect(Useful::Device.Width, Useful::Device.Height);
    auto* root = GetComponent<engine::UIRoot>();
    Useful::UseUIScreenHeight = root ? static_cast<float>(root->activeHeight) : kDefaultUIHeight;
}

void UIManager::Start() {
    int osVersion = 0;
    std::string prefix = GetOSVersion(osVersion);
    if (!prefix.empty() && osVersion != 0)
        if (engine::UILabel* label = OSLabel.get()) label->SetText(prefix + std::to_string(osVersion));
    LogStartUp(1, "OS level " + std::to_string(osVersion));

    RefreshScreen();
    LogStartUp(2, "screen");
    Useful::UseScreenSafeArea(kMaxBottomOffsetMenu, kMaxBottomOffsetGame);
    LogStartUp(3, "safe area");

    // Read before the current version is written over it: the adverts, the controls menu and the
    // what-is-new test below all need the version of the previous start.
    std::string prevVersion = Settings::GetString(VersionKey, "");
    const std::string appVersion = engine::Device::appVersion();
    // With ResetVersionKey the key is left empty instead of updated, so the next start sees a
    // version change again.
    if (ResetVersionKey) {
        Settings::SetString(VersionKey, "");
        prevVersion.clear();
    } else if (appVersion != prevVersion) {
        Settings::SetString(VersionKey, appVersion);
    }
    LogStartUp(4, "previous version '" + prevVersion + "'");
    rated = Settings::GetInt(GameRatedKey, 0);
    LogStartUp(5, "rated " + std::to_string(rated));

    if (MissionsManager* m = MissionsMng.get())
        m->OneTimeInit();
    else
        Log::Warning("UIManager: no missions manager; no mission will start");
    LogStartUp(6, "missions");
    // The leading :: names the class, because inside UIManager the member AdsSystem hides it.
    if (::AdsSystem* ads = AdsSystem.get()) ads->OneTimeInit(this, prevVersion, osVersion);
    LogStartUp(7, "adverts");
    if (PanelGame* panel = GamePanel.get()) panel->OneTimeInit();
    LogStartUp(8, "game panel");
    if (PanelMenus* menus = MenusPanel.get()) menus->OneTimeInit();
    LogStartUp(9, "menus panel");
    OneTimeInitMenus(prevVersion, osVersion);
    LogStartUp(10, "menus");
    EnableDisableGame(false, true);
    LogStartUp(11, "menus shown");
    if (engine::UILabel* label = VersionLabel.get())
        label->SetText(engine::Format("Version {0}", appVersion));
    LogStartUp(12, "version " + appVersion);

    bool firstStartEver = MissionsMenu && MissionsMenu->IsFirstStartEver();
    // All three must hold: the version differs from that of the last start, the player has started
    // the game before, and the scene has the box. A first start therefore shows no news.
    bool whatIsNew = appVersion != prevVersion && !firstStartEver && OneTimeVersionInfo;
    if (whatIsNew) ShowObject(OneTimeVersionInfo.get(), true);
    LogStartUp(13, whatIsNew ? "what is new shown" : "no what is new");

    engine::AudioListener::SetVolume(1);
    audioSrc = gameObject()->AddComponent<engine::AudioSource>();
    audioSrc->pitch = SoundsPitch;
    LogStartUp(14, "sounds");
    // Keeps StepFade in its start-up part until the first fade is nearly done; the cover stays
    // opaque until step 3 of the menu mission sets the fade time.
    isStarting = true;
    ShowCover(true, 1);
    ShowLoadingBox(true);
    LogStartUp(15, "black cover");
    LogStartUp(16, "menu mission");
    ExecuteStartMenuMission();
}

void UIManager::OneTimeInitMenus(const std::string& prevVersion, int osVersion) {
    if (MenuControls* controls = ControlsMenu.get()) controls->OneTimeInit(this, prevVersion);
    if (MenuSettings* settings = SettingsMenu.get()) settings->OneTimeInit(this, osVersion);
    if (MenuCoins* coins = CoinsMenu.get()) coins->OneTimeInit(this);
    if (MenuBaseMissions* missions = MissionsMenu.get()) missions->OneTimeInit(this);
    if (MenuPauseMission* pause = PauseMissionMenu.get()) pause->SetManager(this);
    if (MenuEndMission* end = EndMissionMenu.get()) end->SetManager(this);
}

// Finds the level in a text such as "API-28": the search looks at nine characters from the A on,
// meets the 2 and joins it with the next digit, 2 * 10 + 8 = 28. An unreadable system text gives
// -1; a text without a level leaves osVersion as the caller set it.
std::string UIManager::GetOSVersion(int& osVersion) const {
    std::string os;
    if (!engine::SystemInfo::TryGetOperatingSystem(os)) {
        osVersion = -1;
        return kOSPrefix;
    }
    size_t a = os.find("API");
    if (a == std::string::npos) return kOSPrefix;
    size_t end = std::min(os.size(), a + kOSVersionSearch);
    for (size_t i = a; i < end; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(os[i]))) continue;
        // One digit alone is no level of this platform.
        if (i + 1 < os.size() && std::isdigit(static_cast<unsigned char>(os[i + 1])))
            osVersion = (os[i] - '0') * 10 + (os[i + 1] - '0');
        break;
    }
    return kOSPrefix;
}

void UIManager::SetUnitsMeasure(float sliderVal) {
    if (MenuSettings* settings = SettingsMenu.get()) settings->SetUnitsMeasure(sliderVal, false, true);
}

void UIManager::SetUISidesOffset(float newSidesOffset) {
    if (PanelMenus* menus = MenusPanel.get()) menus->AdjustAnchors(newSidesOffset);
    if (PanelGame* panel = GamePanel.get()) panel->AdjustAnchors(newSidesOffset);
}

bool UIManager::UseCustomItem(FFParamType, const std::string*) {
    return true;
}

// ---- The frame.

void UIManager::Update() {
    float dt = Useful::RealDT();
    // Keys count only at exactly 0, with no fade under way. Above 0 the fade steps; below 0
    // neither branch runs, and the cover stays as it is until something sets a new time.
    if (fadeOutTime == 0)
        HandleKeys();
    else if (fadeOutTime > 0)
        StepFade(dt);
    RewardedAds.RefreshMode(AdsSystem.get(), false);
    Useful::AdvanceFlicker(dt);
}

void UIManager::HandleKeys() {
    if (engine::Input::GetKeyDown(engine::KeyCode::Backspace) && GameShown()) OnRestart();
    if (engine::Input::GetKeyDown(engine::KeyCode::Escape)) {
        // One press does one thing: an open message box takes it first, then a running game, which
        // pauses, and last the menus' back button with the function SetBackButtonFunction gave it.
        if (crtMessage)
            OnCloseMsg();
        else if (GameShown())
            OnPause();
        else if (UIButtonMessage* back = BackButton.get())
            back->Click();
    }
}

// Counts fadeOutTime down. The cover stays opaque above 1 s and thins over the last second: 1.6 s
// left gives alpha 1, 0.4 s gives 0.4. The marks at 1, 0.9 and 0.5 each fire at most once in a
// countdown.
void UIManager::StepFade(float dt) {
    float old = fadeOutTime;
    if (toShowAds == 2) {
        // Cleared before the attempt, so an advert is tried once per request even when none can be
        // shown.
        toShowAds = 0;
        if (::AdsSystem* ads = AdsSystem.get(); ads && ads->ShowAd(::AdsSystem::AdType::Video)) {
            fadeOutTime += FadeAdvertSeconds;
            // Raised together with the fade time, so Crossed still compares the two ends of this
            // one frame.
            old += FadeAdvertSeconds;
        }
    }
    fadeOutTime -= dt;
    if (fadeOutTime <= 0) {
        fadeOutTime = 0;
        ShowCover(false, 0);
    } else {
        ShowCover(true, std::min(fadeOutTime, 1.0f));
    }
    if (Crossed(old, fadeOutTime, 1)) RewardedAds.AfterRewardTweenCompleted(true);
    if (Crossed(old, fadeOutTime, 0.9f)) ShowLoadingBox(false);
    if (Crossed(old, fadeOutTime, 0.5f)) {
        // From half way on, touches reach what lies under the fading cover.
        EnableCoverBlocker(false);
        if (!Useful::IsTiltCalibrated) Useful::CalibrateTiltControl();
    }
    if (!isStarting) return;
    // The main buttons open on the first step of the start-up fade, so they are in place before
    // the cover thins. Fades after the start return above.
    if (!crtGroup) GoToGroup(MainBttns.get());
    if (fadeOutTime < 0.9f) {
        isStarting = false;
        Log::Info("UIManager: the main screen shows");
        if (engine::UILabel* label = InitLabel.get()) label->SetText("LOADING");
        if (GameObject* prep = PrepRenderObject.get()) {
            world().Destroy(prep);
            PrepRenderObject = nullptr;
        }
        if (::AdsSystem* ads = AdsSystem.get(); ads && ads->Consent == 0) ShowConsentMessage(nullptr);
        if (TestOpenLevelsMenu > 0 || TestOpenCoinsMenu > 0) StartRoutine(TestingOpeningMenus());
    }
}

bool UIManager::GameShown() const {
    PanelGame* panel = GamePanel.get();
    return panel && panel->ActiveSelf();
}

// ---- Reads.

bool UIManager::IsDeepFadeOut() const {
    engine::UISprite* cover = BlackCover.get();
    // The limit matches the 0.5 at which StepFade switches the blocker off, since in the last
    // second alpha equals the time left.
    return cover && cover->gameObject()->activeInHierarchy() && cover->alpha() > 0.5f;
}

MenuBase* UIManager::RelatedMenu() const {
    ButtonsGroup* group = crtGroup.get();
    return group ? group->RelatedMenu.get() : nullptr;
}

bool UIManager::IsMissionOfType(int typeOfMission) const {
    Mission* m = MissionsMng ? MissionsMng->CrtMission.get() : nullptr;
    return m && static_cast<int>(m->TypeOfMission) == typeOfMission;
}

std::string UIManager::GetCrtMissionCode() const {
    Mission* m = MissionsMng ? MissionsMng->CrtMission.get() : nullptr;
    return m ? m->MissionCode : std::string();
}

MenuBase* UIManager::CrtMenu() const {
    return crtMenu.get();
}
MenuBase* UIManager::PrevMenu() const {
    return prevMenu.get();
}
ButtonsGroup* UIManager::CrtGroup() const {
    return crtGroup.get();
}
ButtonsGroup* UIManager::NextGroup() const {
    return nextGroup.get();
}
engine::AudioSource* UIManager::AudioSrc() const {
    return audioSrc.get();
}

// ---- Sounds.

void UIManager::PlayOneShot(engine::AudioClip* clip, float volumeSelf) {
    engine::AudioSource* src = audioSrc.get();
    if (!src || !clip) return;
    // The two volumes multiply: 0.5 of its own under a master volume of 0.8 plays at 0.4.
    src->PlayOneShot(clip, volumeSelf * Useful::SoundMasterVolume);
}

void UIManager::PlayClickButtonSound() {
    PlayOneShot(ButtonSound.get(), ButtonSoundVolumeSelf);
}

void UIManager::PlayRollerSound() {
    PlayOneShot(RollerSound.get(), RollerSoundVolumeSelf);
}

// ---- Cover and loading box.

void UIManager::ShowObject(GameObject* obj, bool show) {
    if (obj) obj->SetActive(show);
}

void UIManager::ShowCover(bool show, float alpha) {
    engine::UISprite* cover = BlackCover.get();
    if (!cover) return;
    cover->gameObject()->SetActive(show);
    cover->SetAlpha(alpha);
}

void UIManager::EnableCoverBlocker(bool enable) {
    if (engine::UISprite* cover = BlackCover.get())
        if (auto* blocker = cover->GetComponent<engine::Collider>()) blocker->SetEnabled(enable);
}

void UIManager::ShowLoadingBox(bool show) {
    ShowObject(InitContainer.get(), show);
}

// Both ways black out at once. Before a mission the cover is held with the loading box until step
// 3 starts the countdown; otherwise the countdown starts here and an advert still asked for is
// dropped.
void UIManager::FadeOut(bool beforeNewMission) {
    ShowCover(true, 1);
    EnableCoverBlocker(true);
    if (beforeNewMission) {
        fadeOutTime = FadeHeld;
        ShowLoadingBox(true);
    } else {
        fadeOutTime = FadeInSeconds;
        toShowAds = 0;
    }
}

// ---- Mission start.

void UIManager::ExecuteStartMenuMission() {
    ExecuteStartMission(Mission::UniqueIdMenuMission, false);
}

void UIManager::ExecuteStartMission(std::string_view missionCode, bool inGame) {
    MissionsManager* m = MissionsMng.get();
    if (!m) return;
    // Checked before anything changes: an unknown code leaves the current menus and group as they
    // are.
    if (!m->FindMission(missionCode, true)) {
        Log::Warning("UIManager: no mission '{}' to start; the menus stay", missionCode);
        return;
    }
    StartRoutine(m->StartNewMission(std::string(missionCode)));
    // Closing a group plays the click; without one it is played here, so a start clicks once.
    if (inGame && !GoToGroup(nullptr)) PlayClickButtonSound();
}

void UIManager::Step0BlackScreen() {
    Log::Debug("UIManager step 0: black screen");
    FadeOut(true);
}

void UIManager::Step1CleanupForNewMission() {
    Log::Debug("UIManager step 1: panel unlinked");
    // A pause leaves the time scale at 0, so it is put back before the next mission comes in.
    engine::Time::SetTimeScale(1);
    // Calibrated again as the next fade-in passes half way.
    Useful::IsTiltCalibrated = false;
    if (PanelGame* panel = GamePanel.get()) panel->LinkToMission(nullptr);
}

void UIManager::Step2AttachUIToMission(Mission* mission) {
    Log::Debug("UIManager step 2: panel linked");
    if (PanelGame* panel = GamePanel.get()) {
        panel->EnableDisableGameUI(PanelGame::UIMode::Play);
        panel->LinkToMission(mission);
    }
}

void UIManager::Step3StartNewMission(bool inGame) {
    Log::Debug("UIManager step 3: {}, fade-in", inGame ? "game view" : "menus");
    if (inGame) {
        EnableDisableGame(true, false);
    } else {
        EnableDisableGame(false, true);
        // The menus panel is shown first, then the group the button asked for. nextGroup is
        // cleared after use, or a later return to the menus would open the same group again.
        if (ButtonsGroup* group = nextGroup.get()) {
            GoToGroup(group);
            nextGroup = nullptr;
        }
    }
    fadeOutTime = FadeInSeconds;
    // 1 is a button's request, 2 the leave to play it: the advert waits until the new mission is
    // ready behind the cover, and the next StepFade picks it up.
    if (toShowAds == 1) toShowAds = 2;
}

// The two flags give three states: the game at time scale 1, the main menus also at 1, and a
// pause, with both flags false, that shows the menus and stops time at 0.
void UIManager::EnableDisableGame(bool enable, bool inMainMenu) {
    GoToGame(enable);
    PanelGame* panel = GamePanel.get();
    if (enable) {
        if (panel) panel->EnableDisableGameplay(true, inMainMenu, true);
        RewardedAds.AfterRewardTweenCompleted(true);
        engine::Time::SetTimeScale(1);
    } else {
        if (panel) panel->EnableDisableGameplay(false, inMainMenu, true);
        UIButtonMessage::ClearPressAndReleaseRecords();
        engine::Time::SetTimeScale(inMainMenu ? 1.0f : 0.0f);
    }
}

// Closes the current menu directly, without GoToMenu, so the back button keeps its function. With
// crtMenu cleared, an activation still waiting for the end of the frame finds nothing to open. One
// of the two panels is shown, the other hidden.
void UIManager::GoToGame(bool toGame) {
    if (MenuBase* menu = crtMenu.get()) {
        menu->SetActive(false);
        crtMenu = nullptr;
    }
    if (PanelGame* panel = GamePanel.get()) panel->SetActive(toGame);
    if (PanelMenus* menus = MenusPanel.get()) menus->SetActive(!toGame);
}

// ---- Menu side.

void UIManager::OnPlay() {
    OnGoToMissions();
    ShowObject(VersionUpdateInfo.get(), false);
}

void UIManager::OnGoToMissions() {
    MissionsManager* m = MissionsMng.get();
    if (!m) return;
    Mission* crt = m->CrtMission.get();
    // With the menu mission already running the group can open at once. From a flight the menu
    // mission has to start first, so the group is only noted in nextGroup and step 3 opens it.
    if (crt && crt->TypeOfMission == Type::Menu) {
        GoToGroup(SelectMissionBttns.get());
        return;
    }
    // MissionOver is 0 while the flight is undecided. An ended one, won or lost, asks for an
    // advert, and a won one also sets TowardNextMission on the missions menu.
    if (m->MissionOver != 0) toShowAds = 1;
    if (m->MissionOver > 0)
        if (MenuBaseMissions* missions = MissionsMenu.get()) missions->TowardNextMission = true;
    nextGroup = SelectMissionBttns;
    ExecuteStartMenuMission();
}

void UIManager::OnGoToMainDirect() {
    nextGroup = MainBttns;
    ExecuteStartMenuMission();
    ShowObject(VersionUpdateInfo.get(), true);
}

void UIManager::OnGoToMain() {
    GoToGroup(MainBttns.get());
    ShowObject(VersionUpdateInfo.get(), true);
}

void UIManager::OnStart() {
    ++analyticsNumStarts;
    OnStartRegularMission(true);
}

// Starts what is selected in the missions menu, for a new start and a restart alike; only a new
// start passes true and has the mission recorded as last played.
void UIManager::OnStartRegularMission(bool saveLastPlayed) {
    MenuBaseMissions* missions = MissionsMenu.get();
    if (!missions) return;
    if (saveLastPlayed) missions->SaveLoadLastPlayedMission(false);
    std::string code = missions->SelectedMissionCode;
    ExecuteStartMission(code, true);
    analyticsLastMission = code;
}

// ---- Pause and resume.

void UIManager::OnPause() {
    // Comes before the game view is switched off, while the flight's viewpoint is still the one in
    // use.
    if (MenuSettings* settings = SettingsMenu.get()) settings->StoreOtherSettings();
    EnableDisableGame(false, false);
    MissionsManager* m = MissionsMng.get();
    Mission* crt = m ? m->CrtMission.get() : nullptr;
    if (!crt) return;
    if (crt->TypeOfMission == Type::FreeFlight) {
        // Reaches OnTimeScaleChanged; the edition opens the free-flight pause group.
        if (engine::UISlider* slider = TimeScaleSlider.get()) slider->SetValue(0);
        return;
    }
    if (crt->TypeOfMission == Type::Generic) return;
    // A mission already decided leads to the end group, an open one to the pause group. GoToGroup
    // returns false when that group is already the current one, and then the click is played here.
    ButtonsGroup* group = m->MissionOver != 0 ? EndMissionBttns.get() : PauseMissionBttns.get();
    if (!GoToGroup(group)) PlayClickButtonSound();
    TryRate(m->MissionOver > 0);
}

void UIManager::OnResume() {
    // Looks at recentCalibrated before GoToGroup below clears it: a player who has just calibrated
    // by hand keeps that position instead of having it replaced.
    if (Useful::AutoCalibrate && !recentCalibrated) Useful::CalibrateTiltControl();
    EnableDisableGame(true, false);
    GoToGroup(nullptr);
}

void UIManager::OnCalibrate() {
    Useful::CalibrateTiltControl();
    recentCalibrated = true;
    PlayClickButtonSound();
}

void UIManager::OnRestart() {
    MissionsManager* m = MissionsMng.get();
    if (!m) return;
    // An advert comes before a restart after a success, or after a failure seen on the end menu.
    bool onEndMenu = crtMenu && crtMenu.get() == static_cast<MenuBase*>(EndMissionMenu.get());
    if (m->MissionOver > 0 || (m->MissionOver != 0 && onEndMenu)) toShowAds = 1;
    ++analyticsNumRestarts;
    Mission* crt = m->CrtMission.get();
    if (crt && (crt->TypeOfMission == Type::FreeFlight || crt->TypeOfMission == Type::Generic)) return;
    OnStartRegularMission(false);
}

void UIManager::OnTimeScaleChanged(float sliderVal) {
    engine::UISlider* slider = TimeScaleSlider.get();
    // A hidden slider is ignored, so the SetValue in OnPause has an effect only where the slider
    // is on screen.
    if (!slider || !slider->gameObject()->activeInHierarchy()) return;
    // The slider notifies once when it starts: that one is not the player's.
    if (dontExecTimeScaleEvent) {
        dontExecTimeScaleEvent = false;
        return;
    }
    // 0.05 stands still, 0.5 runs at double speed and 0.8 at triple; gameplay is on for the last
    // two.
    float scale = sliderVal < kSliderStop ? 0.0f : sliderVal < kSliderDouble ? 2.0f : 3.0f;
    if (PanelGame* panel = GamePanel.get()) panel->EnableDisableGameplay(scale > 0, true, false);
    engine::Time::SetTimeScale(scale);
}

void UIManager::OnUnlockOrSkip() {
    MissionsManager* m = MissionsMng.get();
    MenuBaseMissions* missions = MissionsMenu.get();
    if (!m || !missions) return;
    Mission* mission = m->FindMission(missions->SelectedMissionCode, true);
    if (!mission) return;
    int result = m->ChangeMissionLockStatus(mission, MissionsManager::LockChangeByPlayer);
    // Above 0 the lock has changed and the mission's info is redrawn. Otherwise the coins menu
    // opens with its notice of missing funds, unless the player is already there.
    if (result > 0) {
        missions->RefreshMissionStatusInfo(mission, true);
        PlayClickButtonSound();
    } else if (!(crtMenu && crtMenu.get() == static_cast<MenuBase*>(CoinsMenu.get()))) {
        ActivateCoins(true);
    }
}

// ---- Quit.

void UIManager::OnQuit() {
    crtMessage = MessageQuit;
    ShowObject(MessageQuit.get(), true);
    PlayClickButtonSound();
}

void UIManager::OnConfirmQuit() {
    // Closed first, since the app keeps running and would still show the question on the player's
    // return.
    OnCloseMsg();
    // The phone's way: the app leaves the screen and keeps running.
    engine::Platform::MoveTaskToBack();
}

// ---- Menus, groups and message boxes.

bool UIManager::GoToMenu(MenuBase* menu) {
    // Makes a menu current; the result says whether the caller should click. The same menu again
    // gives false, as does one that is active already. Null closes the current menu at once,
    // whereas a switch to another menu is finished at the frame's end.
    MenuBase* previous = crtMenu.get();
    prevMenu = previous;
    crtMenu = menu;
    if (previous && previous == menu) return false;
    // Comes after crtMenu is set, because the back label's colour is chosen from it. A menu that
    // is no MenuBaseMain reaches the call as null and gets the standard back button.
    SetBackButtonFunction(dynamic_cast<MenuBaseMain*>(menu));
    if (menu) {
        bool wasInactive = !menu->ActiveSelf();
        if (previous) menusLeft.emplace_back(previous);
        // At the frame's end, once every tick box and caller of this frame is done.
        StartRoutine(ActivateMenuAtFrameEnd());
        return wasInactive;
    }
    if (previous) previous->SetActive(false);
    return true;
}

// Works on the state the frame ends with. Going from A to B to C in one frame queues two routines:
// the first opens C and closes A and B, the second finds nothing to do. Going back to A leaves A
// open, since the current menu is skipped in the list.
engine::Routine UIManager::ActivateMenuAtFrameEnd() {
    co_await engine::WaitForEndOfFrame{};
    if (MenuBase* menu = crtMenu.get(); menu && !menu->ActiveSelf()) menu->SetActive(true);
    // The list is emptied before any menu is switched off, so a menu left during these calls lands
    // in a fresh list for the next routine.
    std::vector<engine::Ref<MenuBase>> left;
    left.swap(menusLeft);
    for (const engine::Ref<MenuBase>& m : left)
        if (MenuBase* previous = m.get(); previous && previous != crtMenu.get() && previous->ActiveSelf())
            previous->SetActive(false);
}

// Swaps the current group and reports whether anything changed. The click is played here when
// nothing has to be opened, for null or an already active group; an inactive group only gets its
// SetActive. The new group opens before the old one closes.
bool UIManager::GoToGroup(ButtonsGroup* group) {
    if (crtGroup.get() == group) return false;
    ButtonsGroup* previous = crtGroup.get();
    prevGroup = previous;
    crtGroup = group;
    if (!group || group->ActiveSelf())
        PlayClickButtonSound();
    else
        group->SetActive(true);
    if (previous) {
        previous->SetActive(false);
        if (!group)
            if (engine::UICheckbox* start = previous->StartCheckbox.get()) start->SetChecked(false);
    }
    // A change of group ends the effect of a manual calibration, so the next resume may calibrate
    // again.
    recentCalibrated = false;
    return true;
}

// Turns a tick box's signed state into a menu change. 0 and -1 do nothing; -2 and below go back to
// the fallback menu by ticking its box, or close the current menu if there is no such box.
// StateMenuExternal ticks the menu's own box from code, and the remaining values open the menu
// directly.
void UIManager::GenericMenuActivation(int state, MenuBase* menu, MenuBase* fallbackMenu) {
    if (state == 0 || state == -1) return;
    if (state <= -2) {
        engine::UICheckbox* fallback = fallbackMenu ? fallbackMenu->GetMenuCheckbox() : nullptr;
        if (fallback) {
            fallback->SetChecked(true);
        } else {
            GoToMenu(nullptr);
            PlayClickButtonSound();
        }
        return;
    }
    if (state == StateMenuExternal) {
        if (engine::UICheckbox* box = menu ? menu->GetMenuCheckbox() : nullptr) box->SetChecked(true);
        return;
    }
    if (GoToMenu(menu)) {
        PlayClickButtonSound();
        RecordClickForAnalytics(menu);
    }
}

void UIManager::ActivateCoins(bool notEnoughFunds) {
    GenericMenuActivation(StateMenuExternal, CoinsMenu.get(), RelatedMenu());
    // Can be set after the activation call: GoToMenu leaves the switch-on to the frame's end, so
    // the flag is in place before the menu shows.
    if (notEnoughFunds)
        if (MenuCoins* coins = CoinsMenu.get()) coins->EnableNotEnoughFunds = true;
}

void UIManager::OnReturnToRelatedMenu() {
    GenericMenuActivation(-2, nullptr, RelatedMenu());
}

void UIManager::SetBackButtonFunction(MenuBaseMain* menu) {
    std::string function = "OnReturnToRelatedMenu", large = "BACK", small;
    // A menu with a back function of its own brings its texts too; the others return to the
    // related menu and name it in the small label, or read TO MENU when it has no name here.
    if (menu && !menu->BackFunction.empty()) {
        function = menu->BackFunction;
        large = menu->BackButtonTextLarge;
        small = menu->BackButtonTextSmall;
    } else {
        small = GetBackToMenuName();
        if (small.empty()) small = "TO MENU";
    }
    if (UIButtonMessage* back = BackButton.get()) back->functionName = function;
    engine::Color color = GetBackToMenuColor();
    if (engine::UILabel* label = BackLabelLarge.get()) {
        label->SetText(large);
        label->SetColor(color);
    }
    if (engine::UILabel* label = BackLabelSmall.get()) {
        label->SetText(small);
        label->SetColor(color);
    }
}

std::string UIManager::GetBackToMenuName() {
    MenuBase* related = RelatedMenu();
    if (!related) return {};
    if (related == static_cast<MenuBase*>(PauseMissionMenu.get())) return "TO PAUSE";
    if (related == static_cast<MenuBase*>(MissionsMenu.get())) return "TO LEVELS";
    if (related == static_cast<MenuBase*>(PrivacyPolicyMenu.get())) return "TO POLICY";
    return {};
}

engine::Color UIManager::GetBackToMenuColor() {
    MenuBase* crt = crtMenu.get();
    bool important = crt && (crt == static_cast<MenuBase*>(PauseMissionMenu.get()) ||
                             crt == static_cast<MenuBase*>(MapMenu.get()));
    return important ? ImportantColor : WarningColor;
}

void UIManager::RecordClickForAnalytics(MenuBase* menu) {
    TypeAnalyticsClicks type = TypeAnalyticsClicks::None;
    if (!menu)
        type = TypeAnalyticsClicks::None;
    else if (menu == static_cast<MenuBase*>(ControlsMenu.get()))
        type = TypeAnalyticsClicks::Controls;
    else if (menu == static_cast<MenuBase*>(SettingsMenu.get()))
        type = TypeAnalyticsClicks::Settings;
    else if (menu == static_cast<MenuBase*>(InfoMenu.get()))
        type = TypeAnalyticsClicks::Info;
    else if (menu == static_cast<MenuBase*>(CoinsMenu.get()))
        type = TypeAnalyticsClicks::Coins;
    else if (menu == static_cast<MenuBase*>(MissionsMenu.get()))
        type = TypeAnalyticsClicks::Missions;
    RecordClickForAnalytics(type);
}

void UIManager::RecordClickForAnalytics(TypeAnalyticsClicks typeClick) {
    // Each click type owns one character of analyticsClicks, a digit that stops at 9: '3' becomes
    // '4', '9' stays. A negative type turns into a huge index here and is dropped by the size
    // test.
    size_t i = static_cast<size_t>(typeClick);
    if (i >= analyticsClicks.size()) return;
    char& c = analyticsClicks[i];
    if (c >= '0' && c < '9') ++c;
}

void UIManager::OnCloseMsg() {
    GameObject* box = crtMessage.get();
    if (!box) return;
    ::AdsSystem* ads = AdsSystem.get();
    // Closing a box without an answer is itself an answer: the rate box counts as later, the GDPR
    // box passes -1 to the adverts, and the ATT box goes on to ShowATTDialog.
    if (box == MessageRate.get() && rated <= 0)
        RecordClickForAnalytics(TypeAnalyticsClicks::RateLater);
    else if (box == MessageGDPR.get() && ads)
        ads->SetGDPRConsentAndInit(-1);
    else if (box == MessageATT.get() && ads)
        ads->ShowATTDialog();
    box->SetActive(false);
    crtMessage = nullptr;
    PlayClickButtonSound();
}

void UIManager::OnCloseOneTimeVersionInfo() {
    ShowObject(OneTimeVersionInfo.get(), false);
}

void UIManager::ShowConsentMessage(GameObject* sender) {
    ::AdsSystem* ads = AdsSystem.get();
    crtMessage = ads && ads->UsesATT != 0 ? MessageATT : MessageGDPR;
    ShowObject(crtMessage.get(), true);
    if (sender) PlayClickButtonSound();
}

// A rated value above 0 ends the asking, 0 lets it ask and a negative one counts successes: after
// a prompt sets -3, the next two wins give -2 and -1 and no box, the third reaches 0 and may ask
// again.
bool UIManager::TryRate(bool missionSuccess) {
    if (!missionSuccess || rated > 0) return false;
    if (rated < 0) {
        // The countdown after a prompt closed unanswered: every third success asks again.
        ++rated;
        if (rated != 0) return false;
    }
    // Too early a mission stops here with rated at 0, so a later success tries again without a new
    // countdown.
    int idx = MissionsMng ? MissionsMng->FindMissionIdx() : -1;
    if (idx < BeginRateAtMissionIdx) return false;
    rated = -3;
    Settings::SetInt(GameRatedKey, rated);
    crtMessage = MessageRate;
    ShowObject(MessageRate.get(), true);
    return true;
}

// ---- The rewarded-ads box.

void UIManager::SetNumWings(int current, int total, int purchased) {
    Settings::SetInt(CurrentWingsKey, current);
    // A negative total or purchased leaves the stored number as it is; 0 is a real amount and is
    // written.
    if (total >= 0) Settings::SetInt(TotalWingsKey, total);
    if (purchased >= 0) Settings::SetInt(PurchasedWingsKey, purchased);
    if (MenuCoins* coins = CoinsMenu.get()) coins->ShowFunds(current);
}

bool UIManager::RefreshRewardedAdsMode() {
    return RewardedAds.RefreshMode(AdsSystem.get(), true);
}

void UIManager::AfterAdShown(::AdsSystem::AdType adType, int numWingsReward) {
    using AdType = ::AdsSystem::AdType;
    std::string smallText;
    if (adType == AdType::Rewarded) {
        ++analyticsAdsRewarded;
        smallText = "FROM REWARDED AD";
    } else if (adType == AdType::Video) {
        smallText = "FROM VIDEO AD";
        // A video without a reward of its own is treated as one advert of a pack: the block is
        // refreshed, the coins menu gets its offers back if the pack has ended, and the banner
        // tells how many are left, such as 2 ADS LEFT.
        if (numWingsReward == 0) {
            if (RefreshRewardedAdsMode())
                if (MenuCoins* coins = CoinsMenu.get()) coins->EnableDisableAdsPacksAndRegulars();
            int left = AdsSystem ? AdsSystem->SelPackCrtNumAds() : 0;
            if (left <= 0)
                RewardedAds.ShowAfterReward("ADS-PACK", "COMPLETED");
            else
                RewardedAds.ShowAfterReward(engine::Format("{0} ADS LEFT", left), "FROM ADS-PACK");
        }
        ++analyticsAdsVideo;
    } else {
        smallText = "FROM SKIPPABLE AD";
        ++analyticsAdsInters;
    }
    if (numWingsReward > 0)
        RewardedAds.ShowAfterReward(engine::Format("YOU GOT +{0}", numWingsReward), smallText);
}

void UIManager::SetAdsNetworkError(const std::string& errorText) {
    RewardedAds.EnableDisableInfoAdsNetwork(errorText);
}

void UIManager::LogAdsNetworkEvent(const std::string& eventText) {
    RewardedAds.LogAdsNetworkEvent(eventText);
}
