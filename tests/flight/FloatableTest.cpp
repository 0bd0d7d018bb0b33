// Buoyancy: the submerged part of a box, Archimedes' balance, the splash and the damage of a fast entry,
// and flooding by damage and through open doors. No world container: the water lies at height 0.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "flight/Floatable.h"
#include "flight/MechanicalFloatable.h"
#include "foundation/Useful.h"
#include "ground/Interior.h"

namespace {

using namespace engine;
using DT = Damageable::DamageType;

// Length of one frame in Steps, so 50 steps are 1 s.
constexpr float kDt = 0.02f;

// One floater box: centre and size in the body's axes. Left out, the type is None and the box does
// not fill by itself.
struct FloaterSpec {
    Vector3 local;
    Vector3 size;
    DT type = DT::None;
    float sinkRate = 0;
};

// A body whose floaters are given as boxes in its own axes; it wakes once its fields are set.
class FloatRig {
public:
    World world;
    GameObject* root = nullptr;
    Rigidbody* rb = nullptr;

    FloatRig() { world.MakeCurrent(); }

    template <class T = Floatable>
    T* Body(float mass, const Vector3& pos, const std::vector<FloaterSpec>& floaters,
            const std::function<void(T&)>& before = {}) {
        root = world.Create("Floating");
        // Kept inactive until all is in place. Floaters are added first, then `before` may change
        // any field, and activation comes last.
        root->SetActive(false);
        root->transform()->SetPosition(pos);
        rb = root->AddComponent<Rigidbody>();
        rb->mass = mass;
        // Keeps the rigid body's own drag from slowing its rotation.
        rb->angularDrag = 0;
        GameObject* hull = world.Create("Hull", root->transform());
        hull->AddComponent<BoxCollider>()->SetSize({1, 1, 1});
        T* f = root->AddComponent<T>();
        for (const FloaterSpec& s : floaters) {
            GameObject* box = world.Create("Floater", root->transform());
            // The box is given by its transform alone: position as the centre, scale as the size.
            box->transform()->SetLocalPosition(s.local);
            box->transform()->SetLocalScale(s.size);
            Floatable::Floater fl;
            fl.Trans = box->transform();
            fl.DamageType = s.type;
            fl.SinkRate = s.sinkRate;
            f->Floaters.push_back(fl);
        }
        if (before) before(*f);
        root->SetActive(true);
        return f;
    }

