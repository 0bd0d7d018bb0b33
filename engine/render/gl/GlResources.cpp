/*
 * Copies meshes, textures and render targets into GL objects on first use and keeps them in maps
 * by instance ID, so a later request is a lookup until the source changes. MeshFor and TextureFor
 * compare a stored version with the object's and upload again when they differ; TargetFor compares
 * size and depth instead. Entries are stamped with the frame number from SetFrame, and Collect
 * uses that stamp, and whether the source still lives, to free meshes and textures. Geometry
 * rebuilt each frame goes through one shared buffer in BindStream. The GL context must be current
 * from constructor to destructor.
 */
#include "engine/render/gl/GlResources.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"
#include "engine/render/gl/GlShaders.h"

namespace engine::gl {

namespace {

// Frames an entry may go undrawn before it is freed (about five seconds at 60 a second); drawing it
// again uploads it again from the object's own data.
constexpr long long kUnusedFrames = 300;

struct MeshVertex {
    float position[3];
    float normal[3];
    float uv[2];
    uint8_t color[4];
};
// Upload writes the attribute offsets 12, 24 and 32 by hand from this layout, so a new or
// reordered field must change them too.
static_assert(sizeof(MeshVertex) == 36);

struct StreamVertex3 {
    float position[3];
    float uv[2];
    uint8_t color[4];
};
struct StreamVertex2 {
    float position[2];
    float uv[2];
    uint8_t color[4];
};
static_assert(sizeof(StreamVertex3) == 24 && sizeof(StreamVertex2) == 20);

// A mat4 attribute takes four locations in a row, one vec4 column each: column 3 of matrix 2 is
// read at 64 * 2 + 16 * 3 = 176 bytes. The vertex array bound at the call records this, so one
// must be bound first.
void InstanceAttributes(unsigned buffer) {
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    for (unsigned i = 0; i < 4; ++i) {
        glEnableVertexAttribArray(kInstance + i);
        glVertexAttribPointer(kInstance + i, 4, GL_FLOAT, GL_FALSE, 64,
                              reinterpret_cast<void*>(static_cast<uintptr_t>(16 * i)));
        // With a divisor of 1 the matrix advances once per instance; the default of 0 would
        // advance it with the vertices.
        glVertexAttribDivisor(kInstance + i, 1);
    }
}

// Leaves the new texture bound to the active unit. The mipmap filter is set only along with a
// generated chain, because a texture filtered by mipmaps it lacks is incomplete and does not
// sample its image.
unsigned MakeTexture(int w, int h, const uint8_t* rgba, bool mips) {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mips ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    if (mips) glGenerateMipmap(GL_TEXTURE_2D);
    return id;
}

// Works on whatever texture is bound to GL_TEXTURE_2D, so the caller binds first. Without mipmaps,
// every mode but Point comes down to plain GL_LINEAR.
void ApplySampling(const Texture& t, bool hasMips, float maxAniso) {
    bool point = t.filterMode == FilterMode::Point;
    GLint min = point ? (hasMips ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST)
                      : (hasMips ? (t.filterMode == FilterMode::Trilinear ? GL_LINEAR_MIPMAP_LINEAR
                                                                          : GL_LINEAR_MIPMAP_NEAREST)
                                 : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, point ? GL_NEAREST : GL_LINEAR);
    GLint wrap = t.wrapMode == TextureWrapMode::Clamp ? GL_CLAMP_TO_EDGE : GL_REPEAT;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    // Runway markings seen at a glancing angle stay sharp along the runway with anisotropic filtering.
    if (maxAniso > 0 && t.anisoLevel > 1)
        glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT,
                        std::min(maxAniso, static_cast<float>(t.anisoLevel)));
}

}  // namespace

