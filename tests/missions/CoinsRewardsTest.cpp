// Coins, unlocks, rewards and the stored progress: masked balances, purchases kept across starts, the
// reward test and captions, missions opening one another, and the status bytes of "MissionsStats".
#include <gtest/gtest.h>

#include <climits>
#include <list>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/store/Settings.h"
#include "foundation/StoredArrays.h"
#include "shell/MenuBaseMissions.h"
#include "tests/missions/MissionsFixture.h"

using namespace engine;
using namespace missionstest;
using Reward = Mission::Reward;
using TC = Reward::TypeCondition;
using Type = Mission::TypeGameplay;

// A mission chooser that records what it is asked to refresh and store.
class ChooserProbe : public MenuBaseMissions {
public:
    // A selection has no effect here; the tests look only at what gets refreshed and what gets
    // stored.
    void OnMissionSelect(GameObject*) override {}
    // Notes the mission and does not call the base. Repeated calls for one mission add repeated
    // entries, so the size of the list is the number of calls.
    void RefreshMissionStatusInfo(Mission* mission, bool) override { refreshed.push_back(mission); }
    // Notes the bytes before handing them to the base and returns the base's result, so counting
    // the saves does not replace the saving itself.
    std::vector<std::uint8_t> SaveMissionsStats(const std::vector<std::uint8_t>& bytes,
                                                bool atStart) override {
        saved.push_back(bytes);
        return MenuBaseMissions::SaveMissionsStats(bytes, atStart);
    }
    std::vector<Mission*> refreshed;
    std::vector<std::vector<std::uint8_t>> saved;
};
ENGINE_COMPONENT(ChooserProbe);

