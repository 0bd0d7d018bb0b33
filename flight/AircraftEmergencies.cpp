// Cockpit warnings of the player's aircraft: stall, bank angle, sink rate, the look-ahead probe for
// terrain, obstacles and traffic, gear and flap over-speed, over-speed vibration, and the height
// call-outs on a gear-down descent.
#include <cmath>

#include "displays/WarningsDisplay.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "flight/AircraftPhysics.h"
#include "foundation/Useful.h"

using namespace engine;

namespace {

using W = WarningsDisplay::WarnType;

constexpr int Number(W w) {
    return static_cast<int>(w);
}

constexpr float kCallOutMaxBank = 0.5235988f;  // 30 degrees

}  // namespace

// Stall and bank are tested on each call, with stall taking precedence. The other checks run when
// the timer expires, and the height call-outs need dt on each call.
void AircraftPhysics::CheckForEmergencies(float dt) {
    if (IsMostlyDestroyed || !IsCrtControllable()) return;

    if (IsStallingHighAbove())
        SendWarningEventMessage(Number(W::Stall));
    else if (std::fabs(RollAngle) >= WarnBankAngle)
        SendWarningEventMessage(Number(W::BankAngle));

    checkForEmergenciesTimer -= dt;
    if (checkForEmergenciesTimer <= 0) {
        // Must be reset before CheckImpactAhead, which shortens it to 30 percent after a near hit.
        // Resetting it afterwards would undo that.
        checkForEmergenciesTimer = CheckForEmergencyRepeatTime;
        const float velo = Velo();
        if (velo > 0.1f) {
            const Vector3 u = VeloNorm();
            if (u.y < -warnSinkRateCosine && Velocity().y < -30) SendWarningEventMessage(Number(W::SinkRate));
            float straight = Vector3::Dot(u, transform()->forward());
            // Below 0.95 the aircraft moves more than about 18 degrees off its nose, so the cast
            // starts from the centre probe point instead of the next in turn.
            if (straight < 0.95f) crtLocatorCheckImpact = IndexCenterLocCheckImpacts;
            LastCheckedDist = CheckImpactAhead(u, straight < 0);
            if (groundDist > 3) {
                if (GearDown && ForwardSpeed() > GearUpWarningSpeed && !GearDamagedShortcut())
                    SendWarningEventMessage(Number(W::GearSpeedExceeded));
                if (flapsIndex > 0 && ForwardSpeed() > FlapsWarningSpeed && !FlapsDamagedShortcut())
                    SendWarningEventMessage(Number(W::FlapsSpeedExceeded));
            }
        }
        if (VibrationFactor() > 0) SendWarningEventMessage(Number(W::SpeedCritical));
    }
    CheckMinimums(dt);
}