GpuResources::GpuResources() {
    const uint8_t white[4] = {255, 255, 255, 255};
    white_ = MakeTexture(1, 1, white, false);
    // A round particle, bright in the middle and fading to nothing at its edge.
    constexpr int kDisc = 64;
    // Red, green and blue stay 255 everywhere; only alpha carries the disc, so a tint keeps its
    // hue right out to the edge.
    std::vector<uint8_t> disc(kDisc * kDisc * 4, 255);
    for (int y = 0; y < kDisc; ++y)
        for (int x = 0; x < kDisc; ++x) {
            // Pixel centres are mapped to -1..1: x = 0 gives -0.984 and x = 63 gives 0.984, so the
            // disc sits evenly in the square.
            float dx = (x + 0.5f) / kDisc * 2 - 1, dy = (y + 0.5f) / kDisc * 2 - 1;
            float r = std::sqrt(dx * dx + dy * dy);
            float a = std::clamp(1 - r, 0.0f, 1.0f);
            // Smoothstep flattens the fade at the middle and the rim: a = 0.5 gives 255 * 0.25 * 2
            // = 127.5, stored as 128, while the corners, where r is over 1, clamp to 0.
            disc[(y * kDisc + x) * 4 + 3] = static_cast<uint8_t>(std::lround(255 * a * a * (3 - 2 * a)));
        }
    softDisc_ = MakeTexture(kDisc, kDisc, disc.data(), true);
    // Without either extension maxAniso_ stays 0, which ApplySampling takes as no anisotropic
    // filtering.
    if (epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic") ||
        epoxy_has_gl_extension("GL_ARB_texture_filter_anisotropic"))
        glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &maxAniso_);
    glGenBuffers(1, &instances_);
    glGenBuffers(1, &streamVbo_);
    // Position (3 floats, or 2 for the overlay), uv and colour bytes, one layout each.
    auto streamLayout = [this](unsigned& vao, int dims, GLsizei stride) {
        glGenVertexArrays(1, &vao);
        glBindVertexArray(vao);
        glBindBuffer(GL_ARRAY_BUFFER, streamVbo_);
        // Offsets follow the stream structs: uv at 12 and colour at 20 for three dimensions, 8 and
        // 16 for two.
        const uintptr_t uv = static_cast<uintptr_t>(dims) * 4, colour = uv + 8;
        glEnableVertexAttribArray(kPosition);
        glVertexAttribPointer(kPosition, dims, GL_FLOAT, GL_FALSE, stride, nullptr);
        glEnableVertexAttribArray(kUV);
        glVertexAttribPointer(kUV, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(uv));
        glEnableVertexAttribArray(kColor);
        glVertexAttribPointer(kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(colour));
    };
    streamLayout(streamVao3_, 3, sizeof(StreamVertex3));
    streamLayout(streamVao2_, 2, sizeof(StreamVertex2));
    glBindVertexArray(0);
}

// The map entries hold bare GL names with no destructors of their own, so they are freed here by
// hand.
GpuResources::~GpuResources() {
    for (auto& [id, m] : meshes_) Free(m);
    for (auto& [id, t] : textures_) Free(t);
    for (auto& [id, t] : targets_) Free(t);
    GLuint tex[2] = {white_, softDisc_};
    glDeleteTextures(2, tex);
    glDeleteBuffers(1, &instances_);
    glDeleteBuffers(1, &streamVbo_);
    glDeleteVertexArrays(1, &streamVao3_);
    glDeleteVertexArrays(1, &streamVao2_);
}

void GpuResources::Free(GpuMesh& m) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ibo);
    m = GpuMesh{};
}

void GpuResources::Free(GpuTexture& t) {
    glDeleteTextures(1, &t.id);
    t.id = 0;
}

// The size fields keep their old values; a zero fbo is what tells TargetFor that nothing is there.
void GpuResources::Free(GpuTarget& t) {
    glDeleteFramebuffers(1, &t.fbo);
    glDeleteTextures(1, &t.color);
    if (t.depth) glDeleteRenderbuffers(1, &t.depth);
    t.fbo = t.color = t.depth = 0;
}