namespace {

// Conditions come in as a plain int so that a test can combine bits, such as 2 | 4, without
// casting. In the reward text the first entry is the number of coins and the rest are ids of
// missions or unlocks: "50; L-02; U-AWAY" pays 50 and names two things to open. The won flag keeps
// its default.
Reward MakeReward(int conditions, const char* condParams, const char* rewardParams) {
    Reward r;
    r.Conditions = static_cast<TC>(conditions);
    r.CondParams = condParams;
    r.RewardParams = rewardParams;
    return r;
}

// The id is the text by which missions and rewards refer to the unlock, and the cost is in coins.
// An unlock with cost 0 has no price, so a reward makes it owned at once instead of putting it on
// sale.
UnlockAcquisition MakeUnlock(const char* id, int cost, LockState state) {
    UnlockAcquisition u;
    u.UniqueId = id;
    u.Cost = cost;
    u.LockStatus = state;
    return u;
}

class CoinsScene : public MissionsScene {
public:
    // The order of the missions matters: the status bytes are stored by position, so byte 0
    // belongs to MENU, byte 1 to L-01 and byte 4 to FREE-FLIGHT.
    CoinsScene()
        : MissionsScene({{"MENU", Type::Menu},
                         {"L-01", Type::Route},
                         {"L-02", Type::Route},
                         {"L-03", Type::Route},
                         {"FREE-FLIGHT", Type::FreeFlight}}) {
        chooser = world.Create("Chooser")->AddComponent<ChooserProbe>();
        // The chooser has to be in place before the start-up frames run, since it is initialised
        // during them; a later OneTimeInit on it returns false.
        ui->MissionsMenu = chooser;
        FramesUntilFadeIn();
        // One unlock for each starting point: owned, on sale for 250, locked away with a price of
        // 300, and locked away without a price. The tests depend on these prices.
        manager->Unlocks = {
            MakeUnlock("U-OWNED", 100, LockState::Unlocked), MakeUnlock("U-SALE", 250, LockState::Locked),
            MakeUnlock("U-AWAY", 300, LockState::LockedAway), MakeUnlock("U-FREE", 0, LockState::LockedAway)};
        // Saves made during start-up are dropped, so a test that expects one save counts only what
        // it caused itself.
        chooser->saved.clear();
    }
    // Points at the component created in this scene's world; the scene does not delete it.
    ChooserProbe* chooser = nullptr;
};

TEST(CoinsTest, BalancesAreMaskedInMemoryPlainAtEveryInterfaceAndInTheStore) {
    // Both signs and large magnitudes must survive the round trip. Zero has to come back as zero
    // too, but is not required to look different when encoded.
    for (int v : {0, 1, 200, -35, 1 << 30, -(1 << 30)}) {
        SCOPED_TRACE(v);
        EXPECT_EQ(MissionsManager::DecodeExternalW(MissionsManager::EncodeExternalW(v)), v);
        if (v != 0) {
            EXPECT_NE(MissionsManager::EncodeExternalW(v), v);
        }
    }
    CoinsScene s;
    MissionsManager& m = *s.manager;
    // The three numbers are the current balance, the total and the purchased count. Adding 50 with
    // the flag set raises all three: 200 to 250, 500 to 550 and 20 to 70.
    m.ResetInitialW(200, 500, 20);
    // The key is removed first, so that finding none afterwards proves that adding 0 wrote
    // nothing, rather than that an earlier value was still there.
    Settings::DeleteKey(UIManager::CurrentWingsKey);
    EXPECT_EQ(m.AddW(0, true), 200);
    EXPECT_FALSE(Settings::HasKey(UIManager::CurrentWingsKey)) << "no display, nothing stored";
    EXPECT_EQ(m.AddW(50, true), 250);
    EXPECT_EQ(m.GetTotNumW(), 550);
    EXPECT_EQ(m.GetPurNumW(), 70);
    EXPECT_EQ(Settings::GetInt(UIManager::CurrentWingsKey, 0), 250);
    EXPECT_EQ(Settings::GetInt(UIManager::TotalWingsKey, 0), 550);
    EXPECT_EQ(Settings::GetInt(UIManager::PurchasedWingsKey, 0), 70);
    // Spending lowers the current balance only, 250 - 30 = 220. The total and the purchased count
    // never go down with it, in memory or in the store.
    EXPECT_EQ(m.RemW(30), 220);
    EXPECT_EQ(m.GetTotNumW(), 550);
    EXPECT_EQ(m.GetPurNumW(), 70);
    EXPECT_EQ(Settings::GetInt(UIManager::CurrentWingsKey, 0), 220);
    EXPECT_EQ(Settings::GetInt(UIManager::TotalWingsKey, 0), 550);
    // The skip test below depends on this fee: with 99 coins a skip is refused, with 100 it leaves
    // 0.
    EXPECT_EQ(m.GetSkipMissionFeeW(), 100);
}

TEST(CoinsTest, APurchaseIsOwnedAfterARestartWithoutTakingCoinsAgain) {
    // The folder outlives both worlds, which makes it the one thing that carries the purchase from
    // the first start to the second.
    testsupport::TempSettingsFolder folder;
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start);
        World world;
        folder.OpenIn(world);
        GameObject* go = world.Create("Missions");
        auto* m = go->AddComponent<MissionsManager>();
        // The unlock is authored as locked at both starts, so the second can find it owned only
        // through what the first one stored.
        m->Unlocks = {MakeUnlock("AIRCRAFT-2", 150, LockState::Locked)};
        // Both starts begin with exactly the price. The first ends with 150 - 150 = 0; the second
        // must still have 150, or the coins would have been taken twice.
        m->ResetInitialW(150, 150, 0);
        EXPECT_EQ(m->CheckSavedUnlockStatus("AIRCRAFT-2", true),
                  start == 0 ? ActionUnlock::UnlockedForCost : ActionUnlock::Unlocked);
        EXPECT_EQ(m->GetCrtNumW(), start == 0 ? 0 : 150);
        world.Shutdown();
        // The global reference is cleared along with its world, so that the next start, or a later
        // test, does not meet the manager of this one.
        Useful::UseMissionsMng = nullptr;
    }
}

