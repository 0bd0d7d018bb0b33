/*
 * Steps through a list of message boxes, one state change at most per frame, driven by Update. A
 * waiting box is tested against its enter conditions, a shown one against its exit conditions, and
 * leaving moves the index on until it becomes -1 and Update has nothing left to do. Conditions
 * read the wait clocks, the mission or the flown body; button handlers just record the press,
 * which the next evaluation picks up. Init has to come first, as it links module, panel and body
 * and starts the sequence. While a box is being read, Update also lowers the time scale and later
 * restores it.
 */
#include "missions/modules/Tutorial.h"

#include <algorithm>

#include "displays/WarningsDisplay.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Animation.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UITweener.h"
#include "flight/AircraftPhysics.h"
#include "flight/Controllable.h"
#include "gameui/UIButtonMessage.h"
#include "missions/Mission.h"
#include "missions/MissionsManager.h"
#include "missions/modules/ModTraining.h"

ENGINE_COMPONENT(Tutorial);

using engine::GameObject;
using engine::Time;
using CT = Tutorial::ConditionType;
using Cmp = Tutorial::ComparisonType;
using Op = Tutorial::OperatorType;

// Handlers are found by these strings, so a method can be renamed freely but its string must stay
// what the buttons and animation events send.
void Tutorial::Messages(engine::MessageTable<Tutorial>& m) {
    m.On("OnButtonPress", &Tutorial::OnButtonPress);
    m.On("OnButtonPress01", &Tutorial::OnButtonPress01);
    m.On("OnButtonPress02", &Tutorial::OnButtonPress02);
    m.On("OnButtonPress03", &Tutorial::OnButtonPress03);
    m.On("OnButtonPress04", &Tutorial::OnButtonPress04);
    m.On("OnButtonPress05", &Tutorial::OnButtonPress05);
    m.On("OnButtonPress06", &Tutorial::OnButtonPress06);
    m.On("OnButtonPress07", &Tutorial::OnButtonPress07);
    m.On("OnButtonPress08", &Tutorial::OnButtonPress08);
    m.On("OnButtonPress09", &Tutorial::OnButtonPress09);
    m.On("OnButtonPressFinish", &Tutorial::OnButtonPressFinish);
    m.On("OnAnimationEvent", &Tutorial::OnAnimationEvent);
}

// ---- Conditions.

bool Tutorial::Condition::Compare(float value) {
    // Cutting makes 99.9 compare as 99 and -0.5 as 0, so Equal with 0 holds for everything between
    // -1 and 1.
    const int v = static_cast<int>(value);  // toward zero
    bool holds = false;
    switch (Comp) {
        case Cmp::Smaller:
            holds = v < Value;
            break;
        case Cmp::SmallerEqual:
            holds = v <= Value;
            break;
        case Cmp::Equal:
            holds = v == Value;
            break;
        case Cmp::BiggerEqual:
            holds = v >= Value;
            break;
        case Cmp::Bigger:
            holds = v > Value;
            break;
        case Cmp::Countdown:
            // What is left is kept in the condition itself, so each test spends more of it: 1000
            // fed with 400 a frame goes to 600, 200, -200 and holds on the third test. A value
            // below 1 is cut to 0 and spends nothing.
            Value -= v;
            holds = Value <= 0;
            break;
        case Cmp::Always:
            return true;
        default:
            return false;
    }
    // The latch rewrites Comp, so the condition goes on holding after the flight value has fallen
    // back. It still needs a readable value, because EvaluateConditions calls Compare only when
    // ConditionValue succeeds.
    if (holds && (ToNext == Op::AndToAlways || ToNext == Op::OrToAlways)) Comp = Cmp::Always;
    return holds;
}

