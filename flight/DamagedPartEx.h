// A wreck part of a traffic item that carries smoke, fire and sound from the damaged parts manager's
// effects table, and stays in the world while they play.
#pragma once
#include "flight/DamagedPart.h"

class DamagedPartEx : public DamagedPart {
public:
    int IdxDamagedEffect = -1;  // into DamagedPartsManager::DamagedEffects; -1 none or used
    int IdxSecDamagedEffect = -1;

    template <class V>
    void Fields(V& v) {
        DamagedPart::Fields(v);
        v("IdxDamagedEffect", IdxDamagedEffect);
        v("IdxSecDamagedEffect", IdxSecDamagedEffect);
    }

    // The main and the secondary effect, each once.
    void TriggerDamagedEffects() override;
    int RefreshStatus(float dt, float minY) override;
    float TimePermitRemove() const { return timePermitRemove; }

private:
    void TriggerDamagedEffect(int& index);

    float timePermitRemove = 0;  // engine time before which being below the world does not remove it
};
