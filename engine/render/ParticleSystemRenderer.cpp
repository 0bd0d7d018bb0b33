/*
 * Turns the live particles of the system on the same object into one mesh of quads, laid out for
 * the camera passed in. The system is looked up again on each call, and its absence is handled as
 * having nothing to draw. One mesh object is created on first use and refilled after that, so a
 * mesh returned for one camera is overwritten by the next call.
 */
#include "engine/render/ParticleSystemRenderer.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"

namespace engine {

ENGINE_COMPONENT(ParticleSystemRenderer);

ParticleSystem* ParticleSystemRenderer::System() const {
    return GetComponent<ParticleSystem>();
}

bool ParticleSystemRenderer::IsEmpty() const {
    ParticleSystem* ps = System();
    return !ps || ps->particleCount() == 0;
}

Bounds ParticleSystemRenderer::bounds() const {
    ParticleSystem* ps = System();
    // LiveBox must be given live particles, so an empty system takes the base class's bounds
    // instead.
    if (!ps || ps->particleCount() == 0) return Renderer::bounds();
    return ps->LiveBox(ps->simulationToWorld());
}

Mesh* ParticleSystemRenderer::MeshForCamera(const Camera& camera) {
    ParticleSystem* ps = System();
    if (!ps) return nullptr;
    if (!mesh_) mesh_ = NewAsset<Mesh>("Particles");
    // Read where they lie: the drawing changes none of them.
    std::span<const Particle> live = ps->particles();
    const int n = static_cast<int>(live.size());
    // Quads are laid in world space facing the camera, then brought into this renderer's space, which the
    // draw's matrix takes back to the world.
    Matrix4x4 toWorld = ps->simulationToWorld();
    Matrix4x4 toLocal = transform()->worldToLocalMatrix();
    Vector3 right = camera.transform()->right(), up = camera.transform()->up();
    std::vector<Vector3> vertices;
    std::vector<Color> colors;
    std::vector<Vector2> uvs;
    std::vector<uint32_t> triangles;
    vertices.reserve(static_cast<size_t>(n) * 4);
    colors.reserve(static_cast<size_t>(n) * 4);
    uvs.reserve(static_cast<size_t>(n) * 4);
    triangles.reserve(static_cast<size_t>(n) * 6);
    static constexpr float kCorners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (const Particle& p : live) {
        Vector3 c = toWorld.MultiplyPoint3x4(p.position);
        float h = p.startSize * 0.5f;
        Color color = ps->CurrentColor(p);
        auto base = static_cast<uint32_t>(vertices.size());
        for (const auto& k : kCorners) {
            // Half the size goes each way from the centre: size 2 gives h = 1, so the corners lie
            // one unit out along right and up and the side is 2.
            vertices.push_back(toLocal.MultiplyPoint3x4(c + right * (k[0] * h) + up * (k[1] * h)));
            colors.push_back(color);
            uvs.emplace_back((k[0] + 1) * 0.5f, (k[1] + 1) * 0.5f);
        }
        // Both triangles share the diagonal from corner 0 to corner 2. The second particle has
        // base 4, giving 4, 6, 5 and 4, 7, 6.
        for (uint32_t t : {0u, 2u, 1u, 0u, 3u, 2u}) triangles.push_back(base + t);
    }
    mesh_->Clear();
    mesh_->SetVertices(std::move(vertices));
    mesh_->SetColors(std::move(colors));
    mesh_->SetUVs(0, std::move(uvs));
    mesh_->SetTriangles(std::move(triangles));
    mesh_->RecalculateBounds();
    drawn_ = n;
    return mesh_.get();
}

}  // namespace engine
