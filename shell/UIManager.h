// The central controller of the main scene: starts every manager in order, runs the menu mission behind
// the menus, owns the black cover used for fades, the loading box, the back button and the message boxes,
// answers the back and restart keys, advances the shared blink, and moves the game between the menus and
// a running mission.
#pragma once
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/math/Math.h"
#include "shell/AdsSystem.h"

enum class FFParamType : int;
class ButtonsGroup;
class FollowCams;
class MenuBase;
class MenuBaseMain;
class MenuBaseMissions;
class MenuBriefing;
class MenuCoins;
class MenuControls;
class MenuEndMission;
class MenuInfo;
class MenuMap;
class MenuPauseMission;
class MenuPrivacyPolicy;
class MenuSettings;
class Mission;
class MissionsManager;
class PanelGame;
class PanelMenus;
class UIButtonMessage;

namespace engine {
class AudioClip;
class AudioSource;
class UILabel;
class UISlider;
class UISprite;
class UITweener;
}  // namespace engine

class UIManager : public engine::Behaviour {
public:
    // The rewarded-ads box, placed on the coins menu or on the end-of-mission menu: the buttons to watch an
    // advert, the pack in progress, the networks' error or consent warning, the reward banner after each
    // advert, and the developer's advert log (in RewardedAdsContainer.cpp).
    struct RewardedAdsContainer {
        engine::Ref<engine::UITweener> AfterRewardTweener;  // its factor 0 is the hidden end
        engine::Ref<engine::UILabel> AfterRewardLargeLabel, AfterRewardSmallLabel;
        engine::Ref<engine::GameObject> Container;
        engine::Ref<engine::GameObject> SubContainerRewarded;
        std::vector<float> PosRewarded;  // x, y on the coins menu, then on the other menus
        engine::Ref<engine::GameObject> SubContainerOnePack;  // the single pack offer, off the coins menu
        engine::Ref<engine::GameObject> SubContainerCrtPack;  // the pack in progress
        std::vector<float> PosPack;
        engine::Ref<engine::UILabel> CrtPackLabel, RemainingLabel, NumAdsLabel, ButtonLabel;
        engine::Ref<engine::UISprite> LoadingBar;  // its parent shows while loading
        engine::Ref<engine::GameObject> InfoAdNetwork;
        engine::Ref<engine::UILabel> InfoAdNetworkLabel;
        std::vector<float> PosInfoAd;
        engine::Ref<engine::GameObject> LogAdNetwork;
        std::vector<engine::Ref<engine::UILabel>> LogAdNetworkLabels;  // in display order
        engine::Ref<engine::Transform> ToggleLogBttn;
        float BttnPosYCoinsMenu = 0, BttnPosYEndMenu = 0;

        template <class V>
        void Fields(V& v) {
            v("AfterRewardTweener", AfterRewardTweener);
            v("AfterRewardLargeLabel", AfterRewardLargeLabel);
            v("AfterRewardSmallLabel", AfterRewardSmallLabel);
            v("Container", Container);
            v("SubContainerRewarded", SubContainerRewarded);
            v("PosRewarded", PosRewarded);
            v("SubContainerOnePack", SubContainerOnePack);
            v("SubContainerCrtPack", SubContainerCrtPack);
            v("PosPack", PosPack);
            v("CrtPackLabel", CrtPackLabel);
            v("RemainingLabel", RemainingLabel);
            v("NumAdsLabel", NumAdsLabel);
            v("ButtonLabel", ButtonLabel);
            v("LoadingBar", LoadingBar);
            v("InfoAdNetwork", InfoAdNetwork);
            v("InfoAdNetworkLabel", InfoAdNetworkLabel);
            v("PosInfoAd", PosInfoAd);
            v("LogAdNetwork", LogAdNetwork);
            v("LogAdNetworkLabels", LogAdNetworkLabels);
            v("ToggleLogBttn", ToggleLogBttn);
            v("BttnPosYCoinsMenu", BttnPosYCoinsMenu);
            v("BttnPosYEndMenu", BttnPosYEndMenu);
        }

        static constexpr float ShowAfterRewardSeconds = 4;  // real time, so also at time scale 0
        static constexpr int ShowAfterRewardFrames = 10;    // before the banner comes in

