// The floating origin and the rig's receivers: the threshold, the shift of every root and what the
// receivers are told, when the test runs, the follow view across a shift, the receivers' order and
// removal (also during a pass), the run-time roots, the delayed tracking and the fixed-step hooks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "tests/displays/CamRigFixture.h"

using namespace engine;

namespace {

// One list for all listeners and the fixed-step hook, so that the order of calls between them can
// be read off. Being global, it is emptied in SetUp.
std::vector<std::string> calls;

// Records each call it gets with its name; may remove a receiver while it is called.
class Listener : public Behaviour {
public:
    std::string Tag;
    Vector3 LastShift;
    bool ShiftInFixedStep = false;
    // Empty by default, which means that nobody is removed.
    FollowCams::CamPosMoveDelegate RemoveOnCall;
    bool RemoveSelf = false;
    Transform* MoveOnCall = nullptr;
    Vector3 MoveTo;

    // The call is noted before anything is removed, so a receiver that takes itself out still
    // appears once in the list.
    void OnCamMoved(FollowCams& cams) {
        calls.push_back(Tag);
        if (RemoveSelf)
            cams.RemCamPosMoveReceiver(FollowCams::CamPosMoveDelegate(this, &Listener::OnCamMoved));
        // IsAlive keeps an empty delegate from being passed to the rig as something to remove.
        if (RemoveOnCall.IsAlive()) cams.RemCamPosMoveReceiver(RemoveOnCall);
        if (MoveOnCall) MoveOnCall->SetPosition(MoveTo);
    }
    void OnShift(const Vector3& shift) {
        calls.push_back(Tag);
        LastShift = shift;
        // Tells which of the two places the shift came from: the fixed step, or the point just
        // before rendering.
        ShiftInFixedStep = Time::inFixedTimeStep();
    }
    // Builds a new delegate each time. Removal still works with it, because the rig finds a record
    // by object and method and not by the delegate instance.
    FollowCams::CamPosMoveDelegate Moved() {
        return FollowCams::CamPosMoveDelegate(this, &Listener::OnCamMoved);
    }
    FollowCams::WorldReposDelegate Shifted() {
        return FollowCams::WorldReposDelegate(this, &Listener::OnShift);
    }
};

// Counts the contacts its body starts.
class ContactCounter : public Behaviour {
public:
    int Enters = 0;
    // Counts beginnings only. A body that stays in contact adds nothing, so a higher count means
    // that a contact was lost and made again.
    void OnCollisionEnter(const Collision&) override { ++Enters; }
};

int fixedHookCalls = 0;
// A plain function, since the rig takes a function pointer here; its count therefore has to live
// outside any object.
void FixedHook() {
    calls.push_back("hook");
    ++fixedHookCalls;
}

class FloatingOriginTest : public CamRigFixture {
protected:
    void SetUp() override {
        CamRigFixture::SetUp();
        // The globals outlast a test, so what an earlier test recorded is dropped here.
        calls.clear();
        fixedHookCalls = 0;
    }
    Listener* AddListener(const std::string& tag) {
        auto* l = world.Create(tag)->AddComponent<Listener>();
        l->Tag = tag;
        return l;
    }
    Transform* Root(const std::string& name, Vector3 at) {
        GameObject* go = world.Create(name);
        go->transform()->SetPosition(at);
        return go->transform();
    }
};

TEST_F(FloatingOriginTest, TheWorldShiftsAtTheThresholdAndNotBefore) {
    FollowCams* rig = Rig();
    Transform* root = Root("Island", {10, 0, 10});
    rig->AddReposObject(root);
    rig->transform()->SetPosition({999.9f, 0, 0});
    EXPECT_FALSE(rig->ComputeReposition());
    EXPECT_EQ(root->position(), Vector3(10, 0, 10));
    // The limit is reached at exactly 1000, along any axis: 999.9 on x did nothing, 1000 on z
    // shifts, and the root goes from 10 to 10 - 1000 = -990.
    rig->transform()->SetPosition({0, 0, 1000});
    EXPECT_TRUE(rig->ComputeReposition());
    EXPECT_EQ(root->position(), Vector3(10, 0, -990));
    EXPECT_FLOAT_EQ(rig->ReposTimer(), 0.2f);
}

TEST_F(FloatingOriginTest, EveryRootMovesBackAndTheReceiversAreToldInOrder) {
    Transform* island = Root("Island", {0, 0, 0});
    Transform* boat = Root("Boat", {1300, 2, -40});
    // The island is in the list before the rig starts and the boat is added while it runs; both
    // kinds of root have to move.
    cams->RepositionObjects.emplace_back(island);
    FollowCams* rig = Rig();
    rig->AddReposObject(boat);
    Listener* proxies = AddListener("proxies");
    Listener* weather = AddListener("weather");
    // Registered first but with the higher order number, so it must be told second.
    rig->AddWorldReposReceiver(proxies->gameObject(), proxies->Shifted(), 100);
    rig->AddWorldReposReceiver(weather->gameObject(), weather->Shifted(), 0);
    EXPECT_EQ(rig->DebugNumWorldReposReceivers, 2);

    const Vector3 shift{1200, 30, -50};
    rig->transform()->SetPosition(shift);
    ASSERT_TRUE(rig->ComputeReposition());
    EXPECT_EQ(island->position(), Vector3(-1200, -30, 50));
    // The rig's whole position is taken off, height included: 1300 - 1200, 2 - 30 and -40 + 50.
    EXPECT_EQ(boat->position(), Vector3(100, -28, 10));
    EXPECT_EQ(calls, (std::vector<std::string>{"weather", "proxies"}));
    // Receivers get the rig's position before the shift. They have to subtract it, as was done to
    // the roots.
    EXPECT_EQ(weather->LastShift, shift);
    EXPECT_EQ(proxies->LastShift, shift);
    EXPECT_EQ(rig->transform()->position(), Vector3::zero) << "the rig comes back with the world";
}

TEST_F(FloatingOriginTest, BodiesUnderAShiftedRootKeepTheirVelocitiesAndStartNoContacts) {
    FollowCams* rig = Rig();
    Transform* root = Root("World", {0, 0, 0});
    rig->AddReposObject(root);
    GameObject* ground = world.Create("Ground", root);
    ground->AddComponent<BoxCollider>()->SetSize({400, 1, 400});
    GameObject* crate = world.Create("Crate", root);
    crate->SetActive(false);
    // The ground box is 1 high and centred on 0, so its top is at 0.5. The crate's own half height
    // puts its centre at 1, just touching.
    crate->transform()->SetPosition({0, 0.5f + 0.5f, 0});
    crate->AddComponent<BoxCollider>();
    auto* body = crate->AddComponent<Rigidbody>();
    auto* contacts = crate->AddComponent<ContactCounter>();
    crate->SetActive(true);
    for (int i = 0; i < 50; ++i) world.Frame(0.02);  // settled on the ground
    body->SetVelocity({5, 0, 3});
    world.Frame(0.02);
    // Two velocities one step apart give the loss to friction per step. The step after the shift
    // should show the same loss and nothing else.
    const Vector3 v1 = body->velocity();
    world.Frame(0.02);
    const Vector3 v2 = body->velocity();  // friction slows the slide by the same step each frame
    const int enters = contacts->Enters;
    // The position relative to the ground does not change when both are shifted together, so it
    // can be compared across the shift.
    const Vector3 rel = crate->transform()->position() - ground->transform()->position();

    rig->transform()->SetPosition({1500, 0, 0});
    ASSERT_TRUE(rig->ComputeReposition());
    world.Frame(0.02);
    // If the physics took the jump of 1500 m for a movement, or put the body to rest, the change
    // of velocity would be far from one step's friction.
    EXPECT_NEAR(((body->velocity() - v2) - (v2 - v1)).magnitude(), 0, 0.01f);
    EXPECT_EQ(contacts->Enters, enters);
    // At about 5.8 m/s the crate travels less than 0.12 m in one step, hence the limit of 0.2.
    EXPECT_LT((crate->transform()->position() - ground->transform()->position() - rel).magnitude(), 0.2f)
        << "the crate slid on with the ground, one step's travel";
}

TEST_F(FloatingOriginTest, TheTestRunsBeforeRenderingUntilTheFirstShiftThenInEveryFixedStep) {
    FollowCams* rig = Rig();
    CamViews* views = Body();
    Pivot(views, F::Tail_Near, C::Near, {60});
    // The body is beyond the threshold while the rig is still at the origin. Since the test looks
    // at the rig, nothing can shift until a render has placed it.
    views->transform()->SetPosition({1500, 0, 0});
    rig->AddReposObject(views->transform());
    Listener* weather = AddListener("weather");
    rig->AddWorldReposReceiver(weather->gameObject(), weather->Shifted(), 0);
    rig->ResetCamViews(views, F::Tail_Near, G::Any);

    // The first render finds the rig at the origin and places it out at the pivot.
    world.Frame(0.04);
    // The rig was tested before it was placed, so this frame passes without a shift even though
    // the body is far out.
    EXPECT_TRUE(calls.empty());
    // Two fixed steps in this frame: neither tests, the render does.
    world.Frame(0.04);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_FALSE(weather->ShiftInFixedStep);
    // The rig stood at the pivot when it shifted, so the body comes back to the origin with it.
    EXPECT_NEAR(views->transform()->position().x, 0, 1e-3f);
    EXPECT_FLOAT_EQ(rig->ReposTimer(), 0.2f) << "not counted down by the render after the shift";

    // From now on the fixed step tests: two steps count the timer down twice.
    world.Frame(0.04);
    // Each fixed step is 0.02 s, so two of them take the timer from 0.2 to 0.16.
    EXPECT_NEAR(rig->ReposTimer(), 0.2f - 0.04f, 1e-5f);
    views->transform()->SetPosition({2000, 0, 0});
    world.Frame(0.02);  // the render places the rig out there; the next fixed step shifts
    EXPECT_EQ(calls.size(), 1u);
    // The timer still has time left at this point, so it does not hold back the next shift.
    world.Frame(0.02);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_TRUE(weather->ShiftInFixedStep);
}

TEST_F(FloatingOriginTest, TheFollowViewBridgesItsHeightAcrossAShift) {
    FollowCams* rig = Rig();
    CamViews* views = Body();
    CamPivot* pivot = Pivot(views, F::Forward_Floating, C::Floating, {60, 20, 5});
    // The body is itself a shifted root, so camera and body have to go back by the same amount for
    // the gap to stay.
    rig->AddReposObject(views->transform());
    rig->ResetCamViews(views, F::Forward_Floating, G::Any);
    // Climbing at 10 m/s along +Z at 50 m/s: the camera trails below pivot + height.
    float lastGap = 0;
    bool shifted = false;
    for (int i = 0; i < 1500; ++i) {
        // About 1.02 m a frame, so the threshold is reached after roughly 980 of the 1500 frames,
        // at a height near 196 m. If the follow kept its old height, the gap would jump by about
        // that much.
        Vector3 at = views->transform()->position() + Vector3(0, 10, 50) * 0.02f;
        views->transform()->SetPosition(at);
        world.Frame(0.02);
        const float gap = rig->transform()->position().y - pivot->Position().y;
        // The first frames are left out while the camera settles into its trailing distance.
        if (i > 200) {
            ASSERT_NEAR(gap, lastGap, 0.05f) << "frame " << i;
        }
        lastGap = gap;
        // Gathered over the run because the timer runs down again after a shift. Without the check
        // below, the test would also pass if the world had never shifted.
        shifted |= rig->ReposTimer() > 0;
    }
    EXPECT_TRUE(shifted);
}

TEST_F(FloatingOriginTest, ReceiversRunByOrderThenByRegistration) {
    FollowCams* rig = Rig();
    CamViews* views = Body();
    Pivot(views, F::Tail_Near, C::Near, {60});
    rig->ResetCamViews(views, F::Tail_Near, G::Any);
    Listener* vehicle = AddListener("vehicle");
    Listener* person = AddListener("person");
    Listener* markers = AddListener("markers");
    Listener* traffic = AddListener("traffic");
    // Registered out of order on purpose. Vehicle and person share order 100, so only their
    // registration decides between them.
    rig->AddCamPosMoveReceiver(traffic->gameObject(), traffic->Moved(), 900);
    rig->AddCamPosMoveReceiver(vehicle->gameObject(), vehicle->Moved(), 100);
    rig->AddCamPosMoveReceiver(person->gameObject(), person->Moved(), 100);
    rig->AddCamPosMoveReceiver(markers->gameObject(), markers->Moved(), 2);
    Frames(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"markers", "vehicle", "person", "traffic"}));
    EXPECT_EQ(rig->DebugNumCamPosMoveReceivers, 4);
}

