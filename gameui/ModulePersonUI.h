// The control module of the walking person: move, turn and zoom joysticks, the jump and parachute
// buttons, and the row of buttons and slider that the item in the person's reach offers.
#pragma once
#include <string>
#include <vector>

#include "gameui/ModuleGameUI.h"

namespace engine {
class UILabel;
}  // namespace engine

class ButtonGeneric;
class PersonInteraction;
class PersonPhysics;
class PersonUserInput;
class UIButtonMessage;
class VoFloatingJoystick;
class VoJoystick;

class ModulePersonUI : public ModuleGameUI {
public:
    // The slider value that means the row has no slider.
    static constexpr float NoSlider = -0.01f;
    // Added to the line that joins the row to the item's marker, so that they overlap.
    static constexpr float MainLineOverlap = 6;

    engine::Ref<VoFloatingJoystick> MoveJoystick;
    engine::Ref<VoFloatingJoystick> RotateJoystick;
    engine::Ref<VoJoystick> ZoomJoystick;
    engine::Ref<UIButtonMessage> JumpButton;
    engine::Ref<UIButtonMessage> ParachuteButton;
    engine::Ref<engine::Transform> InteractBack;
    engine::Ref<engine::UILabel> InteractTitle;
    std::vector<engine::Ref<ButtonGeneric>> InteractButtons;
    engine::Ref<VoJoystick> InteractSlider;  // a one-axis slider
    engine::Ref<engine::UILabel> InteractSliderLabel;
    engine::Ref<engine::GameObject> InteractLines;
    engine::Ref<engine::Transform> InteractMainLine;
    float InteractBackMinSize = 125;
    float InteractBackBorder = 14;
    float InteractSpacing = 10;

    template <class V>
    void Fields(V& v);
    static void Messages(engine::MessageTable<ModulePersonUI>& m);

    void LinkTo(engine::Component* mechanism, bool missionOver) override;
    void UpdateUI() override;

    // Pairs of (title, function) in order; with sliderVal above NoSlider the last pair is the slider's.
    // None: the row is cleared.
    void SetInteraction(PersonInteraction* interaction, float sliderVal,
                        const std::vector<std::string>& labelsAndFunctions);
    void EnableDisableParachuteMode(bool parachute);
    void ReceiveZoomInput(engine::Vector2 input);

    int CrtInteractItemUniqueId = -1;
    float CrtInteractItemDist = -1;
    PersonPhysics* Person() const { return person.get(); }

private:
    void ClearRow();
    float ButtonWidth() const;

    engine::Ref<PersonPhysics> person;
    engine::Ref<PersonUserInput> userInput;
    bool reportedTooManyActions = false;
};
