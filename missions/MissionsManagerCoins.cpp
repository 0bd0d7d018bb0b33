// Coins, unlocks and the lock states of missions: the one place where coins are added and taken, unlocks
// change state and missions open one another.
#include <algorithm>
#include <cstdint>

#include "engine/core/Log.h"
#include "engine/store/Settings.h"
#include "missions/Mission.h"
#include "missions/MissionsManager.h"
#include "shell/MenuBaseMissions.h"
#include "shell/UIManager.h"

namespace {

// A process-wide mask, so that a memory scanner finds no balance by its shown value.
std::uint32_t MaskKey() {
    // Made once, at the first call, from the variable's own address, so it can differ from one run
    // to the next. Masked values therefore mean something only within this process: store and pass
    // on plain ones.
    static const std::uint32_t key =
        0x5A3C96E1u ^ static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(&key));
    return key;
}

constexpr int kPassedByte = 3;

}  // namespace

// XOR with the key, then a rotation left by 7, done unsigned so that no bit is lost. If the XOR
// gives 0x02000001, the rotation gives 0x00000081.
int MissionsManager::EncodeExternalW(int plain) {
    std::uint32_t v = static_cast<std::uint32_t>(plain) ^ MaskKey();
    return static_cast<int>((v << 7) | (v >> 25));
}

// Undoes the steps in reverse order, rotation first: 0x00000081 goes back to 0x02000001, and the
// XOR then restores the plain value. A change to either function needs its match in the other.
int MissionsManager::DecodeExternalW(int masked) {
    std::uint32_t v = static_cast<std::uint32_t>(masked);
    return static_cast<int>(((v >> 7) | (v << 25)) ^ MaskKey());
}

// Without a UI manager the new balances stay in memory, neither shown nor stored.
void MissionsManager::SetNumWings(int current, int total, int purchased) const {
    if (UIManager* ui = UIMng.get()) ui->SetNumWings(current, total, purchased);
}

// Sets the balances without telling the UI, so unlike AddW and RemW it stores nothing.
void MissionsManager::ResetInitialW(int current, int total, int purchased) {
    valCurenta = EncodeExternalW(current);
    valTotala = EncodeExternalW(total);
    valCumparata = EncodeExternalW(purchased);
}

// From balances of 200, 300 and 0, adding 50 purchased coins gives 250, 350 and 50. Zero returns
// early, without a refresh or a store.
int MissionsManager::AddW(int w, bool purchased) {
    if (w == 0) return GetCrtNumW();
    valCurenta = EncodeExternalW(GetCrtNumW() + w);
    valTotala = EncodeExternalW(GetTotNumW() + w);
    if (purchased) valCumparata = EncodeExternalW(GetPurNumW() + w);
    SetNumWings(GetCrtNumW(), GetTotNumW(), GetPurNumW());
    return GetCrtNumW();
}

// There is no floor at zero here. The two -1 values leave the total and purchased balances as they
// are: taking 100 from 250 sends 150, -1, -1.
int MissionsManager::RemW(int w) {
    valCurenta = EncodeExternalW(GetCrtNumW() - w);
    SetNumWings(GetCrtNumW(), -1, -1);
    return GetCrtNumW();
}

// The pointer goes into Unlocks and holds only as long as that vector is not resized.
UnlockAcquisition* MissionsManager::FindUnlock(std::string_view uniqueId) {
    for (UnlockAcquisition& u : Unlocks)
        if (u.UniqueId == uniqueId) return &u;
    return nullptr;
}

UnlockAcquisition* MissionsManager::FindUnlock(std::string_view uniqueId, int& cost) {
    UnlockAcquisition* u = FindUnlock(uniqueId);
    cost = u ? u->Cost : 0;
    return u;
}

// Zero can mean a free unlock or an unknown identifier.
int MissionsManager::FindUnlockGetCost(std::string_view uniqueId) {
    int cost = 0;
    FindUnlock(uniqueId, cost);
    return cost;
}

