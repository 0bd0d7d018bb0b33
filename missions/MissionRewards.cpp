// A mission's rewards: their texts and test, the claim, and the status byte that stores the outcome.
#include <cfloat>
#include <climits>
#include <cmath>

#include "engine/core/Fields.h"
#include "engine/text/Format.h"
#include "engine/text/Strings.h"
#include "foundation/Useful.h"
#include "missions/Mission.h"
#include "missions/MissionsManager.h"

using Reward = Mission::Reward;
using TC = Reward::TypeCondition;

namespace {

constexpr int kPassedStatus = 3;  // a passed mission's byte: 3 + the mask of its won rewards
constexpr int kMaxRewardBits = 8;

// Returns the caller's split when one is given, so that reading several parameters splits the text
// once. In that case parseReward is ignored, so the given list must come from the matching text.
// Otherwise the split goes into local, which the caller owns because the returned reference points
// into it.
const std::vector<std::string>& Parts(const Reward& r, bool parseReward,
                                      const std::vector<std::string>* given,
                                      std::vector<std::string>& local) {
    if (given) return *given;
    local = r.SplitParamsStrings(parseReward);
    return local;
}

// An unknown flag gives an empty name, which GetConditionsString then drops.
std::string FlagName(int flag) {
    const engine::EnumInfo* info = engine::EnumNames<TC>::Get();
    const char* name = info ? info->NameOf(flag) : nullptr;
    return name ? name : "";
}

}  // namespace

// Empty parts are dropped, so an index counts only the filled ones: a value left blank in the
// middle moves the later ones down by one.
std::vector<std::string> Reward::SplitParamsStrings(bool parseReward) const {
    return Mission::MsParam::SplitValues(parseReward ? RewardParams : CondParams);
}

// INT_MIN marks a missing parameter. It also works in comparisons: a time limit that is absent can
// never be met, since any time is above it.
int Reward::ParseIntParam(bool parseReward, int idx, const std::vector<std::string>* strSplit) const {
    std::vector<std::string> local;
    const auto& parts = Parts(*this, parseReward, strSplit, local);
    return idx >= 0 && idx < static_cast<int>(parts.size())
               ? Useful::TryParseInt(parts[static_cast<size_t>(idx)])
               : INT_MIN;
}

float Reward::ParseFloatParam(bool parseReward, int idx, const std::vector<std::string>* strSplit) const {
    std::vector<std::string> local;
    const auto& parts = Parts(*this, parseReward, strSplit, local);
    return idx >= 0 && idx < static_cast<int>(parts.size())
               ? Useful::TryParseFloat(parts[static_cast<size_t>(idx)])
               : -FLT_MAX;
}

std::string Reward::ParseStringParam(bool parseReward, int idx,
                                     const std::vector<std::string>* strSplit) const {
    std::vector<std::string> local;
    const auto& parts = Parts(*this, parseReward, strSplit, local);
    return idx >= 0 && idx < static_cast<int>(parts.size()) ? parts[static_cast<size_t>(idx)] : std::string();
}

// Part 0 of the reward text is the coin count and the parts after it are unlock ids. Missing text
// gives INT_MIN, so callers test for more than 0 or clamp.
int Reward::GetNumWings(const std::vector<std::string>* strSplit) const {
    return ParseIntParam(true, 0, strSplit);
}

// Replaces part 0 and keeps the unlock ids in order: parts 50, A, B set to 80 become "80; A; B".
void Reward::EditorSetNumWings(int coins) {
    std::vector<std::string> parts = SplitParamsStrings(true);
    std::string text = std::to_string(coins);
    for (size_t i = 1; i < parts.size(); ++i) text += "; " + parts[i];
    RewardParams = text;
}

// Coins take precedence over unlocks, and only the first unlock is named. Parts 50, A read "+50"
// and then "DONE"; parts 0, A read "UNLOCK A" and then "A UNLOCKED".
std::string Reward::GetRewardText() const {
    std::vector<std::string> parts = SplitParamsStrings(true);
    int coins = GetNumWings(&parts);
    if (!IsWon()) {
        if (coins > 0) return "+" + std::to_string(coins);
        return parts.size() > 1 ? "UNLOCK " + parts[1] : std::string();
    }
    if (coins > 0) return "DONE";
    return parts.size() > 1 ? parts[1] + " UNLOCKED" : std::string();
}

std::string Reward::GetConditionsString() const {
    std::vector<std::string> parts = SplitParamsStrings(false);
    std::vector<std::string> lines;
    // Index of the next unread parameter; it moves on only for flags that take one.
    int k = 0;
    for (int flag : Flags) {
        if ((static_cast<int>(Conditions) & flag) == 0) continue;
        std::string line;
        if (flag < static_cast<int>(TC::Special1)) {
            line = FlagName(flag);
            if (flag == static_cast<int>(TC::Complete_In)) {
                // The limit is in seconds, as the reward test reads it.
                float t = ParseFloatParam(false, k++, &parts);
                if (t > 0) line = engine::Format("{0} {1} or Less", line, Useful::TimeStringSec(t));
            }
        } else {
            line = ParseStringParam(false, k++, &parts);
        }
        if (!line.empty()) lines.push_back(line);
    }
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i) text += (i ? "\n" : "") + lines[i];
    for (char& c : text)
        if (c == '_') c = ' ';
    return text;
}