        // The banner's two lines; it comes in after its frames and leaves after its seconds.
        void ShowAfterReward(const std::string& largeText, const std::string& smallText);
        // The banner's tween ended (it goes once at its hidden end), or a banner still waiting to come in is
        // dropped (forceHide).
        void AfterRewardTweenCompleted(bool forceHide);
        // Onto the menu (the coins menu uses the first pair of each position) or off the menu it sits on.
        void Reposition(MenuBase* onMenu, bool show, ::AdsSystem* adsSystem);
        // No text hides the information; a text shows it.
        void EnableDisableInfoAdsNetwork(const std::string& errorText);
        // Every frame (reset false) and on each change: the banner, then the pack block. True when a pack
        // has just ended.
        bool RefreshMode(::AdsSystem* adsSystem, bool reset);
        void ToggleAdsNetworkLog();
        // The oldest line goes to the end with the newest text; the log keeps one line per label.
        void LogAdsNetworkEvent(const std::string& eventText);
        MenuBase* Menu() const;
        bool BannerWaiting() const { return showAfterRewardNumUpdates > 0; }

        engine::Ref<MenuBase> menu;
        float showAfterRewardTimer = 0;
        int showAfterRewardNumUpdates = 0;
        int crtLogIndex = 0;  // number of the last log line
        // What the box shows, also where the scene gives it no label.
        std::string infoText, afterRewardLargeText, afterRewardSmallText;

    private:
        bool OnCoinsMenu() const;
        void RefreshPackBlock(::AdsSystem& adsSystem, bool reset);
    };

    enum class TypeAnalyticsClicks : int {
        Controls = 0,
        Settings = 1,
        Info = 2,
        Coins = 3,
        FreeFlight = 4,
        Missions = 5,
        Viewer = 6,
        RateNow = 7,
        RateLater = 8,
        RatedAlready = 9,
        None = 255
    };

    static constexpr int SizeSequence = 7;
    static constexpr int StateMenuExternal = 100;
    static constexpr const char* VersionKey = "PrevVer";
    static constexpr const char* GameRatedKey = "GameRated";

    // Authored.
    bool TestMouseTouch = false;    // developer switch: touch controls on a desktop too
    bool ResetVersionKey = false;   // developer switch: every start counts as the first of a new install
    float TestOpenLevelsMenu = -1;  // s; developer delays, 0 or less: off
    float TestOpenCoinsMenu = -1;
    // The hidden developer sequence: SizeSequence hot-spot numbers from 1 to 3.
    std::vector<int> DevSequenceCode{3, 1, 2, 2, 3, 1, 3};
    engine::Ref<FollowCams> Cams;
    engine::Ref<MissionsManager> MissionsMng;
    engine::Ref<::AdsSystem> AdsSystem;
    RewardedAdsContainer RewardedAds;
    engine::Ref<PanelGame> GamePanel;
    engine::Ref<PanelMenus> MenusPanel;
    engine::Ref<engine::UISprite> BlackCover;       // full-screen; its collider blocks touches while enabled
    engine::Ref<engine::GameObject> InitContainer;  // the loading box
    engine::Ref<engine::UILabel> InitLabel;
    engine::Ref<engine::GameObject> PrepRenderObject;  // exists for the first start only
    engine::Ref<UIButtonMessage> BackButton;
    engine::Ref<engine::UILabel> BackLabelLarge;
    engine::Ref<engine::UILabel> BackLabelSmall;
    engine::Ref<engine::GameObject> VersionUpdateInfo;
    engine::Ref<engine::UILabel> VersionLabel;
    engine::Ref<engine::UILabel> DeviceIdLabel;
    engine::Ref<engine::UILabel> OSLabel;
    engine::Ref<engine::UISlider> TimeScaleSlider;  // the free-flight speed
    engine::Ref<MenuBaseMissions> MissionsMenu;
    engine::Ref<MenuPauseMission> PauseMissionMenu;
    engine::Ref<MenuEndMission> EndMissionMenu;
    engine::Ref<MenuSettings> SettingsMenu;
    engine::Ref<MenuControls> ControlsMenu;
    engine::Ref<MenuCoins> CoinsMenu;
    engine::Ref<MenuMap> MapMenu;
    engine::Ref<MenuPrivacyPolicy> PrivacyPolicyMenu;
    engine::Ref<MenuInfo> InfoMenu;
    engine::Ref<MenuBriefing> BriefingMenu;
    engine::Ref<ButtonsGroup> MainBttns, SelectMissionBttns, PauseMissionBttns, EndMissionBttns,
        PrivacyPolicyBttns;
    engine::Ref<engine::GameObject> MessageQuit, MessageRateQuit, MessageRate;
    int BeginRateAtMissionIdx = 0;
    std::string StorePageURL = "market://details?id=org.islandflight.game";  // where rating the game leads
    engine::Ref<engine::GameObject> MessageUnlock;
    engine::Ref<engine::UILabel> TitleMessageUnlock, CostMessageUnlock;
    engine::Ref<engine::GameObject> MessageCantUnlock;
    engine::Ref<engine::UILabel> TitleMessageCantUnlock, LabelMessageCantUnlock;
    engine::Ref<engine::GameObject> MessageReimburse;
    engine::Ref<engine::UILabel> ValueMessageReimburse;
    engine::Ref<engine::GameObject> MessageGDPR, MessageATT;
    engine::Ref<engine::GameObject> OneTimeVersionInfo;  // the what-is-new box
    engine::Ref<engine::AudioClip> ButtonSound;
    float ButtonSoundVolumeSelf = 1;
    engine::Ref<engine::AudioClip> RollerSound;
    float RollerSoundVolumeSelf = 1;
    float SoundsPitch = 1.4f;
    static constexpr engine::Color DefaultWarningColor{1, 0.6f, 0, 1};
    static constexpr engine::Color DefaultImportantColor{0, 0.85f, 1, 1};
    engine::Color ImportantColor = DefaultImportantColor;  // a row just moved, the back button in a pause
    engine::Color WarningColor = DefaultWarningColor;      // disabled rows, the map marker's item

