// The instrument screens of the game's templates on a body whose values the test sets.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "displays/MapDisplay.h"
#include "displays/ScreenDIALS.h"
#include "displays/ScreenDMG.h"
#include "displays/ScreenGYRO.h"
#include "displays/ScreenHSI.h"
#include "displays/ScreenLVL.h"
#include "displays/ScreenMAP.h"
#include "displays/ScreenPFD.h"
#include "displays/ScreenPFDCompass.h"
#include "displays/ScreenPFDTape.h"
#include "engine/core/Time.h"
#include "engine/ui/UISprite.h"
#include "flight/Damageable.h"
#include "flight/FuelSystem.h"
#include "ground/VehiclePhysics.h"
#include "missions/Mission.h"
#include "missions/MissionsManager.h"
#include "tests/displays/ScreenFixture.h"

using namespace engine;

namespace {

// An empty line in the middle is kept, but a line break at the very end adds no empty entry: "a",
// "", "b" and a closing break give three lines. Tests that index into the result check its size
// first.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::string line;
    std::istringstream in(text);
    while (std::getline(in, line)) out.push_back(line);
    return out;
}

// Samples only some of the components. That is enough for a NaN angle, because the cosine of the
// half angle enters w and makes it NaN too.
bool Finite(const Transform* t) {
    const Vector3 p = t->localPosition();
    const Quaternion q = t->localRotation();
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(q.x) && std::isfinite(q.w);
}

// Euler angles come back as 0 to 360, so a bank of -20 is stored as 340 and turned back into -20
// here.
float ZAngle(const Transform* t) {
    float z = t->localEulerAngles().z;
    return z > 180 ? z - 360 : z;
}

// Most tests set values on the aircraft and call Refresh themselves, so they see the outcome of
// that one refresh with no frame in between. If SetUp's assertion fails, gtest does not run the
// test body, so the tests may use pfd without checking it.
class PFDScreen : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        pfd = Make<ScreenPFD>("PFD");
        ASSERT_NE(pfd, nullptr);
    }
    ScreenPFD* pfd = nullptr;
};

TEST_F(PFDScreen, AtRestTheSpeedTapeHasAnEmptyLowerHalf) {
    aircraft->FwdAndBackSpeed = 0;
    pfd->Refresh();
    EXPECT_EQ(pfd->SpeedLabel->text, "0");
    const std::vector<std::string> lines = Lines(pfd->SpeedTape->text);
    // The template decides which line is the middle one. Values grow towards the first line, so
    // the lines after the middle would be speeds below 0 and are blank.
    const int mid = pfd->SpeedTapeTextMidLineIdx;
    ASSERT_GE(static_cast<int>(lines.size()), mid + 1);
    EXPECT_EQ(lines[static_cast<size_t>(mid)], "0-");
    for (size_t k = static_cast<size_t>(mid) + 1; k < lines.size(); ++k) EXPECT_EQ(lines[k], "") << k;
    // Exactly 0, with no tolerance: at rest there is no remainder to move the tape by.
    EXPECT_EQ(pfd->SpeedTape->transform()->localPosition().y, 0);

    // Rolling back: the label goes negative, the tape stays where it stood at rest.
    const std::string atRest = pfd->SpeedTape->text;
    // -5 m/s is -18 km/h. The label takes the sign, while the tape is held at 0 because it has no
    // lines below that.
    aircraft->FwdAndBackSpeed = -5;
    pfd->Refresh();
    EXPECT_EQ(pfd->SpeedLabel->text, "-18");
    EXPECT_EQ(pfd->SpeedTape->text, atRest);
    EXPECT_EQ(pfd->SpeedTape->transform()->localPosition().y, 0);
}

TEST_F(PFDScreen, At130KmhTheTapeMovesByItsRemainder) {
    aircraft->FwdAndBackSpeed = 130 / 3.6f;
    pfd->Refresh();
    EXPECT_EQ(pfd->SpeedLabel->text, "130");
    EXPECT_EQ(Lines(pfd->SpeedTape->text).front(), "300-");
    // The shift is the full 130, so the text still has 0 on its middle line and the movement alone
    // brings 130 to the centre. Rewriting the lines is left for larger speeds.
    EXPECT_NEAR(pfd->SpeedTape->transform()->localPosition().y, -130 * pfd->FactorSpeedTape(), 1e-3);
}

