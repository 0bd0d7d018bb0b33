// Legacy animations, particle effects and the skyhook's rope mesh.
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/Animation.h"
#include "engine/render/Asset.h"
#include "engine/render/Mesh.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "foundation/Useful.h"
#include "world/TimeWeatherManager.h"
#include "world/WorldContainer.h"

using namespace engine;

// Returns the clip length in seconds at normal speed, or -1 if nothing could be played, so callers
// must check the result before using it as a delay.
float Useful::PlayAnimation(Animation* animation, AnimationState* animState, bool playForward) {
    if (!animation || !animState) return -1;
    const float length = animState->length();
    animState->speed = playForward ? 1.0f : -1.0f;
    // Reverse playback has to begin at the end of the clip, because a speed of -1 from time 0
    // would have nothing left to play.
    animState->SetTime(playForward ? 0.0f : length);
    animation->Play(animState->name());
    return length;
}

float Useful::PlayAnimation(Animation* animation, std::string_view animClipName, int animLayer,
                            bool playForward) {
    AnimationState* state = animation ? animation->GetState(animClipName) : nullptr;
    if (!state) return -1;
    state->layer = animLayer;
    return PlayAnimation(animation, state, playForward);
}

// The system passed in is returned in every case, null included. Locally simulated systems are
// left untouched, and an explicit customSimSpace takes precedence over the world container.
ParticleSystem* Useful::ParticleCustomSimSpace(ParticleSystem* particleSys, Transform* customSimSpace) {
    if (!particleSys || particleSys->main.simulationSpace == ParticleSimulationSpace::Local)
        return particleSys;
    Transform* space = customSimSpace;
    if (!space && UseWorldContainer) space = UseWorldTransform();
    if (!space) {
        Log::Debug("{}: no world container to simulate in: left in world space",
                   particleSys->gameObject()->name());
        return particleSys;
    }
    particleSys->main.simulationSpace = ParticleSimulationSpace::Custom;
    particleSys->main.customSimulationSpace = space;
    return particleSys;
}

// Looks at direct children only. An index out of range gives null, as does a missing parent
// system.
ParticleSystem* Useful::ParticleGetChildSystem(ParticleSystem* parentParticleSys, int idxChild) {
    if (!parentParticleSys) return nullptr;
    Transform* parent = parentParticleSys->transform();
    if (idxChild < 0 || idxChild >= parent->childCount()) return nullptr;
    return parent->GetChild(idxChild)->GetComponent<ParticleSystem>();
}

void Useful::ParticleAdjustColor(ParticleSystem* particleSys, const Color& color) {
    if (!particleSys) return;
    MinMaxColor& start = particleSys->main.startColor;
    // Both ends of the range are set, so a system that picks a random start colour between them
    // still gets this one colour.
    start.colorMin = start.colorMax = color;
}

// Multiplies the colours currently stored in the system, so repeated calls compound: a factor of
// 0.5 applied twice leaves a quarter of the original brightness. Without a time and weather
// manager the factor is 1 and the colours stay as they are.
void Useful::ParticleAdjustToLight(ParticleSystem* particleSys, bool isSmokeAfterFlame) {
    if (!particleSys) return;
    const float f = UseTimeWeatherMng ? UseTimeWeatherMng->ParticlesLightFactor() : 1.0f;
    if (isSmokeAfterFlame) {
        // The first key is the flame at the start of the particle's life: it keeps its light.
        Gradient& gradient = particleSys->colorOverLifetime.color;
        std::vector<GradientColorKey> keys = gradient.colorKeys();
        // With fewer than two keys there is no smoke part after the flame key, so nothing needs
        // dimming.
        if (keys.size() < 2) return;
        for (size_t i = 1; i < keys.size(); ++i) keys[i].color = MultiplyColorRGB(keys[i].color, f);
        // The edited keys are a copy and take effect only once written back. The alpha keys are
        // handed over unchanged, so the fade of the smoke is kept.
        gradient.SetKeys(std::move(keys), gradient.alphaKeys());
        return;
    }
    MinMaxColor& start = particleSys->main.startColor;
    start.colorMax = MultiplyColorRGB(start.colorMax, f);
    // For a single colour the minimum copies the maximum, which the line above has already dimmed,
    // so the order of these two lines matters.
    start.colorMin = start.isRange ? MultiplyColorRGB(start.colorMin, f) : start.colorMax;
}

