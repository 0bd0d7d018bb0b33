// What a damage event does to the aircraft: the flight effects of lost wings, tips, back and tail, the
// engines that wind down with them, and the malfunction table every system consults.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "displays/WarningsDisplay.h"
#include "tests/flight/SystemsFixture.h"

using namespace flighttest;

namespace {

using DT = Damageable::DamageType;
using P = Damageable::DamageMsgParam;
using Loc = AircraftPhysics::EnginePropFan::Location;
using W = WarningsDisplay::WarnType;

// A value an untouched engine keeps exactly, while an engine that is winding down shows a negative
// one.
constexpr int kRunningRPM = 1500;

// Builds a damage record from what the tests vary. A health of 0 is a part with nothing left, and
// env is the word that selects the warning or silences it.
Damageable::DamageData Event(DT type, float hp = 0.5f, P env = P::the_ground,
                             Damageable::WreckDetails* wreck = nullptr) {
    return Damageable::DamageData(type, hp, P::None, env, wreck, nullptr);
}

// Reads the malfunction table: 0 is working, below 0 is failed. The index counts on from the type,
// so DT::None with index i walks the table entry by entry.
float M(const AircraftPhysics& ap, DT type, int index = 0) {
    return ap.GetMalfunction(type, index);
}

// A twin with its left engine on the left wing and its right one on the right wing, both running.
struct Twin {
    // The order of these members matters: the aircraft is built in the world, ap refers into it,
    // and drag is read from ap before any damage, as the baseline for later comparison.
    World world;
    SystemsAircraft s = MakeSystemsAircraft(world, false);
    AircraftPhysics& ap = *s.ap;
    const double drag = ap.DynamicDragFactor();
    Twin() {
        ap.Engines[0].Loc = Loc::LeftWing;
        ap.Engines[1].Loc = Loc::RightWing;
        for (auto& e : ap.Engines) e.RPM = kRunningRPM;
        // Drops anything reported while the aircraft was being set up, so the tests count only
        // warnings raised by their own records.
        s.rec->warnings.clear();
    }
};

// Each case gets its own aircraft, put into its starting state, given its records in order and
// then inspected. Order matters, since a record's effect can depend on what has already failed.
TEST(AircraftMalfunctionsTest, EachRecordGivesItsFlightEffectsAndFailsItsEntries) {
    struct Case {
        const char* name;
        std::function<void(Twin&)> before;  // the state the aircraft is in before the records
        std::vector<Damageable::DamageData> records;
        std::function<void(Twin&)> expect;
    } cases[] = {
        {"the left wing lost while intact rolls it over towards the lost wing, nose up",
         nullptr,
         {Event(DT::LeftWing)},
         [](Twin& t) {
             EXPECT_FLOAT_EQ(t.ap.RollInput, -1);
             EXPECT_FLOAT_EQ(t.ap.PitchInput, -0.5f);
             // The normal roll authority of 3 times five, giving 15.
             EXPECT_FLOAT_EQ(t.ap.RollInputEffect, 3 * 5);
             EXPECT_FLOAT_EQ(t.ap.WingsHealth(), 0) << "no lift";
             EXPECT_TRUE(t.ap.FlapsDamagedShortcut());
             EXPECT_LT(M(t.ap, DT::LeftWing), 0);
             EXPECT_LT(M(t.ap, DT::LeftWingTip), 0) << "the tip goes with its wing";
             EXPECT_LT(t.ap.Engines[0].RPM, 0) << "the engine on that wing winds down";
             EXPECT_LT(M(t.ap, DT::Engine1), 0);
             EXPECT_FLOAT_EQ(t.ap.Engines[1].RPM, kRunningRPM);
             // The entry for all engines fails only when no engine is left, so one lost engine
             // must leave it at 0.
             EXPECT_EQ(M(t.ap, DT::AllEngines), 0) << "the other engine still works";
         }},
        {"the left wing lost again stops the roll",
         nullptr,
         {Event(DT::LeftWing), Event(DT::LeftWing)},
         [](Twin& t) {
             EXPECT_FLOAT_EQ(t.ap.RollInput, 0);
             // A second multiplication would give 75.
             EXPECT_FLOAT_EQ(t.ap.RollInputEffect, 3 * 5) << "the authority grows once";
         }},
        {"both wing tips lost weaken the roll to nothing and four times the drag",
         nullptr,
         {Event(DT::LeftWingTip), Event(DT::RightWingTip)},
         [](Twin& t) {
             EXPECT_FLOAT_EQ(t.ap.WingsHealth(), 0.7f);
             // The first tip leaves 1.2 and the second would leave -0.6; without the clamp the
             // roll control would work backwards.
             EXPECT_FLOAT_EQ(t.ap.RollInputEffect, 0) << "3 - 1.8 - 1.8, clamped";
             EXPECT_FLOAT_EQ(t.ap.AutoRollLevel, -0.2f);
             // Measured against the factor read before the damage, which calibration has already
             // set for this aircraft.
             EXPECT_DOUBLE_EQ(t.ap.DynamicDragFactor(), t.drag * 4);
         }},
        {"a whole-body record keeps an earlier failure and fails every working entry",
         [](Twin& t) { t.ap.SetMalfunction(DT::Engine2, 0, -0.5f); },
         {Event(DT::Full, 0)},
         [](Twin& t) {
             // The earlier -0.5 survives while the other entries get -1, so a record writes only
             // entries that are still working.
             EXPECT_FLOAT_EQ(M(t.ap, DT::Engine2), -0.5f);
             for (int i = 0; i < AircraftPhysics::MalfunctionsCount; ++i) {
                 if (i != static_cast<int>(DT::Engine2)) {
                     EXPECT_FLOAT_EQ(M(t.ap, DT::None, i), -1) << i;
                 }
             }
             EXPECT_TRUE(t.ap.IsFullyDestroyed());
             EXPECT_TRUE(t.ap.GearDamagedShortcut());
             EXPECT_TRUE(t.ap.FlapsDamagedShortcut());
             EXPECT_FLOAT_EQ(t.ap.WingsHealth(), 0);
             for (auto& e : t.ap.Engines) EXPECT_LE(e.RPM, 0);
         }},
        {"the second engine lost on a twin whose first failed leaves no engine",
         [](Twin& t) { t.ap.SetMalfunction(DT::Engine1, 0, -1); },
         {Event(DT::Engine2)},
         [](Twin& t) {
             EXPECT_LT(t.ap.Engines[1].RPM, 0);
             EXPECT_FLOAT_EQ(t.ap.Engines[0].RPM, kRunningRPM) << "its own state was the malfunction's";
             // The table decides this, not the engine speed: the first engine still shows 1500 but
             // its entry is already negative.
             EXPECT_LT(M(t.ap, DT::AllEngines), 0);
         }},
        {"the second engine lost alone leaves the first working",
         nullptr,
         {Event(DT::Engine2)},
         [](Twin& t) {
             EXPECT_LT(M(t.ap, DT::Engine2), 0);
             EXPECT_EQ(M(t.ap, DT::AllEngines), 0);
         }},
        {"the whole gear fails eight wheel positions on a three-wheel aircraft",
         nullptr,
         {Event(DT::AllLandingGear)},
         [](Twin& t) {
             // All eight positions fail whether or not a wheel is fitted there, so code looking up
             // a position never finds a working one left over.
             for (int i = 0; i < 8; ++i) EXPECT_LT(M(t.ap, DT::NoseGear, i), 0) << i;
             EXPECT_LT(M(t.ap, DT::AllLandingGear), 0);
             // The gear and the wheels have separate entries; losing the gear leaves this one
             // alone.
             EXPECT_EQ(M(t.ap, DT::AllWheels), 0);
             EXPECT_TRUE(t.ap.GearDamagedShortcut());
             EXPECT_FALSE(t.ap.FlapsDamagedShortcut());
         }},
        {"the back lost pitches the nose down and fails the tail",
         nullptr,
         {Event(DT::Back)},
         [](Twin& t) {
             // Positive pitch is nose down, the opposite sign to the nose-up -0.5 of a lost wing.
             EXPECT_FLOAT_EQ(t.ap.PitchInput, 1);
             // The pitch authority doubles from 1.5 to 3 and the yaw authority from 1 to 2.
             EXPECT_FLOAT_EQ(t.ap.PitchInputEffect, 1.5f * 2);
             EXPECT_FLOAT_EQ(t.ap.YawInputEffect, 1 * 2);
             EXPECT_TRUE(t.ap.IsMostlyDestroyed);
             EXPECT_LT(M(t.ap, DT::Tail), 0);
             for (auto& e : t.ap.Engines) EXPECT_FLOAT_EQ(e.RPM, kRunningRPM) << "no engine on the tail";
         }},
        {"a harmless contact only marks its own entry",
         nullptr,
         {Event(DT::None, 1), Event(DT::OutRunway, 1)},
         [](Twin& t) {
             // DT::None is an ordinary entry and gets marked like the others.
             EXPECT_LT(M(t.ap, DT::None), 0);
             EXPECT_LT(M(t.ap, DT::OutRunway), 0);
             EXPECT_FALSE(t.ap.IsMostlyDestroyed);
             EXPECT_TRUE(t.s.rec->warnings.empty());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Twin t;
        // Cases that start from an intact aircraft leave this null, and calling an empty
        // std::function throws.
        if (c.before) c.before(t);
        for (const auto& d : c.records) t.ap.OnApplyDamageEffect(d);
        c.expect(t);
    }
}

TEST(AircraftMalfunctionsTest, ATailRecordThatTakesTheLastHealthWarnsOnlyIfTheAircraftWasStillWhole) {
    struct Case {
        const char* name;
        bool mostlyDestroyedBefore;
        size_t warnings;
    } cases[] = {{"whole before", false, 1}, {"a wreck already", true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Twin t;
        // Set before the record arrives, because the warning depends on the state at that moment;
        // afterwards both cases are mostly destroyed.
        t.ap.IsMostlyDestroyed = c.mostlyDestroyedBefore;
        t.ap.OnApplyDamageEffect(Event(DT::Tail, 0));
        EXPECT_TRUE(t.ap.IsMostlyDestroyed);
        EXPECT_LT(M(t.ap, DT::Tail), 0);
        // Asserted because the next check reads the first element.
        ASSERT_EQ(t.s.rec->warnings.size(), c.warnings);
        if (c.warnings) {
            EXPECT_EQ(t.s.rec->warnings[0], static_cast<int>(W::SystemsDamaged));
        }
    }
}

TEST(AircraftMalfunctionsTest, TheRecordsWordChoosesTheWarningAndItsWreckFailsMore) {
    Twin t;
    Damageable::WreckDetails wreck;
    wreck.CollateralMalfunctions = {DT::Radar, DT::Door1};
    // The third wheel, which is position 2 of the gear. The same wreck serves two records, and
    // only the fatal one may act on this list.
    wreck.CollidersDisable = {t.s.wheels[2]};
    t.ap.OnApplyDamageEffect(Event(DT::Misc, 0.8f, P::Malfunction, &wreck));
    t.ap.OnApplyDamageEffect(Event(DT::Weapon1, 0.8f, P::Silent));
    // Comparing the whole list also proves that the silent record added nothing.
    EXPECT_EQ(t.s.rec->warnings, std::vector<int>{static_cast<int>(W::Malfunction)});
    EXPECT_LT(M(t.ap, DT::Misc), 0);
    EXPECT_LT(M(t.ap, DT::Weapon1), 0) << "a silent record still fails its part";
    // The radar and the door were never hit themselves; they fail through the wreck's collateral
    // list.
    EXPECT_LT(M(t.ap, DT::Radar), 0);
    EXPECT_LT(M(t.ap, DT::Door1), 0);
    EXPECT_EQ(M(t.ap, DT::NoseGear, 2), 0) << "a living aircraft's wheels are not wreck colliders";

    // A body that dies of it: the wheels among the disabled colliders fail their gear.
    t.ap.OnApplyDamageEffect(Event(DT::PartialButDead, 0, P::the_ground, &wreck));
    EXPECT_TRUE(t.ap.IsFullyDestroyed());
    EXPECT_LT(M(t.ap, DT::NoseGear, 2), 0);
    // Wheel 1 is not among the disabled colliders, so its position keeps working even on a
    // destroyed aircraft.
    EXPECT_EQ(M(t.ap, DT::NoseGear, 1), 0);
    EXPECT_TRUE(t.ap.GearDamagedShortcut());
}

}  // namespace
