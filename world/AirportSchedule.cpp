// The airport's traffic schedule: a time-ordered list of departures and arrivals that the traffic system
// fills, searches for free windows, delays and empties; the airport only stores and answers.
#include <algorithm>
#include <limits>

#include "engine/core/Log.h"
#include "engine/text/Format.h"
#include "world/Airport.h"
#include "world/Runway.h"

using namespace engine;

namespace {

using Entry = Airport::ScheduledTraffic;

// A run grows by one of its kind: departures count down from -1, arrivals up from 1.
int Extend(int run, bool departure) {
    // A change of kind starts a new run: Extend(-2, true) gives -3, while Extend(3, true) gives
    // -1.
    if (departure) return run < 0 ? run - 1 : -1;
    return run > 0 ? run + 1 : 1;
}

}  // namespace

// ---- Entries.

bool Airport::ScheduledTraffic::IsInbound() const {
    // Without a route the entry counts as an arrival, and IsOutbound answers false to match.
    if (!Route) return true;
    Runway* dest = Route->DestRunway.get();
    return dest && dest->GetAirport() == Airport;
}

// Not the exact opposite of IsInbound once there is a route: each looks at its own runway, so a
// route that starts and ends here is both, and one whose runways are both unset is neither.
bool Airport::ScheduledTraffic::IsOutbound() const {
    if (!Route) return false;
    Runway* start = Route->StartRunway.get();
    return start && start->GetAirport() == Airport;
}

// Shifts the slot without changing its length and without looking at the neighbours;
// TryDelayScheduledTraffic makes that test first.
void Airport::ScheduledTraffic::Delay(float delayTime) {
    StartTime += delayTime;
    EndTime += delayTime;
    TotalDelay += delayTime;
}

// ---- The list.

std::list<Entry>::iterator Airport::FindEntry(const Entry* st) {
    // Entries are identified by address, not by content, and st is not dereferenced, so null or an
    // entry of another airport simply gives end().
    return std::find_if(trafficSchedule.begin(), trafficSchedule.end(),
                        [st](const Entry& e) { return &e == st; });
}

std::list<Entry>::const_iterator Airport::FindEntry(const Entry* st) const {
    return std::find_if(trafficSchedule.begin(), trafficSchedule.end(),
                        [st](const Entry& e) { return &e == st; });
}

// The pair at the other airport must not keep pointing at an entry that is gone.
void Airport::EraseEntry(std::list<Entry>::iterator it) {
    // The back link is cleared only if it still points here, since the pair may have been tied to
    // another entry. This has to happen before the erase, which destroys the Pair field being
    // read.
    if (it->Pair && it->Pair->Pair == &*it) it->Pair->Pair = nullptr;
    trafficSchedule.erase(it);
}

// Walks back from the tail to the last entry that ends before startTime and inserts behind it.
// With slots 10-20 and 40-50, a start of 30 lands between them. Overlap is not tested here;
// CanAddScheduledTraffic answers that. The returned address stays valid until the entry is erased,
// because std::list does not move its nodes, and the Pair links and FindEntry depend on this.
Entry* Airport::AddScheduledTraffic(const TrafficManager::RouteMovableItem* route, float startTime,
                                    float endTime, int aircraftType) {
    auto at = trafficSchedule.end();
    while (at != trafficSchedule.begin()) {
        auto before = std::prev(at);
        if (before->EndTime < startTime) break;
        at = before;
    }
    // No entry ends before the start: at the head.
    Entry e;
    e.Airport = this;
    if (route) e.Route = *route;
    e.StartTime = startTime;
    e.EndTime = endTime;
    e.AircraftType = aircraftType;
    return &*trafficSchedule.insert(at, e);
}

void Airport::RemScheduledTraffic(Entry* st) {
    auto it = FindEntry(st);
    if (it != trafficSchedule.end()) EraseEntry(it);
}