// Interleaves the mesh's separate arrays into one buffer and joins its submeshes into one index
// list. A changed mesh keeps its GL names and gets new storage under them.
void GpuResources::Upload(GpuMesh& gpu, const Mesh& mesh) {
    const auto& pos = mesh.vertices();
    const auto& nrm = mesh.normals();
    const auto& uv = mesh.uv();
    const auto& col = mesh.colors();
    const size_t n = pos.size();
    std::vector<MeshVertex> vertices(n);
    for (size_t i = 0; i < n; ++i) {
        MeshVertex& v = vertices[i];
        v.position[0] = pos[i].x, v.position[1] = pos[i].y, v.position[2] = pos[i].z;
        // An optional array counts only when it has one entry per vertex; otherwise the whole
        // array is passed over for a default: normal up, uv zero, colour white.
        Vector3 nn = nrm.size() == n ? nrm[i] : Vector3::up;
        v.normal[0] = nn.x, v.normal[1] = nn.y, v.normal[2] = nn.z;
        Vector2 t = uv.size() == n ? uv[i] : Vector2(0, 0);
        v.uv[0] = t.x, v.uv[1] = t.y;
        Color32 c = col.size() == n ? Color32(col[i]) : Color32(255, 255, 255, 255);
        v.color[0] = c.r, v.color[1] = c.g, v.color[2] = c.b, v.color[3] = c.a;
    }
    std::vector<uint32_t> indices;
    gpu.subMeshes.clear();
    // Submeshes with no usable triangles still get a range, with count 0, so a position in
    // subMeshes matches the submesh number. Two submeshes of 12 and 6 indices give {0, 12} and
    // {12, 6}.
    for (int s = 0; s < std::max(1, mesh.subMeshCount()); ++s) {
        const auto& tris = mesh.GetTriangles(s);
        GpuMesh::Range r{static_cast<unsigned>(indices.size()), 0};
        // Indices past the vertices would read outside the buffer: such triangles are dropped.
        for (size_t i = 0; i + 2 < tris.size(); i += 3)
            if (tris[i] < n && tris[i + 1] < n && tris[i + 2] < n)
                indices.insert(indices.end(), {tris[i], tris[i + 1], tris[i + 2]});
        r.count = static_cast<unsigned>(indices.size()) - r.first;
        gpu.subMeshes.push_back(r);
    }
    if (!gpu.vao) {
        glGenVertexArrays(1, &gpu.vao);
        glGenBuffers(1, &gpu.vbo);
        glGenBuffers(1, &gpu.ibo);
    }
    glBindVertexArray(gpu.vao);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(MeshVertex)),
                 vertices.data(), mesh.isDynamic() ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
    glEnableVertexAttribArray(kPosition);
    glVertexAttribPointer(kPosition, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), nullptr);
    glEnableVertexAttribArray(kNormal);
    glVertexAttribPointer(kNormal, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(12));
    glEnableVertexAttribArray(kUV);
    glVertexAttribPointer(kUV, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(24));
    glEnableVertexAttribArray(kColor);
    glVertexAttribPointer(kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(MeshVertex),
                          reinterpret_cast<void*>(32));
    // The vertex array records the name of the shared instance buffer, not its contents, so
    // refilling that buffer later needs no new setup here.
    InstanceAttributes(instances_);
    // The index buffer binding belongs to the vertex array, so it has to be made while gpu.vao is
    // bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)),
                 indices.data(), mesh.isDynamic() ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
    // Unbound so that a later index buffer binding cannot land in this mesh's vertex array.
    glBindVertexArray(0);
    gpu.version = mesh.version();
    ++uploads_;
}

const GpuMesh* GpuResources::MeshFor(const Mesh& mesh) {
    if (mesh.vertexCount() == 0) return nullptr;
    // References into an unordered_map survive rehashing, so the returned pointer holds until
    // Collect erases the entry.
    GpuMesh& gpu = meshes_[mesh.GetInstanceID()];
    // The vao test catches a new entry even if the mesh's version equals the entry's initial 0.
    if (!gpu.vao || gpu.version != mesh.version()) {
        gpu.source.ResetObject(&mesh);
        Upload(gpu, mesh);
    }
    gpu.lastUsed = frame_;
    return &gpu;
}

