/*
 * Holds the traffic densities of the current mission and the list of signal emitters with their
 * found states. PrepBeforeMission copies the densities and Clear resets them, while the emitters
 * are untouched by both. Found states of permanent emitters go through the settings store:
 * SetFound writes them and LoadSignalsFound reads them back.
 */
#include "ai/TrafficManager.h"

#include "engine/core/Log.h"
#include "engine/store/Settings.h"
#include "engine/text/Format.h"
#include "foundation/Useful.h"
#include "missions/Mission.h"

ENGINE_COMPONENT(TrafficManager);

void TrafficManager::Awake() {
    Useful::UseTrafficManager = this;
}

void TrafficManager::PrepBeforeMission(Mission* mission) {
    // A null mission counts as one without traffic.
    airTrafficDensity = mission ? mission->AirTrafficDensity : 0;
    airParkingDensity = mission ? mission->AirParkingDensity : 0;
}

void TrafficManager::Clear() {
    airTrafficDensity = 0;
    airParkingDensity = 0;
}

void TrafficManager::PostMissionSanityCheck() {}

// ---- Signal emitters.

engine::Vector3 TrafficManager::SignalEmitter::Position() const {
    const engine::Transform* t = Source.get();
    return t ? t->position() : engine::Vector3::zero;
}

std::string TrafficManager::SignalEmitter::GetNumString() const {
    return engine::Format("#{0:00}", Num);
}

// The key is built from the number alone, so permanent emitters need distinct numbers to keep
// separate states.
std::string TrafficManager::SignalEmitter::FoundKey() const {
    return engine::Format("SignalFound{0}", Num);
}

void TrafficManager::SignalEmitter::SetFound(bool found, TrafficManager* /*manager*/) {
    Found = found;
    // Other emitters keep their state in memory only.
    if (!Permanent) return;
    // An absent key reads as not found in LoadSignalsFound, so the key is deleted instead of
    // storing 0.
    if (found)
        engine::Settings::SetInt(FoundKey(), 1);
    else
        engine::Settings::DeleteKey(FoundKey());
}

void TrafficManager::LoadSignalsFound() {
    for (SignalEmitter& e : SignalEmitters)
        if (e.Permanent) e.Found = engine::Settings::GetInt(e.FoundKey(), 0) != 0;
}

int TrafficManager::GetFirstInterestingSignalEmitter() const {
    for (size_t i = 0; i < SignalEmitters.size(); ++i)
        if (!SignalEmitters[i].Found) return static_cast<int>(i);
    return SignalEmitters.empty() ? -1 : 0;
}

int TrafficManager::FillArraySignalEmitters(int mid, std::vector<int>& rows, int half) const {
    const int count = static_cast<int>(SignalEmitters.size());
    if (mid < 0 || mid >= count) {
        engine::Log::Debug("TrafficManager: Signal not found in the list!");
        return -1;
    }
    rows.assign(static_cast<size_t>(2 * half + 1), -1);
    for (int r = 0; r < 2 * half + 1; ++r) {
        // With 5 emitters, mid 1 and half 2, the rows become -1, 0, 1, 2, 3: the first lies before
        // the list and stays empty.
        const int idx = mid - half + r;
        rows[static_cast<size_t>(r)] = idx >= 0 && idx < count ? idx : -1;
    }
    return mid;
}