// With isSmokeParent set, the object only groups the smoke systems: its direct children are
// adjusted, and its own gradient is not.
void Useful::ParticleFlameSmokeAdjustToLight(ParticleSystem* particleSys, bool isSmokeParent) {
    if (!particleSys) return;
    if (!isSmokeParent) {
        ParticleAdjustToLight(particleSys, true);
        return;
    }
    Transform* parent = particleSys->transform();
    for (int i = 0; i < parent->childCount(); ++i)
        if (auto* child = parent->GetChild(i)->GetComponent<ParticleSystem>())
            ParticleAdjustToLight(child, true);
}

// Builds a tube of numSections rings, but places only the first one. UpdateProceduralRopeMesh
// moves the others to their locators, using the returned profile: n positions followed by n
// normals. A profile passed in is reused as it is, and it is also returned unchanged when the
// arguments cannot make a mesh.
std::vector<Vector3> Useful::CreateProceduralRopeMesh(MeshFilter* meshFilter, int numSections,
                                                      int numVertsPerSection, float radius, const Vector2& uv,
                                                      std::vector<Vector3> vertsNormsSection) {
    const int n = numVertsPerSection;
    if (!meshFilter || n < 1 || numSections < 1) {
        Log::Debug("rope mesh: {} sections of {} vertices cannot be built", numSections, n);
        return vertsNormsSection;
    }
    if (vertsNormsSection.empty()) {
        // The profile lies in the local XY plane and starts at +Y, turning clockwise.
        vertsNormsSection.resize(2 * n);
        // Four vertices give a step of 90 degrees, so the ring has corners at 0, 90, 180 and 270
        // degrees and does not repeat the first one.
        const float step = 360.0f / n;
        float angle = 0;
        for (int i = 0; i < n; ++i, angle += step) {
            const Vector2 d = RotateVector2D(Vector2(0, 1), angle);
            vertsNormsSection[i] = Vector3(d.x, d.y, 0) * radius;
            vertsNormsSection[n + i] = Vector3(d.x, d.y, 0);
        }
    }
    const size_t count = static_cast<size_t>(numSections) * n;
    std::vector<Vector3> vertices(count), normals(count);
    // The second condition stops reading past the end of a supplied profile that holds fewer than
    // 2n entries.
    for (int i = 0; i < n && n + i < static_cast<int>(vertsNormsSection.size()); ++i) {
        vertices[i] = vertsNormsSection[i];
        normals[i] = vertsNormsSection[n + i];
    }
    std::vector<uint32_t> triangles;
    triangles.reserve(6 * static_cast<size_t>(n) * (numSections - 1));
    // Each pass joins one ring to the next, so the last ring starts no pass. Three rings of four
    // vertices run with b = 0 and 4 and yield 48 indices, while a single section yields no
    // triangles.
    for (int b = 0; b + n < static_cast<int>(count); b += n)
        for (int c = b; c < b + n; ++c) {
            const uint32_t next = c + 1 < b + n ? c + 1 : b;  // the last vertex of a ring closes it
            // Each side face becomes two triangles. With n = 4 and c = 3, next wraps to 0, giving
            // the triangles 3, 7, 4 and 3, 4, 0.
            const uint32_t cc = c, cn = c + n, nn = next + n;
            triangles.insert(triangles.end(), {cc, cn, nn, cc, nn, next});
        }
    Mesh* mesh = NewAsset<Mesh>("Rope");
    mesh->SetVertices(std::move(vertices));
    mesh->SetNormals(std::move(normals));
    // All vertices share one texture coordinate, so the whole rope takes its colour from a single
    // spot of the texture.
    mesh->SetUVs(0, std::vector<Vector2>(count, uv));
    mesh->SetTriangles(std::move(triangles));
    meshFilter->SetMesh(mesh);
    return vertsNormsSection;
}

