// The game's key-value settings store, reached through the current world. Sets are visible at once and
// committed in one transaction at the end of the frame.
#pragma once
#include <string>
#include <string_view>

#include "engine/core/World.h"
#include "engine/store/SettingsStore.h"

namespace engine {

// Owns the current world's store; opens the default file on first use unless a test opened another.
class SettingsSystem final : public WorldSystem {
public:
    explicit SettingsSystem(World&) {}
    SettingsStore& store();
    // Opens a given file (tests use a temporary folder); the store previously open is committed first.
    bool Open(const std::string& path);
    void EndFrame() override;
    void Shutdown() override;

private:
    SettingsStore store_;
    bool opened_ = false;
};

class Settings {
public:
    static bool HasKey(std::string_view key) { return Store().HasKey(key); }
    static int GetInt(std::string_view key, int def = 0) { return Store().GetInt(key, def); }
    static float GetFloat(std::string_view key, float def = 0) { return Store().GetFloat(key, def); }
    static std::string GetString(std::string_view key, std::string_view def = "") {
        return Store().GetString(key, def);
    }
    static void SetInt(std::string_view key, int v) { Store().SetInt(key, v); }
    static void SetFloat(std::string_view key, float v) { Store().SetFloat(key, v); }
    static void SetString(std::string_view key, std::string_view v) { Store().SetString(key, v); }
    static void DeleteKey(std::string_view key) { Store().DeleteKey(key); }
    static void DeleteAll() { Store().DeleteAll(); }
    static void Save() { Store().Save(); }

private:
    static SettingsStore& Store() { return World::Current().GetSystem<SettingsSystem>().store(); }
};

}  // namespace engine