    // Named in UIManager.cpp, where the referenced types are complete.
    template <class V>
    void Fields(V& v);
    static void Messages(engine::MessageTable<UIManager>& m);
    // The menus' tick boxes and the message boxes' buttons (in UIManagerMenus.cpp).
    static void MenuMessages(engine::MessageTable<UIManager>& m);

    void Awake() override;
    void Start() override;
    void Update() override;

    // ---- Editions override these.
    virtual void OneTimeInitMenus(const std::string& prevVersion, int osVersion);
    virtual void UnlockFreeFlight() {}
    // Shows and stores the coin balances (plain); -1 leaves the total or bought one as it is. The coins menu
    // shows them once it comes; until then they are stored.
    void SetNumWings(int current, int total, int purchased);
    static constexpr const char* CurrentWingsKey = ::AdsSystem::ValCurentaKey;
    static constexpr const char* TotalWingsKey = ::AdsSystem::ValTotalaKey;
    static constexpr const char* PurchasedWingsKey = ::AdsSystem::ValCumparataKey;
    // Whether a free-flight item applies to the named vehicle (null: no mission record).
    virtual bool UseCustomItem(FFParamType itemType, const std::string* controllableName);
    virtual void ExecuteStartMenuMission();
    virtual void OnPause();
    virtual void OnRestart();
    virtual void OnReimburse();
    virtual std::string GetBackToMenuName();
    virtual engine::Color GetBackToMenuColor();

    // ---- Reads.
    bool IsDeepFadeOut() const;
    MenuBase* RelatedMenu() const;
    bool IsMissionOfType(int typeOfMission) const;
    std::string GetCrtMissionCode() const;
    // Always "API "; osVersion becomes the two-digit API level when the platform names one, -1 when the
    // platform cannot be asked, and is left alone otherwise.
    std::string GetOSVersion(int& osVersion) const;

    // ---- Settings reached from outside the settings menu.
    // The basic lesson's unit system, through the settings menu (its slider moved, the value stored).
    void SetUnitsMeasure(float sliderVal);
    // Re-anchors the menus and the game panel to a new side offset (UI units).
    void SetUISidesOffset(float newSidesOffset);

    // ---- Sounds (everyone else goes through Useful).
    void PlayClickButtonSound();
    void PlayRollerSound();

    // ---- Fades: black at once; before a new mission held until the start ends, otherwise a 1 s fade-in.
    void FadeOut(bool beforeNewMission);

