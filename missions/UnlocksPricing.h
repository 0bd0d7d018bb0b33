// The authoring tool that balances the coin economy: it walks the missions in the order their rewards open
// them, prices each level's unlock and sets its reward coins along curves per batch, and computes the
// balance of a player who buys every unlock and wins rewards 0 to t at every level.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/math/Math.h"

class Mission;
class MissionsManager;
struct UnlockAcquisition;

class UnlocksPricing : public engine::Behaviour {
public:
    struct LevelInProgression {
        engine::Ref<::Mission> Mission;
        UnlockAcquisition* Unlock = nullptr;  // the mission's first unlock, or none
        std::array<int, 3> NumWings{};        // the coins of rewards 0, 1, 2
        std::array<int, 3> Balance{};         // per tier, right after buying this level's unlock

        // Sets a reward's coins in the mission and here, when the mission has that reward.
        void SetNumWings(int rewardIdx, int numWings);
    };

    struct LevelsBatch {
        std::string Prefix;  // the batch takes the missions whose code contains it
        int BeginUnlockPrice = 0, FinalUnlockPrice = 0;
        float ExponentPrice = 1;
        std::vector<int> BeginReward{0, 0, 0}, FinalReward{0, 0, 0};  // per reward tier
        std::vector<float> ExponentReward{1, 1, 1};
        bool Enabled = true;

        template <class V>
        void Fields(V& v) {
            v("Prefix", Prefix);
            v("BeginUnlockPrice", BeginUnlockPrice);
            v("FinalUnlockPrice", FinalUnlockPrice);
            v("ExponentPrice", ExponentPrice);
            v("BeginReward", BeginReward);
            v("FinalReward", FinalReward);
            v("ExponentReward", ExponentReward);
            v("Enabled", Enabled);
        }

        // Prices the batch's levels along its curves, in progression order; fewer than two: nothing.
        void SetPrices(std::vector<LevelInProgression>& progression) const;
        // Rounded down to a multiple of 10.
        static int RoundPrice(float value);
    };

    engine::Ref<MissionsManager> MissionsMng;
    std::vector<LevelsBatch> Batches;
    std::vector<LevelInProgression> Progression;
    engine::Vector3 PosGraph, PosGraph2;
    float BarHeightPerUnit = 0.001f, BarsSpacing = 0.001f;
    int ShowBalance = 0;

    template <class V>
    void Fields(V& v) {
        v("MissionsMng", MissionsMng);
        v("Batches", Batches);
        v("PosGraph", PosGraph);
        v("PosGraph2", PosGraph2);
        v("BarHeightPerUnit", BarHeightPerUnit);
        v("BarsSpacing", BarsSpacing);
        v("ShowBalance", ShowBalance);
    }

    // Breadth-first along the reward links from the first mission of the first batch, then the balance.
    void BuildLevelsProgression();
    void SetPricing();
    void CalculateBalance();
};
