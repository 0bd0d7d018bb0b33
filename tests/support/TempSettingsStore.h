// Settings stores of a test's own, in a temporary folder removed afterwards, so that tests never share
// stored values (and never touch the player's). Header only: the folder builds no test executable.
#pragma once
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "engine/core/World.h"
#include "engine/store/Settings.h"

namespace testsupport {

// One folder; successive worlds that open its file see each other's values, as successive starts do.
class TempSettingsFolder {
public:
    TempSettingsFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "islandflight-test-XXXXXX").string();
        if (mkdtemp(pattern.data())) folder_ = pattern;
    }
    ~TempSettingsFolder() {
        std::error_code ec;
        if (!folder_.empty()) std::filesystem::remove_all(folder_, ec);
    }
    TempSettingsFolder(const TempSettingsFolder&) = delete;
    TempSettingsFolder& operator=(const TempSettingsFolder&) = delete;

    std::string file() const { return (std::filesystem::path(folder_) / "settings.db").string(); }
    void OpenIn(engine::World& world) const { world.GetSystem<engine::SettingsSystem>().Open(file()); }

private:
    std::string folder_;
};

// A world's store in a folder of its own; the world is shut down (letting go of the file) before the
// folder goes.
class TempSettingsStore {
public:
    explicit TempSettingsStore(engine::World& world) : world_(world) { folder_.OpenIn(world); }
    ~TempSettingsStore() { world_.Shutdown(); }

private:
    TempSettingsFolder folder_;
    engine::World& world_;
};

}  // namespace testsupport
