// The projected shadow of MatIllumOcc: a square lying on the ground where the sun's ray through the
// vehicle meets it, rebuilt each frame in buffers every vehicle shares.
#include <cmath>
#include <limits>
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/math/Mathf.h"
#include "engine/render/Mesh.h"
#include "flight/Damageable.h"
#include "foundation/MatIllumOcc.h"
#include "foundation/PhysSystem.h"
#include "foundation/Useful.h"
#include "world/HeightGrid.h"
#include "world/TimeWeatherManager.h"

using engine::Color;
using engine::Mathf;
using engine::Vector2;
using engine::Vector3;

// Set on the mesh after each rebuild instead of bounds worked out from its vertices. Those are
// world positions and the shadow object is held at the origin, so the bounds are centred on the
// world origin too.
const engine::Bounds MatIllumOcc::StandardBounds{Vector3::zero, Vector3(20000, 20000, 20000)};

namespace {

// Each vehicle fills them and copies them into its own mesh, one vehicle after the other.
struct ShadowBuffers {
    // The height grid fills verts and indices; colors, vec2D and each used uvs channel then get
    // one entry per vertex, in the same order.
    ArrayR<Vector3> verts{0, 64};
    ArrayR<Vector2> uvs[MatIllumOcc::MaxShadowSlices]{{0, 64}, {0, 64}, {0, 64}, {0, 64}};
    ArrayR<Color> colors{0, 64};
    ArrayR<int> indices{0, 128};
    ArrayR<Vector2> vec2D{0, 64};
};
// Made by the first SetUpShadow that finds a renderer. CastShadow and FillSliceChannel use it
// unchecked, which holds because UpdateShadowMesh returns early while shadowMesh is empty.
std::unique_ptr<ShadowBuffers> g_buffers;

Vector2 XY(const Vector3& v) {
    return {v.x, v.y};
}

}  // namespace

// The lift grows linearly with the distance to the ground: halfway between ShadowLiftNearDist and
// maxDist, limits of 0.1 and 0.5 give 0.3.
float MatIllumOcc::ShadowLift(float groundDist, float maxDist, float liftMin, float liftMax) {
    return Mathf::Lerp(liftMin, liftMax, Mathf::InverseLerp(ShadowLiftNearDist, maxDist, groundDist));
}

// The slice is a parallelogram centred on c with the full edges u and v, so its centre maps to
// (0.5, 0.5) and its borders to 0 and 1. With c = (10, 5), u = (4, 0), v = (0, 2) and the point
// (12, 5), det is 8, b is 0, a is 2 / 4 = 0.5, and the result is (1, 0.5).
void MatIllumOcc::ComputeShadowSliceUVs(const Vector2& c, const Vector2& u, const Vector2& v,
                                        const ArrayR<Vector2>& points, ArrayR<Vector2>& uvs) {
    uvs.ClearCount();
    float det = u.x * v.y - u.y * v.x;
    // Parallel or vanishing edges span no area and would mean dividing by about zero. Each point
    // still gets an entry, so the channel stays as long as the vertex list.
    if (std::fabs(det) <= SliceDegenerate) {
        for (int i = 0; i < points.Count(); ++i) uvs.Add(Vector2(0.5f, 0.5f));
        return;
    }
    // Solve p - c = a u + b v: b by the cross product with u, then a from u's larger component.
    bool alongX = std::fabs(u.x) > std::fabs(u.y);
    for (int i = 0; i < points.Count(); ++i) {
        Vector2 d = points[i] - c;
        float b = (u.x * d.y - u.y * d.x) / det;
        float a = 0;
        // Dividing by the larger component keeps the rounding error small.
        if (alongX) {
            if (std::fabs(u.x) > SliceDegenerate) a = (d.x - b * v.x) / u.x;
        } else if (std::fabs(u.y) > SliceDegenerate) {
            a = (d.y - b * v.y) / u.y;
        }
        uvs.Add(Vector2(a + 0.5f, b + 0.5f));
    }
}

engine::GameObject* MatIllumOcc::ShadowObject() const {
    engine::MeshFilter* f = shadowMesh.get();
    return f ? f->gameObject() : nullptr;
}

