// One scripted answer of an advertising network to a start, a load or a show: what happens, in order,
// and when (at once, some frames later, or from a thread of its own).
#pragma once
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace engine {

struct AdAnswer {
    enum class Event {
        Succeeds,   // a start or a load
        Fails,      // a start, load or show, with Error
        Nothing,    // a load that reports neither an advert nor an error (first network)
        Opens,      // a show begins
        Clicks,     // the player taps the advert
        Completes,  // watched to the end and closed
        IsSkipped,  // closed before the end
        Rewards,    // the reward callback of a rewarded advert (first network)
    };

    std::vector<Event> Events;
    std::string Error;  // the error's name, for Fails
    int Frames = 0;     // frames after the call; 0: within the call
    // At once from a thread of its own (Frames not used), which the network joins when asked or at its end.
    bool OnThread = false;

    static AdAnswer Of(std::initializer_list<Event> events, std::string error = {}) {
        AdAnswer a;
        a.Events = events;
        a.Error = std::move(error);
        return a;
    }
    static AdAnswer Succeed() { return Of({Event::Succeeds}); }
    static AdAnswer Fail(std::string error) { return Of({Event::Fails}, std::move(error)); }
    static AdAnswer Show(std::initializer_list<Event> events) { return Of(events); }
    static AdAnswer ShowFails(std::string error) {
        return Of({Event::Opens, Event::Fails}, std::move(error));
    }

    AdAnswer AfterFrames(int frames) const {
        AdAnswer a = *this;
        a.Frames = frames;
        return a;
    }
    AdAnswer FromThread() const {
        AdAnswer a = *this;
        a.OnThread = true;
        return a;
    }
    bool Has(Event e) const {
        for (Event x : Events)
            if (x == e) return true;
        return false;
    }
};

}  // namespace engine
