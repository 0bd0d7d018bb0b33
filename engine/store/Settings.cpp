/*
 * Opens the settings store on first use and commits it at each frame end; store() tries the
 * default file once, even if that open fails.
 */
#include "engine/store/Settings.h"

namespace engine {

SettingsStore& SettingsSystem::store() {
    if (!opened_) {
        opened_ = true;
        store_.Open(SettingsStore::DefaultPath("islandflight"));
    }
    return store_;
}

bool SettingsSystem::Open(const std::string& path) {
    if (opened_) store_.Close();
    opened_ = true;
    return store_.Open(path);
}

void SettingsSystem::EndFrame() {
    if (opened_) store_.Commit();
}

void SettingsSystem::Shutdown() {
    if (opened_) store_.Close();
}

}  // namespace engine
