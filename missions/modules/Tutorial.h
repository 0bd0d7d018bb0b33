// The instruction boxes of a flying lesson, shown one at a time: each waits for its enter conditions,
// shows its message and switches blocks of the game panel's controls, slows the game while the player
// reads, and leaves when its exit conditions hold, telling the lesson's module by the message it names.
#pragma once
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "foundation/Useful.h"
#include "gameui/PanelGame.h"

namespace engine {
class Animation;
class AnimationState;
class UILabel;
}  // namespace engine

class Controllable;
class ModTraining;
class PhysSystem;

class Tutorial : public engine::Behaviour {
public:
    enum class InteractionType : int { NoSlowdown = 0, ContinueAndExit = 1, ContinueAndLinger = 2 };
    enum class ConditionType : int {
        Button = 0,
        TimeWait_ms = 20,
        Checkpoint_id = 50,
        Checkpoints_reached = 51,
        SpeedFwd_kmh = 79,
        Speed_kmh = 80,
        Altitude_m = 81,
        GndDist_m = 82,
        Heading_deg = 83,
        DistTraveled_mm = 84,
        Throttle_percent = 120,
        Gear_0_1 = 121,
        Brakes_0_1 = 122,
        AutoBrakes_0_1 = 123,
        Reversers_0_1 = 124,
        AllEnginesActive_0_1 = 140,
        Pitch_angle = 160,
        Roll_angle = 161,
        YawInput_percent = 162,
        PitchInput_percent = 163,
        RollInput_percent = 164,
    };
    enum class ComparisonType : int {
        Smaller = -2,
        SmallerEqual = -1,
        Equal = 0,
        BiggerEqual = 1,
        Bigger = 2,
        Countdown = 3,  // Value is used up by what is compared; true once it is spent
        Always = 10,
    };
    // How a condition joins the next one; the "ToAlways" kinds latch a condition once it holds.
    enum class OperatorType : int { And = 0, AndToAlways = 1, Or = 10, OrToAlways = 11 };

    struct Condition {
        ConditionType Type = ConditionType::Button;
        ComparisonType Comp = ComparisonType::Equal;
        int Value = 0;
        OperatorType ToNext = OperatorType::And;

        template <class V>
        void Fields(V& v) {
            v("Type", Type);
            v("Comp", Comp);
            v("Value", Value);
            v("ToNext", ToNext);
        }
        // Compared as a whole number (fractions cut toward zero); a Countdown spends Value.
        bool Compare(float value);
    };

    struct TutorialBox {
        engine::Ref<engine::GameObject> MessageBox;
        InteractionType Interaction = InteractionType::NoSlowdown;
        float InteractionParam = 0;  // InteractParamPlaySound: the success sound when done
        Useful::EventReceivers EventReceiver;
        std::vector<PanelGame::UIBlock> ShowHideCtrls;  // shown, then after _Switch_ hidden
        std::vector<Condition> EnterConditions;
        std::vector<Condition> ExitConditions;
        float SlowDown = 0;          // run time: the slow-down counter
        bool buttonPressed = false;  // run time

        template <class V>
        void Fields(V& v) {
            v("MessageBox", MessageBox);
            v("Interaction", Interaction);
            v("InteractionParam", InteractionParam);
            v("EventReceiver", EventReceiver);
            v("ShowHideCtrls", ShowHideCtrls);
            v("EnterConditions", EnterConditions);
            v("ExitConditions", ExitConditions);
        }

        engine::UILabel* GetMessageLabel() const;
        // The box leaves on the next frame it is tested.
        void ForceExitConditions();
        void Activate(Tutorial& tutorial);
        void Deactivate(Tutorial& tutorial, bool resetCtrls);
        void ShowHideUIBlocks(Tutorial& tutorial, bool reset);
    };

    static constexpr int IdxBttnEventFinishTutorial = 1000;
    static constexpr float SlowedDownTimeScale = 0.2f;
    static constexpr float SlowedDownTimeScaleSpeed = 2;
    static constexpr float SlowDownStartCountTime = 1;
    static constexpr float SlowDownEndCountTime = 1.2f;
    static constexpr float InteractParamPlaySound = 1;
    static constexpr const char* NameInfoTextLabel = "MessageLabel";

    // Authored.
    int TutorialIdx = 0;
    bool ForMobiles = true;  // false: Return and keypad Enter also press a box's button
    std::vector<TutorialBox> SequenceBoxes;