// Ownership is looked for in memory first, then in the settings, and a purchase is tried last. The
// first test relies on the order of LockState: values from Unlocked up count as owned.
ActionUnlock MissionsManager::CheckSavedUnlockStatus(std::string_view unlockId, bool unlockNow) {
    UnlockAcquisition* unlock = FindUnlock(unlockId);
    if (!unlock || unlock->LockStatus >= LockState::Unlocked) return ActionUnlock::Unlocked;
    // Deleted before the lookup below, so an earlier stored purchase no longer counts.
    if (ResetSavedUnlocks) engine::Settings::DeleteKey(unlock->UniqueId);
    if (engine::Settings::HasKey(unlock->UniqueId)) {
        unlock->LockStatus = LockState::Unlocked;
        return ActionUnlock::Unlocked;
    }
    if (!unlockNow) return ActionUnlock::Locked;
    // A cost equal to the balance can be paid: 200 coins buy an unlock at 200 and leave 0.
    if (unlock->Cost > GetCrtNumW()) return ActionUnlock::LockedCantAfford;
    engine::Settings::SetInt(unlock->UniqueId, 1);
    unlock->LockStatus = LockState::Unlocked;
    RemW(unlock->Cost);
    return ActionUnlock::UnlockedForCost;
}

// Moves an unlock one step per call. With useCost, one that is LockedAway at a cost of 50 first
// becomes Locked, and a second call takes the 50 coins and unlocks it.
ActionUnlock MissionsManager::ChangeUnlockStatus(std::string_view unlockId, bool useCost) {
    UnlockAcquisition* unlock = FindUnlock(unlockId);
    if (!unlock) return ActionUnlock::Unlocked;
    int price = useCost ? unlock->Cost : 0;
    switch (unlock->LockStatus) {
        case LockState::Locked:
            if (price > GetCrtNumW()) return ActionUnlock::LockedCantAfford;
            unlock->LockStatus = LockState::Unlocked;
            RemW(price);
            return ActionUnlock::UnlockedForCost;
        case LockState::LockedAway:
            if (price > 0) {
                unlock->LockStatus = LockState::Locked;
                return ActionUnlock::LockedFromAway;
            }
            unlock->LockStatus = LockState::Unlocked;
            return ActionUnlock::Unlocked;
        default:
            return ActionUnlock::Unlocked;
    }
}

// Makes one step per call: from LockedAway to Locked or Unlocked, from Locked to Unlocked, and
// from there to CanGoNext with its rewards.
int MissionsManager::ChangeMissionLockStatus(Mission* mission, int user0Passed1Next2) {
    if (!mission) return -1;
    int result = -1;
    if (mission->LockStatus == LockState::LockedAway) {
        mission->LockStatus = mission->UnlockCost() <= 0 ? LockState::Unlocked : LockState::Locked;
        // The status doubles as the result code, so the values of Locked and Unlocked must stay 1
        // and 2.
        result = static_cast<int>(mission->LockStatus);
    } else if (user0Passed1Next2 == LockChangeNext) {
        // A reward can open a LockedAway mission but not buy or pass one. This also ends the
        // recursion: a call made for a reward never reaches the rewards below, even if two
        // missions name each other.
        return -1;
    } else if (mission->LockStatus == LockState::Locked) {
        int cost = mission->UnlockCost();
        if (GetCrtNumW() < cost) return -1;
        mission->LockStatus = LockState::Unlocked;
        // The mission's price also covers the unlocks it lists; nothing more is charged for them.
        for (const std::string& id : mission->UnlocksIds)
            if (UnlockAcquisition* u = FindUnlock(id); u && u->LockStatus < LockState::Unlocked)
                u->LockStatus = LockState::Unlocked;
        RemW(cost);
        result = 2;
    } else {
        const bool onSkip = user0Passed1Next2 == LockChangeByPlayer;
        if (onSkip) {
            if (GetCrtNumW() < GetSkipMissionFeeW()) return -1;
            RemW(GetSkipMissionFeeW());
        }
        mission->LockStatus = LockState::CanGoNext;
        result = onSkip ? 4 : 3;
        // Cleared first, so a reward that is not claimed shows as zero.
        LatestEarnings = {0, 0, 0};
        int sum = 0;
        // On skip only the first reward opens what it names, and pays nothing.
        size_t claimed = onSkip ? std::min<size_t>(1, mission->Rewards.size()) : mission->Rewards.size();
        // LatestEarnings has three places and shares its index with Rewards, so no reward past the
        // third is claimed.
        for (size_t i = 0; i < claimed && i < LatestEarnings.size(); ++i) {
            int coins = 0;
            auto opens = mission->Rewards[i].ClaimRewardAndUnlocks(coins, onSkip);
            if (!opens) continue;
            LatestEarnings[i] = coins;
            sum += coins;
            for (const std::string& code : *opens) {
                // A code is tried as a mission first, and as an unlock if no mission has it.
                if (Mission* next = FindMission(code, true))
                    ChangeMissionLockStatus(next, LockChangeNext);
                else
                    ChangeUnlockStatus(code, true);
            }
        }
        // Paid as one sum, so the balances are shown and stored once instead of per reward.
        AddW(sum, false);
    }
    UIManager* ui = UIMng.get();
    if (user0Passed1Next2 != LockChangeByPlayer && ui) {
        if (mission->IsFreeFlightMission())
            ui->UnlockFreeFlight();
        else if (MenuBaseMissions* chooser = ui->MissionsMenu.get())
            chooser->RefreshMissionStatusInfo(mission, true);
    }
    // Calls made for a reward stop here, and the outer call saves once, after the whole set of
    // changes.
    if (user0Passed1Next2 == LockChangeNext) return result;
    if (ui)
        if (MenuBaseMissions* chooser = ui->MissionsMenu.get())
            chooser->SaveMissionsStats(EncodeMissionsStats(), false);
    return result;
}

