// The engine page: gauges read from how far each engine has spooled between idle (400 RPM) and full
// (1200 RPM), a stopped engine greyed, extra or missing display records, and the flaps.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "displays/ScreenECAM.h"
#include "engine/core/GameObject.h"
#include "ground/VehiclePhysics.h"
#include "tests/displays/ScreenFixture.h"

using namespace engine;

namespace {

// Each test sets RPMs on the shared aircraft, runs a frame through Frames or asks Read directly,
// and looks at the display records. Every test starts with two engines at idle. A test that wants
// other engines calls Engines again, either before the screen is made or, where the number of
// engines changes later, followed by ExplicitInit.
class EngineScreen : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        Engines(2, 400);
    }
    // Sets idle and full along with the RPM, so spool can be worked out by hand: 800 RPM is (800 -
    // 400) / (1200 - 400) = 0.5. Resizing keeps the records of engines that remain but overwrites
    // their RPM.
    void Engines(size_t n, float rpm) {
        aircraft->Engines.resize(n);
        aircraft->EngineIdleRPM = 400;
        aircraft->EngineFullRPM = 1200;
        for (auto& e : aircraft->Engines) e.RPM = rpm;
    }
    ScreenECAM* Screen() {
        ScreenECAM* s = Make<ScreenECAM>("ECAM");
        // A failed Make is handed on as null, and the calling test stops at its ASSERT_NE. A fatal
        // gtest assertion cannot stand here, since it needs a function that returns void.
        if (s) {
            // Round figures for the needles: 0 at idle or ambient, 100 at full.
            s->PowerNeedleIdleAngle = s->NPRMPNeedleMinAngle = s->TempNeedleMinAngle = 0;
            s->PowerNeedleFullAngle = s->NPRMPNeedleMaxAngle = s->TempNeedleMaxAngle = 100;
        }
        return s;
    }
    // Power shown as itself, 150 at idle and 2000 at full.
    static void AbsolutePower(ScreenECAM* s, PhysSystem* body) {
        s->PowerIdle = 150;
        s->PowerFull = 2000;
        // Initialising again comes after both values are set, the same order as in the table test
        // below.
        s->ExplicitInit(body);
    }
    // DeltaAngle brings the 0 to 360 Euler angle into -180 to 180, so a needle or flap turned by
    // -15 reads -15 and not 345.
    static float Z(const Ref<Transform>& t) { return Mathf::DeltaAngle(0, t->localEulerAngles().z); }
};

TEST_F(EngineScreen, AtIdleThePowerShowsItsIdleValueOrZeroPercent) {
    ScreenECAM* s = Screen();
    ASSERT_NE(s, nullptr);
    // A full power below 1 selects percentages. The "0" expected below holds only in that mode,
    // because with absolute figures the same idle engine shows 150.
    ASSERT_LT(s->PowerFull, 1) << "the template shows percentages";
    Frames(1);
    const ScreenECAM::EngineDisplayParams& d = s->EnginesDispPrms[0];
    EXPECT_EQ(d.PowerLabel->text, "0");
    EXPECT_EQ(d.NPRPMLabel->text, "625");
    EXPECT_EQ(d.TempLabel->text, "472") << "a running engine starts hot";
    // The label shows the current temperature and Read gives the target. Both are 472 after a
    // single frame, so a running engine does not warm up from ambient first.
    EXPECT_FLOAT_EQ(s->Read(0, true).TargetTemperature, 472);

    AbsolutePower(s, aircraft);
    Frames(1);
    EXPECT_EQ(d.PowerLabel->text, "150");
    // With absolute figures the needle follows power / full, so idle stands at 7.5 of the 100
    // degrees and not at the start of the scale.
    EXPECT_NEAR(Z(d.PowerNeedle), 100 * 150 / 2000.0f, 0.01f);
}

