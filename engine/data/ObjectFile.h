// Turns one scene or template file into objects: build (all at once or a few objects per call), then
// resolve the references, then (scenes) activate, so that Awake and OnEnable see the loaded values.
//
// Template file: {"object": OBJECT}. Scene file: {"objects": [OBJECT, ...]}. An OBJECT:
//   {"name": "Tower", "tag": "Untagged", "layer": "Default" or 0, "active": true,
//    "transform": {"position": [x, y, z], "rotation": [x, y, z] (Euler degrees), "scale": [x, y, z]},
//    "components": [{"type": "Windsock", "enabled": true, "fields": {"SwingSpeed": 2.5}}],
//    "children": [OBJECT, ...]}
// A reference field takes null, a path "Body/Gear" (from the template's root, or starting with a root's
// name in a scene), {"path": "Body/Gear", "component": "WheelCollider"}, or {"resource": "Templates/X"}.
#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class World;
class GameObject;
class DataValue;

class ObjectFile {
public:
    enum class Mode { Template, Scene };

    // `label` names the file in error messages (its path under content/). Scene objects get `scene`.
    ObjectFile(World& world, std::string label, std::string_view text, Mode mode, int scene = 0);
    // Over a document the caller already parsed; it must outlive this object.
    ObjectFile(World& world, std::string label, const DataValue& document, Mode mode, int scene = 0);
    ~ObjectFile();
    ObjectFile(const ObjectFile&) = delete;
    ObjectFile& operator=(const ObjectFile&) = delete;

    // False when the text is not JSON or lacks its "object"/"objects" (the error is logged).
    bool valid() const;
    size_t objectCount() const;
    size_t builtCount() const;
    bool built() const { return builtCount() == objectCount(); }
    // Builds up to `budget` more objects, in file order; true once every object exists.
    bool Build(size_t budget = static_cast<size_t>(-1));
    // Resolves the reference fields; call once everything is built.
    void Resolve();
    // Scenes: gives each root its authored active flag, in file order (its tree wakes up then).
    void Activate();

    // Roots in file order (null for one destroyed meanwhile).
    std::vector<GameObject*> roots() const;
    // Errors this file logged so far.
    int errorCount() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Reads a whole file; false when it cannot be read.
bool ReadTextFile(const std::string& path, std::string& out);

}  // namespace engine
