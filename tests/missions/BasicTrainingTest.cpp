// The first flying lesson: the controls it locks and frees from its boxes' messages, where it places a
// series of gates, its button events, the sensitivity slider, the coloured numbered items and the finish.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "displays/WarningsDisplay.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/store/Settings.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UILabel.h"
#include "flight/AircraftPhysics.h"
#include "flight/AircraftUserInput.h"
#include "foundation/RealDTUpdate.h"
#include "missions/Mission.h"
#include "missions/MissionsManager.h"
#include "missions/checkpoints/CheckpointNormal.h"
#include "missions/checkpoints/CheckpointTrigger.h"
#include "missions/modules/ModBasicTraining.h"
#include "missions/modules/TrainingControls.h"
#include "missions/modules/Tutorial.h"
#include "tests/flight/WarningsPanel.h"
#include "tests/support/TempSettingsStore.h"
#include "tests/support/UsefulSettingsGuard.h"
#include "world/WorldContainer.h"

using namespace engine;
using Trig = CheckpointTrigger::TriggerType;

namespace {

// Runs a flying lesson against a hand-built mission, an inactive aircraft and a small tutorial
// template, without flying anything. The fixture makes the surroundings; a test adds the
// checkpoints it needs, calls Lesson to prepare the module, then drives it through messages,
// button events or frames. Results are read from the aircraft's control limits, the checkpoints,
// the warnings panel and the static settings in Useful. Because those settings and the time scale
// are shared by the whole process, the fixture holds guards and resets the scale when it goes.
constexpr float kDt = 0.02f;

class BasicTrainingTest : public ::testing::Test {
protected:
    BasicTrainingTest() {
        world.MakeCurrent();
        world.Create("Time")->AddComponent<RealDTUpdate>();
        world.Create("Island")->AddComponent<WorldContainer>();  // the world's zero at 0
        manager = world.Create("Missions")->AddComponent<MissionsManager>();
        // A static, so each fixture has to point it at its own manager before the lesson is made.
        Useful::UseMissionsMng = manager;
        mission = world.Create("T-09", manager->transform())->AddComponent<Mission>();
        mission->MissionCode = "T-09";
        mission->OneTimeInit(manager, nullptr);
        manager->CrtMission = mission;
        plane = world.Create("Plane");
        plane->SetActive(false);  // placed by hand; nothing flies
        aircraft = plane->AddComponent<AircraftPhysics>();
        input = plane->AddComponent<AircraftUserInput>();
        input->ExplicitInit();
        mission->SetCrtControllable(input);
        // A tutorial template with one box and a hidden slider, as a lesson's would be.
        tutorialTpl = world.CreateAsset("TutorialTpl");
        auto* t = tutorialTpl->AddComponent<Tutorial>();
        GameObject* box = world.CreateAsset("Box", tutorialTpl->transform());
        world.CreateAsset(Tutorial::NameInfoTextLabel, box->transform())->AddComponent<UILabel>();
        Tutorial::TutorialBox b;
        b.MessageBox = box;
        // One condition: the button value must equal 1.
        b.ExitConditions = {{Tutorial::ConditionType::Button, Tutorial::ComparisonType::Equal, 1,
                             Tutorial::OperatorType::And}};
        t->SequenceBoxes.push_back(b);
        GameObject* sliderParent = world.CreateAsset("Sensitivity", tutorialTpl->transform());
        // Hidden in the template, so the lesson has to search inactive children to find the slider
        // and has to switch this parent on to show it.
        sliderParent->SetActive(false);
        world.CreateAsset("Slider", sliderParent->transform())->AddComponent<UISlider>();
    }
    // One test sets the static time scale to 0; resetting it here also covers a test that stops
    // early on a failed assertion.
    ~BasicTrainingTest() override { Time::SetTimeScale(1); }

