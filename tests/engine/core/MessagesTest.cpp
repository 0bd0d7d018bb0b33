#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"

using namespace engine;

namespace {

struct DamageRecord {
    float amount = 0;
    int part = 0;
};
enum class Warn { None = 0, Stall = 7 };

class Receiver : public Behaviour {
public:
    std::vector<std::string> got;
    static void Messages(MessageTable<Receiver>& m) {
        m.On("Ping", &Receiver::Ping);
        m.On("OnInt", &Receiver::OnInt);
        m.On("OnFloat", &Receiver::OnFloat);
        m.On("OnBool", &Receiver::OnBool);
        m.On("OnText", &Receiver::OnText);
        m.On("OnV2", &Receiver::OnV2);
        m.On("OnV3", &Receiver::OnV3);
        m.On("OnObject", &Receiver::OnObject);
        m.On("OnComponent", &Receiver::OnComponent);
        m.On("OnDamage", &Receiver::OnDamage);
        m.On("OnWarn", &Receiver::OnWarn);
    }
    void Ping() { got.push_back("Ping"); }
    void OnInt(int v) { got.push_back("int " + std::to_string(v)); }
    void OnFloat(float v) { got.push_back("float " + std::to_string(v)); }
    void OnBool(bool v) { got.push_back(v ? "bool true" : "bool false"); }
    void OnText(const std::string& s) { got.push_back("text " + s); }
    void OnV2(Vector2 v) { got.push_back("v2 " + std::to_string(v.x + v.y)); }
    void OnV3(const Vector3& v) { got.push_back("v3 " + std::to_string(v.x + v.y + v.z)); }
    void OnObject(GameObject* go) { got.push_back("object " + (go ? go->name() : std::string("null"))); }
    void OnComponent(Receiver* r) { got.push_back("component " + (r ? r->name() : std::string("null"))); }
    void OnDamage(DamageRecord d) { got.push_back("damage " + std::to_string(d.part)); }
    void OnWarn(Warn w) { got.push_back("warn " + std::to_string(static_cast<int>(w))); }
};
ENGINE_COMPONENT(Receiver);

// Inherits its base's handlers and adds one of its own.
class LoudReceiver : public Receiver {
public:
    static void Messages(MessageTable<LoudReceiver>& m) {
        Receiver::Messages(m);
        m.On("Shout", &LoudReceiver::Shout);
    }
    void Shout() { got.push_back("Shout"); }
};
ENGINE_COMPONENT(LoudReceiver);

TEST(MessagesTest, EachArgumentKindReachesItsHandler) {
    World world;
    GameObject* go = world.Create("Target");
    auto* r = go->AddComponent<Receiver>();
    go->SendMessage("Ping");
    go->SendMessage("OnInt", 3);
    go->SendMessage("OnFloat", 2);  // int widens to float
    go->SendMessage("OnBool", true);
    go->SendMessage("OnText", "hello");
    go->SendMessage("OnV2", Vector2(1, 2));
    go->SendMessage("OnV3", Vector3(1, 2, 3));
    go->SendMessage("OnObject", go);
    go->SendMessage("OnComponent", r);
    go->SendMessage("OnDamage", DamageRecord{5, 9});
    go->SendMessage("OnWarn", Warn::Stall);
    go->SendMessage("OnWarn", 7);  // a number for an enum handler
    go->SendMessage("Ping", 42);   // a handler without a parameter takes any send
    EXPECT_EQ(r->got, (std::vector<std::string>{"Ping", "int 3", "float 2.000000", "bool true", "text hello",
                                                "v2 3.000000", "v3 6.000000", "object Target",
                                                "component Target", "damage 9", "warn 7", "warn 7", "Ping"}));
}

TEST(MessagesTest, MismatchAndUnknownNamesCallNothing) {
    World world;
    GameObject* go = world.Create("Target");
    auto* r = go->AddComponent<Receiver>();
    LogCapture log;
    go->SendMessage("OnInt", "text");
    go->SendMessage("NoSuchMessage", 1);
    go->SendMessage("OnBool", 1.5f);
    EXPECT_TRUE(r->got.empty());
    EXPECT_TRUE(log.Contains(LogLevel::Debug, "OnInt"));
}

TEST(MessagesTest, AnObjectHandlesTheNamesItsComponentsOfferIncludingTheirBasesUntilDestroyed) {
    World world;
    GameObject* go = world.Create("Target");
    EXPECT_FALSE(go->HandlesMessage("Ping")) << "no components";
    auto* r = go->AddComponent<LoudReceiver>();
    EXPECT_TRUE(go->HandlesMessage("Ping")) << "the base's handler";
    EXPECT_TRUE(go->HandlesMessage("Shout"));
    EXPECT_FALSE(go->HandlesMessage("NoSuchMessage"));
    go->SetActive(false);
    EXPECT_TRUE(go->HandlesMessage("Shout")) << "an inactive object still has the handler";
    world.DestroyImmediate(r);
    EXPECT_FALSE(go->HandlesMessage("Shout"));
}

TEST(MessagesTest, InactiveObjectsGetNothingAndDisabledComponentsDo) {
    World world;
    GameObject* go = world.Create("Target");
    auto* r = go->AddComponent<Receiver>();
    r->SetEnabled(false);
    go->SendMessage("Ping");
    EXPECT_EQ(r->got.size(), 1u);
    go->SetActive(false);
    go->SendMessage("Ping");
    EXPECT_EQ(r->got.size(), 1u);
}

TEST(MessagesTest, BroadcastReachesActiveDescendantsInPreOrderAndDerivedTypesKeepBaseHandlers) {
    World world;
    GameObject* root = world.Create("Root");
    GameObject* a = world.Create("A", root->transform());
    GameObject* off = world.Create("Off", root->transform());
    auto* rr = root->AddComponent<LoudReceiver>();
    auto* ra = a->AddComponent<Receiver>();
    auto* ro = off->AddComponent<Receiver>();
    off->SetActive(false);
    root->BroadcastMessage("Ping");
    root->SendMessage("Shout");
    EXPECT_EQ(rr->got, (std::vector<std::string>{"Ping", "Shout"}));
    EXPECT_EQ(ra->got, (std::vector<std::string>{"Ping"}));
    EXPECT_TRUE(ro->got.empty());
}

TEST(MessagesTest, AHandlerIsFoundWhereASendWouldReachIt) {
    World world;
    GameObject* root = world.Create("Root");
    GameObject* child = world.Create("Child", root->transform());
    child->AddComponent<LoudReceiver>()->SetEnabled(false);  // disabled components still answer
    struct Case {
        const char* name;
        GameObject* on;
        const char* message;
        bool includeChildren;
        bool expected;
    } cases[] = {
        {"own handler", child, "Ping", false, true},
        {"derived type's own handler", child, "Shout", false, true},
        {"unknown name", child, "NoSuchMessage", false, false},
        {"only a descendant has it", root, "Ping", false, false},
        {"a descendant, asked for", root, "Ping", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.on->HasMessageHandler(c.message, c.includeChildren), c.expected);
    }
    child->SetActive(false);
    EXPECT_FALSE(root->HasMessageHandler("Ping", true)) << "an inactive descendant gets nothing";
    EXPECT_FALSE(child->HasMessageHandler("Ping"));
}

TEST(MessagesTest, ComponentDestroyedImmediatelyDuringSendIsSkipped) {
    struct Killer : Behaviour {
        Ref<Receiver> other;
        static void Messages(MessageTable<Killer>& m) { m.On("Ping", &Killer::Ping); }
        void Ping() { world().DestroyImmediate(other.get()); }
    };
    World world;
    GameObject* go = world.Create("Target");
    auto* k = go->AddComponent<Killer>();
    auto* r = go->AddComponent<Receiver>();
    k->other = r;
    go->SendMessage("Ping");
    EXPECT_EQ(go->GetComponent<Receiver>(), nullptr);
}

}  // namespace