void Airport::RemScheduledTraffic(int aircraftId, bool remPairAlso) {
    auto it = std::find_if(trafficSchedule.begin(), trafficSchedule.end(),
                           [aircraftId](const Entry& e) { return e.AircraftId == aircraftId; });
    if (it == trafficSchedule.end()) return;
    // The pair goes first, through its own airport. If it points back here, its removal also
    // clears it->Pair, so EraseEntry below has no link left to follow. Erasing from a std::list
    // leaves other iterators valid, so `it` survives even when both entries are in this list.
    if (remPairAlso && it->Pair && it->Pair->Airport) it->Pair->Airport->RemScheduledTraffic(it->Pair);
    EraseEntry(it);
}

Entry* Airport::HasScheduledTrafficFor(int aircraftId) {
    for (Entry& e : trafficSchedule)
        if (e.AircraftId == aircraftId) return &e;
    return nullptr;
}

// Counts slots that have not ended yet, so one in progress at timeNow is included.
int Airport::GetNumScheduledTraffic(float timeNow) const {
    return static_cast<int>(std::count_if(trafficSchedule.begin(), trafficSchedule.end(),
                                          [timeNow](const Entry& e) { return e.EndTime >= timeNow; }));
}

int Airport::GetNumScheduledTraffic(bool inbound, bool outbound) const {
    int n = 0;
    // Whatever is not inbound is counted as outbound here, without asking IsOutbound, so with both
    // flags set the result is the size of the list.
    for (const Entry& e : trafficSchedule) n += e.IsInbound() ? (inbound ? 1 : 0) : (outbound ? 1 : 0);
    return n;
}

void Airport::GetNumAircraftOfType(float timeNow, int& numType0, int& numType1) const {
    numType0 = numType1 = 0;
    for (const Entry& e : trafficSchedule) {
        // Leaves only departures that have not started and have an aircraft: a negative id means
        // none is assigned. Below, each type other than 0 goes into numType1.
        if (e.StartTime < timeNow || e.IsInbound() || e.AircraftId < 0) continue;
        (e.AircraftType == 0 ? numType0 : numType1)++;
    }
}

Entry* Airport::GetFirstScheduledTraffic() {
    return trafficSchedule.empty() ? nullptr : &trafficSchedule.front();
}

Entry* Airport::GetLastScheduledTraffic() {
    return trafficSchedule.empty() ? nullptr : &trafficSchedule.back();
}

// ---- Windows.

int Airport::ScoreDepartArriveInTimeWindow(int before, int after) {
    // 0 counts as positive.
    if ((before < 0) == (after < 0)) return before + after;
    // Runs of opposite kinds do not cancel out: the longer one wins and a tie goes to `before`.
    // (-2, 3) gives 3, (-2, 2) gives -2, while (-1, -2) of one kind adds up to -3. The callers
    // negate the result, so departures around a window give a positive score.
    return std::abs(after) > std::abs(before) ? after : before;
}

// startTime and timeWindow work both ways: in, the wanted start and the length to exceed; out, the
// start and length found. The entry returned is the one before the window, or the one after it if
// the window lies ahead of the whole list. An empty list gives null and leaves startTime alone.
Entry* Airport::FindFirstTimeWindowInScheduledTraffic(float& startTime, float& timeWindow,
                                                      int& departArriveScore) {
    departArriveScore = 0;
    if (trafficSchedule.empty()) {
        timeWindow = OpenWindow;
        return nullptr;
    }
    const float wantedStart = startTime;
    // Seeded with the wanted start, so that a gap ahead of the first entry is measured from there.
    float prevEnd = wantedStart;
    int before = 0;
    Entry* prev = nullptr;
    Entry* result = nullptr;
    auto after = trafficSchedule.end();
    for (auto it = trafficSchedule.begin(); it != trafficSchedule.end() && !result; ++it) {
        Entry& e = *it;
        if (e.StartTime > wantedStart) {
            float gap = e.StartTime - prevEnd;
            if (gap > timeWindow) {
                if (!prev) {
                    timeWindow = gap;
                    result = &e;
                } else if (prevEnd >= wantedStart || !prev->IsOutbound()) {
                    // This may move the start earlier, to the end of an arrival that finished before it.
                    startTime = prevEnd;
                    timeWindow = gap;
                    result = prev;
                } else if (float gap2 = e.StartTime - wantedStart; gap2 > timeWindow) {
                    // After a departure that ended before the wanted start, only the part from the
                    // wanted start on counts. Departure ends at 80, start wanted at 100, next
                    // entry at 160: the window is 60 long and startTime stays 100. After an
                    // arrival it would be 80 long, from 80.
                    timeWindow = gap2;
                    result = prev;
                }
                if (result) after = it;
            }
            // Only entries that start after the wanted time and do not close a window enter the
            // run before it.
            if (!result) before = Extend(before, e.IsOutbound());
        }
        prevEnd = e.EndTime;
        prev = &e;
    }
    if (!result) {
        // No gap was long enough, so the window opens behind the last entry, but not earlier than
        // the wanted start.
        startTime = std::max(startTime, trafficSchedule.back().EndTime);
        timeWindow = OpenWindow;
        departArriveScore = -ScoreDepartArriveInTimeWindow(before, 0);
        return &trafficSchedule.back();
    }
    int afterRun = 0;
    bool kind = after->IsOutbound();
    for (auto it = after; it != trafficSchedule.end() && it->IsOutbound() == kind; ++it)
        afterRun = Extend(afterRun, kind);
    departArriveScore = -ScoreDepartArriveInTimeWindow(before, afterRun);
    return result;
}