TEST_F(PFDScreen, UnitLabelsChangeOnlyWithTheUnit) {
    pfd->Refresh();
    EXPECT_EQ(pfd->SpeedUnitLabel->text, "km/h");
    EXPECT_EQ(pfd->AltUnitLabel->text, "m");
    // The marks are overwritten only if the screen writes the unit labels again, which it should
    // do on a change of unit and not on each refresh.
    pfd->SpeedUnitLabel->text = "mark";
    pfd->AltUnitLabel->text = "mark";
    pfd->Refresh();
    EXPECT_EQ(pfd->SpeedUnitLabel->text, "mark") << "same unit: not rewritten";
    EXPECT_EQ(pfd->AltUnitLabel->text, "mark");
    Useful::UnitsMeasureStandard = Useful::UnitsStandard::Aviation;
    aircraft->FwdAndBackSpeed = 100;
    aircraft->Altitude = 1000;
    pfd->Refresh();
    EXPECT_EQ(pfd->SpeedUnitLabel->text, "kn");
    EXPECT_EQ(pfd->AltUnitLabel->text, "ft");
    // 100 m/s is 194.4 knots and 1000 m is 3280.8 feet, both rounded to whole numbers.
    EXPECT_EQ(pfd->SpeedLabel->text, "194");
    EXPECT_EQ(pfd->AltLabel->text, "3281");
}

TEST_F(PFDScreen, TheLadderAt37DegreesNoseUp) {
    Attitude(37, 20);
    pfd->Refresh();
    std::vector<std::string> numbers;
    // Takes the number before the first underscore of each ladder line and passes over the blank
    // lines between them.
    for (const std::string& line : Lines(pfd->GyroTape->text))
        if (!line.empty()) numbers.push_back(line.substr(0, line.find('_')));
    EXPECT_EQ(numbers,
              (std::vector<std::string>{"55", "50", "45", "40", "35", "30", "25", "20", "15", "10", "5"}));
    // The lines run from 55 down to 5, so the middle one is 30. The remaining 7 of the 37 degrees
    // are made up by moving the tape.
    EXPECT_NEAR(pfd->GyroTape->transform()->localPosition().y, -7 * pfd->FactorGyroTape(), 1e-3);
    EXPECT_NEAR(ZAngle(pfd->Gyro.get()), 20, 1e-3);
    // The parent of the pitch mark turns by the same angle as the ladder, the other way.
    EXPECT_NEAR(ZAngle(pfd->PitchAngIcon->transform()->parent()), -20, 1e-3);
    EXPECT_GE(pfd->PitchAngIcon->depth, 1) << "the pitch mark is drawn over the ladder";
}

TEST_F(PFDScreen, HeightAboveGroundShowsBelow1500Metres) {
    engine::GameObject* box = pfd->DistGndBox.get();
    ASSERT_NE(box, nullptr);
    // 1500 itself is still shown; the label and its box go only above it.
    aircraft->SetGroundDist(1500);
    pfd->Refresh();
    EXPECT_EQ(pfd->DistGndLabel->text, "1500");
    EXPECT_TRUE(box->activeSelf());
    aircraft->SetGroundDist(1501);
    pfd->Refresh();
    EXPECT_EQ(pfd->DistGndLabel->text, "");
    EXPECT_FALSE(box->activeSelf());
    // Once empty, the label and its box are left alone.
    box->SetActive(true);
    // The box was switched on by hand and stays on, because the screen acts when the label becomes
    // empty and not while it remains so.
    pfd->Refresh();
    EXPECT_TRUE(box->activeSelf());
    // A height below the ground reads 0. The same step shows the label coming back after it had
    // been empty.
    aircraft->SetGroundDist(-3);
    pfd->Refresh();
    EXPECT_EQ(pfd->DistGndLabel->text, "0");
}

