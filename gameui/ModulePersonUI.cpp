/*
 * Connects the walking person's controls and lays out the row of actions for the item in reach.
 * LinkTo clears the old row, points the controls at the new person and starts with the jump
 * button; UpdateUI then swaps jump for parachute according to the fall. SetInteraction turns pairs
 * of strings into buttons and an optional slider, sizes the background and joining line to fit,
 * and hands the widgets it used back to the PersonInteraction. A negative CrtInteractItemUniqueId
 * means that the row is already clear.
 */
#include "gameui/ModulePersonUI.h"

#include <algorithm>
#include <cmath>

#include "displays/FollowCams.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIWidget.h"
#include "flight/Parachute.h"
#include "flight/VoFloatingJoystick.h"
#include "flight/VoJoystick.h"
#include "foundation/Useful.h"
#include "gameui/ButtonGeneric.h"
#include "gameui/UIButtonMessage.h"
#include "ground/PersonInteraction.h"
#include "ground/PersonPhysics.h"
#include "ground/PersonUserInput.h"

ENGINE_COMPONENT(ModulePersonUI);

using Mechanism = PanelGame::UIMechanism;

template <class V>
void ModulePersonUI::Fields(V& v) {
    ModuleGameUI::Fields(v);
    v("MoveJoystick", MoveJoystick);
    v("RotateJoystick", RotateJoystick);
    v("ZoomJoystick", ZoomJoystick);
    v("JumpButton", JumpButton);
    v("ParachuteButton", ParachuteButton);
    v("InteractBack", InteractBack);
    v("InteractTitle", InteractTitle);
    v("InteractButtons", InteractButtons);
    v("InteractSlider", InteractSlider);
    v("InteractSliderLabel", InteractSliderLabel);
    v("InteractLines", InteractLines);
    v("InteractMainLine", InteractMainLine);
    v("InteractBackMinSize", InteractBackMinSize);
    v("InteractBackBorder", InteractBackBorder);
    v("InteractSpacing", InteractSpacing);
}
template void ModulePersonUI::Fields(engine::FieldVisitor&);

void ModulePersonUI::Messages(engine::MessageTable<ModulePersonUI>& m) {
    m.On("ReceiveZoomInput", &ModulePersonUI::ReceiveZoomInput);
}

namespace {

void Show(engine::Component* c, bool show) {
    if (c) c->gameObject()->SetActive(show);
}

// Moves along x only, so the height and depth set in the layout survive.
void SetLocalX(engine::Transform* t, float x) {
    if (!t) return;
    engine::Vector3 p = t->localPosition();
    p.x = x;
    t->SetLocalPosition(p);
}

// Objects without a widget count as zero wide, so they add nothing but spacing to the row.
float WidgetWidth(const engine::GameObject& go) {
    const auto* w = go.GetComponent<engine::UIWidget>();
    return w ? w->localSize().x : 0;
}

}  // namespace

void ModulePersonUI::LinkTo(engine::Component* mechanism, bool /*missionOver*/) {
    // Only a mechanism that is itself a PersonPhysics is accepted; anything else leaves person
    // null, and the rest of the method then works as an unlink.
    person = mechanism ? mechanism->As<PersonPhysics>() : nullptr;
    // Clears the row that the previous person's item may have left, before the containers are
    // hidden.
    SetInteraction(nullptr, -1, {});
    ShowContainers(false);
    PersonPhysics* p = person.get();
    userInput = nullptr;
    if (p) {
        SetCurrentUIMechanism(Mechanism::PersonControl, false);
        ShowContainers(true);
        userInput = p->GetComponent<PersonUserInput>();
        if (PersonUserInput* input = userInput.get(); input && JumpButton)
            input->LinkAuxCommandToButton("Jump", JumpButton->gameObject(), "OnClick");
        FollowCams* cams = GetCams();
        // The thumb takes the zoom level the camera already has, so the joystick and the view
        // agree from the start.
        if (VoJoystick* zoom = ZoomJoystick.get(); zoom && cams)
            zoom->CalculateAndSetThumbPos(0, cams->CrtRelativeFOVPerson(), false);
    }
    engine::GameObject* target = p ? p->gameObject() : nullptr;
    // Without touch controls the move joystick is given no receiver and both floating joysticks
    // hide their sprites. The turn joystick still gets the person as its receiver, below, in
    // either case.
    if (Useful::UseTouchControls) {
        if (VoFloatingJoystick* move = MoveJoystick.get()) move->eventReceiver = target;
    } else {
        if (VoFloatingJoystick* move = MoveJoystick.get()) move->ShowHideSprites(false);
        if (VoFloatingJoystick* turn = RotateJoystick.get()) turn->ShowHideSprites(false);
    }
    if (VoFloatingJoystick* turn = RotateJoystick.get()) turn->eventReceiver = target;
    if (UIButtonMessage* jump = JumpButton.get()) jump->target = target;
    if (UIButtonMessage* chute = ParachuteButton.get()) chute->target = target;
    EnableDisableParachuteMode(false);
}