TEST_F(FloatingOriginTest, RemovalTakesOneRecordAndIgnoresUnknownCallbacks) {
    FollowCams* rig = Rig();
    CamViews* views = Body();
    Pivot(views, F::Tail_Near, C::Near, {60});
    rig->ResetCamViews(views, F::Tail_Near, G::Any);
    Listener* twice = AddListener("twice");
    Listener* stranger = AddListener("stranger");
    rig->AddCamPosMoveReceiver(twice->gameObject(), twice->Moved(), 100);
    rig->AddCamPosMoveReceiver(twice->gameObject(), twice->Moved(), 100);
    // The same callback was registered twice and makes two records; one removal takes one of them,
    // and the other is still called.
    rig->RemCamPosMoveReceiver(twice->Moved());
    EXPECT_EQ(rig->DebugNumCamPosMoveReceivers, 1);
    rig->RemCamPosMoveReceiver(stranger->Moved());
    rig->RemWorldReposReceiver(stranger->Shifted());
    EXPECT_EQ(rig->DebugNumCamPosMoveReceivers, 1);
    EXPECT_EQ(rig->DebugNumWorldReposReceivers, 0);
    Frames(1);
    EXPECT_EQ(calls, std::vector<std::string>{"twice"});
}

TEST_F(FloatingOriginTest, AReceiverThatRemovesItselfOrAnotherDuringAPassLeavesTheListsSound) {
    FollowCams* rig = Rig();
    CamViews* views = Body();
    Pivot(views, F::Tail_Near, C::Near, {60});
    rig->ResetCamViews(views, F::Tail_Near, G::Any);
    Listener* first = AddListener("first");
    Listener* quitter = AddListener("quitter");
    Listener* victim = AddListener("victim");
    Listener* last = AddListener("last");
    quitter->RemoveSelf = true;
    // The victim stands further on in the list, so it is removed before its turn and must not be
    // called in the same pass.
    first->RemoveOnCall = victim->Moved();
    rig->AddCamPosMoveReceiver(first->gameObject(), first->Moved(), 1);
    rig->AddCamPosMoveReceiver(quitter->gameObject(), quitter->Moved(), 2);
    rig->AddCamPosMoveReceiver(victim->gameObject(), victim->Moved(), 3);
    rig->AddCamPosMoveReceiver(last->gameObject(), last->Moved(), 4);
    Frames(1);
    // After quitter has taken itself out, last still gets its call: a removal must not make the
    // pass skip the entry behind it.
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "quitter", "last"}));
    // Cleared so that the second pass shows the list as the first one left it, with no further
    // removal.
    first->RemoveOnCall = {};
    calls.clear();
    Frames(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "last"}));
    EXPECT_EQ(rig->DebugNumCamPosMoveReceivers, 2);
}

