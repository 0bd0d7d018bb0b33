/*
 * Plays keyframed clips on a small door hierarchy and checks the poses, the clip events and the
 * state left after each run. Clips are parsed from JSON or built in code, added to the Animation
 * on the root, and moved on by world frames or sampled directly at a chosen time. Events go by
 * function name to a listener on the same root, which writes them to a global list that the tests
 * compare in order. The expected values follow from linear keys, such as 90 degrees in 2 s, or 45
 * degrees a second.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/render/Animation.h"

using namespace engine;

namespace {

// Global so that the component can write to it without knowing the fixture; SetUp empties it
// before each test.
std::vector<std::string> g_heard;

class Listener : public Behaviour {
public:
    void Ping() { g_heard.push_back("Ping"); }
    void Count(int n) { g_heard.push_back("Count " + std::to_string(n)); }
    // Written in tenths as a whole number, so 0.5 is heard as "Level 5".
    void Level(float f) { g_heard.push_back("Level " + std::to_string(static_cast<int>(f * 10))); }
    void Say(std::string s) { g_heard.push_back("Say " + s); }
    // Ties the function names used in clip events to the methods; each handler takes the kind of
    // argument its event carries.
    static void Messages(MessageTable<Listener>& m) {
        m.On("Ping", &Listener::Ping);
        m.On("Count", &Listener::Count);
        m.On("Level", &Listener::Level);
        m.On("Say", &Listener::Say);
    }
};
ENGINE_COMPONENT(Listener);

// A 2 s door: the hinge turns 0..90 about y, the panel slides 0..1 along x and shows from 0.5 s.
const char* kDoorClip = R"({
    // authored by hand
    "length": 2,
    "wrapMode": "Once",
    "curves": [
        {"path": "Hinge", "property": "localEulerAngles.y", "keys": [[0, 0], [2, 90]]},
        {"path": "Hinge/Panel", "property": "localPosition.x", "keys": [[0, 0], [1, 1], [2, 1]]},
        {"path": "Hinge/Panel", "property": "active", "keys": [[0, 0, 0, 0], [0.5, 1, 1e38, 0]]}
    ],
    "events": [
        {"time": 0, "function": "Ping"},
        {"time": 0.5, "function": "Count", "int": 5},
        {"time": 1.0, "function": "Level", "float": 0.5},
        {"time": 2.0, "function": "Say", "string": "end"}
    ]
})";

// Builds Door > Hinge > Panel. The names matter, because the clip's curves find their targets by
// the paths "Hinge" and "Hinge/Panel" below the root.
class AnimationTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_heard.clear();
        root = world.Create("Door");
        hinge = world.Create("Hinge", root->transform());
        panel = world.Create("Panel", hinge->transform());
        root->AddComponent<Listener>();
        clip = AnimationClip::FromJson(kDoorClip, "Open");
        ASSERT_NE(clip, nullptr);
        anim = root->AddComponent<Animation>();
        anim->AddClip(clip, "Open");
    }
    // Advances by frames * dt seconds at a time scale of 1, as long as dt stays under the cap on
    // the frame delta.
    void Run(int frames, double dt) {
        for (int i = 0; i < frames; ++i) world.Frame(dt);
    }
    World world;
    GameObject *root, *hinge, *panel;
    AnimationClip* clip;
    Animation* anim;
};

TEST_F(AnimationTest, SampledPosesAtChosenTimes) {
    EXPECT_FLOAT_EQ(clip->length(), 2);
    AnimationState* s = anim->GetState("Open");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ((*anim)["Missing"], nullptr);
    // Enabled by hand instead of by Play, so that Sample applies this state without any frame
    // running.
    s->enabled = true;
    struct Case {
        float time, yaw, x;
        bool panelActive;
    } cases[] = {{0, 0, 0, false},
                 {0.25f, 11.25f, 0.25f, false},
                 {0.5f, 22.5f, 0.5f, true},
                 {1.5f, 67.5f, 1, true},
                 {2, 90, 1, true}};
    // Yaw is 45 degrees a second, so 0.25 s gives 11.25. The panel's x stops growing at 1 s. Its
    // active curve has a huge tangent coming into the key at 0.5 s, which makes it a step: still
    // off at 0.25 and on at exactly 0.5.
    for (const Case& c : cases) {
        s->SetTime(c.time);
        anim->Sample();
        EXPECT_NEAR(hinge->transform()->localEulerAngles().y, c.yaw, 1e-3f) << c.time;
        EXPECT_NEAR(panel->transform()->localPosition().x, c.x, 1e-5f) << c.time;
        EXPECT_EQ(panel->activeSelf(), c.panelActive) << c.time;
    }
    EXPECT_TRUE(g_heard.empty());  // sampling sends no events

    // A Hermite segment with flat tangents eases in and out.
    AnimationCurve ease = AnimationCurve::EaseInOut(0, 0, 1, 1);
    EXPECT_FLOAT_EQ(ease.Evaluate(0.5f), 0.5f);
    // The flat-tangent cubic is 3t² - 2t³, which at 0.25 gives 0.1875 - 0.03125 = 0.15625.
    EXPECT_NEAR(ease.Evaluate(0.25f), 0.15625f, 1e-6f);
    // Outside its keys the curve holds the nearest end value.
    EXPECT_FLOAT_EQ(ease.Evaluate(-3), 0);
    EXPECT_FLOAT_EQ(ease.Evaluate(7), 1);
}

TEST_F(AnimationTest, EventsFireOnceEachGoingForwardAndOnceARunEndsItStopsAtZero) {
    ASSERT_TRUE(anim->Play("Open"));
    Run(1, 0.1);
    EXPECT_EQ(g_heard, std::vector<std::string>{"Ping"});  // t = 0 on the first sample from 0
    Run(4, 0.1);
    EXPECT_EQ(g_heard, (std::vector<std::string>{"Ping", "Count 5"}));  // 0.5 reached exactly counts once
    // This makes 25 frames, or 2.5 s, well past the end at 2 s, so the event lying exactly on the
    // end has to fire too.
    Run(20, 0.1);
    EXPECT_EQ(g_heard, (std::vector<std::string>{"Ping", "Count 5", "Level 5", "Say end"}));
    // Passing its end, a Once state samples the end pose, stops and resets to 0.
    AnimationState* s = anim->GetState("Open");
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_FALSE(s->enabled);
    EXPECT_EQ(s->time(), 0);
    // The time is back at 0 but the door stays open, because the reset does not sample again.
    EXPECT_NEAR(hinge->transform()->localEulerAngles().y, 90, 1e-3f);
    Run(5, 0.1);
    EXPECT_EQ(g_heard.size(), 4u);
}

TEST_F(AnimationTest, NegativeSpeedRunsBackFromTheEndFiringEventsOnceBackward) {
    AnimationState* s = anim->GetState("Open");
    // Play goes on from the state's current time, so a backward run has to be put at the end
    // first.
    s->SetTime(s->length());
    s->speed = -1;
    anim->Play("Open");  // frames stay under the 0.16 s cap on the delta
    Run(2, 0.125);
    EXPECT_EQ(g_heard, std::vector<std::string>{"Say end"});  // t = length from the end
    // Two steps of 0.125 from 2 leave 1.75 s, and 1.75 * 45 = 78.75 degrees.
    EXPECT_FLOAT_EQ(s->time(), 1.75f);
    EXPECT_NEAR(hinge->transform()->localEulerAngles().y, 78.75f, 1e-3f);
    // 0.125 is exact in binary, so these steps land on 1.0 exactly, and the next groups on 0.5 and
    // 0. Each event is therefore tested right on its boundary.
    Run(6, 0.125);
    EXPECT_EQ(g_heard, (std::vector<std::string>{"Say end", "Level 5"}));  // now <= 1 < prev
    Run(4, 0.125);
    EXPECT_EQ(g_heard, (std::vector<std::string>{"Say end", "Level 5", "Count 5"}));
    Run(4, 0.125);
    EXPECT_EQ(g_heard, (std::vector<std::string>{"Say end", "Level 5", "Count 5", "Ping"}));
    EXPECT_FALSE(s->enabled);
    EXPECT_EQ(s->time(), 0);
    EXPECT_NEAR(hinge->transform()->localEulerAngles().y, 0, 1e-3f);
}

TEST_F(AnimationTest, TimeScaleZeroFreezesPlaybackAndStopLeavesTheNodeAjar) {
    anim->Play("Open");
    Run(5, 0.1);
    AnimationState* s = anim->GetState("Open");
    float t = s->time();
    // With the scale at 0 the frames still run, but neither the time nor the events may move.
    Time::SetTimeScale(0);
    Run(10, 0.1);
    EXPECT_EQ(s->time(), t);
    EXPECT_EQ(g_heard, (std::vector<std::string>{"Ping", "Count 5"}));
    Time::SetTimeScale(1);
    Run(1, 0.1);
    float yaw = hinge->transform()->localEulerAngles().y;
    // Five frames before the freeze and one after make 0.6 s, and 0.6 * 45 = 27 degrees.
    EXPECT_NEAR(yaw, 27, 1e-3f);
    anim->Stop();
    EXPECT_EQ(s->time(), 0);
    EXPECT_FALSE(anim->IsPlaying("Open"));
    Run(2, 0.1);
    // Stop rewinds the time but writes no pose, so the hinge keeps its angle in later frames.
    EXPECT_NEAR(hinge->transform()->localEulerAngles().y, yaw, 1e-3f);
}

TEST_F(AnimationTest, PlayContinuesFromTheCurrentTimeAndStopsItsLayerOnly) {
    AnimationClip* blink = NewAsset<AnimationClip>("Blink");
    blink->SetCurve("Hinge/Panel", AnimatedProperty::LocalScaleY, AnimationCurve::Linear(0, 1, 1, 2));
    blink->wrapMode = WrapMode::Loop;
    anim->AddClip(blink, "Blink");
    AnimationClip* close = NewAsset<AnimationClip>("Close");
    close->SetCurve("Hinge", AnimatedProperty::LocalEulerY, AnimationCurve::Linear(0, 90, 1, 0));
    anim->AddClip(close, "Close");
    // Play stops other states only in its own layer; on layer 1 Blink outlives the Play of Close
    // below.
    anim->GetState("Blink")->layer = 1;
    anim->Play("Open");
    anim->Play("Blink");
    Run(5, 0.1);
    EXPECT_TRUE(anim->IsPlaying("Open"));
    EXPECT_TRUE(anim->IsPlaying("Blink"));
    // Close starts half way, which shows that Play does not rewind.
    anim->GetState("Close")->SetTime(0.5f);
    anim->Play("Close");
    EXPECT_FALSE(anim->IsPlaying("Open"));
    EXPECT_EQ(anim->GetState("Open")->time(), 0);
    EXPECT_TRUE(anim->IsPlaying("Blink"));
    Run(1, 0.1);
    EXPECT_NEAR(anim->GetState("Close")->time(), 0.6f, 1e-5f);
    // One frame takes Close to 0.6 s: 90 * (1 - 0.6) = 36 degrees.
    EXPECT_NEAR(hinge->transform()->localEulerAngles().y, 36, 1e-3f);
    // The looping state keeps its time unwrapped and samples within the clip.
    Run(9, 0.1);
    // Blink has run 5 + 1 + 9 frames, or 1.5 s. It samples at 0.5 s into its second cycle, where
    // the scale from 1 to 2 is also 1.5.
    EXPECT_NEAR(anim->GetState("Blink")->time(), 1.5f, 1e-4f);
    EXPECT_NEAR(anim->GetState("Blink")->normalizedTime(), 1.5f, 1e-4f);
    EXPECT_NEAR(panel->transform()->localScale().y, 1.5f, 1e-4f);
}

TEST_F(AnimationTest, LoopingEventsFireOncePerCycle) {
    AnimationClip* spin = NewAsset<AnimationClip>("Spin");
    // The clip has no curves to take a length from, so the cycle is set explicitly.
    spin->SetLength(1);
    spin->wrapMode = WrapMode::Loop;
    AnimationEvent e;
    e.time = 0.5f;
    e.functionName = "Ping";
    spin->AddEvent(e);
    anim->AddClip(spin, "Spin");
    anim->Play("Spin");
    Run(1, 0.1);
    Run(1, 0.15);  // 0.5 falls strictly inside some steps, on the boundary of none
    for (int i = 0; i < 18; ++i) world.Frame(0.15);
    EXPECT_EQ(g_heard.size(), 3u);  // times 0.5, 1.5, 2.5 of 2.95 s
}

TEST_F(AnimationTest, BadClipTextIsReportedNotThrown) {
    LogCapture log;
    log.Clear();
    // Text that is no JSON, an unknown property and a wrapMode of the wrong type each give null
    // and must leave a log entry, hence at least three below.
    EXPECT_EQ(AnimationClip::FromJson("{ not json"), nullptr);
    EXPECT_EQ(AnimationClip::FromJson(R"({"curves": [{"path": "A", "property": "rotation.w", "keys": []}]})"),
              nullptr);
    EXPECT_EQ(AnimationClip::FromJson(R"({"wrapMode": 3})"), nullptr);
    EXPECT_GE(log.Count(LogLevel::Debug), 3);
    AnimationClip c;
    // A failed read keeps what it understood: the length and the curve with its first key stay,
    // and only the malformed key is dropped.
    EXPECT_FALSE(
        c.ReadJson(R"({"length": 1, "curves": [{"property": "localScale.x", "keys": [[0, 1], ["x"]]}]})"));
    EXPECT_EQ(c.length(), 1);
    ASSERT_EQ(c.bindings().size(), 1u);
    EXPECT_EQ(c.bindings()[0].curve.length(), 1);
}

}  // namespace