// If the template or its renderer is missing, shadowMesh stays unset and UpdateShadowMesh does
// nothing further for this vehicle.
void MatIllumOcc::SetUpShadow() {
    engine::GameObject* tpl = PrefabShadowSurf.get();
    if (!tpl) return;
    engine::GameObject* shadow = world().Instantiate(*tpl, Useful::UseTempMissionTransform());
    auto* filter = shadow->GetComponent<engine::MeshFilter>();
    if (!filter) filter = shadow->AddComponent<engine::MeshFilter>();
    auto* renderer = shadow->GetComponent<engine::Renderer>();
    if (!renderer) {
        engine::Log::Debug("MatIllumOcc on '{}': the shadow template '{}' has no renderer", name(),
                           tpl->name());
        world().Destroy(shadow);
        return;
    }
    // Each vehicle needs a mesh of its own, because UpdateShadowMesh rewrites it in place; a
    // shared one would show the last vehicle's shadow everywhere.
    auto* mesh = engine::NewAsset<engine::Mesh>(tpl->name());
    mesh->MarkDynamic();
    filter->SetMesh(mesh);
    shadowMesh = filter;
    shadowRenderer = renderer;
    if (!g_buffers) g_buffers = std::make_unique<ShadowBuffers>();
    if (static_cast<int>(ShadowSlices.size()) > MaxShadowSlices)
        engine::Log::Once("shadow-slices:" + name(), engine::LogLevel::Warning,
                          "MatIllumOcc on '{}': {} shadow slices, only the first {} have a channel", name(),
                          ShadowSlices.size(), MaxShadowSlices);
}

void MatIllumOcc::HideShadow() {
    engine::GameObject* shadow = ShadowObject();
    if (shadow && shadow->activeSelf()) shadow->SetActive(false);
    // True only when there is an object to hide; UpdateShadowMesh uses it to skip work on later
    // frames.
    shadowHidden = shadow != nullptr;
}

// Fills the shared verts and indices. When it returns true, both lightDir and weather are set, and
// the caller dereferences them on that ground.
bool MatIllumOcc::CastShadow(TimeWeatherManager*& weather, engine::Transform*& lightDir) {
    PhysSystem* body = physSystem.get();
    float lift = body ? ShadowLift(body->GroundDist(), MaxDistProj, YOffsetMin, YOffsetMax) : YOffsetMin;
    weather = Useful::UseTimeWeatherMng.get();
    lightDir = weather ? weather->LimitedLightDir.get() : nullptr;
    HeightGrid* grid = Useful::UseHeightGrid.get();
    ShadowBuffers& b = *g_buffers;
    return lightDir && grid &&
           grid->GetTriangles(transform()->position(), lightDir->forward(), MaxDistProj, RadiusProj, lift,
                              -std::numeric_limits<float>::max(), b.verts, b.indices);
}

// Of the two transforms, takes the one farther along the light direction d, measured from the
// light's position l. A tie goes to TransAux, which also wins when Trans is empty.
engine::Transform* MatIllumOcc::ChooseSliceTransform(const ShadowSlice& slice, const Vector3& d,
                                                     const Vector3& l) const {
    engine::Transform* chosen = slice.Trans.get();
    if (engine::Transform* aux = slice.TransAux.get()) {
        float main = chosen ? Vector3::Dot(chosen->position() - l, d) : -std::numeric_limits<float>::max();
        if (Vector3::Dot(aux->position() - l, d) >= main) chosen = aux;
    }
    // A slice seen almost edge-on by the light gives no usable projection: a forward axis at right
    // angles to d has a dot product of 0 and is dropped. The limit is tested on the chosen
    // transform alone, with no return to the other.
    if (chosen && std::fabs(Vector3::Dot(d, chosen->forward())) > slice.DotMinLimit) return chosen;
    return nullptr;
}