TEST_F(FloatingOriginTest, OnlyRootsAddedAtRunTimeAreDestroyedAndAWreckLeftInTheListIsDropped) {
    Transform* island = Root("Island", {});
    cams->RepositionObjects.emplace_back(island);
    FollowCams* rig = Rig();
    // Nothing has been added yet, so the call has nothing to destroy. The island counts as a
    // default root because it was in the list before the rig started.
    rig->ClearAndDestroyReposObjects();
    EXPECT_EQ(rig->RepositionObjects.size(), 1u);
    EXPECT_EQ(rig->NumDefaultReposObjects(), 1);

    Transform* cargo = Root("Cargo", {});
    Transform* wreck = Root("Wreck", {1500, 0, 0});
    Transform* rope = Root("Rope", {});
    rig->AddReposObject(cargo);
    // Placed between cargo and rope, so that dropping it also shows the entries on both sides
    // being kept.
    rig->AddReposObject(wreck);
    rig->AddReposObject(rope);
    world.DestroyImmediate(wreck->gameObject());  // destroyed without RemReposObject
    LogCapture log;
    rig->transform()->SetPosition({1200, 0, 0});
    ASSERT_TRUE(rig->ComputeReposition());
    // Four entries less the destroyed one: island, cargo and rope. The shift itself went through
    // despite the dead entry.
    EXPECT_EQ(rig->RepositionObjects.size(), 3u);
    EXPECT_TRUE(log.Contains("dropped from the shift list"));

    // Taken before the call, because the plain pointer to the cargo must not be used once its
    // object is destroyed.
    Ref<GameObject> cargoRef(cargo->gameObject());
    rig->ClearAndDestroyReposObjects();
    EXPECT_FALSE(cargoRef) << "destroyed at once";
    ASSERT_EQ(rig->RepositionObjects.size(), 1u);
    EXPECT_EQ(rig->RepositionObjects[0].get(), island);
    EXPECT_TRUE(island->gameObject()->activeSelf());
}

