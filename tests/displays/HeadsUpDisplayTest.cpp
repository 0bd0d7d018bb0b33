// The head-up displays: the aircraft's HUD with tapes and the game panel's HUD with dials, on the first
// aircraft with values the test sets between refreshes.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "displays/HeadsUpDisplayDials.h"
#include "engine/data/Resources.h"
#include "engine/math/Mathf.h"
#include "tests/displays/CockpitFixture.h"

using namespace engine;

namespace {

// Engine angles read as 0 to 360, so a turn of -30 comes back as 330. DeltaAngle from 0 folds it
// into -180 to 180, which lets the tests below compare against signed values.
float ZAngle(const Transform* t) {
    return Mathf::DeltaAngle(0, t->localEulerAngles().z);
}

class HUDTest : public CockpitFixture {
protected:
    // A fatal failure in SetUp makes gtest skip the test body, so no test runs against a HUD whose
    // container is off. Tests that need another view switch it themselves.
    void SetUp() override {
        CockpitFixture::SetUp();
        cockpit->SwitchHUDAndScreens(Pivot::Captain);
        ASSERT_TRUE(Container()->activeInHierarchy());
    }
    // Takes degrees, nose up and bank positive as the tests write them. The aircraft holds radians
    // with nose up negative, so Attitude(12, 0) stores a PitchAngle of about -0.209. The displays
    // show it after their next Refresh.
    void Attitude(float pitch, float bank) {
        aircraft->PitchAngle = -pitch * Mathf::Deg2Rad;
        aircraft->RollAngle = bank * Mathf::Deg2Rad;
    }
    // Returns null when the template can't be loaded, so callers assert on the result first. The
    // dials are linked to the aircraft before their container is switched on, and the world owns
    // the instance.
    HeadsUpDisplayDials* PanelDials() {
        auto* tpl = Resources::Load<GameObject>("Templates/HUD/PanelHUDDials");
        if (!tpl) return nullptr;
        auto* dials = world.Instantiate(*tpl)->GetComponent<HeadsUpDisplayDials>();
        dials->LinkToAircraft(aircraft);
        dials->SetActiveContainer(true);
        return dials;
    }
};

TEST_F(HUDTest, TheFiveDegreeLinesShowOnlyWithTheOutsideStep) {
    Attitude(12, 0);
    hud->Refresh();
    EXPECT_FALSE(hud->GyroFivePlus->enabled()) << "step 5 draws its own five-degree lines";
    // The outside view changes the ladder's step to 10, which leaves room for separate five-degree
    // lines. The step is asserted next because the expectations after it depend on it.
    cockpit->SwitchHUDAndScreens(Pivot::Outside);
    ASSERT_EQ(hud->GyroTapeValPerInterval, 10);
    hud->Refresh();
    EXPECT_TRUE(hud->GyroFivePlus->enabled());
    EXPECT_TRUE(hud->GyroFiveMinus->enabled());
    const float f = hud->FactorGyroTape();
    EXPECT_NEAR(hud->GyroFivePlus->transform()->localPosition().y, -(12 - 5) * f, 1e-3);
    EXPECT_NEAR(hud->GyroFiveMinus->transform()->localPosition().y, -(12 + 5) * f, 1e-3);
    EXPECT_EQ(hud->GyroFivePlus->text.substr(0, 1), "5");
}

TEST_F(HUDTest, ThePanelHUDKeepsTheHorizonLevelUnderAFloatingView) {
    HeadsUpDisplayDials* dials = PanelDials();
    ASSERT_NE(dials, nullptr);
    // The first half of the test needs a view that keeps the horizon level. Without this check, a
    // different starting view would look like a fault in the dials.
    ASSERT_TRUE(cams->IsCrtPivotHorizontal()) << "the demo starts in the chase view";
    Attitude(3, 30);
    dials->Refresh();
    EXPECT_NEAR(ZAngle(dials->GyroTape->transform()->parent()), 0, 1e-3);
    // With the ladder held level, the bank of 30 goes to the ruler and the pitch icon's parent
    // with the opposite sign. The cockpit view below swaps the roles: the ladder turns by +30 and
    // the ruler stays at 0.
    EXPECT_NEAR(ZAngle(dials->BankAngleRuler.get()), -30, 1e-3);
    EXPECT_NEAR(ZAngle(dials->PitchAngIcon->parent()), -30, 1e-3);
    ASSERT_TRUE(cams->SelectCamPivot(F::Cockpit_Captain, true, CamPivot::Grouping::Any));
    dials->Refresh();
    EXPECT_NEAR(ZAngle(dials->GyroTape->transform()->parent()), 30, 1e-3);
    EXPECT_NEAR(ZAngle(dials->BankAngleIcon.get()), 30, 1e-3);
    EXPECT_NEAR(ZAngle(dials->BankAngleRuler.get()), 0, 1e-3);
    // The aircraft's own HUD turns its ladder whatever the view.
    ASSERT_TRUE(cams->SelectCamPivot(F::Forward_Floating, true, CamPivot::Grouping::Any));
    hud->Refresh();
    EXPECT_NEAR(ZAngle(hud->GyroTape->transform()->parent()), 30, 1e-3);
}

TEST_F(HUDTest, TheVectorShowsOnlyWhileItMeansSomething) {
    aircraft->SetGroundDist(0);
    aircraft->SetForwardSpeed(0);
    hud->Refresh();
    EXPECT_FALSE(hud->VectorIcon->gameObject()->activeSelf());
    // The speed is still 0 here, so a height of 10 alone is enough to bring the vector back.
    aircraft->SetGroundDist(10);
    aircraft->AngleOfAttack = 4;
    hud->Refresh();
    EXPECT_TRUE(hud->VectorIcon->gameObject()->activeSelf());
    // An angle of attack of 4 puts the vector 4 degrees below the centre, measured with the
    // ladder's own factor so that both agree.
    EXPECT_NEAR(hud->VectorIcon->localPosition().y, -4 * hud->FactorGyroTape(), 1e-4);
}

TEST_F(HUDTest, LongAltitudesPrintNarrower) {
    aircraft->Altitude = 10000;
    hud->Refresh();
    EXPECT_EQ(hud->AltLabel->text, "10000");
    EXPECT_FLOAT_EQ(hud->AltLabel->transform()->localScale().x, hud->SmallerAltTextScaleX());
    // 9999 is the last altitude with four digits. Going back to it also proves that the narrow
    // scale is undone and doesn't stick.
    aircraft->Altitude = 9999;
    hud->Refresh();
    EXPECT_FLOAT_EQ(hud->AltLabel->transform()->localScale().x, hud->DefaultAltTextScaleX());
}

TEST_F(HUDTest, TheLoadFactorInBothStyles) {
    aircraft->GFactor = -1.234f;
    // Style 0 prints two decimals after a "G ", style 1 one decimal with a sign and a "g". So
    // -1.234 reads "G -1.23" and then "-1.2g", and a positive load gets a plus.
    hud->GFactorVisualType = 0;
    hud->Refresh();
    EXPECT_EQ(hud->GFactor->text, "G -1.23");
    hud->GFactorVisualType = 1;
    hud->Refresh();
    EXPECT_EQ(hud->GFactor->text, "-1.2g");
    aircraft->GFactor = 1;
    hud->Refresh();
    EXPECT_EQ(hud->GFactor->text, "+1.0g");
}

TEST_F(HUDTest, TheWindArrowGrowsToItsFullLengthAtNine) {
    engine::GameObject* wind = hud->WindContainer->gameObject();
    aircraft->TotalWind = 0;
    hud->Refresh();
    EXPECT_FALSE(wind->activeSelf());
    // The length grows by 24 / 9 per unit of wind and stops at 24: 4.5 gives 12, while 9 and 15
    // both give 24. The fill is the length over 30, so 0.4 and 0.8.
    struct Case {
        float strength, length;
    } cases[] = {{4.5f, 12}, {9, 24}, {15, 24}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.strength);
        aircraft->TotalWind = c.strength;
        aircraft->WindForce = {1, 0, 0};  // from the west, toward the east
        aircraft->SetHeading(0);
        hud->Refresh();
        EXPECT_TRUE(wind->activeSelf());
        EXPECT_NEAR(hud->WindVectors->transform()->localPosition().y, c.length + hud->WindVectorsBaseY, 1e-4);
        EXPECT_NEAR(hud->WindVectors->fillAmount, c.length / 30, 1e-4);
        // On heading 0, an arrow pointing up turns clockwise by 90 to point east, and clockwise is
        // negative about z.
        EXPECT_NEAR(ZAngle(hud->WindContainer.get()), -90, 1e-3);
    }
}

