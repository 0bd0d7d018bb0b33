/*
 * Checks how object trees are copied, parented and searched, and how events cope with listeners
 * that come and go. Tests build their own World, so no object carries over from one to the next.
 * The copy tests author a template with CreateAsset, change it, call Instantiate and compare the
 * copy with the template. The hierarchy tests move transforms and read back poses and lookups, and
 * the event tests compare a log of calls with the expected order. Linked serves both the copy and
 * the lookup tests; the fields it visits are the ones a copy takes over.
 */
#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "engine/core/Event.h"
#include "engine/core/World.h"

using namespace engine;

namespace {

// A plain value with a reference inside. To remap anchor in a copy, Instantiate has to go through
// the Springs vector and into each element, which is why this struct has a Fields of its own.
struct Spring {
    float stiffness = 1;
    Ref<Transform> anchor;
    template <class V>
    void Fields(V& v) {
        v("stiffness", stiffness);
        v("anchor", anchor);
    }
};

class Linked : public Behaviour {
public:
    int Count = 0;
    Ref<GameObject> Target;
    Ref<Linked> Peer;
    std::vector<Spring> Springs;
    int runtimeOnly = 0;  // not authored: copies start from the default
    // A field that should survive Instantiate has to be listed here as well as declared.
    template <class V>
    void Fields(V& v) {
        v("Count", Count);
        v("Target", Target);
        v("Peer", Peer);
        v("Springs", Springs);
    }
};
ENGINE_COMPONENT(Linked);

TEST(InstantiateTest, InnerReferencesPointAtTheCopiesAndOuterOnesStay) {
    World world;
    GameObject* outside = world.Create("Outside");
    GameObject* tmpl = world.CreateAsset("Plane");
    // The wing hangs under the plane and so belongs to the copied tree, while Outside does not.
    // That difference decides which references are remapped.
    GameObject* wing = world.CreateAsset("Wing", tmpl->transform());
    auto* a = tmpl->AddComponent<Linked>();
    auto* b = wing->AddComponent<Linked>();
    a->Count = 4;
    a->Target = wing;
    a->Peer = b;
    // One anchor points into the tree and one out of it, so both rules are checked on elements of
    // the same vector.
    a->Springs = {{2, wing->transform()}, {3, outside->transform()}};
    b->Target = outside;
    a->runtimeOnly = 9;

    GameObject* copy = world.Instantiate(*tmpl);
    auto* ca = copy->GetComponent<Linked>();
    GameObject* cwing = copy->transform()->Find("Wing")->gameObject();
    auto* cb = cwing->GetComponent<Linked>();
    ASSERT_NE(ca, a);
    EXPECT_EQ(ca->Count, 4);
    EXPECT_EQ(ca->runtimeOnly, 0);
    EXPECT_EQ(ca->Target.get(), cwing);
    EXPECT_EQ(ca->Peer.get(), cb);
    ASSERT_EQ(ca->Springs.size(), 2u);
    EXPECT_EQ(ca->Springs[0].anchor.get(), cwing->transform());
    EXPECT_EQ(ca->Springs[1].anchor.get(), outside->transform());
    EXPECT_EQ(cb->Target.get(), outside);
    EXPECT_EQ(copy->name(), "Plane");  // no suffix: the game finds objects by name
    EXPECT_TRUE(copy->activeInHierarchy());
    EXPECT_FALSE(tmpl->activeInHierarchy());  // a template is never live

    ca->Count = 7;  // copies are independent
    EXPECT_EQ(a->Count, 4);
}

// The copy takes over the template's own inactive flag, so Awake is held back until the copy is
// switched on. The pose passed to Instantiate applies even while it is inactive.
TEST(InstantiateTest, CopyOfAnInactiveTemplateIsInactiveAndRunsNothing) {
    struct Counter : Behaviour {
        int awakes = 0;
        void Awake() override { ++awakes; }
    };
    World world;
    GameObject* tmpl = world.CreateAsset("T");
    tmpl->AddComponent<Counter>();
    tmpl->SetActive(false);
    GameObject* copy = world.Instantiate(*tmpl, Vector3(1, 2, 3), Quaternion::identity);
    EXPECT_FALSE(copy->activeSelf());
    EXPECT_EQ(copy->GetComponent<Counter>()->awakes, 0);
    EXPECT_EQ(copy->transform()->position(), Vector3(1, 2, 3));
    copy->SetActive(true);
    EXPECT_EQ(copy->GetComponent<Counter>()->awakes, 1);
}

TEST(HierarchyTest, SetParentKeepsWorldPoseOrLocalValues) {
    World world;
    GameObject* parent = world.Create("P");
    parent->transform()->SetPosition(Vector3(10, 0, 0));
    parent->transform()->SetRotation(Quaternion::Euler(0, 90, 0));
    GameObject* a = world.Create("A");
    a->transform()->SetPosition(Vector3(0, 0, 5));
    // Without a second argument the world pose is kept: A stays at (0, 0, 5) although its new
    // parent sits at (10, 0, 0) and is turned by 90 degrees.
    a->transform()->SetParent(parent->transform());
    EXPECT_TRUE(Vector3::Distance(a->transform()->position(), Vector3(0, 0, 5)) < 1e-4f);
    GameObject* b = world.Create("B");
    b->transform()->SetLocalPosition(Vector3(0, 0, 1));
    // Passing false keeps the local values instead, so the world pose changes with the new parent.
    b->transform()->SetParent(parent->transform(), false);
    // +Y turns +Z toward +X: local forward 1 m lands at (11, 0, 0).
    EXPECT_TRUE(Vector3::Distance(b->transform()->position(), Vector3(11, 0, 0)) < 1e-4f);
    // B was parented after A, so it has index 1.
    EXPECT_EQ(parent->transform()->GetChild(1), b->transform());
    EXPECT_EQ(parent->transform()->Find("B"), b->transform());
    parent->transform()->DetachChildren();
    EXPECT_EQ(parent->transform()->childCount(), 0);
    // Detaching keeps the world pose too: B does not fall back to its local (0, 0, 1).
    EXPECT_TRUE(Vector3::Distance(b->transform()->position(), Vector3(11, 0, 0)) < 1e-4f);
}

TEST(HierarchyTest, LookupsMatchDerivedTypesInDepthFirstOrder) {
    World world;
    GameObject* root = world.Create("Root");
    GameObject* c1 = world.Create("C1", root->transform());
    GameObject* c11 = world.Create("C11", c1->transform());
    GameObject* c2 = world.Create("C2", root->transform());
    auto* l0 = root->AddComponent<Linked>();
    auto* l11 = c11->AddComponent<Linked>();
    auto* l2 = c2->AddComponent<Linked>();
    c2->SetActive(false);
    // C11 comes before C2 although it lies deeper, because a branch is finished before its sibling
    // starts. C2 is inactive and shows up only when true is passed.
    EXPECT_EQ(root->GetComponentsInChildren<Linked>(), (std::vector<Linked*>{l0, l11}));
    EXPECT_EQ(root->GetComponentsInChildren<Linked>(true), (std::vector<Linked*>{l0, l11, l2}));
    // The search starts at the object itself, so C11 finds its own component. C1 has none and gets
    // the one on Root.
    EXPECT_EQ(c11->GetComponentInParent<Behaviour>(), l11);
    EXPECT_EQ(c1->GetComponentInParent<Linked>(), l0);
    EXPECT_EQ(world.FindObjectOfType<Linked>(), l0);
    Component* asComponent = l11;
    EXPECT_TRUE(asComponent->Is<Behaviour>());
    EXPECT_FALSE(asComponent->Is<Transform>());
    EXPECT_EQ(asComponent->As<Linked>(), l11);
    EXPECT_EQ(c1->transform()->As<Linked>(), nullptr);
}

TEST(EventTest, RemoveDropsTheLatestEqualEntryAndDeadTargetsArePruned) {
    struct Listener : Behaviour {
        std::vector<int>* log = nullptr;
        int id = 0;
        void On(int v) { log->push_back(id * 100 + v); }
    };
    World world;
    std::vector<int> log;
    auto* a = world.Create("A")->AddComponent<Listener>();
    auto* b = world.Create("B")->AddComponent<Listener>();
    a->log = b->log = &log;
    a->id = 1;
    b->id = 2;
    Event<int> e;
    e.Add(a, &Listener::On);
    e.Add(b, &Listener::On);
    e.Add(a, &Listener::On);
    // The list is a, b, a. Dropping the later a leaves a, b, so Invoke(5) logs 105 and then 205;
    // dropping the first would give 205 and then 105.
    e.Remove(a, &Listener::On);
    e.Invoke(5);
    EXPECT_EQ(log, (std::vector<int>{105, 205}));
    // Nobody calls Remove for b. The next Invoke has to skip the dead target, and the count read
    // after it shows that the entry is gone.
    world.DestroyImmediate(b->gameObject());
    log.clear();
    e.Invoke(6);
    EXPECT_EQ(log, (std::vector<int>{106}));
    EXPECT_EQ(e.count(), 1u);
}

// Whatever the list's length, a call runs over the entries as they were when it began: one added meanwhile
// waits for the next call, one removed meanwhile is not reached, one destroyed meanwhile is skipped.
TEST(EventTest, ChangesDuringACallApplyFromTheNextWhateverTheListsLength) {
    struct Listener : Behaviour {
        std::vector<int>* log = nullptr;
        std::function<void()> hook;
        int id = 0;
        void On() {
            log->push_back(id);
            // The hook is moved out before it runs, so it fires once and the second Invoke changes
            // nothing more.
            if (hook) std::exchange(hook, nullptr)();
        }
    };
    // The first entry's call adds 99, removes the last entry and destroys the second's target.
    struct Case {
        // The ids logged by the first and the second Invoke. With length 4, entry 0 adds 99,
        // removes 3 and destroys 1, so the first call logs 0, 2 and the second 0, 2, 99.
        int length;
        std::vector<int> first, second;
    };
    const Case cases[] = {
        {1, {0}, {0, 99}},
        {2, {0}, {0, 99}},
        {4, {0, 2}, {0, 2, 99}},
        {5, {0, 2, 3}, {0, 2, 3, 99}},
        {8, {0, 2, 3, 4, 5, 6}, {0, 2, 3, 4, 5, 6, 99}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        World world;
        std::vector<int> log;
        Event<> e;
        std::vector<Listener*> ls;
        auto make = [&](int id) {
            auto* l = world.Create("L")->AddComponent<Listener>();
            l->log = &log;
            l->id = id;
            return l;
        };
        for (int i = 0; i < c.length; ++i) {
            ls.push_back(make(i));
            e.Add(ls.back(), &Listener::On);
        }
        Listener* added = make(99);
        ls[0]->hook = [&] {
            e.Add(added, &Listener::On);
            // With two entries the last is also the second, so it is only removed. From three on,
            // the removed and the destroyed entry are different ones.
            if (c.length > 1) e.Remove(ls.back(), &Listener::On);
            if (c.length > 2) world.DestroyImmediate(ls[1]->gameObject());
        };
        e.Invoke();
        EXPECT_EQ(log, c.first);
        log.clear();
        e.Invoke();
        EXPECT_EQ(log, c.second);
    }
}

}  // namespace
