#include "engine/render/ShapeMesh.h"

#include <cmath>
#include <cstdio>
#include <unordered_map>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Asset.h"
#include "engine/render/Renderer.h"

namespace engine {

ENGINE_COMPONENT(ShapeMesh);

namespace {

constexpr int kRingSegments = 16;

struct Channels {
    std::vector<Vector3>& v;
    std::vector<Vector3>& n;
    std::vector<Vector2>& uv;
    std::vector<uint32_t>& t;
    Matrix4x4 toNode;

    uint32_t Add(const Vector3& local, const Vector2& u) {
        v.push_back(toNode.MultiplyPoint3x4(local));
        n.push_back(Vector3::zero);
        uv.push_back(u);
        return static_cast<uint32_t>(v.size() - 1);
    }
    // Cross(b - a, c - a) points out of the shape: the engine's front side.
    void Tri(uint32_t a, uint32_t b, uint32_t c) { t.push_back(a), t.push_back(b), t.push_back(c); }
};

// One station of a loft along local Z: the cross-section's half sizes and centre at that length.
struct Station {
    float z, rx, ry, cx = 0, cy = 0;
};

// Points around a unit cross-section, counter-clockwise from +X seen from +Z.
using Profile = Vector2 (*)(float angle);

Vector2 Round(float a) {
    return {std::cos(a), std::sin(a)};
}

// An airfoil with its rounded leading edge at -X, thick toward the front and thin at the trailing edge
// at +X (still counter-clockwise: the circle turned half a turn, its thickness scaled).
Vector2 Airfoil(float a) {
    // Thickest where sin a (0.65 + 0.35 cos a) peaks: scaled so that the wing is as thick as authored.
    static const float peak = [] {
        float best = 0;
        for (int i = 0; i <= 1000; ++i) {
            float t = Mathf::PI * static_cast<float>(i) / 1000;
            best = std::max(best, std::sin(t) * (0.65f + 0.35f * std::cos(t)));
        }
        return best;
    }();
    float c = std::cos(a), s = std::sin(a);
    return {-c, -s * (0.65f + 0.35f * c) / peak};
}

void Loft(Channels& ch, const std::vector<Station>& st, Profile profile, bool capBack, bool capFront) {
    const int n = kRingSegments;
    uint32_t base = static_cast<uint32_t>(ch.v.size());
    for (size_t k = 0; k < st.size(); ++k)
        for (int j = 0; j < n; ++j) {
            Vector2 p = profile(2.0f * Mathf::PI * j / n);
            ch.Add({st[k].cx + p.x * st[k].rx, st[k].cy + p.y * st[k].ry, st[k].z},
                   {static_cast<float>(j) / n, static_cast<float>(k) / (st.size() - 1)});
        }
    for (size_t k = 0; k + 1 < st.size(); ++k)
        for (int j = 0; j < n; ++j) {
            uint32_t a = base + static_cast<uint32_t>(k * n + j);
            uint32_t b = base + static_cast<uint32_t>(k * n + (j + 1) % n);
            uint32_t c = b + n, d = a + n;
            ch.Tri(a, b, c), ch.Tri(a, c, d);
        }
    // Caps are their own vertices, so they shade flat against the rounded sides.
    auto cap = [&](const Station& s, bool front) {
        uint32_t centre = ch.Add({s.cx, s.cy, s.z}, {0.5f, 0.5f});
        uint32_t first = static_cast<uint32_t>(ch.v.size());
        for (int j = 0; j < n; ++j) {
            Vector2 p = profile(2.0f * Mathf::PI * j / n);
            ch.Add({s.cx + p.x * s.rx, s.cy + p.y * s.ry, s.z}, {0.5f + 0.5f * p.x, 0.5f + 0.5f * p.y});
        }
        for (int j = 0; j < n; ++j) {
            uint32_t a = first + j, b = first + (j + 1) % n;
            front ? ch.Tri(centre, a, b) : ch.Tri(centre, b, a);
        }
    };
    if (capBack) cap(st.front(), false);
    if (capFront) cap(st.back(), true);
}

// The engine's own box, its faces and uvs as every box has them.
void Box(Channels& ch, const Vector3& size) {
    Mesh box;
    Mesh::BuildBox(box, size);
    const uint32_t base = static_cast<uint32_t>(ch.v.size());
    for (size_t i = 0; i < box.vertices().size(); ++i) ch.Add(box.vertices()[i], box.uv()[i]);
    const auto& t = box.GetTriangles(0);
    for (size_t i = 0; i + 2 < t.size(); i += 3) ch.Tri(base + t[i], base + t[i + 1], base + t[i + 2]);
}

// Local frame of a lofted part: the loft runs along local Z, the axis turns it where the part points.
Quaternion AxisTurn(ShapeMesh::Axis axis) {
    switch (axis) {
        case ShapeMesh::Axis::X:
            return Quaternion::Euler(0, 90, 0);
        case ShapeMesh::Axis::Y:
            return Quaternion::Euler(-90, 0, 0);
        case ShapeMesh::Axis::Z:
            break;
    }
    return Quaternion::identity;
}

Vector3 Abs(const Vector3& v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}

std::string KeyOf(const std::vector<ShapeMesh::Part>& parts) {
    std::string key;
    char buf[256];
    for (const auto& p : parts) {
        std::snprintf(buf, sizeof buf, "%d %g %g %g %g %g %g %g %g %g %d %g %d;", static_cast<int>(p.shape),
                      p.size.x, p.size.y, p.size.z, p.center.x, p.center.y, p.center.z, p.rotation.x,
                      p.rotation.y, p.rotation.z, static_cast<int>(p.axis), p.taper, p.subMesh);
        key += buf;
    }
    return key;
}

struct SharedShapes final : WorldSystem {
    explicit SharedShapes(World&) {}
    std::unordered_map<std::string, Ref<Mesh>> meshes;
    int built = 0;
};

}  // namespace

void ShapeMesh::AppendPart(const Part& part, std::vector<Vector3>& vertices, std::vector<Vector3>& normals,
                           std::vector<Vector2>& uvs, std::vector<std::vector<uint32_t>>& subMeshes) {
    const int sub = std::max(0, part.subMesh);
    if (static_cast<int>(subMeshes.size()) <= sub) subMeshes.resize(static_cast<size_t>(sub) + 1);
    const Quaternion turn = part.shape == Shape::Wing ? AxisTurn(Axis::X) : AxisTurn(part.axis);
    const Quaternion place = Quaternion::Euler(part.rotation);
    Channels ch{vertices, normals, uvs, subMeshes[sub],
                Matrix4x4::TRS(part.center, place * (part.shape == Shape::Box ? Quaternion::identity : turn),
                               Vector3::one)};
    // The loft's own half sizes: across (x, y) and half its length (z).
    const Vector3 h = Abs(Quaternion::Inverse(turn) * part.size) * 0.5f;
    switch (part.shape) {
        case Shape::Box:
            Box(ch, part.size);
            break;
        case Shape::Cylinder:
            Loft(ch, {{-h.z, h.x, h.y}, {h.z, h.x, h.y}}, Round, true, true);
            break;
        case Shape::Cone:
            Loft(ch, {{-h.z, h.x, h.y}, {h.z, 0, 0}}, Round, true, false);
            break;
        case Shape::Sphere: {
            std::vector<Station> st;
            constexpr int kRings = 10;
            for (int k = 0; k <= kRings; ++k) {
                float phi = -Mathf::PI / 2 + Mathf::PI * k / kRings;
                st.push_back({h.z * std::sin(phi), h.x * std::cos(phi), h.y * std::cos(phi)});
            }
            Loft(ch, st, Round, false, false);
            break;
        }
        case Shape::Fuselage: {
            // From the tail (-z) to the nose (+z) as fractions of the length: the tail cone rises so
            // that the cabin's top line runs straight to the fin.
            const float tail = 0.38f, nose = 0.8f, tailRadius = 0.22f;
            std::vector<Station> st;
            for (float s : {0.0f, 0.1f, 0.2f, 0.3f, tail, 0.6f, nose, 0.86f, 0.91f, 0.95f, 0.98f, 1.0f}) {
                float r = 1, cy = 0;
                if (s < tail) {
                    float k = s / tail;
                    r = tailRadius + (1 - tailRadius) * k * (2 - k);
                    cy = (1 - r) * h.y;
                } else if (s > nose) {
                    float k = (s - nose) / (1 - nose);
                    r = std::sqrt(std::max(0.0f, 1 - k * k));
                    cy = -0.12f * k * h.y;
                }
                st.push_back({-h.z + 2 * h.z * s, h.x * r, h.y * r, 0, cy});
            }
            Loft(ch, st, Round, true, false);
            break;
        }
        case Shape::Wing: {
            // Chord along local x, thickness y, span z; both shrink linearly to the taper at the tips.
            const float t = std::clamp(part.taper, 0.05f, 1.0f);
            Loft(ch, {{-h.z, h.x * t, h.y * t}, {0, h.x, h.y}, {h.z, h.x * t, h.y * t}}, Airfoil, true, true);
            break;
        }
        case Shape::Wheel: {
            std::vector<Station> st;
            for (auto [s, r] :
                 {std::pair{0.0f, 0.78f}, {0.15f, 0.95f}, {0.5f, 1.0f}, {0.85f, 0.95f}, {1.0f, 0.78f}})
                st.push_back({-h.z + 2 * h.z * s, h.x * r, h.y * r});
            Loft(ch, st, Round, true, true);
            break;
        }
    }
}

Mesh* ShapeMesh::MeshFor(const std::vector<Part>& parts) {
    if (parts.empty()) return nullptr;
    auto& shared = World::Current().GetSystem<SharedShapes>();
    std::string key = KeyOf(parts);
    auto it = shared.meshes.find(key);
    if (it != shared.meshes.end() && it->second) return it->second.get();
    std::vector<Vector3> v, n;
    std::vector<Vector2> uv;
    std::vector<std::vector<uint32_t>> subs;
    for (const Part& p : parts) AppendPart(p, v, n, uv, subs);
    Mesh* mesh = NewAsset<Mesh>("Shapes");
    mesh->SetVertices(std::move(v));
    mesh->SetUVs(0, std::move(uv));
    mesh->SetSubMeshCount(static_cast<int>(subs.size()));
    for (size_t i = 0; i < subs.size(); ++i) mesh->SetTriangles(std::move(subs[i]), static_cast<int>(i));
    mesh->RecalculateNormals();
    mesh->RecalculateBounds();
    shared.meshes[key] = mesh;
    ++shared.built;
    return mesh;
}

int ShapeMesh::builtCount() {
    return World::Current().GetSystem<SharedShapes>().built;
}

void ShapeMesh::Awake() {
    Mesh* mesh = MeshFor(Parts);
    if (!mesh) {
        Log::Debug("ShapeMesh on '{}': no parts", name());
        return;
    }
    auto* filter = GetComponent<MeshFilter>();
    if (!filter) filter = gameObject()->AddComponent<MeshFilter>();
    filter->SetSharedMesh(mesh);
    if (!GetComponent<Renderer>()) Log::Debug("ShapeMesh on '{}': no renderer draws it", name());
}

}  // namespace engine
