// What the GL backend keeps on the GPU for engine objects: vertex and index buffers per mesh (uploaded
// once, again only when the mesh changes), textures (again when applied), render targets, and the
// buffers streamed each frame. Entries whose object is gone, or that nothing drew for a while, are freed.
#pragma once
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/core/Object.h"

namespace engine {
class Mesh;
class Texture;
class RenderTexture;
}  // namespace engine

namespace engine::gl {

struct GpuMesh {
    unsigned vao = 0, vbo = 0, ibo = 0;
    uint64_t version = 0;
    struct Range {
        unsigned first = 0, count = 0;  // indices
    };
    std::vector<Range> subMeshes;
    RefBase source;
    long long lastUsed = 0;
};

struct GpuTexture {
    unsigned id = 0;
    uint64_t version = 0;
    RefBase source;
    long long lastUsed = 0;
};

struct GpuTarget {
    unsigned fbo = 0, color = 0, depth = 0;
    int width = 0, height = 0;
    bool hasDepth = false;
    RefBase source;
    long long lastUsed = 0;
};

class GpuResources {
public:
    GpuResources();
    ~GpuResources();
    GpuResources(const GpuResources&) = delete;
    GpuResources& operator=(const GpuResources&) = delete;

    // Null for a mesh without vertices or triangles.
    const GpuMesh* MeshFor(const Mesh& mesh);
    // A texture's GL name: a Texture2D's pixels or a render texture's colour; white for null.
    unsigned TextureFor(const Texture* texture);
    // The framebuffer of a render texture, made or resized to match it.
    const GpuTarget* TargetFor(RenderTexture& target);

    unsigned white() const { return white_; }
    unsigned softDisc() const { return softDisc_; }
    // Per-instance model matrices, refilled before each instanced draw.
    unsigned instanceBuffer() const { return instances_; }
    // A vertex array and buffer for geometry made each frame: position (3 floats, or 2 for the overlay),
    // uv, colour bytes; `overlay` picks the 2D layout.
    void BindStream(bool overlay, const void* data, size_t bytes);

    void SetFrame(long long frame) { frame_ = frame; }
    // Frees entries of destroyed objects at once, and those unused for a few seconds.
    void Collect();
    size_t meshCount() const { return meshes_.size(); }
    size_t textureCount() const { return textures_.size(); }
    long long uploads() const { return uploads_; }

private:
    void Upload(GpuMesh& gpu, const Mesh& mesh);
    void Free(GpuMesh& m);
    void Free(GpuTexture& t);
    void Free(GpuTarget& t);

    std::unordered_map<uint64_t, GpuMesh> meshes_;
    std::unordered_map<uint64_t, GpuTexture> textures_;
    std::unordered_map<uint64_t, GpuTarget> targets_;
    unsigned white_ = 0, softDisc_ = 0, instances_ = 0;
    unsigned streamVao3_ = 0, streamVao2_ = 0, streamVbo_ = 0;
    size_t streamCapacity_ = 0;
    long long frame_ = 0;
    long long uploads_ = 0;
    float maxAniso_ = 0;
};

}  // namespace engine::gl
