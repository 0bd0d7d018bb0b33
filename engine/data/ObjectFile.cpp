/*
 * Turns JSON text, or a document already parsed, into game objects in stages. The constructor
 * checks the top level and lists the objects, parents first, as nodes that point into the JSON.
 * Build creates them within a budget per call, fills their components through field visitors and
 * queues every reference it meets. Resolve, meant for when all objects exist, points the queued
 * fields at objects, components or resources, and Activate then switches on the roots of a scene.
 * Mistakes are logged under the file's label, counted, and stepped over where the rest can still
 * be read.
 */
#include "engine/data/ObjectFile.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>

#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/DataValue.h"
#include "engine/data/JsonText.h"
#include "engine/data/Resources.h"

namespace engine {

namespace {
using json = nlohmann::json;

// One object of the file. `src` points into the JSON document and `parent` is an index into the
// node list, -1 for a root. `active` holds the wanted flag until the object may take it, which for
// a scene root is not before Activate.
struct Node {
    const json* src = nullptr;
    int parent = -1;
    std::string name;
    Ref<GameObject> go;
    bool active = true;
};

// Deeper trees are refused: each level costs the loader and every walk of the hierarchy a stack frame.
constexpr int kMaxDepth = 256;

// A whole number that fits [min, max]: a float like 3.0 counts, 1e30 or 2.5 does not.
enum class Whole { Ok, NotWhole, OutOfRange };
// `out` may be written even when the result is OutOfRange, so callers use it only on Ok. With a
// range of 0..255, 255 and 3.0 pass, 300 is OutOfRange and 2.5 is NotWhole.
Whole ReadWhole(const json& v, long long min, long long max, long long& out) {
    // Tested before the signed case because is_number_integer is true for unsigned values as well,
    // and one above the long long limit would turn negative there.
    if (v.is_number_unsigned()) {
        auto u = v.get<unsigned long long>();
        // A negative max has to be caught before the cast: -1 as unsigned is the largest value
        // there is, so 18446744073709551615 would get by, become -1 and pass the last test.
        if (max < 0 || u > static_cast<unsigned long long>(max)) return Whole::OutOfRange;
        out = static_cast<long long>(u);
    } else if (v.is_number_integer()) {
        out = v.get<long long>();
    } else if (v.is_number_float()) {
        double d = v.get<double>();
        if (d != std::floor(d)) return Whole::NotWhole;
        // 2^63 is the first double beyond long long; the cast below is only defined under it.
        if (!(d >= -9223372036854775808.0 && d < 9223372036854775808.0)) return Whole::OutOfRange;
        out = static_cast<long long>(d);
    } else {
        return Whole::NotWhole;
    }
    return out >= min && out <= max ? Whole::Ok : Whole::OutOfRange;
}

// A number that rounds to a finite float: 1e39 would silently become infinity. The limit is halfway
// between the largest float and the next power of two, so 3.4028235e38 still reads as the largest.
bool FitsFloat(const json& v) {
    constexpr double kFloatLimit = 0x1.ffffffp+127;
    // Call this only on a number: get<double> throws on a string or an array.
    return std::fabs(v.get<double>()) < kFloatLimit;
}

// A reference field waiting for Resolve, since its target may come later in the file than the
// field. It keeps the address of the field and of its JSON value, so both the component holding
// the field and the document must still be there when it is resolved. `node` and `where` serve the
// error messages.
struct PendingRef {
    FieldRef field;
    const json* value;
    int node;
    std::string where;
};

// Names for the object form of ReadFloats, in the order of the array form. Shared by vectors of
// two to four parts, as only the first `n` names are compared.
const char* const kXyzw[] = {"x", "y", "z", "w"};
const char* const kRgba[] = {"r", "g", "b", "a"};
const char* const kRect[] = {"x", "y", "width", "height"};

std::string Quote(std::string_view s) {
    return "'" + std::string(s) + "'";
}
}  // namespace

// The state shared by all stages. The node list grows only while the constructor runs, so indices
// and references into it hold during Build; `refs` is filled by Build and emptied by Resolve.
struct ObjectFile::Impl {
    World& world;
    std::string label;
    Mode mode;
    int scene;
    // Filled only when the file was given as text. Otherwise `doc` points at the caller's
    // document, which must then outlive Build and Resolve, as the nodes and queued references
    // point into it.
    json owned;
    const json* doc = nullptr;
    bool valid = false;
    std::vector<Node> nodes;
    std::vector<int> rootNodes;
    // Both the number of nodes built and the index of the next one: nodes below it have been
    // handled, those from it on have not.
    size_t built = 0;
    std::vector<PendingRef> refs;
    int errors = 0;
    bool tooDeep = false;

    Impl(World& w, std::string l, Mode m, int s) : world(w), label(std::move(l)), mode(m), scene(s) {}

    // From the file's top, root name first: built only for a message, so that deep trees stay cheap.
    std::string PathOf(int node) const {
        std::vector<int> chain;
        // Climbs from the object to its root, whose parent of -1 ends the loop. For a Lamp under
        // Gate the chain is Lamp, Gate, and reading it backwards gives "Gate/Lamp".
        for (int n = node; n >= 0; n = nodes[n].parent) chain.push_back(n);
        std::string path;
        for (auto it = chain.rbegin(); it != chain.rend(); ++it)
            path += (path.empty() ? "" : "/") + nodes[*it].name;
        return path;
    }

