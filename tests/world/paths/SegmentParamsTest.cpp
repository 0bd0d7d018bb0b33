/*
 * Checks how a path segment turns its list of parameters, each a kind with a text value, into
 * answers about speed limits, permissions, path changes, search cost, stops and approaches. With
 * puts a list on one lazily created segment, and the tests then put questions to that segment.
 * Several tests run a table of cases under a trace with the case's name, so a failure shows which
 * row broke. The last two cover changing the list and the text form of a parameter.
 */
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "tests/world/paths/PathsFixture.h"

using namespace engine;

namespace {

using Agent = Path::AgentType;
using Prms = std::vector<PathSegment::Param>;
// Converts the km/h of the parameter texts to the metres per second the limit is returned in: 30 *
// kKmh is about 8.33.
constexpr float kKmh = 1 / 3.6f;

class SegmentParamsTest : public PathsFixture {
protected:
    // Replaces the whole list but keeps the segment, so a pointer from an earlier call shows the
    // new parameters too. gtest builds a new fixture for each test, so no list carries over
    // between tests.
    PathSegment* With(const Prms& params) {
        if (!segment) segment = StraightHundred();
        segment->Params = params;
        return segment;
    }
    PathSegment* segment = nullptr;
};

// 1e5 is the answer when nothing sets a limit. A later kind overrides an earlier one, as Street 30
// does after a Taxiway, but a SpeedLimit wins even with a Taxiway behind it. A final approach
// counts only past its location: at 0.6 the limit is still open, at 0.61 it is 400 km/h.
TEST_F(SegmentParamsTest, SpeedLimitsInMetresPerSecond) {
    struct Case {
        const char* name;
        Prms params;
        float relLocation, limit;
    } cases[] = {
        {"no parameters", {}, 0.5f, 1e5f},
        {"a street's own limit", {{Kind::Street, "30"}}, 0.5f, 30 * kKmh},
        {"a street without value stops", {{Kind::Street, ""}}, 0.5f, 0},
        {"a speed limit decides wherever it stands",
         {{Kind::Street, "30"}, {Kind::SpeedLimit, "50"}, {Kind::Taxiway, ""}},
         0.5f,
         50 * kKmh},
        {"taxiway", {{Kind::Taxiway, ""}}, 0.5f, 80 * kKmh},
        {"a later kind overrides", {{Kind::Taxiway, ""}, {Kind::Street, "30"}}, 0.5f, 30 * kKmh},
        {"a flight leg without speed keeps the limit", {{Kind::Flight, "0"}}, 0.5f, 1e5f},
        {"a flight leg's speed", {{Kind::Flight, "300"}}, 0.5f, 300 * kKmh},
        {"before the final approach", {{Kind::FinalApproach, "0.6"}}, 0.6f, 1e5f},
        {"past the final approach", {{Kind::FinalApproach, "0.6"}}, 0.61f, 400 * kKmh},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The tolerance scales with the limit: 1 at 1e5, and 0 for the street that stops, which
        // must give exactly 0.
        EXPECT_NEAR(With(c.params)->PrmsSpeedLimitMS(c.relLocation), c.limit, c.limit * 1e-5f);
    }
}

TEST_F(SegmentParamsTest, ASegmentWithoutParametersIsOpenToAllAndAsksNothing) {
    PathSegment* s = With({});
    // The outputs start at values no default would give, so the checks can tell an untouched
    // variable from one written with a default.
    float stopValue = 42;
    int segId = 7;
    float relLoc = 0.7f;
    EXPECT_FLOAT_EQ(s->PrmsAstarCostMultiplier(), 1);
    for (Agent a : {Agent::Any, Agent::Aircraft, Agent::Vehicle, Agent::Vessel, Agent::Person, Agent::Cam}) {
        EXPECT_TRUE(s->PrmsCanChoose(a));
        EXPECT_TRUE(s->PrmsCanChooseAtStart(a));
        EXPECT_TRUE(s->PrmsCanIntersAtStart(a));
    }
    EXPECT_EQ(s->PrmsConditionalStop(stopValue), Kind::None);
    EXPECT_FLOAT_EQ(stopValue, 42) << "untouched";
    EXPECT_EQ(s->PrmsChangePathId(), -1);
    EXPECT_EQ(s->PrmsChangePathId(segId, relLoc), -1);
    EXPECT_EQ(segId, 7);
    EXPECT_FLOAT_EQ(relLoc, 0.7f);
    EXPECT_FLOAT_EQ(s->PrmsExtendableDist(), 0);
    // An absent kind gives the lowest value of the type, which keeps it apart from a real 0.
    EXPECT_EQ(s->PrmsIntValue(Kind::Street), std::numeric_limits<int>::min());
    EXPECT_EQ(s->PrmsFloatValue(Kind::Street), std::numeric_limits<float>::lowest());
    EXPECT_EQ(s->PrmsForwardReverse(), 0);
    EXPECT_FALSE(s->PrmsIsFirstOfKind(Kind::Street)) << "an empty list has no first kind";
    EXPECT_FALSE(s->PrmsLandingApproach());
    EXPECT_FALSE(s->PrmsStartTakeOff(1));
    EXPECT_FALSE(s->PrmsFinalApproachLanding(1));
    EXPECT_TRUE(s->PrmsHasCrossRoadFlavour(std::nullopt));
}

// In these rows 40 hits vehicles, 20 lets aircraft in and 0 covers both agents tried with it.
// Several RestrictToAgent entries add up. A restriction leaves the two start questions alone,
// DontChooseAtStart turns both of them down, and DontIntersAtStart only the second.
TEST_F(SegmentParamsTest, AgentPermissions) {
    struct Case {
        const char* name;
        Prms params;
        Agent agent;
        bool choose, chooseAtStart, intersAtStart;
    } cases[] = {
        {"restricted to vehicles and aircraft: vehicle",
         {{Kind::RestrictToAgent, "40"}, {Kind::RestrictToAgent, "20"}},
         Agent::Vehicle,
         true,
         true,
         true},
        {"restricted to vehicles and aircraft: aircraft",
         {{Kind::RestrictToAgent, "40"}, {Kind::RestrictToAgent, "20"}},
         Agent::Aircraft,
         true,
         true,
         true},
        {"restricted to vehicles and aircraft: person",
         {{Kind::RestrictToAgent, "40"}, {Kind::RestrictToAgent, "20"}},
         Agent::Person,
         false,
         true,
         true},
        {"no start for anyone: person", {{Kind::DontChooseAtStart, "0"}}, Agent::Person, true, false, false},
        {"no start for anyone: aircraft",
         {{Kind::DontChooseAtStart, "0"}},
         Agent::Aircraft,
         true,
         false,
         false},
        {"vehicles ignore it when starting",
         {{Kind::DontIntersAtStart, "40"}},
         Agent::Vehicle,
         true,
         true,
         false},
        {"others still see it", {{Kind::DontIntersAtStart, "40"}}, Agent::Aircraft, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PathSegment* s = With(c.params);
        EXPECT_EQ(s->PrmsCanChoose(c.agent), c.choose);
        EXPECT_EQ(s->PrmsCanChooseAtStart(c.agent), c.chooseAtStart);
        EXPECT_EQ(s->PrmsCanIntersAtStart(c.agent), c.intersAtStart);
    }
}

// In the row with 12, then 4|0.25, then 14, the location after a path ends the scan, so 14 is not
// reached. In the first row the location comes before any path, and the scan goes on to find 12.
TEST_F(SegmentParamsTest, PathChangesAndTheirLandingPlace) {
    struct Case {
        const char* name;
        Prms params;
        int pathId, segId;
        float relLoc;
    } cases[] = {
        {"location then path", {{Kind::ChangePathLoc, "3; 0.5"}, {Kind::ChangePath, "12"}}, 12, 3, 0.5f},
        {"a one-part location is no location",
         {{Kind::ChangePath, "12"}, {Kind::ChangePathLoc, "3"}},
         12,
         -9,
         -9},
        {"a later path id overrides", {{Kind::ChangePath, "12"}, {Kind::ChangePath, "14"}}, 14, -9, -9},
        {"the scan stops at the first location after a path",
         {{Kind::ChangePath, "12"}, {Kind::ChangePathLoc, "4|0.25"}, {Kind::ChangePath, "14"}},
         12,
         4,
         0.25f},
        {"a location alone", {{Kind::ChangePathLoc, "5 , 0.75"}}, -1, 5, 0.75f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An expected -9 means the output was left alone. The lone location shows that a result of
        // -1 can still come with both outputs written.
        int segId = -9;
        float relLoc = -9;
        EXPECT_EQ(With(c.params)->PrmsChangePathId(segId, relLoc), c.pathId);
        EXPECT_EQ(segId, c.segId);
        EXPECT_FLOAT_EQ(relLoc, c.relLoc);
    }
}

// Only the parameter at index 0 counts, so a taxiway behind a marker leaves the factor at 1. A
// value of -3 is clamped to 0, which keeps negative costs out of the search.
TEST_F(SegmentParamsTest, TheSearchCostMultiplierCountsOnlyAFirstTaxiwayWithAValue) {
    struct Case {
        const char* name;
        Prms params;
        float multiplier;
    } cases[] = {
        {"first taxiway with value", {{Kind::Taxiway, "2"}}, 2},
        {"first taxiway without value", {{Kind::Taxiway, ""}}, 1},
        {"taxiway behind a marker", {{Kind::Marker, ""}, {Kind::Taxiway, "2"}}, 1},
        {"a negative cost counts as free", {{Kind::Taxiway, "-3"}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FLOAT_EQ(With(c.params)->PrmsAstarCostMultiplier(), c.multiplier);
    }
}

TEST_F(SegmentParamsTest, StopsApproachesTakeOffAndValues) {
    PathSegment* s = With({{Kind::Marker, ""},
                           {Kind::StopBeforeRunway, "2.5"},
                           {Kind::ForwardReverse, "-1"},
                           {Kind::StartTakeOff, "0.3"},
                           {Kind::EntryApproach, ""},
                           {Kind::ExtendPath, "120"}});
    float value = 0;
    EXPECT_EQ(s->PrmsConditionalStop(value), Kind::StopBeforeRunway);
    EXPECT_FLOAT_EQ(value, 2.5f);
    EXPECT_EQ(s->PrmsForwardReverse(), -1);
    // The location must be passed, not just reached: 0.3 does not start the take-off yet, 0.31
    // does.
    EXPECT_FALSE(s->PrmsStartTakeOff(0.3f));
    EXPECT_TRUE(s->PrmsStartTakeOff(0.31f));
    EXPECT_TRUE(s->PrmsLandingApproach());
    EXPECT_FALSE(s->PrmsFinalApproachLanding(1)) << "only a final approach lands";
    EXPECT_FLOAT_EQ(s->PrmsExtendableDist(), 120);
    EXPECT_EQ(s->PrmsIdxOfKind(Kind::ForwardReverse), 2);
    EXPECT_EQ(s->PrmsIdxOfKind(Kind::Street), -1);
    EXPECT_TRUE(s->PrmsIsFirstOfKind(Kind::Marker));
    EXPECT_TRUE(s->PrmsIsOfKinds(Kind::Runway, Kind::EntryApproach));
    EXPECT_FALSE(s->PrmsIsOfKinds(Kind::Runway, Kind::Street));
    // The kind is present but its text does not parse, so the answer is 0 and not the lowest int
    // of an absent kind.
    EXPECT_EQ(s->PrmsIntValue(Kind::StopBeforeRunway), 0) << "2.5 is no integer";

    // The same segment gets a new list, so the six parameters above are gone from here on.
    s = With({{Kind::FinalApproach, "0.6"}});
    EXPECT_FALSE(s->PrmsFinalApproachLanding(0.6f));
    EXPECT_TRUE(s->PrmsFinalApproachLanding(0.61f));
}

TEST_F(SegmentParamsTest, CrossRoadFlavoursCompareExactly) {
    PathSegment* s = With({{Kind::CrossRoadFlavour, "Harbour"}, {Kind::CrossRoadFlavour, ""}});
    EXPECT_TRUE(s->PrmsHasCrossRoadFlavour(std::nullopt));
    EXPECT_TRUE(s->PrmsHasCrossRoadFlavour("Harbour"));
    EXPECT_FALSE(s->PrmsHasCrossRoadFlavour("harbour"));
    EXPECT_TRUE(s->PrmsHasCrossRoadFlavour(""));
    s = With({{Kind::CrossRoadFlavour, "Harbour"}});
    EXPECT_FALSE(s->PrmsHasCrossRoadFlavour("")) << "an empty flavour matches only an empty value";
}

TEST_F(SegmentParamsTest, ParametersCopyOnlyWhenAskedAndModifyTheFirstOfAKind) {
    PathSegment* s = With({{Kind::Street, "30"}});
    PathSegment* empty = StraightHundred();
    s->CopyParamsFrom(empty);
    EXPECT_EQ(s->Params.size(), 1u) << "an empty source copies nothing";
    s->PrmsCopyFromOther(empty);
    EXPECT_TRUE(s->Params.empty()) << "unless asked to";
    s->SetParams({{Kind::Street, "30"}, {Kind::Street, "40"}});
    // With false the call only changes what is there: the first Street goes from 30 to 60, the
    // second stays at 40, and the Runway, which has no entry to change, is not added. With true it
    // is appended, making three.
    s->AppendModifyParams({Kind::Street, "60"}, false);
    s->AppendModifyParams({Kind::Runway, ""}, false);
    ASSERT_EQ(s->Params.size(), 2u);
    EXPECT_EQ(s->Params[0].Value, "60");
    EXPECT_EQ(s->Params[1].Value, "40");
    s->AppendModifyParams({Kind::Runway, ""}, true);
    EXPECT_EQ(s->Params.size(), 3u);
}

TEST_F(SegmentParamsTest, ParametersPrintTheirLabelAndValue) {
    const std::pair<PathSegment::Param, const char*> cases[] = {
        {{Kind::StartTakeOff, "0.2"}, "StartT/O:0.2"},
        {{Kind::FinalApproach, "0.6"}, "FinalAppr:0.6"},
        {{Kind::EntryApproach, ""}, "EntryAppr"},
        {{Kind::ForwardReverse, "1"}, "FwdRev:1"},
        {{Kind::CrossRoadFlavour, "Harbour"}, "CRFlavour:Harbour"},
        {{Kind::DontChooseAtStart, "0"}, "DontStart:0"},
        {{Kind::Taxiway, ""}, "Taxiway"},
        {{Kind::DontIntersAtStart, "40"}, "DontIntersAtStart:40"},
        {{Kind::None, ""}, "None"},
    };
    for (const auto& [param, text] : cases) EXPECT_EQ(param.ToString(), text);
    // Both ; and | separate parts, blanks around a part are trimmed and empty parts are dropped,
    // so two of the four pieces remain.
    PathSegment::Param split{Kind::ChangePathLoc, " 3;;0.5 | "};
    EXPECT_EQ(split.SplitValue(), (std::vector<std::string_view>{"3", "0.5"}));
}

}  // namespace