// Moves wonFlag from 1 (won) to 2 (claimed), so coins are paid once. No value means there is
// nothing to claim, while an empty list is a valid claim without unlocks. A skip hands out the
// unlocks with no coins and leaves the flag alone, so the reward can still be won later.
std::optional<std::vector<std::string>> Reward::ClaimRewardAndUnlocks(int& coins, bool onSkip) {
    coins = 0;
    std::vector<std::string> parts = SplitParamsStrings(true);
    // With fewer than two parts the range is empty; begin() + 1 would be invalid on an empty list.
    std::vector<std::string> opens(parts.size() > 1 ? parts.begin() + 1 : parts.end(), parts.end());
    if (onSkip) return opens;
    if (wonFlag != 1) return std::nullopt;
    wonFlag = 2;
    coins = std::max(0, GetNumWings(&parts));
    return opens;
}

bool Reward::HasUnlock(std::string_view id) const {
    std::vector<std::string> parts = SplitParamsStrings(true);
    for (size_t i = 1; i < parts.size(); ++i)
        if (parts[i] == id) return true;
    return false;
}

// Each condition that fails leaves the reward unwon through continue; one that gets past them all
// becomes 1, ready for ClaimRewardAndUnlocks. Won rewards are passed over, as setting a claimed 2
// back to 1 would pay it again.
void Mission::CheckRewardsWon(float timerMission, int numCheckpointsReached) {
    MissionsManager* m = manager.get();
    for (Reward& r : Rewards) {
        if (r.IsWon()) continue;
        std::vector<std::string> parts = r.SplitParamsStrings(false);
        int k = 0;
        // With a limit of 60, a time of 60.9 still wins and 61.0 does not.
        if (r.Has(TC::Complete_In)) {
            // In whole seconds: the limit is lost once the time rounded down is above it.
            if (static_cast<long long>(std::floor(timerMission)) > r.ParseIntParam(false, 0, &parts))
                continue;
            k = 1;
        }
        if (r.Has(TC::Reach_All_Checkpoints)) {
            int needed = NumCheckpoints;
            // Parameter 0 is the time limit when there is one, so only without it can it give a
            // checkpoint count. A missing or non-positive count keeps the mission's full number.
            if (!r.Has(TC::Complete_In)) {
                int given = r.ParseIntParam(false, 0, &parts);
                if (given > 0) needed = given;
            }
            if (numCheckpointsReached < needed) continue;
        }
        if (r.Has(TC::Special1) && m) {
            if (TypeOfMission == TypeGameplay::CargoHook &&
                m->Param01Mission > r.ParseFloatParam(false, k, &parts))
                continue;
            if (TypeOfMission == TypeGameplay::EmergencyLanding &&
                m->Param01Mission > r.ParseFloatParam(false, 0, &parts))
                continue;
            // Here the value is a minimum, a fraction compared in whole percent: 0.756 rounds to
            // 76 and meets 76.
            if (TypeOfMission == TypeGameplay::Follow &&
                std::lround(m->Param02Mission * 100) < r.ParseIntParam(false, 0, &parts))
                continue;
        }
        r.wonFlag = 1;
    }
}

// States below CanGoNext are stored as they are. From there on the byte carries the wins: rewards
// 0 and 2 won give mask 5 and byte 8. Bits follow the order of Rewards, so reordering them changes
// what stored bytes mean.
std::uint8_t Mission::EncodeMissionStatus() const {
    if (LockStatus < LockState::CanGoNext) return static_cast<std::uint8_t>(LockStatus);
    int mask = 0;
    for (size_t i = 0; i < Rewards.size() && i < kMaxRewardBits; ++i)
        if (Rewards[i].IsWon()) mask |= 1 << i;
    return static_cast<std::uint8_t>(kPassedStatus + mask);
}

void Mission::DecodeMissionStatus(std::uint8_t status) {
    if (status < kPassedStatus) {
        LockStatus = static_cast<LockState>(status);
        return;
    }
    LockStatus = LockState::CanGoNext;
    int mask = status - kPassedStatus;
    // The byte doesn't tell won from claimed, so a set bit is restored as claimed and its coins
    // are not paid again.
    for (size_t i = 0; i < Rewards.size() && i < kMaxRewardBits; ++i)
        Rewards[i].wonFlag = (mask >> i) & 1 ? 2 : 0;
}

// Appends the missions named among the unlock ids of all rewards, won or not. The list is not
// cleared first, and a mission already in it is not added twice.
void Mission::GetNextMissions(std::list<Mission*>& list, MissionsManager* m) const {
    if (!m) m = manager.get();
    if (!m) return;
    for (const Reward& r : Rewards) {
        std::vector<std::string> parts = r.SplitParamsStrings(true);
        for (size_t i = 1; i < parts.size(); ++i) {
            Mission* next = m->FindMission(parts[i], true);
            if (next && std::find(list.begin(), list.end(), next) == list.end()) list.push_back(next);
        }
    }
}

UnlockAcquisition* Mission::GetUnlock(int idx) const {
    MissionsManager* m = manager.get();
    if (!m || idx < 0 || idx >= static_cast<int>(UnlocksIds.size())) return nullptr;
    return m->FindUnlock(UnlocksIds[static_cast<size_t>(idx)]);
}

int Mission::GetUnlockCost(int idx) const {
    return GetUnlockCost(GetUnlock(idx));
}

// Null costs 0, which lets the index overload pass on GetUnlock's result for a bad index or absent
// manager.
int Mission::GetUnlockCost(const UnlockAcquisition* unlock) const {
    return unlock ? unlock->Cost : 0;
}

int Mission::SkipFee() const {
    MissionsManager* m = manager.get();
    return m ? m->GetSkipMissionFeeW() : 0;
}
