/*
 * Turns each engine's spool into power, propeller speed and exhaust temperature, and draws them on
 * labels and needles. ExplicitInit has to run first: it takes the ambient temperature, the
 * inverses of the full scales and a starting temperature for the engines that have gauges. After
 * that Update goes through Refresh, where Read works out a Reading without changing any state and
 * ShowEngine draws it. Two things carry over between frames: the blended temperature, and the
 * colour of the power label, which records how the engine was last drawn.
 */
#include "displays/ScreenECAM.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/math/Mathf.h"
#include "flight/AircraftPhysics.h"
#include "foundation/Useful.h"
#include "world/TimeWeatherManager.h"

using engine::Mathf;

ENGINE_COMPONENT(ScreenECAM);

namespace {

// Before any weather runs, the gauges start from a mild day.
constexpr float DefaultAmbientTemperature = 15;

// A full scale below one is a percentage or unset, never a divisor.
float InverseOfFull(float full) {
    // A result of 0 holds the needle's share at 0, so a gauge without a usable full scale rests at
    // its starting angle. The default 884 rpm gives about 0.00113, which turns 442 rpm into a
    // share of 0.5.
    return full >= 1 ? 1 / full : 0;
}

void Show(engine::Component* c, bool on) {
    if (c && c->gameObject()->activeSelf() != on) c->gameObject()->SetActive(on);
}

void SetAngleZ(engine::Transform* t, float angle) {
    if (t) t->SetLocalEulerAngles({0, 0, angle});
}

}  // namespace

bool ScreenECAM::SuitsBody(PhysSystem* body) const {
    return dynamic_cast<AircraftPhysics*>(body) != nullptr;
}

void ScreenECAM::ExplicitInit(PhysSystem* body) {
    ScreenCockpit::ExplicitInit(body);
    aircraft = dynamic_cast<AircraftPhysics*>(body);
    const TimeWeatherManager* weather = Useful::UseTimeWeatherMng.get();
    ambientTemperature = weather ? weather->AmbientTemperature() : DefaultAmbientTemperature;
    powerFullInv = InverseOfFull(PowerFull);
    nprpmFullInv = InverseOfFull(NPRPMFull);
    if (!aircraft) return;
    // Without this start a running engine would creep up from 0: at the default 0.0008 of the gap
    // per frame, the blend in ShowEngine needs about 1250 frames to close 63 percent of it.
    for (size_t i = 0; i < ShownEngines(); ++i) {
        const AircraftPhysics::EnginePropFan& e = aircraft->Engines[i];
        const float spool = e.GetThrottleLerp(aircraft->EngineIdleRPM, aircraft->EngineFullRPM);
        // An engine below idle starts from the idle temperature: it has been running.
        EnginesDispPrms[i].CrtTemperature =
            e.RPM != 0 ? Mathf::Lerp(IdleTemperature, FullTemperature, spool) : ambientTemperature;
    }
}

size_t ScreenECAM::ShownEngines() const {
    return aircraft ? std::min(aircraft->Engines.size(), EnginesDispPrms.size()) : 0;
}

ScreenECAM::Reading ScreenECAM::Read(float spool, bool running) const {
    Reading r;
    r.Running = running;
    r.TargetTemperature = ambientTemperature;
    // A stopped engine keeps zero power and rpm and aims only for the ambient temperature, so it
    // cools down.
    if (!running) return r;
    const float L = spool;
    // In percentage mode a spool of 0.4 reads as 40, with the needle at 0.4 of its travel. Below
    // idle L * 100 is negative, so PowerAsZero makes the label print 0 and the share stays at 0.
    if (PowerFull < 1) {
        r.PowerShare = L > 0 ? L : 0;
        r.Power = L * 100;
        r.PowerAsZero = L <= 0;
    } else {
        r.Power = L >= 0 ? Mathf::Lerp(PowerIdle, PowerFull, L) : Mathf::Lerp(0, PowerIdle, -L);
        r.PowerShare = r.Power * powerFullInv;
    }
    if (L >= 0) {
        r.TargetTemperature = Mathf::Lerp(IdleTemperature, FullTemperature, L);
        r.NPRPM = Mathf::Lerp(NPRPMIdle, NPRPMFull, L);
    } else {
        r.TargetTemperature = Mathf::Lerp(ambientTemperature, IdleTemperature, -L);
        r.NPRPM = Mathf::Lerp(0, NPRPMIdle, -L);
    }
    return r;
}

