/*
 * Stores vertex channels and index lists, derives bounds and normals from them, and generates
 * primitive and terrain meshes. Edits to vertex data or triangles raise version_, while bounds
 * changes go through NoteBoundsChange, which counts them for watched meshes. The shape builders
 * collect points, normals, UVs and indices in a Builder, whose Store moves them into the mesh and
 * recomputes the bounds. Front faces are wound clockwise, and RecalculateNormals relies on that
 * order.
 */
#include "engine/render/Mesh.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/physics/HeightField.h"

namespace engine {

// version_ is not copied: a copy starts at 1 again, whatever the source had reached.
Mesh::Mesh(const Mesh& src)
    : Asset(),
      vertices_(src.vertices_),
      normals_(src.normals_),
      tangents_(src.tangents_),
      colors_(src.colors_),
      subMeshes_(src.subMeshes_),
      bounds_(src.bounds_),
      dynamic_(src.dynamic_) {
    name_ = src.name_;
    for (int i = 0; i < 4; ++i) uvs_[i] = src.uvs_[i];
}

void Mesh::SetUVs(int channel, std::vector<Vector2> uvs) {
    if (channel < 0 || channel > 3) {
        Log::Debug("Mesh '{}': no UV channel {}", name_, channel);
        return;
    }
    uvs_[channel] = std::move(uvs);
    ++version_;
}

void Mesh::CopyUVs(int channel, std::span<const Vector2> uvs) {
    if (channel < 0 || channel > 3) {
        Log::Debug("Mesh '{}': no UV channel {}", name_, channel);
        return;
    }
    uvs_[channel].assign(uvs.begin(), uvs.end());
    ++version_;
}

const std::vector<Vector2>& Mesh::GetUVs(int channel) const {
    static const std::vector<Vector2> none;
    return channel >= 0 && channel <= 3 ? uvs_[channel] : none;
}

void Mesh::SetSubMeshCount(int count) {
    subMeshes_.resize(static_cast<size_t>(count < 0 ? 0 : count));
    ++version_;
}

void Mesh::SetTriangles(std::vector<uint32_t> triangles) {
    subMeshes_.assign(1, std::move(triangles));
    ++version_;
}

void Mesh::CopyTriangles(std::span<const int> triangles) {
    subMeshes_.resize(1);
    std::vector<uint32_t>& out = subMeshes_[0];
    out.clear();
    for (int i : triangles) {
        if (i < 0) {
            Log::Debug("Mesh '{}': negative triangle index {}, no triangles kept", name_, i);
            // The loop ends but the version still rises, since the former triangles are gone
            // either way.
            out.clear();
            break;
        }
        out.push_back(static_cast<uint32_t>(i));
    }
    ++version_;
}

void Mesh::SetTriangles(std::vector<uint32_t> triangles, int subMesh) {
    if (subMesh < 0) {
        Log::Debug("Mesh '{}': no sub-mesh {}", name_, subMesh);
        return;
    }
    // Writing past the end grows the list: with one sub-mesh, index 3 makes four, and 1 and 2 stay
    // empty.
    if (subMesh >= subMeshCount()) SetSubMeshCount(subMesh + 1);
    subMeshes_[subMesh] = std::move(triangles);
    ++version_;
}

const std::vector<uint32_t>& Mesh::GetTriangles(int subMesh) const {
    static const std::vector<uint32_t> none;
    return subMesh >= 0 && subMesh < subMeshCount() ? subMeshes_[subMesh] : none;
}

std::vector<uint32_t> Mesh::triangles() const {
    std::vector<uint32_t> all;
    // Indices go in unchanged, since the sub-meshes all index the same vertices.
    for (auto& s : subMeshes_) all.insert(all.end(), s.begin(), s.end());
    return all;
}

void Mesh::RecalculateBounds() {
    // Counted even if the new box turns out equal to the old one. version_ stays, as no vertex
    // data changes.
    NoteBoundsChange();
    if (vertices_.empty()) {
        bounds_ = Bounds();
        return;
    }
    // Starting from a real vertex rather than zero keeps the origin out of the box of a mesh that
    // lies away from it.
    Vector3 lo = vertices_[0], hi = vertices_[0];
    for (const Vector3& v : vertices_) lo = Vector3::Min(lo, v), hi = Vector3::Max(hi, v);
    bounds_.SetMinMax(lo, hi);
}

void Mesh::RecalculateNormals() {
    normals_.assign(vertices_.size(), Vector3::zero);
    size_t n = vertices_.size();
    for (auto& s : subMeshes_)
        for (size_t i = 0; i + 2 < s.size(); i += 3) {
            uint32_t a = s[i], b = s[i + 1], c = s[i + 2];
            // The setters do not compare indices with the vertex count, so a triangle pointing
            // past the end is skipped here instead of reading out of range.
            if (a >= n || b >= n || c >= n) continue;
            // Clockwise triangles face the viewer.
            Vector3 face = Vector3::Cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
            // The cross product is left unnormalized: its length is twice the triangle's area, so
            // larger faces weigh more at a shared vertex.
            normals_[a] += face, normals_[b] += face, normals_[c] += face;
        }
    for (Vector3& v : normals_) v = v.normalized();
    ++version_;
}

// The dynamic and watched flags survive, and version_ counts on instead of restarting, so a holder
// of an older version sees a difference.
void Mesh::Clear() {
    vertices_.clear(), normals_.clear(), tangents_.clear(), colors_.clear();
    for (auto& u : uvs_) u.clear();
    subMeshes_.clear();
    bounds_ = Bounds();
    NoteBoundsChange();
    ++version_;
}

// ---- procedural shapes ----

namespace {
// Collects one shape in parallel arrays: Add appends to v, n and uv together, so one index
// addresses all three.
struct Builder {
    std::vector<Vector3> v, n;
    std::vector<Vector2> uv;
    std::vector<uint32_t> t;
    uint32_t Add(const Vector3& p, const Vector3& normal, const Vector2& u) {
        v.push_back(p), n.push_back(normal), uv.push_back(u);
        return static_cast<uint32_t>(v.size() - 1);
    }
    // a, b, c clockwise seen from the side the normal points to.
    void Tri(uint32_t a, uint32_t b, uint32_t c) { t.push_back(a), t.push_back(b), t.push_back(c); }
    // Splits along a-c, so the corners must go round the quad in order; both halves then keep its
    // winding.
    void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) { Tri(a, b, c), Tri(a, c, d); }
    void Store(Mesh& m) {
        // Without this, tangents, colors and UV channels 1 to 3 of an earlier shape would outlive
        // their vertices.
        m.Clear();
        m.SetVertices(std::move(v));
        m.SetNormals(std::move(n));
        m.SetUVs(0, std::move(uv));
        m.SetTriangles(std::move(t));
        m.RecalculateBounds();
    }
};

// A ring-and-segment surface of revolution around +Y: profile gives (radius, y, normal radial, normal y).
template <class Profile>
void Revolve(Builder& b, int segments, int rows, Profile profile) {
    // Indices start at the current vertex count, so the surface can follow others in the same
    // Builder.
    uint32_t base = static_cast<uint32_t>(b.v.size());
    for (int r = 0; r <= rows; ++r) {
        float pr, py, nr, ny;
        profile(r, pr, py, nr, ny);
        // The last column repeats the first after a full turn, so the seam can have u = 1 on one
        // side and 0 on the other: 16 segments give 17 vertices per row.
        for (int s = 0; s <= segments; ++s) {
            float a = 2.0f * Mathf::PI * s / segments;
            Vector3 dir(std::sin(a), 0, std::cos(a));
            b.Add(Vector3(dir.x * pr, py, dir.z * pr), Vector3(dir.x * nr, ny, dir.z * nr).normalized(),
                  Vector2(static_cast<float>(s) / segments, static_cast<float>(r) / rows));
        }
    }
    uint32_t stride = static_cast<uint32_t>(segments + 1);
    for (int r = 0; r < rows; ++r)
        for (int s = 0; s < segments; ++s) {
            // With a stride of 17, the quad at r = 1, s = 2 starts at base + 19, and its upper
            // edge at base + 36.
            uint32_t a = base + r * stride + s, c = a + stride;
            // Rows go upward, segments turn from +Z toward +X: this order faces outward.
            b.Quad(a, a + 1, c + 1, c);
        }
}

// A fan around a centre vertex. The rim gets its own vertices instead of the side wall's, because
// its normals point along y and its UVs map a disc.
void Cap(Builder& b, float radius, float y, int segments, bool top) {
    Vector3 normal = top ? Vector3::up : Vector3::down;
    uint32_t centre = b.Add(Vector3(0, y, 0), normal, Vector2(0.5f, 0.5f));
    uint32_t first = static_cast<uint32_t>(b.v.size());
    for (int s = 0; s <= segments; ++s) {
        float a = 2.0f * Mathf::PI * s / segments;
        b.Add(Vector3(std::sin(a) * radius, y, std::cos(a) * radius), normal,
              Vector2(0.5f + 0.5f * std::sin(a), 0.5f + 0.5f * std::cos(a)));
    }
    // The rim turns from +Z toward +X, which is clockwise from above. The bottom is seen from
    // below, so its order is swapped.
    for (int s = 0; s < segments; ++s) {
        if (top)
            b.Tri(centre, first + s, first + s + 1);
        else
            b.Tri(centre, first + s + 1, first + s);
    }
}
}  // namespace

