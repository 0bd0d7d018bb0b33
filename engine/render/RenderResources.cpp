// Content files the render module reads: animation clips ("kind": "AnimationClip"), materials
// ("kind": "Material"), textures known by name and size ("kind": "Texture2D") and textures painted in
// code ("kind": "GeneratedTexture").
//   {"kind": "Material", "shader": "Water", "colors": {"_Color": "#3070A0"}, "floats": {"_WaveScale": 0.02},
//    "vectors": {"WaveSpeed": [1, 0.5, -1, -0.5]}, "textures": {"_MainTex": "DomeTextures/Day"},
//    "scales": {"_MainTex": [150, 200]}, "offsets": {"_MainTex": [0, 0.5]}, "renderQueue": 3000}
//   {"kind": "Texture2D", "width": 1024, "height": 1024}
//   {"kind": "GeneratedTexture", "pattern": "RunwayMarkings", "width": 45, "length": 2000, ...}
//   {"kind": "Mesh", "primitive": "Cube", "size": [20, 10, 2]}: a primitive's mesh stretched to a size (the
//   primitives are 1 m across), for simple authored shapes until meshes are imported
#include <algorithm>
#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/data/JsonText.h"
#include "engine/data/Resources.h"
#include "engine/render/Animation.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"
#include "engine/render/TexturePainter.h"

namespace engine {

namespace {

// The last part of the resource path becomes the object's name: "DomeTextures/Day" gives "Day",
// and a path with no slash is used whole.
std::string NameOf(const ResourceSource& source) {
    size_t slash = source.path.find_last_of('/');
    return slash == std::string::npos ? source.path : source.path.substr(slash + 1);
}

// False, with the place of the syntax error logged, for a file that is not JSON.
bool ParseSource(const ResourceSource& source, nlohmann::json& doc) {
    std::string error;
    // The loaders that call this return null when it is false, so a file with a syntax error
    // yields no object and one log line.
    if (data::ParseJson(source.contents, doc, error)) return true;
    Log::Error("{}: {}", source.file, error);
    return false;
}

// Missing components are 0, but a colour's alpha is 1.
bool ReadVector(const nlohmann::json& v, Vector4& out, int least, float w = 0) {
    // The caller sets the fewest components it accepts and four is always the most. The output is
    // written only after every component has proved a number, so a false return leaves the
    // caller's value as it was.
    if (!v.is_array() || static_cast<int>(v.size()) < least || v.size() > 4) return false;
    // The array starts with the defaults and the loop overwrites as many as the file gives: [1,
    // 0.5] read with least 2 becomes (1, 0.5, 0, 0).
    float f[4] = {0, 0, 0, w};
    for (size_t i = 0; i < v.size(); ++i) {
        if (!v[i].is_number()) return false;
        f[i] = v[i].get<float>();
    }
    out = Vector4(f[0], f[1], f[2], f[3]);
    return true;
}

bool ReadColor(const nlohmann::json& v, Color& out) {
    // A colour is either a string, left to ParseHtmlColor, or an array of three or four numbers.
    // With w passed as 1, [0.2, 0.4, 0.6] comes out opaque.
    if (v.is_string()) return ParseHtmlColor(v.get<std::string>(), out);
    Vector4 c;
    if (!ReadVector(v, c, 3, 1)) return false;
    out = Color(c.x, c.y, c.z, c.w);
    return true;
}

// Every property that reads; a bad one is named in the log and left out.
std::unique_ptr<Object> LoadMaterial(World& world, const ResourceSource& source) {
    nlohmann::json doc;
    if (!ParseSource(source, doc)) return nullptr;
    auto m = std::make_unique<Material>(NameOf(source));
    if (auto it = doc.find("shader"); it != doc.end() && it->is_string())
        m->shaderName = it->get<std::string>();
    if (auto it = doc.find("renderQueue"); it != doc.end()) {
        // A number written with a decimal point, such as 3000.0, is not an integer to the JSON
        // library and is refused here. The material then keeps the queue it was made with.
        if (it->is_number_integer())
            m->renderQueue = it->get<int>();
        else
            Log::Error("{}: \"renderQueue\" must be a whole number", source.file);
    }
    // Runs one reader over one group of properties. An absent group is no error. A reader returns
    // false to have its property logged, and the loop goes on, so one bad value costs neither the
    // rest of the group nor the material.
    auto each = [&](const char* group, auto read) {
        auto it = doc.find(group);
        if (it == doc.end()) return;
        if (!it->is_object()) {
            Log::Error("{}: \"{}\" must map property names to values", source.file, group);
            return;
        }
        for (auto p = it->begin(); p != it->end(); ++p)
            if (!read(p.key(), p.value()))
                Log::Error("{}: {} property '{}' has a value of the wrong kind", source.file, group, p.key());
    };
    each("colors", [&](const std::string& name, const nlohmann::json& v) {
        Color c;
        if (!ReadColor(v, c)) return false;
        m->SetColor(name, c);
        return true;
    });
    each("floats", [&](const std::string& name, const nlohmann::json& v) {
        if (!v.is_number()) return false;
        m->SetFloat(name, v.get<float>());
        return true;
    });
    each("vectors", [&](const std::string& name, const nlohmann::json& v) {
        Vector4 vec;
        if (!ReadVector(v, vec, 2)) return false;
        m->SetVector(name, vec);
        return true;
    });
    each("textures", [&](const std::string& name, const nlohmann::json& v) {
        if (!v.is_string()) return false;
        // The texture is fetched through the world's ResourceCache while the material is still
        // loading. The cast gives null both when nothing was loaded and when the path names
        // another kind of resource, such as a material, so both are reported as a bad value.
        auto* tex = dynamic_cast<Texture*>(world.GetSystem<ResourceCache>().Load(v.get<std::string>()));
        if (!tex) return false;
        m->SetTexture(name, tex);
        return true;
    });
    each("scales", [&](const std::string& name, const nlohmann::json& v) {
        Vector4 vec;
        // Scales and offsets share the vector reader, so two to four numbers pass, but only the
        // first two are used.
        if (!ReadVector(v, vec, 2)) return false;
        m->SetTextureScale(name, Vector2(vec.x, vec.y));
        return true;
    });
    each("offsets", [&](const std::string& name, const nlohmann::json& v) {
        Vector4 vec;
        if (!ReadVector(v, vec, 2)) return false;
        m->SetTextureOffset(name, Vector2(vec.x, vec.y));
        return true;
    });
    return m;
}

// The result carries only a name and a size; no pixel data is looked for in the file.
std::unique_ptr<Object> LoadTexture(World&, const ResourceSource& source) {
    nlohmann::json doc;
    if (!ParseSource(source, doc)) return nullptr;
    auto w = doc.find("width"), h = doc.find("height");
    // The order matters: the iterators are tested against the end before they are read. The range
    // is checked as long long because a narrower type could wrap a huge number into range:
    // 4294967297 cut to 32 bits would be 1.
    if (w == doc.end() || h == doc.end() || !w->is_number_integer() || !h->is_number_integer() ||
        w->get<long long>() < 1 || h->get<long long>() < 1 || w->get<long long>() > 16384 ||
        h->get<long long>() > 16384) {
        Log::Error("{}: a texture needs a \"width\" and \"height\" from 1 to 16384", source.file);
        return nullptr;
    }
    // The range check above makes both casts to int lossless.
    return std::make_unique<Texture2D>(NameOf(source), static_cast<int>(w->get<long long>()),
                                       static_cast<int>(h->get<long long>()));
}

// Every wrong value is one line naming the file and the key; the painter's default stays.
struct PatternReader {
    // Both members are references, so a reader must not outlive the source and the parsed document
    // it was made from.
    const ResourceSource& source;
    const nlohmann::json& doc;