// Scans back to the latest entry that starts at or before startTime and returns the space behind
// it, less timeGap at each end. stPrev stays null if there is no such entry. End can come out
// before Start when the neighbours are close, so the caller has to compare them.
Airport::TimeWindow Airport::FindClosestTimeWindow(float startTime, float endTime, float timeGap,
                                                   int& departArriveScore, Entry*& stPrev) {
    stPrev = nullptr;
    departArriveScore = 0;
    if (trafficSchedule.empty()) return {startTime - OpenWindow, endTime + OpenWindow};
    int afterRun = 0;
    Entry* later = nullptr;
    for (auto it = trafficSchedule.rbegin(); it != trafficSchedule.rend(); ++it) {
        Entry& e = *it;
        if (e.StartTime <= startTime) {
            TimeWindow w;
            w.Start = e.EndTime + timeGap;
            // With an entry ending at 20, the next starting at 100 and a timeGap of 5, the window
            // is 25 to 95.
            w.End = later ? later->StartTime - timeGap : w.Start + OpenWindow;
            stPrev = &e;
            int run = 0;
            bool arrival = e.IsInbound();
            for (auto b = it; b != trafficSchedule.rend() && b->IsInbound() == arrival; ++b)
                run = Extend(run, !arrival);
            departArriveScore = -ScoreDepartArriveInTimeWindow(run, afterRun);
            return w;
        }
        // The scan runs back in time and a change of kind restarts the run, so what remains is the
        // run directly behind the window: departure, arrival, arrival is met as 1, 2, -1.
        afterRun = Extend(afterRun, !e.IsInbound());
        later = &e;
    }
    departArriveScore = -ScoreDepartArriveInTimeWindow(0, afterRun);
    return {startTime - OpenWindow, trafficSchedule.front().StartTime - timeGap};
}

bool Airport::ShouldSpawnAircraftToScheduledTraffic(const Entry* st, float timeNow) const {
    if (!st || st->IsInbound()) return false;
    auto it = FindEntry(st);
    if (it == trafficSchedule.end()) return false;
    // An overdue departure spawns whatever stands before it. One that is not yet due waits while
    // the entry ahead of it is not outbound.
    if (st->StartTime < timeNow) return true;
    return it == trafficSchedule.begin() || std::prev(it)->IsOutbound();
}

bool Airport::TryDelayScheduledTraffic(Entry* st, float delayTime, bool delayPair) {
    auto it = FindEntry(st);
    if (it == trafficSchedule.end()) return false;
    auto next = std::next(it);
    // The last entry has nothing behind it, so its delay is not limited.
    float nextStart = next == trafficSchedule.end() ? std::numeric_limits<float>::max() : next->StartTime;
    if (!(nextStart > st->EndTime + delayTime)) return false;
    // The pair moves only after this entry is known to have room, and this entry only after the
    // pair has moved, so a refusal changes neither. Passing false stops the pair from calling back
    // here.
    if (delayPair && st->Pair) {
        Airport* other = st->Pair->Airport;
        if (!other || !other->TryDelayScheduledTraffic(st->Pair, delayTime, false)) return false;
    }
    st->Delay(delayTime);
    return true;
}