TEST_F(EngineScreen, GaugesAcrossTheSpool) {
    ScreenECAM* s = Screen();
    ASSERT_NE(s, nullptr);
    const float ambient = s->AmbientTemperature();
    // Below idle the values run from rest to their idle figures, so -0.5 gives 625 / 2 = 312.5 and
    // a temperature midway between ambient and 472. Above idle they run on to full: at 0.5, 625 +
    // (884 - 625) / 2 = 754.5 and 472 + (1064 - 472) / 2 = 768.
    struct Case {
        const char* name;
        float spool;
        bool percent;
        float power, powerShare, nprpm, target;
    } cases[] = {
        {"starting at half the idle RPM", -0.5f, false, 75, 75 / 2000.0f, 312.5f, (ambient + 472) / 2},
        {"starting, in percent", -0.5f, true, 0, 0, 312.5f, (ambient + 472) / 2},
        {"half-way, in percent", 0.5f, true, 50, 0.5f, 754.5f, 768},
        {"full", 1, false, 2000, 1, 884, 1064},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        s->PowerIdle = 150;
        // PowerIdle stays at 150 in the percent cases too, yet they expect 0 and 50, so the idle
        // figure has no part in a percentage.
        s->PowerFull = c.percent ? 0 : 2000;
        s->ExplicitInit(aircraft);
        const ScreenECAM::Reading r = s->Read(c.spool, true);
        // PowerAsZero means that the power counts as 0 whatever Power itself holds, so the product
        // is the figure to compare with the table.
        EXPECT_NEAR(r.Power * (r.PowerAsZero ? 0 : 1), c.power, 1e-3f);
        EXPECT_NEAR(r.PowerShare, c.powerShare, 1e-5f);
        EXPECT_NEAR(r.NPRPM, c.nprpm, 1e-3f);
        EXPECT_NEAR(r.TargetTemperature, c.target, 1e-3f);
    }
}

TEST_F(EngineScreen, AtHalfSpoolInPercentTheLabelReads50AndTheNeedleIsHalfWay) {
    Engines(2, 800);
    ScreenECAM* s = Screen();
    ASSERT_NE(s, nullptr);
    Frames(1);
    const ScreenECAM::EngineDisplayParams& d = s->EnginesDispPrms[1];
    EXPECT_EQ(d.PowerLabel->text, "50");
    EXPECT_NEAR(Z(d.PowerNeedle), 50, 0.01f);
    // This needle runs from 0 and not from the idle value: 754.5 of 884 is about 85 degrees, while
    // the power needle at the same spool stands at 50.
    EXPECT_NEAR(Z(d.NPRPMNeedle), 100 * 754.5f / 884, 0.01f);
    aircraft->Engines[1].RPM = 200;  // below idle: no share of the power
    Frames(1);
    EXPECT_EQ(d.PowerLabel->text, "0");
    EXPECT_NEAR(Z(d.PowerNeedle), 0, 0.01f);
}

TEST_F(EngineScreen, AStoppedEngineGreysAtOnceAndCoolsSlowly) {
    ScreenECAM* s = Screen();
    ASSERT_NE(s, nullptr);
    Frames(1);
    ScreenECAM::EngineDisplayParams& d = s->EnginesDispPrms[0];
    ASSERT_EQ(d.PowerLabel->color, s->ONColor);
    const float ambient = s->AmbientTemperature();
    aircraft->Engines[0].RPM = 0;
    // Taken just before the frame under test, since the temperature may move on every frame.
    const float before = d.CrtTemperature;
    Frames(1);
    for (const UILabel* label : {d.PowerLabel.get(), d.TempLabel.get(), d.NPRPMLabel.get()}) {
        EXPECT_EQ(label->text, "XX");
        EXPECT_EQ(label->color, s->OFFColor);
    }
    for (const Transform* t : {d.PowerNeedle.get(), d.TempNeedle.get(), d.NPRPMNeedle.get()})
        EXPECT_FALSE(t->gameObject()->activeSelf());
    EXPECT_FALSE(d.PowerBackDial->gameObject()->activeSelf());
    // One frame closes 0.0008 of the gap to ambient. From 472 with an ambient of 22 that would be
    // 0.36 degrees, far above the tolerance, so an engine that did not cool at all would fail
    // here.
    EXPECT_NEAR(d.CrtTemperature, before - 0.0008f * (before - ambient), 1e-3f);
    EXPECT_EQ(s->EnginesDispPrms[1].PowerLabel->text, "0") << "the other engine runs on";

    // Greying hides objects as well as changing text and colour, so a restart has to switch the
    // needle and the dial back on, within one frame.
    aircraft->Engines[0].RPM = 400;
    Frames(1);
    EXPECT_EQ(d.PowerLabel->color, s->ONColor);
    EXPECT_TRUE(d.PowerNeedle->gameObject()->activeSelf());
    EXPECT_TRUE(d.PowerBackDial->gameObject()->activeSelf());
}

