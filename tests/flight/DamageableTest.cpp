// The damage model: which record a contact, a projectile, a blast or a fall selects, what applying it
// does to the health, and what the listeners are told.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/physics/Collision.h"
#include "foundation/CommonSFXManager.h"
#include "tests/flight/DamageFixture.h"
#include "world/WorldContainer.h"

using namespace damagetest;

namespace {

// Times a speed in m/s, this gives a contact velocity along the hull's 8 m long side.
const Vector3 kForward{0, 0, 1};

// The score adds two parts: 1 for a record that lists no collider or 2 for one that lists the
// struck collider, and 10 more when the impact breaks it. A listed record with a minimum speed of
// 10 hit at 15 gets 2 + 10 = 12. Zero rules a record out, which is the result for one that lists
// only other colliders, is applied already or has negative damage.
TEST(WreckScoreTest, TheCollidersARecordListsAndWhetherTheImpactBreaksItGiveItsScore) {
    // The body is never woken here: the rig only supplies collider pointers, and Check is called
    // on a record that stands outside the damage model.
    DamageRig rig;
    struct Case {
        const char* name;
        bool listsHull, listsWing, applied;
        float damage, speed;
        int score;
    } cases[] = {
        {"any collider, tolerated", false, false, false, 10, 5, 1},
        {"any collider, broken", false, false, false, 10, 15, 11},
        {"listed, tolerated", true, false, false, 10, 5, 2},
        {"listed, broken", true, false, false, 10, 15, 12},
        {"another collider listed", false, true, false, 10, 15, 0},
        {"applied already", true, false, true, 10, 15, 0},
        {"applied only by type", true, false, false, -1, 15, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Wreck w;
        w.Damage = c.damage;
        w.ImpactMinSpeed = 10;
        w.IsAppliedAlready = c.applied;
        if (c.listsHull) w.ImpactColliders.push_back(rig.hull);
        if (c.listsWing) w.ImpactColliders.push_back(rig.wing);
        EXPECT_EQ(w.Check(c.speed, kForward * -c.speed, rig.hull, 0), c.score);
    }
}

// At 20 m/s both records pass their minimum of 10, so a generic one scores 11 and a listed one 12.
// That is why 5 damage wins over 50 in the first row. With both at 11 the damage decides, and it
// must be strictly greater for the later record to win.
TEST(WreckScoreTest, AListedRecordBeatsAGenericOneAndATieGoesLaterOnlyWithMoreDamage) {
    struct Case {
        const char* name;
        float firstDamage, secondDamage;
        bool secondListsHull;
        const char* winner;
    } cases[] = {
        {"the listed record wins over the generic one", 50, 5, true, "second"},
        {"a later record with more damage wins the tie", 10, 20, false, "second"},
        {"a later record with the same damage does not", 10, 10, false, "first"},
        {"nor one with less", 20, 10, false, "first"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DamageRig rig;
        rig.Add("first", DT::Partial, c.firstDamage, 10);
        Wreck& second = rig.Add("second", DT::Partial, c.secondDamage, 10);
        // Set before Wake and on the newest record: Add returns a reference into a vector, which a
        // further Add may move.
        if (c.secondListsHull) second.ImpactColliders.push_back(rig.hull);
        rig.Wake();
        rig.Hit(rig.hull, kForward * 20);
        ASSERT_NE(rig.Last(), nullptr);
        ASSERT_NE(rig.Last()->wreck, nullptr);
        EXPECT_EQ(rig.Last()->wreck->Name, c.winner);
    }
}

// At 3 m/s neither record breaks (minimum 30 and 20), so the events carry no wreck record. The
// hull's contact is told with type None, while a wheel's is told as OutRunway, and only off
// runways and structures.
TEST(WreckScoreTest, AHarmlessContactTellsItsPartWordAndAWheelTellsWhereItRolls) {
    struct Case {
        const char* name;
        bool onWheel;
        const char* layer;
        bool sent;
        DT type;
        P part, env;
    } cases[] = {
        {"the hull on the ground", false, "Terrains", true, DT::None, P::the_fuselage, P::the_ground},
        {"the hull on a runway", false, "Runway", true, DT::None, P::the_fuselage, P::the_runway},
        {"a wheel on the ground", true, "Terrains", true, DT::OutRunway, P::the_landing_gear, P::the_ground},
        {"a wheel in the water", true, "Water", true, DT::OutRunway, P::the_landing_gear, P::the_water},
        {"a wheel on an object", true, "Default", true, DT::OutRunway, P::the_landing_gear, P::an_object},
        {"a wheel on a structure", true, "Structures", false, DT::None, P::None, P::None},
        {"a wheel on a runway", true, "Runway", false, DT::None, P::None, P::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DamageRig rig;
        Wreck& body = rig.Add("body", DT::Full, 100, 30);
        body.PartMsgParam = P::the_fuselage;
        body.ImpactColliders.push_back(rig.hull);
        Wreck& gear = rig.Add("gear", DT::NoseGear, 5, 20);
        // Deliberately differs from the expected word: a rolling wheel is told as
        // the_landing_gear, so that word does not come from this record.
        gear.PartMsgParam = P::a_wheel;
        gear.ImpactColliders.push_back(rig.wheel);
        rig.Wake();
        // The cast gives both branches a common type, as pointers to two different collider
        // classes have none of their own. The final 0 marks a lasting contact rather than a first
        // one.
        rig.Hit(c.onWheel ? static_cast<Collider*>(rig.wheel) : rig.hull, kForward * 3, c.layer, 0);
        ASSERT_EQ(rig.listener->events.size(), c.sent ? 1u : 0u);
        // The silent rows stop here, because front() on an empty vector is undefined.
        if (!c.sent) continue;
        const DamageEvent& e = rig.listener->events.front();
        EXPECT_EQ(e.type, c.type);
        EXPECT_EQ(e.part, c.part);
        EXPECT_EQ(e.env, c.env);
        EXPECT_EQ(e.wreck, nullptr);
        EXPECT_FALSE(rig.damage->WasApplied(DT::Full));
    }
}

// Against the ground or a kinematic body the harder of the two motions counts.
TEST(ImpactTest, OnAStaticBodyTheLongerOfTheRelativeAndTheOwnPreviousVelocityCounts) {
    struct Case {
        const char* name;
        float relative, previous;
        bool breaks;
    } cases[] = {
        {"its own motion is the harder", 5, 12, true},
        {"the contact's is the harder", 12, 5, true},
        {"both below the threshold", 5, 8, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DamageRig rig;
        rig.Add("hull", DT::Partial, 10, 10);
        rig.Wake();
        // Must come before the hit: it sets the velocity and runs FixedUpdate, in which the model
        // stores it as the motion before the contact.
        rig.Moving(kForward * c.previous);
        rig.Hit(rig.hull, kForward * c.relative);
        EXPECT_EQ(rig.damage->WasApplied(DT::Partial), c.breaks);
    }
}

// k = 1 - (m / (m + M))^(0.1 s + 2) of the relative speed s counts, squared: the lighter body takes more.
TEST(ImpactTest, BetweenTwoFreeBodiesTheImpactSpeedIsTheRelativeOneTimesKSquared) {
    struct Case {
        const char* name;
        float otherMass;
        bool kinematic;
        float minSpeed;
        bool breaks;
    } cases[] = {
        // Equal masses at 10 m/s: k = 1 - 0.5^3 = 0.875, impact speed 7.656 m/s.
        {"equal masses, just above", 1000, false, 7.65f, true},
        {"equal masses, just below", 1000, false, 7.66f, false},
        // 100 times heavier: k = 1 - (1/101)^3, almost the whole 10 m/s.
        {"a far heavier body", 100000, false, 9.99f, true},
        {"a kinematic body counts as the ground", 1000, true, 9.99f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DamageRig rig;
        rig.Add("hull", DT::Partial, 10, c.minSpeed);
        GameObject* other = rig.world.Create("Other");
        // The bodies are 50 m apart and no frame is run, so the contact exists only in the
        // arguments of the call below.
        other->transform()->SetPosition({0, -50, 0});
        auto* otherBody = other->AddComponent<Rigidbody>();
        otherBody->mass = c.otherMass;
        otherBody->isKinematic = c.kinematic;
        otherBody->useGravity = false;
        auto* otherCollider = other->AddComponent<BoxCollider>();
        rig.Wake();
        rig.damage->EvaluateCollision(rig.hull, otherCollider, 1, kForward * 10, otherBody);
        EXPECT_EQ(rig.damage->WasApplied(DT::Partial), c.breaks);
    }
}

// The safe vector points down, as in a landing. A blow of 25 m/s along it is tolerated although
// the minimum speed is 10. With 12 m/s sideways added it breaks, even though the whole speed is
// only about 27.7, below the unsafe 30: the allowance does not cover motion off the vector.
TEST(ImpactTest, AlongTheSafeVectorAnImpactIsToleratedUpToTheUnsafeSpeed) {
    const Vector3 down{0, -1, 0}, side{1, 0, 0};
    struct Case {
        const char* name;
        float unsafe;
        Vector3 velocity;
        bool breaks;
    } cases[] = {
        {"a vertical touch-down at 25 m/s", 30, down * 25, false},
        {"a vertical one at 31 m/s", 30, down * 31, true},
        {"25 m/s down with 12 m/s sideways", 30, down * 25 + side * 12, true},
        {"against the safe vector", 30, down * -15, true},
        // The reverse test, below the minimum speed of 20: only a blow along the vector above 5 breaks it.
        {"reverse: 8 m/s along the vector", -5, down * 8, true},
        {"reverse: 8 m/s across it", -5, side * 8, false},
        {"reverse: 4 m/s along it", -5, down * 4, false},
        {"reverse: above the minimum speed", -5, side * 25, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DamageRig rig;
        // The reverse rows get a minimum of 20 so that 8 m/s could not break the record by speed
        // alone. What breaks it is the part along the vector exceeding 5, the unsafe speed without
        // its sign.
        Wreck& w = rig.Add("belly", DT::Partial, 10, c.unsafe < 0 ? 20.0f : 10.0f);
        w.ImpactSafeVector = down;
        w.ImpactUnsafeSpeed = c.unsafe;
        rig.Wake();
        rig.Hit(rig.hull, c.velocity);
        EXPECT_EQ(rig.damage->WasApplied(DT::Partial), c.breaks);
    }
}

// The told health is not the raw number: 200 less 100 leaves 100, which is told as 1, and a start
// at -20 is told as 0 instead of a negative value. The last row also shows that applying a Full
// record makes the body fully destroyed even when health is left.
TEST(HealthTest, AWholeBodyRecordTakesTheHealthAndTheEventTellsWhatIsLeft) {
    struct Case {
        const char* name;
        float health;
        float hp;
    } cases[] = {
        {"from full health", 100, 0}, {"from below none", -20, 0}, {"from twice the damage", 200, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DamageRig rig;
        rig.damage->DamageCanTake = c.health;
        rig.Add("all", DT::Full, 100, 10);
        rig.Wake();
        ASSERT_TRUE(rig.damage->ApplyDamage(DT::Full, P::the_ground, false));
        ASSERT_NE(rig.Last(), nullptr);
        EXPECT_FLOAT_EQ(rig.Last()->hp, c.hp);
        EXPECT_TRUE(rig.damage->IsFullyDestroyed());
        EXPECT_FALSE(rig.damage->ApplyDamage(DT::Full, P::the_ground, false)) << "once only";
    }
}

// Zero and negative damage both leave the health at 100, so a negative value does not heal. They
// differ in the event: zero is told and -1 is not. Such a record scores 0 for contacts and can be
// applied only by its type.
TEST(HealthTest, ARecordWithoutDamageTearsAndTellsAndANegativeOneTearsSilently) {
    struct Case {
        const char* name;
        float damage;
        bool told;
    } cases[] = {{"no damage", 0, true}, {"negative damage, by type", -1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DamageRig rig;
        rig.WithPartsManager();
        // The flap is created under the body because waking drops records that name parts from
        // elsewhere. Its change to the wrecks layer is the sign that it was torn off.
        GameObject* flap = rig.Part("Flap", {-3, 0, -1});
        rig.Add("flap", DT::Misc, c.damage, 10).PartsTear.push_back(flap);
        rig.Wake();
        EXPECT_TRUE(rig.damage->ApplyDamage(DT::Misc, P::None, false));
        EXPECT_FLOAT_EQ(rig.damage->DamageCanTake, 100);
        EXPECT_EQ(flap->layer(), Useful::WrecksLayer()) << "torn off";
        EXPECT_EQ(rig.listener->events.size(), c.told ? 1u : 0u);
    }
}

// Applying the Full record lowers the wing's minimum speed from 40 to 10 and clears its safe
// vector, so the 11 m/s blow that was harmless before now breaks it. The gear's record keeps both
// its minimum of 40 and its vector.
TEST(HealthTest, OnceTheHealthIsGoneAnyKnockBreaksTheRestButTheGearKeepsItsThresholds) {
    DamageRig rig;
    rig.damage->ImpactSpeedAfterDestroyed = 10;
    rig.Add("all", DT::Full, 100, 50);
    Wreck& wing = rig.Add("wing", DT::LeftWing, 20, 40);
    wing.ImpactColliders.push_back(rig.wing);
    wing.ImpactSafeVector = {0, 0, 1};
    wing.ImpactUnsafeSpeed = 60;
    Wreck& gear = rig.Add("gear", DT::LeftGear, 5, 40);
    gear.ImpactColliders.push_back(rig.wheel);
    gear.ImpactSafeVector = {0, 0, 1};
    rig.Wake();
    rig.Hit(rig.wing, {0, -11, 0});
    EXPECT_FALSE(rig.damage->WasApplied(DT::LeftWing)) << "11 m/s is below 40 while whole";

    ASSERT_TRUE(rig.damage->ApplyDamage(DT::Full, P::the_ground, false));
    // Looked up by name again, since the reference taken earlier may be void: the gear was added
    // to the vector after it.
    EXPECT_FLOAT_EQ(rig.Record("wing").ImpactMinSpeed, 10);
    EXPECT_EQ(rig.Record("wing").ImpactSafeVector, Vector3::zero);
    EXPECT_FLOAT_EQ(rig.Record("gear").ImpactMinSpeed, 40);
    EXPECT_EQ(rig.Record("gear").ImpactSafeVector, Vector3(0, 0, 1));
    rig.Hit(rig.wing, {0, -11, 0});
    EXPECT_TRUE(rig.damage->WasApplied(DT::LeftWing));
}

// The two types leave different remains. Full adds a box child named AfterDestroyedBox and keeps
// the hull and wing colliders on their layers; PartialButDead adds no box and moves both colliders
// to the wrecks layer.
TEST(HealthTest, AWholeBodyGetsItsReplacementBoxOnceAndADeadOneTurnsItsCollidersIntoWreck) {
    struct Case {
        const char* name;
        DT type;
        bool box, wreckColliders;
    } cases[] = {{"whole body", DT::Full, true, false}, {"dead", DT::PartialButDead, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DamageRig rig;
        rig.Add("all", c.type, 100, 10);
        rig.Wake();
        ASSERT_TRUE(rig.damage->ApplyDamage(c.type, P::the_ground, false));
        Transform* box = rig.root->transform()->Find("AfterDestroyedBox");
        ASSERT_EQ(box != nullptr, c.box);
        if (box) {
            EXPECT_EQ(box->gameObject()->layer(), Useful::IgnoreCtrlLayer());
            EXPECT_EQ(box->localPosition(), Vector3(0, 1, 0));
            EXPECT_EQ(box->GetComponent<BoxCollider>()->size(), Vector3(4, 1, 6));
            // The stored size is cleared once the box exists, which keeps a second box from being
            // made.
            EXPECT_EQ(rig.damage->ColliderDimAfterDestroyed, Vector3::zero) << "once only";
        }
        EXPECT_EQ(rig.hull->gameObject()->layer() == Useful::WrecksLayer(), c.wreckColliders);
        EXPECT_EQ(rig.wing->gameObject()->layer() == Useful::WrecksLayer(), c.wreckColliders);
    }
}

TEST(ScrapeSoundTest, AFirstHardContactScrapesLoudlyAndTheScrapeFadesOnceTheContactsStop) {
    DamageRig rig;
    auto* sfx = rig.world.Create("SFX")->AddComponent<CommonSFXManager>();
    AudioClip scrape{"Scrape", 2};
    rig.damage->ScrapeClip = &scrape;
    rig.damage->VolumeScrape = 0.8f;
    Wreck& w = rig.Add("hull", DT::Full, 100, 30);
    w.ImpactColliders.push_back(rig.hull);
    // The loudness factor f is the contact speed over this value: 10 / 40 = 0.25 and 20 / 40 =
    // 0.5. Both speeds stay under the minimum of 30, so the record is never applied and the
    // contacts only scrape.
    w.ImpactUnsafeSpeed = 40;
    rig.Wake();
    AudioSource* src = rig.damage->ScrapeSoundSource();
    ASSERT_NE(src, nullptr);
    EXPECT_FALSE(src->isPlaying());
    rig.Hit(rig.hull, kForward * 10);  // tolerated (score 2), a hard first contact at f = 0.25
    EXPECT_TRUE(src->isPlaying());
    EXPECT_NEAR(sfx->GetSoundSourceVolumeSelf(src), 0.8f * 0.4f, 1e-5f);
    rig.Hit(rig.hull, kForward * 20, "Terrains", 0);  // lasting: soft for a whole-body record, f = 0.5
    EXPECT_NEAR(sfx->GetSoundSourceVolumeSelf(src), 0.8f * 0.5f, 1e-5f);
    int steps = 0;
    // FixedUpdate is called directly with no contact in between, so only the fade is at work. The
    // limit of 500 steps makes a sound that never stops fail the check below instead of hanging
    // the test.
    while (src->isPlaying() && steps < 500) {
        rig.damage->FixedUpdate();
        ++steps;
    }
    EXPECT_FALSE(src->isPlaying());
    // A second of hold, then 0.7 every 0.15 s (to the next step) until below 0.05: 0.4 x 0.7^6 < 0.05.
    EXPECT_NEAR(steps * 0.02f, 1 + 6 * 0.15f, 0.15f);
}

// The hit of 25 visits the records in list order and is not used up on the way: the first falls
// from 60 to 35, the second from 20 to 0, not to -5, and breaks. The third is not reached.
TEST(ProjectileTest, AHitLowersEveryRecordOfItsColliderInTurnUntilOneBreaks) {
    DamageRig rig;
    for (auto [name, health] : {std::pair{"first", 60.0f}, {"second", 20.0f}, {"third", 10.0f}}) {
        Wreck& w = rig.Add(name, DT::Partial, 10, 10);
        w.ProjectileDamageCanTake = health;
        w.ImpactColliders.push_back(rig.hull);
    }
    Wreck& generic = rig.Add("generic", DT::Misc, 10, 10);
    generic.ProjectileDamageCanTake = 5;  // no collider listed: never hit by projectiles
    rig.Wake();
    const Vector3 impulse{0, 0, 500};
    rig.damage->EvaluateProjectileDamage(rig.hull, 25, impulse);
    EXPECT_FLOAT_EQ(rig.Record("first").ProjectileDamageCanTake, 35);
    EXPECT_FLOAT_EQ(rig.Record("second").ProjectileDamageCanTake, 0);
    EXPECT_TRUE(rig.Record("second").IsAppliedAlready);
    EXPECT_FLOAT_EQ(rig.Record("third").ProjectileDamageCanTake, 10) << "the hit stopped at the broken one";
    EXPECT_FLOAT_EQ(rig.Record("generic").ProjectileDamageCanTake, 5);
    ASSERT_NE(rig.Last(), nullptr);
    EXPECT_EQ(rig.Last()->env, P::projectiles);
    // The hit's impulse on a 1 t body.
    EXPECT_NEAR(rig.body->velocity().z, 0.5f, 1e-4f);
    // The type Partial has three records here. The third answers with 10 of 10, which is 1,
    // although the first stands at 35 of 60 and the second at 0.
    EXPECT_FLOAT_EQ(rig.damage->GetNormProjectileHealth(DT::Partial), 1)
        << "the last record of the type answers";
}

// Damage falls with the square of the distance over the radius. The hull, 3 m away, takes 100 x
// 0.91 = 91, more than its 50, and breaks. The wing takes 75 of its 200 and holds. A record
// without colliders has no distance to measure and keeps its value.
TEST(BlastTest, ABlastReachesTheRecordsOfItsCollidersByDistanceAndSparesTheRest) {
    DamageRig rig;
    Wreck& hull = rig.Add("hull", DT::Partial, 10, 10);
    hull.ProjectileDamageCanTake = 50;
    hull.ImpactColliders.push_back(rig.hull);
    Wreck& wing = rig.Add("wing", DT::LeftWing, 10, 10);
    wing.ProjectileDamageCanTake = 200;
    wing.ImpactColliders.push_back(rig.wing);
    Wreck& generic = rig.Add("generic", DT::Misc, 10, 10);
    generic.ProjectileDamageCanTake = 50;
    rig.Wake();
    rig.world.Frame(0.02);
    // 3 m off the hull's side (it ends at x = 1) in a blast of radius 10: a fraction of 1 - 9/100.
    rig.damage->EvaluateBlastDamage({4, 0, 0}, 10, 100, {1000, 0, 0});
    EXPECT_FLOAT_EQ(rig.Record("hull").ProjectileDamageCanTake, 0);
    EXPECT_TRUE(rig.Record("hull").IsAppliedAlready);
    EXPECT_FLOAT_EQ(rig.Record("generic").ProjectileDamageCanTake, 50) << "no collider to reach";
    EXPECT_LT(rig.Record("wing").ProjectileDamageCanTake, 200) << "the wing's closest point is 5 m off";
    EXPECT_FALSE(rig.Record("wing").IsAppliedAlready);
    float left = rig.Record("wing").ProjectileDamageCanTake;
    // The wing box is 6 m wide around x = -4, so its near end is at x = -1, 5 m from the blast at
    // x = 4: 200 - 100 x 0.75 = 125.
    EXPECT_NEAR(left, 200 - 100 * (1 - 25.0f / 100), 0.5f);
    ASSERT_NE(rig.Last(), nullptr);
    EXPECT_EQ(rig.Last()->env, P::blast);
}

TEST(BlastTest, AFullyDestroyedBodyIgnoresBlasts) {
    DamageRig rig;
    rig.Add("all", DT::Full, 100, 10);
    Wreck& hull = rig.Add("hull", DT::Partial, 10, 10);
    hull.ProjectileDamageCanTake = 50;
    hull.ImpactColliders.push_back(rig.hull);
    rig.Wake();
    rig.world.Frame(0.02);
    ASSERT_TRUE(rig.damage->ApplyDamage(DT::Full, P::the_ground, false));
    // The blast is 1 m from the hull's side and would deal 99 to a whole body, enough to break
    // this record of 50. Its unchanged value therefore shows that the blast was ignored.
    rig.damage->EvaluateBlastDamage({2, 0, 0}, 10, 100, {});
    EXPECT_FLOAT_EQ(rig.Record("hull").ProjectileDamageCanTake, 50);
}

// No collision is evaluated in the first two rows; a single FixedUpdate finds the body too low and
// applies the Full record with the ground as its cause. A running timer for a lasting contact
// holds this back, since the body is then resting on something.
TEST(FallTest, ABodyFarBelowTheWorldsZeroIsDestroyedByTheGroundUnlessALastingContactIsBeingTimed) {
    struct Case {
        const char* name;
        float y;
        bool stayTimerRuns;
        bool destroyed;
    } cases[] = {
        {"above the limit", -40, false, false},
        {"below it", -60, false, true},
        {"below it while a lasting contact is timed", -60, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DamageRig rig;
        GameObject* world = rig.world.Create("World");
        world->transform()->SetPosition({0, 50, 0});
        world->AddComponent<WorldContainer>();
        rig.Add("all", DT::Full, 100, 10);
        rig.root->transform()->SetPosition({0, c.y, 0});
        rig.Wake();
        // One stay call starts the timer. It must come before FixedUpdate, which makes the fall
        // check.
        if (c.stayTimerRuns) {
            Collision stay;
            stay.contacts.push_back(
                {{}, Vector3::up, rig.hull, Ground(rig.world, "Terrains")->GetComponent<BoxCollider>()});
            rig.damage->OnCollisionStay(stay);
        }
        rig.damage->FixedUpdate();
        EXPECT_EQ(rig.damage->WasApplied(DT::Full), c.destroyed);
        if (c.destroyed) {
            ASSERT_NE(rig.Last(), nullptr);
            EXPECT_EQ(rig.Last()->env, P::the_ground);
        }
    }
}

// Fifty steps of 0.02 s make one second, so a contact counted every 0.2 s is told about five
// times; 4 to 6 leaves room for rounding in the timer. At 2 m/s against a minimum of 10 the record
// never breaks and stays available for each count.
TEST(LastingContactTest, ALastingContactCountsEveryFifthOfASecondAtMostAndNeverOnceTheHealthIsGone) {
    DamageRig rig;
    rig.Add("hull", DT::Partial, 10, 10).ImpactColliders.push_back(rig.hull);
    rig.Wake();
    Collision c;
    c.contacts.push_back(
        {{}, Vector3::up, rig.hull, Ground(rig.world, "Terrains")->GetComponent<BoxCollider>()});
    c.relativeVelocity = kForward * 2;
    int steps = 0;
    for (; steps < 50; ++steps) {  // one second of fixed steps
        rig.damage->FixedUpdate();
        rig.damage->OnCollisionStay(c);
    }
    const size_t told = rig.listener->events.size();
    EXPECT_GE(told, 4u);
    EXPECT_LE(told, 6u) << "every 0.2 s at most";

    // The enter call follows straight after a stay call, so the timer may still be running; the
    // one extra event shows that a first contact does not wait for it.
    rig.damage->OnCollisionEnter(c);
    EXPECT_EQ(rig.listener->events.size(), told + 1) << "a first contact always counts";

    // The health is set to zero directly, without applying a record, so the silence that follows
    // depends on the health alone.
    rig.damage->DamageCanTake = 0;
    for (int i = 0; i < 50; ++i) {
        rig.damage->FixedUpdate();
        rig.damage->OnCollisionStay(c);
    }
    EXPECT_EQ(rig.listener->events.size(), told + 1);
}

// Records are checked when the body wakes, and the bad ones are removed from WreckTypes. Of the
// six, only the first stays: the others name a part or collider outside the body, a null part, or
// a damage that is NaN or infinite. Either of those numbers would leave the health without a
// finite value once subtracted.
TEST(WreckRecordsTest, ARecordNamingWhatIsNotOnTheBodyOrANonFiniteDamageIsReportedAndSkipped) {
    DamageRig rig;
    GameObject* elsewhere = rig.world.Create("Elsewhere");
    auto* strayCollider = elsewhere->AddComponent<BoxCollider>();
    rig.Add("good", DT::Partial, 10, 10);
    rig.Add("stray part", DT::LeftWing, 10, 10).PartsTear.push_back(elsewhere);
    rig.Add("stray collider", DT::RightWing, 10, 10).ImpactColliders.push_back(strayCollider);
    rig.Add("missing part", DT::Tail, 10, 10).PartsTear.push_back(nullptr);
    rig.Add("not a number", DT::Back, std::nanf(""), 10);
    rig.Add("infinite", DT::Nose, INFINITY, 10);
    // Created before Wake so that it catches the messages logged while the records are checked.
    LogCapture log;
    rig.Wake();
    ASSERT_EQ(rig.damage->WreckTypes.size(), 1u);
    EXPECT_EQ(rig.damage->WreckTypes.front().Name, "good");
    int skipped = 0;
    for (const LogEntry& e : log.entries()) skipped += e.text.find("skipped") != std::string::npos;
    EXPECT_EQ(skipped, 5);
    // The LeftWing record is gone, not merely marked, so applying its type finds nothing and
    // returns false.
    EXPECT_FALSE(rig.damage->ApplyDamage(DT::LeftWing, P::None, false));
}

}  // namespace
