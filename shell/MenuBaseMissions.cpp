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

bool MenuBaseMissions::OneTimeInit(UIManager* uiManager) {
    manager = uiManager;
    LoadMissionsStats();
    SaveLoadLastPlayedMission(true);
    return true;
}

void MenuBaseMissions::SaveLoadLastPlayedMission(bool atStart) {
    if (atStart) {
        if (engine::Settings::HasKey(LastPlayedMissionKey)) {
            StartMissionCode = engine::Settings::GetString(LastPlayedMissionKey);
        } else {
            StartMissionCode = CodeFirstMission;
            isFirstStartEver = true;
        }
    } else if (!SelectedMissionCode.empty()) {
        engine::Settings::SetString(LastPlayedMissionKey, SelectedMissionCode);
    }
}

void MenuBaseMissions::SaveMissionsStats(const std::vector<std::uint8_t>& bytes, bool atStart) {
    if (atStart) return;
    StoredArrays::SetByteArray(MissionsManager::MissionsStatsKey, bytes);
}

void MenuBaseMissions::LoadMissionsStats() {
    MissionsManager* m = manager ? manager->MissionsMng.get() : nullptr;
    if (!m) return;
    if (m->ResetMissionsStats) engine::Settings::DeleteKey(MissionsManager::MissionsStatsKey);
    if (m->AllMissionsUnlocked) {
        m->DecodeMissionsStats(nullptr);
        return;
    }
    if (!engine::Settings::HasKey(MissionsManager::MissionsStatsKey)) return;
    std::vector<std::uint8_t> bytes = StoredArrays::GetByteArray(MissionsManager::MissionsStatsKey);
    if (bytes.empty()) {
        // A text that does not decode is a fresh game, not the missing bytes that pass every mission.
        engine::Log::Warning("MissionsStats: the stored statistics do not read; starting as a fresh game");
        return;
    }
    // Fitted to the missions: a mission added since keeps its authored state.
    std::vector<std::uint8_t> authored = m->EncodeMissionsStats();
    const size_t stored = bytes.size();
    bytes.resize(authored.size());
    for (size_t i = stored; i < bytes.size(); ++i) bytes[i] = authored[i];
    m->DecodeMissionsStats(&bytes);
}
