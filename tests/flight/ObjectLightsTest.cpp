// Vehicle lights: the main light's distance rule, height and switching; signal bulbs with their flash
// patterns, the gear's alternate bulbs, wing bulbs, damage and the panel's buttons.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "displays/WarningsDisplay.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Renderer.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UISprite.h"
#include "flight/ObjectLights.h"
#include "foundation/Useful.h"
#include "gameui/ButtonGeneric.h"
#include "gameui/UIButtonMessage.h"
#include "tests/support/AircraftTestSupport.h"
#include "world/TimeWeatherManager.h"

using namespace flighttest;

namespace {

// Frame counts below are based on this step: 5 frames are 0.1 s, 50 frames 1 s.
constexpr float kDt = 0.02f;
using DT = Damageable::DamageType;
using Bulb = ObjectLights::BulbLight;
using Flash = ObjectLights::FlashSequence;

// A flash index of -1 means no sequence: such a bulb is steady and shows its full alpha whenever
// its group is switched on.
Bulb MakeBulb(DT placement, const Vector3& at = Vector3::zero, int flash = -1) {
    Bulb b;
    b.Location = at;
    b.Placement = placement;
    b.IdxFlashSequence = flash;
    b.Color = Color(1, 1, 1, 1);
    return b;
}

// An aircraft standing 20 m over the ground with a landing light at its nose pointing level ahead, and a
// particle system for its bulbs.
class ObjectLightsTest : public ::testing::Test {
protected:
    // Builds ground and aircraft, wakes them and runs one frame, so 0.02 s of flash time has
    // passed on return. A test may build again in the same world, but must first deactivate the
    // previous holder and ground; the members then point to the newest aircraft.
    ObjectLights* Build(const std::function<void(ObjectLights&)>& edit = {}, float height = 20,
                        bool inFlight = false) {
        world.MakeCurrent();
        ground = world.Create("Ground");
        ground->SetLayer(Layers::NameToLayer("Terrains"));
        // The box is 10 m high and centred at -5, which puts its top at y = 0, so the aircraft's
        // height is also its distance from the ground.
        ground->transform()->SetPosition({0, -5, 0});
        ground->AddComponent<BoxCollider>()->SetSize(Vector3(2000, 10, 2000));
        b = MakeAircraft(
            world,
            [&](AircraftPhysics& a, Rigidbody& body) {
                // Frozen in every axis, the aircraft stays at its height without flying, and the
                // light's distance to the ground stays constant.
                body.constraints = FreezeAll;
                if (inFlight) a.SetInFlight(300, -1);  // started with the gear up
            },
            [&](GameObject& root, AircraftPhysics&) {
                GameObject* lightObj = world.Create("LandingLight", root.transform());
                lightObj->transform()->SetLocalPosition({0, 0, 10});
                light = lightObj->AddComponent<Light>();
                light->type = LightType::Spot;
                light->intensity = 0.5f;
                light->range = 40;
                light->spotAngle = 90;
                GameObject* wings = world.Create("Wings", root.transform());
                left = world.Create("LeftWing", wings->transform())->transform();
                right = world.Create("RightWing", wings->transform())->transform();
                left->SetLocalPosition({-5, 0, 0});
                right->SetLocalPosition({5, 0, 0});
                particles = world.Create("Bulbs", root.transform())->AddComponent<ParticleSystem>();
                // The system emits nothing by itself, so its particles are the ones the lights put
                // there, one for each bulb in the order of Bulbs. Alphas() and the position checks
                // rely on that order.
                particles->main.playOnAwake = false;
                particles->emission.enabled = false;
                lights = root.AddComponent<ObjectLights>();
                lights->LightSource = light;
                lights->CheckDistanceMask = Useful::LayerMaskOf(Layers::NameToLayer("Terrains"));
                // Pairs of distance and intensity, interpolated between: 0.5 at 0 m, 3 at 50 m,
                // hence 1.75 at 25 m.
                lights->DistToIntensity = {{0, 0.5f}, {50, 3}};
                lights->BulbsParticles = particles;
                lights->WingParents = {left, right};
                // The first NumBulbsLightSource entries of Bulbs belong to the main light and go
                // with its switch; the rest are signal bulbs with a switch of their own.
                lights->NumBulbsLightSource = 1;
                lights->Bulbs = {MakeBulb(DT::Nose)};
                // The test's edit comes last, so it can override every default above, and before
                // Wake, so the lights start with the edited values.
                if (edit) edit(*lights);
            });
        b.holder->transform()->SetPosition({0, height, 0});
        Wake(b);
        ap = b.ap;
        world.Frame(kDt);
        return lights;
    }
    void Frames(int n, float dt = kDt) {
        for (int i = 0; i < n; ++i) world.Frame(dt);
    }
    // The alpha each bulb's particle shows now.
    std::vector<float> Alphas() const {
        // GetParticles fills the vector it is given, so it is sized to the particle count first.
        std::vector<Particle> ps(particles->particleCount());
        particles->GetParticles(ps);
        std::vector<float> out;
        for (const Particle& p : ps) out.push_back(p.startColor.a / 255.0f);
        return out;
    }
    std::vector<bool> Lit() const {
        std::vector<bool> out;
        for (float a : Alphas()) out.push_back(a > 0);
        return out;
    }

