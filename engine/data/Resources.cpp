/*
 * Finds a content file for a path without extension, turns it into an object and caches it per
 * world under that path. Load answers from the cache, or calls FindFile and then LoadFile, which
 * builds a template, runs a registered loader or wraps the raw text. Entries own what loaders and
 * text produce, while template objects belong to the world, so Destroy has two ways to end an
 * entry. The loader table is shared by all worlds, and a loader must be registered before the
 * first Load that needs it.
 */
#include "engine/data/Resources.h"

#include <algorithm>
#include <filesystem>
#include <map>

#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/data/DataValue.h"
#include "engine/data/JsonText.h"
#include "engine/data/ObjectFile.h"

namespace engine {

namespace {
namespace fs = std::filesystem;

struct LoaderTable {
    std::vector<std::pair<std::string, ResourceLoader>> byExtension;  // in registration order
    std::map<std::string, ResourceLoader, std::less<>> byKind;
};

// Built on the first call, so loaders can be registered during static initialisation whatever
// order the source files initialise in.
LoaderTable& Loaders() {
    static LoaderTable table;
    return table;
}

const char* const kTextExtensions[] = {".txt", ".csv", ".xml", ".bytes"};

// Lower ranks win when several files share the name: JSON, then registered kinds, then text.
int Rank(const std::string& ext) {
    // With two extensions registered, those rank 1 and 2, a plain text file 1000 and an unknown
    // extension -1, which FindFile skips. LoadFile uses the range 1 to 999 to recognise a
    // registered extension.
    if (ext == ".json") return 0;
    const auto& exts = Loaders().byExtension;
    for (size_t i = 0; i < exts.size(); ++i)
        if (exts[i].first == ext) return 1 + static_cast<int>(i);
    for (const char* t : kTextExtensions)
        if (ext == t) return 1000;
    return -1;
}

// The file for a resource path, or empty.
std::string FindFile(std::string_view path) {
    // Joining an absolute path to the content root would discard the root, so a leading slash
    // finds nothing, and neither does a path with a ".." part.
    if (path.empty() || path.front() == '/') return {};
    fs::path rel(path);
    for (const auto& part : rel)
        if (part == "..") return {};
    fs::path dir = fs::path(Paths::ContentRoot()) / rel.parent_path();
    std::string stem = rel.filename().string();
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return {};
    std::string best;
    int bestRank = -1;
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        // The whole last part of the path must equal the stem: "Templates/Windsock" matches
        // Windsock.json, "Templates/Windsock.json" does not.
        if (!entry.is_regular_file(ec) || entry.path().stem() != stem) continue;
        int rank = Rank(entry.path().extension().string());
        if (rank >= 0 && (bestRank < 0 || rank < bestRank)) {
            bestRank = rank;
            best = entry.path().string();
        }
    }
    return best;
}
}  // namespace

void Resources::RegisterLoader(std::string key, ResourceLoader loader) {
    auto& t = Loaders();
    if (!key.empty() && key.front() == '.') {
        // Replacing in place keeps the extension's position, and so its rank; a new one goes last.
        for (auto& [ext, fn] : t.byExtension)
            if (ext == key) {
                fn = std::move(loader);
                return;
            }
        t.byExtension.emplace_back(std::move(key), std::move(loader));
    } else {
        t.byKind[std::move(key)] = std::move(loader);
    }
}

ResourceCache::~ResourceCache() = default;

Object* ResourceCache::Load(std::string_view path) {
    std::string key(path);
    if (auto it = entries_.find(key); it != entries_.end()) {
        if (Object* o = it->second.object.get()) return o;
        entries_.erase(it);  // destroyed behind our back: load again
    }
    // Checked after the cache, so a template already entered there can be reached again through
    // its own references; only a resource with no entry yet counts as a loop.
    if (std::find(loading_.begin(), loading_.end(), key) != loading_.end()) {
        Log::Error("Resources: '{}' refers back to itself while it loads", key);
        return nullptr;
    }
    std::string file = FindFile(path);
    if (file.empty()) return nullptr;
    loading_.push_back(key);
    Object* o = LoadFile(key, file);
    loading_.erase(std::find(loading_.begin(), loading_.end(), key));
    return o;
}