    // Logs and counts but does not stop anything: the caller decides what to skip. Node -1 means
    // the file as a whole, and an empty path or place is left out of the line so that no bare
    // colons appear.
    void Error(int node, std::string_view where, std::string_view what) {
        ++errors;
        std::string at = node >= 0 ? PathOf(node) : std::string();
        if (!at.empty() && !where.empty())
            Log::Error("{}: {}: {}: {}", label, at, where, what);
        else if (!at.empty() || !where.empty())
            Log::Error("{}: {}: {}", label, at.empty() ? where : std::string_view(at), what);
        else
            Log::Error("{}: {}", label, what);
    }
    // Names the JSON kind that was found, as in "expected a string, got number".
    void Wrong(int node, std::string_view where, std::string_view expected, const json& v) {
        Error(node, where, "expected " + std::string(expected) + ", got " + v.type_name());
    }

    // A missing or mistyped main key ends the reading with `valid` still false and no nodes.
    // Unknown keys beside it are reported, yet do not stop the file from loading.
    void Open() {
        if (!doc->is_object()) {
            Error(-1, "", "expected a JSON object at the top");
            return;
        }
        const char* key = mode == Mode::Template ? "object" : "objects";
        for (auto it = doc->begin(); it != doc->end(); ++it)
            if (it.key() != key) Error(-1, "", "unknown key " + Quote(it.key()));
        auto top = doc->find(key);
        if (top == doc->end()) {
            Error(-1, "", std::string("has no \"") + key + "\"");
            return;
        }
        if (mode == Mode::Template) {
            if (!top->is_object()) {
                Wrong(-1, "object", "an object", *top);
                return;
            }
            Collect(*top, -1, 1);
        } else {
            if (!top->is_array()) {
                Wrong(-1, "objects", "an array of objects", *top);
                return;
            }
            // A wrong entry is reported by its position and skipped, while its neighbours are
            // still collected.
            for (size_t i = 0; i < top->size(); ++i) {
                if (!(*top)[i].is_object())
                    Wrong(-1, "objects[" + std::to_string(i) + "]", "an object", (*top)[i]);
                else
                    Collect((*top)[i], -1, 1);
            }
        }
        // Means that the top level had the right shape, not that there were no errors: entries
        // refused above leave it true, and errorCount tells of them.
        valid = true;
    }

    // Lists the objects in file order (pre-order), so that a parent is always built before its children.
    void Collect(const json& o, int parent, int depth) {
        Node n;
        n.src = &o;
        n.parent = parent;
        n.name = "GameObject";
        // Children are handed this index instead of a reference, because the pushes made in the
        // recursion can move the vector's storage.
        int index = static_cast<int>(nodes.size());
        auto name = o.find("name");
        // Remembered here and reported only after the push, because the error message looks the
        // node up in the list to write its path. The object itself falls back to its template's
        // file name or to "GameObject".
        bool badName = name != o.end() && !name->is_string();
        if (name != o.end() && name->is_string()) {
            n.name = name->get<std::string>();
        } else if (auto tpl = o.find("template"); tpl != o.end() && tpl->is_string()) {
            // A template copy without a name of its own takes the template's file name.
            std::string path = tpl->get<std::string>();
            // "Templates/X" has its last slash at 9, so the name starts at 10 and is "X". Without
            // a slash find_last_of gives npos, which plus one wraps to 0 and keeps the whole
            // string.
            n.name = path.substr(path.find_last_of('/') + 1);
        }
        nodes.push_back(std::move(n));
        if (parent < 0) rootNodes.push_back(index);
        if (badName) Wrong(index, "name", "a string", *name);
        auto kids = o.find("children");
        if (kids == o.end()) return;
        if (!kids->is_array()) {
            Wrong(index, "children", "an array of objects", *kids);
            return;
        }
        // Roots have depth 1, so objects at depth 256 are still built but their children are not.
        // An empty "children" array at that depth is no error.
        if (!kids->empty() && depth >= kMaxDepth) {
            // Once per file: a line per cut branch would flood the log with one mistake.
            if (!tooDeep)
                Error(-1, "",
                      "objects are nested deeper than " + std::to_string(kMaxDepth) +
                          " levels; the deeper ones are left out");
            tooDeep = true;
            return;
        }
        for (size_t i = 0; i < kids->size(); ++i) {
            if (!(*kids)[i].is_object())
                Wrong(index, "children[" + std::to_string(i) + "]", "an object", (*kids)[i]);
            else
                Collect((*kids)[i], index, depth + 1);
        }
    }