    World world;
    GameObject* ground = nullptr;
    Built b;
    AircraftPhysics* ap = nullptr;
    ObjectLights* lights = nullptr;
    Light* light = nullptr;
    ParticleSystem* particles = nullptr;
    Transform* left = nullptr;
    Transform* right = nullptr;
};

TEST(FlashSequenceTest, DarkThenLitByItsIntervals) {
    Flash f;
    // Intervals alternate from dark: 0.9 s dark, then 0.1 s lit, then the cycle repeats.
    f.Intervals = {0.9f, 0.1f};
    f.DropUnusableIntervals("test", 0);
    // Summed up, the steps reach 0.5, 0.89, 0.91, 0.98, 1.02 and 2.22 s. With a cycle of 1 s, only
    // 0.91 and 0.98 fall into the lit part, and 2.22 is 0.22 s into a dark one.
    struct Step {
        float dt;
        bool on, changed;
    } steps[] = {
        {0.5f, false, false}, {0.39f, false, false}, {0.02f, true, true},  // lit after 0.9 s
        {0.07f, true, false}, {0.04f, false, true},                        // dark again after 0.1 s
        {1.2f, false, false},  // a whole cycle in one frame ends dark and reports nothing
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.dt);
        // UpdateChanged advances the sequence, so it must be called before IsOn is read. It
        // compares the state before and after the frame: two toggles within one frame cancel out
        // and count as no change.
        EXPECT_EQ(f.UpdateChanged(s.dt), s.changed);
        EXPECT_EQ(f.IsOn, s.on);
    }
}

