// A detail object that keeps all its versions in one object and shows one set of renderers at a time (or
// one set for every level), so that switching detail is switching renderers on and off.
#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Fields.h"
#include "engine/render/Renderer.h"

class ObjectDetail : public engine::Behaviour {
public:
    struct LevelLOD {
        std::vector<engine::Ref<engine::Renderer>> Renderers;

        template <class V>
        void Fields(V& v) {
            v("Renderers", Renderers);
        }

        // Enables or disables every renderer of the set.
        void ShowHide(bool show) const;
    };

    // The single set of UniqueLODForAll.
    static constexpr int SetsPerLevel = 0;
    static constexpr int SingleSetHidden = -1;
    static constexpr int SingleSetShown = 1;

    // Authored.
    std::vector<LevelLOD> LevelsLOD;
    int UniqueLODForAll = SetsPerLevel;  // or a single set for all levels, hidden (-1) or shown (1)

    template <class V>
    void Fields(V& v) {
        v("LevelsLOD", LevelsLOD);
        v("UniqueLODForAll", UniqueLODForAll);
    }

    // Shows the set of that level (0 most detailed), or the single set once.
    void UseLOD(int levelLOD);
    // Every set off; a shown single set counts as hidden again.
    void Hide();
};
