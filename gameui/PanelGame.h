// The game panel: links the control modules to what the player controls in the running mission and
// switches gameplay off and on around pauses and menus. The modules themselves come later; this holds the
// mission link and the control-state rules they rely on.
#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/math/Math.h"
#include "flight/ControlStatusUI.h"
#include "shell/MenuBase.h"

namespace engine {
struct TypeInfo;
}

class FollowCams;
class MarkersDisplay;
class MessageDisplay;
class Mission;
class PhysSystem;
class WarningsDisplay;

class PanelGame : public MenuBase {
public:
    enum class UIMode : int { Play = 0, EndSuccess = 1, EndFailure = 2, CutScene = 3 };

    // Set once the displays exist; named in data files when their types are registered.
    engine::Ref<WarningsDisplay> WarnDisplay;
    engine::Ref<MarkersDisplay> MarkDisplay;
    engine::Ref<MessageDisplay> MsgDisplay;        // the panel's own when unset
    engine::Ref<engine::GameObject> SubPanel;      // the play view
    engine::Ref<engine::GameObject> EndContainer;  // the end-of-mission view
    engine::Color ColorSelected = engine::Color::white;
    engine::Color ColorWarning = engine::Color::yellow;
    engine::Color ColorBad = engine::Color::red;

    template <class V>
    void Fields(V& v) {
        v("SubPanel", SubPanel);
        v("EndContainer", EndContainer);
        v("ColorSelected", ColorSelected);
        v("ColorWarning", ColorWarning);
        v("ColorBad", ColorBad);
    }

    engine::UICheckbox* GetMenuCheckbox() override { return nullptr; }
    // Called by the UI manager when it starts; the panel registers here, not when created.
    virtual void OneTimeInit();

    // Attach to a mission, or detach with none. Menu and viewer missions only get the camera on their body.
    void LinkToMission(Mission* mission);
    // Hands control to entry idxControllable of the mission's controllables (-1: keep the current one);
    // a mechanism type hands it to that component (an AI pilot, an aiming controller) instead of the player.
    // False when the panel does not stay linked (menu and viewer missions).
    bool LinkToControllable(int idxControllable, const engine::TypeInfo* mechanismType);
    void EnableDisableGameplay(bool enable, bool inMainMenu, bool adjustCamera);
    void EnableDisableGameUI(UIMode mode);

    Mission* LinkedMission() const;
    bool HasBeenLinkedToMission() const { return mission.object() != nullptr; }
    UIMode CrtUIMode() const { return uiMode; }
    // The body the player steers directly: the current controllable's until remote control comes.
    PhysSystem* GetDirectCtrlPhys() const;

protected:
    engine::Ref<Mission> mission;
    engine::Ref<FollowCams> cams;
    ControlStatus inputPrevState = ControlStatus::Paused;
    UIMode uiMode = UIMode::Play;
};

ENGINE_ENUM(PanelGame::UIMode, {"Play", 0}, {"EndSuccess", 1}, {"EndFailure", 2}, {"CutScene", 3});
