/*
 * Keeps one process-wide table of fonts by name and fills it on demand from JSON files. Find
 * answers from the table if it can, and otherwise reads the file, has Parse fill a new font and
 * stores the result. Failures are stored as null, so a bad or absent file is tried once, and such
 * names get the fixed font.
 */
#include "engine/ui/UIFont.h"

#include <fstream>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/data/DataDocument.h"
#include "engine/text/Utf.h"

namespace engine {

namespace {
std::unordered_map<std::string, std::shared_ptr<UIFont>>& Fonts() {
    static std::unordered_map<std::string, std::shared_ptr<UIFont>> fonts;
    return fonts;
}
}  // namespace

const UIFont& UIFont::Fixed() {
    static const UIFont fixed = [] {
        UIFont f;
        f.name = "";
        return f;
    }();
    return fixed;
}

// Replaces an earlier font of the same name. The table may hold its last owner, so references that
// Find gave out for that name must not be kept across this call.
void UIFont::Register(std::shared_ptr<UIFont> font) {
    if (font) Fonts()[font->name] = std::move(font);
}

bool UIFont::Parse(std::string_view text, UIFont& out) {
    DataDocument doc;
    if (!doc.Parse(text, "UIFont " + out.name, LogLevel::Debug)) return false;
    DataValue j = doc.root();
    if (!j.isObject()) return false;
    if (DataValue v = j.get("defaultAdvance"); v.isNumber()) out.defaultAdvance = v.asFloat();
    if (DataValue glyphs = j.get("glyphs"); glyphs.isObject()) {
        for (const std::string& key : glyphs.keys()) {
            DataValue value = glyphs.get(key);
            if (!value.isNumber()) continue;
            size_t pos = 0;
            // Only the first character of a key counts; entries that are not numbers were skipped
            // above.
            char32_t c = DecodeUtf8(key, pos);
            out.advances[c] = value.asFloat();
        }
    }
    return true;
}

const UIFont& UIFont::Find(std::string_view name) {
    if (name.empty()) return Fixed();
    auto& fonts = Fonts();
    auto it = fonts.find(std::string(name));
    if (it != fonts.end()) return it->second ? *it->second : Fixed();
    std::string path = Paths::ContentRoot() + "/UI/" + std::string(name) + ".json";
    std::ifstream in(path);
    auto font = std::make_shared<UIFont>();
    font->name = std::string(name);
    if (!in) {
        Log::Debug("UIFont: no font table {}, using fixed advances", path);
        fonts[font->name] = nullptr;
        return Fixed();
    }
    std::stringstream ss;
    ss << in.rdbuf();
    if (!Parse(ss.str(), *font)) {
        Log::Debug("UIFont: {} is not a font table, using fixed advances", path);
        fonts[font->name] = nullptr;
        return Fixed();
    }
    fonts[font->name] = font;
    return *font;
}

}  // namespace engine
