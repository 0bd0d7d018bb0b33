// The engine's small tables (layers, key map, atlases, fonts, clips) read through the data module: a syntax
// error is one log line naming the place in the file, and the reader falls back.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/input/KeyMap.h"
#include "engine/render/Animation.h"
#include "engine/ui/UIAtlas.h"
#include "engine/ui/UIFont.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// A key without quotes on the third line.
constexpr const char* kBroken = "{\n  \"a\": 1,\n  oops: 2\n}";

// The layer table is read from the content folder: point it at a temporary one for the test, and put the
// folder and the table's names back as they were.
class ContentRootGuard {
public:
    explicit ContentRootGuard(const fs::path& root) : saved_(Paths::ContentRoot()) {
        for (int i = 0; i < Layers::kCount; ++i) names_[i] = Layers::LayerToName(i);
        Paths::SetContentRoot(root.string());
    }
    ~ContentRootGuard() {
        Paths::SetContentRoot(saved_);
        for (int i = 0; i < Layers::kCount; ++i) Layers::SetName(i, names_[i]);
    }

private:
    std::string saved_;
    std::string names_[Layers::kCount];
};

void ReadLayers(const char* text) {
    std::string pattern = (fs::temp_directory_path() / "layers-test-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    fs::path dir = pattern;
    std::ofstream(dir / "Layers.json") << text;
    {
        ContentRootGuard root(dir);
        Layers::Reload();
        // The built-in names stay when the file cannot be read.
        EXPECT_EQ(Layers::NameToLayer("IgnoreRaycast"), 2);
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
}

TEST(TableReadersTest, ASyntaxErrorIsLoggedWithItsLineAndColumn) {
    struct Case {
        const char* name;
        std::function<void(const char*)> read;
    } cases[] = {
        {"key map", [](const char* t) { EXPECT_TRUE(ParseKeyMap(t, "KeyMap.json").entries.empty()); }},
        {"animation clip", [](const char* t) { EXPECT_FALSE(AnimationClip("Door").ReadJson(t)); }},
        {"atlas",
         [](const char* t) {
             UIAtlas atlas;
             EXPECT_FALSE(UIAtlas::Parse(t, atlas));
         }},
        {"font",
         [](const char* t) {
             UIFont font;
             EXPECT_FALSE(UIFont::Parse(t, font));
         }},
        {"layers", ReadLayers},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        c.read(kBroken);
        EXPECT_TRUE(log.Contains("line 3, column 3")) << (log.entries().empty() ? "" : log.entries()[0].text);
    }
}

}  // namespace