// The switches are ordered by what a type needs: first clocks and mission, which work without a
// body, then any PhysSystem, and last an AircraftPhysics. A false return makes the condition fail
// without reaching Compare, so a Countdown spends nothing on that frame.
bool Tutorial::ConditionValue(ConditionType type, bool enter, float& value) const {
    const PhysSystem* body = physSystem.get();
    // The cast of a null body gives null as well, so the checks further down cover both cases.
    const auto* aircraft = dynamic_cast<const AircraftPhysics*>(body);
    switch (type) {
        case CT::TimeWait_ms:
            // The clocks count seconds, so a wait of 1.5 is compared as 1500.
            value = (enter ? timeWaitEnter : timeWaitExit) * 1000;
            return true;
        case CT::Checkpoint_id: {
            const Mission* mission = mod ? mod->OwnMission() : nullptr;
            // Without a module, or with one that has no mission, the current mission is asked
            // instead.
            if (!mission) mission = Useful::UseCrtMission();
            const Checkpoint* cp = mission ? mission->FirstCrtCheckpoint() : nullptr;
            if (!cp) return false;
            value = static_cast<float>(cp->Id);
            return true;
        }
        case CT::Checkpoints_reached: {
            const MissionsManager* manager = Useful::UseMissionsMng.get();
            if (!manager) return false;
            value = static_cast<float>(manager->NumCheckpointsReached);
            return true;
        }
        default:
            break;
    }
    if (!body) return false;
    switch (type) {
        case CT::SpeedFwd_kmh:
            value = body->ForwardSpeed() * Useful::MStoKMH;
            return true;
        case CT::Speed_kmh:
            value = body->Velo() * Useful::MStoKMH;
            return true;
        case CT::GndDist_m:
            value = body->GroundDist();
            return true;
        case CT::Heading_deg:
            value = body->Heading();
            return true;
        // The distance of this frame, for a Countdown.
        case CT::DistTraveled_mm:
            // At 30 m/s and a frame of 0.02 s this is 600. In metres it would be 0.6, which
            // Compare would cut to 0, and the Countdown would not move.
            value = body->Velo() * Time::deltaTime() * 1000;
            return true;
        default:
            break;
    }
    if (!aircraft) return false;
    switch (type) {
        case CT::Altitude_m:
            value = aircraft->Altitude;
            return true;
        case CT::Throttle_percent:
            value = aircraft->Throttle * 100;
            return true;
        case CT::Gear_0_1:
            value = static_cast<float>(aircraft->GearStateByAnimation());
            return true;
        case CT::Brakes_0_1:
            value = aircraft->BrakesInput > 0.5f ? 1.0f : 0.0f;
            return true;
        case CT::AutoBrakes_0_1:
            value = aircraft->AutoBrakes ? 1.0f : 0.0f;
            return true;
        case CT::Reversers_0_1:
            value = aircraft->Reversers() ? 1.0f : 0.0f;
            return true;
        case CT::AllEnginesActive_0_1:
            // Passed on as a ratio: Compare cuts 0.5 to 0, so anything short of 1 reads as not all
            // active.
            value = aircraft->EnginesActiveRatio;
            return true;
        case CT::Pitch_angle:
            // Radians to degrees: 0.5 becomes 28.6 and is compared as 28.
            value = aircraft->PitchAngle * 57.29578f;
            return true;
        case CT::Roll_angle:
            value = aircraft->RollAngle * 57.29578f;
            return true;
        case CT::YawInput_percent:
            value = aircraft->YawInput * 100;
            return true;
        case CT::PitchInput_percent:
            value = aircraft->PitchInputRaw * 100;
            return true;
        case CT::RollInput_percent:
            value = aircraft->RollInputRaw * 100;
            return true;
        default:
            return false;
    }
}