    CheckpointTrigger* Trigger(int id) {
        // Made under the mission, where Lesson's LoadCheckpoints collects it, so triggers and
        // gates have to be created before Lesson is called.
        auto* cp =
            world.Create("Cp" + std::to_string(id), mission->transform())->AddComponent<CheckpointTrigger>();
        cp->Id = id;
        cp->Visible = false;
        cp->Trigger = Trig::External;
        return cp;
    }
    CheckpointNormal* Gate(int id, const Vector3& pos, float headingDeg) {
        auto* cp =
            world.Create("Cp" + std::to_string(id), mission->transform())->AddComponent<CheckpointNormal>();
        cp->Id = id;
        // The heading turns about the vertical axis: 0 faces along +Z and 90 along +X.
        cp->transform()->SetPositionAndRotation(pos, Quaternion::Euler(0, headingDeg, 0));
        return cp;
    }
    // The data and the template are set before PrepareBeforeMission, which reads them. The ids in
    // the data may name no checkpoint: several tests pass "1; 2; 3" without making any and still
    // get a working lesson.
    ModBasicTraining* Lesson(const std::string& data) {
        mission->LoadCheckpoints();
        Mission::MsObj record(5, "Lesson");
        record.Params = {{Mission::MsTypeParam::ModMissionData, data}};
        auto* mod = world.Create("Lesson")->AddComponent<ModBasicTraining>();
        mod->PrefabTutorial = tutorialTpl;
        mod->PrepareBeforeMission(mission, record);
        return mod;
    }
    int Limit() const { return static_cast<int>(input->Limited()); }

    // The members below take this world, so it has to be declared first; they are then built after
    // it and destroyed before it. The constructor's body runs once they all exist.
    World world;
    testsupport::TempSettingsStore store{world};
    testsupport::UsefulSettingsGuard guard;
    flighttest::WarningsPanel panel{world};
    MissionsManager* manager = nullptr;
    Mission* mission = nullptr;
    GameObject* plane = nullptr;
    AircraftPhysics* aircraft = nullptr;
    AircraftUserInput* input = nullptr;
    GameObject* tutorialTpl = nullptr;
};

TEST_F(BasicTrainingTest, TheBoxesMessagesLockAndFreeTheControlsStepByStep) {
    ModBasicTraining* lesson = Lesson("1; 2; 3");
    EXPECT_EQ(Limit(), 7) << "every control locked at the start";
    // 600 km/h divided by 3.6 is about 166.7 m/s.
    EXPECT_NEAR(aircraft->WantedSpeed(), 600 / 3.6f, 1e-3f) << "the authored speed is held";
    ASSERT_NE(lesson->GetTutorial(), nullptr);
    EXPECT_EQ(lesson->GetTutorial()->transform()->parent(), panel.panel->transform()) << "under the panel";
    struct Step {
        const char* message;
        int limit;
    };
    // Each message sets the whole mask instead of clearing one bit of the last: pitch leaves 7 - 2
    // = 5, then roll gives 7 - 1 = 6, not 4, and yaw gives 7 - 4 = 3.
    const Step steps[] = {{"OnEnablePitchControl", 5}, {"OnEnableRollControl", 6},
                          {"OnEnableYawControl", 3},   {"OnEnableFullControl", 0},
                          {"OnDisableAllControls", 7}, {"OnSetMixedControlMethod", 0}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.message);
        lesson->gameObject()->SendMessage(s.message);
        EXPECT_EQ(Limit(), s.limit);
    }
}

