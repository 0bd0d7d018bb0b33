// An airport's traffic schedule: entries in time order, free windows with their crowding scores, pairs
// across airports, delays, spawn decisions, the gap queries and the developer line.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "world/Airport.h"
#include "world/Runway.h"

namespace {

using Entry = Airport::ScheduledTraffic;

// Two airports in one world, each with a single runway, and a route in each direction between
// them: `out` departs from `here`, `in` arrives there. Whether an entry counts as a departure or
// an arrival depends on which of the two routes it is given and on the airport that holds it, so
// the same route can mean either.
class AirportScheduleTest : public ::testing::Test {
protected:
    AirportScheduleTest() {
        here = MakeAirport("Here");
        there = MakeAirport("There");
        out.StartRunway = here->Runways[0];
        out.DestRunway = there->Runways[0];
        in.StartRunway = there->Runways[0];
        in.DestRunway = here->Runways[0];
    }

    // The airport's object is made inactive and stays so; the runway is tied to its airport by the
    // direct OneTimeInit call instead of by activation.
    Airport* MakeAirport(const char* name) {
        engine::GameObject* go = world.Create(name);
        go->SetActive(false);
        auto* a = go->AddComponent<Airport>();
        a->NameAsIslandGrid = name;
        auto* r = world.Create("Runway", go->transform())->AddComponent<Runway>();
        a->Runways.emplace_back(r);
        r->OneTimeInit(a);
        return a;
    }

    // The usual two: a departure from 100 to 200 and an arrival from 400 to 500.
    void DepartureThenArrival() {
        departure = here->AddScheduledTraffic(&out, 100, 200, 0);
        arrival = here->AddScheduledTraffic(&in, 400, 500, 0);
    }

    // Links both entries to each other, since adding an entry to one airport's schedule says
    // nothing about its counterpart at the other.
    static void Pair(Entry* a, Entry* b) {
        a->Pair = b;
        b->Pair = a;
    }

    // Reads the start times in list order without sorting, so a comparison also checks where each
    // entry was inserted.
    std::vector<float> Starts(const Airport* a) const {
        std::vector<float> s;
        for (const Entry& e : a->TrafficSchedule()) s.push_back(e.StartTime);
        return s;
    }

    engine::World world;
    Airport* here = nullptr;
    Airport* there = nullptr;
    TrafficManager::RouteMovableItem out, in;
    // Both stay null until DepartureThenArrival has run.
    Entry* departure = nullptr;
    Entry* arrival = nullptr;
};

// The place is found by comparing an existing entry's end with the new start. 100 to 200 finds no
// end before 100 and goes ahead of 400; 250 to 300 follows the entry ending at 200. The list is
// therefore not strictly sorted by start once entries overlap, as the final 150, 100, 250, 400
// shows.
TEST_F(AirportScheduleTest, EntriesGoAfterTheLastOneEndingBeforeThemOrAtTheHead) {
    Entry* late = here->AddScheduledTraffic(&out, 400, 500, 1);
    here->AddScheduledTraffic(&out, 100, 200, 0);
    here->AddScheduledTraffic(&in, 250, 300, 0);
    here->AddScheduledTraffic(&in, 150, 180, 0);  // 200 is not before 150: at the head
    EXPECT_EQ(Starts(here), (std::vector<float>{150, 100, 250, 400}));
    EXPECT_EQ(late->AircraftId, -1);
    EXPECT_EQ(late->AircraftType, 1);
    EXPECT_EQ(late->Airport, here);
    EXPECT_FALSE(late->InProgress);
    EXPECT_TRUE(late->IsOutbound());
    EXPECT_FALSE(late->IsInbound());
    Entry* routeless = here->AddScheduledTraffic(nullptr, 600, 700, 0);
    EXPECT_TRUE(routeless->IsInbound()) << "without a route an entry counts as an arrival";
    EXPECT_FALSE(routeless->IsOutbound());
    EXPECT_EQ(here->GetLastScheduledTraffic(), routeless);
    EXPECT_EQ(here->GetFirstScheduledTraffic()->StartTime, 150);
}

// Start and width go in as wishes and come back as the window found, with the entry it adjoins as
// the result. From 150 the departure still runs until 200, so the window is 200 to 400, 200 s
// wide; from 250 it is the remaining 150 s. Before the head the result is the head itself, and
// with no gap of 1000 s the open time after the tail at 500 is given.
TEST_F(AirportScheduleTest, TheFirstWindowStartsAtAnEndOrTheWantedStartAndScoresItsNeighbours) {
    float start = 0, window = 50;
    // A value no case expects, so the zero below proves that the call writes the score even for an
    // empty schedule.
    int score = 99;
    EXPECT_EQ(here->FindFirstTimeWindowInScheduledTraffic(start, window, score), nullptr);
    EXPECT_FLOAT_EQ(window, Airport::OpenWindow);
    EXPECT_EQ(score, 0);

    DepartureThenArrival();
    struct Case {
        const char* name;
        float start, window;
        Entry** result;
        float outStart, outWindow;
        int score;
    } cases[] = {
        {"from 150: after the departure, which ended later", 150, 120, &departure, 200, 200, -1},
        {"from 250: the departure ended before, so from 250", 250, 120, &departure, 250, 150, -1},
        {"from 0 for 50: before the head, departures after it", 0, 50, &departure, 0, 100, 1},
        {"none wide enough: after the tail", 0, 1000, &arrival, 500, Airport::OpenWindow, -1},
    };
    // Both inputs are set again for each case because the previous call has overwritten them.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start = c.start;
        window = c.window;
        EXPECT_EQ(here->FindFirstTimeWindowInScheduledTraffic(start, window, score), *c.result);
        EXPECT_FLOAT_EQ(start, c.outStart);
        EXPECT_FLOAT_EQ(window, c.outWindow);
        EXPECT_EQ(score, c.score);
    }
}