TEST(FlashSequenceTest, IntervalsThatNeverPassAreDroppedAndAnEmptySequenceIsSteady) {
    struct Case {
        const char* name;
        std::vector<float> intervals;
        std::vector<float> kept;
    } cases[] = {
        {"zero and negative dropped", {0.5f, 0, -1, 0.25f}, {0.5f, 0.25f}},
        {"all dropped: steady", {0, -0.1f}, {}},
        {"empty: steady", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Flash f;
        f.Intervals = c.intervals;
        f.DropUnusableIntervals("test", 0);
        EXPECT_EQ(f.Intervals, c.kept);
        EXPECT_EQ(f.IsSteady(), c.kept.empty());
        // Would never return with a zero interval.
        for (int i = 0; i < 10; ++i) f.UpdateChanged(0.3f);
        Bulb bulb = MakeBulb(DT::Tail, Vector3::zero, 0);
        std::vector<Flash> flashes{f};
        // Only the steady case has a certain colour here. The kept sequence 0.5 + 0.25 has run for
        // 3 s, exactly four cycles, so whether it is lit depends on rounding.
        if (c.kept.empty()) {
            EXPECT_GT(bulb.CurrentColor(true, flashes).a, 0) << "steady";
        }
    }
    // Index 5 with an empty list must not be looked up: the bulb counts as steady and just follows
    // the switch. Breaking it then outweighs the switch.
    Bulb stray = MakeBulb(DT::Tail, Vector3::zero, 5);
    EXPECT_GT(stray.CurrentColor(true, std::vector<Flash>{}).a, 0) << "a sequence past the list is steady";
    EXPECT_EQ(stray.CurrentColor(false, std::vector<Flash>{}).a, 0);
    stray.Break();
    EXPECT_EQ(stray.CurrentColor(true, std::vector<Flash>{}).a, 0);
}

TEST_F(ObjectLightsTest, MainLightAimsAtTheIntensityOfItsHitDistanceAndMovesThere) {
    // The lower edge of a 90 degree cone looks 45 degrees down: from 25/sqrt(2) m it meets the ground 25 m
    // off.
    Build([](ObjectLights& l) { l.UpdateIntensityTime = 0.4f; }, 25 / std::sqrt(2.0f));
    lights->SetLightOn(true);
    Frames(1);
    EXPECT_NEAR(lights->DesiredIntensity(), 1.75f, 0.01f);
    float prev = light->intensity;
    // Each frame closes 2 * 0.02 = 4 % of the remaining gap, so a gap of 1 shrinks to 0.96. The
    // intensity before the frame is kept to check exactly one such step.
    Frames(1);
    EXPECT_NEAR(light->intensity, Mathf::Lerp(prev, 1.75f, 2 * kDt), 1e-4f) << "by 2 x frame time";
    // The alpha follows the intensity the light has now, not the desired one: at 1.75 it would be
    // halfway between LightMinAlpha and LightMaxAlpha.
    EXPECT_NEAR(light->color.a,
                Mathf::Lerp(lights->LightMinAlpha, lights->LightMaxAlpha,
                            Mathf::InverseLerp(0.5f, 3, light->intensity)),
                1e-5f);
    // At 4 % a frame, 400 frames would shrink the gap to almost nothing. A step starting just
    // above 0.01 leaves at least 0.0096, so a remainder over 0.005 shows that the movement stopped
    // at the threshold.
    Frames(400);
    float settled = light->intensity;
    EXPECT_LE(std::fabs(settled - 1.75f), 0.01f);
    EXPECT_GT(std::fabs(settled - 1.75f), 0.005f) << "stops within 0.01 instead of creeping on";
    Frames(50);
    EXPECT_EQ(light->intensity, settled);

    // Nothing within range: the largest intensity.
    ground->SetActive(false);
    // 30 frames are 0.6 s, more than the UpdateIntensityTime of 0.4 s set above, so the distance
    // has been measured again without the ground.
    Frames(30);
    EXPECT_EQ(lights->DesiredIntensity(), 3);
}

TEST_F(ObjectLightsTest, MainLightRisesWithHeightAboveGround) {
    Build([](ObjectLights& l) { l.LightSourceDynamicYDisplace = 2; });
    lights->SetLightOn(true);
    struct Case {
        float groundDist, raised;
    } cases[] = {{0.5f, 0}, {1, 0}, {5, 1}, {9, 2}, {12, 2}};
    // The rise is linear between 1 m and 9 m above ground and clamped outside: at 5 m it is (5 -
    // 1) / 8 * 2 = 1. The ground distance is set directly; the aircraft itself does not move.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.groundDist);
        ap->SetGroundDist(c.groundDist);
        Frames(1);
        EXPECT_NEAR(light->transform()->localPosition().y, c.raised, 1e-5f);
    }
}

TEST_F(ObjectLightsTest, WithoutDistanceRuleTheLightKeepsItsOwnIntensityAndRange) {
    Build([](ObjectLights& l) { l.DistToIntensity.clear(); });
    lights->SetLightOn(true);
    Frames(30);
    // Compared exactly, since without the table nothing may write to the light: even a tiny move
    // away from the values set in Build would fail.
    EXPECT_EQ(light->intensity, 0.5f);
    EXPECT_EQ(light->range, 40);
}

