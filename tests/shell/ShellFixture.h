// The shell's fixture scene loaded into a world of its own, with a settings store in a temporary folder
// (shared by the worlds of one test, as successive starts of the game share theirs) and scripted input.
#pragma once
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/data/ObjectFile.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"
#include "engine/store/Settings.h"
#include "gameui/ButtonsGroup.h"
#include "gameui/PanelGame.h"
#include "missions/Mission.h"
#include "missions/MissionsManager.h"
#include "shell/AdsSystem.h"
#include "shell/MenuBaseMissions.h"
#include "shell/UIManager.h"
#include "tests/support/LogLines.h"
#include "tests/support/TempSettingsStore.h"

namespace shelltest {

using namespace engine;

using StoreFolder = testsupport::TempSettingsFolder;
using testsupport::LinesWith;

class ShellScene {
public:
    // Frames of 50 ms by default: blinks advance in round steps of real time.
    static constexpr double FrameDt = 0.05;
    double frameDt = FrameDt;

    // `before` runs once the store and the device are set and the scene is built, before it wakes up: the
    // place to store settings of an earlier start or to change the device. The player gave consent before
    // (no consent box at the end of the first fade-in) unless `before` deletes it.
    // `edition`: the UI manager's type the scene carries.
    explicit ShellScene(const StoreFolder& store, const std::function<void(ShellScene&)>& before = {},
                        std::string_view edition = "UIManagerQV")
        : input(world) {
        store.OpenIn(world);
        DeviceProfile& d = input.device();
        d.operatingSystem = "Linux 6.1.0 64bit";
        d.appVersion = "1.2.0";
        if (!Settings::HasKey(AdsSystem::GDPRConsentKey)) Settings::SetInt(AdsSystem::GDPRConsentKey, 3);
        std::string text;
        ReadTextFile(
            (std::filesystem::path(__FILE__).parent_path() / "fixtures" / "ShellScene.json").string(), text);
        if (edition != "UIManagerQV") ToEdition(text, edition);
        file = std::make_unique<ObjectFile>(world, "ShellScene.json", text, ObjectFile::Mode::Scene, 1);
        file->Build();
        file->Resolve();
        ui = world.FindObjectsOfType<UIManager>(true).front();
        manager = world.FindObjectsOfType<MissionsManager>(true).front();
        if (before) before(*this);
        file->Activate();
    }
    ~ShellScene() { world.Shutdown(); }

    // The scene's manager becomes the other edition's, without the fields only this edition has.
    static void ToEdition(std::string& text, std::string_view edition) {
        constexpr std::string_view own = "UIManagerQV", onlyHere = "// this edition only";
        std::string out;
        for (size_t from = 0; from < text.size();) {
            size_t end = text.find('\n', from);
            end = end == std::string::npos ? text.size() : end + 1;
            std::string line = text.substr(from, end - from);
            from = end;
            if (line.find(onlyHere) != std::string::npos) continue;
            if (size_t at = line.find(std::string("\"") + std::string(own) + "\""); at != std::string::npos)
                line.replace(at + 1, own.size(), edition);
            out += line;
        }
        text = std::move(out);
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Frame(frameDt);
    }
    // Frames until the condition holds, at most `limit`; the number of frames, -1 when it never held.
    int FramesUntil(const std::function<bool()>& condition, int limit = 200) {
        for (int i = 1; i <= limit; ++i) {
            world.Frame(frameDt);
            if (condition()) return i;
        }
        return -1;
    }
    // The start under way reaches its last stage, then its fade-in ends.
    int FramesUntilFadeInEnds() {
        return FramesUntil([this] { return ui->FadeOutTime() > 0; }) < 0
                   ? -1
                   : FramesUntil([this] { return ui->FadeOutTime() == 0; });
    }
    // The main screen: the first fade-in is over and the main group is the current one.
    bool AtMainScreen() const { return ui->FadeOutTime() == 0 && ui->CrtGroup() == ui->MainBttns.get(); }
    void Press(KeyCode key) {
        input.Tap(key);
        world.Frame(frameDt);
    }
    Mission* Find(const char* code) const { return manager->FindMission(code, true); }
    bool GameShown() const { return ui->GamePanel->ActiveSelf(); }
    int Clicks() const { return ui->AudioSrc() ? ui->AudioSrc()->oneShotCount() : 0; }
    GameObject* Object(const char* path) const { return world.Find(path); }

    World world;
    ScriptedInput input;
    std::unique_ptr<ObjectFile> file;
    UIManager* ui = nullptr;
    MissionsManager* manager = nullptr;
};

// A click sound long enough to be counted as a voice for the whole test.
inline std::unique_ptr<AudioClip> GiveClickSound(UIManager& ui) {
    auto clip = std::make_unique<AudioClip>("Click", 1000.0f);
    ui.ButtonSound = clip.get();
    return clip;
}

}  // namespace shelltest