// Counts of the same sign add up, as 2 and 1 give 3. With opposite signs the larger magnitude
// wins, as -2 and 3 give 3, and a tie goes to the first argument, as -2 and 2 give -2. Swapping
// the arguments would therefore change the result of a tie.
TEST_F(AirportScheduleTest, RunsCombineBySumOrByTheLongerAndScoresAreTheirOpposite) {
    struct Case {
        int before, after, combined;
    } cases[] = {{-2, 3, 3}, {2, 1, 3}, {-2, 2, -2}, {0, -1, -1}, {-3, -1, -4}, {0, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.before << ", " << c.after);
        EXPECT_EQ(Airport::ScoreDepartArriveInTimeWindow(c.before, c.after), c.combined);
    }
}

// The gap of 10 s is taken off each side that has a neighbour: between 200 and 400 the window is
// 210 to 390, after the tail it opens at 510, and before the head it closes at 90. A side without
// a neighbour reaches OpenWindow further. The previous entry is null when the window lies before
// the head.
TEST_F(AirportScheduleTest, TheClosestWindowKeepsTheGapFromItsNeighbours) {
    int score = 0;
    Entry* prev = nullptr;
    Airport::TimeWindow w = here->FindClosestTimeWindow(250, 300, 10, score, prev);
    EXPECT_FLOAT_EQ(w.Start, 250 - Airport::OpenWindow) << "an empty schedule";
    EXPECT_FLOAT_EQ(w.End, 300 + Airport::OpenWindow);

    DepartureThenArrival();
    w = here->FindClosestTimeWindow(250, 300, 10, score, prev);
    EXPECT_FLOAT_EQ(w.Start, 210);
    EXPECT_FLOAT_EQ(w.End, 390);
    EXPECT_EQ(prev, departure);
    // The first-window search scores this same gap -1, so scores from the two searches cannot be
    // compared with each other.
    EXPECT_EQ(score, 1) << "one departure before, one arrival after: the one before";
    w = here->FindClosestTimeWindow(600, 700, 10, score, prev);
    EXPECT_FLOAT_EQ(w.Start, 510);
    EXPECT_FLOAT_EQ(w.End, 510 + Airport::OpenWindow);
    EXPECT_EQ(prev, arrival);
    w = here->FindClosestTimeWindow(50, 60, 10, score, prev);
    EXPECT_FLOAT_EQ(w.End, 90) << "before the head";
    EXPECT_EQ(prev, nullptr);
    EXPECT_EQ(score, 1);
}

// Both entries carry aircraft 7, so one call must take only the earlier one. The pairs sit in the
// other airport's schedule, which shows that removal reaches across airports when the second
// argument is true.
TEST_F(AirportScheduleTest, RemovalByAircraftTakesTheFirstMatchAndItsPairWhenAsked) {
    Entry* first = here->AddScheduledTraffic(&out, 100, 200, 0);
    Entry* second = here->AddScheduledTraffic(&out, 300, 400, 0);
    first->AircraftId = second->AircraftId = 7;
    Entry* firstThere = there->AddScheduledTraffic(&out, 900, 1000, 0);
    Entry* secondThere = there->AddScheduledTraffic(&out, 1100, 1200, 0);
    Pair(first, firstThere);
    Pair(second, secondThere);
    EXPECT_EQ(here->HasScheduledTrafficFor(7), first);
    here->RemScheduledTraffic(7, true);
    EXPECT_EQ(Starts(here), (std::vector<float>{300}));
    EXPECT_EQ(Starts(there), (std::vector<float>{1100})) << "the pair went too";
    // Removing the partner directly has to clear the link in `second`; otherwise the next call,
    // which asks for the pair as well, would follow a pointer to an entry already gone.
    there->RemScheduledTraffic(secondThere);
    EXPECT_EQ(second->Pair, nullptr) << "a removed pair leaves no link behind";
    here->RemScheduledTraffic(7, true);
    EXPECT_EQ(here->NumScheduledTraffic(), 0);
    EXPECT_EQ(here->HasScheduledTrafficFor(7), nullptr);
    here->RemScheduledTraffic(7, true);  // nothing left: nothing happens
}

