// Button messages: which touch event sends for which trigger, where the message goes, and the shared
// press-and-release records of hold buttons.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "foundation/Useful.h"
#include "gameui/UIButtonMessage.h"

namespace gameuitest {
namespace {

using namespace engine;
using Trigger = UIButtonMessage::Trigger;

// Counts what reaches it and from which button.
class Handler : public Behaviour {
public:
    std::vector<std::string> from;
    static void Messages(MessageTable<Handler>& m) { m.On("OnAction", &Handler::OnAction); }
    void OnAction(GameObject* sender) { from.push_back(sender ? sender->name() : "none"); }
};

// The brakes of a body: on at a press, off at a release, nothing on Unknown, as a hold handler does.
class Brakes : public Behaviour {
public:
    bool on = false;
    std::vector<Trigger> states;
    static void Messages(MessageTable<Brakes>& m) { m.On("OnBrakes", &Brakes::OnBrakes); }
    void OnBrakes(GameObject* sender) {
        Trigger t = UIButtonMessage::GetPressAndReleaseState(sender, Useful::PressAndReleaseIdBrakes);
        states.push_back(t);
        if (t == Trigger::OnPress) on = true;
        if (t == Trigger::OnRelease) on = false;
    }
};

enum class Event { Click, HoverIn, HoverOut, Press, Release, DoubleClick };

void Fire(UIButtonMessage& b, Event e) {
    switch (e) {
        case Event::Click:
            b.OnClick();
            break;
        case Event::HoverIn:
            b.OnHover(true);
            break;
        case Event::HoverOut:
            b.OnHover(false);
            break;
        case Event::Press:
            b.OnPress(true);
            break;
        case Event::Release:
            b.OnPress(false);
            break;
        case Event::DoubleClick:
            b.OnDoubleClick();
            break;
    }
}

class ButtonMessageTest : public ::testing::Test {
protected:
    void SetUp() override { UIButtonMessage::ClearPressAndReleaseRecords(); }
    void TearDown() override { UIButtonMessage::ClearPressAndReleaseRecords(); }

    UIButtonMessage* Button(const char* name, GameObject* target, const char* function, Trigger trigger) {
        auto* b = world.Create(name)->AddComponent<UIButtonMessage>();
        b->target = target;
        b->functionName = function;
        b->trigger = trigger;
        return b;
    }