TEST_F(PFDScreen, ATemplateOfNoTravelMovesNothing) {
    // Steps and intervals of 0 used to give NaN positions.
    pfd->SpeedTapeValPerInterval = 0;
    pfd->AltTapeMaxMoveIntervals = 0;
    pfd->GyroTapeValPerInterval = 0;
    // The factors between values and positions depend on the steps and intervals just changed, so
    // the screen is initialised again before it refreshes.
    pfd->ExplicitInit(aircraft);
    aircraft->FwdAndBackSpeed = 50;
    aircraft->Altitude = 300;
    // Speed, altitude, angle of attack and attitude are all away from 0, so that each moving part
    // has a value to be moved by. With zeros a bad factor could go unnoticed.
    aircraft->AngleOfAttack = 4;
    Attitude(12, 5);
    pfd->Refresh();
    for (const Transform* t : {pfd->SpeedTape->transform(), pfd->AltTape->transform(),
                               pfd->GyroTape->transform(), pfd->GyroGround.get(), pfd->VectorIcon.get()}) {
        SCOPED_TRACE(t->name());
        EXPECT_TRUE(Finite(t));
    }
    // The label does not go through the tape's factors, so 50 m/s still reads 180 km/h.
    EXPECT_EQ(pfd->SpeedLabel->text, "180");
}

TEST_F(PFDScreen, TheScreenRefreshesEveryFrameWhileShown) {
    aircraft->FwdAndBackSpeed = 50;
    Frames(1);
    EXPECT_EQ(pfd->SpeedLabel->text, "180");
    pfd->gameObject()->SetActive(false);
    aircraft->FwdAndBackSpeed = 60;
    // A refresh here would have put 216 on the label.
    Frames(1);
    EXPECT_EQ(pfd->SpeedLabel->text, "180") << "hidden: not refreshed";
}

TEST_F(ScreenFixture, TheCompassTurnsWithoutALandingToShow) {
    auto* pfd = Make<ScreenPFDCompass>("PFDCompass");
    auto* hsi = Make<ScreenHSI>("HSI");
    ASSERT_TRUE(pfd && hsi);
    aircraft->SetHeading(75);
    Frames(1);
    EXPECT_NEAR(pfd->Compass->localEulerAngles().z, 75, 1e-3);
    EXPECT_NEAR(hsi->Compass->localEulerAngles().z, 75, 1e-3);
    // No landing is set up, so both screens hide the approach path while the compass rose goes on
    // turning with the heading.
    EXPECT_FALSE(pfd->PathContainer->gameObject()->activeSelf());
    EXPECT_FALSE(hsi->PathContainer->gameObject()->activeSelf());
    // The two screens have the same setting but take it from their own templates, so the scale of
    // the path deviation differs between them.
    EXPECT_EQ(hsi->PathDevPointsPerDeg, 3);
    EXPECT_EQ(pfd->PathDevPointsPerDeg, 1);
}

TEST_F(ScreenFixture, TheHeadingTapeReadsTensOfDegrees) {
    auto* pfd = Make<ScreenPFDTape>("PFDTape");
    ASSERT_NE(pfd, nullptr);
    // The nearest ten is 360, which has to read 00 and not 36. The neighbours wrap round as well,
    // from 35 to 01.
    aircraft->SetHeading(359.96f);
    pfd->Refresh();
    std::vector<std::string> labels;
    for (const auto& l : pfd->HeadingValLabels) labels.push_back(l->text);
    EXPECT_EQ(labels, (std::vector<std::string>{"33", "34", "35", "00", "01"}));
    aircraft->SetHeading(92);
    pfd->Refresh();
    // The labels always have two digits, so 92 degrees gives 09 in the middle.
    EXPECT_EQ(pfd->HeadingValLabels[2]->text, "09");
}

TEST_F(ScreenFixture, TheArtificialHorizonTellsNoSide) {
    auto* gyro = Make<ScreenGYRO>("GYRO");
    ASSERT_NE(gyro, nullptr);
    Attitude(-23, -10);
    gyro->Refresh();
    const std::vector<std::string> lines = Lines(gyro->GyroTape->text);
    // Ten degrees a line over three intervals: 23 degrees down is still within the first travel, so the
    // horizon is the middle line and the label moves up by 23 degrees.
    ASSERT_EQ(lines.size(), 21u);
    EXPECT_EQ(lines[0], "50___50");
    EXPECT_EQ(lines[1], "_");
    EXPECT_EQ(lines[10], "____________");
    EXPECT_EQ(lines[12], "10___10");
    EXPECT_EQ(lines[20], "50___50");
    // Nose down moves the tape up, the opposite of the ladder test above, where nose up moves it
    // down.
    EXPECT_NEAR(gyro->GyroTape->transform()->localPosition().y, 23 * gyro->FactorGyroTape(), 1e-3);
    EXPECT_NEAR(ZAngle(gyro->Gyro.get()), -10, 1e-3);
}