TEST_F(ObjectLightsTest, ABrokenMainBulbKeepsTheLightFromSwitching) {
    // With two main bulbs, the one on the left wing belongs to the main light despite its place.
    // Breaking that single one is enough to put the light out and keep it out.
    Build([](ObjectLights& l) {
        l.NumBulbsLightSource = 2;
        l.Bulbs = {MakeBulb(DT::Nose), MakeBulb(DT::LeftWing), MakeBulb(DT::Tail)};
    });
    EXPECT_TRUE(lights->OnToggleLight(nullptr));
    EXPECT_TRUE(lights->IsLightOn());
    EXPECT_TRUE(light->enabled());
    lights->OnApplyDamageEffect(
        {DT::LeftWing, 0.5f, Damageable::DamageMsgParam::None, Damageable::DamageMsgParam::None, nullptr});
    EXPECT_FALSE(lights->IsLightOn()) << "the damage puts it out";
    EXPECT_FALSE(light->enabled());
    // The toggle reports by its return value whether it switched; with a broken main bulb it
    // returns false and leaves the light off.
    EXPECT_FALSE(lights->OnToggleLight(nullptr));
    EXPECT_FALSE(lights->IsLightOn());
    // Switching off a light that is already out must not turn it on.
    lights->TurnLightOff();
    EXPECT_FALSE(lights->IsLightOn());
}

