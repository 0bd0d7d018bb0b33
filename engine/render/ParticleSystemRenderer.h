// Draws the particle system on its object as one mesh of quads facing the camera, rebuilt for each camera
// that sees it: a particle's size is its quad's side, its current colour the quad's vertex colour.
#pragma once
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"

namespace engine {

class ParticleSystemRenderer final : public Renderer {
public:
    template <class V>
    void Fields(V& v) {
        Renderer::Fields(v);
    }

    // The world box of every live particle with half its size around it.
    Bounds bounds() const override;
    Mesh* MeshForCamera(const Camera& camera) override;
    bool IsEmpty() const override;
    // Quads in the mesh built last.
    int DrawnParticles() const { return drawn_; }

private:
    ParticleSystem* System() const;

    Ref<Mesh> mesh_;
    int drawn_ = 0;
};

}  // namespace engine