// The pair ends at 400 and its next neighbour starts at 450. A delay of 100 s would end it at 500,
// so both entries must stay put; 40 s ends it at 440 and moves both. The pair has to be checked
// before either is changed, or a refusal would leave the two out of step.
TEST_F(AirportScheduleTest, ADelayThePairRefusesChangesNeither) {
    Entry* e = here->AddScheduledTraffic(&out, 100, 200, 0);
    Entry* p = there->AddScheduledTraffic(&out, 300, 400, 0);
    there->AddScheduledTraffic(&out, 450, 500, 0);
    Pair(e, p);
    EXPECT_FALSE(here->TryDelayScheduledTraffic(e, 100, true)) << "the pair would run into 450";
    EXPECT_FLOAT_EQ(e->StartTime, 100);
    EXPECT_FLOAT_EQ(p->StartTime, 300);
    EXPECT_FLOAT_EQ(e->TotalDelay, 0);
    ASSERT_TRUE(here->TryDelayScheduledTraffic(e, 40, true));
    EXPECT_FLOAT_EQ(e->StartTime, 140);
    EXPECT_FLOAT_EQ(e->EndTime, 240);
    EXPECT_FLOAT_EQ(p->EndTime, 440);
    EXPECT_FLOAT_EQ(p->TotalDelay, 40);
    EXPECT_FALSE(e->IsDelayedPastItsExpectedEnd());
    // Without the pair only this entry moves. Delays add up, 40 and 70 making 110 s, which passes
    // the entry's planned length of 100 s, while the pair keeps its 40.
    ASSERT_TRUE(here->TryDelayScheduledTraffic(e, 70, false));
    EXPECT_TRUE(e->IsDelayedPastItsExpectedEnd()) << "110 s late on a 100 s movement";
    EXPECT_FLOAT_EQ(p->TotalDelay, 40);
    EXPECT_FALSE(there->TryDelayScheduledTraffic(e, 1, false)) << "not one of its entries";
}