// Casts from one probe point per call and returns the distance found, or the full probe length
// when nothing is hit. Successive calls work through the points, so a narrow obstacle may be seen
// only after several checks.
float AircraftPhysics::CheckImpactAhead(const Vector3& u, bool movingBackwards) {
    const float velo = Velo();
    const float warnTime = Useful::CollisionWarnTime;
    const float lookAhead = warnTime * 1.2f * velo;
    // The cast may reach further than the warning range. With a warning time of 5 s, 100 m/s and a
    // standard distance of 1000 m, a hit at 700 m is returned without a warning, which needs 500 m
    // or less.
    const float probeLength = std::max(lookAhead, CheckStandardDistance);
    const int count = static_cast<int>(LocatorsCheckImpacts.size());
    // Without probe points there is nothing to cast from: the path counts as clear.
    if (count == 0 || velo <= 0) return probeLength;

    // The double modulo also brings a negative index into range: -1 with 4 points gives 3.
    const int index = ((crtLocatorCheckImpact % count) + count) % count;
    const Vector4& loc = LocatorsCheckImpacts[index];
    crtLocatorCheckImpact = (index + 1) % count;
    Transform* self = transform();
    Vector3 origin = self->TransformPoint(Vector3(loc.x, loc.y, loc.z));
    if (movingBackwards) origin -= self->forward() * (1.5f * Length);

    RaycastHit hit;
    if (!Physics::SphereCast(origin, loc.w, u, hit, probeLength, layerMaskFull,
                             QueryTriggerInteraction::Ignore))
        return probeLength;

    const float d = hit.distance;
    if (d <= lookAhead && groundDist > 3 && d / velo <= warnTime) {
        const int layer = hit.collider ? hit.collider->gameObject()->layer() : -1;
        const float timeToImpact = d / velo;
        if (layer >= 0 && layer == Layers::NameToLayer("Terrains")) {
            // Gear down and low or slow is a normal landing, so terrain stays silent then. PullUp
            // replaces Terrain in the last 40 percent of the warning time.
            if (!GearDown || (groundDist > 10 && velo > FullLiftSpeed))
                SendWarningEventMessage(Number(timeToImpact < 0.4f * warnTime ? W::PullUp : W::Terrain));
        } else if (layer >= 0 && layer == Layers::NameToLayer("Structures")) {
            if (!GearDown || (groundDist > 20 && velo > GearUpWarningSpeed))
                SendWarningEventMessage(Number(W::Warning));
        } else if (layer >= 0 &&
                   (layer == Layers::NameToLayer("Aircraft") || layer == Layers::NameToLayer("Vehicles"))) {
            // Traffic whose velocity points partly along the own path gives no warning; a hit
            // without a rigidbody does.
            bool movingAway = hit.rigidbody && Vector3::Dot(u, hit.rigidbody->velocity()) > 1e-6f;
            if (!movingAway) SendWarningEventMessage(Number(W::Warning));
        } else if (layer >= 0 && layer == waterLayer) {
            if (!IsSeaPlane || ForwardSpeed() > FullLiftSpeed) SendWarningEventMessage(Number(W::PullUp));
        } else {
            SendWarningEventMessage(Number(W::Warning));
        }
        // Something is close: look again sooner.
        checkForEmergenciesTimer *= 0.3f;
    }
    return d;
}

// Runs on each call, because the call-out timer counts down here. With the gear up or within 1 m
// of the ground the timer stands still.
void AircraftPhysics::CheckMinimums(float dt) {
    if (!GearDown || groundDist <= 1) return;
    if (Velocity().y < 0 && std::fabs(RollAngle) < kCallOutMaxBank && !GearDamagedShortcut()) {
        const float feet = groundDist * Useful::MtoFT;
        const int top = static_cast<int>(Minimums.size()) - 1;
        if (feet <= Minimums[top]) {
            // Above 50 ft the bands from 100 ft up, else those up to 100 ft.
            const bool high = feet > Minimums[4];
            // Minimums must ascend, since the first threshold not below the height wins: 80 ft
            // falls into the 100 ft band, index 5.
            const int first = high ? 5 : 0, last = high ? top : 5;
            int band = last;
            for (int k = first; k <= last; ++k)
                if (feet <= Minimums[k]) {
                    band = k;
                    break;
                }
            // A band already called is not repeated until another has been called in between.
            if (band != lastMinimumCall) {
                if (prevMinimum < band) {
                    // Came up into a higher band, or is new below the top: wait before calling it.
                    timerMinimumCalls = band < 5 ? 0.5f : 1.0f;
                } else if (timerMinimumCalls <= 0) {
                    // If the timer is still running when a lower band is entered, the band is only
                    // remembered, and the call follows once the timer runs out, provided the
                    // aircraft is still in it.
                    SendWarningEventMessage(WarningsDisplay::FirstMinimumsNumber + band);
                    lastMinimumCall = band;
                    timerMinimumCalls = band < 5 ? TimeMinimumCalls : 2 * TimeMinimumCalls;
                }
                prevMinimum = band;
            }
        }
    }
    if (timerMinimumCalls > 0) timerMinimumCalls -= dt;
}
