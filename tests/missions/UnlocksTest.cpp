// Owning and buying unlocks: an identifier that names no unlock is free, a stored purchase is owned at the
// next asking, and buying takes the coins only when they cover the cost.
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/store/Settings.h"
#include "foundation/Useful.h"
#include "missions/MissionsManager.h"
#include "tests/support/TempSettingsStore.h"

using namespace engine;

namespace {

class UnlocksTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameObject* go = world.Create("Missions");
        // The object stays inactive until the list is filled, so whatever the manager does on
        // activation already finds its unlocks.
        go->SetActive(false);
        missions = go->AddComponent<MissionsManager>();
        missions->Unlocks = {Unlock("LOC-A", 150, LockState::Locked),
                             Unlock("LOC-B", 100, LockState::LockedAway),
                             Unlock("LOC-C", 50, LockState::Unlocked)};
        go->SetActive(true);
    }
    // This pointer is static and would outlive the world, which goes with the fixture, leaving the
    // next test a manager that no longer exists.
    void TearDown() override { Useful::UseMissionsMng = nullptr; }
    static UnlockAcquisition Unlock(const char* id, int cost, LockState state) {
        UnlockAcquisition u;
        u.UniqueId = id;
        u.Cost = cost;
        u.LockStatus = state;
        return u;
    }

    World world;
    // Declared after the world it refers to, so it is destroyed first.
    testsupport::TempSettingsStore store{world};
    MissionsManager* missions = nullptr;
};

TEST_F(UnlocksTest, OwnedTestAndPurchase) {
    // The order of the rows matters, as they share one manager and one store: the purchase in the
    // sixth row is what makes LOC-A owned in the seventh.
    struct Case {
        const char* name;
        const char* id;
        bool unlockNow;
        int coins;
        ActionUnlock result;
        int coinsAfter;
        bool stored;
    } cases[] = {
        {"no such unlock: free", "LOC-X", true, 500, ActionUnlock::Unlocked, 500, false},
        {"owned already", "LOC-C", true, 500, ActionUnlock::Unlocked, 500, false},
        {"for sale, only asked", "LOC-A", false, 500, ActionUnlock::Locked, 500, false},
        {"not yet offered, only asked", "LOC-B", false, 500, ActionUnlock::Locked, 500, false},
        {"one coin short", "LOC-A", true, 149, ActionUnlock::LockedCantAfford, 149, false},
        {"exactly the cost", "LOC-A", true, 150, ActionUnlock::UnlockedForCost, 0, true},
        {"bought: owned without paying again", "LOC-A", true, 150, ActionUnlock::Unlocked, 150, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The coins are set afresh for each row, so only ownership carries over. In the last row
        // 150 coins stay 150, which shows that the cost is not taken twice.
        missions->ResetInitialW(c.coins, c.coins, 0);
        EXPECT_EQ(missions->CheckSavedUnlockStatus(c.id, c.unlockNow), c.result);
        EXPECT_EQ(missions->GetCrtNumW(), c.coinsAfter);
        // LOC-C is owned through its status alone and has no key; in these rows a key appears only
        // with a purchase.
        EXPECT_EQ(Settings::HasKey(c.id), c.stored);
    }
    EXPECT_EQ(Settings::GetInt("LOC-A", 0), 1);
}

TEST_F(UnlocksTest, AStoredPurchaseIsOwnedAtTheFirstAskingUnlessTheDeveloperResetsIt) {
    // Writing the key directly stands for a purchase made in an earlier run: the unlock in memory
    // is still LockedAway.
    Settings::SetInt("LOC-B", 1);
    EXPECT_EQ(missions->CheckSavedUnlockStatus("LOC-B", false), ActionUnlock::Unlocked);
    // Asking also brings the status in memory into line with the store.
    EXPECT_EQ(missions->FindUnlock("LOC-B")->LockStatus, LockState::Unlocked);
    // LOC-A has not been asked about yet, so its status in memory is still Locked. Had it been
    // asked before the flag was set, it would already count as owned.
    Settings::SetInt("LOC-A", 1);
    missions->ResetSavedUnlocks = true;
    EXPECT_EQ(missions->CheckSavedUnlockStatus("LOC-A", false), ActionUnlock::Locked);
    EXPECT_FALSE(Settings::HasKey("LOC-A")) << "the stored purchase was dropped";
}

}  // namespace
