/*
 * Adds up a mission's rewards in one pass and turns the sums into a fill share.
 */
#include "shell/RewardCoins.h"

#include "missions/Mission.h"

RewardCoins RewardCoins::Of(const Mission& mission) {
    RewardCoins c;
    for (const Mission::Reward& r : mission.Rewards) {
        int coins = r.GetNumWings();
        if (coins < 0) continue;
        c.Total += coins;
        if (r.IsWon()) {
            c.Won += coins;
            c.AnyWon = true;
        } else {
            c.AllWon = false;
        }
    }
    return c;
}

float RewardCoins::Fill(bool nothingRemains) const {
    if (Total <= 0) return nothingRemains ? 1.0f : 0.0f;
    // 10 won of 40 gives 0.25; the casts prevent a whole-number division.
    return static_cast<float>(Won) / static_cast<float>(Total);
}