    // Creates one object and applies its keys. Pre-order means that the parent was handled by an
    // earlier call, so its transform can be used at once.
    void BuildNode(int index) {
        Node& n = nodes[index];
        const json& o = *n.src;
        Transform* parent = n.parent >= 0 && nodes[n.parent].go ? nodes[n.parent].go->transform() : nullptr;
        auto tpl = o.find("template");
        // Null also after a bad template, in which case a plain object is created below and the
        // entry's other keys and children are still applied to it.
        GameObject* go = tpl != o.end() ? BuildTemplateCopy(index, *tpl, parent) : nullptr;
        if (go) {
            // Built switched off, like every scene root; it takes its active flag below or at Activate.
        } else if (mode == Mode::Template) {
            go = world.CreateAsset(n.name, parent);
        } else {
            // The current scene is switched only around the creation and then put back, so that a
            // caller spreading Build over many frames finds its own scene unchanged.
            int saved = world.currentScene();
            world.SetCurrentScene(scene);
            go = world.Create(n.name, parent);
            world.SetCurrentScene(saved);
            // Held inactive (with its whole tree) until Activate.
            if (!parent) go->SetActive(false);
        }
        n.go = go;
        // nlohmann::json keeps members sorted by key, so the order in the file does not matter
        // here: components are added and filled before the layer, the tag and the transform are
        // set.
        for (auto it = o.begin(); it != o.end(); ++it) {
            const std::string& key = it.key();
            const json& v = it.value();
            // The name and the children were dealt with in Collect, and the template above.
            if (key == "name" || key == "children" || key == "template") continue;
            if (key == "tag") {
                if (v.is_string())
                    go->SetTag(v.get<std::string>());
                else
                    Wrong(index, "tag", "a string", v);
            } else if (key == "layer") {
                ReadLayer(index, *go, v);
            } else if (key == "active") {
                // Only noted, as the object must not be switched on while its components are still
                // to be read or, for a scene root, before Activate.
                if (v.is_boolean())
                    n.active = v.get<bool>();
                else
                    Wrong(index, "active", "true or false", v);
            } else if (key == "transform") {
                ReadTransform(index, *go, v);
            } else if (key == "components") {
                if (!v.is_array()) {
                    Wrong(index, "components", "an array", v);
                    continue;
                }
                for (size_t i = 0; i < v.size(); ++i) ReadComponent(index, *go, v[i], i);
            } else {
                Error(index, "", "unknown key " + Quote(key));
            }
        }
        // Last, so that an object gets its flag with its components in place. Scene roots are left
        // out and stay off; a child may be switched on here because its root still holds the tree
        // inactive.
        if (mode == Mode::Template || parent) go->SetActive(n.active);
    }

    // An object may be a copy of a template ("template": "Templates/X"): the entry's own keys then rename,
    // move and extend the copy. In a template file the copy is itself a template, so one aircraft can be
    // the base of its variants. Null (after an error) when there is no such template.
    GameObject* BuildTemplateCopy(int index, const json& v, Transform* parent) {
        if (!v.is_string()) {
            Wrong(index, "template", "a resource path", v);
            return nullptr;
        }
        std::string path = v.get<std::string>();
        // The cast gives null for a resource of another kind just as for a missing one, so both
        // end in the same message.
        auto* tpl = dynamic_cast<GameObject*>(world.GetSystem<ResourceCache>().Load(path));
        if (!tpl) {
            Error(index, "template", "no template " + Quote(path));
            return nullptr;
        }
        if (mode == Mode::Template) {
            GameObject* go = world.InstantiateAsset(*tpl, parent);
            // Collect has already settled this name: the entry's own, or else the last part of the
            // template's path.
            go->SetName(nodes[index].name);
            // The template's own flag is the starting value, and an "active" key in the entry
            // replaces it when BuildNode goes through the keys. Without this line a template saved
            // as inactive would come out active.
            nodes[index].active = tpl->activeSelf();
            return go;
        }
        int saved = world.currentScene();
        world.SetCurrentScene(scene);
        // Created inactive so that the entry's changes are in place before the copy is switched
        // on, a child at the end of BuildNode and a root in Activate.
        GameObject* go = world.InstantiateInactive(*tpl, parent);
        world.SetCurrentScene(saved);
        go->SetName(nodes[index].name);
        nodes[index].active = tpl->activeSelf();
        return go;
    }

    // Takes a whole number from 0 to 31 or a layer's name. A number written as 3.0 is a float in
    // JSON and is refused here, unlike in Int fields. On an error the object keeps the layer it
    // had.
    void ReadLayer(int index, GameObject& go, const json& v) {
        if (v.is_number_integer()) {
            long long l = v.get<long long>();
            if (l >= 0 && l < Layers::kCount)
                go.SetLayer(static_cast<int>(l));
            else
                Error(index, "layer", "layer " + std::to_string(l) + " is out of 0..31");
        } else if (v.is_string()) {
            int l = Layers::NameToLayer(v.get<std::string>());
            if (l >= 0)
                go.SetLayer(l);
            else
                Error(index, "layer", "no layer is named " + Quote(v.get<std::string>()));
        } else {
            Wrong(index, "layer", "a layer number or name", v);
        }
    }

    // Each part is copied out, read into the copy and handed to its setter only when the value was
    // taken, so a wrong one leaves that part as it was. Parts not mentioned keep their values too,
    // which lets a template copy be moved without repeating its rotation and scale.
    void ReadTransform(int index, GameObject& go, const json& v) {
        if (!v.is_object()) {
            Wrong(index, "transform", "an object", v);
            return;
        }
        Transform& t = *go.transform();
        for (auto it = v.begin(); it != v.end(); ++it) {
            const std::string& key = it.key();
            std::string where = "transform." + key;
            if (key == "position") {
                // Starting from the present position makes the object form partial: {"y": 2} on
                // (1, 0, 3) gives (1, 2, 3).
                Vector3 p = t.localPosition();
                if (ReadValue(MakeFieldRef(p), it.value(), index, where)) t.SetLocalPosition(p);
            } else if (key == "rotation") {
                Quaternion q = t.localRotation();
                if (ReadValue(MakeFieldRef(q), it.value(), index, where)) t.SetLocalRotation(q);
            } else if (key == "scale") {
                Vector3 s = t.localScale();
                if (ReadValue(MakeFieldRef(s), it.value(), index, where)) t.SetLocalScale(s);
            } else {
                Error(index, "transform", "unknown key " + Quote(key));
            }
        }
    }

