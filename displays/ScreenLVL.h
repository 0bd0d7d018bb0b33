// The mission's progress in three rows: titles once, values every frame.
#pragma once
#include <vector>

#include "displays/ScreenCockpit.h"
#include "engine/core/Fields.h"
#include "engine/ui/UILabel.h"

class MissionsManager;

class ScreenLVL : public ScreenCockpit {
public:
    std::vector<engine::Ref<engine::UILabel>> ProgressDescrLabels, ProgressValLabels;  // three rows each

    template <class V>
    void Fields(V& v) {
        v("ProgressDescrLabels", ProgressDescrLabels);
        v("ProgressValLabels", ProgressValLabels);
    }

    void ExplicitInit(PhysSystem* body) override;
    void Update() override;

private:
    engine::Ref<MissionsManager> missionsMng;
};
