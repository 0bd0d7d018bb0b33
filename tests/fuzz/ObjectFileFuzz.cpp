// The scene and template loader on any text. Besides never crashing: the objects it builds mirror the
// file's tree (names and children, cut at the depth limit), every object is built, and the file's own
// error count agrees with what it logged.
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/data/ObjectFile.h"
#include "tests/fuzz/FuzzCheck.h"

using engine::GameObject;
using engine::ObjectFile;
using json = nlohmann::json;

namespace {

constexpr int kMaxDepth = 256;  // the loader's limit

// The name the file gives an object: its own, else a template copy's file name.
std::string NameOf(const json& o) {
    auto name = o.find("name");
    if (name != o.end() && name->is_string()) return name->get<std::string>();
    auto tpl = o.find("template");
    if (tpl != o.end() && tpl->is_string()) {
        std::string path = tpl->get<std::string>();
        return path.substr(path.find_last_of('/') + 1);
    }
    return "GameObject";
}

// Walks the file's tree and the built one side by side, without the loader's code and without
// recursion. A scene's template copy holds the template's own children first, then the file's.
void Mirror(const json& root, GameObject* built) {
    std::vector<std::tuple<const json*, GameObject*, int>> stack = {{&root, built, 1}};
    while (!stack.empty()) {
        auto [o, go, depth] = stack.back();
        stack.pop_back();
        FUZZ_CHECK(go != nullptr, "every object of the file is built");
        FUZZ_CHECK(go->name() == NameOf(*o), "an object has the name the file gives it");
        std::vector<const json*> kids;
        auto children = o->find("children");
        if (children != o->end() && children->is_array() && depth < kMaxDepth)
            for (const json& k : *children)
                if (k.is_object()) kids.push_back(&k);
        engine::Transform* t = go->transform();
        const int count = t->childCount(), own = static_cast<int>(kids.size());
        auto tpl = o->find("template");
        // Scene objects and templates alike may copy a template.
        const bool copy = tpl != o->end() && tpl->is_string();
        FUZZ_CHECK(copy ? count >= own : count == own, "an object has the children the file gives it");
        for (int i = 0; i < own; ++i)
            stack.push_back({kids[i], t->GetChild(count - own + i)->gameObject(), depth + 1});
    }
}

void Check(std::string_view text, const json& doc, ObjectFile::Mode mode) {
    engine::LogCapture log;
    engine::World world;
    ObjectFile file(world, "fuzz.json", text, mode, 1);
    const bool built = file.Build();
    file.Resolve();
    FUZZ_CHECK(built && file.builtCount() == file.objectCount(), "every object is built");
    int logged = log.Count(engine::LogLevel::Error);
    FUZZ_CHECK(file.errorCount() <= logged, "the file logs each error it counts");

    const char* key = mode == ObjectFile::Mode::Template ? "object" : "objects";
    bool shaped = !doc.is_discarded() && doc.is_object() && doc.contains(key) &&
                  (mode == ObjectFile::Mode::Template ? doc[key].is_object() : doc[key].is_array());
    FUZZ_CHECK(file.valid() == shaped, "valid exactly when the file has its top-level shape");
    if (!shaped) return;

    std::vector<const json*> tops;
    if (mode == ObjectFile::Mode::Template) {
        tops.push_back(&doc[key]);
    } else {
        for (const json& o : doc[key])
            if (o.is_object()) tops.push_back(&o);
    }
    std::vector<GameObject*> roots = file.roots();
    FUZZ_CHECK(roots.size() == tops.size(), "one root per top-level object");
    for (size_t i = 0; i < roots.size(); ++i) Mirror(*tops[i], roots[i]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    const json doc = json::parse(text, nullptr, false, true);
    Check(text, doc, ObjectFile::Mode::Template);
    Check(text, doc, ObjectFile::Mode::Scene);
    return 0;
}