TEST_F(ScreenFixture, AVehicleBeyondItsTopSpeedStopsTheNeedle) {
    GameObject* car = world.Create("Car");
    car->SetActive(false);
    auto* vehicle = car->AddComponent<VehiclePhysics>();
    auto* fuel = car->AddComponent<FuelSystem>();
    vehicle->MaxSpeed = 60;
    vehicle->EngineRPMIdle = 1000;
    vehicle->EngineRPMMax = 3000;
    auto* dials = Make<ScreenDIALS>("DIALS", vehicle);
    ASSERT_NE(dials, nullptr);
    EXPECT_EQ(ScreenCockpit::CreateScreen("Templates/Screens/DIALS", pivot, aircraft), nullptr)
        << "the dials are a ground vehicle's";

    // Twice the top speed: the label tells the true 120 km/h, but the needle stops at its end
    // angle and does not turn past the scale.
    vehicle->CrtAbsSpeedFromWheels = 2 * vehicle->MaxSpeedMS();
    // The normalised value runs from idle to maximum, so 0.5 is 1000 + 0.5 × 2000 = 2000 RPM.
    vehicle->CrtEngineRPMNormalized = 0.5f;
    fuel->SetCrtQuantityNormalized(0.25f);
    dials->Refresh();
    EXPECT_EQ(dials->SpeedNumLabel->text, "120");
    EXPECT_EQ(dials->SpeedUnitLabel->text, "km/h");
    EXPECT_NEAR(dials->SpeedNeedle->localEulerAngles().z, dials->NeedleMaxAngle, 1e-3);
    EXPECT_EQ(dials->RPMNumLabel->text, "2000");
    // The dial starts at 0 RPM and not at idle: 2000 of 3000 is two thirds of the way from 357 to
    // 183, which is 241 degrees.
    EXPECT_NEAR(dials->RPMNeedle->localEulerAngles().z, 357 + (183 - 357) * 2000.0f / 3000, 1e-3);
    EXPECT_EQ(dials->FuelNumLabel->text, "25");

    // A vehicle authored without a top speed or RPM keeps its needles at rest rather than NaN.
    vehicle->MaxSpeed = 0;
    vehicle->EngineRPMMax = 0;
    // Top speed and top RPM are divisors for the needles, so the screen takes the zeros in through
    // ExplicitInit before the refresh.
    dials->ExplicitInit(vehicle);
    dials->Refresh();
    EXPECT_TRUE(Finite(dials->SpeedNeedle.get()));
    EXPECT_TRUE(Finite(dials->RPMNeedle.get()));
    // The wheels still turn at the speed set above, so the needle rests because there is no scale
    // and not because the vehicle stands still.
    EXPECT_NEAR(dials->SpeedNeedle->localEulerAngles().z, dials->NeedleMinAngle, 1e-3);
}