    // Finds or adds the component first, then applies its keys. An error before that point gives
    // up this entry alone, and the object's other components are still read.
    void ReadComponent(int index, GameObject& go, const json& v, size_t position) {
        std::string where = "components[" + std::to_string(position) + "]";
        if (!v.is_object()) {
            Wrong(index, where, "an object", v);
            return;
        }
        auto typeIt = v.find("type");
        if (typeIt == v.end() || !typeIt->is_string()) {
            Error(index, where, "needs a \"type\" naming a component type");
            return;
        }
        std::string typeName = typeIt->get<std::string>();
        const TypeInfo* type = TypeRegistry::Find(typeName);
        if (!type) {
            Error(index, where, "unknown component type " + Quote(typeName));
            return;
        }
        // "override": true sets the fields of the copy's own component of that type (a template copy's
        // gate takes its number and chain link this way) instead of adding another.
        bool overrides = false;
        // Looked up ahead of the other keys because it decides which component they are written
        // to. A wrong value gives up the entry instead of guessing between adding and changing.
        if (auto ov = v.find("override"); ov != v.end()) {
            if (!ov->is_boolean()) {
                Wrong(index, typeName + ".override", "true or false", *ov);
                return;
            }
            overrides = ov->get<bool>();
        }
        Component* c = nullptr;
        if (overrides) {
            // Compares the address of the type record, so a component of a derived type does not
            // match. With several of the same type the first one is taken, and the others cannot
            // be reached this way.
            for (int i = 0; i < go.componentCount() && !c; ++i)
                if (&go.componentAt(i)->type() == type) c = go.componentAt(i);
            if (!c) {
                Error(index, where, "no " + Quote(typeName) + " on the object to override");
                return;
            }
        } else {
            c = go.AddComponent(*type);
        }
        if (!c) {
            Error(index, where, "component type " + Quote(typeName) + " cannot be created");
            return;
        }
        // In key order "enabled" comes before "fields", so the flag is set before the field values
        // are written.
        for (auto it = v.begin(); it != v.end(); ++it) {
            const std::string& key = it.key();
            if (key == "type" || key == "override") continue;
            if (key == "enabled") {
                if (it->is_boolean())
                    c->SetEnabled(it->get<bool>());
                else
                    Wrong(index, typeName + ".enabled", "true or false", *it);
            } else if (key == "fields") {
                if (!it->is_object()) {
                    Wrong(index, typeName + ".fields", "an object", *it);
                    continue;
                }
                // A type without visitFields names no fields at all, so each member given for it
                // is then reported as unknown.
                auto visit = [&](FieldVisitor& fv) {
                    if (type->visitFields) type->visitFields(*c, fv);
                };
                ReadFields(visit, *it, index, typeName);
                // Called once after the whole group, even if some values were refused. References
                // are only queued by now, so an override of OnFieldsWritten must not count on them
                // being set.
                c->OnFieldsWritten();
            } else {
                Error(index, typeName, "unknown key " + Quote(key));
            }
        }
    }

    // Reads the members of `fields` into the fields the visitor names; members it does not name are errors.
    void ReadFields(const std::function<void(FieldVisitor&)>& visit, const json& fields, int index,
                    const std::string& where) {
        struct Reader final : FieldVisitor {
            Impl& impl;
            const json& fields;
            int index;
            const std::string& where;
            // Holds the pointers and not copies, so the names passed to Visit must stay alive
            // until the loop after the visit has compared them.
            std::vector<const char*> seen;
            Reader(Impl& i, const json& f, int n, const std::string& w)
                : impl(i), fields(f), index(n), where(w) {}
            void Visit(const char* name, const FieldRef& f) override {
                // The visitor goes through the type's fields, not the file's. One that the file
                // leaves out returns here and keeps its default, or the template's value in a
                // copy.
                auto it = fields.find(name);
                if (it == fields.end()) return;
                // Noted before the value is read, so that a known field with a wrong value gives
                // one error and not a second "no such field".
                seen.push_back(name);
                impl.ReadValue(f, *it, index, where + "." + name);
            }
        } reader(*this, fields, index, where);
        visit(reader);
        // The other direction: what the file names and the type did not is most likely a
        // misspelling, which would otherwise be lost without a word.
        for (auto it = fields.begin(); it != fields.end(); ++it) {
            bool known = false;
            for (const char* s : reader.seen)
                if (it.key() == s) known = true;
            if (!known) Error(index, where + "." + it.key(), "no such field");
        }
    }