// A press sticks to the box until Deactivate clears it, so the button condition goes on holding
// while the box's other conditions are still open.
bool Tutorial::IsButtonPressed(TutorialBox& box) {
    bool pressed = box.buttonPressed;
    if (!pressed && !ForMobiles)
        pressed = engine::Input::GetKeyDown(engine::KeyCode::Return) ||
                  engine::Input::GetKeyDown(engine::KeyCode::KeypadEnter);
    // The recorded button counts for this box only if it is the message box itself or a direct
    // child of it, so a press left over from a different message box doesn't match.
    if (!pressed && lastButtonPressed && box.MessageBox) {
        engine::Transform* boxTr = box.MessageBox->transform();
        engine::Transform* bttnTr = lastButtonPressed->transform();
        pressed = bttnTr == boxTr || bttnTr->parent() == boxTr;
    }
    if (pressed) {
        // On a shown box, zero sends Update into its full speed branch, so the game speeds up
        // again even if other exit conditions keep the box open.
        box.SlowDown = 0;
        box.buttonPressed = true;
    }
    return pressed;
}

// Conditions are joined strictly from left to right, without precedence: A or B and C means (A or
// B) and C. An empty list is true. There is no early exit, so Countdowns are spent and latches set
// even when the result is already decided.
bool Tutorial::EvaluateConditions(TutorialBox& box, bool enter) {
    bool result = true;
    Op joinPrev = Op::And;  // the first condition is joined with AND
    for (Condition& c : enter ? box.EnterConditions : box.ExitConditions) {
        const bool joinOr = joinPrev == Op::Or || joinPrev == Op::OrToAlways;
        // Saved before the branch below can skip the condition, so a skipped one still decides how
        // its successor is joined.
        joinPrev = c.ToNext;
        bool g = false;
        if (c.Type == CT::Button) {
            if (IsButtonPressed(box) && box.Interaction == InteractionType::ContinueAndLinger) {
                // The lingering box slides aside and stays; its button no longer decides.
                if (GameObject* bttn = lastButtonPressed.get(); bttn && bttn->activeSelf()) {
                    // Hiding the button also marks the step as done: activeSelf is false on later
                    // frames, so the tween starts once.
                    bttn->SetActive(false);
                    if (box.MessageBox)
                        if (auto* tween = box.MessageBox->GetComponent<engine::TweenPosition>())
                            tween->PlayForward();
                }
                // The result so far is left as it was, so the remaining exit conditions decide.
                // With the button as the sole condition the result is true and the box leaves at
                // once.
                continue;
            }
            g = box.buttonPressed;
        } else {
            float value = 0;
            g = ConditionValue(c.Type, enter, value) && c.Compare(value);
        }
        result = joinOr ? (result || g) : (result && g);
    }
    return result;
}

// ---- Boxes.

engine::UILabel* Tutorial::TutorialBox::GetMessageLabel() const {
    if (!MessageBox) return nullptr;
    for (engine::Transform* child : MessageBox->transform()->children())
        if (child->gameObject()->name() == NameInfoTextLabel) return child->GetComponent<engine::UILabel>();
    return nullptr;
}

void Tutorial::TutorialBox::ForceExitConditions() {
    // TimeWait_ms can be read without a body or a mission, so together with Always this holds in
    // every situation. The authored exit conditions are replaced for good.
    ExitConditions = {Condition{CT::TimeWait_ms, Cmp::Always, 0, Op::And}};
}

void Tutorial::TutorialBox::Activate(Tutorial& tutorial) {
    // Starts at 1 and is counted up by Update to 1.2, so the slow-down sets in about 0.2 s after
    // the box appears. It can't start at 0, which Update takes as no slow-down.
    SlowDown = Interaction == InteractionType::NoSlowdown ? 0 : SlowDownStartCountTime;
    if (GameObject* box = MessageBox.get()) {
        box->SetActive(true);
        for (UIButtonMessage* sender : box->GetComponentsInChildren<UIButtonMessage>(true))
            sender->target = tutorial.gameObject();
        if (engine::UILabel* label = GetMessageLabel())
            label->SetText(Useful::ReplaceSpeedAndFarDist(label->text));
    }
    ShowHideUIBlocks(tutorial, false);
}