void Mesh::BuildBox(Mesh& m, const Vector3& size) {
    Builder b;
    Vector3 h = size * 0.5f;
    // Each row is a face normal and the two axes that span the face. Faces share no vertices, 24
    // in all, which keeps the normals flat up to the edges.
    const Vector3 faces[6][3] = {
        {Vector3::forward, Vector3::right, Vector3::up}, {Vector3::back, Vector3::right, Vector3::up},
        {Vector3::right, Vector3::forward, Vector3::up}, {Vector3::left, Vector3::forward, Vector3::up},
        {Vector3::up, Vector3::right, Vector3::forward}, {Vector3::down, Vector3::right, Vector3::forward},
    };
    for (auto& f : faces) {
        Vector3 n = f[0];
        // For size (2, 4, 6) the right face has its centre c at (1, 0, 0), du = (0, 0, 3) and dv =
        // (0, 2, 0).
        Vector3 c = Vector3::Scale(n, h), du = Vector3::Scale(f[1], h), dv = Vector3::Scale(f[2], h);
        Vector3 p[4] = {c - du - dv, c - du + dv, c + du + dv, c + du - dv};
        uint32_t i[4];
        for (int k = 0; k < 4; ++k)
            i[k] = b.Add(p[k], n, Vector2(k >= 2 ? 1.0f : 0.0f, k == 1 || k == 2 ? 1.0f : 0.0f));
        // The axis pairs differ in handedness from face to face, so the winding is tested against
        // the normal and turned round where it would face inward.
        if (Vector3::Dot(Vector3::Cross(p[1] - p[0], p[2] - p[0]), n) > 0)
            b.Quad(i[0], i[1], i[2], i[3]);
        else
            b.Quad(i[0], i[3], i[2], i[1]);
    }
    b.Store(m);
}