    // Numbers as an array of exactly `n` (or `minN`..n), or an object naming some of them.
    bool ReadFloats(const json& v, float* out, int n, int minN, const char* const* names, int index,
                    const std::string& where, const char* expected) {
        // The first loop checks every number and the second writes them, so a refused array leaves
        // `out` untouched. Where `minN` is below `n`, the places not given keep what the caller
        // put there: with 3..4, [1, 0, 0] writes three and leaves the fourth.
        if (v.is_array()) {
            if (static_cast<int>(v.size()) < minN || static_cast<int>(v.size()) > n) {
                Error(index, where,
                      std::string("expected ") + expected + ", got " + std::to_string(v.size()) + " numbers");
                return false;
            }
            for (size_t i = 0; i < v.size(); ++i) {
                if (!v[i].is_number()) {
                    Wrong(index, where + "[" + std::to_string(i) + "]", "a number", v[i]);
                    return false;
                }
                if (!FitsFloat(v[i])) {
                    Error(index, where + "[" + std::to_string(i) + "]", v[i].dump() + " is too large");
                    return false;
                }
            }
            for (size_t i = 0; i < v.size(); ++i) out[i] = v[i].get<float>();
            return true;
        }
        if (v.is_object()) {
            // Room for four, so `n` must not be larger. Members are collected here and copied back
            // only when all were good, which keeps a half-read object out of `out`; an empty
            // object is accepted and changes nothing.
            float tmp[4];
            std::copy(out, out + n, tmp);
            for (auto it = v.begin(); it != v.end(); ++it) {
                int k = -1;
                // Only the first `n` names count, so "z" is refused for a two-part vector though
                // it stands in the same table.
                for (int i = 0; i < n; ++i)
                    if (it.key() == names[i]) k = i;
                if (k < 0) {
                    Error(index, where + "." + it.key(), "no such field");
                    return false;
                }
                if (!it->is_number()) {
                    Wrong(index, where + "." + it.key(), "a number", *it);
                    return false;
                }
                if (!FitsFloat(*it)) {
                    Error(index, where + "." + it.key(), it->dump() + " is too large");
                    return false;
                }
                tmp[k] = it->get<float>();
            }
            std::copy(tmp, tmp + n, out);
            return true;
        }
        Wrong(index, where, expected, v);
        return false;
    }

    bool ReadColor32(const json& v, Color32& c, int index, const std::string& where) {
        const char* expected = "[r, g, b(, a)] from 0 to 255 or \"#RRGGBB[AA]\"";
        if (v.is_string()) {
            Color32 parsed;
            if (ParseHtmlColor(v.get<std::string>(), parsed)) {
                c = parsed;
                return true;
            }
            Error(index, where, Quote(v.get<std::string>()) + " is not a colour");
            return false;
        }
        float f[4] = {float(c.r), float(c.g), float(c.b), float(c.a)};
        if (!ReadFloats(v, f, 4, 3, kRgba, index, where, expected)) return false;
        // Checked before the narrowing: 127.5 would be cut to 127, and converting 256 or -1 to
        // uint8_t from a float is undefined.
        for (float x : f)
            if (x < 0 || x > 255 || x != std::floor(x)) {
                Error(index, where, std::string("expected ") + expected);
                return false;
            }
        c = Color32(uint8_t(f[0]), uint8_t(f[1]), uint8_t(f[2]), uint8_t(f[3]));
        return true;
    }