    // ---- Mission start, pause, restart, quit.
    void ExecuteStartMission(std::string_view missionCode, bool inGame);
    void Step0BlackScreen();
    void Step1CleanupForNewMission();
    void Step2AttachUIToMission(Mission* mission);
    void Step3StartNewMission(bool inGame);
    // The game view with time running, or the menus (at time scale 1 in the main menu, else 0).
    void EnableDisableGame(bool enable, bool inMainMenu);
    void GoToGame(bool toGame);
    void OnPlay();
    void OnGoToMissions();
    void OnStart();
    void OnStartRegularMission(bool saveLastPlayed);
    void OnResume();
    void OnCalibrate();
    void OnTimeScaleChanged(float sliderVal);
    void OnGoToMainDirect();
    void OnGoToMain();
    void OnUnlockOrSkip();
    void OnQuit();
    void OnConfirmQuit();

    // ---- Menus, groups and message boxes.
    bool GoToMenu(MenuBase* menu);
    bool GoToGroup(ButtonsGroup* group);
    void GenericMenuActivation(int state, MenuBase* menu, MenuBase* fallbackMenu);
    void ActivateCoins(bool notEnoughFunds);
    void OnReturnToRelatedMenu();
    void SetBackButtonFunction(MenuBaseMain* menu);
    // The tick boxes of the menus report their state here (+-2 the player, +-1 code).
    void OnActivateSettings(int state);
    void OnActivateControls(int state);
    void OnActivateInfo(int state);
    void OnActivateCoins(int state);
    void OnActivateMissions(int state);
    void OnActivatePauseMission(int state);
    void OnActivateEndMission(int state);
    void OnActivateMap(int state);
    void OnActivatePrivacyPolicy(int state);
    void OnActivateBriefing(int state);
    void OnActivateNothing(int state);
    // Fills the briefing with the mission; unless populateOnly, opens it with the chooser to return to.
    void ActivateBriefing(Mission* mission, bool populateOnly);
    void ShowMessageUnlock(const std::string& itemCategory, const std::string& itemName, int unlockCost);
    void ShowMessageCantUnlock(const std::string& message);
    void ShowMessageUseDependency(const std::string& message);
    void ShowMessageReimburse(int unlockCost);
    void AfterReimbursement(int numWingsReimbursed);
    void OnPrivacyPolicy();
    // One tap on a hidden hot spot (1 the information menu's name, 2 the logo, 3 a side area).
    void AddDevSequenceItem(int item);
    void OnLogoClick();  // hot spot 2
    void OnSideClick();  // hot spot 3
    bool DevModeShown() const { return devModeShown; }
    // Opens the mission list, then the coins menu, after the developer delays of game time.
    engine::Routine TestingOpeningMenus();
    int DevSequenceLength() const { return crtIdxDevSequence; }
    bool RecentCalibrated() const { return recentCalibrated; }
    const std::array<int, SizeSequence>& DevSequence() const { return devSequence; }
    void RecordClickForAnalytics(MenuBase* menu);
    void RecordClickForAnalytics(TypeAnalyticsClicks typeClick);
    void OnCloseMsg();
    void OnCloseOneTimeVersionInfo();
    void ShowConsentMessage(engine::GameObject* sender);
    // Shows the rating prompt when it is due; only successes that reach the pause count.
    bool TryRate(bool missionSuccess);
    // ---- The consent box's and the rating prompt's buttons (in UIManagerPrompts.cpp).
    static void PromptMessages(engine::MessageTable<UIManager>& m);
    void OnGDPRFullConsent() { OnGDPRConsentType(3); }
    void OnGDPRPartialConsent() { OnGDPRConsentType(2); }
    void OnGDPRNoConsent() { OnGDPRConsentType(1); }
    // Stores the answer, starts the networks (or refreshes the second one's setting), reports the event.
    void OnGDPRConsentType(int gdprConsent);
    void OnATTNext();
    void OnRateNow();
    void OnAlreadyRated();
    void OnConfirmRateQuit();

