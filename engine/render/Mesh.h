// Mesh data: vertex channels, 32-bit triangles in sub-meshes and bounds. Authored meshes may hold only
// their bounds.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Math.h"
#include "engine/render/Asset.h"

namespace engine {

class HeightField;

class Mesh final : public Asset {
public:
    Mesh() = default;
    explicit Mesh(std::string name) { name_ = std::move(name); }
    // A per-instance copy of every channel, sub-mesh and the bounds.
    Mesh(const Mesh& src);

    const std::vector<Vector3>& vertices() const { return vertices_; }
    const std::vector<Vector3>& normals() const { return normals_; }
    const std::vector<Vector4>& tangents() const { return tangents_; }
    const std::vector<Color>& colors() const { return colors_; }
    int vertexCount() const { return static_cast<int>(vertices_.size()); }
    void SetVertices(std::vector<Vector3> v) { vertices_ = std::move(v), ++version_; }
    void SetNormals(std::vector<Vector3> v) { normals_ = std::move(v), ++version_; }
    void SetTangents(std::vector<Vector4> v) { tangents_ = std::move(v), ++version_; }
    void SetColors(std::vector<Color> v) { colors_ = std::move(v), ++version_; }
    // Copies into the channel's own storage, which keeps its capacity: a mesh rebuilt every frame
    // allocates nothing once it has been as large.
    void CopyVertices(std::span<const Vector3> v) { vertices_.assign(v.begin(), v.end()), ++version_; }
    void CopyColors(std::span<const Color> v) { colors_.assign(v.begin(), v.end()), ++version_; }
    void CopyUVs(int channel, std::span<const Vector2> uvs);
    // As SetTriangles: one sub-mesh with these. A negative index leaves it empty, with a debug line.
    void CopyTriangles(std::span<const int> triangles);

    // Channels 0..3; others are ignored with a debug line.
    void SetUVs(int channel, std::vector<Vector2> uvs);
    const std::vector<Vector2>& GetUVs(int channel) const;
    const std::vector<Vector2>& uv() const { return uvs_[0]; }

    int subMeshCount() const { return static_cast<int>(subMeshes_.size()); }
    // Grows with empty sub-meshes or drops the last ones.
    void SetSubMeshCount(int count);
    // Sub-mesh 0 replaces everything: one sub-mesh with these triangles.
    void SetTriangles(std::vector<uint32_t> triangles);
    void SetTriangles(std::vector<uint32_t> triangles, int subMesh);
    const std::vector<uint32_t>& GetTriangles(int subMesh) const;
    // All sub-meshes in order.
    std::vector<uint32_t> triangles() const;

    const Bounds& bounds() const { return bounds_; }
    void SetBounds(const Bounds& b) {
        bounds_ = b;
        NoteBoundsChange();
    }
    void RecalculateBounds();
    // Per-vertex sums of the area-weighted face normals.
    void RecalculateNormals();
    void MarkDynamic() { dynamic_ = true; }
    bool isDynamic() const { return dynamic_; }
    // Grows with every change of vertex data or triangles: a backend uploads again when it differs from
    // the version it holds.
    uint64_t version() const { return version_; }
    // Grows when a watched mesh's bounds change in place: unchanged, a box read earlier from a watched mesh
    // still holds. A holder that keeps such a read watches the mesh (a copy starts unwatched).
    static uint64_t boundsChanges() { return boundsChanges_; }
    void WatchBounds() { boundsWatched_ = true; }
    // Drops vertex data and triangles (not the name).
    void Clear();

    // Content names "Box" (or "Cube"), "Cylinder", "Sphere", "Plane", "Capsule"; one shared mesh per
    // world each, null for another name.
    static Mesh* Primitive(std::string_view kind);
    // Unit sizes: box 1, sphere and capsule diameter 1, cylinder and capsule 2 high, plane 10 x 10 facing up.
    static void BuildBox(Mesh& m, const Vector3& size = Vector3::one);
    static void BuildSphere(Mesh& m, float radius = 0.5f, int segments = 16, int rings = 12);
    static void BuildCylinder(Mesh& m, float radius = 0.5f, float height = 2.0f, int segments = 16);
    static void BuildPlane(Mesh& m, float size = 10.0f, int cells = 10);
    static void BuildCapsule(Mesh& m, float radius = 0.5f, float height = 2.0f, int segments = 16,
                             int rings = 8);
    // Ground over a height grid, placed as the grid (centred in x and z), every `step`-th sample each way
    // plus the last row and column; cells split along the same diagonal as the terrain collider.
    static void BuildTerrain(Mesh& m, const HeightField& field, int step = 1);

private:
    std::vector<Vector3> vertices_, normals_;
    std::vector<Vector4> tangents_;
    std::vector<Color> colors_;
    std::vector<Vector2> uvs_[4];
    std::vector<std::vector<uint32_t>> subMeshes_;
    Bounds bounds_;
    void NoteBoundsChange() {
        if (boundsWatched_) ++boundsChanges_;
    }
    bool dynamic_ = false;
    bool boundsWatched_ = false;
    uint64_t version_ = 1;
    static inline uint64_t boundsChanges_ = 0;
};

}  // namespace engine