Object* ResourceCache::LoadFile(const std::string& path, const std::string& file) {
    ResourceSource source{path, file, {}};
    if (!ReadTextFile(file, source.contents)) {
        Log::Error("Resources: cannot read '{}'", file);
        return nullptr;
    }
    std::string ext = fs::path(file).extension().string();
    std::string label = fs::path(file).lexically_relative(Paths::ContentRoot()).string();
    std::unique_ptr<Object> owned;
    if (ext == ".json") {
        nlohmann::json doc;
        std::string error;
        if (!data::ParseJson(source.contents, doc, error)) {
            Log::Error("{}: {}", label, error);
            return nullptr;
        }
        if (doc.is_object() && doc.contains("object")) {
            ObjectFile objects(world_, label, DataValue::Wrap(&doc), ObjectFile::Mode::Template);
            if (!objects.valid()) return nullptr;
            objects.Build();
            GameObject* root = objects.roots().empty() ? nullptr : objects.roots()[0];
            if (!root) return nullptr;
            // Cached before its references resolve, so that templates may refer to each other.
            entries_[path] = Entry{Ref<Object>(root), nullptr};
            objects.Resolve();
            return root;
        }
        auto kind = doc.is_object() ? doc.find("kind") : doc.end();
        if (doc.is_object() && kind != doc.end() && kind->is_string()) {
            auto loader = Loaders().byKind.find(kind->get<std::string>());
            if (loader == Loaders().byKind.end()) {
                Log::Error("{}: no loader for kind '{}'", label, kind->get<std::string>());
                return nullptr;
            }
            owned = loader->second(world_, source);
        } else {
            owned = std::make_unique<TextAsset>(fs::path(file).stem().string(), std::move(source.contents));
        }
    } else if (Rank(ext) >= 1 && Rank(ext) < 1000) {
        for (auto& [e, loader] : Loaders().byExtension)
            if (e == ext) owned = loader(world_, source);
    } else {
        owned = std::make_unique<TextAsset>(fs::path(file).stem().string(), std::move(source.contents));
    }
    // A loader that returns null leaves nothing cached, so the next Load of the path runs it
    // again.
    if (!owned) return nullptr;
    Object* o = owned.get();
    entries_[path] = Entry{Ref<Object>(o), std::move(owned)};
    return o;
}

void ResourceCache::Destroy(Entry& e) {
    if (e.owned) {
        e.owned.reset();
    } else if (Object* o = e.object.get()) {
        world_.DestroyImmediate(o);
    }
}

void ResourceCache::Release(std::string_view path) {
    auto it = entries_.find(std::string(path));
    if (it == entries_.end()) return;
    // The entry leaves the map before its object dies, so teardown code that calls back into the
    // cache cannot find it half destroyed.
    Entry e = std::move(it->second);
    entries_.erase(it);
    Destroy(e);
}

void ResourceCache::Release(Object* resource) {
    if (!resource) return;
    for (auto it = entries_.begin(); it != entries_.end(); ++it)
        if (it->second.object.get() == resource) {
            Entry e = std::move(it->second);
            entries_.erase(it);
            Destroy(e);
            return;
        }
}

void ResourceCache::UnloadUnusedAssets() {
    std::vector<std::string> unused;
    for (auto& [path, e] : entries_) {
        // One outside handle makes the count 3 and keeps the resource; raw pointers do not count.
        // A null anchor also marks the entry for removal.
        Anchor* a = Object::AnchorOf(e.object.get());
        // The object holds one count and our own handle another: anything more is a user.
        if (!a || a->refs <= 2) unused.push_back(path);
    }
    // Release erases from the map, so it cannot run inside the loop above. The counts were read
    // beforehand, so a resource held only by another one dropped here stays until a later call.
    for (const auto& path : unused) Release(path);
}

void ResourceCache::Shutdown() {
    // The world tears down the templates; owned assets go with the cache.
    for (auto& [path, e] : entries_) e.owned.reset();
    entries_.clear();
}

}  // namespace engine
