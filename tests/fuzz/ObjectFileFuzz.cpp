// The scene and template loader on any text. Besides never crashing: the objects it builds mirror the
// file's tree (names and children, cut at the depth limit), every object is built, and the file's own
// error count agrees with what it logged.
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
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

struct Row {
    int depth;
    std::string name;
    int children;
    bool operator==(const Row&) const = default;
};

// The tree as the file describes it, pre-order, without the loader's code.
void Expect(const json& o, int depth, std::vector<Row>& rows) {
    std::vector<std::pair<const json*, int>> stack = {{&o, depth}};
    while (!stack.empty()) {
        auto [node, d] = stack.back();
        stack.pop_back();
        auto name = node->find("name");
        std::vector<const json*> kids;
        auto children = node->find("children");
        if (children != node->end() && children->is_array() && d < kMaxDepth)
            for (const json& k : *children)
                if (k.is_object()) kids.push_back(&k);
        rows.push_back({d, name != node->end() && name->is_string() ? name->get<std::string>() : "GameObject",
                        static_cast<int>(kids.size())});
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back({*it, d + 1});
    }
}

void Built(GameObject* root, std::vector<Row>& rows) {
    std::vector<std::pair<GameObject*, int>> stack = {{root, 1}};
    while (!stack.empty()) {
        auto [go, d] = stack.back();
        stack.pop_back();
        engine::Transform* t = go->transform();
        rows.push_back({d, go->name(), t->childCount()});
        for (int i = t->childCount() - 1; i >= 0; --i) stack.push_back({t->GetChild(i)->gameObject(), d + 1});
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

    std::vector<Row> expected, got;
    if (mode == ObjectFile::Mode::Template) {
        Expect(doc[key], 1, expected);
    } else {
        for (const json& o : doc[key])
            if (o.is_object()) Expect(o, 1, expected);
    }
    for (GameObject* root : file.roots()) {
        FUZZ_CHECK(root != nullptr, "no root is lost while loading");
        Built(root, got);
    }
    FUZZ_CHECK(got == expected, "the built objects mirror the file's tree");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    const json doc = json::parse(text, nullptr, false, true);
    Check(text, doc, ObjectFile::Mode::Template);
    Check(text, doc, ObjectFile::Mode::Scene);
    return 0;
}