// Returns a name without promising it is bound: a cached texture comes back with no GL call, an
// upload leaves it bound on the active unit. White stands in for whatever has no pixels, since
// multiplying by it changes nothing.
unsigned GpuResources::TextureFor(const Texture* texture) {
    if (!texture) return white_;
    if (auto* rt = dynamic_cast<const RenderTexture*>(texture)) {
        const GpuTarget* t = TargetFor(const_cast<RenderTexture&>(*rt));
        return t && t->color ? t->color : white_;
    }
    auto* tex = dynamic_cast<const Texture2D*>(texture);
    if (!tex || tex->width() <= 0 || tex->height() <= 0 || !tex->hasPixels()) return white_;
    GpuTexture& gpu = textures_[tex->GetInstanceID()];
    gpu.lastUsed = frame_;
    if (gpu.id && gpu.version == tex->version()) return gpu.id;
    if (!gpu.id) glGenTextures(1, &gpu.id);
    gpu.source.ResetObject(tex);
    glBindTexture(GL_TEXTURE_2D, gpu.id);
    // RGB rows are packed: 5 pixels take 15 bytes, where GL's default alignment of 4 would step 16
    // and skew the picture.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    bool rgba = tex->format() == TextureFormat::RGBA32;
    // Rows go up from the bottom, as GL counts them.
    glTexImage2D(GL_TEXTURE_2D, 0, rgba ? GL_RGBA8 : GL_RGB8, tex->width(), tex->height(), 0,
                 rgba ? GL_RGBA : GL_RGB, GL_UNSIGNED_BYTE, tex->rawData().data());
    // Trilinear filtering blends between mip levels, so it gets a chain even when the texture did
    // not ask for one.
    bool mips = tex->mipChain() || tex->filterMode == FilterMode::Trilinear;
    if (mips) glGenerateMipmap(GL_TEXTURE_2D);
    ApplySampling(*tex, mips, maxAniso_);
    gpu.version = tex->version();
    ++uploads_;
    return gpu.id;
}

// A cached target leaves the framebuffer binding alone, while building one changes it, so callers
// bind the framebuffer they want afterwards. TextureFor can get here too, through a render
// texture.
const GpuTarget* GpuResources::TargetFor(RenderTexture& rt) {
    if (rt.width() <= 0 || rt.height() <= 0) return nullptr;
    GpuTarget& t = targets_[rt.GetInstanceID()];
    t.lastUsed = frame_;
    bool wantDepth = rt.depth() > 0;
    if (t.fbo && t.width == rt.width() && t.height == rt.height() && t.hasDepth == wantDepth) return &t;
    // A change of size or depth starts over with new names, and the old pixels are lost.
    if (t.fbo) Free(t);
    t.source.ResetObject(&rt);
    t.width = rt.width(), t.height = rt.height(), t.hasDepth = wantDepth;
    glGenFramebuffers(1, &t.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    glGenTextures(1, &t.color);
    glBindTexture(GL_TEXTURE_2D, t.color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width, t.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // Render textures get no mipmaps here, so the filter must not ask for them.
    ApplySampling(rt, false, maxAniso_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
    if (wantDepth) {
        glGenRenderbuffers(1, &t.depth);
        glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, t.width, t.height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
    }
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        Log::Warning("GL backend: render texture '{}' ({}x{}) cannot be drawn into", rt.name(), t.width,
                     t.height);
        // With fbo back at 0 the entry does not pass for a finished target, and the next call
        // builds it again.
        Free(t);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return nullptr;
    }
    rt.Create();
    return &t;
}

// Leaves the chosen vertex array bound, ready to draw. Both layouts share one buffer, so each call
// replaces the previous vertices, and a batch must be drawn before the next is bound.
void GpuResources::BindStream(bool overlay, const void* data, size_t bytes) {
    glBindVertexArray(overlay ? streamVao2_ : streamVao3_);
    glBindBuffer(GL_ARRAY_BUFFER, streamVbo_);
    // A fresh store each time lets the driver keep drawing from the last one meanwhile.
    if (bytes > streamCapacity_) streamCapacity_ = std::max(bytes, streamCapacity_ * 2);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(streamCapacity_), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data);
}

void GpuResources::Collect() {
    auto sweep = [this](auto& entries, auto stale) {
        for (auto it = entries.begin(); it != entries.end();)
            if (stale(it->second)) {
                // Free comes before erase, which would otherwise drop the only record of the GL
                // names.
                Free(it->second);
                it = entries.erase(it);
            } else {
                ++it;
            }
    };
    auto goneOrIdle = [this](const auto& e) {
        // The idle test is strict: an entry last used in frame 100 survives frame 400 and goes in
        // frame 401.
        return !e.source.object() || frame_ - e.lastUsed > kUnusedFrames;
    };
    sweep(meshes_, goneOrIdle);
    sweep(textures_, goneOrIdle);
    // A render texture keeps its pixels until its object goes.
    sweep(targets_, [](const GpuTarget& t) { return !t.source.object(); });
}

}  // namespace engine::gl
