/*
 * Keeps one process-wide table of layer names and searches it by name or number. The first look-up
 * or SetName fills it with the built-in names and then lays Layers.json over them; Reload does the
 * same again on demand.
 */
#include "engine/core/Layers.h"

#include <array>
#include <fstream>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/data/DataDocument.h"

namespace engine {

namespace {
struct Table {
    std::array<std::string, Layers::kCount> names;
    bool loaded = false;
};

// Gives the table without loading it, so Reload as the first call reads the file only once.
Table& Raw() {
    static Table t;
    return t;
}

void LoadDefaults(Table& t) {
    // Clearing first means a reload also drops names given through SetName.
    t.names = {};
    t.names[0] = "Default";
    t.names[1] = "TransparentFX";
    t.names[2] = "IgnoreRaycast";
    t.names[4] = "Water";
    t.names[5] = "UI";
}

// The table file maps names to numbers: {"layers": {"Default": 0, ...}}.
void LoadFile(Table& t) {
    std::ifstream in(Paths::ContentRoot() + "/Layers.json", std::ios::binary);
    if (!in) return;
    std::stringstream text;
    text << in.rdbuf();
    DataDocument doc;
    if (!doc.Parse(text.str(), "Layers.json", LogLevel::Error)) return;
    DataValue layers = doc.root().get("layers");
    if (!layers.isObject()) {
        Log::Error("Layers.json: expected an object {\"layers\": {name: number}}");
        return;
    }
    for (const std::string& name : layers.keys()) {
        DataValue value = layers.get(name);
        if (!value.isInteger() || value.asInteger() < 0 || value.asInteger() >= Layers::kCount) {
            Log::Error("Layers.json: layer '{}' needs a number from 0 to 31", name);
            continue;
        }
        // Replaces whatever name the number had: an entry "Ground": 4 takes the place of "Water",
        // while layers the file leaves out keep their built-in names.
        t.names[value.asInteger()] = name;
    }
}

Table& Get() {
    Table& t = Raw();
    if (!t.loaded) {
        // Set whatever the outcome, so a missing or malformed file is not tried again until
        // Reload.
        t.loaded = true;
        LoadDefaults(t);
        LoadFile(t);
    }
    return t;
}
}  // namespace

int Layers::NameToLayer(std::string_view name) {
    // Unnamed layers hold empty strings, so without this an empty name would match the first of
    // them, layer 3 in the built-in table.
    if (name.empty()) return -1;
    const Table& t = Get();
    for (int i = 0; i < kCount; ++i)
        if (t.names[i] == name) return i;
    return -1;
}

std::string Layers::LayerToName(int layer) {
    if (layer < 0 || layer >= kCount) return {};
    return Get().names[layer];
}

void Layers::SetName(int layer, std::string name) {
    if (layer < 0 || layer >= kCount) {
        Log::Debug("Layers::SetName: layer {} out of range", layer);
        return;
    }
    Get().names[layer] = std::move(name);
}

void Layers::Reload() {
    Table& t = Raw();
    t.loaded = true;
    LoadDefaults(t);
    LoadFile(t);
}

}  // namespace engine