TEST(CoinsTest, AMissionCostsItsUnlocksNotOwnedAndAnUnknownOneIsLoggedAndFree) {
    LogCapture log;
    CoinsScene s;
    Mission* m = s.Find("L-01");
    // The owned unlock adds nothing even though its own price is 100, so the mission costs 0 +
    // 250. The index below counts from zero: 1 is U-SALE, and 2 is past the end and gives null.
    m->UnlocksIds = {"U-OWNED", "U-SALE"};
    EXPECT_EQ(m->UnlockCost(), 250);
    EXPECT_EQ(m->GetUnlockCost(1), 250);
    EXPECT_EQ(m->GetUnlock(2), nullptr);
    // An id that no unlock carries is logged and counted as 0, so a mistyped id lowers the cost of
    // a mission instead of blocking it: 250 + 0.
    m->UnlocksIds = {"U-SALE", "U-NOWHERE"};
    EXPECT_EQ(m->UnlockCost(), 250);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Unlock not found: U-NOWHERE"));
    EXPECT_EQ(s.manager->FindUnlockGetCost("U-NOWHERE"), 0);
}

TEST(CoinsTest, ARewardChangesAnUnlockByItsStateItsPriceAndTheBalance) {
    // Locked away and locked are different steps. A priced unlock that is away only moves to on
    // sale and takes no coins, even with 1000 at hand. One on sale is bought if the balance covers
    // the price: 250 coins against 250 leave 0, while 249 are refused and kept. When the cost is
    // not used, either state goes straight to owned, yet the result for one on sale is still
    // UnlockedForCost.
    struct Case {
        const char* name;
        const char* id;
        bool useCost;
        int coins;
        ActionUnlock result;
        LockState after;
        int coinsAfter;
    } cases[] = {
        {"away with a price: on sale", "U-AWAY", true, 1000, ActionUnlock::LockedFromAway, LockState::Locked,
         1000},
        {"away without a price: owned", "U-FREE", true, 1000, ActionUnlock::Unlocked, LockState::Unlocked,
         1000},
        {"away, cost not used: owned", "U-AWAY", false, 1000, ActionUnlock::Unlocked, LockState::Unlocked,
         1000},
        {"for sale, affordable: bought", "U-SALE", true, 250, ActionUnlock::UnlockedForCost,
         LockState::Unlocked, 0},
        {"for sale, not affordable", "U-SALE", true, 249, ActionUnlock::LockedCantAfford, LockState::Locked,
         249},
        {"for sale, cost not used: granted", "U-SALE", false, 0, ActionUnlock::UnlockedForCost,
         LockState::Unlocked, 0},
        {"owned", "U-OWNED", true, 10, ActionUnlock::Unlocked, LockState::Unlocked, 10},
        {"unknown", "U-NONE", true, 10, ActionUnlock::Unlocked, LockState::Unlocked, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new scene for each case, because a change alters both the balance and the shared list
        // of unlocks.
        CoinsScene s;
        s.manager->ResetInitialW(c.coins, c.coins, 0);
        EXPECT_EQ(s.manager->ChangeUnlockStatus(c.id, c.useCost), c.result);
        // The unknown id has no unlock to look at; for it only the result and the untouched
        // balance are checked.
        if (UnlockAcquisition* u = s.manager->FindUnlock(c.id)) {
            EXPECT_EQ(u->LockStatus, c.after);
        }
        EXPECT_EQ(s.manager->GetCrtNumW(), c.coinsAfter);
        // This change lives in memory only, unlike CheckSavedUnlockStatus, whose purchase is still
        // there at the next start.
        EXPECT_FALSE(Settings::HasKey(c.id)) << "nothing stored";
    }
}

TEST(RewardsTest, TheConditionsDecideWhatIsWon) {
    // The condition bits seen here are 2 for a time limit, 4 for checkpoints and 64 for following.
    // One number has to serve them: with 2 | 4 and "300" it is the time limit, which leaves no
    // checkpoint count, so all 5 are needed and 3 are not enough. With 4 alone, "3" is the count.
    // A time limit without a number is never met, whereas a missing follow threshold is no
    // obstacle.
    struct Case {
        const char* name;
        int conditions;
        const char* params;
        Type type;
        // The timer is in seconds and is cut to whole ones before the comparison: 300.5 becomes
        // 300 and passes a limit of 300, 301 does not. The threshold is a percentage and param02 a
        // fraction, so "80" is met by 0.80 and missed by 0.79.
        float timer, param02;
        int reached;
        bool won;
    } cases[] = {
        {"time limit missing", 2, "", Type::Route, 10, 0, 5, false},
        {"3 of 5 checkpoints asked", 4, "3", Type::Route, 10, 0, 3, true},
        {"2 of 5 where 3 are asked", 4, "3", Type::Route, 10, 0, 2, false},
        {"with a time limit all 5 are needed", 2 | 4, "300", Type::Route, 10, 0, 3, false},
        {"all 5 within the time", 2 | 4, "300", Type::Route, 10, 0, 5, true},
        {"no number: all checkpoints", 4, "", Type::Route, 10, 0, 5, true},
        {"299 s within 300", 2, "300", Type::Route, 299.9f, 0, 0, true},
        {"300.5 s is 300 whole seconds", 2, "300", Type::Route, 300.5f, 0, 0, true},
        {"301 s beyond 300", 2, "300", Type::Route, 301, 0, 0, false},
        {"follow 80 at 0.80", 64, "80", Type::Follow, 0, 0.80f, 0, true},
        {"follow 80 at 0.79", 64, "80", Type::Follow, 0, 0.79f, 0, false},
        {"follow without a threshold", 64, "", Type::Follow, 0, 0.1f, 0, true},
        {"infractions never hold back", 1 | 8 | 16 | 32 | 128, "", Type::Route, 0, 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CoinsScene s;
        Mission* m = s.Find("L-01");
        m->TypeOfMission = c.type;
        m->NumCheckpoints = 5;
        // The follow result is read from the manager and is not an argument of CheckRewardsWon, so
        // it must be set before that call.
        s.manager->Param02Mission = c.param02;
        m->Rewards = {MakeReward(c.conditions, c.params, "10")};
        m->CheckRewardsWon(c.timer, c.reached);
        EXPECT_EQ(m->Rewards[0].IsWon(), c.won);
    }
}

TEST(RewardsTest, CaptionsOfConditionsAndRewards) {
    // Each condition bit gives one line of text, joined by line breaks. A time limit is shown as
    // minutes and seconds, 300 as 05:00 and 90 as 01:30, and underscores in a custom text become
    // spaces.
    struct Case {
        int conditions;
        const char* condParams;
        const char* rewardParams;
        int wonFlag;
        const char* conditionsText;
        // The reward text depends on the won flag: coins read "+50" before and "DONE" after, an
        // unlock "UNLOCK C-02" before and "AIRCRAFT-2 UNLOCKED" after. Coins of 0 are not shown,
        // so a reward with neither coins nor unlocks has an empty text.
        const char* rewardText;
    } cases[] = {
        {1 | 4, "", "50", 0, "Complete Mission\nReach All Checkpoints", "+50"},
        {2, "300", "50", 1, "Complete In 05:00 or Less", "DONE"},
        {2 | 64, "90; Keep_the_load_steady", "0; C-02", 0, "Complete In 01:30 or Less\nKeep the load steady",
         "UNLOCK C-02"},
        {128, "Land_softly", "0; AIRCRAFT-2", 2, "Land softly", "AIRCRAFT-2 UNLOCKED"},
        {1, "", "0", 0, "Complete Mission", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.conditionsText);
        Reward r = MakeReward(c.conditions, c.condParams, c.rewardParams);
        r.wonFlag = c.wonFlag;
        EXPECT_EQ(r.GetConditionsString(), c.conditionsText);
        EXPECT_EQ(r.GetRewardText(), c.rewardText);
    }
    // Both separators and stray spaces are accepted when reading. Setting the coins writes the
    // whole list again in one form, with the ids kept in their order.
    Reward r = MakeReward(1, "", "40;C-02 ,U-SALE");
    r.EditorSetNumWings(70);
    EXPECT_EQ(r.RewardParams, "70; C-02; U-SALE");
    EXPECT_TRUE(r.HasUnlock("U-SALE"));
    // The first entry is the coins and never counts as an id.
    EXPECT_FALSE(r.HasUnlock("70"));
    // With false the condition parameters are read, which are empty here. INT_MIN stands for "no
    // number", so that 0 stays usable as a real value. An index past the end gives an empty
    // string.
    EXPECT_EQ(r.ParseIntParam(false, 0), INT_MIN);
    EXPECT_EQ(r.ParseStringParam(true, 5), "");
}

TEST(RewardsTest, AClaimPaysAWonRewardOnceAndAClaimOnSkipLeavesItsState) {
    Reward r = MakeReward(1, "", "40; C-02");
    // Starts at -1 to show that even a refused claim sets the coins to 0; a caller cannot keep a
    // running sum in this variable.
    int coins = -1;
    EXPECT_FALSE(r.ClaimRewardAndUnlocks(coins, false).has_value()) << "not won";
    EXPECT_EQ(coins, 0);
    // On a skip the reward need not be won: its ids are handed out, but no coins, and the flag
    // stays as it was, so the full claim below still pays.
    auto onSkip = r.ClaimRewardAndUnlocks(coins, true);
    ASSERT_TRUE(onSkip.has_value());
    EXPECT_EQ(*onSkip, std::vector<std::string>{"C-02"});
    EXPECT_EQ(coins, 0);
    EXPECT_EQ(r.wonFlag, 0);
    // Only a reward that is won and not yet claimed pays. The claim moves it on to claimed, which
    // is why the second attempt returns nothing.
    r.SetIsWon(true);
    auto paid = r.ClaimRewardAndUnlocks(coins, false);
    ASSERT_TRUE(paid.has_value());
    EXPECT_EQ(coins, 40);
    EXPECT_TRUE(r.IsClaimed());
    EXPECT_FALSE(r.ClaimRewardAndUnlocks(coins, false).has_value()) << "claimed already";
}

TEST(LockChangeTest, PassingPaysTheRewardOpensTheMissionItNamesAndStoresTheStatisticsOnce) {
    for (bool withCost : {false, true}) {
        SCOPED_TRACE(withCost);
        CoinsScene s;
        Mission* passed = s.Find("L-01");
        Mission* next = s.Find("L-02");
        next->LockStatus = LockState::LockedAway;
        // The same reward gives two outcomes: a mission without a cost opens fully, while one
        // whose unlock is still to be bought becomes locked, that is, on sale.
        if (withCost) next->UnlocksIds = {"U-SALE"};
        passed->LockStatus = LockState::Unlocked;
        passed->Rewards = {MakeReward(1, "", "50; L-02; U-AWAY")};
        s.manager->ResetInitialW(10, 10, 0);
        // The rewards must be judged before the lock change, which pays only those already won.
        // Condition 1 alone is met with any time and no checkpoints.
        passed->CheckRewardsWon(100, 0);
        EXPECT_EQ(s.manager->ChangeMissionLockStatus(passed, MissionsManager::LockChangePassed), 3);
        // The 10 coins at the start plus the 50 of the reward. LatestEarnings keeps the amount by
        // reward, so index 0 is the first one.
        EXPECT_EQ(s.manager->GetCrtNumW(), 60);
        EXPECT_EQ(s.manager->LatestEarnings[0], 50);
        EXPECT_EQ(s.manager->LatestEarningsTotal(), 50);
        EXPECT_EQ(passed->LockStatus, LockState::CanGoNext);
        EXPECT_EQ(next->LockStatus, withCost ? LockState::Locked : LockState::Unlocked);
        EXPECT_EQ(s.manager->FindUnlock("U-AWAY")->LockStatus, LockState::Locked) << "put on sale";
        // Two missions and an unlock change, yet there is one save. It must come after all of
        // them, since the stored bytes are compared with a fresh encoding below.
        EXPECT_EQ(s.chooser->saved.size(), 1u);
        EXPECT_EQ(s.chooser->refreshed.size(), 2u);  // the passed mission and the one it opened
        EXPECT_EQ(StoredArrays::GetByteArray(MissionsManager::MissionsStatsKey),
                  s.manager->EncodeMissionsStats());
    }
}

TEST(LockChangeTest, SkippingTakesTheFeeOpensWhatTheFirstRewardNamesAndPaysNoRewardCoins) {
    struct Case {
        int coins;
        int result;
        int coinsAfter;
    } cases[] = {{99, -1, 99}, {100, 4, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.coins);
        CoinsScene s;
        Mission* skipped = s.Find("L-01");
        s.Find("L-02")->LockStatus = LockState::LockedAway;
        s.Find("L-03")->LockStatus = LockState::LockedAway;
        skipped->LockStatus = LockState::Unlocked;
        skipped->Rewards = {MakeReward(1, "", "50; L-02"), MakeReward(1, "", "20; L-03")};
        s.manager->ResetInitialW(c.coins, c.coins, 0);
        // For a mission that is open already, a change by the player means skipping it. The result
        // is 4 when the fee was paid and -1 when nothing changed.
        EXPECT_EQ(s.manager->ChangeMissionLockStatus(skipped, MissionsManager::LockChangeByPlayer), c.result);
        EXPECT_EQ(s.manager->GetCrtNumW(), c.coinsAfter);
        bool done = c.result == 4;
        EXPECT_EQ(skipped->LockStatus, done ? LockState::CanGoNext : LockState::Unlocked);
        EXPECT_EQ(s.Find("L-02")->LockStatus, done ? LockState::Unlocked : LockState::LockedAway);
        EXPECT_EQ(s.Find("L-03")->LockStatus, LockState::LockedAway) << "only the first reward on skip";
        // A skipped reward is marked neither won nor claimed, so its coins are not lost to the
        // skip.
        EXPECT_EQ(skipped->Rewards[0].wonFlag, 0);
        EXPECT_EQ(s.manager->LatestEarningsTotal(), 0);
        // A refused skip changes nothing and therefore saves nothing.
        EXPECT_EQ(s.chooser->saved.size(), done ? 1u : 0u);
    }
}

TEST(LockChangeTest, TheResultsOfEveryKindOfChange) {
    // The field who is 0 for the player, 1 for a pass and 2 for a reward. The results are -1 for
    // no change, 1 for put on sale, 2 for opened, 3 for passed and 4 for skipped. The player's
    // request depends on the state: a locked mission is bought for 250, an open one is skipped for
    // the fee of 100. Passing a second time gives 3 again.
    struct Case {
        const char* name;
        LockState from;
        int cost;
        int who;
        int coins;
        int result;
        LockState to;
    } cases[] = {
        {"away, free", LockState::LockedAway, 0, 2, 0, 2, LockState::Unlocked},
        {"away, with a cost", LockState::LockedAway, 250, 2, 0, 1, LockState::Locked},
        {"opened by a reward when open already", LockState::Unlocked, 0, 2, 0, -1, LockState::Unlocked},
        {"bought", LockState::Locked, 250, 0, 250, 2, LockState::Unlocked},
        {"too dear", LockState::Locked, 250, 0, 249, -1, LockState::Locked},
        {"passed", LockState::Unlocked, 0, 1, 0, 3, LockState::CanGoNext},
        {"passed again", LockState::CanGoNext, 0, 1, 0, 3, LockState::CanGoNext},
        {"skipped", LockState::Unlocked, 0, 0, 100, 4, LockState::CanGoNext},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CoinsScene s;
        Mission* m = s.Find("L-01");
        m->LockStatus = c.from;
        // The cost of a case only switches U-SALE on or off, so it has to be 0 or the 250 of that
        // unlock.
        if (c.cost > 0) m->UnlocksIds = {"U-SALE"};
        s.manager->ResetInitialW(c.coins, c.coins, 0);
        EXPECT_EQ(s.manager->ChangeMissionLockStatus(m, c.who), c.result);
        EXPECT_EQ(m->LockStatus, c.to);
        // Buying a mission also makes the unlock it needed owned, so another mission that names it
        // no longer charges for it.
        if (c.result == 2 && c.who == 0) {
            EXPECT_EQ(s.manager->FindUnlock("U-SALE")->LockStatus, LockState::Unlocked);
        }
    }
}

TEST(StatusBytesTest, AStatusByteIsTheLockStateOrThreePlusTheWonRewards) {
    // Reward i adds 2 to the power i to the base of 3: rewards 0 and 2 give 3 + 1 + 4 = 8, all
    // three give 3 + 7 = 10. A claimed reward, flag 2, counts the same as one just won: 3 + 1 + 2
    // = 6.
    struct Case {
        std::vector<int> won;
        int byte;
    } cases[] = {{{1, 0, 1}, 8}, {{0, 0, 0}, 3}, {{1, 1, 1}, 10}, {{2, 2, 0}, 6}};
    World world;
    Mission& m = *world.Create("M")->AddComponent<Mission>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.byte);
        m.Rewards.assign(3, Reward{});
        for (size_t i = 0; i < 3; ++i) m.Rewards[i].wonFlag = c.won[i];
        // Rewards enter the byte only in this state; the others are stored as the bare numbers 0
        // to 2.
        m.LockStatus = LockState::CanGoNext;
        EXPECT_EQ(m.EncodeMissionStatus(), c.byte);
    }
    // 10 - 3 = 7 has all three bits set. The rewards come back as claimed rather than merely won,
    // so loading does not let them pay again.
    m.DecodeMissionStatus(10);
    for (const Reward& r : m.Rewards) EXPECT_TRUE(r.IsClaimed());
    // 4 - 3 = 1 is the first reward alone. The other two were claimed a moment ago, so this shows
    // that decoding also clears flags.
    m.DecodeMissionStatus(4);
    EXPECT_TRUE(m.Rewards[0].IsClaimed());
    EXPECT_EQ(m.Rewards[1].wonFlag, 0);
    for (int b : {0, 1, 2}) {
        m.DecodeMissionStatus(static_cast<std::uint8_t>(b));
        EXPECT_EQ(m.LockStatus, static_cast<LockState>(b));
        EXPECT_EQ(m.EncodeMissionStatus(), b);
    }
}