TEST(ScreenDMGColours, PartsBlendByHealth) {
    const Color healthy = Color::green, damaged = Color::yellow, destroyed = Color::red;
    // Two blends meet at half health: from 1 to 0.5 the colour goes from healthy to damaged, from
    // 0.5 to 0 on to destroyed. Health of 0.75 is therefore midway in the upper blend. A
    // malfunction of -1 overrides the health.
    struct Case {
        const char* name;
        float malfunction, health;
        Color expected;
    } cases[] = {
        {"whole", 0, 1, healthy},   {"three quarters", 0, 0.75f, Color::Lerp(damaged, healthy, 0.5f)},
        {"half", 0, 0.5f, damaged}, {"a quarter", 0, 0.25f, Color::Lerp(destroyed, damaged, 0.5f)},
        {"gone", 0, 0, destroyed},  {"failed but whole", -1, 1, destroyed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Color got = ScreenDMG::PartColor(c.malfunction, c.health, healthy, damaged, destroyed);
        // The channels are compared with a tolerance because the blended colours come out of float
        // arithmetic.
        EXPECT_NEAR(got.r, c.expected.r, 1e-5);
        EXPECT_NEAR(got.g, c.expected.g, 1e-5);
        EXPECT_NEAR(got.b, c.expected.b, 1e-5);
    }
}

class DamageScreen : public ScreenFixture {
protected:
    void SetUp() override {
        // The base fixture has to run first, since it makes the aircraft that gets the Damageable.
        // The wreck records and the component are in place before the screen is made.
        ScreenFixture::SetUp();
        damageable = aircraft->gameObject()->AddComponent<Damageable>();
        // Each wing a record of its own, so that a hit breaks it.
        for (Damageable::DamageType t :
             {Damageable::DamageType::LeftWing, Damageable::DamageType::RightWing}) {
            Damageable::WreckDetails w;
            w.DamageType = t;
            damageable->WreckTypes.push_back(w);
        }
        dmg = Make<ScreenDMG>("DMG");
        ASSERT_NE(dmg, nullptr);
    }
    // Null if the template has no widget for that part, so a test that uses the result for its
    // subject should check it first.
    UIWidget* Part(Damageable::DamageType t) const {
        for (const auto& p : dmg->ViewParts)
            if (p.DmgType == t) return p.PartWidget.get();
        return nullptr;
    }
    // Applies the damage and returns the event that describes it. The screen learns of the hit
    // only when the test passes the event to SetViewOfDamage, which lets a test choose the moment.
    Damageable::DamageData Hit(Damageable::DamageType t) {
        damageable->ApplyDamage(t, Damageable::DamageMsgParam::None, false);
        return Damageable::DamageData(t, 0, Damageable::DamageMsgParam::None,
                                      Damageable::DamageMsgParam::None, damageable);
    }
    Damageable* damageable = nullptr;
    ScreenDMG* dmg = nullptr;
};

// Each event starts the wait again. The refresh is still to come 0.08 s after the second hit and
// is done at 0.12 s. Had the first event kept its own time, the left wing would have changed
// before the 0.14 s mark.
TEST_F(DamageScreen, TwoQuickEventsRefreshOnceAfterTheLater) {
    using T = Damageable::DamageType;
    UIWidget* left = Part(T::LeftWing);
    UIWidget* right = Part(T::RightWing);
    ASSERT_TRUE(left && right);
    EXPECT_EQ(left->color, dmg->HealthyColor);
    EXPECT_FALSE(dmg->RefreshScheduled());

    dmg->SetViewOfDamage(Hit(T::LeftWing));
    Frames(3);  // 0.06 s
    dmg->SetViewOfDamage(Hit(T::RightWing));
    Frames(4);  // 0.14 s after the first, 0.08 s after the second
    EXPECT_EQ(left->color, dmg->HealthyColor) << "the second event moved the refresh on";
    Frames(2);
    // The one refresh reads the state of all parts, so both wings change together though their
    // events came apart.
    EXPECT_EQ(left->color, dmg->DestroyedColor());
    EXPECT_EQ(right->color, dmg->DestroyedColor());
    // Nothing may be pending at this point, or the last check of the test could not tell a new
    // refresh from an old one.
    EXPECT_FALSE(dmg->RefreshScheduled());

    // No or minimal damage schedules nothing.
    dmg->SetViewOfDamage(Damageable::DamageData(T::OutRunway, 1, Damageable::DamageMsgParam::None,
                                                Damageable::DamageMsgParam::None, damageable));
    EXPECT_FALSE(dmg->RefreshScheduled());
}

TEST_F(DamageScreen, AFailedSystemShowsDestroyedWhateverItsHealth) {
    aircraft->SetMalfunction(Damageable::DamageType::Engine1, 0, -1);
    // Called directly, so the delay that follows a damage event plays no part here.
    dmg->RefreshView();
    EXPECT_EQ(Part(Damageable::DamageType::Engine1)->color, dmg->DestroyedColor());
    EXPECT_EQ(Part(Damageable::DamageType::Nose)->color, dmg->HealthyColor);
    // The damaged colour is taken from the panel's warning colour, while the healthy one is a
    // field of the screen itself.
    EXPECT_EQ(dmg->DamagedColor(), panel->ColorWarning);
}

TEST_F(ScreenFixture, TheProgressScreenAsksTitlesOnceAndValuesEveryFrame) {
    auto* mm = world.Create("Missions")->AddComponent<MissionsManager>();
    Useful::UseMissionsMng = mm;
    auto* course = world.Create("Course")->AddComponent<Mission>();
    // The kind of mission is set, and the mission made current, before the screen is made: the
    // titles are asked for at that point and stay as they are.
    course->TypeOfMission = Mission::TypeGameplay::Route;
    mm->CrtMission = course;
    auto* lvl = Make<ScreenLVL>("LVL");
    ASSERT_NE(lvl, nullptr);
    // Already filled in without a frame having run, unlike the values, which need one.
    EXPECT_EQ(lvl->ProgressDescrLabels[0]->text, "LEVEL TIME");
    mm->NumCheckpointsMissed = 2;
    Frames(1);
    EXPECT_EQ(lvl->ProgressValLabels[2]->text, "2");
    EXPECT_EQ(lvl->ProgressDescrLabels[2]->text, "CHECKPOINTS MISSED");
}

TEST_F(ScreenFixture, TheMapScreenShowsItsMapWhileShown) {
    auto* map = Make<ScreenMAP>("MAP");
    ASSERT_NE(map, nullptr);
    MapDisplay* display = map->Map.get();
    ASSERT_NE(display, nullptr);
    EXPECT_TRUE(display->IsShown());
    // The map has its own shown state, which has to follow the screen's object both ways; a hidden
    // screen would otherwise leave its map running.
    map->gameObject()->SetActive(false);
    EXPECT_FALSE(display->IsShown());
}

TEST_F(ScreenFixture, EveryScreenTemplateMakesItsScreen) {
    GameObject* car = world.Create("Car");
    car->SetActive(false);
    auto* vehicle = car->AddComponent<VehiclePhysics>();
    // DIALS is left out of the list because it refuses an aircraft, and is tried on the vehicle
    // below. HSI is tried on both.
    for (const char* name :
         {"PFD", "PFDCompass", "PFDTape", "GYRO", "HSI", "DMG", "LVL", "MAP", "PLAN", "ECAM", "NAV"}) {
        SCOPED_TRACE(name);
        EXPECT_NE(ScreenCockpit::CreateScreen(std::string("Templates/Screens/") + name, pivot, aircraft),
                  nullptr);
    }
    EXPECT_NE(ScreenCockpit::CreateScreen("Templates/Screens/DIALS", pivot, vehicle), nullptr);
    EXPECT_NE(ScreenCockpit::CreateScreen("Templates/Screens/HSI", pivot, vehicle), nullptr) << "any body";
}

}  // namespace