// A departure behind an arrival not yet started gets no aircraft of its own; it does once its
// start has passed, or when it heads the list or follows another departure. The entry from the
// other airport is refused even at 500, well after its start at 300.
TEST_F(AirportScheduleTest, AnAircraftIsSpawnedForADepartureThatLeadsOrFollowsAnotherOrHasStarted) {
    Entry* arr = here->AddScheduledTraffic(&in, 100, 200, 0);
    Entry* dep = here->AddScheduledTraffic(&out, 300, 400, 0);
    Entry* dep2 = here->AddScheduledTraffic(&out, 500, 600, 0);
    Entry* elsewhere = there->AddScheduledTraffic(&in, 300, 400, 0);
    struct Case {
        const char* name;
        const Entry* st;
        float now;
        bool spawn;
    } cases[] = {
        {"an arrival", arr, 0, false},
        {"a departure after an arrival not yet started", dep, 50, false},
        {"the same once started", dep, 350, true},
        {"a departure after a departure", dep2, 50, true},
        {"an entry not in the list", elsewhere, 500, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(here->ShouldSpawnAircraftToScheduledTraffic(c.st, c.now), c.spawn);
    }
    // With the arrival gone nothing precedes the departure, so the same entry at the same time now
    // answers yes.
    here->RemScheduledTraffic(arr);
    EXPECT_TRUE(here->ShouldSpawnAircraftToScheduledTraffic(dep, 50)) << "now the head";
}

// Zero means the entry fits as it stands, a positive answer means later and a negative one
// earlier. With a gap of 20 s, a start at 215 after an end at 200 is 5 s short, and an end at 90
// before a start at 100 must move back 10 s. From 210 to 390 the entry needs 220 s in a space of
// 200 s, so no shift could help and the answer is -20.
TEST_F(AirportScheduleTest, TheGapCheckAnswersTheShiftThatLeavesRoomOnBothSides) {
    EXPECT_FLOAT_EQ(here->CanAddScheduledTraffic(250, 350, 20), 0) << "empty";
    DepartureThenArrival();
    struct Case {
        const char* name;
        float start, end, shift;
    } cases[] = {
        {"room on both sides", 250, 350, 0},     {"5 s too close to the end before", 215, 300, 5},
        {"no room between them", 210, 390, -20}, {"10 s after the tail", 510, 600, 10},
        {"10 s before the head", 0, 90, -10},    {"well after the tail", 600, 700, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FLOAT_EQ(here->CanAddScheduledTraffic(c.start, c.end, 20), c.shift);
    }
}

// The wanted width goes in and the width found comes out. With entries ending at 200 and starting
// at 400, the answer is 200 with 200 s; the 20 s between 500 and 520 are too narrow. A gap between
// entries is preferred to the time before the head, which is used only when no such gap is wide
// enough.
TEST_F(AirportScheduleTest, TheSeekFindsTheLatestWideGapOrTheTimeBeforeTheHead) {
    float window = 50;
    EXPECT_FLOAT_EQ(here->SeekTimeWindowBetweenScheduledTraffic(0, window), -1) << "empty";
    DepartureThenArrival();
    here->AddScheduledTraffic(&in, 520, 600, 0);
    EXPECT_FLOAT_EQ(here->SeekTimeWindowBetweenScheduledTraffic(0, window), 200);
    EXPECT_FLOAT_EQ(window, 200);
    window = 80;
    here->RemScheduledTraffic(arrival);
    float at = here->SeekTimeWindowBetweenScheduledTraffic(0, window);
    EXPECT_FLOAT_EQ(at, 200) << "200 to 520";
    // The widest gap is now 320 s and only 100 s lie between 0 and the head, so 400 s fit nowhere.
    window = 400;
    EXPECT_FLOAT_EQ(here->SeekTimeWindowBetweenScheduledTraffic(0, window), -1);
    window = 90;
    EXPECT_FLOAT_EQ(here->SeekTimeWindowBetweenScheduledTraffic(-400, window), 200);
    // Wider than the 320 s between the entries, but from -400 to the head at 100 there are 500 s.
    window = 330;
    EXPECT_FLOAT_EQ(here->SeekTimeWindowBetweenScheduledTraffic(-400, window), -400) << "before the head";
    EXPECT_FLOAT_EQ(window, 500);
}

// The two flags select arrivals and departures, in that order. The count by type takes only
// entries that have an aircraft and have not started: type 0 goes to the first number, and the
// type 2 entry here to the second. The arrival and the last departure have no aircraft and are in
// neither.
TEST_F(AirportScheduleTest, CountsOverTheSchedule) {
    DepartureThenArrival();
    departure->AircraftId = 3;
    Entry* later = here->AddScheduledTraffic(&out, 600, 700, 2);
    later->AircraftId = 4;
    here->AddScheduledTraffic(&out, 800, 900, 2);  // no aircraft yet
    EXPECT_EQ(here->NumScheduledTraffic(), 4);
    EXPECT_EQ(here->GetNumScheduledTraffic(250.0f), 3) << "not yet ended";
    EXPECT_EQ(here->GetNumScheduledTraffic(true, false), 1);
    EXPECT_EQ(here->GetNumScheduledTraffic(false, true), 3);
    EXPECT_EQ(here->GetNumScheduledTraffic(true, true), 4);
    int n0 = -1, n1 = -1;
    here->GetNumAircraftOfType(50, n0, n1);
    EXPECT_EQ(n0, 1);
    EXPECT_EQ(n1, 1);
    here->GetNumAircraftOfType(150, n0, n1);
    EXPECT_EQ(n0, 0) << "the first one has started";
    here->Reset();
    EXPECT_EQ(here->NumScheduledTraffic(), 0);
}

// Times are rounded for display only, so the gap comes from the exact values: 400.4 less 199.6 is
// 200.8 and prints as 201, though the printed times lie 200 apart. The start figure is the time
// left until the first entry, 400.4 less 50 giving 350, and the average wait is 0 while there is
// no gap to average.
TEST_F(AirportScheduleTest, TheDebugLineListsEachEntryWithItsGapInWholeSeconds) {
    engine::LogCapture log;
    here->DebugLogTrafficSchedule(0);
    EXPECT_TRUE(log.entries().empty()) << "nothing for an empty schedule";
    here->AddScheduledTraffic(&in, 400.4f, 500, 0);
    EXPECT_EQ(here->DescribeTrafficSchedule(50), "Here | N:1 | Start:350 | A:[400  500]  | Avg Wait:0");
    here->AddScheduledTraffic(&out, 100, 199.6f, 0);
    here->DebugLogTrafficSchedule(50);
    EXPECT_TRUE(log.Contains("Here | N:2 | Start:50 | D:[100  200] (201) A:[400  500]  | Avg Wait:201"));
}

}  // namespace