// Shows one of the two buttons and hides the other.
void ModulePersonUI::EnableDisableParachuteMode(bool parachute) {
    Show(JumpButton.get(), !parachute);
    Show(ParachuteButton.get(), parachute);
}

void ModulePersonUI::UpdateUI() {
    PersonPhysics* p = person.get();
    if (!p) return;
    PersonUserInput* input = userInput.get();
    // Once in parachute mode the deploy button goes away, and the early return leaves the jump
    // button as it was.
    if (input && input->InParachuteMode()) {
        Show(ParachuteButton.get(), false);
        return;
    }
    // Falling free fast enough for the canopy to open: the jump button gives way to the parachute's.
    const Parachute* chute = input ? input->Parachute.get() : nullptr;
    // The zero used without a parachute never opens anything, since the condition below tests
    // chute first.
    const float minFall = chute ? chute->MinFallSpeedForDeploy : 0;
    // Downward speed is negative y, hence the minus sign: with a minimum of 10, a velocity of -12
    // shows the parachute button and -8 keeps the jump button. Standing on a proxy collider keeps
    // the jump button whatever the speed.
    EnableDisableParachuteMode(chute && !p->IsOnProxyCollider() && -p->Velocity().y >= minFall);
}

void ModulePersonUI::ReceiveZoomInput(engine::Vector2 input) {
    if (FollowCams* cams = GetCams()) cams->FOVSliderPersonZoom(input.y);
}

// One width serves the whole row, taken from the first button that has a first sprite or, failing
// that, a collider. A button with neither is passed over, and 0 is returned if none has a size.
float ModulePersonUI::ButtonWidth() const {
    for (const auto& ref : InteractButtons) {
        const ButtonGeneric* b = ref.get();
        if (!b) continue;
        if (!b->Sprites.empty() && b->Sprites[0]) return b->Sprites[0]->localSize().x;
        if (const engine::BoxCollider* c = b->BttnCollider.get()) return c->size().x;
    }
    return 0;
}

void ModulePersonUI::ClearRow() {
    // Back to the value that marks an empty row, so that repeated calls of SetInteraction with no
    // interaction do no further work.
    CrtInteractItemUniqueId = -1;
    CrtInteractItemDist = -1;
    Show(InteractBack.get(), false);
    Show(InteractTitle.get(), false);
    Show(InteractSlider.get(), false);
    if (engine::GameObject* lines = InteractLines.get()) lines->SetActive(false);
    for (const auto& ref : InteractButtons)
        if (ButtonGeneric* b = ref.get()) b->SetInteraction(nullptr, "", "");
}

