// The game panel with one mode button per controllable of the mission (the player switches between
// aircraft, vehicle and person by tapping them), a sub-mode button offering a gun aircraft's weapon mode,
// and a drawer of control groups that never overlap on screen.
#pragma once
#include <string>
#include <vector>

#include "gameui/PanelGame.h"

namespace engine {
class TweenPosition;
class UICheckbox;
}  // namespace engine

class PanelMainGame : public PanelGame {
public:
    static constexpr int ModeButtonCount = 3;
    static constexpr int MaskLocations = 9;  // the screen places a group's mask speaks of
    static constexpr const char* WeaponModeText = "BRAKKOR";

    struct ModeButton {
        engine::Ref<engine::UICheckbox> Checkbox;  // the three form one radio group
        engine::Ref<engine::UILabel> Label;

        template <class V>
        void Fields(V& v) {
            v("Checkbox", Checkbox);
            v("Label", Label);
        }
        void SetActive(bool active, const std::string& text);
    };
    struct SubModeButton : ModeButton {
        int IdxParentModeButton = -1;  // -1: hidden
        MechanismType Type = nullptr;

        void SetActive(bool active, const std::string& text);
        void SetData(int idxParentModeButton, MechanismType mechanismType);
    };
    struct CtrlsGroup {
        engine::Ref<engine::UICheckbox> Checkbox;
        engine::Ref<engine::GameObject> Container;
        std::string MaskLocation;  // "1" where the group's controls sit, one character per place

        template <class V>
        void Fields(V& v) {
            v("Checkbox", Checkbox);
            v("Container", Container);
            v("MaskLocation", MaskLocation);
        }
    };
    // Whether two groups' controls would share a place on screen.
    static bool MasksOverlap(const std::string& a, const std::string& b);

    engine::Ref<engine::TweenPosition> ModesDrawer;
    std::vector<engine::Ref<engine::Transform>> ModesArrows;
    std::vector<ModeButton> ModeButtons;
    std::vector<SubModeButton> SubModeButtons;  // entry i belongs to mode button i
    engine::Ref<engine::TweenPosition> CtrlsDrawer;
    std::vector<engine::Ref<engine::Transform>> CtrlsArrows;
    std::vector<CtrlsGroup> CtrlsGroups;

    template <class V>
    void Fields(V& v);
    static void Messages(engine::MessageTable<PanelMainGame>& m);

    void OneTimeInit() override;
    void InitiateModesOnLinkToMission() override;
    void ExecuteChangeModeByPhysSystem(int controllableIdx, MechanismType mechanismType) override;

    // Checkbox states: positive checked, negative unchecked; 2 from a tap, 1 from code.
    void OnModeButton(int buttonIdx, int state);
    void OnSubModeButton(int buttonIdx, int state);
    void OnModeButtonOne(int state) { OnModeButton(0, state); }
    void OnModeButtonTwo(int state) { OnModeButton(1, state); }
    void OnModeButtonThree(int state) { OnModeButton(2, state); }
    void OnSubModeButtonOne(int state) { OnSubModeButton(0, state); }
    void OnSubModeButtonTwo(int state) { OnSubModeButton(1, state); }
    void OnSubModeButtonThree(int state) { OnSubModeButton(2, state); }
    void OnCtrlsGroup(int state);
    void OnExtendRetractModes();
    void OnExtendRetractCtrls();

protected:
    // Every controllable's warnings reach the warnings display.
    void ListenToAllWarnings();
};
