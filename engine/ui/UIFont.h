// Glyph metrics of a font table: advances in line heights, so label sizes are the same on every machine.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace engine {

class UIFont {
public:
    std::string name;
    float defaultAdvance = 0.5f;
    std::unordered_map<char32_t, float> advances;

    float Advance(char32_t c) const {
        auto it = advances.find(c);
        return it == advances.end() ? defaultAdvance : it->second;
    }

    // Fonts by table name ("" or an unknown name: the fixed 0.5 advance font). Tables are read from
    // content/UI/<name>.json: {"defaultAdvance": 0.5, "glyphs": {"i": 0.25, ...}}.
    static const UIFont& Find(std::string_view name);
    static const UIFont& Fixed();
    // Tests and tools may register a font made in code.
    static void Register(std::shared_ptr<UIFont> font);
    // Parses a table; false (and a debug line) when the text is not a font table.
    static bool Parse(std::string_view json, UIFont& out);
};

}  // namespace engine