    float Number(const char* key, float fallback) const {
        auto it = doc.find(key);
        // An absent key is normal and gives the fallback silently; only a key of the wrong type is
        // logged.
        if (it == doc.end()) return fallback;
        if (!it->is_number()) {
            Log::Error("{}: \"{}\" must be a number", source.file, key);
            return fallback;
        }
        return it->get<float>();
    }
    std::string Text(const char* key, std::string fallback) const {
        auto it = doc.find(key);
        if (it == doc.end()) return fallback;
        if (!it->is_string()) {
            Log::Error("{}: \"{}\" must be a string", source.file, key);
            return fallback;
        }
        return it->get<std::string>();
    }
    Color32 Colour(const char* key, Color32 fallback) const {
        auto it = doc.find(key);
        if (it == doc.end()) return fallback;
        Color c;
        // This goes through ReadColor, so pattern colours take the same forms as material colours.
        if (!ReadColor(*it, c)) {
            Log::Error("{}: \"{}\" must be a colour", source.file, key);
            return fallback;
        }
        return Color32(c);
    }
};

std::unique_ptr<Object> LoadGeneratedTexture(World&, const ResourceSource& source) {
    nlohmann::json doc;
    if (!ParseSource(source, doc)) return nullptr;
    PatternReader r{source, doc};
    auto tex = std::make_unique<Texture2D>(NameOf(source), 1, 1);
    std::string pattern = r.Text("pattern", "");
    if (pattern == "RunwayMarkings") {
        TexturePainter::Runway p;
        // The painter's own default is the fallback, and the clamp is applied after reading. A
        // width of 9000 is painted as 500, which bounds the work a content file can ask of the
        // painter.
        p.width = std::clamp(r.Number("width", p.width), 1.0f, 500.0f);
        p.length = std::clamp(r.Number("length", p.length), 1.0f, 6000.0f);
        p.pixelsPerMetre = std::clamp(r.Number("pixelsPerMetre", p.pixelsPerMetre), 0.5f, 8.0f);
        p.startNumber = r.Text("startNumber", p.startNumber);
        p.endNumber = r.Text("endNumber", p.endNumber);
        p.asphalt = r.Colour("asphalt", p.asphalt);
        p.paint = r.Colour("paint", p.paint);
        TexturePainter::PaintRunway(*tex, p);
    } else if (pattern == "Noise") {
        TexturePainter::Noise p;
        // The number is read as a float and its fraction dropped before the clamp: 256.9 gives
        // 256, 0 gives 1 and 5000 gives 4096.
        p.size = std::clamp(static_cast<int>(r.Number("size", static_cast<float>(p.size))), 1, 4096);
        p.cell = static_cast<int>(r.Number("cell", static_cast<float>(p.cell)));
        p.seed = static_cast<uint32_t>(r.Number("seed", 1));
        p.base = r.Colour("base", p.base);
        p.variation = r.Colour("variation", p.variation);
        TexturePainter::PaintNoise(*tex, p);
    } else {
        // A new pattern needs a branch above and its name in this message. Returning null here
        // discards the texture, which nothing has painted yet.
        Log::Error("{}: no texture pattern \"{}\" (RunwayMarkings, Noise)", source.file, pattern);
        return nullptr;
    }
    std::string filter = r.Text("filter", "Trilinear"), wrap = r.Text("wrap", "Repeat");
    // Any other text counts as Trilinear, and for the wrap mode below as Repeat, without a log
    // line.
    tex->filterMode = filter == "Point"      ? FilterMode::Point
                      : filter == "Bilinear" ? FilterMode::Bilinear
                                             : FilterMode::Trilinear;
    tex->wrapMode = wrap == "Clamp" ? TextureWrapMode::Clamp : TextureWrapMode::Repeat;
    // Off unless asked: on the software renderer a screen of ground with anisotropic filtering cost 250 ms
    // a frame against 3 ms without; a narrow runway can afford a little.
    tex->anisoLevel = static_cast<int>(r.Number("anisoLevel", 1));
    return tex;
}

std::unique_ptr<Object> LoadMesh(World&, const ResourceSource& source) {
    nlohmann::json doc;
    std::string error;
    if (!data::ParseJson(source.contents, doc, error)) {
        Log::Error("{}: {}", source.file, error);
        return nullptr;
    }
    auto prim = doc.find("primitive");
    // A missing key, a value that is not a string and a null from Mesh::Primitive all end in the
    // one error below.
    Mesh* shape =
        prim != doc.end() && prim->is_string() ? Mesh::Primitive(prim->get<std::string>()) : nullptr;
    if (!shape) {
        Log::Error("{}: a mesh needs a \"primitive\" of Cube, Sphere, Cylinder, Capsule or Plane",
                   source.file);
        return nullptr;
    }
    Vector4 size(1, 1, 1, 0);
    // ReadVector would let a fourth number through, so the length is checked again. By then it has
    // already overwritten the size, which is why the branch sets it back to 1, 1, 1 and the mesh
    // still loads unstretched.
    if (auto it = doc.find("size"); it != doc.end() && (!ReadVector(*it, size, 3) || it->size() != 3)) {
        Log::Error("{}: \"size\" must be three numbers", source.file);
        size = Vector4(1, 1, 1, 0);
    }
    // The primitive's mesh is shared, so a copy is stretched; changing the original would resize
    // every object that uses it.
    auto m = std::make_unique<Mesh>(*shape);
    m->SetName(NameOf(source));
    std::vector<Vector3> vertices = m->vertices();
    // The size is a factor on each axis, not a length in metres. With [20, 10, 2] a vertex at
    // (0.5, 0.5, 0.5) moves to (10, 5, 1), while a y of 3 makes the 2 m high cylinder 6 m high.
    for (Vector3& v : vertices) v = Vector3(v.x * size.x, v.y * size.y, v.z * size.z);
    m->SetVertices(std::move(vertices));
    // RenderSystem culls by the mesh's bounds, so they must be worked out after the stretched
    // vertices are set. Bounds of the old size would let a large shape vanish while part of it is
    // still in view.
    m->RecalculateBounds();
    return m;
}

// The constructor does all the work: it ties each "kind" string to the function that builds that
// kind. A new kind needs a line here.
struct RenderLoaders {
    RenderLoaders() {
        Resources::RegisterLoader(
            "AnimationClip", [](World&, const ResourceSource& source) -> std::unique_ptr<Object> {
                size_t slash = source.path.find_last_of('/');
                auto clip = std::make_unique<AnimationClip>(
                    slash == std::string::npos ? source.path : source.path.substr(slash + 1));
                // The clip parses the raw text itself, so this message cannot give the place of a
                // syntax error as ParseSource does.
                if (!clip->ReadJson(source.contents)) {
                    Log::Error("{}: not a valid animation clip", source.file);
                    return nullptr;
                }
                return clip;
            });
        Resources::RegisterLoader("Material", LoadMaterial);
        Resources::RegisterLoader("Texture2D", LoadTexture);
        Resources::RegisterLoader("GeneratedTexture", LoadGeneratedTexture);
        Resources::RegisterLoader("Mesh", LoadMesh);
    }
};
// Constructing this object during static initialisation registers the loaders, with no call from
// elsewhere. The order across source files is not fixed, so RegisterLoader must work before other
// files' globals are built.
const RenderLoaders g_renderLoaders;
}  // namespace

}  // namespace engine
