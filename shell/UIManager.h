// The central controller of the main scene: starts every manager in order, runs the menu mission behind
// the menus, owns the black cover used for fades and the loading box, and takes part in every mission
// start.
#pragma once
#include <string>
#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/math/Math.h"

enum class FFParamType : int;
class FollowCams;
class Mission;
class MissionsManager;
class PanelGame;

namespace engine {
class UISprite;
}

class UIManager : public engine::Behaviour {
public:
    // Authored.
    bool TestMouseTouch = false;  // developer switch: touch controls on a desktop too
    engine::Ref<FollowCams> Cams;
    engine::Ref<MissionsManager> MissionsMng;
    engine::Ref<PanelGame> GamePanel;
    engine::Ref<engine::UISprite> BlackCover;       // full-screen; its collider blocks touches while shown
    engine::Ref<engine::GameObject> InitContainer;  // the loading box
    static constexpr engine::Color DefaultWarningColor{1, 0.6f, 0, 1};
    static constexpr engine::Color DefaultImportantColor{0, 0.85f, 1, 1};
    engine::Color WarningColor = DefaultWarningColor;      // disabled rows, the map marker's item
    engine::Color ImportantColor = DefaultImportantColor;  // a row just moved

    // Named in UIManager.cpp, where the referenced types are complete.
    template <class V>
    void Fields(V& v);

    void Awake() override;
    void Start() override;
    void Update() override;

    // Whether a free-flight item applies to the named vehicle (null: no mission record); the common
    // manager always answers true.
    virtual bool UseCustomItem(FFParamType itemType, const std::string* controllableName);

    // Mission start: the missions manager's staged start runs as a routine on this component.
    virtual void ExecuteStartMenuMission();
    void ExecuteStartMission(std::string_view missionCode, bool inGame);
    void Step0BlackScreen();
    void Step1CleanupForNewMission();
    void Step2AttachUIToMission(Mission* mission);
    void Step3StartNewMission(bool inGame);
    // The game view with time running, or the menus (at time scale 1 in the main menu, else 0).
    void EnableDisableGame(bool enable, bool inMainMenu);
    void GoToGame(bool toGame);
    // Black at once; before a new mission it is held, otherwise it fades in over a second.
    void FadeOut(bool beforeNewMission);

    // 0 no fade, above 0 seconds of fade-in left (also the cover's alpha), -1 held black.
    float FadeOutTime() const { return fadeOutTime; }
    bool IsGameShown() const { return gameShown; }

    static constexpr float FadeHeld = -1;
    static constexpr float FadeInSeconds = 1;

private:
    void RefreshScreen();
    void ShowCover(bool show, float alpha);
    void ShowLoadingBox(bool show);
    void StepFade(float dt);

    float fadeOutTime = 0;
    bool gameShown = false;
};