TEST_F(EngineScreen, WithoutGreyingAStoppedEngineReadsZero) {
    // Stopped before the screen is made, so the temperature begins at ambient. In the test above
    // the engine stops later and has to cool down from 472.
    aircraft->Engines[0].RPM = 0;
    ScreenECAM* s = Screen();
    ASSERT_NE(s, nullptr);
    s->DiffVisWhenOff = false;
    Frames(1);
    const ScreenECAM::EngineDisplayParams& d = s->EnginesDispPrms[0];
    EXPECT_EQ(d.PowerLabel->text, "0");
    EXPECT_EQ(d.NPRPMLabel->text, "0");
    char ambient[16];
    // Rounded to a whole number as the label is, because the ambient temperature is asked of the
    // screen and need not be whole.
    std::snprintf(ambient, sizeof ambient, "%.0f", s->AmbientTemperature());
    EXPECT_EQ(d.TempLabel->text, ambient) << "a stopped engine starts cold";
    EXPECT_TRUE(d.PowerNeedle->gameObject()->activeSelf());
}

TEST_F(EngineScreen, RecordsBeyondTheEnginesStayUntouchedAndMissingOnesAreSkipped) {
    Engines(1, 800);
    ScreenECAM* s = Screen();
    ASSERT_NE(s, nullptr);
    // The marker text shows whether the second record is written at all: one engine is running,
    // but the template has two records.
    s->EnginesDispPrms[1].PowerLabel->text = "kept";
    Frames(1);
    EXPECT_EQ(s->EnginesDispPrms[0].PowerLabel->text, "50");
    EXPECT_EQ(s->EnginesDispPrms[1].PowerLabel->text, "kept");

    Engines(4, 800);
    // The number of engines has changed, so the screen is initialised again. Four engines against
    // two records show two, the smaller of both numbers.
    s->ExplicitInit(aircraft);
    EXPECT_EQ(s->ShownEngines(), 2u);
    Frames(1);
    EXPECT_EQ(s->EnginesDispPrms[1].PowerLabel->text, "50");
}

TEST_F(EngineScreen, TheFlapsIndicatorTurnsWithTheFlaps) {
    ScreenECAM* s = Screen();
    ASSERT_NE(s, nullptr);
    aircraft->FlapsPosition = 0.5f;
    aircraft->FlapsMaxAngle = 30;
    Frames(1);
    // Half of 30 degrees, with a minus sign because the indicator turns the opposite way about z.
    EXPECT_NEAR(Z(s->Flaps), -15, 0.01f);
}

TEST_F(EngineScreen, ShowsOnlyOnAnAircraft) {
    GameObject* car = world.Create("Car");
    car->SetActive(false);
    auto* vehicle = car->AddComponent<VehiclePhysics>();
    // The template is the one Screen() uses with success on the aircraft, so the null comes from
    // the kind of body.
    EXPECT_EQ(ScreenCockpit::CreateScreen("Templates/Screens/ECAM", pivot, vehicle), nullptr);
}

}  // namespace