// Reshapes an existing rope without touching its triangles, so numVertsPerSection and the profile
// must match those used to create the mesh. The first locator is required because its scale
// applies to all rings.
void Useful::UpdateProceduralRopeMesh(MeshFilter* meshFilter, std::span<Transform* const> locatorsSections,
                                      int numVertsPerSection, std::span<const Vector3> vertsNormsSection,
                                      bool updateFirstSection, int boundsSame0Code1Auto2) {
    Mesh* mesh = meshFilter ? meshFilter->sharedMesh() : nullptr;
    const int n = numVertsPerSection;
    if (!mesh || locatorsSections.empty() || !locatorsSections[0] || n < 1 ||
        static_cast<int>(vertsNormsSection.size()) < 2 * n)
        return;
    std::vector<Vector3> vertices = mesh->vertices(), normals = mesh->normals();
    // Locator poses are in world space while vertices are stored relative to the mesh filter, so
    // each ring passes through this matrix last.
    const Matrix4x4 toMesh = meshFilter->transform()->worldToLocalMatrix();
    // Every ring is the first locator's profile (with its scale) carried to a locator's pose.
    const Vector3 scale = locatorsSections[0]->lossyScale();
    // Writes ring k into the local copies of the arrays. Locators beyond the mesh's last ring are
    // cut off by the size check. Positions take the full transform, whereas normals are directions
    // and must not pick up the translation.
    auto ring = [&](int k, const Transform& at) {
        const Matrix4x4 m = toMesh * Matrix4x4::TRS(at.position(), at.rotation(), scale);
        for (int i = 0; i < n; ++i) {
            const size_t v = static_cast<size_t>(k) * n + i;
            if (v >= vertices.size()) return;
            vertices[v] = m.MultiplyPoint3x4(vertsNormsSection[i]);
            if (v < normals.size()) normals[v] = m.MultiplyVector(vertsNormsSection[n + i]);
        }
    };
    // A null locator leaves its ring where the previous update put it.
    for (size_t k = 1; k < locatorsSections.size(); ++k)
        if (locatorsSections[k]) ring(static_cast<int>(k), *locatorsSections[k]);
    if (updateFirstSection) ring(0, *locatorsSections[0]);
    mesh->SetVertices(std::move(vertices));
    mesh->SetNormals(std::move(normals));
    // Mode 2 derives the bounds from the vertices, mode 1 estimates them from two end vertices,
    // and other values request no change.
    if (boundsSame0Code1Auto2 == 2) {
        mesh->RecalculateBounds();
    } else if (boundsSame0Code1Auto2 == 1 && mesh->vertexCount() > 0) {
        // From the first vertex of the first ring to the last of the last.
        const Vector3 a = mesh->vertices().front(), b = mesh->vertices().back();
        // The rope may run in a negative direction, but a size must not be negative. Ends at (0,
        // 0, 0) and (2, -6, 0) give the size (2, 6, 0) around the centre (1, -3, 0).
        const Vector3 size(std::fabs(b.x - a.x), std::fabs(b.y - a.y), std::fabs(b.z - a.z));
        mesh->SetBounds(Bounds((a + b) * 0.5f, size));
    }
}

// Destroys the mesh itself and leaves the filter component in place. A null filter, or one without
// a mesh, is ignored.
void Useful::DestroyProceduralRopeMesh(MeshFilter* meshFilter) {
    if (Mesh* mesh = meshFilter ? meshFilter->sharedMesh() : nullptr) Destroy(mesh);
}
