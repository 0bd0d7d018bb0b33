// What a step's sync must still see: field writes among many colliders whatever changed before them, and
// colliders riding a body placed right after the body or its riders change.
#include <functional>
#include <vector>

#include "PhysicsFixture.h"

namespace physics_test {
namespace {

// Unit boxes 10 m apart on x; a ray 1.5 m beside a box misses it until the box grows to 4 m.
struct Row {
    World world;
    std::vector<GameObject*> boxes;
    explicit Row(int n) {
        for (int i = 0; i < n; ++i) boxes.push_back(Place(i));
    }
    GameObject* Place(int i) {
        GameObject* go = world.Create("Box");
        go->transform()->SetPosition(Vector3(10.0f * i, 0, 0));
        go->AddComponent<BoxCollider>();
        return go;
    }
    void Remove(int i) {
        world.DestroyImmediate(boxes[i]);
        boxes[i] = nullptr;
    }
    void Grow(int i) { boxes[i]->GetComponent<BoxCollider>()->SetSize(Vector3(4, 1, 4)); }
    bool HitBeside(int i) {
        return PhysicsWorld::Of(world).Raycast(Vector3(10.0f * i + 1.5f, 5, 0), Vector3::down, 10, ~0,
                                               QueryTriggerInteraction::Ignore, nullptr);
    }
    void Steps(int n) {
        for (int k = 0; k < n; ++k) world.Frame(0.02);
    }
};

}  // namespace

// With nothing moving, each step compares every collider's fields; a write must be seen the next step
// whether the list was changed meanwhile (a collider gone or come), another collider changed the step
// before, or in the same step, before it or after it.
TEST(PhysicsSync, AFieldWriteIsSeenTheNextStepWhateverChangedAroundIt) {
    struct Case {
        const char* what;
        std::function<void(Row&)> before;  // then a few steps
        std::vector<int> grown;            // in this order, then one step
    };
    const Case cases[] = {
        {"nothing before", [](Row&) {}, {2}},
        {"an earlier collider removed", [](Row& r) { r.Remove(0); }, {2}},
        {"the last collider removed", [](Row& r) { r.Remove(3); }, {1}},
        {"a collider added after the others", [](Row& r) { r.boxes.push_back(r.Place(4)); }, {4}},
        {"a collider added into a freed slot",
         [](Row& r) {
             r.Remove(1);
             r.Steps(2);
             r.boxes[1] = r.Place(1);
         },
         {1}},
        {"a later collider grown the step before", [](Row& r) { r.Grow(3); }, {1}},
        {"an earlier collider grown the step before", [](Row& r) { r.Grow(0); }, {2}},
        {"two grown in the same step, the later first", [](Row&) {}, {3, 1}},
        {"a collider made a trigger and back",
         [](Row& r) {
             auto* c = r.boxes[0]->GetComponent<BoxCollider>();
             c->SetIsTrigger(true);
             r.Steps(2);
             c->SetIsTrigger(false);
         },
         {0, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Row row(4);
        row.Steps(3);
        c.before(row);
        row.Steps(3);
        std::vector<bool> grownBefore;
        for (size_t i = 0; i < row.boxes.size(); ++i)
            grownBefore.push_back(row.boxes[i] && row.HitBeside(int(i)));
        for (int i : c.grown) {
            EXPECT_FALSE(row.HitBeside(i)) << "box " << i << " before its write";
            row.Grow(i);
        }
        row.Steps(1);
        for (int i : c.grown) EXPECT_TRUE(row.HitBeside(i)) << "box " << i;
        // And nothing else changed: a grown box stays grown, the others stay small.
        for (size_t i = 0; i < row.boxes.size(); ++i) {
            bool grown = grownBefore[i];
            for (int g : c.grown) grown |= g == int(i);
            if (row.boxes[i]) {
                EXPECT_EQ(row.HitBeside(int(i)), grown) << "box " << i;
            }
        }
    }
}

// A collider out of the simulation counts no writes: it must join with what was written meanwhile, while
// the others, untouched, are not looked at.
TEST(PhysicsSync, AColliderWrittenWhileOutJoinsWithTheWrite) {
    struct Case {
        const char* what;
        std::function<void(GameObject&, bool)> set;  // out (false) or back in (true)
    };
    const Case cases[] = {
        {"switched off", [](GameObject& go, bool in) { go.GetComponent<BoxCollider>()->SetEnabled(in); }},
        {"its object inactive", [](GameObject& go, bool in) { go.SetActive(in); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Row row(3);
        row.Steps(3);
        c.set(*row.boxes[1], false);
        row.Steps(2);
        row.Grow(1);
        row.Steps(2);
        EXPECT_FALSE(row.HitBeside(1)) << "out of the simulation";
        c.set(*row.boxes[1], true);
        row.Steps(1);
        EXPECT_TRUE(row.HitBeside(1));
        EXPECT_FALSE(row.HitBeside(0));
        EXPECT_FALSE(row.HitBeside(2));
    }
}

// Colliders riding a moving body share its placement; each way a rider leaves that sharing must place it
// where its node is: the body removed under it, the rider handed to another body, moved by code, or a
// collider joining the moving body.
TEST(PhysicsSync, ARiderIsPlacedWhereItsNodeIsAfterItsBodyOrItChanges) {
    struct Case {
        const char* what;
        // Returns the collider to look for; the rider starts 3 m off the first body's node on x.
        std::function<Collider*(World&, GameObject& body, GameObject& rider, GameObject& other)> change;
    };
    const Case cases[] = {
        {"nothing changed",
         [](World&, GameObject&, GameObject& rider, GameObject&) { return rider.GetComponent<Collider>(); }},
        {"the body removed",
         [](World& w, GameObject& body, GameObject& rider, GameObject&) {
             w.DestroyImmediate(body.GetComponent<Rigidbody>());
             return rider.GetComponent<Collider>();
         }},
        {"the body removed, then the rider moved by code",
         [](World& w, GameObject& body, GameObject& rider, GameObject&) {
             w.DestroyImmediate(body.GetComponent<Rigidbody>());
             w.Frame(0.02);
             rider.transform()->SetLocalPosition(Vector3(-3, 0, 0));
             return rider.GetComponent<Collider>();
         }},
        {"the rider moved on the body by code",
         [](World&, GameObject&, GameObject& rider, GameObject&) {
             rider.transform()->SetLocalPosition(Vector3(-3, 0, 0));
             return rider.GetComponent<Collider>();
         }},
        {"the rider handed to another body",
         [](World&, GameObject&, GameObject& rider, GameObject& other) {
             rider.transform()->SetParent(other.transform(), true);
             return rider.GetComponent<Collider>();
         }},
        {"a collider added to the body",
         [](World& w, GameObject& body, GameObject&, GameObject&) {
             GameObject* late = w.Create("Late");
             late->SetActive(false);
             late->transform()->SetParent(body.transform(), false);
             late->transform()->SetLocalPosition(Vector3(0, 0, 3));
             auto* c = late->AddComponent<BoxCollider>();
             c->SetSize(Vector3(0.5f, 0.5f, 0.5f));
             late->SetActive(true);
             return static_cast<Collider*>(c);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        World w;
        auto body = [&](const char* name, const Vector3& at, const Vector3& velocity) {
            GameObject* go = w.Create(name);
            go->transform()->SetPosition(at);
            go->AddComponent<BoxCollider>();
            auto* rb = go->AddComponent<Rigidbody>();
            rb->useGravity = false;
            rb->drag = rb->angularDrag = 0;
            rb->SetVelocity(velocity);
            return go;
        };
        GameObject* first = body("Body", Vector3(0, 10, 0), Vector3(0, 0, 2));
        GameObject* other = body("Other", Vector3(0, 10, 50), Vector3(0, 0, -1));
        GameObject* rider = w.Create("Rider");
        rider->SetActive(false);
        rider->transform()->SetParent(first->transform(), false);
        rider->transform()->SetLocalPosition(Vector3(3, 0, 0));
        rider->AddComponent<BoxCollider>()->SetSize(Vector3(0.5f, 0.5f, 0.5f));
        rider->SetActive(true);
        for (int i = 0; i < 5; ++i) w.Frame(0.02);
        Collider* wanted = c.change(w, *first, *rider, *other);
        // A few steps, so that the shared placement is taken up again by whatever still moves.
        for (int i = 0; i < 5; ++i) w.Frame(0.02);
        const Vector3 at = wanted->transform()->position();
        RaycastHit hit;
        ASSERT_TRUE(PhysicsWorld::Of(w).Raycast(at + Vector3(0, 5, 0), Vector3::down, 10, ~0,
                                                QueryTriggerInteraction::Ignore, &hit));
        EXPECT_EQ(hit.collider, wanted);
        EXPECT_NEAR(hit.point.y, at.y + 0.25f, 1e-3f);
    }
}

// A removed body's colliders, its compound's parts and a trigger standing alone beside them, stay where
// their nodes are and belong to no body, even once another body has taken the removed one's place.
TEST(PhysicsSync, ARemovedBodysCollidersBelongToNoBodyWhenAnotherTakesItsPlace) {
    World w;
    auto node = [&](const char* name, Transform* parent, const Vector3& at) {
        GameObject* go = w.Create(name);
        go->SetActive(false);
        go->transform()->SetParent(parent, false);
        go->transform()->SetLocalPosition(at);
        return go;
    };
    GameObject* body = node("Body", nullptr, Vector3(0, 10, 0));
    body->AddComponent<BoxCollider>();
    Rigidbody* rb = body->AddComponent<Rigidbody>();
    rb->useGravity = false;
    GameObject* part = node("Part", body->transform(), Vector3(3, 0, 0));
    part->AddComponent<BoxCollider>()->SetSize(Vector3(0.5f, 0.5f, 0.5f));
    GameObject* sensor = node("Sensor", body->transform(), Vector3(-3, 0, 0));
    auto* trigger = sensor->AddComponent<BoxCollider>();
    trigger->SetSize(Vector3(0.5f, 0.5f, 0.5f));
    trigger->SetIsTrigger(true);
    for (GameObject* go : {body, part, sensor}) go->SetActive(true);
    for (int i = 0; i < 3; ++i) w.Frame(0.02);

    w.DestroyImmediate(rb);
    w.Frame(0.02);
    GameObject* next = w.Create("Next");
    next->transform()->SetPosition(Vector3(0, 10, 50));
    next->AddComponent<BoxCollider>();
    Rigidbody* nextBody = next->AddComponent<Rigidbody>();
    nextBody->useGravity = false;
    nextBody->SetVelocity(Vector3(0, 0, 5));
    for (int i = 0; i < 5; ++i) w.Frame(0.02);

    for (GameObject* go : {body, part, sensor}) {
        SCOPED_TRACE(go->name());
        const Vector3 at = go->transform()->position();
        RaycastHit hit;
        ASSERT_TRUE(PhysicsWorld::Of(w).Raycast(at + Vector3(0, 5, 0), Vector3::down, 10, ~0,
                                                QueryTriggerInteraction::Collide, &hit));
        EXPECT_EQ(hit.collider, go->GetComponent<Collider>());
        EXPECT_EQ(hit.rigidbody, nullptr);
    }
    RaycastHit hit;
    ASSERT_TRUE(PhysicsWorld::Of(w).Raycast(next->transform()->position() + Vector3(0, 5, 0), Vector3::down,
                                            10, ~0, QueryTriggerInteraction::Collide, &hit));
    EXPECT_EQ(hit.rigidbody, nextBody);
}

}  // namespace physics_test