    // True when the field took the value (references are only queued here).
    bool ReadValue(const FieldRef& f, const json& v, int index, const std::string& where) {
        // Cases return once they have taken the value or reported it themselves. A plain `break`
        // leads to the shared message at the end, which Bool, Float, Double and String use for a
        // value of the wrong kind.
        switch (f.kind) {
            case FieldKind::Bool:
                if (!v.is_boolean()) break;
                f.as<bool>() = v.get<bool>();
                return true;
            case FieldKind::Int: {
                long long whole = 0;
                switch (ReadWhole(v, f.intMin, f.intMax, whole)) {
                    case Whole::Ok:
                        // Written through the field's own setter because the field may be narrower
                        // than long long; the range test just before makes sure that the number
                        // fits.
                        f.setInt(f.ptr, whole);
                        return true;
                    case Whole::OutOfRange:
                        OutOfRange(index, where, f, v);
                        return false;
                    case Whole::NotWhole:
                        // Leaves only the inner switch and goes on to the message right below it.
                        break;
                }
                Wrong(index, where, "a whole number", v);
                return false;
            }
            case FieldKind::Float:
                if (!v.is_number()) break;
                if (!FitsFloat(v)) {
                    Error(index, where, v.dump() + " is too large for a float");
                    return false;
                }
                f.as<float>() = v.get<float>();
                return true;
            case FieldKind::Double:
                if (!v.is_number()) break;
                f.as<double>() = v.get<double>();
                return true;
            case FieldKind::String:
                if (!v.is_string()) break;
                f.as<std::string>() = v.get<std::string>();
                return true;
            case FieldKind::Vector2: {
                Vector2& p = f.as<Vector2>();
                float a[2] = {p.x, p.y};
                if (!ReadFloats(v, a, 2, 2, kXyzw, index, where, "[x, y]")) return false;
                p = Vector2(a[0], a[1]);
                return true;
            }
            case FieldKind::Vector3: {
                Vector3& p = f.as<Vector3>();
                float a[3] = {p.x, p.y, p.z};
                if (!ReadFloats(v, a, 3, 3, kXyzw, index, where, "[x, y, z]")) return false;
                p = Vector3(a[0], a[1], a[2]);
                return true;
            }
            case FieldKind::Vector4: {
                Vector4& p = f.as<Vector4>();
                float a[4] = {p.x, p.y, p.z, p.w};
                if (!ReadFloats(v, a, 4, 4, kXyzw, index, where, "[x, y, z, w]")) return false;
                p = Vector4(a[0], a[1], a[2], a[3]);
                return true;
            }
            case FieldKind::Quaternion: {
                // Starts from zero, not from the present rotation, since the field holds a
                // quaternion and the file gives angles. {"y": 90} therefore means (0, 90, 0) and
                // keeps nothing of an earlier turn.
                float a[3] = {0, 0, 0};
                if (!ReadFloats(v, a, 3, 3, kXyzw, index, where, "Euler degrees [x, y, z]")) return false;
                f.as<Quaternion>() = Quaternion::Euler(a[0], a[1], a[2]);
                return true;
            }
            case FieldKind::Color: {
                Color& c = f.as<Color>();
                if (v.is_string()) {
                    Color parsed;
                    if (ParseHtmlColor(v.get<std::string>(), parsed)) {
                        c = parsed;
                        return true;
                    }
                    Error(index, where, Quote(v.get<std::string>()) + " is not a colour");
                    return false;
                }
                float a[4] = {c.r, c.g, c.b, 1.0f};
                if (!ReadFloats(v, a, 4, 3, kRgba, index, where, "[r, g, b(, a)] or \"#RRGGBB[AA]\""))
                    return false;
                c = Color(a[0], a[1], a[2], a[3]);
                return true;
            }
            case FieldKind::Color32:
                return ReadColor32(v, f.as<Color32>(), index, where);
            case FieldKind::Rect: {
                Rect& r = f.as<Rect>();
                float a[4] = {r.x, r.y, r.width, r.height};
                if (!ReadFloats(v, a, 4, 4, kRect, index, where, "[x, y, width, height]")) return false;
                r = Rect(a[0], a[1], a[2], a[3]);
                return true;
            }
            case FieldKind::Bounds:
                return ReadBounds(f.as<Bounds>(), v, index, where);
            case FieldKind::Enum:
                return ReadEnum(f, v, index, where);
            case FieldKind::Ref:
                // True says only that the reference was queued. Whether its target exists and fits
                // is found out in ResolveOne, which reports with the node and place stored here.
                refs.push_back({f, &v, index, where});
                return true;
            case FieldKind::Record: {
                if (!v.is_object()) {
                    Wrong(index, where, "an object", v);
                    return false;
                }
                void* p = f.ptr;
                auto visitRecord = f.visitRecord;
                // Goes back through ReadFields with the record's own visitor, so nested members
                // get the same checks and a longer place name, such as "Type.record.member". The
                // result is true even when single members were refused, each having been reported
                // already.
                ReadFields([&](FieldVisitor& fv) { visitRecord(p, fv); }, v, index, where);
                return true;
            }
            case FieldKind::List: {
                if (!v.is_array()) {
                    Wrong(index, where, "an array", v);
                    return false;
                }
                // Resized once to the length in the file before any element is read: the list is
                // replaced, not extended, and an empty array clears it. Elements holding
                // references queue their addresses, so the list must not be resized again until
                // Resolve has run.
                f.listResize(f.ptr, v.size());
                for (size_t i = 0; i < v.size(); ++i)
                    ReadValue(f.listElement(f.ptr, i), v[i], index, where + "[" + std::to_string(i) + "]");
                return true;
            }
            case FieldKind::Other: {
                // The way out for types that this loader cannot read itself: a reader registered
                // for the exact C++ type gets a view of the value and the field's address. It must
                // not keep the view beyond the life of the document.
                const FieldReader* reader = FieldReaders::Find(f.type);
                if (!reader) {
                    Error(index, where,
                          "no reader for fields of type " + detail::ReadableTypeName(f.type.name()));
                    return false;
                }
                std::string error;
                if ((*reader)(DataValue::Wrap(&v), f.ptr, error)) return true;
                Error(index, where, error.empty() ? "wrong value" : error);
                return false;
            }
        }
        // Indexed by the field kind, so this relies on Bool, Int, Float, Double and String being
        // the first five in that order. The entry for Int is empty because that case writes its
        // own message; another kind that breaks out of the switch would need an entry here.
        static const char* const expected[] = {"true or false", "", "a number", "a number", "a string"};
        Wrong(index, where, expected[static_cast<int>(f.kind)], v);
        return false;
    }

    bool ReadBounds(Bounds& b, const json& v, int index, const std::string& where) {
        if (!v.is_object()) {
            Wrong(index, where, "{\"center\": [x, y, z], \"size\": [x, y, z]}", v);
            return false;
        }
        // Worked on as a copy, so that an error in a later member does not leave the field with
        // only the earlier ones changed.
        Bounds out = b;
        for (auto it = v.begin(); it != v.end(); ++it) {
            Vector3 p;
            const std::string& key = it.key();
            if (key != "center" && key != "size" && key != "extents") {
                Error(index, where + "." + key, "no such field");
                return false;
            }
            if (!ReadValue(MakeFieldRef(p), *it, index, where + "." + key)) return false;
            // Members come sorted as center, extents, size, so "size" has the last word if a file
            // gives both it and "extents".
            if (key == "center")
                out.center = p;
            else if (key == "size")
                out.setSize(p);
            else
                out.extents = p;
        }
        b = out;
        return true;
    }