TEST_F(ObjectLightsTest, DamageBreaksTheBulbsOnTheAffectedParts) {
    const std::vector<Bulb> layout = {MakeBulb(DT::Nose),         MakeBulb(DT::LeftWing),
                                      MakeBulb(DT::LeftWingTip),  MakeBulb(DT::RightWing),
                                      MakeBulb(DT::RightWingTip), MakeBulb(DT::Tail),
                                      MakeBulb(DT::Back)};
    // Damage spreads in one direction: a wing takes its tip with it, but a tip leaves the wing
    // alone, and the back takes the tail. Full breaks all bulbs, None breaks none.
    struct Case {
        const char* name;
        DT damage;
        std::vector<bool> broken;  // in layout order
    } cases[] = {
        {"left wing and its tip", DT::LeftWing, {false, true, true, false, false, false, false}},
        {"a tip alone", DT::RightWingTip, {false, false, false, false, true, false, false}},
        {"the back and the tail", DT::Back, {false, false, false, false, false, true, true}},
        {"everything", DT::Full, {true, true, true, true, true, true, true}},
        {"a harmless bump breaks nothing", DT::None, {false, false, false, false, false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Built afresh for each case, because a broken bulb stays broken and would spoil the next
        // case.
        Build([&](ObjectLights& l) { l.Bulbs = layout; });
        lights->OnApplyDamageEffect(
            {c.damage, 0.5f, Damageable::DamageMsgParam::None, Damageable::DamageMsgParam::None, nullptr});
        for (size_t i = 0; i < layout.size(); ++i) EXPECT_EQ(lights->Bulbs[i].IsBroken(), c.broken[i]) << i;
        Frames(1);
        std::vector<float> alphas = Alphas();
        ASSERT_EQ(alphas.size(), layout.size());
        // Starts at 1 because bulb 0 is the main light's, which is off here: it shows no alpha
        // whether broken or not.
        for (size_t i = 1; i < layout.size(); ++i)
            EXPECT_EQ(alphas[i] == 0, c.broken[i]) << "signal bulb " << i << " shows what it is";
        // Only the Full case breaks all seven bulbs in one hit, and only then is the signal switch
        // itself turned off. With fewer broken, the switch stays on and the broken bulbs go dark
        // one by one.
        bool allAtOnce =
            std::count(c.broken.begin(), c.broken.end(), true) == static_cast<long>(layout.size());
        EXPECT_EQ(lights->AreBulbsOn(), !allAtOnce) << "all broken at once: switched off";
        // The next case builds in the same world, so the old aircraft and ground are taken out of
        // it first.
        b.holder->SetActive(false);
        ground->SetActive(false);
    }
}

TEST_F(ObjectLightsTest, SignalBulbsStayOnWhenTheLastOnesBreakLater) {
    Build([](ObjectLights& l) {
        l.Bulbs = {MakeBulb(DT::Nose), MakeBulb(DT::LeftWing), MakeBulb(DT::Tail)};
    });
    auto hit = [&](DT t) {
        lights->OnApplyDamageEffect(
            {t, 0.5f, Damageable::DamageMsgParam::None, Damageable::DamageMsgParam::None, nullptr});
    };
    // The first hit breaks bulb 1, so the second finds only two left to break. All three are then
    // broken, but not by one event, and the switch stays on although no bulb can shine.
    hit(DT::LeftWing);
    hit(DT::Full);
    EXPECT_TRUE(lights->AreBulbsOn()) << "only one event breaking every bulb switches them off";
}

TEST_F(ObjectLightsTest, FlashingBulbsBlinkOnlyWhileTheSignalBulbsAreOn) {
    // Bulb 0 is the main light's and off, bulb 1 flashes and bulb 2 is steady, so the expected
    // lists show all three kinds side by side.
    Build([](ObjectLights& l) {
        l.Bulbs = {MakeBulb(DT::Nose), MakeBulb(DT::Tail, Vector3::zero, 0), MakeBulb(DT::Tail)};
        l.FlashSequences = {Flash{}};
        l.FlashSequences[0].Intervals = {0.9f, 0.1f};
    });
    // One frame has run: 0.02 s into the dark interval.
    EXPECT_EQ(Lit(), (std::vector<bool>{false, false, true}));
    // With the frame from Build, this makes 46 frames or 0.92 s, inside the lit interval from 0.9
    // to 1 s. Five more reach 1.02 s, dark again.
    Frames(45);  // past 0.9 s
    EXPECT_EQ(Lit(), (std::vector<bool>{false, true, true}));
    Frames(5);  // past 1 s
    EXPECT_EQ(Lit(), (std::vector<bool>{false, false, true}));
    lights->OnToggleBulbs(nullptr);
    // Two seconds cover two whole cycles, so a bulb still blinking while switched off would have
    // had time to do so.
    Frames(100);
    EXPECT_EQ(Lit(), (std::vector<bool>{false, false, false}));
    lights->OnToggleLight(nullptr);
    Frames(1);
    EXPECT_EQ(Lit(), (std::vector<bool>{true, false, false})) << "the main light's bulb goes with the light";
}

// Sequences of different rhythms toggle in different frames, each recolouring its own bulbs: every frame,
// through the bulbs' switching off and on, each particle shows what its bulb's state says.
TEST_F(ObjectLightsTest, EachBulbShowsItsOwnSequenceFrameByFrame) {
    // Covers the mix that could confuse the bookkeeping: two bulbs on each sequence, not next to
    // each other, one steady, one half transparent, and one whose index 7 lies past the list and
    // so counts as steady.
    Build([](ObjectLights& l) {
        l.Bulbs = {MakeBulb(DT::Nose),
                   MakeBulb(DT::Tail, Vector3::zero, 0),
                   MakeBulb(DT::LeftWing, Vector3::zero, 1),
                   MakeBulb(DT::RightWing, Vector3::zero, 0),
                   MakeBulb(DT::Tail),
                   MakeBulb(DT::Tail, Vector3::zero, 1),
                   MakeBulb(DT::Tail, Vector3::zero, 7)};
        l.Bulbs[5].Color = Color(0, 1, 0, 0.5f);
        l.FlashSequences = {Flash{}, Flash{}};
        l.FlashSequences[0].Intervals = {0.3f, 0.1f};
        l.FlashSequences[1].Intervals = {0.07f, 0.05f, 0.2f};
    });
    int toggles = 0;
    std::vector<float> before = Alphas();
    for (int frame = 0; frame < 160; ++frame) {
        // The signal bulbs are off from frame 100 to 119 and on again from 120, so the sequences
        // must also come back in step with what the particles show.
        if (frame == 100 || frame == 120) lights->OnToggleBulbs(nullptr);
        Frames(1);
        const std::vector<float> alphas = Alphas();
        ASSERT_EQ(alphas.size(), lights->Bulbs.size());
        for (size_t i = 0; i < alphas.size(); ++i) {
            bool on = i == 0 ? lights->IsLightOn() : lights->AreBulbsOn();
            // The expected colour goes through Color32 as well, so both sides are rounded to the
            // same byte and can be compared exactly.
            Color32 expected(lights->Bulbs[i].CurrentColor(on, lights->FlashSequences));
            EXPECT_EQ(alphas[i], expected.a / 255.0f) << "frame " << frame << ", bulb " << i;
        }
        // Counts frames in which some particle changed. Without the check after the loop, the test
        // would also pass if nothing ever blinked.
        if (alphas != before) ++toggles;
        before = alphas;
    }
    EXPECT_GT(toggles, 10) << "the sequences do blink";
}

TEST_F(ObjectLightsTest, TheGearChoosesBetweenDefaultAndAlternateBulbs) {
    // Bulbs 0 and 1 are the light's: 0 its default one on the nose leg, 1 the alternate one in the wing root.
    auto build = [&](bool inFlight) {
        Build(
            [&](ObjectLights& l) {
                l.NumBulbsLightSource = 2;
                l.IdxFirstAltBulbLightSource = 1;
                l.Bulbs = {MakeBulb(DT::Nose), MakeBulb(DT::LeftWing), MakeBulb(DT::Tail)};
            },
            20, inFlight);
        lights->OnToggleLight(nullptr);
    };
    // Started in the air with the gear up: the alternate bulb from the first frame.
    build(true);
    EXPECT_EQ(lights->AltSelector(), ObjectLights::MarkUsingAlt);
    Frames(1);
    EXPECT_EQ(Lit(), (std::vector<bool>{false, true, true}));
    b.holder->SetActive(false);
    ground->SetActive(false);

    build(false);
    EXPECT_EQ(lights->AltSelector(), 0);
    Frames(1);
    EXPECT_EQ(Lit(), (std::vector<bool>{true, false, true}));
    // Retraction begins while the gear still reads down: the alternate bulb at once.
    lights->OnLandingGearToggleForLights();
    Frames(1);
    EXPECT_EQ(Lit(), (std::vector<bool>{false, true, true}));
    // Extension begins with the gear reading up: 4 s more on the alternate bulb.
    ap->GearDown = false;
    lights->OnLandingGearToggleForLights();
    // The two counts bracket the delay: still on the alternate bulb at 3.9 s, back on the default
    // one by 4.1 s.
    Frames(195);  // 3.9 s
    EXPECT_EQ(Lit(), (std::vector<bool>{false, true, true}));
    Frames(10);
    EXPECT_EQ(Lit(), (std::vector<bool>{true, false, true}));
    EXPECT_EQ(lights->AltSelector(), 0);
}

TEST_F(ObjectLightsTest, WingBulbsFollowTheirWingWhenItTilts) {
    Build([](ObjectLights& l) {
        l.Bulbs = {MakeBulb(DT::Nose), MakeBulb(DT::LeftWingTip, {-3, 0, 1}), MakeBulb(DT::Tail, {0, 1, -8})};
    });
    // The expected positions leave out the aircraft's height of 20 m, so the particles are placed
    // in its own axes, not in the world's.
    auto positions = [&] {
        std::vector<Particle> ps(particles->particleCount());
        particles->GetParticles(ps);
        return ps;
    };
    // The tip bulb sits in the left wing's axes: 3 m further out and 1 m forward of the wing.
    EXPECT_NEAR((positions()[1].position - Vector3(-8, 0, 1)).magnitude(), 0, 1e-4f);
    // The turn maps the wing's forward (0, 0, 1) to up (0, 1, 0), so the bulb's 1 m forward
    // becomes 1 m up: (-8, 0, 1) turns into (-8, 1, 0).
    left->SetLocalRotation(Quaternion::Euler(-90, 0, 0));  // tilted nose-up, its forward now up
    Frames(1);
    EXPECT_NEAR((positions()[1].position - Vector3(-8, 0, 1)).magnitude(), 0, 1e-4f) << "only when told";
    // Wing bulbs are placed again only on this message, so code that moves the wings has to send
    // it. The tail bulb is not tied to a wing and stays put.
    b.root->SendMessage("OnWingsPositionChanged");
    Frames(1);
    EXPECT_NEAR((positions()[1].position - Vector3(-8, 1, 0)).magnitude(), 0, 1e-4f);
    EXPECT_NEAR((positions()[2].position - Vector3(0, 1, -8)).magnitude(), 0, 1e-4f);
}

TEST_F(ObjectLightsTest, ButtonsAreBoundLabelledAndLitButOnlyWhileTheyStillTargetThisObject) {
    Build([](ObjectLights& l) { l.Bulbs = {MakeBulb(DT::Nose), MakeBulb(DT::Tail)}; });
    auto makeButton = [&](const char* name) {
        GameObject* g = world.Create(name);
        auto* button = g->AddComponent<ButtonGeneric>();
        button->BttnMessage = g->AddComponent<UIButtonMessage>();
        button->Label = world.Create("Label", g->transform())->AddComponent<UILabel>();
        button->Sprites = {world.Create("Back", g->transform())->AddComponent<UISprite>(),
                           world.Create("Lamp", g->transform())->AddComponent<UISprite>()};
        // Sprites from this index on are the front ones, which show the state; the back at index 0
        // is not part of that.
        button->IdxFirstFrontSprite = 1;
        return button;
    };
    std::vector<ButtonGeneric*> buttons{makeButton("B0"), makeButton("B1"), makeButton("B2")};
    int idx = 0;
    float x = -160;
    // idx and x are passed on and advanced by each button taken, so another caller could continue
    // the row: two buttons at a spacing of 90 bring x from -160 to 20, with the second at -70. The
    // third button is left untouched.
    lights->AssignButtons(buttons, idx, x, 40, 90);
    EXPECT_EQ(idx, 2);
    EXPECT_EQ(x, 20);
    EXPECT_EQ(buttons[0]->LabelText(), "MAIN\nLIGHT");
    EXPECT_EQ(buttons[1]->LabelText(), "SIGNAL\nLIGHTS");
    EXPECT_EQ(buttons[0]->MessageFunction(), "OnToggleLight");
    EXPECT_EQ(buttons[1]->MessageFunction(), "OnToggleBulbs");
    EXPECT_EQ(buttons[1]->transform()->localPosition(), Vector3(-70, 40, 0));
    EXPECT_FALSE(buttons[0]->AreFrontSpritesEnabled()) << "the light starts off by day";
    EXPECT_TRUE(buttons[1]->AreFrontSpritesEnabled());

    // Pressing the buttons reaches the lights through their messages.
    buttons[0]->BttnMessage->OnClick();
    EXPECT_TRUE(lights->IsLightOn());
    EXPECT_TRUE(buttons[0]->AreFrontSpritesEnabled());
    buttons[1]->BttnMessage->OnClick();
    EXPECT_FALSE(lights->AreBulbsOn());
    EXPECT_FALSE(buttons[1]->AreFrontSpritesEnabled());

    // Another vehicle takes the main-light button over: this one leaves it alone.
    GameObject* other = world.Create("Other");
    // From here the button's target is another object. The light goes out below, but the lamp
    // stays lit, because the lights check the target before they touch a button.
    buttons[0]->SetInteraction(other, "OnToggleLight", "");
    lights->TurnLightOff();
    EXPECT_TRUE(buttons[0]->AreFrontSpritesEnabled());

    // Without signal bulbs only the main-light button is taken.
    lights->Bulbs.resize(1);
    // One bulb is left and it is the main light's, so there are no signal bulbs to switch and idx
    // advances by just one.
    idx = 0;
    x = 0;
    lights->AssignButtons(buttons, idx, x, 0, 90);
    EXPECT_EQ(idx, 1);
}

TEST_F(ObjectLightsTest, StartsOnAtNightWhenAuthoredSo) {
    // The time of day is set up before Build, because the lights decide at their start whether to
    // be on.
    auto* tw = world.Create("TimeWeather")->AddComponent<TimeWeatherManager>();
    TimeWeatherManager::TimeOfDayPreset night;
    night.UniqueId = 4;
    night.MainLightPerPixel = false;
    tw->TimeOfDayPresets = {night};
    tw->ApplyTimeOfDayPreset(4);
    // Makes sure the preset really counts as night; otherwise the second half below would pass for
    // the wrong reason.
    ASSERT_TRUE(tw->IsNight());
    Build([](ObjectLights& l) { l.StartEnabledAtNight = true; });
    EXPECT_TRUE(lights->IsLightOn());
    EXPECT_TRUE(light->enabled());
    b.holder->SetActive(false);
    ground->SetActive(false);
    // The second aircraft leaves StartEnabledAtNight at its default and stays dark in the same
    // night, so it is the setting and not the night alone that turns the light on.
    Build();
    EXPECT_FALSE(lights->IsLightOn()) << "not authored to";
    EXPECT_FALSE(light->enabled());
}

}  // namespace

namespace {

TEST_F(ObjectLightsTest, DamageReachesTheLightsThroughTheBodysDamageListeners) {
    Build([](ObjectLights& l) {
        l.Bulbs = {MakeBulb(DT::Nose), MakeBulb(DT::Tail), MakeBulb(DT::RightWing)};
    });
    auto* damage = b.root->AddComponent<Damageable>();
    // The receiver is given by method name, so OnApplyDamageEffect must keep its name and its
    // damage argument; a rename would break this link without a compile error.
    damage->DamageEventReceivers = {{{}, "OnApplyDamageEffect"}};
    // A hit on the back also breaks the tail bulb, by the same spreading as in a direct call,
    // while nose and right wing stay whole.
    damage->SendDamageEventMessage(DT::Back, Damageable::DamageMsgParam::None,
                                   Damageable::DamageMsgParam::None);
    EXPECT_FALSE(lights->Bulbs[0].IsBroken());
    EXPECT_TRUE(lights->Bulbs[1].IsBroken());
    EXPECT_FALSE(lights->Bulbs[2].IsBroken());
}

TEST(DamageDataTest, TheEnvironmentWordChoosesTheWarning) {
    using P = Damageable::DamageMsgParam;
    using W = WarningsDisplay::WarnType;
    // Silent suppresses the warning, Malfunction has its own, and without a special word the
    // general one for damaged systems is used.
    struct Case {
        P env;
        W warn;
    } cases[] = {{P::Silent, W::None}, {P::Malfunction, W::Malfunction}, {P::None, W::SystemsDamaged}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.env));
        // The remaining health of 1.5 is above the range and comes out as 1.
        Damageable::DamageData d(DT::Tail, 1.5f, P::None, c.env, nullptr);
        EXPECT_EQ(d.WarnType, static_cast<int>(c.warn));
        EXPECT_EQ(d.HPRemaining, 1) << "clamped";
    }
    // None and OutRunway count as minimal by their type; the tail with the same full health does
    // not.
    EXPECT_TRUE(Damageable::DamageData(DT::None, 1, P::None, P::None, nullptr).IsNoneOrMinimal());
    EXPECT_TRUE(Damageable::DamageData(DT::OutRunway, 1, P::None, P::None, nullptr).IsNoneOrMinimal());
    EXPECT_FALSE(Damageable::DamageData(DT::Tail, 1, P::None, P::None, nullptr).IsNoneOrMinimal());
}

}  // namespace
