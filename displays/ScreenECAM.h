// The engine page: each engine's power, propeller RPM and exhaust temperature from how far it has spooled
// between idle and full, a stopped engine greyed with "XX", and the flaps.
#pragma once
#include <vector>

#include "displays/ScreenCockpit.h"
#include "engine/core/Fields.h"
#include "engine/core/Transform.h"
#include "engine/math/Color.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UISprite.h"

class AircraftPhysics;

class ScreenECAM : public ScreenCockpit {
public:
    // One engine's gauges, in engine order.
    struct EngineDisplayParams {
        engine::Ref<engine::Transform> PowerNeedle;
        engine::Ref<engine::UILabel> PowerLabel;
        engine::Ref<engine::UISprite> PowerBackDial;  // may be absent
        engine::Ref<engine::Transform> NPRPMNeedle;   // may be absent
        engine::Ref<engine::UILabel> NPRPMLabel;
        engine::Ref<engine::Transform> TempNeedle;
        engine::Ref<engine::UILabel> TempLabel;
        float CrtTemperature = 0;

        template <class V>
        void Fields(V& v) {
            v("PowerNeedle", PowerNeedle);
            v("PowerLabel", PowerLabel);
            v("PowerBackDial", PowerBackDial);
            v("NPRPMNeedle", NPRPMNeedle);
            v("NPRPMLabel", NPRPMLabel);
            v("TempNeedle", TempNeedle);
            v("TempLabel", TempLabel);
        }
    };

    // What one engine's gauges show this frame.
    struct Reading {
        float PowerShare = 0;  // of the power needle's travel
        float Power = 0;       // shown, or the percentage in percentage mode
        bool PowerAsZero = false;
        float NPRPM = 0;
        float TargetTemperature = 0;
        bool Running = false;
    };

    std::vector<EngineDisplayParams> EnginesDispPrms;
    float PowerNeedleIdleAngle = 0, PowerNeedleFullAngle = 0;
    float NPRMPNeedleMinAngle = 0, NPRMPNeedleMaxAngle = 0;
    float TempNeedleMinAngle = 0, TempNeedleMaxAngle = 0;
    float PowerIdle = 0, PowerFull = 0;  // PowerFull below 1: power shows as a percentage
    float NPRPMIdle = 625, NPRPMFull = 884;
    float IdleTemperature = 472, FullTemperature = 1064;
    float LerpTemperature = 0.0008f;  // of the gap, per frame
    bool DiffVisWhenOff = true;
    engine::Color ONColor = engine::Color::white;
    engine::Color OFFColor = engine::Color::gray;
    engine::Ref<engine::Transform> Flaps;  // may be absent

    template <class V>
    void Fields(V& v) {
        v("EnginesDispPrms", EnginesDispPrms);
        v("PowerNeedleIdleAngle", PowerNeedleIdleAngle);
        v("PowerNeedleFullAngle", PowerNeedleFullAngle);
        v("NPRMPNeedleMinAngle", NPRMPNeedleMinAngle);
        v("NPRMPNeedleMaxAngle", NPRMPNeedleMaxAngle);
        v("TempNeedleMinAngle", TempNeedleMinAngle);
        v("TempNeedleMaxAngle", TempNeedleMaxAngle);
        v("PowerIdle", PowerIdle);
        v("PowerFull", PowerFull);
        v("NPRPMIdle", NPRPMIdle);
        v("NPRPMFull", NPRPMFull);
        v("IdleTemperature", IdleTemperature);
        v("FullTemperature", FullTemperature);
        v("LerpTemperature", LerpTemperature);
        v("DiffVisWhenOff", DiffVisWhenOff);
        v("ONColor", ONColor);
        v("OFFColor", OFFColor);
        v("Flaps", Flaps);
    }

    void ExplicitInit(PhysSystem* body) override;
    bool SuitsBody(PhysSystem* body) const override;
    void Update() override;
    void Refresh();

    // The gauges of an engine at spool fraction L (0..1 from idle to full, below idle down from 0
    // toward -1), or of a stopped one.
    Reading Read(float spool, bool running) const;
    // The engines that have gauges: extra records stay untouched, missing ones are not shown.
    size_t ShownEngines() const;
    float AmbientTemperature() const { return ambientTemperature; }

private:
    void ShowEngine(EngineDisplayParams& d, const Reading& r);

    engine::Ref<AircraftPhysics> aircraft;
    float ambientTemperature = 0;
    float powerFullInv = 0, nprpmFullInv = 0;
};