namespace {

// Once the texts have reached their longest, a refresh rewrites them in place: no label and not the
// shared builder gets new storage.
TEST_F(PFDScreen, ARefreshRewritesTheTextsInPlace) {
    // Large speed and altitude and a steep dive bring the texts to their greatest length before
    // the addresses are taken; the ground distance stays under 1500 so that its label is not
    // empty.
    aircraft->FwdAndBackSpeed = 999;
    aircraft->Altitude = 99999;
    aircraft->SetGroundDist(1400);
    Attitude(-88, 0);
    pfd->Refresh();
    // The first refresh may still enlarge the strings. The addresses are taken after the second,
    // when each text has been written once into storage of the final size.
    pfd->Refresh();
    std::vector<const char*> before;
    for (const UILabel* l : {pfd->SpeedLabel.get(), pfd->SpeedTape.get(), pfd->AltLabel.get(),
                             pfd->AltTape.get(), pfd->GyroTape.get(), pfd->DistGndLabel.get()})
        before.push_back(l->text.data());
    before.push_back(ScreenCockpit::sb->Str().data());
    // The values change on every pass but stay shorter than those above: at most 99.5 m/s, 7363 m
    // of altitude and 1393 m above ground, the last still below the limit at which its label
    // empties.
    for (int i = 0; i < 200; ++i) {
        aircraft->FwdAndBackSpeed = 0.5f * static_cast<float>(i);
        aircraft->Altitude = 37.0f * static_cast<float>(i);
        aircraft->SetGroundDist(7.0f * static_cast<float>(i));
        Attitude(static_cast<float>(i % 90) - 45, static_cast<float>(i));
        pfd->Refresh();
    }
    std::vector<const char*> after;
    for (const UILabel* l : {pfd->SpeedLabel.get(), pfd->SpeedTape.get(), pfd->AltLabel.get(),
                             pfd->AltTape.get(), pfd->GyroTape.get(), pfd->DistGndLabel.get()})
        after.push_back(l->text.data());
    after.push_back(ScreenCockpit::sb->Str().data());
    // The vectors hold char pointers, so this compares addresses and not texts. A string that had
    // moved to new storage would differ even if its text were the same.
    EXPECT_EQ(before, after);
}

}  // namespace