    // ---- The rewarded-ads box.
    // True when an advert pack has just ended.
    bool RefreshRewardedAdsMode();
    // Counts a paid advert and shows the reward banner.
    void AfterAdShown(::AdsSystem::AdType adType, int numWingsReward);
    void SetAdsNetworkError(const std::string& errorText);
    void LogAdsNetworkEvent(const std::string& eventText);
    // The coins menu's packs (in UIManagerCoins.cpp): 500 coins for 4 adverts, 1000 for 6, 1500 for 8.
    void OnGet4AdsPack();
    void OnGet6AdsPack();
    void OnGet8AdsPack();
    void OnGetAdsPack(int numWings, int numAds);
    void OnShowAdsLog();
    void OnAfterRewardTweenComplete();
    static void CoinsMessages(engine::MessageTable<UIManager>& m);

    // ---- Run-time state, for the menus and tests.
    float FadeOutTime() const { return fadeOutTime; }
    bool IsStarting() const { return isStarting; }
    int ToShowAds() const { return toShowAds; }
    int Rated() const { return rated; }
    MenuBase* CrtMenu() const;
    MenuBase* PrevMenu() const;
    ButtonsGroup* CrtGroup() const;
    ButtonsGroup* NextGroup() const;
    engine::GameObject* CrtMessage() const { return crtMessage.get(); }
    engine::AudioSource* AudioSrc() const;
    const std::string& AnalyticsClicks() const { return analyticsClicks; }
    int AnalyticsNumStarts() const { return analyticsNumStarts; }
    int AnalyticsNumRestarts() const { return analyticsNumRestarts; }
    const std::string& AnalyticsLastMission() const { return analyticsLastMission; }
    int AnalyticsAdsInters() const { return analyticsAdsInters; }
    int AnalyticsAdsRewarded() const { return analyticsAdsRewarded; }
    int AnalyticsAdsVideo() const { return analyticsAdsVideo; }
    // Empty: the counters stay in memory.
    void SendFinalAnalytics() {}

    static constexpr float FadeHeld = -1;
    static constexpr float FadeInSeconds = 1;
    // A video advert shown as the fade-in begins keeps the screen black this much longer.
    static constexpr float FadeAdvertSeconds = 2;

protected:
    // For the editions: a video advert before the next start, the group that start ends in, the box closed.
    void QueueVideoAdvert() { toShowAds = 1; }
    void SetNextGroup(ButtonsGroup* group);
    void HideCrtMessage();

private:
    void LogCreation(int step, std::string_view what) const;
    void LogStartUp(int step, std::string_view what) const;
    void RefreshScreen();
    void HandleKeys();
    void StepFade(float dt);
    void ShowCover(bool show, float alpha);
    void EnableCoverBlocker(bool enable);
    void ShowLoadingBox(bool show);
    void ShowObject(engine::GameObject* obj, bool show);
    void PlayOneShot(engine::AudioClip* clip, float volumeSelf);
    bool GameShown() const;
    engine::Routine ActivateMenuAtFrameEnd();

    engine::Ref<MenuBase> crtMenu, prevMenu;
    // Every menu left since the last frame end: all of them hide there, not only the last one left.
    std::vector<engine::Ref<MenuBase>> menusLeft;
    engine::Ref<ButtonsGroup> crtGroup, prevGroup, nextGroup;
    engine::Ref<engine::GameObject> crtMessage;
    engine::Ref<engine::AudioSource> audioSrc;
    float fadeOutTime = 0;  // 0 no fade, above 0 seconds of fade-in left (the cover's alpha), -1 held
    bool isStarting = false;
    int toShowAds = 0;  // 0 none, 1 armed for the next start, 2 to show as the fade-in begins
    bool recentCalibrated = false;
    bool dontExecTimeScaleEvent = true;
    int rated = 0;
    int crtIdxDevSequence = 0;
    std::array<int, SizeSequence> devSequence{};
    bool devModeShown = false;
    int analyticsNumStarts = 0;
    int analyticsNumRestarts = 0;
    std::string analyticsLastMission;
    int analyticsAdsInters = 0, analyticsAdsRewarded = 0, analyticsAdsVideo = 0;
    std::string analyticsClicks = "0000000000-E";
};

ENGINE_ENUM(UIManager::TypeAnalyticsClicks, {"Controls", 0}, {"Settings", 1}, {"Info", 2}, {"Coins", 3},
            {"FreeFlight", 4}, {"Missions", 5}, {"Viewer", 6}, {"RateNow", 7}, {"RateLater", 8},
            {"RatedAlready", 9}, {"None", 255});