TEST_F(BasicTrainingTest, ASeriesGoesAheadOfTheAircraftWithinTheAltitudesAndKeepsItsShape) {
    CheckpointTrigger* s1 = Trigger(1);
    CheckpointTrigger* s2 = Trigger(2);
    Gate(3, {0, 100, 0}, 0);
    Gate(4, {100, 150, 1000}, 30);  // 100 right, 50 up, 1000 on, turned 30 degrees
    ModBasicTraining* lesson = Lesson("1; 2; 3; 4\r\n");
    ASSERT_EQ(lesson->Series().size(), 1u);
    struct Case {
        const char* name;
        float height;
        float pitchUpDeg;  // nose up
        float gateHeight;
        float gateAhead;  // horizontally, along the heading
    };
    // The gate's height is that of a point 1000 m along the nose, held between 2500 and 6500; its
    // horizontal distance is 1000 m plus the height difference to the aircraft. Climbing at 60
    // degrees from 7000, the point lies at about 7866, so the gate goes to 6500 and 1000 + 500 =
    // 1500 ahead. Vertical from 4000 gives 5000 and 1000 + 1000 = 2000.
    const Case cases[] = {
        {"level at 2000 m: up to the lowest altitude", 2000, 0, 2500, 1500},
        {"climbing steeply at 7000 m: down to the highest", 7000, 60, 6500, 1500},
        {"level at 4000 m: straight ahead", 4000, 0, 4000, 1000},
        // Straight up the heading is the one the aircraft's back faces away from.
        {"vertical at 4000 m: ahead along the heading it climbs from", 4000, 90, 5000, 2000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set back each round, since the call below settles both; without this the later rounds
        // would pass on the first round's result.
        s1->Trigger = s2->Trigger = Trig::External;
        // Heading 90 (east).
        plane->transform()->SetPositionAndRotation({500, c.height, -200},
                                                   Quaternion::Euler(-c.pitchUpDeg, 90, 0));
        lesson->OnEnableCheckpoints();
        EXPECT_EQ(s1->Trigger, Trig::ExternalReached);
        EXPECT_EQ(s2->Trigger, Trig::ExternalReached);
        const Transform* g1 = mission->GetCheckpoint(3)->transform();
        EXPECT_NEAR(g1->position().y, c.gateHeight, 0.01f);
        EXPECT_NEAR(g1->position().x - 500, c.gateAhead, 0.01f);
        EXPECT_NEAR(g1->position().z, -200, 0.01f);
        EXPECT_NEAR(Vector3::Angle(g1->forward(), Vector3::right), 0, 0.01f) << "faces along the heading";
        // The second gate where it stood from the first: 100 right (south now), 50 up, 1000 on.
        const Transform* g2 = mission->GetCheckpoint(4)->transform();
        // From the second round on, the gates start where the round before left them, so this also
        // shows that repeated placing keeps the shape.
        const Vector3 rel = g2->position() - g1->position();
        EXPECT_NEAR(rel.x, 1000, 0.05f);
        EXPECT_NEAR(rel.y, 50, 0.05f);
        EXPECT_NEAR(rel.z, -100, 0.05f);
        // The second gate was authored 30 degrees off the first, which now heads 90, so 90 + 30 =
        // 120.
        EXPECT_NEAR(Useful::GetVectorHeading(g2->forward()), 120, 0.05f);
    }
    lesson->OnEnableFinalCheckpoints();  // no second series: nothing
}

TEST_F(BasicTrainingTest, ButtonEventsSetUnitsAndPitchAndTheControlMethodOnlyWithTouch) {
    ModBasicTraining* lesson = Lesson("1; 2; 3");
    struct Case {
        int event;
        Useful::UnitsStandard units;
    };
    // Metric comes last because the stored value checked after the loop is the one from the final
    // event.
    for (const Case& c : {Case{2, Useful::UnitsStandard::Aviation}, Case{3, Useful::UnitsStandard::Imperial},
                          Case{1, Useful::UnitsStandard::Metric}}) {
        lesson->ExecuteButtonEvent(c.event);
        EXPECT_EQ(Useful::UnitsMeasureStandard, c.units) << "event " << c.event;
    }
    EXPECT_FLOAT_EQ(Settings::GetFloat(TrainingControls::UnitsMeasureKey, -1), 0) << "stored for the menus";
    lesson->ExecuteButtonEvent(5);
    EXPECT_TRUE(Useful::PitchInvert);
    // The default of -1 is neither stored value, so a key that was not written cannot pass as 1
    // here or as 0 below.
    EXPECT_EQ(Settings::GetInt(TrainingControls::PitchInvertKey, -1), 1);
    lesson->ExecuteButtonEvent(6);
    EXPECT_FALSE(Useful::PitchInvert);
    EXPECT_EQ(Settings::GetInt(TrainingControls::PitchInvertKey, -1), 0);

    // Without touch controls the methods change nothing, not even the custom preset.
    Useful::UseTouchControls = false;
    // A known starting value, so a method applied in spite of the missing touch controls would
    // show as a change.
    Useful::RollInputType = Useful::MobileControlMethod::Joystick;
    for (int e : {4, 7, 8}) lesson->ExecuteButtonEvent(e);
    EXPECT_EQ(Useful::RollInputType, Useful::MobileControlMethod::Joystick);
    EXPECT_FALSE(Settings::HasKey(TrainingControls::CustomPresetAKey));
    EXPECT_EQ(lesson->IdxSensitivity(), 0);
    // With touch: 8 applies the mixed preset and shows its remembered sensitivity; 4 first keeps the
    // player's own settings in custom preset A.
    Useful::UseTouchControls = true;
    lesson->ExecuteButtonEvent(8);
    const TrainingControls::Preset& mixed = TrainingControls::GetPreset(TrainingControls::IdxMixedPreset);
    EXPECT_EQ(Useful::PitchOutputType, mixed.PitchOutputType);
    EXPECT_FLOAT_EQ(Useful::RollSensitivity, mixed.RollSensitivity);
    EXPECT_EQ(lesson->IdxSensitivity(), 1);
    lesson->ExecuteButtonEvent(4);
    EXPECT_TRUE(Settings::HasKey(TrainingControls::CustomPresetAKey));
    EXPECT_FLOAT_EQ(Useful::RollSensitivity,
                    TrainingControls::GetPreset(TrainingControls::IdxBeginnerPreset).RollSensitivity);
}

TEST_F(BasicTrainingTest, TheSliderSetByCodeNeverCallsItsHandlerAndShowsTheMeanAfterAPause) {
    ModBasicTraining* lesson = Lesson("1; 2; 3");
    UISlider* slider = lesson->SensitivitySlider();
    ASSERT_NE(slider, nullptr) << "found among inactive children";
    // The mean of these two is 0.3, the base for the drag further down.
    Useful::RollSensitivity = 0.2f;
    Useful::PitchSensitivity = 0.4f;
    lesson->OnEnablePitchControl();
    EXPECT_TRUE(slider->transform()->parent()->gameObject()->activeSelf()) << "its parent shows";
    // Enabling pitch shows the beginner preset's average on the slider, while the player's own 0.2
    // and 0.4 stay in force.
    const float beginner =
        TrainingControls::GetPreset(TrainingControls::IdxBeginnerPreset).AverageRollPitchSense();
    EXPECT_NEAR(slider->value(), beginner, 1e-5f);
    for (int i = 0; i < 3; ++i) world.Frame(kDt);  // the slider also tells its value when it first shows
    EXPECT_FLOAT_EQ(Useful::RollSensitivity, 0.2f) << "set by code: the handler does nothing";
    EXPECT_FLOAT_EQ(Useful::PitchSensitivity, 0.4f);
    // The player drags it to 0.15, half the mean of 0.3: both halve.
    slider->SetValue(0.15f);
    // The handler scales both by the new value over their current mean, 0.15 / 0.3 = 0.5, which
    // keeps their ratio: 0.2 becomes 0.1 and 0.4 becomes 0.2.
    EXPECT_NEAR(Useful::RollSensitivity, 0.1f, 1e-5f);
    EXPECT_NEAR(Useful::PitchSensitivity, 0.2f, 1e-5f);
    EXPECT_NEAR(lesson->Sensitivity(0), 0.15f, 1e-5f);
    // Paused, the controls menu sets other values; the first running frame shows their mean.
    Time::SetTimeScale(0);
    // A paused frame before the values change, so the lesson has seen the pause when the menu's
    // values arrive.
    world.Frame(kDt);
    Useful::RollSensitivity = 0.6f;
    Useful::PitchSensitivity = 0.8f;
    world.Frame(kDt);
    EXPECT_NEAR(slider->value(), 0.15f, 1e-5f) << "not while paused";
    Time::SetTimeScale(1);
    world.Frame(kDt);
    // The mean of 0.6 and 0.8 is 0.7.
    EXPECT_NEAR(slider->value(), 0.7f, 1e-5f);
    EXPECT_NEAR(lesson->Sensitivity(0), 0.7f, 1e-5f);
    EXPECT_FLOAT_EQ(Useful::RollSensitivity, 0.6f) << "showing it changed nothing";
}

TEST_F(BasicTrainingTest, AnimationEventsRecolourTheNumberedItems) {
    const std::string text = "[FFFFFF]1 units [FFFFFF]2 pitch [FFFFFF]3 gates";
    struct Case {
        int idx;
        const char* expected;
    };
    // An index does not simply colour the items up to it: 3 turns items 2 and 3 green but leaves 1
    // white. With 0, or an index no item has, such as 7, every item goes white.
    const Case cases[] = {
        {1, "[00FF00]1 units [FFFFFF]2 pitch [FFFFFF]3 gates"},
        {2, "[FFFFFF]1 units [00FF00]2 pitch [FFFFFF]3 gates"},
        {3, "[FFFFFF]1 units [00FF00]2 pitch [00FF00]3 gates"},
        {0, "[FFFFFF]1 units [FFFFFF]2 pitch [FFFFFF]3 gates"},
        {7, "[FFFFFF]1 units [FFFFFF]2 pitch [FFFFFF]3 gates"},
    };
    for (const Case& c : cases) EXPECT_EQ(ModBasicTraining::RecolorMarkers(text, c.idx), c.expected) << c.idx;
    // Red and blue digits only: green stays as authored; back to white from green.
    EXPECT_EQ(ModBasicTraining::RecolorMarkers("[00AA00]1", 0), "[FFAAFF]1");
    // Turning an item green writes 00 into red and blue only; the authored green is 00 as well, so
    // FF00FF ends as 000000.
    EXPECT_EQ(ModBasicTraining::RecolorMarkers("no items [FF00FF]2", 2), "no items [000000]2");
    // A marker with no room for a code before it is left as it is (it once wrote before the text).
    EXPECT_EQ(ModBasicTraining::RecolorMarkers("]1 [FFFFFF]2", 2), "]1 [00FF00]2");
    EXPECT_EQ(ModBasicTraining::RecolorMarkers("ab]3", 3), "ab]3");

    ModBasicTraining* lesson = Lesson("1; 2; 3");
    Tutorial* tutorial = lesson->GetTutorial();
    UILabel* label = tutorial->SequenceBoxes[0].GetMessageLabel();
    label->SetText(text);
    lesson->ExecuteAnimationEvent(2);
    EXPECT_EQ(label->text, cases[1].expected);
}

TEST_F(BasicTrainingTest, TheFinishEndsInSuccessWithoutSoundAndTheWarningsMoveBackWhenTheLessonGoes) {
    ModBasicTraining* lesson = Lesson("1; 2; 3");
    // Preparing the lesson shifts the warnings by -80; destroying it has to put them back to 0.
    EXPECT_FLOAT_EQ(panel.display->CustomYOffset, -80);
    lesson->ExecuteButtonEvent(Tutorial::IdxBttnEventFinishTutorial);
    EXPECT_EQ(manager->MissionOver, 1);
    EXPECT_EQ(manager->MissionOverTitle, "LEVEL COMPLETED");
    EXPECT_EQ(manager->MissionOverMsg, "");
    const std::vector<WarningsDisplay::WarnType> shown = panel.Shown();
    EXPECT_EQ(std::find(shown.begin(), shown.end(), WarningsDisplay::WarnType::Success), shown.end());
    // A Ref turns false once its object is destroyed, which a plain pointer could not show.
    Ref<GameObject> tutorialObj = lesson->GetTutorial()->gameObject();
    world.DestroyImmediate(lesson->gameObject());
    EXPECT_FLOAT_EQ(panel.display->CustomYOffset, 0);
    // The offset must be back at once, but the tutorial is checked only after a frame, which
    // leaves room for a deferred destruction.
    world.Frame(kDt);
    EXPECT_FALSE(tutorialObj) << "its tutorial goes with it";
}

TEST_F(BasicTrainingTest, TheLessonNeedsThePlayerInAnAircraft) {
    // Has to come before Lesson, because preparing the module is where the missing aircraft
    // disables it; no control is locked then, so the limit stays 0.
    mission->SetCrtControllable(nullptr);
    ModBasicTraining* lesson = Lesson("1; 2; 3");
    EXPECT_FALSE(lesson->enabled());
    EXPECT_EQ(Limit(), 0);
}

}  // namespace
