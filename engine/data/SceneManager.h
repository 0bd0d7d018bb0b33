// Scenes by name and build index (content/Scenes.json lists them: 0 the loader, 1 the main scene), each a
// file content/Scenes/<Name>.json. Loading replaces the current scene: its objects are destroyed first,
// then the new scene's objects activate in file order.
#pragma once
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/World.h"

namespace engine {

class ObjectFile;

struct Scene {
    int handle = 0;  // the world's scene number of its objects; unique per load
    int buildIndex = -1;
    std::string name;
    bool IsValid() const { return buildIndex >= 0; }
};

enum class LoadPriority { Low = 0, BelowNormal = 1, Normal = 2, High = 3 };

// A background scene load, built a few objects per frame.
class AsyncOperation {
public:
    // Share of the objects built, times 0.9; stays at 0.9 while activation is held back; 1 once done.
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    // Set false to hold the loaded scene back; set true again to let it replace the current one.
    bool allowSceneActivation = true;
    LoadPriority priority = LoadPriority::Normal;

private:
    friend class SceneSystem;
    float progress_ = 0;
    bool done_ = false;
};

class SceneSystem final : public WorldSystem {
public:
    explicit SceneSystem(World& world);
    ~SceneSystem() override;

    // The scene list, in build order.
    const std::vector<std::string>& sceneNames() const { return names_; }
    int BuildIndexOf(std::string_view name) const;

    // At once; false (with an error) for an unknown scene or an unreadable file.
    bool LoadScene(int buildIndex);
    bool LoadScene(std::string_view name);
    // Null (with an error) for an unknown scene. Loads queue and run one after the other.
    std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
    std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name);

    const Scene& activeScene() const { return active_; }
    // Objects built per frame at normal priority (a quarter at low, four times as many at high).
    void SetObjectsPerFrame(int n) { objectsPerFrame_ = n < 1 ? 1 : n; }
    int ObjectsPerFrame(LoadPriority priority) const;

    void BeginFrame() override;

private:
    struct Pending {
        std::shared_ptr<AsyncOperation> op;
        std::unique_ptr<ObjectFile> file;
        Scene scene;
        bool resolved = false;
    };
    std::unique_ptr<ObjectFile> Open(int buildIndex, Scene& scene);
    void Activate(ObjectFile& file, const Scene& scene);

    World& world_;
    std::vector<std::string> names_;
    Scene active_;
    int nextHandle_ = 1;
    int objectsPerFrame_ = 100;
    std::deque<Pending> queue_;
};

class SceneManager {
public:
    static bool LoadScene(int buildIndex) { return Get().LoadScene(buildIndex); }
    static bool LoadScene(std::string_view name) { return Get().LoadScene(name); }
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex) {
        return Get().LoadSceneAsync(buildIndex);
    }
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name) {
        return Get().LoadSceneAsync(name);
    }
    static Scene GetActiveScene() { return Get().activeScene(); }
    static int sceneCountInBuildSettings() { return static_cast<int>(Get().sceneNames().size()); }

private:
    static SceneSystem& Get() { return World::Current().GetSystem<SceneSystem>(); }
};

}  // namespace engine
