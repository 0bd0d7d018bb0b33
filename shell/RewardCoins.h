// The coin rewards of one mission as its button shows them: what they add up to, what is won, and the
// share the coin sprite fills.
#pragma once

class Mission;

struct RewardCoins {
    int Total = 0;        // the rewards whose coin amount is not negative
    int Won = 0;          // those of them won
    bool AllWon = true;   // every such reward won (also when there is none)
    bool AnyWon = false;  // at least one such reward won

    static RewardCoins Of(const Mission& mission);
    int Remaining() const { return Total - Won; }
    // Won over total. Rewards of 0 coins would make that 0 / 0: they fill by whether the button reads
    // that nothing remains to win.
    float Fill(bool nothingRemains) const;
};
