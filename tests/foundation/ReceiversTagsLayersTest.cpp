/*
 * Checks the Useful helpers that send named messages to objects, read and write tags, and turn
 * layer names into numbers and masks. For messages, a small component records what reaches it, and
 * the tests compare the records of a sender and a receiver. The tag tests need no fixture and
 * build a world only where they need objects. The layer tests replace names in a table shared by
 * the whole process, and since the helpers cache what they look up, a change to the table has to
 * be followed by a cache reset before it is seen.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Layers.h"
#include "engine/core/World.h"
#include "foundation/Useful.h"

using namespace engine;

namespace {

// Keeps the handled messages in order of arrival, so a test can tell a missing, repeated or
// misdirected one.
class Listener : public Behaviour {
public:
    std::vector<std::string> got;
    // Only names listed here have a handler; a message with another name leaves no record.
    static void Messages(MessageTable<Listener>& m) {
        m.On("OnGear", &Listener::OnGear);
        m.On("OnDamage", &Listener::OnDamage);
    }
    void OnGear() { got.push_back("gear"); }
    // The cast drops the decimals, so 40.0f is recorded as "damage 40" and not "damage 40.000000".
    void OnDamage(float amount) { got.push_back("damage " + std::to_string(static_cast<int>(amount))); }
};
ENGINE_COMPONENT(Listener);

// Both objects carry the same listener, so a message that goes to the wrong one is recorded there
// instead of being lost.
class ReceiversTest : public ::testing::Test {
protected:
    ReceiversTest() {
        sender = world.Create("Sender")->AddComponent<Listener>();
        receiver = world.Create("Receiver")->AddComponent<Listener>();
    }
    World world;
    Listener* sender;
    Listener* receiver;
};

// The two flags decide whether a real object or null is passed. The two lists are what each
// listener must have recorded, and an empty list means that nothing may arrive there.
struct SendCase {
    const char* name;
    bool receiverSet;
    const char* function;
    bool withValue;
    bool senderGiven;
    std::vector<std::string> atSender, atReceiver;
};

class SendMessageTest : public ReceiversTest, public ::testing::WithParamInterface<SendCase> {};

// The receiver takes the message if it is set; otherwise it goes to the sender, and with neither
// it is dropped quietly.
TEST_P(SendMessageTest, GoesWhereTheEntrySays) {
    const SendCase& c = GetParam();
    Useful::EventReceivers r;
    r.ReceiverObject = c.receiverSet ? receiver->gameObject() : nullptr;
    r.CallbackFunction = c.function;
    GameObject* from = c.senderGiven ? sender->gameObject() : nullptr;
    if (c.withValue)
        r.SendMessage(40.0f, from);
    else
        r.SendMessage(from);
    EXPECT_EQ(sender->got, c.atSender);
    EXPECT_EQ(receiver->got, c.atReceiver);
    // Only an empty function name makes an entry inactive. The case with neither object still
    // counts as active, although its message reaches nobody.
    EXPECT_EQ(r.IsInactive(), std::string(c.function).empty());
}

// The case names become part of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Receivers, SendMessageTest,
    ::testing::Values(SendCase{"ToReceiver", true, "OnDamage", true, true, {}, {"damage 40"}},
                      SendCase{"NoReceiverGoesToSender", false, "OnDamage", true, true, {"damage 40"}, {}},
                      SendCase{"WithoutValue", false, "OnGear", false, true, {"gear"}, {}},
                      SendCase{"EmptyNameSendsNothing", true, "", true, true, {}, {}},
                      SendCase{"NeitherObject", false, "OnGear", false, false, {}, {}},
                      SendCase{"NoHandlerIsNoError", true, "OnSomethingElse", true, true, {}, {}}),
    [](const ::testing::TestParamInfo<SendCase>& info) { return std::string(info.param.name); });

// The cast gives the null an object type, so it is passed as the message's value. OnGear takes no
// argument and still runs.
TEST_F(ReceiversTest, ANullValueSendsWithoutArgument) {
    Useful::EventReceivers r;
    r.SetObjectAndFunc(receiver->gameObject(), "OnGear");
    r.SendMessage(static_cast<GameObject*>(nullptr), sender->gameObject());
    EXPECT_EQ(receiver->got, std::vector<std::string>{"gear"});
}

// Both searches return the index of the first entry with the given name, or -1 if there is none,
// in which case the list is left untouched.
TEST_F(ReceiversTest, FindAndSetReceiverChangesTheFirstMatchOnly) {
    std::vector<Useful::EventReceivers> list(3);
    list[0].CallbackFunction = "OnGear";
    list[1].CallbackFunction = "_Reserved_PanelGame_";
    list[2].CallbackFunction = "_Reserved_PanelGame_";

    EXPECT_EQ(Useful::FindReceiverByFunctionName(list, "_Reserved_PanelGame_"), 1);
    EXPECT_EQ(Useful::FindAndSetReceiver(list, "Missing", receiver->gameObject(), "X"), -1);
    for (auto& r : list) EXPECT_FALSE(r.ReceiverObject);

    EXPECT_EQ(Useful::FindAndSetReceiver(list, "_Reserved_PanelGame_", receiver->gameObject(), "OnDamage"),
              1);
    EXPECT_EQ(list[1].ReceiverObject.get(), receiver->gameObject());
    EXPECT_EQ(list[1].CallbackFunction, "OnDamage");
    EXPECT_FALSE(list[2].ReceiverObject);
    EXPECT_EQ(list[2].CallbackFunction, "_Reserved_PanelGame_");
    // The filled placeholder no longer matches: the next call takes the second one.
    EXPECT_EQ(Useful::FindAndSetReceiver(list, "_Reserved_PanelGame_", receiver->gameObject(), "OnGear"), 2);
}

// A valid tag is exactly "WM" and two digits, and the mass is the square of a tenth of the number:
// 25 gives 2.5 * 2.5 = 6.25. Anything else gives -1, which stays distinct from "WM00", a valid
// mass of 0. The colon case matters because ':' follows '9' in the character table, so a digit
// check one step too wide would accept it.
TEST(TagsTest, WreckMassTags) {
    const std::pair<const char*, float> cases[] = {
        {"WM25", 6.25f},  {"WM00", 0.0f},  {"WM99", 98.01f}, {"WM10", 1.0f},   {"WM5", -1.0f},
        {"WM123", -1.0f}, {"WX25", -1.0f}, {"wm25", -1.0f},  {"Untagged", -1}, {"", -1},
        {"WM2a", -1.0f},  {"WM:5", -1.0f}, {"WM 5", -1.0f},  {"WM-1", -1.0f}};
    for (auto [tag, mass] : cases) EXPECT_FLOAT_EQ(Useful::ExtractMassFromTag(tag), mass) << tag;

    World world;
    GameObject* go = world.Create("Part");
    go->SetTag("WM25");
    EXPECT_FLOAT_EQ(Useful::ExtractMassFromCollidersTag(go->transform()), 6.25f);
    EXPECT_FLOAT_EQ(Useful::ExtractMassFromCollidersTag(nullptr), -1.0f);
}

// The inactive object is two levels down, so the walk has to go through the whole tree and not
// skip inactive objects. The unrelated object shows that it stays within that tree.
TEST(TagsTest, TaggingReachesInactiveDescendants) {
    World world;
    GameObject* root = world.Create("Root");
    GameObject* child = world.Create("Child", root->transform());
    GameObject* hidden = world.Create("Hidden", child->transform());
    hidden->SetActive(false);
    GameObject* other = world.Create("Other");
    Useful::SetTagToObjAndAllItsChildren(root, Useful::TagStartsOff);
    for (GameObject* go : {root, child, hidden}) EXPECT_EQ(go->tag(), "SOFF") << go->name();
    EXPECT_EQ(other->tag(), Useful::TagUntagged);
}

class LayersTest : public ::testing::Test {
protected:
    // Layers 0 to 5 keep the names they had, and the water layer's number 4 comes from there. The
    // cache is reset last, because numbers looked up by an earlier test would otherwise outlive
    // the new names.
    void SetUp() override {
        const std::pair<int, const char*> game[] = {{8, "Terrains"},
                                                    {9, "Runway"},
                                                    {10, "Structures"},
                                                    {11, "Aircraft"},
                                                    {12, "ProxyColliders"},
                                                    {13, "ProxyCollPersOnly"},
                                                    {14, "IgnoreControllables"},
                                                    {15, "CargoItems"},
                                                    {16, "Wrecks"},
                                                    {31, "FarRender"}};
        // A table of the test's own, whatever the content's table names.
        for (int n = 6; n < Layers::kCount; ++n) Layers::SetName(n, "");
        for (auto [n, name] : game) Layers::SetName(n, name);
        Useful::ResetLayerCache();
    }
    // Puts the table back for the tests that follow, then drops the numbers cached from this one.
    void TearDown() override {
        Layers::Reload();
        Useful::ResetLayerCache();
    }
};

TEST_F(LayersTest, LayersResolveFromTheTableOnce) {
    EXPECT_EQ(Useful::TerrainsLayer(), 8);
    EXPECT_EQ(Useful::WaterLayer(), 4);
    EXPECT_EQ(Useful::CargoItemsLayer(), 15);
    EXPECT_EQ(Useful::FarRenderLayer(), 31);
    EXPECT_EQ(Useful::VehiclesLayer(), -1);  // not in the table
    // Cached: renaming the table later changes nothing until the cache is reset.
    Layers::SetName(8, "Other");
    EXPECT_EQ(Useful::TerrainsLayer(), 8);
    Useful::ResetLayerCache();
    EXPECT_EQ(Useful::TerrainsLayer(), -1);
}

TEST_F(LayersTest, MasksFromNamesAndMissingNamesGiveNoBit) {
    // The bits are those of terrain, water, runway and structures: 256 + 16 + 512 + 1024 = 1808.
    EXPECT_EQ(Useful::MaskEnviro(), (1 << 8) | (1 << 4) | (1 << 9) | (1 << 10));
    EXPECT_EQ(Useful::MaskProxyFullPerson(), (1 << 12) | (1 << 13));
    // The leading 1 is the bit of layer 0.
    EXPECT_EQ(Useful::MaskFullPersonAndCargo(), 1 | (1 << 8) | (1 << 4) | (1 << 9) | (1 << 10) | (1 << 12) |
                                                    (1 << 13) | (1 << 14) | (1 << 15) | (1 << 16));
    // Layer 31 is the sign bit of an int, so its mask is negative yet valid; code that tests masks
    // with > 0 would miss it. The shift is done unsigned for the same reason.
    EXPECT_EQ(Useful::LayerMaskOf(Useful::FarRenderLayer()), static_cast<int>(1u << 31));
    // A missing layer: no bit at all, not the top bit that -1 would shift to.
    EXPECT_EQ(Useful::LayerMaskOf(Useful::PersonsLayer()), 0);
    // An int mask has bits 0 to 31 only, and shifting by 32 would be undefined, so the number is
    // turned away before the shift.
    EXPECT_EQ(Useful::LayerMaskOf(32), 0);

    Layers::SetName(9, "");  // the runway layer goes away
    Useful::ResetLayerCache();
    // Only the runway's 512 is gone from the mask, 1808 - 512 = 1296; the other layers keep their
    // bits.
    EXPECT_EQ(Useful::MaskEnviro(), (1 << 8) | (1 << 4) | (1 << 10));
}

}  // namespace