void Mesh::BuildSphere(Mesh& m, float radius, int segments, int rings) {
    Builder b;
    Revolve(b, segments, rings, [&](int r, float& pr, float& py, float& nr, float& ny) {
        // From pole to pole, -90 to 90 degrees: with 12 rings, r = 6 is the equator. At a pole the
        // ring shrinks to a point, so one triangle of each quad there has practically no area.
        float phi = -Mathf::PI / 2 + Mathf::PI * r / rings;
        nr = std::cos(phi), ny = std::sin(phi);
        pr = radius * nr, py = radius * ny;
    });
    b.Store(m);
}

void Mesh::BuildCylinder(Mesh& m, float radius, float height, int segments) {
    Builder b;
    float h = height * 0.5f;
    Revolve(b, segments, 1, [&](int r, float& pr, float& py, float& nr, float& ny) {
        pr = radius, py = r == 0 ? -h : h, nr = 1, ny = 0;
    });
    Cap(b, radius, h, segments, true);
    Cap(b, radius, -h, segments, false);
    b.Store(m);
}

void Mesh::BuildPlane(Mesh& m, float size, int cells) {
    Builder b;
    float h = size * 0.5f;
    for (int z = 0; z <= cells; ++z)
        for (int x = 0; x <= cells; ++x)
            b.Add(Vector3(-h + size * x / cells, 0, -h + size * z / cells), Vector3::up,
                  Vector2(static_cast<float>(x) / cells, static_cast<float>(z) / cells));
    uint32_t stride = static_cast<uint32_t>(cells + 1);
    for (int z = 0; z < cells; ++z)
        for (int x = 0; x < cells; ++x) {
            uint32_t a = z * stride + x;
            // From the corner with the lowest x and z, +Z first and then +X: clockwise from above,
            // so the cell faces up.
            b.Quad(a, a + stride, a + stride + 1, a + 1);
        }
    b.Store(m);
}