TEST_F(HUDTest, TheGroundGroupHidesAbove1500Metres) {
    // Both heights are above 1500, yet 1500.4 still shows, as "1500", and 1500.6 hides the group.
    // The limit therefore can't be a plain comparison of the raw value with 1500.
    aircraft->SetGroundDist(1500.4f);
    hud->Refresh();
    EXPECT_TRUE(hud->DistGndItem->activeSelf());
    EXPECT_EQ(hud->DistGndLabel->text, "1500");
    aircraft->SetGroundDist(1500.6f);
    hud->Refresh();
    EXPECT_FALSE(hud->DistGndItem->activeSelf());
}

TEST_F(HUDTest, AUnitChangeReachesLabelsAndBarsOnTheNextFrame) {
    Frames(1);
    EXPECT_EQ(hud->SpeedUnitLabel->text, "km/h");
    const float stallMetric = hud->StallSpeedBar->localScale().y;
    // The units setting is static and outlives the test, so it is put back at the end. The checks
    // in between are EXPECTs, which don't leave the function before that happens.
    const Useful::UnitsStandard saved = Useful::UnitsMeasureStandard;
    Useful::UnitsMeasureStandard = Useful::UnitsStandard::Aviation;
    Frames(1);
    EXPECT_EQ(hud->SpeedUnitLabel->text, "kn");
    EXPECT_EQ(hud->AltUnitLabel->text, "ft");
    // The bar's length follows the number shown for the speed, so going from km/h to knots shrinks
    // it to 1.944 / 3.6, about 0.54.
    EXPECT_NEAR(hud->StallSpeedBar->localScale().y / stallMetric, Useful::MStoKN / Useful::MStoKMH, 1e-4);
    Useful::UnitsMeasureStandard = saved;
}