// Missions that open one another through their rewards.
void Author(MissionsManager& m, MissionsScene& s) {
    s.Find("L-01")->LockStatus = LockState::Unlocked;
    // The second reward needs at most 300 seconds, so a pass in 100 wins both.
    s.Find("L-01")->Rewards = {MakeReward(1, "", "50; L-02"), MakeReward(2, "300", "20; U-AWAY")};
    s.Find("L-02")->LockStatus = LockState::LockedAway;
    s.Find("L-03")->LockStatus = LockState::LockedAway;
    s.Find("L-03")->UnlocksIds = {"U-SALE"};
    // This reward pays nothing and only names L-03, so L-03 stays away until L-02 itself is
    // passed.
    s.Find("L-02")->Rewards = {MakeReward(1, "", "0; L-03")};
    (void)m;
}

TEST(StatusBytesTest, TheStatisticsRoundTripAndTheSecondPassReopensWhatRewardsNamed) {
    CoinsScene s;
    Author(*s.manager, s);
    Mission* l1 = s.Find("L-01");
    l1->CheckRewardsWon(100, 0);  // both won
    s.manager->ChangeMissionLockStatus(l1, MissionsManager::LockChangePassed);
    std::vector<std::uint8_t> stored = StoredArrays::GetByteArray(MissionsManager::MissionsStatsKey);
    // One byte for each mission; the test stops here if the count is wrong, before indexing into
    // the bytes.
    ASSERT_EQ(stored.size(), s.manager->Missions.size());
    EXPECT_EQ(stored[1], 3 + 1 + 2);
    EXPECT_EQ(stored[2], static_cast<int>(LockState::Unlocked));

    // A fresh game as authored, then the stored bytes applied as at start-up.
    CoinsScene fresh;
    Author(*fresh.manager, fresh);
    // Loading takes two passes: first each mission gets its byte, then the claimed rewards open
    // again what they name. The second pass is needed for U-AWAY, whose state is not in the bytes.
    // It does not use the price, so U-AWAY ends up owned, whereas the live pass would put it on
    // sale.
    fresh.manager->DecodeMissionsStats(&stored);
    EXPECT_EQ(fresh.Find("L-01")->LockStatus, LockState::CanGoNext);
    EXPECT_TRUE(fresh.Find("L-01")->Rewards[0].IsClaimed());
    EXPECT_TRUE(fresh.Find("L-01")->Rewards[1].IsClaimed());
    EXPECT_EQ(fresh.Find("L-02")->LockStatus, LockState::Unlocked);
    EXPECT_EQ(fresh.manager->FindUnlock("U-AWAY")->LockStatus, LockState::Unlocked) << "granted, not on sale";
    // L-02 is open but not passed, so its reward has opened nothing.
    EXPECT_EQ(fresh.Find("L-03")->LockStatus, LockState::LockedAway);

    // A code named for a reset is left as authored.
    CoinsScene reset;
    Author(*reset.manager, reset);
    // Must be set before decoding. Only the named mission skips its byte; L-02 is still opened by
    // its own.
    reset.manager->ResetMissionStats = "L-01";
    reset.manager->DecodeMissionsStats(&stored);
    EXPECT_EQ(reset.Find("L-01")->LockStatus, LockState::Unlocked);
    EXPECT_EQ(reset.Find("L-02")->LockStatus, LockState::Unlocked);
}