void Tutorial::TutorialBox::Deactivate(Tutorial& tutorial, bool resetCtrls) {
    if (MessageBox) MessageBox->SetActive(false);
    // Passed as true only from OnDestroy. A box that leaves in the normal sequence keeps its
    // control blocks as it switched them, until a later box changes them.
    if (resetCtrls) ShowHideUIBlocks(tutorial, true);
    buttonPressed = false;
}

// Blocks listed before _Switch_ are shown, those after it follow reset. A list of A, _Switch_, B
// thus shows A and hides B on activation, and shows both on a reset.
void Tutorial::TutorialBox::ShowHideUIBlocks(Tutorial& tutorial, bool reset) {
    PanelGame* panel = tutorial.gamePanel.get();
    if (!panel) return;
    bool show = true;
    for (PanelGame::UIBlock block : ShowHideCtrls) {
        if (block == PanelGame::UIBlock::_Switch_) {
            show = reset;
            continue;
        }
        // A negative value becomes a very large index, so the one upper bound test below covers
        // both ends.
        const auto idx = static_cast<size_t>(block);
        if (idx < panel->UIBlocks.size())
            if (GameObject* go = panel->UIBlocks[idx].get()) go->SetActive(show);
    }
}

// ---- The sequence.

void Tutorial::Init(ModTraining* module, PanelGame* panel, Controllable* controllable) {
    mod = module;
    gamePanel = panel;
    // With no controllable the body is null: conditions on flight values stay false, while clocks,
    // buttons and checkpoints still work.
    physSystem = controllable ? controllable->GetPhysSystem() : nullptr;
    ownAnimation = GetComponent<engine::Animation>();
    AdjustAnchors();
    // The panel leaves its control blocks to the boxes from now on.
    if (controllable) controllable->SetStateUI(ControlStatusUI::Managed);
    IsOn = true;
    GameObject* receiver = module ? module->gameObject() : nullptr;
    for (TutorialBox& box : SequenceBoxes) {
        // All boxes are hidden up front, as one may have been left visible; the control blocks are
        // not touched yet.
        box.Deactivate(*this, false);
        if (!box.EventReceiver.IsInactive()) box.EventReceiver.ReceiverObject = receiver;
    }
    crtBoxIdx = SequenceBoxes.empty() ? -1 : 0;
    crtBoxOn = false;
    timeWaitEnter = timeWaitExit = 0;
    lastButtonPressed = nullptr;
}

void Tutorial::AdjustAnchors() {
    PanelGame* panel = gamePanel.get();
    if (!panel) return;
    for (engine::Transform* child : transform()->children()) {
        const std::string& n = child->gameObject()->name();
        engine::Transform* anchor = n == "Anchor-Left"    ? panel->AnchorLeft.get()
                                    : n == "Anchor-Right" ? panel->AnchorRight.get()
                                                          : nullptr;
        if (!anchor) continue;
        engine::Vector3 p = child->localPosition();
        // Just x follows the panel's anchor; the child keeps its own height and depth.
        p.x = anchor->localPosition().x;
        child->SetLocalPosition(p);
    }
}

Tutorial::TutorialBox* Tutorial::CurrentBox() {
    if (crtBoxIdx < 0 || crtBoxIdx >= static_cast<int>(SequenceBoxes.size())) return nullptr;
    return &SequenceBoxes[static_cast<size_t>(crtBoxIdx)];
}

void Tutorial::GoToNextBox() {
    ++crtBoxIdx;
    if (crtBoxIdx >= static_cast<int>(SequenceBoxes.size())) crtBoxIdx = -1;
}

void Tutorial::StopBoxAnimation() {
    if (ownAnimation && !animStateName.empty()) ownAnimation->Stop(animStateName);
    animStateName.clear();
}