// Needs vec2D filled for the current vertices. The slice's centre and edges are brought into the
// same light-space XY plane, where the mapping becomes a flat 2D problem.
void MatIllumOcc::FillSliceChannel(int channel, const ShadowSlice& slice, const engine::Transform& lightDir) {
    ShadowBuffers& b = *g_buffers;
    ArrayR<Vector2>& uv = b.uvs[channel];
    uv.ClearCount();
    engine::Transform* t = ChooseSliceTransform(slice, lightDir.forward(), lightDir.position());
    if (!t) {
        // Zeros overwrite what the previous vehicle or frame left here and keep one entry per
        // vertex.
        for (int i = 0; i < b.vec2D.Count(); ++i) uv.Add(Vector2::zero);
    } else {
        Vector3 scale = t->localScale();
        Vector2 c = XY(lightDir.InverseTransformPoint(t->position()));
        Vector2 u = XY(lightDir.InverseTransformDirection(t->right() * scale.x));
        Vector2 v = XY(lightDir.InverseTransformDirection(t->up() * scale.y));
        ComputeShadowSliceUVs(c, u, v, b.vec2D, uv);
    }
    shadowMesh->sharedMesh()->CopyUVs(channel, uv.Items());
}

void MatIllumOcc::UpdateShadowMesh() {
    if (Damageable* d = damageable.get(); d && d->IsDestroyed()) {
        HideShadow();
        perFrameStopped = true;
        return;
    }
    engine::MeshFilter* filter = shadowMesh.get();
    if (!filter) return;
    TimeWeatherManager* weather = nullptr;
    engine::Transform* lightDir = nullptr;
    // A hidden shadow that stays hidden changes nothing: its mesh and object are left unread.
    bool cast = false;
    // Casts before touching the mesh; the cast flag then keeps the same frame from casting twice.
    if (shadowHidden && !hideShadowDueToLOD) {
        if (!CastShadow(weather, lightDir)) return;
        cast = true;
    }
    engine::Mesh* mesh = filter->sharedMesh();
    if (!mesh || !shadowRenderer) return;
    if (hideShadowDueToLOD) {
        HideShadow();
        return;
    }
    if (!cast && !CastShadow(weather, lightDir)) {
        HideShadow();
        return;
    }
    ShadowBuffers& b = *g_buffers;
    engine::GameObject* shadow = filter->gameObject();
    if (!shadow->activeSelf()) shadow->SetActive(true);
    shadowHidden = false;
    // The vertices are world positions.
    shadow->transform()->SetPositionAndRotation(Vector3::zero, engine::Quaternion::identity);

    // The material colour is refreshed only when the weather's light counter has moved since this
    // vehicle last read it.
    if (weather->LightModificationCount() != lightModificationCount) {
        lightModificationCount = weather->LightModificationCount();
        engine::Light* sun = weather->MainLight.get();
        // Alpha follows the sun's shadow strength: 0.5 gives half of ShadowMaxAlpha, and no sun
        // gives 0.
        const float alpha[] = {Mathf::Lerp(0, ShadowMaxAlpha, sun ? sun->shadowStrength : 0)};
        if (engine::Material* m = shadowRenderer->sharedMaterial())
            m->SetColor(Useful::ChangeColorElements(weather->GetAmbientLightColorScaled(ShadowAmbientFactor),
                                                    Useful::ColorElemName::A, alpha));
    }

    mesh->CopyVertices(b.verts.Items());
    b.colors.ClearCount();
    b.vec2D.ClearCount();
    // The more the vehicle is occluded, the fainter its shadow: a factor of 0.8 at occlusion 0.5
    // leaves an alpha of 0.6.
    const Color fade(1, 1, 1, 1 - ShadowFadeInOccluder * crtOcclusion);
    for (int i = 0; i < b.verts.Count(); ++i) {
        b.colors.Add(fade);
        // Projected once here, then read by each slice channel below.
        b.vec2D.Add(XY(lightDir->InverseTransformPoint(b.verts[i])));
    }
    int slices = std::min(static_cast<int>(ShadowSlices.size()), MaxShadowSlices);
    for (int i = 0; i < slices; ++i) FillSliceChannel(i, ShadowSlices[i], *lightDir);
    mesh->CopyColors(b.colors.Items());
    mesh->CopyTriangles(b.indices.Items());
    mesh->SetBounds(StandardBounds);
}