    void Steps(int n) {
        for (int i = 0; i < n; ++i) world.Frame(kDt);
    }
};

// A lone floater, set up as the component would, for the geometry.
struct LoneBox {
    // Declared before the floater, whose Trans points at an object of this world.
    World world;
    Floatable::Floater f;
    LoneBox(const Vector3& centre, const Vector3& size, const Quaternion& rot) {
        world.MakeCurrent();
        GameObject* g = world.Create("Box");
        g->transform()->SetPositionAndRotation(centre, rot);
        g->transform()->SetLocalScale(size);
        f.Trans = g->transform();
        // Comes last, once the transform it works on has its place and size.
        f.Init();
    }
};

TEST(FloaterGeometry, HalfImmersedLevelBoxHasItsBottomCentreAsLowestAndFarPoint) {
    LoneBox box({3, 0, -2}, {2, 1, 4}, Quaternion::identity);
    // The argument is the height of the water. Depths are relative to it and negative below it.
    Floatable::Immersion im = box.f.Immerse(0);
    EXPECT_NEAR(im.lowest.x, 3, 1e-5f);
    EXPECT_NEAR(im.lowest.y, -0.5f, 1e-5f);
    EXPECT_NEAR(im.lowest.z, -2, 1e-5f);
    // On a level box the two horizontal axes favour no side, so both points fall together under
    // the centre.
    EXPECT_NEAR(Vector3::Distance(im.far, im.lowest), 0, 1e-5f);
    EXPECT_NEAR(im.depth, -0.5f, 1e-5f);
    EXPECT_NEAR(im.farDepth, -0.5f, 1e-5f);
    // The section is the horizontal diagonal, the root of 2 * 2 + 4 * 4, times the 0.5 m under
    // water. The volume from it is 2 * 4 * 0.5 = 4 m³.
    EXPECT_NEAR(im.section, std::sqrt(20.0f) * 0.5f, 1e-4f);  // 2.236
    EXPECT_NEAR(box.f.GetUnderwaterVolume(im.section), 4, 1e-4f);
}

TEST(FloaterGeometry, SubmergedShareFollowsTheDepthOfALevelBox) {
    // Archimedes on a level box: the volume below the water is its footprint times the depth, never more
    // than the whole box.
    struct Case {
        // The footprint is 8 m², so a centre at -0.25 has its bottom at -0.75 and 6 m³ under. The
        // last two rows give the same 8 m³, the whole box.
        const char* name;
        float centreY;
        float volume;
    } cases[] = {
        {"just touching", 0.5f, 0}, {"a quarter under", 0.25f, 2}, {"three quarters under", -0.25f, 6},
        {"just under", -0.5f, 8},   {"deep under", -10, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoneBox box({0, c.centreY, 0}, {2, 1, 4}, Quaternion::identity);
        Floatable::Immersion im = box.f.Immerse(0);
        // Depth is tested here, as a floater whose lowest point is not below the water displaces
        // nothing.
        const float v = im.depth < 0 ? box.f.GetUnderwaterVolume(im.section) : 0;
        EXPECT_NEAR(v, c.volume, 1e-3f);
    }
}

TEST(FloaterGeometry, AnAxisNearTheHorizontalCountsPartOfItsHalfSize) {
    // Rolled so that the right axis rises by 0.09: InverseLerp(0, 0.18, 0.09) is a half.
    const float angle = std::asin(0.09f) * Mathf::Rad2Deg;
    LoneBox box({0, 0, 0}, {2, 1, 4}, Quaternion::Euler(0, 0, angle));
    // The water is far below on purpose: the lowest point depends on the box's attitude and not on
    // the water.
    Floatable::Immersion im = box.f.Immerse(-10);
    const Transform* t = box.f.Trans.get();
    // Half of the 1 m half width counts, on the side that went down. The up axis counts in full
    // with 0.5 m, and the level forward axis adds nothing.
    const Vector3 expected = t->position() - t->right() * (1 * 0.5f) - t->up() * 0.5f;
    EXPECT_NEAR(Vector3::Distance(im.lowest, expected), 0, 1e-4f);
}

TEST(FloaterGeometry, ABoxWithoutSizeIsDisabled) {
    // One size with no width, one with no height and one with a negative length. The ratio must
    // stay finite even so, as a division by zero would spread into the body's motion.
    for (Vector3 size : {Vector3(0, 1, 4), Vector3(2, 0, 4), Vector3(2, 1, -1)}) {
        LoneBox box({0, 0, 0}, size, Quaternion::identity);
        EXPECT_TRUE(box.f.Disabled());
        EXPECT_TRUE(std::isfinite(box.f.GetUnderwaterRatio(1)));
    }
}

TEST(FloaterGeometry, DoorsFillOnlyTheFloatersTheyReach) {
    struct Case {
        const char* name;
        DT type;
        // Types the doors reach fill at 0.1 + 0.2 per second, the others at their own 0.1.
        float filled;  // after 1 s at an own rate of 0.1 and the doors' 0.2
    } cases[] = {
        {"the whole hull", DT::Full, 0.3f}, {"the dead part", DT::PartialButDead, 0.3f},
        {"the back", DT::Back, 0.3f},       {"a part", DT::Partial, 0.1f},
        {"no type", DT::None, 0.1f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Floatable::Floater f;
        f.DamageType = c.type;
        f.SinkRate = 0.1f;
        for (int i = 0; i < 50; ++i) f.RefreshSinking(kDt, 0.2f);
        EXPECT_NEAR(f.sinkedStatus, c.filled, 1e-4f);
        // A negative step empties the floater outright. Merely run backwards, 0.3 would have gone
        // down to 0.2.
        f.RefreshSinking(-1, 0);
        EXPECT_EQ(f.sinkedStatus, 0);
    }
}

TEST(FloatableTest, ABodyFloatsWhereItDisplacesItsOwnMass) {
    // 2 t on a 2 x 1 x 4 m box: 2 m³ under water, a draft of 0.25 m.
    FloatRig rig;
    Floatable* f = rig.Body(2000, {0, 2, 0}, {{{0, 0, 0}, {2, 1, 4}}});
    // 30 s, enough for the drop from 2 m and the bobbing after it to die away.
    rig.Steps(1500);
    EXPECT_TRUE(f->InWater());
    // The centre floats half the box's height above its bottom: 0.5 - 0.25 = 0.25 m.
    EXPECT_NEAR(rig.root->transform()->position().y, 0.25f, 0.02f);
    EXPECT_NEAR(f->CrtMassDisplaced(), 2000, 40);
    EXPECT_NEAR(rig.rb->velocity().magnitude(), 0, 0.05f);
    EXPECT_GT(rig.root->transform()->up().y, 0.999f);
}

TEST(FloatableTest, ABodyHeavierThanItsFloatersSinks) {
    FloatRig rig;
    // 20 t against the 8 t that 8 m³ of water can carry.
    Floatable* f = rig.Body(20000, {0, 2, 0}, {{{0, 0, 0}, {2, 1, 4}}});
    rig.Steps(400);
    EXPECT_TRUE(f->InWater());
    EXPECT_LT(rig.root->transform()->position().y, -5);
}

TEST(FloatableTest, FastEntryBreaksTheFloatersOnlyFromTheStepAfter) {
    // The floater's bottom is 1 cm in at the start: that step is the entry. Gravity off, so that the
    // velocity change is buoyancy and the water's damping alone.
    const float sinking = -60 * Useful::KMHtoMS;
    // Two bodies alike but for the limit on the water's deceleration. With 0 there is no damping,
    // so the difference between their velocities is the damping alone.
    auto make = [&](FloatRig& rig, float maxVDecel) {
        Floatable* f = rig.Body(
            100, {0, 0.49f, 0}, {{{0, 0, 0}, {2, 1, 4}, DT::Full}, {{0, 0, 3}, {2, 1, 2}, DT::None}},
            std::function<void(Floatable&)>([&](Floatable& fl) { fl.MaxVDeceleration = maxVDecel; }));
        rig.rb->useGravity = false;
        rig.rb->SetVelocity({0, sinking, 0});
        return f;
    };
    FloatRig damped, free;
    Floatable* f = make(damped, 120);
    Floatable* g = make(free, 0);
    damped.Steps(1);
    free.Steps(1);
    EXPECT_TRUE(f->InWater());
    EXPECT_FALSE(f->Floaters[0].Disabled()) << "nothing breaks in the step of entry";
    EXPECT_FLOAT_EQ(damped.rb->velocity().y, free.rb->velocity().y) << "nor is it damped";

    // Buoyancy changed the speeds in the entry step, so both are set again to start the second
    // step alike.
    damped.rb->SetVelocity({0, sinking, 0});
    free.rb->SetVelocity({0, sinking, 0});
    damped.Steps(1);
    free.Steps(1);
    EXPECT_TRUE(f->Floaters[0].Disabled());
    EXPECT_FALSE(f->Floaters[1].Disabled()) << "a floater without a damage type cannot break";
    // Breaking does not depend on the damping limit: the floater with a limit of 0 breaks too.
    EXPECT_TRUE(g->Floaters[0].Disabled());
    // Over its speed limit the full 120 m/s² acts, the body being light enough to be carried whole.
    EXPECT_NEAR(damped.rb->velocity().y - free.rb->velocity().y, 120 * kDt, 0.01f);
}

// Floaters far out on the wings and the nose, 1 m above the water: well within their reach of it, so only
// the body's attitude tells whether one is in. Level or nose up none is; banked or nose down one dips in
// and pushes the body up.
TEST(FloatableTest, OnlyAFloaterTheAttitudeDipsInTheWaterFloats) {
    // At 30 degrees a wing floater drops 6 * 0.5 = 3 m, from 1 m above the water to 2 m below. At
    // 5 degrees it drops only 0.52 m and its underside stays clear. Nose up, the front floater
    // rises and the wings stay at 1 m.
    struct Case {
        const char* name;
        Vector3 euler;
        bool wet;
    } cases[] = {
        {"level", {0, 0, 0}, false},         {"banked 5 degrees", {0, 0, 5}, false},
        {"banked right", {0, 0, 30}, true},  {"banked left", {0, 0, -30}, true},
        {"nose down", {30, 0, 0}, true},     {"nose up", {-30, 0, 0}, false},
        {"upside down", {0, 0, 180}, false}, {"turned and banked", {0, 90, 30}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FloatRig rig;
        Floatable* f =
            rig.Body(1000, {0, 1, 0},
                     {{{-6, 0, 0}, {1, 0.3f, 1}}, {{6, 0, 0}, {1, 0.3f, 1}}, {{0, 0, 5}, {1, 0.3f, 1}}});
        // The reach is over 1 m, so a test of height against reach cannot rule the floaters out
        // and the attitude has to be worked out.
        ASSERT_LT(1 - f->MaxRadius(), 0) << "the floaters' reach alone does not keep them dry";
        // Without gravity any upward speed after the one step is buoyancy.
        rig.rb->useGravity = false;
        rig.root->transform()->SetRotation(Quaternion::Euler(c.euler));
        rig.Steps(1);
        EXPECT_EQ(f->InWater(), c.wet);
        EXPECT_EQ(f->CrtMassDisplaced() > 0, c.wet);
        EXPECT_EQ(rig.rb->velocity().y > 0, c.wet);
    }
}

TEST(FloatableTest, TwoEntriesWithinASecondSplashOnce) {
    FloatRig rig;
    Floatable* f = rig.Body(100, {0, 0.6f, 0}, {{{0, 0, 0}, {2, 1, 4}}});
    rig.rb->useGravity = false;
    // One step with the bottom 5 cm under and one with it 10 cm clear. The velocity is cleared
    // between them because the push from the water would carry the body on.
    auto dip = [&] {
        rig.root->transform()->SetPosition({0, 0.45f, 0});
        rig.Steps(1);
        EXPECT_TRUE(f->InWater());
        rig.root->transform()->SetPosition({0, 0.6f, 0});
        rig.rb->SetVelocity(Vector3::zero);
        rig.Steps(1);
        EXPECT_FALSE(f->InWater());
    };
    dip();
    const float first = f->TimeLastAddedSFX();
    EXPECT_GT(first, 0);
    // With the steps of dip itself, the second entry comes 0.44 s after the first.
    rig.Steps(20);
    dip();
    EXPECT_EQ(f->TimeLastAddedSFX(), first);
    // Now about 1.5 s after the first entry, so the splash is due again.
    rig.Steps(50);
    dip();
    EXPECT_GT(f->TimeLastAddedSFX(), first + 1);
}

TEST(FloatableTest, UnusableLimitsAndBoxesAreReportedAndReplaced) {
    // Made before the rig, because the warnings come while the body is being set up.
    LogCapture log;
    FloatRig rig;
    Floatable* f = rig.Body(2000, {0, 0.2f, 0}, {{{0, 0, 0}, {2, 0, 4}}, {{0, 0, 0}, {2, 1, 4}}},
                            std::function<void(Floatable&)>([](Floatable& fl) {
                                fl.MaxVSpeed = 0;
                                fl.MaxHSpeed = 0;
                            }));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "floater 0 has no size"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "MaxVSpeed"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "MaxHSpeed"));
    // The replacements for limits of 0.
    EXPECT_EQ(f->MaxVSpeed, 50);
    EXPECT_EQ(f->MaxHSpeed, 250);
    EXPECT_TRUE(f->Floaters[0].Disabled());
    rig.rb->SetVelocity({0, 0, 0});
    rig.Steps(100);
    const Vector3 v = rig.rb->velocity();
    EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z));
    // The second box alone carries the 2 t at 0.25 m. The tolerance is wide because 2 s are too
    // short for the bobbing to end.
    EXPECT_NEAR(rig.root->transform()->position().y, 0.25f, 0.1f);
}

