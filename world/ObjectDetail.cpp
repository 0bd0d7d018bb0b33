#include "world/ObjectDetail.h"

ENGINE_COMPONENT(ObjectDetail);

void ObjectDetail::LevelLOD::ShowHide(bool show) const {
    for (const auto& r : Renderers)
        if (engine::Renderer* renderer = r.get()) renderer->SetEnabled(show);
}

void ObjectDetail::UseLOD(int levelLOD) {
    if (UniqueLODForAll == SingleSetHidden) {
        if (!LevelsLOD.empty()) LevelsLOD[0].ShowHide(true);
        UniqueLODForAll = SingleSetShown;
        return;
    }
    if (UniqueLODForAll != SetsPerLevel) return;
    // From the last set to the first: a renderer shared by two sets follows the more detailed one.
    for (int i = static_cast<int>(LevelsLOD.size()) - 1; i >= 0; --i) LevelsLOD[i].ShowHide(i == levelLOD);
}

void ObjectDetail::Hide() {
    for (const LevelLOD& level : LevelsLOD) level.ShowHide(false);
    if (UniqueLODForAll == SingleSetShown) UniqueLODForAll = SingleSetHidden;
}