TEST(StatusBytesTest, WithoutBytesEveryMissionIsPassedShortOrLongBytesAreReadNoFurther) {
    CoinsScene s;
    Author(*s.manager, s);
    // A null pointer is not an empty list: it marks all missions as passed, whatever they were
    // authored as.
    s.manager->DecodeMissionsStats(nullptr);
    for (auto& m : s.manager->Missions) EXPECT_EQ(m->LockStatus, LockState::CanGoNext);

    CoinsScene shortBytes;
    Author(*shortBytes.manager, shortBytes);
    // Bytes for MENU and L-01 only; the missions after them keep their authored state.
    std::vector<std::uint8_t> two{2, 3};
    shortBytes.manager->DecodeMissionsStats(&two);
    EXPECT_EQ(shortBytes.Find("L-01")->LockStatus, LockState::CanGoNext);
    EXPECT_EQ(shortBytes.Find("L-03")->LockStatus, LockState::LockedAway);
    // 40 bytes for five missions: the first five are used and the rest ignored.
    std::vector<std::uint8_t> many(40, 3);
    shortBytes.manager->DecodeMissionsStats(&many);
    EXPECT_EQ(shortBytes.Find("L-03")->LockStatus, LockState::CanGoNext);
}

TEST(StatusBytesTest, AtStartUpTheChooserAppliesTheStoredStatisticsAndADamagedTextIsAFreshGame) {
    struct Case {
        const char* name;
        bool damaged;
        LockState l1;
    } cases[] = {{"stored", false, LockState::CanGoNext}, {"damaged", true, LockState::Unlocked}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        CoinsScene s;
        Author(*s.manager, s);
        // The text has to be in the store before the fresh chooser is initialised, since that is
        // when it is read.
        if (c.damaged)
            Settings::SetString(MissionsManager::MissionsStatsKey, "not base64 at all!");
        else
            StoredArrays::SetByteArray(MissionsManager::MissionsStatsKey, std::vector<std::uint8_t>{2, 3});
        // A chooser initialises once: a fresh one stands for the next start of the game.
        auto* fresh = s.world.Create("Fresh")->AddComponent<ChooserProbe>();
        EXPECT_FALSE(s.chooser->OneTimeInit(s.ui)) << "initialised at the start already";
        EXPECT_TRUE(fresh->OneTimeInit(s.ui));
        // With the bytes {2, 3}, L-01 takes the 3 and counts as passed. A damaged text applies
        // nothing, so L-01 stays open as authored.
        EXPECT_EQ(s.Find("L-01")->LockStatus, c.l1);
        // Missions beyond the stored bytes keep their authored state.
        EXPECT_EQ(s.Find("L-03")->LockStatus, LockState::LockedAway);
        EXPECT_EQ(s.Find("FREE-FLIGHT")->LockStatus, LockState::LockedAway);
        // The warning must appear for the damaged text and must be absent for the good one.
        EXPECT_EQ(log.Contains(LogLevel::Warning, "starting as a fresh game"), c.damaged);
    }
}

}  // namespace
