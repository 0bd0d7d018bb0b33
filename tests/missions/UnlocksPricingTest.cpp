// The pricing tool: the progression along the reward links, prices and coins along curves per batch, and
// the balance per reward tier.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/World.h"
#include "missions/Mission.h"
#include "missions/MissionsManager.h"
#include "missions/UnlocksPricing.h"

using namespace engine;

namespace {

// Fixture that holds one world with a manager and a pricing tool on separate objects. The two are
// not linked here, so each test sets `pricing->MissionsMng` before it builds the progression.
class PricingTest : public ::testing::Test {
protected:
    // Missions P-1 .. P-n in a chain (each opens the next), each with its unlock and three rewards.
    void Chain(int n) {
        // Counting from 1 puts mission P-i and its unlock at index i - 1 of their lists, so the
        // tests can address both by the same index. Needs n of at least 1, because `back()` is
        // used after the loop.
        for (int i = 1; i <= n; ++i) {
            std::string code = "P-" + std::to_string(i);
            auto* m = world.Create(code, manager->transform())->AddComponent<Mission>();
            m->MissionCode = code;
            m->UnlocksIds = {"U-" + code};
            // The last mission gets no link, so Chain(3) gives first rewards of "10; P-2", "10;
            // P-3" and "10".
            std::string next = i < n ? "; P-" + std::to_string(i + 1) : "";
            m->Rewards.assign(3, Mission::Reward{});
            m->Rewards[0].RewardParams = "10" + next;
            m->Rewards[1].RewardParams = "5";
            m->Rewards[2].RewardParams = "1";
            manager->Missions.emplace_back(m);
            UnlockAcquisition u;
            u.UniqueId = "U-" + code;
            manager->Unlocks.push_back(u);
        }
        // A link back to the first must not make the walk go round.
        manager->Missions.back()->Rewards[2].RewardParams = "1; P-1";
    }
    // A level without an unlock shows as -1, which no expected price equals, so a missing unlock
    // cannot pass for a free one.
    std::vector<int> Costs() const {
        std::vector<int> out;
        for (const auto& l : pricing->Progression) out.push_back(l.Unlock ? l.Unlock->Cost : -1);
        return out;
    }

    // Must stay the first member: the initialisers below run in declaration order and create their
    // objects in it.
    World world;
    MissionsManager* manager = world.Create("Missions")->AddComponent<MissionsManager>();
    UnlocksPricing* pricing = world.Create("Pricing")->AddComponent<UnlocksPricing>();
};

TEST_F(PricingTest, PricesFollowTheirCurveRoundedDownToTens) {
    struct Case {
        float exponent;
        std::vector<int> costs;
    } cases[] = {{1, {100, 300, 500, 700, 900}}, {2, {100, 150, 300, 550, 900}}};
    // Five levels put the curve at 0, 1/4, 2/4, 3/4 and 1. With exponent 2 the second level is 100
    // + 800 * 0.0625 = 150 and the fourth 100 + 800 * 0.5625 = 550.
    Chain(5);
    pricing->MissionsMng = manager;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.exponent);
        UnlocksPricing::LevelsBatch batch;
        batch.Prefix = "P-";
        batch.BeginUnlockPrice = 100;
        batch.FinalUnlockPrice = 900;
        batch.ExponentPrice = c.exponent;
        batch.BeginReward = {20, 10, 0};
        batch.FinalReward = {60, 30, 40};
        pricing->Batches = {batch};
        pricing->BuildLevelsProgression();
        // The second pass walks rewards that the first pass has rewritten, so five levels again
        // means that the links survived pricing and that the list was rebuilt, not appended to.
        ASSERT_EQ(pricing->Progression.size(), 5u);
        pricing->SetPricing();
        EXPECT_EQ(Costs(), c.costs);
        EXPECT_EQ(manager->Missions[0]->Rewards[0].RewardParams, "20; P-2");
        EXPECT_EQ(manager->Missions[4]->Rewards[2].GetNumWings(), 40);
    }
    // Down, not to the nearest: 259.9 would otherwise give 260.
    EXPECT_EQ(UnlocksPricing::LevelsBatch::RoundPrice(259.9f), 250);
    EXPECT_EQ(UnlocksPricing::LevelsBatch::RoundPrice(9.99f), 0);
}

TEST_F(PricingTest, ABatchOfOneLevelChangesNothing) {
    Chain(3);
    pricing->MissionsMng = manager;
    UnlocksPricing::LevelsBatch batch;
    batch.Prefix = "P-2";
    batch.BeginUnlockPrice = 500;
    batch.FinalUnlockPrice = 900;
    pricing->Batches = {UnlocksPricing::LevelsBatch{"P-", 0, 0, 1, {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, false},
                        batch};
    // Not a multiple of ten, so even a mere rounding of the old cost would show.
    manager->Unlocks[1].Cost = 77;
    pricing->BuildLevelsProgression();
    // The wide batch is there for the walk only. Once it is gone, pricing sees just the batch
    // whose first and last level are both P-2.
    pricing->Batches.erase(pricing->Batches.begin());
    pricing->SetPricing();
    EXPECT_EQ(manager->Unlocks[1].Cost, 77);
    EXPECT_EQ(manager->Missions[1]->Rewards[0].RewardParams, "10; P-3");
}

TEST_F(PricingTest, TheBalancePerTierBuysEveryUnlockAndWinsTheRewardsUpToTheTier) {
    Chain(3);
    pricing->MissionsMng = manager;
    manager->Unlocks[0].Cost = 0;
    manager->Unlocks[1].Cost = 12;
    manager->Unlocks[2].Cost = 20;
    pricing->Batches = {UnlocksPricing::LevelsBatch{"P-1", 0, 0, 1, {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, true}};
    pricing->BuildLevelsProgression();
    // Rewards 10, 5, 1 at each level: tier 0 earns 10, tier 1 15, tier 2 16 a level.
    const std::vector<std::array<int, 3>> want = {{0, 0, 0}, {-2, 3, 4}, {-12, -2, 0}};
    ASSERT_EQ(pricing->Progression.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(pricing->Progression[i].Balance, want[i]);
    }
}

}  // namespace