void Mesh::BuildTerrain(Mesh& m, const HeightField& field, int step) {
    m.Clear();
    if (!field.Valid()) return;
    step = std::max(1, step);
    auto picks = [step](int count) {
        std::vector<int> out;
        // Stops short of the last sample, which is then added exactly once: 10 samples at step 4
        // give 0, 4, 8, 9, and 9 samples give 0, 4, 8.
        for (int i = 0; i < count - 1; i += step) out.push_back(i);
        out.push_back(count - 1);
        return out;
    };
    std::vector<int> cols = picks(field.columns()), rows = picks(field.rows());
    Builder b;
    for (int r : rows)
        for (int c : cols)
            b.Add(field.SamplePosition(c, r), Vector3::up,
                  Vector2(static_cast<float>(c) / (field.columns() - 1),
                          static_cast<float>(r) / (field.rows() - 1)));
    uint32_t stride = static_cast<uint32_t>(cols.size());
    for (size_t r = 0; r + 1 < rows.size(); ++r)
        for (size_t c = 0; c + 1 < cols.size(); ++c) {
            uint32_t a = static_cast<uint32_t>(r) * stride + static_cast<uint32_t>(c);
            b.Quad(a, a + stride, a + stride + 1, a + 1);
        }
    b.Store(m);
    // The vertices went in with straight-up normals; the slopes can be worked out now that the
    // triangles are in the mesh.
    m.RecalculateNormals();
}

void Mesh::BuildCapsule(Mesh& m, float radius, float height, int segments, int rings) {
    Builder b;
    // Half the length of the straight part: height 2 and radius 0.5 give 0.5. A height below twice
    // the radius gives 0, which leaves a sphere.
    float straight = std::max(0.0f, height * 0.5f - radius);
    int half = std::max(1, rings / 2);
    // Bottom hemisphere, then the straight part, then the top hemisphere, as one revolved profile.
    int rows = half * 2 + 1;
    Revolve(b, segments, rows, [&](int r, float& pr, float& py, float& nr, float& ny) {
        float phi;
        float shift;
        // Rings half and half + 1 both lie at phi = 0, one shifted down and one up, and the row
        // between them is the straight wall. With rings = 8, half is 4 and the pair is rings 4 and
        // 5 of 0 to 9.
        if (r <= half) {
            phi = -Mathf::PI / 2 + (Mathf::PI / 2) * r / half;
            shift = -straight;
        } else {
            phi = (Mathf::PI / 2) * (r - half - 1) / half;
            shift = straight;
        }
        nr = std::cos(phi), ny = std::sin(phi);
        pr = radius * nr, py = radius * ny + shift;
    });
    b.Store(m);
}

// Callers get the cached mesh itself, so an edit through the pointer shows wherever that shape is
// used; copy the mesh to alter one instance.
Mesh* Mesh::Primitive(std::string_view kind) {
    struct Shared final : WorldSystem {
        explicit Shared(World&) {}
        std::unordered_map<std::string, Ref<Mesh>> meshes;
    };
    std::string key(kind);
    if (key == "Cube") key = "Box";
    auto& shared = World::Current().GetSystem<Shared>().meshes;
    auto it = shared.find(key);
    // An entry whose reference is empty counts as missing, and is built again and replaced below.
    if (it != shared.end() && it->second) return it->second.get();
    Mesh* m = nullptr;
    if (key == "Box" || key == "Sphere" || key == "Cylinder" || key == "Plane" || key == "Capsule") {
        m = NewAsset<Mesh>(key);
        if (key == "Box") BuildBox(*m);
        if (key == "Sphere") BuildSphere(*m);
        if (key == "Cylinder") BuildCylinder(*m);
        if (key == "Plane") BuildPlane(*m);
        if (key == "Capsule") BuildCapsule(*m);
    } else {
        Log::Debug("Mesh::Primitive: no shape named '{}'", key);
        return nullptr;
    }
    shared[key] = m;
    return m;
}

}  // namespace engine