void Tutorial::Update() {
    TutorialBox* box = IsOn ? CurrentBox() : nullptr;
    const float timeScale = Time::timeScale();
    // A time scale of 0 freezes the sequence with its clocks, and ruling it out here keeps the
    // division by timeScale further down finite.
    if (!box || timeScale <= 0) return;
    const float dt = Useful::RealDT();
    int direction = 1;
    if (!crtBoxOn) {
        timeWaitEnter += dt;
        // While the box waits, its exit conditions are tested as well on each frame the enter
        // conditions fail. An exit Countdown can therefore be spent before the box is seen, and a
        // box with no exit conditions is skipped on the first such frame.
        if (EvaluateConditions(*box, true)) {
            box->Activate(*this);
            timeWaitExit = 0;
            crtBoxOn = true;
            // A box is animated only if the Animation has a state named like its message box.
            if (ownAnimation && box->MessageBox && ownAnimation->GetState(box->MessageBox->name()))
                animStateName = box->MessageBox->name();
        } else if (EvaluateConditions(*box, false)) {
            // Already done: skipped unseen, its blocks still switched and its message still sent.
            box->ShowHideUIBlocks(*this, false);
            box->EventReceiver.SendMessage(gameObject());
            timeWaitEnter = 0;
            GoToNextBox();
        }
    } else {
        timeWaitExit += dt;
        if (EvaluateConditions(*box, false)) {
            // Sent before Deactivate, so the receiver still finds the box shown and its press
            // recorded.
            box->EventReceiver.SendMessage(box, gameObject());
            box->Deactivate(*this, false);
            if (box->InteractionParam == InteractParamPlaySound)
                Useful::UseWarningMessage(static_cast<int>(WarningsDisplay::WarnType::Success));
            crtBoxOn = false;
            GoToNextBox();
            timeWaitEnter = timeWaitExit = 0;
            StopBoxAnimation();
        } else {
            if (box->SlowDown <= 0) {
                direction = 1;
            } else if (box->SlowDown < SlowDownEndCountTime) {
                box->SlowDown += dt;
                direction = 1;
            } else {
                direction = -1;
            }
            if (engine::AnimationState* state = ownAnimation && !animStateName.empty()
                                                    ? ownAnimation->GetState(animStateName)
                                                    : nullptr) {
                if (!ownAnimation->IsPlaying(animStateName)) ownAnimation->Play(animStateName);
                // Set on each frame because the time scale moves; at 0.2 the speed is 5.
                state->speed = 1 / timeScale;  // real speed in slow motion
            }
            if (direction < 0 && timeScale > SlowedDownTimeScale) {
                // At 2 per second the way from 1 to 0.2 takes 0.4 s, and the clamp stops the last
                // step from going below 0.2.
                Time::SetTimeScale(
                    std::clamp(timeScale - dt * SlowedDownTimeScaleSpeed, SlowedDownTimeScale, 1.0f));
                return;
            }
        }
    }
    // Full speed returns in one step, not gradually. This also runs on the frame a box leaves, so
    // the last box doesn't leave the game slowed.
    if (direction > 0 && timeScale < 1) Time::SetTimeScale(1);
}

void Tutorial::OnDestroy() {
    if (Useful::IsApplicationQuitting()) return;
    for (TutorialBox& box : SequenceBoxes) box.Deactivate(*this, true);
}

// ---- Buttons and animation events.

void Tutorial::OnButtonPress(GameObject* button) {
    lastButtonPressed = button;
    Useful::PlayClickButtonSound();
}

void Tutorial::OnButtonPressNumbered(GameObject* button, int idx) {
    // Recorded first, so the module can already find the button through LastButtonPressed when it
    // handles the event.
    OnButtonPress(button);
    if (ModTraining* m = mod.get()) m->ExecuteButtonEvent(idx);
}

void Tutorial::OnButtonPressFinish(GameObject* button) {
    lastButtonPressed = button;
    if (ModTraining* m = mod.get()) m->ExecuteButtonEvent(IdxBttnEventFinishTutorial);
}

void Tutorial::OnAnimationEvent(int idx) {
    if (ModTraining* m = mod.get()) m->ExecuteAnimationEvent(idx);
}