    World world;
};

TEST_F(ButtonMessageTest, EachTriggerSendsOnItsOwnEventsOnly) {
    const Event all[] = {Event::Click, Event::HoverIn, Event::HoverOut,
                         Event::Press, Event::Release, Event::DoubleClick};
    struct Case {
        const char* name;
        Trigger trigger;
        std::vector<Event> sends;
    } cases[] = {
        {"OnClick", Trigger::OnClick, {Event::Click}},
        {"OnMouseOver", Trigger::OnMouseOver, {Event::HoverIn}},
        {"OnMouseOut", Trigger::OnMouseOut, {Event::HoverOut}},
        {"OnPress", Trigger::OnPress, {Event::Press}},
        {"OnRelease", Trigger::OnRelease, {Event::Release}},
        {"OnDoubleClick", Trigger::OnDoubleClick, {Event::DoubleClick}},
        {"OnPressAndRelease", Trigger::OnPressAndRelease, {Event::Press, Event::Release}},
    };
    auto* handler = world.Create("Handler")->AddComponent<Handler>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UIButtonMessage* b = Button(c.name, handler->gameObject(), "OnAction", c.trigger);
        for (Event e : all) {
            SCOPED_TRACE(static_cast<int>(e));
            bool expected = std::find(c.sends.begin(), c.sends.end(), e) != c.sends.end();
            handler->from.clear();
            Fire(*b, e);
            EXPECT_EQ(handler->from,
                      expected ? std::vector<std::string>{c.name} : std::vector<std::string>{});
            // Disabled, nothing; with no function name, nothing.
            b->SetEnabled(false);
            Fire(*b, e);
            b->SetEnabled(true);
            b->functionName.clear();
            Fire(*b, e);
            b->functionName = "OnAction";
            EXPECT_EQ(handler->from.size(), expected ? 1u : 0u);
        }
    }
}

TEST_F(ButtonMessageTest, WithoutATargetTheButtonSendsToItselfAndKeepsThatTarget) {
    UIButtonMessage* b = Button("Self", nullptr, "OnAction", Trigger::OnClick);
    auto* handler = b->gameObject()->AddComponent<Handler>();
    b->Click();
    EXPECT_EQ(handler->from, std::vector<std::string>{"Self"});
    EXPECT_EQ(b->target.get(), b->gameObject());
}

TEST_F(ButtonMessageTest, WithChildrenTheMessageReachesEveryActiveObjectBelowTheTarget) {
    GameObject* root = world.Create("Root");
    auto* onRoot = root->AddComponent<Handler>();
    auto* onChild = world.Create("Child", root->transform())->AddComponent<Handler>();
    GameObject* off = world.Create("Off", root->transform());
    auto* onOff = off->AddComponent<Handler>();
    off->SetActive(false);
    UIButtonMessage* b = Button("All", root, "OnAction", Trigger::OnClick);
    b->includeChildren = true;
    b->Click();
    EXPECT_EQ(onRoot->from.size(), 1u);
    EXPECT_EQ(onChild->from, std::vector<std::string>{"All"});
    EXPECT_TRUE(onOff->from.empty());
    b->includeChildren = false;
    b->Click();
    EXPECT_EQ(onRoot->from.size(), 2u);
    EXPECT_EQ(onChild->from.size(), 1u);
}

TEST_F(ButtonMessageTest, ANameNoHandlerAnswersIsANoOpWithOneDebugLine) {
    auto* handler = world.Create("Handler")->AddComponent<Handler>();
    UIButtonMessage* b = Button("Typo", handler->gameObject(), "OnActoin", Trigger::OnClick);
    LogCapture log;
    b->Click();
    EXPECT_TRUE(handler->from.empty());
    ASSERT_EQ(log.entries().size(), 1u);
    EXPECT_EQ(log.entries()[0].level, LogLevel::Debug);
    EXPECT_NE(log.entries()[0].text.find("'OnActoin'"), std::string::npos) << log.entries()[0].text;
}

TEST_F(ButtonMessageTest, AButtonEnabledAgainWhileHighlightedAsksTheToolkitWhereThePointerIsNow) {
    auto* handler = world.Create("Handler")->AddComponent<Handler>();
    UIButtonMessage* b = Button("Hover", handler->gameObject(), "OnAction", Trigger::OnMouseOut);
    world.Frame(0.02);  // started
    b->OnHover(true);
    b->gameObject()->SetActive(false);
    b->gameObject()->SetActive(true);  // no pointer over it now: it has been left
    EXPECT_EQ(handler->from, std::vector<std::string>{"Hover"});
    EXPECT_FALSE(b->mHighlighted);
    b->gameObject()->SetActive(false);
    b->gameObject()->SetActive(true);
    EXPECT_EQ(handler->from.size(), 1u) << "not highlighted any more: nothing to re-evaluate";
}

TEST_F(ButtonMessageTest, TwoButtonsOfTheBrakesReleaseThemOnlyWhenTheLastIsLetGo) {
    auto* brakes = world.Create("Body")->AddComponent<Brakes>();
    UIButtonMessage* a = Button("A", brakes->gameObject(), "OnBrakes", Trigger::OnPressAndRelease);
    UIButtonMessage* b = Button("B", brakes->gameObject(), "OnBrakes", Trigger::OnPressAndRelease);
    a->OnPress(true);
    b->OnPress(true);
    EXPECT_TRUE(brakes->on);
    EXPECT_EQ(UIButtonMessage::NumPressAndReleaseRecords(), 2);
    a->OnPress(false);
    EXPECT_EQ(brakes->states.back(), Trigger::Unknown) << "B still holds them";
    EXPECT_TRUE(brakes->on);
    EXPECT_EQ(UIButtonMessage::FindPressAndReleaseRecord(a->gameObject()), nullptr) << "A's release is gone";
    b->OnPress(false);
    EXPECT_EQ(brakes->states.back(), Trigger::OnRelease);
    EXPECT_FALSE(brakes->on);
    EXPECT_EQ(UIButtonMessage::NumPressAndReleaseRecords(), 0);
}

TEST_F(ButtonMessageTest, AReleaseAfterThePauseClearedTheRecordsIsUnknown) {
    auto* brakes = world.Create("Body")->AddComponent<Brakes>();
    UIButtonMessage* a = Button("A", brakes->gameObject(), "OnBrakes", Trigger::OnPressAndRelease);
    a->OnPress(true);
    UIButtonMessage::ClearPressAndReleaseRecords();
    a->OnPress(false);
    EXPECT_EQ(brakes->states, (std::vector<Trigger>{Trigger::OnPress, Trigger::Unknown}));
    EXPECT_EQ(UIButtonMessage::NumPressAndReleaseRecords(), 0) << "a release adds no record";
}

TEST_F(ButtonMessageTest, RecordsAreFoundByIssuerOrOperationAndAnUntaggedOneWaits) {
    GameObject* a = world.Create("A");
    GameObject* b = world.Create("B");
    UIButtonMessage::AddPressAndReleaseRecord(a, true);
    UIButtonMessage::AddPressAndReleaseRecord(b, true);
    ASSERT_NE(UIButtonMessage::FindPressAndReleaseRecord(a), nullptr);
    EXPECT_EQ(UIButtonMessage::FindPressAndReleaseRecord(a)->IdTypeOperation, -1);
    EXPECT_EQ(UIButtonMessage::GetPressAndReleaseState(b, Useful::PressAndReleaseIdDecoys), Trigger::OnPress);
    EXPECT_EQ(UIButtonMessage::FindPressAndReleaseRecord(Useful::PressAndReleaseIdDecoys)->IssuerObject.get(),
              b);
    EXPECT_EQ(UIButtonMessage::FindPressAndReleaseRecord(Useful::PressAndReleaseIdFire), nullptr);
    // A release of another operation does not wait for B.
    UIButtonMessage::AddPressAndReleaseRecord(a, false);
    EXPECT_EQ(UIButtonMessage::GetPressAndReleaseState(a, Useful::PressAndReleaseIdJATOL),
              Trigger::OnRelease);
    UIButtonMessage::RemovePressAndReleaseRecord(b);
    EXPECT_EQ(UIButtonMessage::NumPressAndReleaseRecords(), 0);
    EXPECT_EQ(UIButtonMessage::GetPressAndReleaseState(b, Useful::PressAndReleaseIdDecoys), Trigger::Unknown);
}

}  // namespace
}  // namespace gameuitest