// Returns the shift that makes the slot fit: 0 if it fits as it is, positive for later, negative
// for earlier. -timeGap at the end is a plain step earlier for a slot that found no place, not an
// exact fit.
float Airport::CanAddScheduledTraffic(float startTime, float endTime, float timeGap) const {
    if (trafficSchedule.empty()) return 0;
    const Entry* later = nullptr;
    for (auto it = trafficSchedule.rbegin(); it != trafficSchedule.rend(); ++it) {
        float d1 = startTime - it->EndTime;
        if (d1 > 0) {
            if (!later) return d1 > timeGap ? 0 : timeGap - d1;
            float d2 = later->StartTime - endTime;
            if (d2 > 0) {
                if (d1 > timeGap && d2 > timeGap) return 0;
                // The gap is long enough but the slot sits badly in it, so it is moved to exactly
                // timeGap behind the earlier entry. Neighbours at 100 and 200, slot 105-150,
                // timeGap 20: d1 is 5, d2 is 50, the result is 15 and the slot becomes 120-165.
                if ((d1 - timeGap) + (d2 - timeGap) >= 0) return timeGap - d1;
            }
        }
        later = &*it;
    }
    float d0 = trafficSchedule.front().StartTime - endTime;
    if (d0 > 0) return d0 > timeGap ? 0 : d0 - timeGap;
    return -timeGap;
}

// Searches from the tail, so the latest gap longer than timeWindow wins, not the longest. The time
// ahead of the first entry is tried last. On success timeWindow becomes the length found; -1 means
// none and leaves it unchanged, also for an empty list.
float Airport::SeekTimeWindowBetweenScheduledTraffic(float timeNow, float& timeWindow) const {
    if (trafficSchedule.empty()) return -1;
    for (auto later = trafficSchedule.rbegin(); std::next(later) != trafficSchedule.rend(); ++later) {
        auto earlier = std::next(later);
        float gap = later->StartTime - earlier->EndTime;
        if (gap > timeWindow) {
            timeWindow = gap;
            return earlier->EndTime;
        }
    }
    float ahead = trafficSchedule.front().StartTime - timeNow;
    if (ahead > timeWindow) {
        timeWindow = ahead;
        return timeNow;
    }
    return -1;
}

std::string Airport::DescribeTrafficSchedule(float timeNow) const {
    if (trafficSchedule.empty()) return {};
    std::string text = NameAsIslandGrid + " | N:" + std::to_string(trafficSchedule.size());
    float gaps = 0;
    const Entry* prev = nullptr;
    for (const Entry& e : trafficSchedule) {
        if (!prev) {
            text += " | Start:" + FormatFloat(e.StartTime - timeNow, "F0") + " | ";
        } else {
            float gap = e.StartTime - prev->EndTime;
            gaps += gap;
            text += " (" + FormatFloat(gap, "F0") + ") ";
        }
        text += e.IsOutbound() ? "D:[" : "A:[";
        text += FormatFloat(e.StartTime, "F0") + "  " + FormatFloat(e.EndTime, "F0") + "]";
        prev = &e;
    }
    // n entries have n - 1 gaps between them. Slots 30-40 and 60-70 show a gap of 20, which is
    // also the mean; a single entry would divide by zero, hence the test.
    float mean = trafficSchedule.size() > 1 ? gaps / static_cast<float>(trafficSchedule.size() - 1) : 0;
    return text + "  | Avg Wait:" + FormatFloat(mean, "F0");
}

void Airport::DebugLogTrafficSchedule(float timeNow) const {
    if (trafficSchedule.empty()) return;
    Log::Debug(DescribeTrafficSchedule(timeNow));
}
