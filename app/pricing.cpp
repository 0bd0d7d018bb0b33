// Authoring: prices the unlocks and reward coins of the main scene's missions along the curves of a pricing
// template (default "Tools/Pricing") and prints what to write into the missions manager, with the balance
// of each reward tier after each level.
#include <cstdio>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/Resources.h"
#include "engine/data/SceneManager.h"
#include "foundation/Useful.h"
#include "missions/Mission.h"
#include "missions/MissionsManager.h"
#include "missions/UnlocksPricing.h"

int main(int argc, char** argv) {
    std::string templatePath = argc > 1 ? argv[1] : "Tools/Pricing";
    if (templatePath == "--help" || templatePath == "-h") {
        std::puts("usage: islandflight-pricing [PRICING-TEMPLATE]  (default Tools/Pricing)");
        return 0;
    }
    engine::World world;
    if (!world.GetSystem<engine::SceneSystem>().LoadScene("Main")) return 1;
    auto* tpl = engine::Resources::Load<engine::GameObject>(templatePath);
    auto* pricing = tpl ? world.Instantiate(*tpl)->GetComponent<UnlocksPricing>() : nullptr;
    if (!pricing) {
        std::fprintf(stderr, "islandflight-pricing: no UnlocksPricing in '%s'\n", templatePath.c_str());
        return 2;
    }
    pricing->MissionsMng = Useful::UseMissionsMng.get();
    pricing->BuildLevelsProgression();
    pricing->SetPricing();
    for (const UnlocksPricing::LevelInProgression& l : pricing->Progression) {
        const Mission* m = l.Mission.get();
        if (!m) continue;
        std::printf("mission %s", m->MissionCode.c_str());
        if (l.Unlock) std::printf(" unlock %s Cost %d", l.Unlock->UniqueId.c_str(), l.Unlock->Cost);
        for (size_t i = 0; i < m->Rewards.size(); ++i)
            std::printf(" | reward %zu RewardParams \"%s\"", i, m->Rewards[i].RewardParams.c_str());
        std::printf(" | balance %d %d %d\n", l.Balance[0], l.Balance[1], l.Balance[2]);
    }
    world.Shutdown();
    return engine::Log::errorCount() == 0 ? 0 : 1;
}
