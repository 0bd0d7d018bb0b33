// Instrument screens made from templates: the initialisation always comes before the first enabling,
// which runs once; screens that cannot be made leave nothing behind.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "displays/ScreenCockpit.h"
#include "displays/ScreenPFD.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/Resources.h"
#include "flight/AircraftPhysics.h"
#include "ground/VehiclePhysics.h"
#include "tests/engine/TempContentRoot.h"

using namespace engine;

// Writes down what happens to it, in order.
class ProbeScreen : public ScreenCockpit {
public:
    // The tests compare this whole list, so an extra call or a wrong order fails just as a missing
    // one does.
    std::vector<std::string> Calls;
    void ExplicitInit(PhysSystem* body) override {
        // The base runs first because it records the body and the ready state that the tests read
        // back. The two methods below only write to the list and leave the base out.
        ScreenCockpit::ExplicitInit(body);
        Calls.push_back("init");
    }
    void ExecuteOnEnable() override { Calls.push_back("enable"); }
    void ExecuteOnDisable() override { Calls.push_back("disable"); }
};
// Registers the type by name, which lets the template text written in SetUp ask for a
// "ProbeScreen".
ENGINE_COMPONENT(ProbeScreen);

namespace {

// Each test gets small templates in a temporary content folder, a world of its own, two bodies to
// link to and a slot to hang screens on. CreateScreen is then called with a template, the slot and
// a body, and the tests look at the calls recorded or at what is left in the world.
class ScreenCreation : public TempContentRoot {
protected:
    ScreenCreation() : TempContentRoot({"Screens"}) {}
    void SetUp() override {
        TempContentRoot::SetUp();
        Write("Screens/Probe.json",
              R"({"object": {"name": "Probe", "components": [{"type": "ProbeScreen"}]}})");
        // The root of this template carries a component that is not a screen, for the case where
        // the template loads but gives nothing to show.
        Write("Screens/Bare.json", R"({"object": {"name": "Bare", "components": [{"type": "UIPanel"}]}})");
        Write("Screens/PFD.json", R"({"object": {"name": "PFD", "components": [{"type": "ScreenPFD"}]}})");
        world.MakeCurrent();
        GameObject* go = world.Create("Aircraft");
        // The object is switched off before the physics is added, so the component never becomes
        // enabled and no flight code runs. The vehicle below is treated the same way.
        go->SetActive(false);
        aircraft = go->AddComponent<AircraftPhysics>();
        GameObject* v = world.Create("Vehicle");
        v->SetActive(false);
        vehicle = v->AddComponent<VehiclePhysics>();
        slot = world.Create("Slot")->transform();
    }

    World world;
    AircraftPhysics* aircraft = nullptr;
    VehiclePhysics* vehicle = nullptr;
    Transform* slot = nullptr;
};

using Calls = std::vector<std::string>;

TEST_F(ScreenCreation, AShownScreenIsInitialisedBeforeItsOneEnabling) {
    auto* s = dynamic_cast<ProbeScreen*>(ScreenCockpit::CreateScreen("Screens/Probe", slot, aircraft));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->Calls, (Calls{"init", "enable"}));
    EXPECT_EQ(s->InitState(), ScreenCockpit::StateReady);
    EXPECT_EQ(s->Body(), aircraft);
    EXPECT_EQ(s->transform()->parent(), slot);
    // A frame passes to show that the engine's own start of the object does not enable the screen
    // a second time.
    world.Frame(0.02);
    EXPECT_EQ(s->Calls, (Calls{"init", "enable"}));
    // Hiding and showing again adds a disable and an enable but no second init: the initialisation
    // belongs to the creation, not to each showing.
    s->gameObject()->SetActive(false);
    s->gameObject()->SetActive(true);
    EXPECT_EQ(s->Calls, (Calls{"init", "enable", "disable", "enable"}));
}

// The screen is itself active but its parent is not. Initialisation still happens inside
// CreateScreen, while the enabling waits until the slot is shown, so code that runs on enabling
// can count on a linked body in this case too.
TEST_F(ScreenCreation, UnderAHiddenSlotTheScreenEnablesWhenFirstShown) {
    slot->gameObject()->SetActive(false);
    auto* s = dynamic_cast<ProbeScreen*>(ScreenCockpit::CreateScreen("Screens/Probe", slot, aircraft));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->Calls, (Calls{"init"}));
    slot->gameObject()->SetActive(true);
    EXPECT_EQ(s->Calls, (Calls{"init", "enable"}));
}

TEST_F(ScreenCreation, EveryScreenSharesOneTextBuilder) {
    ScreenCockpit* a = ScreenCockpit::CreateScreen("Screens/Probe", slot, aircraft);
    // The builder is read after the first screen exists and again after the second. The same
    // address shows that the second screen reused it and did not replace it, which would leave
    // this pointer stale.
    engine::StringBuilder* first = ScreenCockpit::sb.get();
    ScreenCockpit* b = ScreenCockpit::CreateScreen("Screens/Probe", slot, aircraft);
    ASSERT_TRUE(a && b);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(ScreenCockpit::sb.get(), first);
    EXPECT_GE(first->Capacity(), ScreenCockpit::BuilderCapacity);
}

// The cases fail at different stages: before loading, at loading, after the object was made, and
// on the match between screen and body. The later ones have to take away an object that already
// exists.
TEST_F(ScreenCreation, ScreensThatCannotBeMadeLeaveNothingBehind) {
    struct Case {
        const char* name;
        const char* tpl;
        PhysSystem* body;
        const char* logged;  // null: nothing to say
    } cases[] = {
        {"no body", "Screens/Probe", nullptr, nullptr},
        {"no template", "Screens/Missing", aircraft, "not found"},
        {"no screen on the root", "Screens/Bare", aircraft, "has no screen"},
        {"an aircraft screen for a vehicle", "Screens/PFD", vehicle, "cannot show"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        engine::Resources::Load(c.tpl);  // the template itself stays loaded: count what is made of it
        const size_t before = world.objectCount();
        EXPECT_EQ(ScreenCockpit::CreateScreen(c.tpl, slot, c.body), nullptr);
        // Destroyed objects may stay until the end of a frame, so one is run before counting.
        world.Frame(0.02);
        EXPECT_EQ(world.objectCount(), before);
        EXPECT_EQ(slot->childCount(), 0);
        if (c.logged) {
            EXPECT_TRUE(log.Contains(c.logged));
        }
    }
}

}  // namespace