// ---- Flooding.

Damageable::DamageData Damage(DT type) {
    // The damage type is the one thing that varies; the amount is the same in all cases.
    return Damageable::DamageData(type, 0.5f, Damageable::DamageMsgParam::None,
                                  Damageable::DamageMsgParam::None, nullptr);
}

TEST(FloatableFlooding, DamageFloodsTheFloatersOfItsKind) {
    struct Case {
        const char* name;
        // The kind of damage, the two flags that let back and partial damage flood, and the
        // result. Whole-body and back damage give a rate of 0.3, partial damage half of that. The
        // Full floater shares in each flooding, while a Back or Partial floater takes part only
        // where its own flag is set.
        DT damage;
        bool backFloods, partialFloods;
        bool flooded;
        float full, back, partial;  // the floaters' sink rates after it
    } cases[] = {
        {"the whole body", DT::Full, true, false, true, 0.3f, 0.3f, 0},
        {"the back", DT::Back, true, false, true, 0.3f, 0.3f, 0},
        {"the back, not flooding", DT::Back, false, false, false, 0, 0, 0},
        {"a part, not flooding", DT::Partial, true, false, false, 0, 0, 0},
        {"a part, flooding", DT::Partial, true, true, true, 0.15f, 0.15f, 0.15f},
        {"a dead part, flooding", DT::PartialButDead, false, true, true, 0.15f, 0, 0.15f},
        {"a wing", DT::LeftWing, true, true, false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FloatRig rig;
        Floatable* f = rig.Body(1000, {0, 5, 0},
                                {{{0, 0, 0}, {2, 1, 4}, DT::Full},
                                 {{0, 0, -3}, {2, 1, 2}, DT::Back},
                                 {{0, 0, 3}, {2, 1, 2}, DT::Partial}},
                                std::function<void(Floatable&)>([&](Floatable& fl) {
                                    fl.FloodsOnBackDmgType = c.backFloods;
                                    fl.FloodsOnPartialDmgType = c.partialFloods;
                                }));
        // Called directly, with no step run: the body is still 5 m up, and the rates are set by
        // the damage and not by the water.
        f->OnApplyDamageEffect(Damage(c.damage));
        EXPECT_EQ(f->IsFlooded(), c.flooded);
        EXPECT_FLOAT_EQ(f->Floaters[0].SinkRate, c.full);
        EXPECT_FLOAT_EQ(f->Floaters[1].SinkRate, c.back);
        EXPECT_FLOAT_EQ(f->Floaters[2].SinkRate, c.partial);
    }
}

TEST(FloatableFlooding, AFloodedBodySinksAndOutOfTheWaterItsStatesReset) {
    FloatRig rig;
    Floatable* f = rig.Body(2000, {0, 2, 0}, {{{0, 0, 0}, {2, 1, 4}, DT::Back}});
    // 12 s to come to rest afloat, so that the sinking timed below starts from balance.
    rig.Steps(600);
    ASSERT_TRUE(f->InWater());
    ASSERT_FALSE(f->IsFlooded());
    f->OnApplyDamageEffect(Damage(DT::Back));
    int steps = 0;
    // The bound of 20 s ends the test should the body stay afloat.
    while (rig.root->transform()->position().y > -3 && steps < 1000) {
        rig.Steps(1);
        ++steps;
    }
    EXPECT_LT(steps, 1000) << "the flooded body goes under";
    // Afloat it needs a quarter of the box, so it can sink once three quarters are full: 0.75 /
    // 0.3 = 2.5 s.
    EXPECT_GT(steps * kDt, 2.5f) << "not before its floater is three quarters full";
    // Filling stops at 1, and a full floater is not the same as a broken one.
    EXPECT_NEAR(f->Floaters[0].sinkedStatus, 1, 1e-6f);
    EXPECT_FALSE(f->Floaters[0].Disabled());

    // Lifted out: the floaters are empty again and the flags clear; the ruptured hull keeps its rate.
    rig.root->transform()->SetPosition({0, 50, 0});
    rig.rb->useGravity = false;
    rig.rb->SetVelocity(Vector3::zero);
    // One step out of the water is enough for the reset.
    rig.Steps(1);
    EXPECT_FALSE(f->InWater());
    EXPECT_FALSE(f->IsFlooded());
    EXPECT_EQ(f->Floaters[0].sinkedStatus, 0);
    EXPECT_FLOAT_EQ(f->Floaters[0].SinkRate, 0.3f);
}

TEST(FloatableFlooding, FloodDoorsAreCountedAsTheyOpenAndUncountedAsTheyShut) {
    FloatRig rig;
    MechanicalFloatable* f =
        rig.Body<MechanicalFloatable>(2000, {0, 2, 0}, {{{0, 0, 0}, {2, 1, 4}, DT::Back}},
                                      std::function<void(MechanicalFloatable&)>([&](MechanicalFloatable& fl) {
                                          auto* in = fl.gameObject()->AddComponent<Interior>();
                                          // Three doors, of which 0 and 2 are flood doors, each
                                          // given with its rate; door 1 plays no part.
                                          in->DoorsOperations.resize(3);
                                          fl.FloodDoors = {{0, 0.1f}, {2, 0.05f}};
                                      }));
    Interior* in = rig.root->GetComponent<Interior>();
    using S = Interior::DoorState;
    // The rows build on each other: the count is carried from one to the next, so their order
    // matters. An opening or torn-off door counts as open, a closing or jammed shut one as shut.
    struct Step {
        const char* name;
        S door0, door2;
        float rate;
    } steps[] = {
        {"both shut", S::Closed, S::Closed, 0},
        {"one opening", S::Opening, S::Closed, 0.1f},
        {"still open: counted once", S::Open, S::Closed, 0.1f},
        {"the other torn off", S::Open, S::Removed, 0.15f},
        {"the first closing", S::Closing, S::Removed, 0.05f},
        {"the second jammed shut", S::Closed, S::JammedClosed, 0},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        in->DoorsOperations[0].crtDoorState = s.door0;
        in->DoorsOperations[2].crtDoorState = s.door2;
        // Called by hand, without frames, so that each row is one update of the count.
        f->SinkWhenFloodDoorsOpen();
        EXPECT_NEAR(f->AdditionalSinkRate(), s.rate, 1e-6f);
    }

    // Out of the water nothing is counted any more: the open door counts again once back in.
    in->DoorsOperations[0].crtDoorState = S::Open;
    f->SinkWhenFloodDoorsOpen();
    ASSERT_NEAR(f->AdditionalSinkRate(), 0.1f, 1e-6f);
    // Clears the sum but keeps each door's own rate, which the next count needs.
    f->SetInWater(false);
    EXPECT_EQ(f->AdditionalSinkRate(), 0);
    EXPECT_FLOAT_EQ(f->FloodDoors[0].SinkRate, 0.1f);
    f->SinkWhenFloodDoorsOpen();
    // Had the door still been marked as counted, the sum would have stayed at 0.
    EXPECT_NEAR(f->AdditionalSinkRate(), 0.1f, 1e-6f);
}

}  // namespace
