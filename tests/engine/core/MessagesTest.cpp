/*
 * Checks that a message sent to an object by name reaches the right handlers on its components,
 * with the argument in the form they take. A component type lists its handlers in a static
 * Messages function that pairs names with member functions, and SendMessage looks them up by the
 * text of the name. Handlers write what they got to a vector, which the tests compare with the
 * expected calls. The later tests change the receivers between and during sends, both by name and
 * through a MessageSender kept from one send to the next.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"

using namespace engine;

namespace {

// A type of the test's own, to show that a send can carry a struct the engine does not define.
struct DamageRecord {
    float amount = 0;
    int part = 0;
};
// Stall has a value other than its position, so the log shows that the number itself arrives.
enum class Warn { None = 0, Stall = 7 };

class Receiver : public Behaviour {
public:
    std::vector<std::string> got;
    // The name is given apart from the function, so it need not match, and several names may lead
    // to one handler, as PingRecorder does.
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
    // std::to_string prints six decimals, hence texts such as "float 2.000000" in the expected
    // lists.
    void OnFloat(float v) { got.push_back("float " + std::to_string(v)); }
    void OnBool(bool v) { got.push_back(v ? "bool true" : "bool false"); }
    void OnText(const std::string& s) { got.push_back("text " + s); }
    // The sum stands for the whole vector: (1, 2) gives "v2 3.000000".
    void OnV2(Vector2 v) { got.push_back("v2 " + std::to_string(v.x + v.y)); }
    void OnV3(const Vector3& v) { got.push_back("v3 " + std::to_string(v.x + v.y + v.z)); }
    // Takes null as well, since go->name() would not be valid then.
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
        // This Messages hides the base's, so the base has to be called by hand. Without it a
        // LoudReceiver would answer "Shout" but not "Ping".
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
    // Created before the sends, so that it catches what they log.
    LogCapture log;
    go->SendMessage("OnInt", "text");
    go->SendMessage("NoSuchMessage", 1);
    // C++ would turn 1.5f into true, but a send does not: a float is no match for a bool handler.
    go->SendMessage("OnBool", 1.5f);
    EXPECT_TRUE(r->got.empty());
    // A mismatch is not silent: the debug log names the message.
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
    // HandlesMessage looks at the components alone, whatever the active state. HasMessageHandler,
    // tested further down, says no for an inactive object.
    go->SetActive(false);
    EXPECT_TRUE(go->HandlesMessage("Shout")) << "an inactive object still has the handler";
    // Only the component goes; the object stays and can still be asked.
    world.DestroyImmediate(r);
    EXPECT_FALSE(go->HandlesMessage("Shout"));
}

TEST(MessagesTest, InactiveObjectsGetNothingAndDisabledComponentsDo) {
    World world;
    GameObject* go = world.Create("Target");
    auto* r = go->AddComponent<Receiver>();
    // Disabling a component stops its frame callbacks, not its messages. Switching the object off
    // stops both, so the count stays at 1 below.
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
    // The broadcast includes the object it is sent to, then goes down the tree and leaves out the
    // branch that is switched off.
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
        // False asks about the object alone, as SendMessage would reach it; true adds its
        // descendants, as BroadcastMessage would.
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
    // Switched off only after the table has run, since its cases need an active child. Now neither
    // the child itself nor the search from the root finds a handler.
    child->SetActive(false);
    EXPECT_FALSE(root->HasMessageHandler("Ping", true)) << "an inactive descendant gets nothing";
    EXPECT_FALSE(child->HasMessageHandler("Ping"));
}

TEST(MessagesTest, ComponentDestroyedImmediatelyDuringSendIsSkipped) {
    struct Killer : Behaviour {
        Ref<Receiver> other;
        static void Messages(MessageTable<Killer>& m) { m.On("Ping", &Killer::Ping); }
        // The killer was added first, so it is called first and the receiver is gone before its
        // turn comes.
        void Ping() { world().DestroyImmediate(other.get()); }
    };
    World world;
    GameObject* go = world.Create("Target");
    auto* k = go->AddComponent<Killer>();
    auto* r = go->AddComponent<Receiver>();
    k->other = r;
    go->SendMessage("Ping");
    // The receiver's own record went with it, so the check is that the send came through and the
    // component is gone.
    EXPECT_EQ(go->GetComponent<Receiver>(), nullptr);
}

// Writes its tag to a shared log on each "Ping", then runs its hook (which may change the receivers).
class PingRecorder : public Behaviour {
public:
    std::string tag;
    std::vector<std::string>* log = nullptr;
    // Gets the recorder itself, so a hook can destroy it or look at its count.
    std::function<void(PingRecorder&)> onPing;
    // Lets a hook act on the first ping only, which also ends nested sends.
    int pings = 0;
    static void Messages(MessageTable<PingRecorder>& m) {
        m.On("Ping", &PingRecorder::Ping);
        m.On("PingByANameLongerThanASenderKeeps", &PingRecorder::Ping);
    }
    void Ping() {
        // The tag is written before the hook runs, so a receiver that destroys itself still shows
        // in the log. The hook comes last because this object may be gone after it.
        log->push_back(tag);
        ++pings;
        if (onPing) onPing(*this);
    }
};
ENGINE_COMPONENT(PingRecorder);

// Sends "Ping" to an object again and again while its receivers change between the sends and during
// them: each send reaches exactly the components there when it began, in their order, less those
// destroyed at once since. A kept sender reaches just what a send by name reaches, whatever changes: the
// receivers, the name or the object sent to.
TEST(MessagesTest, RepeatedSendsFollowTheComponentsAsTheyChange) {
    // One world with an object to send to, rebuilt for each run of a case. Steps change its fields
    // freely: the name, the object sent to and the receivers.
    struct Scene {
        World world;
        GameObject* go = nullptr;
        GameObject* to = nullptr;  // sent to
        std::string name = "Ping";
        MessageSender* sender = nullptr;  // by name when null
        std::vector<std::string> log;
        // Adds to the usual target unless another object is given. All recorders share one log, so
        // its order is the order of the calls across components.
        PingRecorder* Add(const char* tag, GameObject* on = nullptr) {
            auto* r = (on ? on : go)->AddComponent<PingRecorder>();
            r->tag = tag;
            r->log = &log;
            return r;
        }
        // Makes one send and adds what it reached to the list as one word: receivers a and b give
        // "ab", and nothing gives "-". Nested sends made by hooks write to the same log and so end
        // up in the same word.
        void Send(std::vector<std::string>& sends) {
            log.clear();
            // A kept sender is given the object and the name anew each time, so it has to notice
            // by itself when either has changed.
            if (sender)
                sender->SendArg(*to, name, MessageArg());
            else
                to->SendMessage(name);
            std::string line;
            for (const std::string& t : log) line += t;
            sends.push_back(line.empty() ? "-" : line);
        }
    };
    using Step = std::function<void(Scene&, PingRecorder * a, PingRecorder * b)>;
    // The loop below always adds both a and b; this brings a case down to one receiver before the
    // first send.
    auto leaveOnlyA = [](Scene& s, PingRecorder*, PingRecorder* b) { s.world.DestroyImmediate(b); };
    struct Case {
        const char* name;
        // Makes the receivers a and b (and may set hooks); then each step runs before one more send.
        Step setUp;
        // A null step changes nothing and just sends again. One send comes before the first step,
        // so expected holds one entry more than between.
        std::vector<Step> between;
        std::vector<std::string> expected;  // what each send reached, "-" for nothing
    };
    const Case cases[] = {
        // One receiver, which a sender keeps between sends.
        {"one receiver, unchanged", leaveOnlyA, {nullptr, nullptr}, {"a", "a", "a"}},
        {"one receiver, destroyed at once and another added in its place",
         leaveOnlyA,
         {[](Scene& s, PingRecorder* a, PingRecorder*) {
             // The object ends up with one receiver again, so the number of components alone would
             // not show that anything changed.
             s.world.DestroyImmediate(a);
             s.Add("c");
         }},
         {"a", "c"}},
        {"one receiver, destroyed at the stage end",
         leaveOnlyA,
         {[](Scene& s, PingRecorder* a, PingRecorder*) { s.world.Destroy(a); },
          [](Scene& s, PingRecorder*, PingRecorder*) { s.world.Frame(0.02); }},
         {"a", "a", "-"}},
        {"one receiver, which destroys itself at once and adds another",
         [](Scene& s, PingRecorder*, PingRecorder* b) {
             s.world.DestroyImmediate(b);
             // The send began with a alone, so the c added inside the hook waits for the next one:
             // "a", then "c" twice.
             s.go->GetComponent<PingRecorder>()->onPing = [&s](PingRecorder& self) {
                 s.world.DestroyImmediate(&self);
                 s.Add("c");
             };
         },
         {nullptr, nullptr},
         {"a", "c", "c"}},
        {"one receiver, then a second added",
         leaveOnlyA,
         {[](Scene& s, PingRecorder*, PingRecorder*) { s.Add("c"); }},
         {"a", "ac"}},
        {"one receiver, the object switched off and on",
         leaveOnlyA,
         {[](Scene& s, PingRecorder*, PingRecorder*) { s.go->SetActive(false); },
          [](Scene& s, PingRecorder*, PingRecorder*) { s.go->SetActive(true); }},
         {"a", "-", "a"}},
        {"one receiver, the name changed to one it lacks and back",
         leaveOnlyA,
         {[](Scene& s, PingRecorder*, PingRecorder*) { s.name = "Pong"; },
          [](Scene& s, PingRecorder*, PingRecorder*) { s.name = "Ping"; }},
         {"a", "-", "a"}},
        {"one receiver, a name longer than a sender keeps",
         leaveOnlyA,
         {[](Scene& s, PingRecorder*, PingRecorder*) { s.name = "PingByANameLongerThanASenderKeeps"; },
          nullptr, [](Scene& s, PingRecorder*, PingRecorder*) { s.name = "Ping"; }},
         {"a", "a", "a", "a"}},
        {"sent to another object and back",
         leaveOnlyA,
         {[](Scene& s, PingRecorder*, PingRecorder*) {
              // The other object has a receiver of its own. A kept sender must turn to x and then
              // find a again, rather than stay with the receiver it used last.
              s.to = s.world.Create("Other");
              s.Add("x", s.to);
          },
          [](Scene& s, PingRecorder*, PingRecorder*) { s.to = s.go; }},
         {"a", "x", "a"}},
        // Two receivers.
        {"unchanged", nullptr, {nullptr, nullptr}, {"ab", "ab", "ab"}},
        {"added between sends",
         nullptr,
         {[](Scene& s, PingRecorder*, PingRecorder*) { s.Add("c"); }},
         {"ab", "abc"}},
        {"destroyed at once between sends",
         nullptr,
         {[](Scene& s, PingRecorder*, PingRecorder* b) { s.world.DestroyImmediate(b); }},
         {"ab", "a"}},
        {"destroyed at the stage end: reached until then",
         nullptr,
         {[](Scene& s, PingRecorder*, PingRecorder* b) { s.world.Destroy(b); },
          [](Scene& s, PingRecorder*, PingRecorder*) { s.world.Frame(0.02); }},
         {"ab", "ab", "a"}},
        {"destroyed and one added in its place",
         nullptr,
         {[](Scene& s, PingRecorder* a, PingRecorder*) {
             // A new component goes to the end of the order, not into the freed place, so the
             // result is "bc" and not "cb".
             s.world.DestroyImmediate(a);
             s.Add("c");
         }},
         {"ab", "bc"}},
        {"disabled still receives",
         nullptr,
         {[](Scene&, PingRecorder* a, PingRecorder*) { a->SetEnabled(false); }},
         {"ab", "ab"}},
        {"object switched off and on",
         nullptr,
         {[](Scene& s, PingRecorder*, PingRecorder*) { s.go->SetActive(false); },
          [](Scene& s, PingRecorder*, PingRecorder*) { s.go->SetActive(true); }},
         {"ab", "-", "ab"}},
        {"an earlier receiver destroys a later one at once: skipped",
         [](Scene& s, PingRecorder* a, PingRecorder* b) {
             // Held as a Ref because the hook runs again on the second send, when b is gone and a
             // plain pointer would dangle.
             Ref<PingRecorder> victim(b);
             a->onPing = [&s, victim](PingRecorder&) { s.world.DestroyImmediate(victim.get()); };
         },
         {nullptr},
         {"a", "a"}},
        {"a later receiver destroys an earlier one: this send is done with it",
         [](Scene& s, PingRecorder* a, PingRecorder* b) {
             // By the time b runs, a has already been called, so the first send still reads "ab"
             // and only the next one is down to "b".
             Ref<PingRecorder> victim(a);
             b->onPing = [&s, victim](PingRecorder&) { s.world.DestroyImmediate(victim.get()); };
         },
         {nullptr},
         {"ab", "b"}},
        {"a receiver destroys itself at once",
         [](Scene& s, PingRecorder* a, PingRecorder*) {
             a->onPing = [&s](PingRecorder& self) { s.world.DestroyImmediate(&self); };
         },
         {nullptr},
         {"ab", "b"}},
        {"added during a send: reached from the next send on",
         [](Scene& s, PingRecorder* a, PingRecorder*) {
             // The send under way keeps to the receivers it began with and logs "ab"; c joins from
             // the next one. Without the check on pings each send would add one more.
             a->onPing = [&s](PingRecorder& self) {
                 if (self.pings > 1) return;
                 s.Add("c");
             };
         },
         {nullptr, nullptr},
         {"ab", "abc", "abc"}},
        {"a nested send after an add reaches the new one; the outer send goes on as it began",
         [](Scene& s, PingRecorder* a, PingRecorder*) {
             // Traced: the outer send logs a, whose hook adds c and sends again. The nested send
             // logs a, b and c, then the outer one goes on with b, giving "a" + "abc" + "b" =
             // "aabcb". The check on pings keeps the nested a from sending once more without end.
             a->onPing = [&s](PingRecorder& self) {
                 if (self.pings > 1) return;
                 s.Add("c");
                 s.go->SendMessage("Ping");
             };
         },
         {nullptr},
         {"aabcb", "abc"}},
        {"a nested send after a destroy misses it, and so does the rest of the outer send",
         [](Scene& s, PingRecorder* a, PingRecorder* b) {
             Ref<PingRecorder> victim(b);
             // The outer send logs a, whose hook destroys b and sends again, which logs a alone.
             // The outer send then finds b gone and skips it, so the word is "aa".
             a->onPing = [&s, victim](PingRecorder& self) {
                 if (self.pings > 1) return;
                 s.world.DestroyImmediate(victim.get());
                 s.go->SendMessage("Ping");
             };
         },
         {nullptr},
         {"aa", "a"}},
        {"switched off during a send: the rest of it still arrives",
         [](Scene& s, PingRecorder* a, PingRecorder*) {
             // Whether the object is active counts when a send begins, not before each receiver.
             // So b is still called, and the next send reaches nothing.
             a->onPing = [&s](PingRecorder&) { s.go->SetActive(false); };
         },
         {nullptr},
         {"ab", "-"}},
        {"the object destroyed at once during a send: the rest is skipped",
         [](Scene& s, PingRecorder* a, PingRecorder*) {
             // The target goes with both its receivers, so b is not called. No step follows,
             // because there is no object left to send to.
             a->onPing = [&s](PingRecorder&) { s.world.DestroyImmediate(s.go); };
         },
         {},
         {"a"}},
    };
    // Each case runs twice with the same expected list: a kept sender may save work but must not
    // change what is reached.
    for (const Case& c : cases)
        for (bool kept : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (kept ? ", by a kept sender" : ", by name"));
            Scene s;
            // New for each run but kept across its sends, so what it remembers from one send is
            // put to the test by the next.
            MessageSender sender;
            if (kept) s.sender = &sender;
            s.go = s.to = s.world.Create("Target");
            PingRecorder* a = s.Add("a");
            PingRecorder* b = s.Add("b");
            // Without a setup the case starts with both receivers and no hooks.
            if (c.setUp) c.setUp(s, a, b);
            std::vector<std::string> sends;
            s.Send(sends);
            for (const auto& step : c.between) {
                if (step) step(s, a, b);
                s.Send(sends);
            }
            EXPECT_EQ(sends, c.expected);
        }
}

// Many names sent in turn to one object, with a component added half way: every send finds its own
// handlers, however many names the object has been sent.
TEST(MessagesTest, ManyNamesSentInTurnEachReachTheirHandlers) {
    World world;
    GameObject* go = world.Create("Target");
    auto* first = go->AddComponent<Receiver>();
    Receiver* second = nullptr;
    const char* names[] = {"Ping", "OnInt",    "OnFloat",  "OnBool", "OnText",        "OnV2",
                           "OnV3", "OnObject", "OnDamage", "OnWarn", "NoSuchMessage", "Shout"};
    std::vector<std::string> expectFirst, expectSecond;
    for (int round = 0; round < 4; ++round) {
        // The second receiver joins when every name has already been sent twice, so anything
        // remembered for a name has to take it in.
        if (round == 2) second = go->AddComponent<LoudReceiver>();
        for (const char* n : names) {
            std::string sent = n;  // a buffer of its own each time: names match by their text
            // Every name is sent with the int 1. Ping, OnInt, OnFloat and OnWarn take it, and
            // Shout does once the second receiver is there; the others have no handler that fits.
            go->SendMessage(sent, 1);
            std::string name = n;
            // The empty text stands for names that should call nothing with an int, such as OnBool
            // and OnText.
            std::string got = name == "Ping"      ? "Ping"
                              : name == "OnInt"   ? "int 1"
                              : name == "OnFloat" ? "float 1.000000"
                              : name == "OnWarn"  ? "warn 1"
                              : name == "Shout"   ? "Shout"
                                                  : "";
            if (got.empty()) continue;
            // Only LoudReceiver has Shout. The first receiver ends with 4 rounds of 4 entries, 16
            // in all, and the second with 2 rounds of 5, so 10.
            if (name != "Shout") expectFirst.push_back(got);
            if (second) expectSecond.push_back(got);
        }
    }
    EXPECT_EQ(first->got, expectFirst);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->got, expectSecond);
}

}  // namespace