    // Shows the value as written along with the field's limits, such as "300 is out of 0..255".
    void OutOfRange(int index, const std::string& where, const FieldRef& f, const json& v) {
        Error(index, where,
              v.dump() + " is out of " + std::to_string(f.intMin) + ".." + std::to_string(f.intMax));
    }

    bool ReadEnum(const FieldRef& f, const json& v, int index, const std::string& where) {
        // Any number of the enum's type is taken: some enums are used with values they do not name.
        if (v.is_number_integer()) {
            long long whole = 0;
            if (ReadWhole(v, f.intMin, f.intMax, whole) != Whole::Ok) {
                OutOfRange(index, where, f, v);
                return false;
            }
            f.setInt(f.ptr, whole);
            return true;
        }
        // An enum registered without names has no enumInfo, and a string for it falls through to
        // the hint to use a number.
        if (v.is_string() && f.enumInfo) {
            long long value = 0;
            if (f.enumInfo->ValueOf(v.get<std::string>(), value)) {
                f.setInt(f.ptr, value);
                return true;
            }
            // Lists the accepted names in the message, so that a misspelt one can be put right
            // from the log alone.
            std::string names;
            for (const auto& item : f.enumInfo->items)
                names += (names.empty() ? "" : ", ") + std::string(item.name);
            Error(index, where, Quote(v.get<std::string>()) + " is not one of " + names);
            return false;
        }
        if (v.is_string()) {
            Error(index, where, "this enum has no names: give a number");
            return false;
        }
        Wrong(index, where, "an enum name or number", v);
        return false;
    }

    // ---- references ----

    GameObject* FindPath(std::string_view path) const {
        // In a template, paths start below its single root: "Door/Lamp" is looked up under the
        // root, whose own name is not part of it, and an empty path means the root itself.
        if (mode == Mode::Template) {
            if (rootNodes.empty()) return nullptr;
            GameObject* root = nodes[rootNodes[0]].go.get();
            if (!root || path.empty()) return root;
            Transform* t = root->transform()->Find(path);
            return t ? t->gameObject() : nullptr;
        }
        // In a scene the first part names a root and the rest is searched below it:
        // "Hangar/Door/Lamp" picks the root Hangar and then looks for "Door/Lamp".
        size_t cut = path.find('/');
        std::string_view first = path.substr(0, cut);
        for (int r : rootNodes) {
            GameObject* root = nodes[r].go.get();
            if (!root || root->name() != first) continue;
            if (cut == std::string_view::npos) return root;
            // Roots may share a name, so when the rest is not found under this one the search goes
            // on with the next of that name. A path of one part takes the first match in file
            // order.
            if (Transform* t = root->transform()->Find(path.substr(cut + 1))) return t->gameObject();
        }
        return nullptr;
    }

    // Points the field at `go` itself or at one of its components.
    bool PickOn(const PendingRef& p, GameObject& go, const std::string& component, const std::string& what) {
        // trySetRef does the type test: it returns false when the field cannot hold the object,
        // and that drives the search below. `what` is how the messages name the target.
        const FieldRef& f = p.field;
        std::string target = detail::ReadableTypeName(f.refTypeName);
        if (!component.empty()) {
            // Tells the two failures apart: no component of that name at all, or one that the
            // field's type does not accept.
            bool found = false;
            for (int i = 0; i < go.componentCount(); ++i) {
                Component* c = go.componentAt(i);
                if (c->type().name != component) continue;
                found = true;
                if (f.trySetRef(f.ptr, c)) return true;
            }
            Error(p.node, p.where,
                  found ? what + " has a " + component + ", which is not a " + target
                        : what + " has no component " + component);
            return false;
        }
        if (f.refToGameObject) return f.trySetRef(f.ptr, &go);
        // No component named, so the first one in component order that the field accepts is taken.
        // When an object has several that fit, the file has to name one to get another.
        for (int i = 0; i < go.componentCount(); ++i)
            if (f.trySetRef(f.ptr, go.componentAt(i))) return true;
        Error(p.node, p.where, what + " has no " + target);
        return false;
    }