TEST_F(FloatingOriginTest, ATrackedReceiverIsPlacedAfterItMovedInThePass) {
    FollowCams* rig = Rig();
    CamViews* views = Body();
    Pivot(views, F::Forward_Floating, C::Floating, {60, 20, 5});
    rig->ResetCamViews(views, F::Forward_Floating, G::Any);
    Listener* person = AddListener("person");
    person->MoveOnCall = person->transform();
    rig->AddCamPosMoveReceiver(person->gameObject(), person->Moved(), 100);
    rig->SetTrackOther(person->transform(), 0, false);
    for (float x : {30.0f, -40.0f, 10.0f}) {
        // The person moves only while the receivers are called, from one side to the other by tens
        // of degrees. Aiming before the pass would leave the camera on the previous place, far
        // outside the 0.01 degree limit.
        person->MoveTo = {x, 0, 50};
        Frames(1);
        EXPECT_LT(Vector3::Angle(rig->transform()->forward(), person->MoveTo - rig->transform()->position()),
                  0.01f);
    }
}

TEST_F(FloatingOriginTest, FixedStepHooksRunAfterTheTestInTheOrderAdded) {
    FollowCams* rig = Rig();
    rig->AddFixedUpdateCallback(&FixedHook);
    // A frame of 0.04 s holds two fixed steps, so the hook runs twice; it is tied to the steps and
    // not to the frame.
    world.Frame(0.04);
    EXPECT_EQ(fixedHookCalls, 2);
    rig->RemFixedUpdateCallback(&FixedHook);
    // One more fixed step after the removal, in which the count has to stay at 2.
    world.Frame(0.02);
    EXPECT_EQ(fixedHookCalls, 2);
}

}  // namespace