void ScreenECAM::Update() {
    if (initialized != StateReady || !aircraft) return;
    Refresh();
}

void ScreenECAM::Refresh() {
    // The index is unsigned, so it is tested before it is decremented; the body sees the last
    // engine down to engine 0, and nothing when there are none.
    for (size_t i = ShownEngines(); i-- > 0;) {
        const AircraftPhysics::EnginePropFan& e = aircraft->Engines[i];
        const bool running = e.RPM != 0;
        ShowEngine(EnginesDispPrms[i],
                   Read(e.GetThrottleLerp(aircraft->EngineIdleRPM, aircraft->EngineFullRPM), running));
    }
    if (Flaps) SetAngleZ(Flaps.get(), -(aircraft->FlapsPosition * aircraft->FlapsMaxAngle));
}

void ScreenECAM::ShowEngine(EngineDisplayParams& d, const Reading& r) {
    engine::StringBuilder& b = Builder();
    // With DiffVisWhenOff unset a stopped engine is not greyed: it prints 0 for power and rpm and
    // its current temperature.
    const bool greyed = !r.Running && DiffVisWhenOff;
    if (greyed) {
        for (engine::UILabel* label : {d.PowerLabel.get(), d.TempLabel.get(), d.NPRPMLabel.get()}) {
            b.Clear().Append("XX");
            SetLabelFromBuilder(label);
        }
    } else {
        b.Clear();
        if (r.Running && !r.PowerAsZero)
            b.Append(r.Power, "F0");
        else
            b.Append("0");
        SetLabelFromBuilder(d.PowerLabel.get());
        // The label shows the temperature before this frame's blend.
        b.Clear().Append(d.CrtTemperature, "F0");
        SetLabelFromBuilder(d.TempLabel.get());
        b.Clear();
        if (r.Running)
            b.Append(r.NPRPM, "F0");
        else
            b.Append("0");
        SetLabelFromBuilder(d.NPRPMLabel.get());
    }

    // The idle angle belongs to a share of 0, not to idle power: with 100 idle and 1000 full, an
    // idling engine already stands at 0.1 of the travel.
    SetAngleZ(d.PowerNeedle.get(), Mathf::Lerp(PowerNeedleIdleAngle, PowerNeedleFullAngle, r.PowerShare));
    // The blend runs even while the labels read XX, so a stopped engine goes on cooling and
    // restarts from the temperature it has reached.
    d.CrtTemperature = Mathf::Lerp(d.CrtTemperature, r.TargetTemperature, LerpTemperature);
    // The dial starts at ambient: with 15 ambient and 1064 full, 472 gives 457 / 1049, about 0.44
    // of the travel.
    SetAngleZ(d.TempNeedle.get(),
              Mathf::Lerp(TempNeedleMinAngle, TempNeedleMaxAngle,
                          Mathf::InverseLerp(ambientTemperature, FullTemperature, d.CrtTemperature)));
    SetAngleZ(d.NPRPMNeedle.get(),
              Mathf::Lerp(NPRMPNeedleMinAngle, NPRMPNeedleMaxAngle, r.NPRPM * nprpmFullInv));

    if (!DiffVisWhenOff || !d.PowerLabel) return;
    const engine::Color& wanted = r.Running ? ONColor : OFFColor;
    // The power label's colour is the record of the last drawn state, so the rest runs only on a
    // change. This needs ONColor and OFFColor to differ, and nothing else may recolour that label.
    if (d.PowerLabel->color == wanted) return;
    for (engine::UILabel* label : {d.PowerLabel.get(), d.TempLabel.get(), d.NPRPMLabel.get()})
        if (label) label->color = wanted;
    Show(d.PowerNeedle.get(), r.Running);
    Show(d.TempNeedle.get(), r.Running);
    Show(d.NPRPMNeedle.get(), r.Running);
    Show(d.PowerBackDial.get(), r.Running);
}