// Labels sit at even indices and function names at the odd index after them. The row is laid out
// from left to right with s as the running width, which later sizes the background, the title and
// the joining line.
void ModulePersonUI::SetInteraction(PersonInteraction* interaction, float sliderVal,
                                    const std::vector<std::string>& labelsAndFunctions) {
    if (!interaction) {
        if (CrtInteractItemUniqueId >= 0) ClearRow();
        return;
    }
    CrtInteractItemUniqueId = interaction->SelectedItemUniqueId;
    CrtInteractItemDist = interaction->distSelectedItem;
    // The interaction's list is emptied first and refilled below with just the buttons now in use,
    // so none from an earlier selection lingers.
    interaction->Buttons.clear();
    engine::GameObject* itemObject = interaction->gameObject();

    const size_t pairs = labelsAndFunctions.size() / 2;
    // A slider value of 0 is above NoSlider and so still shows a slider; the -1 passed by LinkTo
    // would not.
    const bool hasSlider = sliderVal > NoSlider && pairs > 0;
    const size_t asked = pairs - (hasSlider ? 1 : 0);
    // Eight strings with a slider make four pairs, of which three ask for buttons; a row of two
    // buttons then shows two. The surplus is logged once for this module, not at each selection.
    const size_t shown = std::min(asked, InteractButtons.size());
    if (asked > shown && !reportedTooManyActions) {
        reportedTooManyActions = true;
        engine::Log::Debug("ModulePersonUI: {} offers {} actions, the row shows {}", interaction->name(),
                           asked, shown);
    }
    const float w = ButtonWidth();
    float s = InteractSpacing;
    for (size_t i = 0; i < InteractButtons.size(); ++i) {
        ButtonGeneric* b = InteractButtons[i].get();
        if (!b) continue;
        if (i >= shown) {
            b->SetInteraction(nullptr, "", "");
            continue;
        }
        interaction->Buttons.emplace_back(b);
        b->SetInteraction(itemObject, labelsAndFunctions[2 * i + 1], labelsAndFunctions[2 * i]);
        // Placed by its centre: with a width of 50 and a spacing of 10, the first button sits at
        // 35 and leaves s at 70, the second at 95 and leaves 130.
        SetLocalX(b->transform(), w / 2 + s);
        s += w + InteractSpacing;
    }

    VoJoystick* slider = InteractSlider.get();
    if (hasSlider && slider) {
        // The last pair belongs to the slider: with three pairs its label is at index 4 and its
        // function at 5.
        const std::string& label = labelsAndFunctions[2 * pairs - 2];
        const std::string& function = labelsAndFunctions[2 * pairs - 1];
        interaction->Slider = slider;
        // Set without a receiver, so that placing it sends nothing.
        slider->eventReceiver = nullptr;
        slider->gameObject()->SetActive(true);
        slider->SetEnabled(true);
        slider->CalculateAndSetThumbPos(sliderVal, 0, false);
        slider->eventReceiver = itemObject;
        slider->functionName = function;
        if (engine::UILabel* l = InteractSliderLabel.get()) l->SetText(label);
        SetLocalX(slider->transform(), s + InteractSpacing);
        // Continuing from s = 130 with a slider 100 wide, its x is 140 and s becomes 260.
        s += InteractSpacing + WidgetWidth(*slider->gameObject()) + 2 * InteractSpacing;
    } else {
        Show(slider, false);
        // A lone button gets the minimum background width and is centred in it, at 62.5 for the
        // default 125. The count of one also guarantees that slot 0 exists.
        if (shown == 1) {
            s = InteractBackMinSize;
            if (ButtonGeneric* only = InteractButtons[0].get()) SetLocalX(only->transform(), s / 2);
        }
    }

    if (engine::Transform* back = InteractBack.get()) {
        back->gameObject()->SetActive(true);
        engine::Vector3 scale = back->localScale();
        // The background's x scale serves as its width, so a lone button gives 125 + 14 = 139.
        scale.x = s + InteractBackBorder;
        back->SetLocalScale(scale);
    }
    if (engine::UILabel* title = InteractTitle.get()) {
        title->gameObject()->SetActive(true);
        title->SetText(interaction->SelectedItemTitle);
        SetLocalX(title->transform(), s / 2);
    }
    engine::GameObject* lines = InteractLines.get();
    if (engine::Transform* main = InteractMainLine.get(); main && lines && InteractBack) {
        const engine::Transform* space = lines->transform();
        // Both ends are converted into the space of the lines object, so the gap is measured in
        // the units of the row's own widths.
        const float mainX = space->InverseTransformPoint(main->position()).x;
        const float backX = space->InverseTransformPoint(InteractBack->position()).x;
        engine::Vector3 scale = main->localScale();
        // The line fills what the background leaves of the gap, plus the overlap: a gap of 300
        // with s = 130 gives 300 - 144 + 6 = 162.
        scale.x = std::fabs(mainX - backX) - (s + InteractBackBorder) + MainLineOverlap;
        main->SetLocalScale(scale);
    }
    if (lines) {
        interaction->Lines = lines;
        lines->SetActive(true);
    }
}
