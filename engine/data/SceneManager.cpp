/*
 * Loads the scenes named in Scenes.json, whose list positions are the build indices, and swaps
 * them in for the current one. Open reads the file and gives the scene a new handle; LoadScene
 * then builds, resolves and activates within one call. LoadSceneAsync only queues the opened file,
 * and BeginFrame takes the front of the queue through the same steps over one or more calls. Both
 * end in Activate, which removes the old scene's objects first.
 */
#include "engine/data/SceneManager.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/data/JsonText.h"
#include "engine/data/ObjectFile.h"

namespace engine {

namespace {
// content/Scenes.json: {"scenes": ["Loader", "Main", ...]} in build order.
std::vector<std::string> ReadSceneList() {
    std::vector<std::string> names;
    std::string text, error;
    if (!ReadTextFile(Paths::ContentRoot() + "/Scenes.json", text)) {
        Log::Error("Scenes.json: missing from '{}'", Paths::ContentRoot());
        return names;
    }
    nlohmann::json doc;
    if (!data::ParseJson(text, doc, error)) {
        Log::Error("Scenes.json: {}", error);
        return names;
    }
    auto list = doc.is_object() ? doc.find("scenes") : doc.end();
    if (list == doc.end() || !list->is_array()) {
        Log::Error("Scenes.json: expected {\"scenes\": [names in build order]}");
        return names;
    }
    // A skipped entry takes no index: ["Loader", 5, "Main"] puts Main at 1.
    for (const auto& n : *list) {
        if (n.is_string())
            names.push_back(n.get<std::string>());
        else
            Log::Error("Scenes.json: scene names are strings, got {}", n.type_name());
    }
    return names;
}
}  // namespace

SceneSystem::SceneSystem(World& world) : world_(world), names_(ReadSceneList()) {
    active_.handle = world.currentScene();
}

SceneSystem::~SceneSystem() = default;

int SceneSystem::BuildIndexOf(std::string_view name) const {
    for (size_t i = 0; i < names_.size(); ++i)
        if (names_[i] == name) return static_cast<int>(i);
    return -1;
}

int SceneSystem::ObjectsPerFrame(LoadPriority priority) const {
    switch (priority) {
        case LoadPriority::Low:
            // A base of 3 divided by 4 gives 0, and a budget of 0 would never finish the build,
            // hence the minimum of 1.
            return std::max(1, objectsPerFrame_ / 4);
        case LoadPriority::BelowNormal:
            return std::max(1, objectsPerFrame_ / 2);
        case LoadPriority::Normal:
            return objectsPerFrame_;
        case LoadPriority::High:
            return objectsPerFrame_ * 4;
    }
    return objectsPerFrame_;
}

std::unique_ptr<ObjectFile> SceneSystem::Open(int buildIndex, Scene& scene) {
    if (buildIndex < 0 || buildIndex >= static_cast<int>(names_.size())) {
        Log::Error("LoadScene: no scene at build index {} (the list has {})", buildIndex, names_.size());
        return nullptr;
    }
    std::string label = "Scenes/" + names_[buildIndex] + ".json";
    std::string text;
    if (!ReadTextFile(Paths::ContentRoot() + "/" + label, text)) {
        Log::Error("LoadScene: cannot read '{}'", label);
        return nullptr;
    }
    // Set before the ObjectFile is made, because its objects get this handle. Each opening takes a
    // new one, so even when the current scene is reloaded Activate can tell old objects from new.
    scene.handle = nextHandle_++;
    scene.buildIndex = buildIndex;
    scene.name = names_[buildIndex];
    auto file = std::make_unique<ObjectFile>(world_, label, text, ObjectFile::Mode::Scene, scene.handle);
    if (!file->valid()) return nullptr;
    return file;
}

void SceneSystem::Activate(ObjectFile& file, const Scene& scene) {
    int old = world_.currentScene();
    // The new scene's roots already exist here and survive because their handle differs, as do
    // roots of any other scene.
    for (GameObject* root : world_.rootObjects())
        if (root->scene() == old) world_.DestroyImmediate(root);
    world_.SetCurrentScene(scene.handle);
    active_ = scene;
    world_.clock().levelLoadTime = world_.clock().time;
    // Last, so that Awake and OnEnable find the new scene current and its load time set.
    file.Activate();
}

bool SceneSystem::LoadScene(int buildIndex) {
    Scene scene;
    auto file = Open(buildIndex, scene);
    // Nothing has been destroyed yet, so a failed open leaves the current scene in place.
    if (!file) return false;
    file->Build();
    file->Resolve();
    Activate(*file, scene);
    return true;
}

bool SceneSystem::LoadScene(std::string_view name) {
    int index = BuildIndexOf(name);
    if (index < 0) {
        Log::Error("LoadScene: no scene named '{}' in Scenes.json", name);
        return false;
    }
    return LoadScene(index);
}

std::shared_ptr<AsyncOperation> SceneSystem::LoadSceneAsync(int buildIndex) {
    Pending p;
    p.file = Open(buildIndex, p.scene);
    if (!p.file) return nullptr;
    p.op = std::make_shared<AsyncOperation>();
    auto op = p.op;
    queue_.push_back(std::move(p));
    return op;
}

std::shared_ptr<AsyncOperation> SceneSystem::LoadSceneAsync(std::string_view name) {
    int index = BuildIndexOf(name);
    if (index < 0) {
        Log::Error("LoadSceneAsync: no scene named '{}' in Scenes.json", name);
        return nullptr;
    }
    return LoadSceneAsync(index);
}

void SceneSystem::BeginFrame() {
    if (queue_.empty()) return;
    Pending& p = queue_.front();
    ObjectFile& file = *p.file;
    if (!file.built()) file.Build(static_cast<size_t>(ObjectsPerFrame(p.op->priority)));
    size_t total = file.objectCount();
    // Building fills the first 0.9: 50 of 200 objects gives 0.225. The rest comes only after
    // activation.
    p.op->progress_ = total ? 0.9f * static_cast<float>(file.builtCount()) / static_cast<float>(total) : 0.9f;
    if (!file.built()) return;
    // A finished build can wait here for many frames, so the flag keeps Resolve to one run.
    if (!p.resolved) {
        file.Resolve();
        p.resolved = true;
    }
    // While held at the front, this load also keeps those queued behind it waiting.
    if (!p.op->allowSceneActivation) return;
    // Taken off the queue first, since scene code woken by Activate may queue another load.
    Pending done = std::move(queue_.front());
    queue_.pop_front();
    Activate(*done.file, done.scene);
    done.op->progress_ = 1.0f;
    done.op->done_ = true;
}

}  // namespace engine
