/*
 * Exercises a paths manager inside a live world: creating, registering, finding and destroying
 * paths, giving way when another manager is already in place, and scaling the gizmos. The
 * fixture's manager wakes with its three templates set, and the tests then drive it through its
 * own calls. Destruction takes effect when a frame runs, so the tests that check it call
 * world.Frame and hold Ref handles, which turn false once their object is gone. The last test does
 * without the fixture: it loads the main scene from disk into its own world and reads the manager
 * from the global slot.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Paths.h"
#include "engine/data/ObjectFile.h"
#include "foundation/Useful.h"
#include "tests/world/paths/PathsFixture.h"

using namespace engine;

namespace {

class PathsManagerTest : public PathsFixture {
protected:
    // Counts entries instead of answering yes or no, since a path can be listed more than once. It
    // compares pointers, so two paths with the same id are told apart.
    int Listed(const Path* path) const {
        int n = 0;
        for (const auto& p : manager->Paths) n += p.get() == path;
        return n;
    }
};

TEST_F(PathsManagerTest, CreatedPathsAreNamedByIdInactiveAndRegistered) {
    // Ids are padded with zeros to four digits, so 5 gives Path_0005, while 12345 already has five
    // and is kept whole.
    const std::pair<int, const char*> names[] = {
        {8007, "Path_8007"}, {5, "Path_0005"}, {42, "Path_0042"}, {12345, "Path_12345"}};
    for (auto [id, name] : names) {
        Path* path = manager->CreateAndAddPath(id, V3(1, 2, 3), nullptr);
        ASSERT_NE(path, nullptr);
        EXPECT_EQ(path->gameObject()->name(), name);
        EXPECT_EQ(path->PathId, id);
        EXPECT_EQ(path->Manager.get(), manager);
        EXPECT_FALSE(path->gameObject()->activeSelf()) << "inactive, as its template is";
        // A null parent falls back to the manager's own transform; the holder below is a parent
        // given by the caller.
        EXPECT_EQ(path->transform()->parent(), manager->transform());
        ExpectNear(path->transform()->position(), V3(1, 2, 3), 1e-5f, "at the given position");
        EXPECT_EQ(manager->GetPathById(id), path);
    }
    GameObject* holder = world.Create("Holder");
    Path* held = manager->CreateAndAddPath(8100, V3::zero, holder->transform());
    EXPECT_EQ(held->transform()->parent(), holder->transform());

    // Once activated by its caller it grows from the manager's point and segment templates.
    held->gameObject()->SetActive(true);
    PathPoint* a = held->AddPoint(V3(0, 0, 0), V3::forward, nullptr, Curved);
    held->AddPoint(V3(0, 0, 100), V3::forward, a, Curved);
    // Two points make one segment, because only the second names a point to link from.
    EXPECT_EQ(held->Segments().size(), 1u);
    EXPECT_NEAR(held->CalculateTotalLength(), 100, 1e-3);
}

TEST_F(PathsManagerTest, OfTwoPathsWithOneIdTheFirstIsFoundAndDestroyedAtTheEndOfTheFrame) {
    Path* first = manager->CreateAndAddPath(4010, V3::zero, nullptr);
    Path* second = manager->CreateAndAddPath(4010, V3::zero, nullptr);
    first->gameObject()->SetActive(true);
    // A Ref, not a plain pointer, because it is read again after the frame that destroys the
    // point.
    Ref<PathPoint> item = first->AddPoint(V3::zero, V3::forward, nullptr, Curved);
    EXPECT_EQ(manager->GetPathById(4010), first);

    // With a null path the id picks the target, and its first match is taken. The list loses that
    // entry at once, so 4010 already finds the second path before the frame has run.
    manager->DestroyAndRemovePath(nullptr, 4010);
    EXPECT_EQ(Listed(first), 0);
    EXPECT_EQ(manager->GetPathById(4010), second);
    Ref<Path> gone = first;
    EXPECT_TRUE(gone) << "still readable until the frame ends";
    world.Frame(0.02);
    EXPECT_FALSE(gone);
    EXPECT_FALSE(item) << "its points go with it";
    EXPECT_EQ(manager->GetPathById(4010), second);
}

TEST_F(PathsManagerTest, RegisteringListsAPathAsOftenAsItIsRegistered) {
    Path* authored = NewPath(4020);
    // NewPath fills in the manager, so it is cleared here to show that registering sets it.
    authored->Manager = nullptr;
    manager->RegisterUnregisterPrefabPath(authored, true);
    manager->RegisterUnregisterPrefabPath(authored, true);
    EXPECT_EQ(authored->Manager.get(), manager);
    EXPECT_EQ(Listed(authored), 2);
    // Each call takes out one entry: the count goes from 2 to 1 to 0, and the id stays known until
    // the last entry is gone.
    manager->RegisterUnregisterPrefabPath(authored, false);
    EXPECT_EQ(Listed(authored), 1);
    manager->RegisterUnregisterPrefabPath(authored, false);
    EXPECT_EQ(manager->GetPathById(4020), nullptr);
    EXPECT_TRUE(authored->gameObject()->activeSelf()) << "unregistering leaves the path alone";
}

TEST_F(PathsManagerTest, UnknownIdsAndPathsChangeNothing) {
    Path* listed = manager->CreateAndAddPath(4030, V3::zero, nullptr);
    // NewPath sets the path's manager but does not list the path, so its id is not found and the
    // calls naming it below have no entry to remove.
    Path* stranger = NewPath(4031);
    EXPECT_EQ(manager->GetPathById(4031), nullptr);
    manager->DestroyAndRemovePath(nullptr, 9999);
    manager->DestroyAndRemovePath(stranger, 0);
    manager->RegisterUnregisterPrefabPath(stranger, false);
    manager->RegisterUnregisterPrefabPath(nullptr, true);
    world.Frame(0.02);
    EXPECT_TRUE(Ref<Path>(stranger)) << "a path not registered is not destroyed";
    EXPECT_EQ(manager->Paths.size(), 1u);
    EXPECT_EQ(manager->GetPathById(4030), listed);
}

TEST_F(PathsManagerTest, ASecondManagerRemovesItselfAndLeavesTheTemplatesInactive) {
    ASSERT_EQ(Useful::UsePathsManager.get(), manager);
    // A copy of the manager, as a scene with the object twice would hold it: the same templates.
    GameObject* other = world.Create("PathsManager (2)");
    // Inactive while its templates are filled in, so that it wakes with them set, as the fixture's
    // manager does.
    other->SetActive(false);
    auto* second = other->AddComponent<PathsManager>();
    second->PathPrefab = manager->PathPrefab;
    second->PathPointPrefab = manager->PathPointPrefab;
    second->PathSegmentPrefab = manager->PathSegmentPrefab;
    other->SetActive(true);
    // The plain pointer must not be used once the frame has destroyed the object; the Ref can
    // still be asked.
    Ref<GameObject> secondObject = other;
    world.Frame(0.02);
    EXPECT_FALSE(secondObject) << "destroyed itself";
    EXPECT_EQ(Useful::UsePathsManager.get(), manager);
    // Both managers share these templates, and a registered manager switches them on when it goes.
    // The second one was not registered and must not do so, or later copies would start active.
    for (GameObject* t :
         {manager->PathPrefab.get(), manager->PathPointPrefab.get(), manager->PathSegmentPrefab.get()})
        EXPECT_FALSE(t->activeSelf()) << t->name();
    Path* path = manager->CreateAndAddPath(4040, V3::zero, nullptr);
    EXPECT_FALSE(path->gameObject()->activeSelf()) << "copies still start inactive";
}

TEST_F(PathsManagerTest, TheRegisteredManagerActivatesItsTemplatesAgainWhenItGoes) {
    // Templates kept outside the manager's object outlive it.
    GameObject* templates = world.Create("Templates");
    for (Ref<GameObject>* t : {&manager->PathPrefab, &manager->PathPointPrefab, &manager->PathSegmentPrefab})
        (*t)->transform()->SetParent(templates->transform());
    // Taken before the manager goes, as its PathPrefab field cannot be read afterwards.
    Ref<GameObject> pathTemplate = manager->PathPrefab;
    world.Destroy(manager->gameObject());
    world.Frame(0.02);
    ASSERT_TRUE(pathTemplate);
    EXPECT_TRUE(pathTemplate->activeSelf());
    EXPECT_FALSE(Useful::UsePathsManager);
}

TEST_F(PathsManagerTest, SlopeLimitsAreNineTenthsOfTheGeneratedPathsOnes) {
    // The limits being scaled are thus 0.45 up and 0.55 down: 0.9 x 0.45 = 0.405 and 0.9 x 0.55 =
    // 0.495.
    EXPECT_FLOAT_EQ(PathsManager::SafeMaxSlopeUp, 0.405f);
    EXPECT_FLOAT_EQ(PathsManager::SafeMaxSlopeDown, 0.495f);
}

TEST_F(PathsManagerTest, TheGizmoSizeStepScalesPointAndSegmentGizmos) {
    // Factors on base sizes of 1.6 for points and 1.2 for segments. Steps 0 and 2 change just x
    // and z, steps 3 to 5 all three axes: step 3 makes a point 6.4 each way. A step of -1, outside
    // the range, gives the same as step 5.
    struct Case {
        int step;
        float xz, y;
    } cases[] = {{0, 0.25f, 1}, {1, 1, 1}, {2, 2, 1}, {3, 4, 4}, {4, 10, 10}, {5, 30, 30}, {-1, 30, 30}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        manager->GizmosScale = c.step;
        manager->RefreshGizmosScale();
        ExpectNear(PathPoint::GizmoSize, V3(1.6f * c.xz, 1.6f * c.y, 1.6f * c.xz), 1e-5f, "point");
        ExpectNear(PathSegment::GizmoSize, V3(1.2f * c.xz, 1.2f * c.y, 1.2f * c.xz), 1e-5f, "segment");
    }
    // The gizmo sizes are static and outlive this test, so step 1, with a factor of 1, is put back
    // for whatever runs next in the process.
    manager->GizmosScale = 1;
    manager->RefreshGizmosScale();
}

TEST(MainScenePathsManagerTest, TheMainSceneRegistersAManagerWithInactiveTemplates) {
    std::string text;
    ASSERT_TRUE(ReadTextFile(Paths::ContentRoot() + "/Scenes/Main.json", text));
    World world;
    LoadScene(world, "Scenes/Main.json", text);
    PathsManager* manager = Useful::UsePathsManager.get();
    ASSERT_NE(manager, nullptr);
    EXPECT_TRUE(manager->InGame);
    ASSERT_TRUE(manager->PathPrefab && manager->PathPointPrefab && manager->PathSegmentPrefab);
    EXPECT_FALSE(manager->PathPrefab->activeSelf());
    EXPECT_FALSE(manager->PathSegmentPrefab->activeSelf());

    Path* path = manager->CreateAndAddPath(8001, Vector3::zero, nullptr);
    ASSERT_NE(path, nullptr);
    path->gameObject()->SetActive(true);
    PathPoint* a = path->AddPoint(Vector3::zero, Vector3::forward, nullptr, true);
    PathPoint* b = path->AddPoint(Vector3(0, 0, 60), Vector3::forward, a, true);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->gameObject()->layer(), Useful::PathsLayer);
    EXPECT_NEAR(path->CalculateTotalLength(), 60, 1e-3);
}

}  // namespace