std::vector<std::uint8_t> MissionsManager::EncodeMissionsStats() const {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(Missions.size());
    // A missing mission still takes a byte, because the position in the list is what ties a byte
    // to its mission on loading.
    for (const engine::Ref<Mission>& m : Missions) bytes.push_back(m ? m->EncodeMissionStatus() : 0);
    return bytes;
}

// Works in two passes: the stored statuses must all be in place before the rewards open further
// missions, or a later byte could overwrite an opening. With fewer bytes than missions, the rest
// keep their status.
void MissionsManager::DecodeMissionsStats(const std::vector<std::uint8_t>* bytes) {
    if (!bytes) {
        for (engine::Ref<Mission>& m : Missions)
            if (m) m->DecodeMissionStatus(kPassedByte);
        return;
    }
    // Stored bytes are outside input: never read past them.
    for (size_t i = 0; i < Missions.size() && i < bytes->size(); ++i) {
        Mission* m = Missions[i].get();
        // The mission named for a reset is skipped, so it keeps the status it already has.
        if (!m || (!ResetMissionStats.empty() && m->MissionCode == ResetMissionStats)) continue;
        m->DecodeMissionStatus((*bytes)[i]);
    }
    for (engine::Ref<Mission>& ref : Missions) {
        Mission* m = ref.get();
        if (!m || m->LockStatus != LockState::CanGoNext) continue;
        for (const Mission::Reward& r : m->Rewards) {
            std::vector<std::string> parts = r.SplitParamsStrings(true);
            // Starts at 1, as the first part is not treated as a code.
            for (size_t i = 1; i < parts.size(); ++i) {
                if (Mission* next = FindMission(parts[i], true)) {
                    if (next->IsFreeFlightMission()) {
                        // Free flight opens when the reward was won, whatever its cost. Another
                        // mission opens once this one is passed, and just from LockedAway, so
                        // progress already restored is not lowered.
                        if (r.IsWon()) next->LockStatus = LockState::Unlocked;
                    } else if (next->LockStatus == LockState::LockedAway) {
                        next->LockStatus = next->UnlockCost() <= 0 ? LockState::Unlocked : LockState::Locked;
                    }
                } else if (r.IsWon()) {
                    // A Locked unlock goes through RemW(0), which sends the current balance to the
                    // UI, so the balances must be set before this runs.
                    ChangeUnlockStatus(parts[i], false);
                }
            }
        }
    }
}