    template <class V>
    void Fields(V& v) {
        v("TutorialIdx", TutorialIdx);
        v("ForMobiles", ForMobiles);
        v("SequenceBoxes", SequenceBoxes);
    }
    static void Messages(engine::MessageTable<Tutorial>& m);

    // Run time.
    bool IsOn = false;

    // The module that owns it, the panel whose blocks it switches, and the body the player flies.
    void Init(ModTraining* module, PanelGame* panel, Controllable* controllable);
    void AdjustAnchors();
    void Update() override;
    void OnDestroy() override;

    TutorialBox* CurrentBox();
    int CurrentBoxIdx() const { return crtBoxIdx; }
    bool CurrentBoxOn() const { return crtBoxOn; }
    float TimeWaitEnter() const { return timeWaitEnter; }
    float TimeWaitExit() const { return timeWaitExit; }
    PanelGame* GamePanel() const { return gamePanel.get(); }
    engine::GameObject* LastButtonPressed() const { return lastButtonPressed.get(); }

    // The boxes' buttons, reached by name with the button's object.
    void OnButtonPress(engine::GameObject* button);
    void OnButtonPressNumbered(engine::GameObject* button, int idx);
    void OnButtonPress01(engine::GameObject* b) { OnButtonPressNumbered(b, 1); }
    void OnButtonPress02(engine::GameObject* b) { OnButtonPressNumbered(b, 2); }
    void OnButtonPress03(engine::GameObject* b) { OnButtonPressNumbered(b, 3); }
    void OnButtonPress04(engine::GameObject* b) { OnButtonPressNumbered(b, 4); }
    void OnButtonPress05(engine::GameObject* b) { OnButtonPressNumbered(b, 5); }
    void OnButtonPress06(engine::GameObject* b) { OnButtonPressNumbered(b, 6); }
    void OnButtonPress07(engine::GameObject* b) { OnButtonPressNumbered(b, 7); }
    void OnButtonPress08(engine::GameObject* b) { OnButtonPressNumbered(b, 8); }
    void OnButtonPress09(engine::GameObject* b) { OnButtonPressNumbered(b, 9); }
    void OnButtonPressFinish(engine::GameObject* button);
    // The tutorial's own animations.
    void OnAnimationEvent(int idx);

    // The truth of a box's enter (or exit) conditions this frame.
    bool EvaluateConditions(TutorialBox& box, bool enter);

private:
    bool IsButtonPressed(TutorialBox& box);
    // The flight value a condition compares; false when it has none (no aircraft, no checkpoint).
    bool ConditionValue(ConditionType type, bool enter, float& value) const;
    void GoToNextBox();
    void StopBoxAnimation();

    int crtBoxIdx = -1;
    bool crtBoxOn = false;
    float timeWaitEnter = 0, timeWaitExit = 0;
    engine::Ref<ModTraining> mod;
    engine::Ref<PanelGame> gamePanel;
    engine::Ref<PhysSystem> physSystem;
    engine::Ref<engine::Animation> ownAnimation;
    std::string animStateName;  // the running box animation, empty without
    engine::Ref<engine::GameObject> lastButtonPressed;
};

ENGINE_ENUM(Tutorial::InteractionType, {"NoSlowdown", 0}, {"ContinueAndExit", 1}, {"ContinueAndLinger", 2});
ENGINE_ENUM(Tutorial::ConditionType, {"Button", 0}, {"TimeWait_ms", 20}, {"Checkpoint_id", 50},
            {"Checkpoints_reached", 51}, {"SpeedFwd_kmh", 79}, {"Speed_kmh", 80}, {"Altitude_m", 81},
            {"GndDist_m", 82}, {"Heading_deg", 83}, {"DistTraveled_mm", 84}, {"Throttle_percent", 120},
            {"Gear_0_1", 121}, {"Brakes_0_1", 122}, {"AutoBrakes_0_1", 123}, {"Reversers_0_1", 124},
            {"AllEnginesActive_0_1", 140}, {"Pitch_angle", 160}, {"Roll_angle", 161},
            {"YawInput_percent", 162}, {"PitchInput_percent", 163}, {"RollInput_percent", 164});
ENGINE_ENUM(Tutorial::ComparisonType, {"Smaller", -2}, {"SmallerEqual", -1}, {"Equal", 0}, {"BiggerEqual", 1},
            {"Bigger", 2}, {"Countdown", 3}, {"Always", 10});
ENGINE_ENUM(Tutorial::OperatorType, {"And", 0}, {"AndToAlways", 1}, {"Or", 10}, {"OrToAlways", 11});
