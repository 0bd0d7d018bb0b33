// Torn-off parts: their masses and push when a record tears them off, their time and targets in the
// damaged parts manager, the parts that ride on others, the garbage of mission objects and the effects.
#include <gtest/gtest.h>

#include "combat/AmmoTargetsManager.h"
#include "engine/render/ParticleSystem.h"
#include "flight/DamagedPartEx.h"
#include "flight/FuelSystem.h"
#include "flight/WreckHitCollider.h"
#include "foundation/PhysSystem.h"
#include "missions/Mission.h"
#include "missions/MissionsManager.h"
#include "tests/flight/DamageFixture.h"

using namespace damagetest;

namespace {

// A part without a Rigidbody reads as -1, which no real mass can equal. A table can therefore list
// -1 for a part that the record was not to tear off.
float MassOf(GameObject* part) {
    auto* rb = part->GetComponent<Rigidbody>();
    return rb ? rb->mass : -1.0f;
}

// The half added before the cast rounds to the nearest whole step. A float quotient such as 0.6 /
// 0.02 may land just under 30, and plain truncation would then lose a frame. 1.2 s gives 60
// frames.
void Frames(World& world, float seconds) {
    for (int i = 0, n = static_cast<int>(seconds / 0.02f + 0.5f); i < n; ++i) world.Frame(0.02);
}

// The missions manager and its running mission, holding the body as mission object 7.
struct MissionOf {
    // The constructor publishes the manager through a global and the destructor takes it back, so
    // keep one of these alive for as long as the test runs frames. Declare it after the rig: it is
    // then destroyed first, while the rig's world still exists.
    MissionOf(World& world, GameObject* body) {
        GameObject* go = world.Create("Missions");
        manager = go->AddComponent<MissionsManager>();
        mission = go->AddComponent<Mission>();
        manager->CrtMission = mission;
        Useful::UseMissionsMng = manager;
        Mission::MsObj rec;
        // The tests give the same number to MissionObjectUniqueId and InitialParentMsObjUniqueId,
        // and that match is what ties a wreck to this body.
        rec.UniqueId = 7;
        rec.GameObjReference = body;
        mission->MissionObjects.push_back(rec);
    }
    // The global outlives the test, and would otherwise leave the next one a pointer into a world
    // that is gone.
    ~MissionOf() { Useful::UseMissionsMng = nullptr; }
    MissionsManager* manager;
    Mission* mission;
};

// Each big part takes MassBigParts / NumBigParts: 1000 / 2 = 500 for the parent and the first
// piece, since the parent takes the first big slot. With one big part of four, it gets 400 and the
// others (500 - 400) / 3 = 33.3 each. NumBigParts drops by one for every part gone through, not
// just the big ones, so it ends below zero: 2 - 4 = -2 and 1 - 4 = -3.
TEST(TearApartTest, TheBigPartsTakeTheBigShareAndTheRestShareWhatIsLeft) {
    struct Case {
        const char* name;
        bool withParent;
        int numBig, tearParts;
        float massTotal, massBig;
        bool firstOnWrecksAlready;
        std::vector<float> masses;  // the parent first, then the tear parts
        int numBigAfter;
    } cases[] = {
        {"a parent and two big parts of three", true, 2, 3, 1300, 1000, false, {500, 500, 300, 300}, -2},
        {"one big part of four", false, 1, 4, 500, 400, false, {400, 100.0f / 3, 100.0f / 3, 100.0f / 3}, -3},
        {"a part torn before uses up its slot", false, 1, 3, 500, 400, true, {-1, 50, 50}, -2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DamageRig rig;
        rig.WithPartsManager();
        Wreck& w = rig.Add("wing", DT::LeftWing, 10, 10);
        std::vector<GameObject*> parts;
        if (c.withParent) parts.push_back(w.PartParent = rig.Part("Parent", {-2, 0, 0}));
        for (int i = 0; i < c.tearParts; ++i) {
            GameObject* p = rig.Part("Piece", {-3.0f - i, 0, 0});
            w.PartsTear.push_back(p);
            parts.push_back(p);
        }
        // The wrecks layer marks the piece as torn off already. It gets no Rigidbody, hence the
        // -1, yet it still counts: it uses up the only big slot, the two others get 100 / 2 = 50
        // each, and the counter ends at 1 - 3 = -2.
        if (c.firstOnWrecksAlready) w.PartsTear.front()->SetLayer(Useful::WrecksLayer());
        w.NumBigParts = c.numBig;
        w.MassTotal = c.massTotal;
        w.MassBigParts = c.massBig;
        rig.Wake();
        ASSERT_TRUE(rig.damage->ApplyDamage(DT::LeftWing, P::None, false));
        // Both lists run in the same order, the parent first. Equal sizes keep the loop below from
        // reading past the expected masses.
        ASSERT_EQ(parts.size(), c.masses.size());
        for (size_t i = 0; i < parts.size(); ++i) EXPECT_NEAR(MassOf(parts[i]), c.masses[i], 0.01f) << i;
        EXPECT_EQ(rig.Record("wing").NumBigParts, c.numBigAfter);
    }
}

// The push runs from the centre to the part. From (0, 0, -4) to (-3, 0, 0) the offset is (-3, 0,
// 4) with length 5, so its direction is (-0.6, 0, 0.8). With the centre on the part the offset is
// zero and has no direction, and straight up takes its place.
TEST(TearApartTest, APartIsPushedAwayFromTheExplosionCentreAndStraightUpFromOnIt) {
    struct Case {
        const char* name;
        Vector3 centre;
        Vector3 direction;
    } cases[] = {{"from beside it", {0, 0, -4}, {-0.6f, 0, 0.8f}}, {"from on it", {-3, 0, 0}, {0, 1, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DamageRig rig;
        rig.WithPartsManager();
        Wreck& w = rig.Add("wing", DT::LeftWing, 10, 10);
        GameObject* piece = rig.Part("Piece", {-3, 0, 0});
        w.PartsTear.push_back(piece);
        w.ExplosionPosLocal = c.centre;
        w.ExplosionForce = 1000;
        // The only part is a big one and takes the whole 100 kg, so the impulse of 1000 must give
        // it exactly 10 m/s.
        w.MassBigParts = w.MassTotal = 100;
        w.NumBigParts = 1;
        // With nothing imparted from elsewhere, the speed measured below comes from the explosion
        // alone.
        w.ImpartedVelocity = 0;
        rig.Wake();
        ASSERT_TRUE(rig.damage->ApplyDamage(DT::LeftWing, P::None, false));
        // Read straight after the damage, with no frame in between, so gravity and drag have not
        // yet changed the velocity.
        Vector3 v = piece->GetComponent<Rigidbody>()->velocity();
        EXPECT_NEAR(v.magnitude(), 10, 0.01f) << "1000 N s on 100 kg";
        // Both vectors have unit length, so a dot product within 0.001 of 1 allows about 2.6
        // degrees between them.
        EXPECT_NEAR(Vector3::Dot(v.normalized(), c.direction), 1, 1e-3f);
        EXPECT_NE(piece->GetComponent<BoxCollider>(), nullptr) << "a part without a collider gets one";
        EXPECT_TRUE(piece->transform()->IsChildOf(rig.parts->WrecksParent->transform()));
    }
}

TEST(TearApartTest, APartWithoutATimeLivesTheLongestAndSwitchesToContinuousDetectionWhenFast) {
    DamageRig rig;
    rig.WithPartsManager();
    Wreck& w = rig.Add("wing", DT::LeftWing, 10, 10);
    GameObject* piece = rig.Part("Piece", {-3, 0, 0});
    auto* part = piece->AddComponent<DamagedPart>();
    // Zero stands for no time of its own, and tearing the part off must replace it with the
    // maximum.
    part->TimeAlive = 0;
    w.PartsTear.push_back(piece);
    rig.Wake();
    // This overload also takes the velocity the body had, here 70 m/s forward. The torn part is
    // then fast enough to need the speculative mode, which keeps it from passing through thin
    // colliders between two steps.
    ASSERT_TRUE(rig.damage->ApplyDamage(DT::LeftWing, P::None, Vector3(0, 0, 70), Vector3::zero));
    EXPECT_FLOAT_EQ(part->TimeAlive, DamagedPart::TimeAliveMax);
    EXPECT_EQ(piece->GetComponent<Rigidbody>()->collisionDetectionMode,
              CollisionDetectionMode::ContinuousSpeculative);
    EXPECT_EQ(piece->tag(), Useful::TagWreckNoDamageableCollisions);
}

// A part starts with 20 s to live, and the time since the last refresh is added when it is
// registered. With refreshes every 0.5 s and 1.2 s flown, the last one was at 1.0 s, so 20 + 0.2 =
// 20.2 s is expected.
TEST(DamagedPartsManagerTest, APartRegisteredBetweenRefreshesLivesOnUntilTheNextOneAndTheRandomAddition) {
    struct Case {
        const char* name;
        float random;
    } cases[] = {{"without a random addition", 0}, {"with up to 20 s more", 20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DamageRig rig;
        rig.WithPartsManager(c.random);
        rig.parts->UpdateInterval = 0.5f;
        Wreck& w = rig.Add("wing", DT::LeftWing, 10, 10);
        GameObject* piece = rig.Part("Piece", {-3, 0, 0});
        auto* part = piece->AddComponent<DamagedPart>();
        w.PartsTear.push_back(piece);
        rig.Wake();
        Frames(rig.world, 1.2f);  // the last refresh 0.2 s ago
        ASSERT_TRUE(rig.damage->ApplyDamage(DT::LeftWing, P::None, false));
        // The slack of 0.021 is one 0.02 s frame plus rounding, as a refresh may fall a frame
        // earlier or later. A random addition can be anything from nothing up to its limit, so it
        // widens only the upper bound.
        EXPECT_GE(part->TimeAlive, 20.2f - 0.021f);
        EXPECT_LE(part->TimeAlive, 20.2f + 0.021f + c.random);
    }
}

TEST(DamagedPartsManagerTest,
     APartBecomesATargetAtTheFirstRefreshAndCollidesWithBodiesAgainFourSecondsLater) {
    DamageRig rig;
    rig.WithPartsManager();
    auto* targets = rig.world.Create("Targets")->AddComponent<AmmoTargetsManager>();
    Wreck& w = rig.Add("wing", DT::LeftWing, 10, 10);
    GameObject* piece = rig.Part("Piece", {-3, 0, 0});
    auto* part = piece->AddComponent<DamagedPart>();
    w.PartsTear.push_back(piece);
    rig.Wake();
    ASSERT_TRUE(rig.damage->ApplyDamage(DT::LeftWing, P::None, false));
    // Until a refresh has run, the part holds this negative mark instead of a slot in the targets
    // manager.
    EXPECT_EQ(part->IdxTarget, -10);
    Frames(rig.world, 0.6f);
    ASSERT_GE(part->IdxTarget, 0);
    EXPECT_EQ(targets->Target(part->IdxTarget), piece);
    // This makes 3.6 s since the part came off, still short of the four seconds, so the tag must
    // hold. The next second brings it to 4.6 s, which is past the four seconds even when they are
    // counted from the refresh.
    Frames(rig.world, 3.0f);
    EXPECT_EQ(piece->tag(), Useful::TagWreckNoDamageableCollisions);
    Frames(rig.world, 1.0f);
    EXPECT_EQ(piece->tag(), Useful::TagUntagged);

    // At 24.6 s in all the part has outlived its 20 s, and its removal must also free the target
    // slot.
    Frames(rig.world, 20);
    EXPECT_EQ(targets->TargetCount(), 0) << "its slot goes with it";
    Useful::UseAmmoTargetsMng = nullptr;
}

TEST(DamagedPartsManagerTest, ARemovedPartOfALivingMissionObjectWaitsInItsGarbageUntilTheObjectIsGone) {
    DamageRig rig;
    rig.WithPartsManager();
    MissionOf m(rig.world, rig.root);
    // The same number as the mission record's, so the manager can tell whose part it removes and
    // whether that object is still there.
    rig.damage->MissionObjectUniqueId = 7;
    Wreck& w = rig.Add("wing", DT::LeftWing, 10, 10);
    GameObject* piece = rig.Part("Piece", {-3, 0, 0});
    piece->AddComponent<DamagedPart>()->TimeAlive = 1;
    w.PartsTear.push_back(piece);
    rig.Wake();
    ASSERT_TRUE(rig.damage->ApplyDamage(DT::LeftWing, P::None, false));
    // Twice the part's one second of life, which leaves time for a refresh to notice that it has
    // run out.
    Frames(rig.world, 2);
    ASSERT_EQ(rig.parts->GarbageCount(), 1);
    GameObject* repo = rig.parts->Garbage(0)->Repository.get();
    ASSERT_NE(repo, nullptr);
    EXPECT_EQ(repo->name(), "Garbage for 7");
    EXPECT_TRUE(piece->transform()->IsChildOf(repo->transform()));
    // Parked rather than destroyed: the piece is switched off and hangs under the repository, so
    // it goes when the repository goes.
    EXPECT_FALSE(piece->activeSelf());
    // Longer than the 20.5 s that are enough further down, which shows that waiting alone does not
    // empty the garbage while the body is active.
    Frames(rig.world, 25);
    EXPECT_NE(rig.parts->Garbage(0)->Repository.get(), nullptr) << "the aircraft still flies";

    rig.root->SetActive(false);  // the body is gone from the mission
    Frames(rig.world, 20.5f);
    EXPECT_EQ(rig.parts->Garbage(0)->Repository.get(), nullptr);
    // The argument true includes inactive objects. Without it a parked piece, which is switched
    // off, would not be counted and the check would prove nothing.
    EXPECT_EQ(rig.world.FindObjectsOfType<DamagedPart>(true).size(), 0u) << "destroyed with its garbage";
}

// Here the body has no mission id and no mission is running, so there is no owner to wait for. The
// garbage entry is still there, but it never got a repository.
TEST(DamagedPartsManagerTest, ARemovedPartOfNoMissionObjectIsDestroyedAtOnce) {
    DamageRig rig;
    rig.WithPartsManager();
    Wreck& w = rig.Add("wing", DT::LeftWing, 10, 10);
    GameObject* piece = rig.Part("Piece", {-3, 0, 0});
    piece->AddComponent<DamagedPart>()->TimeAlive = 1;
    w.PartsTear.push_back(piece);
    rig.Wake();
    ASSERT_TRUE(rig.damage->ApplyDamage(DT::LeftWing, P::None, false));
    Frames(rig.world, 2);
    EXPECT_EQ(rig.parts->Garbage(0)->Repository.get(), nullptr);
    EXPECT_EQ(rig.world.FindObjectsOfType<DamagedPart>(true).size(), 0u);
}

TEST(DamagedPartsManagerTest, APartDetachingSpeciallyLeavesInTheNextFixedStepPushedByTheExplosion) {
    DamageRig rig;
    rig.WithPartsManager();
    Wreck& w = rig.Add("wing", DT::LeftWing, 10, 10);
    // The piece sits at (0, 1, 0), straight above this centre, so the push is purely upwards: 500
    // / 50 = 10 m/s. The check below asks only for more than 5, which leaves room for what gravity
    // takes in the step.
    w.ExplosionPosLocal = {0, -2, 0};
    w.ExplosionForce = 500;
    w.MassBigParts = w.MassTotal = 50;
    w.NumBigParts = 1;
    GameObject* piece = rig.Part("Piece", {0, 1, 0});
    auto* part = piece->AddComponent<DamagedPart>();
    // A marker in place of a time: the part stays on the body, without a Rigidbody, until the next
    // fixed step.
    part->TimeLateDetach = DamagedPart::TimeFlagSpecialDetach;
    w.PartsTear.push_back(piece);
    rig.Wake();
    ASSERT_TRUE(rig.damage->ApplyDamage(DT::LeftWing, P::None, false));
    EXPECT_TRUE(piece->transform()->IsChildOf(rig.root->transform())) << "still on the body";
    EXPECT_EQ(piece->GetComponent<Rigidbody>(), nullptr);
    rig.world.Frame(0.02);
    ASSERT_NE(piece->GetComponent<Rigidbody>(), nullptr);
    EXPECT_TRUE(piece->transform()->IsChildOf(rig.parts->WrecksParent->transform()));
    EXPECT_GT(piece->GetComponent<Rigidbody>()->velocity().y, 5) << "500 N s on 50 kg, upwards";
    EXPECT_EQ(part->ParentWreckLateDetach.get(), nullptr);
}

TEST(DamagedPartsManagerTest, APartRidingOnAnotherWreckComesOffWhenItsTimeIsUp) {
    DamageRig rig;
    rig.WithPartsManager();
    Wreck& w = rig.Add("wing", DT::LeftWing, 10, 10);
    GameObject* wing = rig.Part("WingPart", {-4, 0, 0});
    GameObject* engine = rig.Part("EnginePart", {-4, -1, 1});
    auto* rider = engine->AddComponent<DamagedPart>();
    // The engine names the wing as its carrier, so although the same record tears both off, it
    // becomes a child of the wing and moves with the wing's Rigidbody instead of having one.
    rider->ParentWreckLateDetach = wing;
    rider->TimeLateDetach = 1;
    rider->ImpulseLateDetach = {0, 0, 100};
    w.PartsTear = {wing, engine};
    w.NumBigParts = 2;
    w.MassBigParts = w.MassTotal = 200;
    rig.Wake();
    ASSERT_TRUE(rig.damage->ApplyDamage(DT::LeftWing, P::None, false));
    EXPECT_TRUE(engine->transform()->IsChildOf(wing->transform())) << "it rides on the wing";
    EXPECT_EQ(engine->GetComponent<Rigidbody>(), nullptr);
    // The ride lasts one second, and the rest leaves time for the manager to act on it.
    Frames(rig.world, 1.6f);
    ASSERT_NE(engine->GetComponent<Rigidbody>(), nullptr);
    EXPECT_FALSE(engine->transform()->IsChildOf(wing->transform()));
    EXPECT_EQ(rider->ParentWreckLateDetach.get(), nullptr);
}

TEST(DamagedEffectTest, AFuelFedEffectLastsByTheFuelLeftAndNeedsItsMinimum) {
    struct Case {
        const char* name;
        float fuel;
        bool shown;
        float duration;
    } cases[] = {{"0.6 of the tank", 0.6f, true, 15}, {"below the minimum", 0.1f, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DamageRig rig;
        rig.WithPartsManager();
        MissionOf m(rig.world, rig.root);
        auto* fuel = rig.root->AddComponent<FuelSystem>();
        fuel->ExplicitInit();
        fuel->SetCrtQuantityNormalized(c.fuel);
        DamagedEffect fire;
        fire.ParticlePrefabName = "Templates/Effects/WreckSmoke";
        fire.MinFuelQtyNormalized = 0.2f;
        fire.MinDuration = 5;
        fire.MaxDuration = 25;
        rig.parts->DamagedEffects = {fire};
        rig.Wake();
        GameObject* wreck = rig.world.Create("Wreck");
        auto* part = wreck->AddComponent<DamagedPartEx>();
        // The wreck has no fuel system of its own. The id leads through the mission record to the
        // body, whose tank feeds the effect.
        part->InitialParentMsObjUniqueId = 7;
        part->IdxDamagedEffect = 0;
        part->TriggerDamagedEffects();
        // Expected in both cases: the index is used up even when too little fuel means that
        // nothing is shown.
        EXPECT_EQ(part->IdxDamagedEffect, -1) << "used once";
        auto* ps = wreck->GetComponentInChildren<ParticleSystem>(true);
        ASSERT_EQ(ps != nullptr, c.shown);
        if (!ps) continue;
        EXPECT_FLOAT_EQ(ps->main.duration, c.duration);
        EXPECT_TRUE(ps->isPlaying());
        // Removing the wreck earlier would cut its smoke short, as the particle system hangs under
        // it.
        EXPECT_GT(part->TimePermitRemove(), c.duration) << "it stays while the smoke lasts";
    }
}

TEST(DamagedPartsManagerTest, AWreckHitColliderFacesTheWrecksWayAndGoesAfterItsTime) {
    DamageRig rig;
    rig.WithPartsManager();
    GameObject* tpl = rig.world.CreateAsset("HitTemplate");
    tpl->AddComponent<BoxCollider>()->SetIsTrigger(true);
    tpl->AddComponent<WreckHitCollider>()->Timer = 0.5f;
    rig.parts->PrefabWreckHitCollider = tpl;
    rig.Wake();
    // The wreck moves mostly downwards, but only the horizontal part of its velocity sets the
    // facing: (1, -3, 0) becomes (1, 0, 0).
    GameObject* hit = rig.parts->CreateWreckHitCollider({10, 0, 5}, {1, -3, 0});
    ASSERT_NE(hit, nullptr);
    EXPECT_NEAR(Vector3::Dot(hit->transform()->forward(), {1, 0, 0}), 1, 1e-5f);
    EXPECT_TRUE(hit->transform()->IsChildOf(rig.parts->WrecksParent->transform()));
    Frames(rig.world, 0.6f);
    // The template still carries its own WreckHitCollider, but as an asset it is not among the
    // world's objects, so the count can reach zero.
    EXPECT_EQ(rig.world.FindObjectsOfType<WreckHitCollider>().size(), 0u);
}

TEST(DamagedPartsManagerTest, ClearingAfterAMissionDestroysEveryWreck) {
    DamageRig rig;
    rig.WithPartsManager();
    Wreck& w = rig.Add("wing", DT::LeftWing, 10, 10);
    w.PartsTear.push_back(rig.Part("Piece", {-3, 0, 0}));
    rig.Wake();
    ASSERT_TRUE(rig.damage->ApplyDamage(DT::LeftWing, P::None, false));
    rig.parts->Clear();
    // The checks wait for one frame, so they do not depend on the objects being gone within the
    // call to Clear.
    rig.world.Frame(0.02);
    EXPECT_EQ(rig.parts->WrecksParent.get(), nullptr);
    EXPECT_EQ(rig.parts->Parts().Count(), 0);
    EXPECT_EQ(rig.world.FindObjectsOfType<DamagedPart>(true).size(), 0u);
}

}  // namespace
