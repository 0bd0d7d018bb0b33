/*
 * Loads and stores mission progress and picks the mission the list opens on. OneTimeInit comes
 * first: it keeps the UI manager, then reads both stored records through SaveLoadLastPlayedMission
 * and SaveMissionsStats and hands the merged bytes to the missions manager. Later calls with
 * atStart false only write.
 */
#include "shell/MenuBaseMissions.h"

#include "engine/core/Log.h"
#include "engine/store/Settings.h"
#include "foundation/StoredArrays.h"
#include "missions/Mission.h"
#include "missions/MissionsManager.h"
#include "shell/UIManager.h"

ENGINE_COMPONENT(MenuBaseMissions);

engine::UICheckbox* MenuBaseMissions::GetMenuCheckbox() {
    return gameObject()->activeInHierarchy() ? MenuCheckbox.get() : nullptr;
}

UIManager* MenuBaseMissions::Manager() const {
    return manager.get();
}

engine::Color MenuBaseMissions::RewardPendingColor() const {
    return manager ? manager->WarningColor : UIManager::DefaultWarningColor;
}

engine::Color MenuBaseMissions::RewardWonColor() const {
    return manager ? manager->ImportantColor : UIManager::DefaultImportantColor;
}

bool MenuBaseMissions::OneTimeInit(UIManager* uiManager) {
    // The kept manager doubles as the "done" mark, so a call with a null manager leaves a later
    // initialisation possible.
    if (manager) return false;
    manager = uiManager;
    MissionsManager* m = uiManager ? uiManager->MissionsMng.get() : nullptr;
    if (!m) {
        SaveLoadLastPlayedMission(true);
        return true;
    }
    if (m->AllMissionsUnlocked) {
        // Null bytes pass every mission, and encoding afterwards turns that state into the stored
        // progress.
        m->DecodeMissionsStats(nullptr);
        SaveMissionsStats(m->EncodeMissionsStats(), false);
        return true;
    }
    // Encoded before any stored bytes are decoded, so these are the authored defaults.
    std::vector<std::uint8_t> defaults = m->EncodeMissionsStats();
    if (m->ResetMissionsStats) {
        StartMissionCode.clear();
        SaveMissionsStats(defaults, false);
        return true;
    }
    // Needs the manager kept above; without it the stored code could not be checked against the
    // missions.
    SaveLoadLastPlayedMission(true);
    std::vector<std::uint8_t> stats = SaveMissionsStats(defaults, true);
    m->DecodeMissionsStats(&stats);
    return true;
}

void MenuBaseMissions::SaveLoadLastPlayedMission(bool atStart) {
    if (!atStart) {
        // With nothing selected the earlier stored code stays.
        if (!SelectedMissionCode.empty())
            engine::Settings::SetString(LastPlayedMissionKey, SelectedMissionCode);
        return;
    }
    if (!engine::Settings::HasKey(LastPlayedMissionKey)) {
        StartMissionCode = CodeFirstMission;
        isFirstStartEver = true;
        return;
    }
    std::string stored = engine::Settings::GetString(LastPlayedMissionKey);
    MissionsManager* m = manager ? manager->MissionsMng.get() : nullptr;
    if (m && !m->FindMission(stored, true)) {
        // Played before, so no first start; the list opens where a new player's would.
        engine::Log::Warning(
            "MissionsMenu: the last played mission '{}' is no mission; the list opens on '{}'", stored,
            CodeFirstMission);
        StartMissionCode = CodeFirstMission;
        return;
    }
    StartMissionCode = stored;
}

std::vector<std::uint8_t> MenuBaseMissions::SaveMissionsStats(const std::vector<std::uint8_t>& missionsStats,
                                                              bool atStart) {
    std::vector<std::uint8_t> stats = missionsStats;
    const char* key = MissionsManager::MissionsStatsKey;
    if (atStart && engine::Settings::HasKey(key)) {
        std::vector<std::uint8_t> stored = StoredArrays::GetByteArray(key);
        if (stored.empty()) {
            // Kept as it is until progress changes: a text that does not decode is a fresh game, not the
            // missing bytes that pass every mission.
            engine::Log::Warning(
                "MissionsStats: the stored statistics do not read; starting as a fresh game");
            return stats;
        }
        // With 10 defaults and 8 stored bytes, entries 8 and 9 keep their defaults; with 12 stored
        // bytes the last two are dropped.
        for (size_t i = 0; i < stats.size() && i < stored.size(); ++i) stats[i] = stored[i];
    }
    StoredArrays::SetByteArray(key, stats);
    return stats;
}
