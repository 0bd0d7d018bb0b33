// Loads the game's whole content/ folder and fails on any load error, so broken content cannot land.
//
// Which files are loaded, and how:
// - every *.json file anywhere must be valid JSON (comments allowed);
// - a JSON file whose top level has "objects" is a scene, one with "object" a template (wherever it is);
//   every file under Scenes/ and Templates/ must be one of the two;
// - Scenes.json must name only scenes that exist, and each loads through the scene manager;
// - Layers.json must read cleanly.
// Other files (text, and kinds other modules load) are not checked here.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/data/ObjectFile.h"
#include "engine/data/Resources.h"
#include "engine/data/SceneManager.h"
#include "tests/support/TempSettingsStore.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

std::string Errors(const LogCapture& log) {
    std::string out;
    for (const auto& e : log.entries())
        if (e.level == LogLevel::Error) out += "\n  " + e.text;
    return out;
}

TEST(ContentTest, EveryObjectAndSceneFileUnderContentLoadsWithoutErrors) {
    // The layer table is the process's and loads once: read the game's names again, in case an earlier
    // test had it load while the content root pointed elsewhere.
    Layers::Reload();
    const fs::path root = Paths::ContentRoot();
    ASSERT_TRUE(fs::is_directory(root)) << root;
    int checked = 0;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
        const std::string rel = entry.path().lexically_relative(root).generic_string();
        SCOPED_TRACE(rel);
        std::string text;
        ASSERT_TRUE(ReadTextFile(entry.path().string(), text));
        nlohmann::json doc = nlohmann::json::parse(text, nullptr, false, true);
        ASSERT_FALSE(doc.is_discarded()) << rel << " is not valid JSON";
        const bool scene = doc.is_object() && doc.contains("objects");
        const bool object = doc.is_object() && doc.contains("object");
        const std::string top = rel.substr(0, rel.find('/'));
        if ((top == "Scenes" || top == "Templates") && rel.find('/') != std::string::npos) {
            EXPECT_TRUE(scene || object) << rel << " has neither \"object\" nor \"objects\"";
        }
        if (!scene && !object) continue;

        LogCapture log;
        World world;
        // Scenes read and write settings as they start.
        testsupport::TempSettingsStore store(world);
        if (scene) {
            ObjectFile file(world, rel, text, ObjectFile::Mode::Scene, 1);
            file.Build();
            file.Resolve();
            file.Activate();
            world.Frame(0.02);
        } else {
            std::string path = rel.substr(0, rel.size() - 5);
            EXPECT_NE(world.GetSystem<ResourceCache>().Load(path), nullptr);
        }
        EXPECT_EQ(log.Count(LogLevel::Error), 0) << Errors(log);
        ++checked;
    }
    EXPECT_GT(checked, 0);
}

TEST(ContentTest, TheSceneListNamesScenesThatLoadAndTheLayerTableReads) {
    LogCapture log;
    Layers::Reload();
    EXPECT_EQ(Layers::NameToLayer("Water"), 4);
    World world;
    testsupport::TempSettingsStore store(world);
    auto& scenes = world.GetSystem<SceneSystem>();
    ASSERT_GE(scenes.sceneNames().size(), 2u) << "the loader scene and the main scene";
    for (const std::string& name : scenes.sceneNames()) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(scenes.LoadScene(name));
        world.Frame(0.02);
    }
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << Errors(log);
}

}  // namespace