    void ResolveOne(const PendingRef& p) {
        const FieldRef& f = p.field;
        const json& v = *p.value;
        // An explicit null empties the field, which lets a template copy drop a reference that the
        // template had set.
        if (v.is_null()) {
            f.trySetRef(f.ptr, nullptr);
            return;
        }
        std::string path, component, resource;
        if (v.is_string()) {
            // A plain string is the short form of {"path": ...}.
            path = v.get<std::string>();
        } else if (v.is_object()) {
            bool hasPath = false, hasResource = false;
            for (auto it = v.begin(); it != v.end(); ++it) {
                const std::string& key = it.key();
                std::string* out = key == "path"        ? &path
                                   : key == "component" ? &component
                                   : key == "resource"  ? &resource
                                                        : nullptr;
                if (!out) {
                    Error(p.node, p.where + "." + key, "no such field");
                    return;
                }
                if (!it->is_string()) {
                    Wrong(p.node, p.where + "." + key, "a string", *it);
                    return;
                }
                *out = it->get<std::string>();
                hasPath |= key == "path";
                hasResource |= key == "resource";
            }
            // Equal flags mean both or neither: {"component": "Light"} alone says nothing about
            // where to look, and a path together with a resource would be ambiguous.
            if (hasPath == hasResource) {
                Error(p.node, p.where, "a reference needs either \"path\" or \"resource\"");
                return;
            }
        } else {
            Wrong(p.node, p.where, "a path, {\"path\": ..} or {\"resource\": ..}", v);
            return;
        }
        // The key is tested as well as its text, so that an empty "resource" is still looked up as
        // a resource and not taken for an empty path, which in a template would mean the root.
        if (!resource.empty() || (v.is_object() && v.contains("resource"))) {
            Object* r = world.GetSystem<ResourceCache>().Load(resource);
            if (!r) {
                Error(p.node, p.where, "no resource " + Quote(resource));
                return;
            }
            auto* go = dynamic_cast<GameObject*>(r);
            // A template is a GameObject, so a field of a component type cannot take it directly;
            // the component is picked from the template's top object. A GameObject field with no
            // component named goes on to take the template itself.
            if (go && (f.refToComponent || !component.empty())) {
                PickOn(p, *go, component, "resource " + Quote(resource));
                return;
            }
            if (!f.trySetRef(f.ptr, r))
                Error(p.node, p.where,
                      "resource " + Quote(resource) + " is not a " + detail::ReadableTypeName(f.refTypeName));
            return;
        }
        GameObject* go = FindPath(path);
        if (!go) {
            Error(p.node, p.where, "no object at " + Quote(path));
            return;
        }
        // Such a field holds a resource, which no path into the object tree can give, so the
        // message points to the other form.
        if (!f.refToGameObject && !f.refToComponent) {
            Error(p.node, p.where,
                  "a " + detail::ReadableTypeName(f.refTypeName) +
                      " needs {\"resource\": ...}, not the path " + Quote(path));
            return;
        }
        PickOn(p, *go, component, Quote(path));
    }
};

// Keeps its own parsed copy, so `text` is not needed after the constructor returns. On a syntax
// error there are no nodes and `valid` stays false, and the later stages then find nothing to do.
ObjectFile::ObjectFile(World& world, std::string label, std::string_view text, Mode mode, int scene)
    : impl_(std::make_unique<Impl>(world, std::move(label), mode, scene)) {
    std::string error;
    if (!data::ParseJson(text, impl_->owned, error)) {
        impl_->Error(-1, "", error);
        return;
    }
    impl_->doc = &impl_->owned;
    impl_->Open();
}

// Borrows the document instead of copying it, so the caller keeps it alive and unchanged until
// Build and Resolve are done. Only a view without a value counts as "no document"; a JSON null
// goes on to Open and is refused there.
ObjectFile::ObjectFile(World& world, std::string label, const DataValue& document, Mode mode, int scene)
    : impl_(std::make_unique<Impl>(world, std::move(label), mode, scene)) {
    impl_->doc = static_cast<const json*>(document.raw());
    if (!impl_->doc) {
        impl_->Error(-1, "", "no document");
        return;
    }
    impl_->Open();
}

ObjectFile::~ObjectFile() = default;

bool ObjectFile::valid() const {
    return impl_->valid;
}
size_t ObjectFile::objectCount() const {
    return impl_->nodes.size();
}
size_t ObjectFile::builtCount() const {
    return impl_->built;
}
int ObjectFile::errorCount() const {
    return impl_->errors;
}

// The budget counts objects, not time: ten objects with a budget of 4 take three calls, of 4, 4
// and 2. Calls go on from where the last one stopped, and a budget of 0 builds nothing.
bool ObjectFile::Build(size_t budget) {
    Impl& I = *impl_;
    for (size_t n = 0; n < budget && I.built < I.nodes.size(); ++n) I.BuildNode(static_cast<int>(I.built++));
    return built();
}

// Call it after Build has gone through all nodes: a path to an object not yet built is reported as
// missing and is not tried again. The queue is swapped out first, so a second call does not repeat
// the work or its errors.
void ObjectFile::Resolve() {
    Impl& I = *impl_;
    std::vector<PendingRef> refs;
    refs.swap(I.refs);
    for (const PendingRef& p : refs) I.ResolveOne(p);
}

// The last step for a scene, after Resolve, so that objects wake with their references set. Roots
// marked inactive in the file are left off, and templates are passed over because BuildNode has
// given them their flag already.
void ObjectFile::Activate() {
    Impl& I = *impl_;
    if (I.mode != Mode::Scene) return;
    for (int r : I.rootNodes)
        if (GameObject* go = I.nodes[r].go.get(); go && I.nodes[r].active) go->SetActive(true);
}

// In file order, with a null for each root that is not built yet, so callers must check the
// entries unless Build has finished.
std::vector<GameObject*> ObjectFile::roots() const {
    std::vector<GameObject*> out;
    for (int r : impl_->rootNodes) out.push_back(impl_->nodes[r].go.get());
    return out;
}

bool ReadTextFile(const std::string& path, std::string& out) {
    // Binary mode keeps the bytes as they are, where text mode on Windows would change line
    // endings.
    std::ifstream in(path, std::ios::binary);
    // `out` is left as it was when the file cannot be opened. An empty file is no failure and
    // gives an empty string.
    if (!in) return false;
    std::ostringstream text;
    text << in.rdbuf();
    out = text.str();
    return true;
}

}  // namespace engine