TEST_F(HUDTest, DialPointersShowWithin45Knots) {
    HeadsUpDisplayDials* dials = PanelDials();
    ASSERT_NE(dials, nullptr);
    aircraft->StallSpeed = 100 / Useful::MStoKN;  // m/s
    GameObject* stall = dials->PointerStallSpeed->gameObject();
    // 144 kn is 44 above the stall speed of 100, inside the 45 kn window, and 145.01 kn below is
    // just outside it.
    aircraft->SetForwardSpeed(144 / Useful::MStoKN);
    dials->Refresh();
    EXPECT_TRUE(stall->activeSelf());
    EXPECT_NEAR(ZAngle(dials->PointerStallSpeed.get()), 0, 1e-2) << "100 kn is a whole turn";
    aircraft->SetForwardSpeed(145.01f / Useful::MStoKN);
    dials->Refresh();
    EXPECT_FALSE(stall->activeSelf());
    aircraft->TargetSpeed = -1;
    dials->Refresh();
    EXPECT_FALSE(dials->PointerWantedSpeed->gameObject()->activeSelf());
    // The needle reads knots on a 100 kn turn.
    EXPECT_NEAR(ZAngle(dials->SpeedNeedle.get()), Mathf::DeltaAngle(0, -45.01f * 3.6f), 1e-2);
}

}  // namespace
