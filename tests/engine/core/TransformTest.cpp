// World poses and their inverses follow every write above a node, though a write no longer visits the node's
// descendants; a write of the very same value changes nothing.
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/math/RandomSource.h"
#include "engine/math/SameBits.h"

using namespace engine;

namespace {

class TransformTest : public ::testing::Test {
protected:
    World world;
    Transform* root = world.Create("Root")->transform();
    Transform* mid = world.Create("Mid", root)->transform();
    Transform* leaf = world.Create("Leaf", mid)->transform();
};

TEST_F(TransformTest, AWriteAboveANodeMovesItAndChangesItsPoseVersion) {
    mid->SetLocalPosition(Vector3(0, 0, 2));
    leaf->SetLocalPosition(Vector3(1, 0, 0));
    EXPECT_EQ(leaf->position(), Vector3(1, 0, 2));
    struct Case {
        const char* name;
        void (*write)(Transform& root, Transform& mid);
        Vector3 expected;
    } cases[] = {
        {"root moved", [](Transform& r, Transform&) { r.SetPosition(Vector3(10, 0, 0)); }, Vector3(11, 0, 2)},
        {"root turned", [](Transform& r, Transform&) { r.SetRotation(Quaternion::Euler(0, 90, 0)); },
         Vector3(12, 0, -1)},
        {"middle scaled", [](Transform&, Transform& m) { m.SetLocalScale(Vector3(2, 2, 2)); },
         Vector3(12, 0, -2)},
        {"middle re-parented to the top", [](Transform&, Transform& m) { m.SetParent(nullptr, false); },
         Vector3(2, 0, 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        uint64_t before = leaf->poseVersion();
        Vector3 seenBefore = leaf->InverseTransformPoint(leaf->position());  // the inverse is kept from here
        EXPECT_NEAR(seenBefore.magnitude(), 0, 1e-4f);
        c.write(*root, *mid);
        EXPECT_NE(leaf->poseVersion(), before);
        Vector3 p = leaf->position();
        EXPECT_NEAR(Vector3::Distance(p, c.expected), 0, 1e-4f) << p.x << " " << p.y << " " << p.z;
        // The inverse follows the write too: the new world point is the node's own origin.
        EXPECT_NEAR(leaf->InverseTransformPoint(c.expected).magnitude(), 0, 1e-4f);
        EXPECT_NEAR(Vector3::Distance(leaf->InverseTransformVector(leaf->TransformVector(Vector3::right)),
                                      Vector3::right),
                    0, 1e-4f);
    }
}

// Each node keeps its world pose and matrix between writes: whatever was read before, a write at any level
// must show in every read below it, to the bit of the pose composed afresh from the root.
TEST_F(TransformTest, EveryReadAfterAWriteAnywhereAboveMatchesThePoseComposedAfresh) {
    Transform* chain[] = {root, mid, leaf};
    RandomSource random(11);
    for (int step = 0; step < 400; ++step) {
        SCOPED_TRACE(step);
        Transform* written = chain[random.Range(0, 3)];
        switch (random.Range(0, 3)) {
            case 0:
                written->SetLocalPosition(random.insideUnitSphere() * 100.0f);
                break;
            case 1:
                written->SetLocalRotation(random.rotation());
                break;
            default:
                written->SetLocalScale(
                    Vector3(random.Range(0.5f, 2.0f), random.Range(0.5f, 2.0f), random.Range(-2.0f, 2.0f)));
        }
        // One node read one way, so the others stay as they were until a later step reads them.
        int read = random.Range(0, 3);
        Matrix4x4 matrix;
        Quaternion rotation;
        for (int i = 0; i <= read; ++i) {
            const Transform* t = chain[i];
            Vector3 position = i ? matrix.MultiplyPoint3x4(t->localPosition()) : t->localPosition();
            matrix = i ? matrix * Matrix4x4::TRS(t->localPosition(), t->localRotation(), t->localScale())
                       : Matrix4x4::TRS(t->localPosition(), t->localRotation(), t->localScale());
            rotation = i ? rotation * t->localRotation() : t->localRotation();
            if (i == read) {
                switch (random.Range(0, 4)) {
                    case 0:
                        ASSERT_TRUE(SameBits(t->position(), position));
                        break;
                    case 3:
                        // From the parent's matrix, this node's own cache left stale.
                        ASSERT_TRUE(SameBits(t->positionFromParent(), position));
                        break;
                    case 1:
                        ASSERT_TRUE(SameBits(t->rotation(), rotation));
                        break;
                    default:
                        ASSERT_TRUE(SameBits(t->localToWorldMatrix(), matrix));
                        ASSERT_TRUE(SameBits(t->TransformPoint(Vector3(1, 2, 3)),
                                             matrix.MultiplyPoint3x4(Vector3(1, 2, 3))));
                }
            }
        }
    }
}

TEST_F(TransformTest, WritingTheSamePoseChangesNothing) {
    root->SetPositionAndRotation(Vector3(1, 2, 3), Quaternion::Euler(10, 20, 30));
    leaf->SetLocalPosition(Vector3(0, 1, 0));
    Vector3 seen = leaf->position();
    uint64_t version = leaf->poseVersion(), latest = Transform::latestPoseVersion();
    root->SetLocalPosition(root->localPosition());
    root->SetLocalRotation(root->localRotation());
    root->SetLocalScale(root->localScale());
    leaf->SetLocalPosition(Vector3(0, 1, 0));
    EXPECT_EQ(leaf->poseVersion(), version);
    EXPECT_EQ(Transform::latestPoseVersion(), latest);
    EXPECT_EQ(leaf->position(), seen);
}

// The scale's own version moves only when a scale above or at the node is written, or the node moves in
// the tree: a collider riding its body need not read its scale again each step.
TEST_F(TransformTest, TheScaleVersionMovesOnlyWithScalesAndTheTree) {
    uint64_t v = leaf->scaleVersion();
    root->SetPositionAndRotation(Vector3(3, 0, 0), Quaternion::Euler(0, 45, 0));
    mid->SetLocalPosition(Vector3(0, 1, 0));
    EXPECT_EQ(leaf->scaleVersion(), v);
    mid->SetLocalScale(Vector3(2, 2, 2));
    EXPECT_NE(leaf->scaleVersion(), v);
    EXPECT_EQ(leaf->lossyScale(), Vector3(2, 2, 2));
    v = leaf->scaleVersion();
    leaf->SetParent(root, true);
    EXPECT_NE(leaf->scaleVersion(), v);
}

// Services mirror some nodes (physics: bodies and colliders): a write above one of them counts as a change
// of the watched poses, a write elsewhere does not.
TEST_F(TransformTest, AWriteAboveAWatchedNodeCountsAsAWatchedChange) {
    Transform* other = world.Create("Other")->transform();
    leaf->MarkWatched();
    uint64_t watched = Transform::latestWatchedPoseVersion();
    other->SetPosition(Vector3(5, 0, 0));
    EXPECT_EQ(Transform::latestWatchedPoseVersion(), watched) << "a purely visual node";
    root->SetPosition(Vector3(5, 0, 0));
    EXPECT_NE(Transform::latestWatchedPoseVersion(), watched);
    // Moved under another root, the watched node makes that root's writes count too.
    Transform* carrier = world.Create("Carrier")->transform();
    mid->SetParent(carrier);
    watched = Transform::latestWatchedPoseVersion();
    carrier->SetPosition(Vector3(0, 3, 0));
    EXPECT_NE(Transform::latestWatchedPoseVersion(), watched);
}

// An owner of animated nodes reads its tally instead of the nodes: every write of a node's own pose on it
// counts, whoever makes it; a write that changes nothing, a write above the node or of a node elsewhere
// does not; a node already on another tally stays there.
TEST_F(TransformTest, ATallyCountsEveryWriteOfItsOwnNodes) {
    const uint32_t tally = Transform::NewTally(), other = Transform::NewTally();
    ASSERT_NE(tally, 0u);
    ASSERT_NE(tally, other);
    Transform* elsewhere = world.Create("Elsewhere")->transform();
    ASSERT_TRUE(leaf->PutOnTally(tally));
    EXPECT_TRUE(leaf->PutOnTally(tally)) << "again on the same";
    EXPECT_FALSE(leaf->PutOnTally(other)) << "taken";
    EXPECT_EQ(leaf->tally(), tally);
    EXPECT_FALSE(elsewhere->PutOnTally(0)) << "no tally";
    ASSERT_TRUE(mid->PutOnTally(other));
    struct Case {
        const char* name;
        void (*write)(Transform& mid, Transform& leaf, Transform& elsewhere);
        int counted;
    } cases[] = {
        {"turned",
         [](Transform&, Transform& l, Transform&) { l.SetLocalRotation(Quaternion::Euler(0, 0, 30)); }, 1},
        {"turned the same",
         [](Transform&, Transform& l, Transform&) { l.SetLocalRotation(Quaternion::Euler(0, 0, 30)); }, 0},
        {"moved and scaled",
         [](Transform&, Transform& l, Transform&) {
             l.SetLocalPosition(Vector3(1, 2, 3));
             l.SetLocalScale(Vector3(2, 2, 2));
         },
         2},
        {"set in world space", [](Transform&, Transform& l, Transform&) { l.SetPosition(Vector3(-4, 0, 0)); },
         1},
        {"its parent moved",
         [](Transform& m, Transform&, Transform&) { m.SetLocalPosition(Vector3(0, 9, 0)); }, 0},
        {"another node turned",
         [](Transform&, Transform&, Transform& e) { e.SetLocalRotation(Quaternion::Euler(10, 0, 0)); }, 0},
        {"re-parented", [](Transform&, Transform& l, Transform& e) { l.SetParent(&e); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const uint64_t before = Transform::TallyCount(tally);
        c.write(*mid, *leaf, *elsewhere);
        EXPECT_EQ(Transform::TallyCount(tally) - before, static_cast<uint64_t>(c.counted));
    }
    EXPECT_EQ(Transform::TallyCount(other), 1u) << "the parent's own write";
    // A freed tally is handed out again; its old nodes may still count there, which only makes the next
    // owner look at its nodes once more.
    Transform::FreeTally(other);
    EXPECT_EQ(Transform::NewTally(), other);
    Transform::FreeTally(other);
    Transform::FreeTally(tally);
}

// A place kept below an ancestor gives the node's world position to the bit while the ancestor and those
// above it move, and puts every node it keeps on the tally, so that a write of one of them is seen.
TEST_F(TransformTest, APlaceBelowAnAncestorGivesThePositionToTheBitAndIsTallied) {
    Transform* top = world.Create("Top", leaf)->transform();
    Transform* between = world.Create("Between", top)->transform();
    Transform* node = world.Create("Node", between)->transform();
    RandomSource random(5);
    auto pose = [&](Transform* t) {
        t->SetLocalPositionAndRotation(random.insideUnitSphere() * 50.0f, random.rotation());
        t->SetLocalScale(
            Vector3(random.Range(0.5f, 2.0f), random.Range(0.5f, 2.0f), random.Range(-2.0f, 2.0f)));
    };
    for (Transform* t : {root, mid, leaf, top, between, node}) pose(t);
    const uint32_t tally = Transform::NewTally();
    // Zero, one and two nodes between the node and the ancestor.
    for (Transform* ancestor : {between, top, leaf}) {
        SCOPED_TRACE(ancestor->name());
        PlaceBelow place;
        ASSERT_TRUE(place.Take(*node, *ancestor, tally));
        for (int step = 0; step < 20; ++step) {
            pose(step % 2 ? root : ancestor);
            // On some steps the node's own cache is made first, as drawing would, and serves.
            if (step % 3 == 0) (void)node->position();
            const Vector3 fromPlace = place.PositionFrom(*ancestor, *node);
            ASSERT_TRUE(SameBits(fromPlace, node->position()));
        }
        for (Transform* t = node; t != ancestor; t = t->parent()) {
            const uint64_t before = Transform::TallyCount(tally);
            t->SetLocalRotation(random.rotation());
            EXPECT_EQ(Transform::TallyCount(tally), before + 1) << t->name();
        }
        EXPECT_EQ(ancestor->tally(), 0u) << "the ancestor is read afresh, not tallied";
        ASSERT_TRUE(place.Take(*node, *ancestor, tally));
        EXPECT_TRUE(SameBits(place.PositionFrom(*ancestor, *node), node->position()))
            << "taken again, the ancestor still";
        // The node's cache made from the ancestor's pose, then the node or one between moved and the place
        // taken again: that cache no longer holds, though the ancestor has not moved.
        pose(ancestor);
        (void)node->position();
        Transform* written = node->parent() == ancestor ? node : node->parent();
        written->SetLocalPosition(written->localPosition() + Vector3(0, 3, 0));
        ASSERT_TRUE(place.Take(*node, *ancestor, tally));
        const Vector3 fromPlace = place.PositionFrom(*ancestor, *node);  // before the node's cache is remade
        EXPECT_TRUE(SameBits(fromPlace, node->position())) << "moved below";
    }
    struct Case {
        const char* name;
        Transform* ancestor;
    } refused[] = {{"three between", mid},
                   {"not above", world.Create("Elsewhere")->transform()},
                   {"the node itself", node}};
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        PlaceBelow place;
        EXPECT_FALSE(place.Take(*node, *c.ancestor, tally));
        EXPECT_FALSE(place.held());
    }
    // A node between already on another tally: its writes would go unseen here.
    Transform* owned = world.Create("Owned", node)->transform();
    Transform* below = world.Create("Below", owned)->transform();
    const uint32_t other = Transform::NewTally();
    ASSERT_TRUE(owned->PutOnTally(other));
    PlaceBelow place;
    EXPECT_FALSE(place.Take(*below, *node, tally));
    EXPECT_FALSE(place.held());
    Transform::FreeTally(other);
    Transform::FreeTally(tally);
}

}  // namespace
