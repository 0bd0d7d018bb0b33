/*
 * Starts up to two effects from the manager's table on a wreck and works out how long their
 * particles need it. TriggerDamagedEffect checks the fuel, attaches the effect, sets up its
 * particle systems and sound, and pushes timePermitRemove forward; RefreshStatus then ignores the
 * height limit until that time. The manager must have added the part first, since the fuel is
 * looked up by the InitialParentMsObjUniqueId it sets.
 */
#include "flight/DamagedPartEx.h"

#include <algorithm>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/render/Mesh.h"
#include "engine/render/ParticleSystem.h"
#include "engine/text/Format.h"
#include "flight/DamagedPartsManager.h"
#include "flight/FuelSystem.h"
#include "foundation/CommonSFXManager.h"
#include "foundation/Useful.h"
#include "missions/Mission.h"
#include "world/WorldContainer.h"

using namespace engine;

ENGINE_COMPONENT(DamagedPartEx);

void DamagedPartEx::TriggerDamagedEffects() {
    TriggerDamagedEffect(IdxDamagedEffect);
    TriggerDamagedEffect(IdxSecDamagedEffect);
}

int DamagedPartEx::RefreshStatus(float dt, float minY) {
    // Below the world while its effects still play (a burning wreck sunk in the sea) it stays.
    if (Time::time() < timePermitRemove) minY = std::numeric_limits<float>::lowest();
    return DamagedPart::RefreshStatus(dt, minY);
}

void DamagedPartEx::TriggerDamagedEffect(int& index) {
    DamagedPartsManager* manager = Useful::UseDamagedPartsMng.get();
    if (index < 0 || !manager || index >= static_cast<int>(manager->DamagedEffects.size())) return;
    const DamagedEffect effect = manager->DamagedEffects[index];
    // Used up before the fuel check, so an effect refused for low fuel is not tried again. Without
    // a manager the index is kept.
    index = -1;

    float duration = effect.MaxDuration;
    if (effect.MinFuelQtyNormalized > 0) {
        Mission* mission = Useful::UseCrtMission();
        FuelSystem* fuel =
            mission ? mission->GetComponentOfMissionObject<FuelSystem>(InitialParentMsObjUniqueId) : nullptr;
        if (fuel) {
            float quantity = fuel->CrtQuantityNormalized();
            if (quantity < effect.MinFuelQtyNormalized) return;
            // More fuel burns longer: with a minimum of 0.2, durations of 10 to 30 s and a
            // quantity of 0.6, the factor is 0.5 and the effect lasts 20 s. Without a fuel system
            // it lasts MaxDuration.
            if (effect.MinDuration > 0)
                duration = Mathf::Lerp(effect.MinDuration, effect.MaxDuration,
                                       Mathf::InverseLerp(effect.MinFuelQtyNormalized, 1, quantity));
        }
    }

    GameObject* fx = effect.AttachDamagedEffect(transform(), false);
    if (!fx) return;
    std::vector<ParticleSystem*> systems = fx->GetComponentsInChildren<ParticleSystem>(true);
    if (!systems.empty()) {
        Transform* space = Useful::UseWorldContainer ? Useful::UseWorldContainer->transform() : nullptr;
        float longestLife = 0;
        for (ParticleSystem* ps : systems) {
            // The world container moves with the floating origin: the smoke already out moves with it.
            if (space) {
                ps->main.simulationSpace = ParticleSimulationSpace::Custom;
                ps->main.customSimulationSpace = space;
            }
            if (duration > 0) ps->main.duration = duration;
            if (effect.StartDelay > 0) ps->main.startDelay += effect.StartDelay;
            longestLife = std::max(longestLife, ps->main.startLifetime.constantMax);
        }
        for (ParticleSystem* ps : systems) ps->Play(false);
        // The maximum keeps a short second effect from cutting the first one's time. Started at
        // 100 s with a delay of 2, a duration of 20 and particles living 5 s, it holds until 127
        // s.
        timePermitRemove =
            std::max(timePermitRemove, Time::time() + effect.StartDelay + duration + longestLife);
    }
    if (!effect.SFXParams.empty())
        if (CommonSFXManager* sfx = Useful::UseSFXManager.get()) {
            // Only the looped sound is given the delay and the duration.
            if (effect.SFXIsLooped)
                sfx->PlayLoopedSoundEffect(
                    Format("{0} {1} {2}", effect.SFXParams, effect.StartDelay, duration), fx);
            else
                sfx->PlaySoundEffect(effect.SFXParams, fx, Vector3::zero);
        }
}
