/*
 * Turns the links between missions into an ordered list of levels and writes unlock costs and
 * reward coins along it. BuildLevelsProgression has to run first, since SetPricing works on the
 * Progression it leaves and does nothing to the levels while that list is empty. Both finish with
 * CalculateBalance, so the balances match the latest coins. Prices go into the unlock records and
 * the missions' rewards themselves, not just into the list.
 */
#include "missions/UnlocksPricing.h"

#include <algorithm>
#include <cmath>
#include <list>

#include "engine/core/Log.h"
#include "engine/math/Mathf.h"
#include "missions/Mission.h"
#include "missions/MissionsManager.h"

ENGINE_COMPONENT(UnlocksPricing);

void UnlocksPricing::LevelInProgression::SetNumWings(int rewardIdx, int numWings) {
    ::Mission* m = Mission.get();
    // The limit of 3 guards the fixed NumWings array, as a mission may have more rewards than
    // that.
    if (!m || rewardIdx < 0 || rewardIdx >= static_cast<int>(m->Rewards.size()) || rewardIdx >= 3) return;
    m->Rewards[static_cast<size_t>(rewardIdx)].EditorSetNumWings(numWings);
    NumWings[static_cast<size_t>(rewardIdx)] = numWings;
}

int UnlocksPricing::LevelsBatch::RoundPrice(float value) {
    // The cast drops the fraction: 1234 becomes 123.4, then 123, then 1230.
    return static_cast<int>(value * 0.1f) * 10;
}

void UnlocksPricing::LevelsBatch::SetPrices(std::vector<LevelInProgression>& progression) const {
    std::vector<LevelInProgression*> levels;
    for (LevelInProgression& l : progression)
        if (l.Mission && l.Mission->MissionCode.find(Prefix) != std::string::npos) levels.push_back(&l);
    // A single level would make the divisor below zero.
    if (levels.size() < 2) return;
    const float last = static_cast<float>(levels.size() - 1);
    for (size_t i = 0; i < levels.size(); ++i) {
        float u = static_cast<float>(i) / last;
        // The exponent bends the curve: over five levels from 100 to 500, the middle one has u =
        // 0.5 and costs 300 with exponent 1, but 200 with exponent 2. A disabled batch still
        // writes, setting its costs and rewards to 0.
        float price =
            Enabled ? engine::Mathf::Lerp(static_cast<float>(BeginUnlockPrice),
                                          static_cast<float>(FinalUnlockPrice), std::pow(u, ExponentPrice))
                    : 0.0f;
        if (levels[i]->Unlock) levels[i]->Unlock->Cost = RoundPrice(price);
        for (int t = 0; t < 3; ++t) {
            size_t k = static_cast<size_t>(t);
            // Authored lists may be shorter than three tiers; a missing coin value counts as 0 and
            // a missing exponent as 1, a straight line.
            auto at = [k](const auto& v, auto fallback) { return k < v.size() ? v[k] : fallback; };
            float coins = Enabled ? engine::Mathf::Lerp(static_cast<float>(at(BeginReward, 0)),
                                                        static_cast<float>(at(FinalReward, 0)),
                                                        std::pow(u, at(ExponentReward, 1.0f)))
                                  : 0.0f;
            levels[i]->SetNumWings(t, RoundPrice(coins));
        }
    }
}

void UnlocksPricing::BuildLevelsProgression() {
    Progression.clear();
    MissionsManager* m = MissionsMng.get();
    if (!m || Batches.empty()) return;
    ::Mission* first = m->FindMission(Batches.front().Prefix, false);
    if (!first) {
        engine::Log::Warning("Pricing: no mission's code contains '{}'", Batches.front().Prefix);
        return;
    }
    std::list<::Mission*> queue{first};
    std::list<::Mission*> seen{first};
    while (!queue.empty()) {
        ::Mission* mission = queue.front();
        queue.pop_front();
        LevelInProgression level;
        level.Mission = mission;
        level.Unlock = mission->UnlocksIds.empty() ? nullptr : m->FindUnlock(mission->UnlocksIds.front());
        for (size_t i = 0; i < mission->Rewards.size() && i < 3; ++i)
            level.NumWings[i] = std::max(0, mission->Rewards[i].GetNumWings());
        Progression.push_back(level);
        std::list<::Mission*> next;
        mission->GetNextMissions(next, m);
        for (::Mission* n : next)
            if (std::find(seen.begin(), seen.end(), n) == seen.end()) {
                // Marked when queued rather than when visited, so a mission opened by two others
                // is listed once and a loop of links ends.
                seen.push_back(n);
                queue.push_back(n);
            }
    }
    CalculateBalance();
}

void UnlocksPricing::SetPricing() {
    // Batches run in order, so where two match the same mission the later one decides.
    for (const LevelsBatch& b : Batches) b.SetPrices(Progression);
    CalculateBalance();
}

void UnlocksPricing::CalculateBalance() {
    std::array<int, 3> running{};
    for (LevelInProgression& l : Progression) {
        int cost = l.Unlock ? l.Unlock->Cost : 0;
        int won = 0;
        for (size_t t = 0; t < 3; ++t) {
            // Tier t collects rewards 0 to t, and they count only from the next level on. If a
            // free first level pays 50, 30 and 20, the tiers hold 50, 80 and 100, and a second
            // level costing 60 shows balances of -10, 20 and 40.
            won += l.NumWings[t];
            l.Balance[t] = running[t] - cost;
            running[t] = l.Balance[t] + won;
        }
    }
}
