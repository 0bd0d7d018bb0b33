// Content loaded by path under content/, without the extension ("Templates/Windsock", "Missions/T-01"):
// object templates, text, and whatever kinds other modules register (materials, textures, clips...).
// Each world caches what it loaded; templates are never live, Instantiate makes the live copies.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/World.h"

namespace engine {

// A text file as a resource (.txt, .csv, .xml, .bytes, or a JSON file of no known kind).
class TextAsset final : public Object {
public:
    TextAsset(std::string name, std::string text) : name_(std::move(name)), text_(std::move(text)) {}
    const std::string& name() const { return name_; }
    const std::string& text() const { return text_; }

private:
    std::string name_;
    std::string text_;
};

// What a loader gets: the resource path, the file found for it and the file's bytes.
struct ResourceSource {
    std::string path;
    std::string file;
    std::string contents;
};
using ResourceLoader = std::function<std::unique_ptr<Object>(World& world, const ResourceSource& source)>;

// One world's cache of loaded resources.
class ResourceCache final : public WorldSystem {
public:
    explicit ResourceCache(World& world) : world_(world) {}
    ~ResourceCache() override;

    // Null, without an error, when no file matches.
    Object* Load(std::string_view path);
    // Forgets the resource and destroys it (handles to it read null).
    void Release(std::string_view path);
    void Release(Object* resource);
    // Releases every resource no handle (Ref) points at.
    void UnloadUnusedAssets();
    size_t count() const { return entries_.size(); }

    void Shutdown() override;

private:
    struct Entry {
        Ref<Object> object;
        std::unique_ptr<Object> owned;  // null for templates: the world owns their objects
    };
    Object* LoadFile(const std::string& path, const std::string& file);
    void Destroy(Entry& e);

    World& world_;
    std::unordered_map<std::string, Entry> entries_;
    std::vector<std::string> loading_;
};

class Resources {
public:
    static Object* Load(std::string_view path) {
        return World::Current().GetSystem<ResourceCache>().Load(path);
    }
    template <class T>
    static T* Load(std::string_view path) {
        return dynamic_cast<T*>(Load(path));
    }
    static void Release(std::string_view path) { World::Current().GetSystem<ResourceCache>().Release(path); }
    static void Release(Object* resource) { World::Current().GetSystem<ResourceCache>().Release(resource); }
    static void UnloadUnusedAssets() { World::Current().GetSystem<ResourceCache>().UnloadUnusedAssets(); }

    // `key` is a file extension (".png") or, for JSON files, the value of their top-level "kind"
    // ("material"). A JSON file with "object" is a template; one with neither is text.
    static void RegisterLoader(std::string key, ResourceLoader loader);
};

}  // namespace engine
