/*
 * Draws a frame with OpenGL, one camera pass after another. BeginFrame clears the screen;
 * BeginCamera then binds the pass's target and stores its view, lighting and sky in Impl, which
 * DrawList and DrawDynamic read until EndCamera unbinds the target. DrawList turns items into
 * sorted records, renders the shadow map from the opaque ones if the pass has shadows, and draws
 * them all in instanced runs. Overlays bring their own target and size and use no camera state.
 * Draw calls and triangles add up in frame_, which EndFrame copies to last_.
 */
#include "engine/render/gl/GlRenderBackend.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/gl/GlProgram.h"
#include "engine/render/gl/GlResources.h"
#include "engine/render/gl/GlShaders.h"

namespace engine {

using gl::SurfaceMode;

namespace {

// DrawStream uploads these vectors byte for byte. Twelve bytes, then 8 of uv and 4 of colour make
// 24 with no padding; a reordered or added member would shift what the shader reads.
static_assert(sizeof(DynamicVertex) == 24 && offsetof(DynamicVertex, uv) == 12 &&
                  offsetof(DynamicVertex, color) == 20,
              "dynamic vertices go to the GPU as they are");
static_assert(sizeof(OverlayVertex) == 20 && offsetof(OverlayVertex, uv) == 8 &&
                  offsetof(OverlayVertex, color) == 16,
              "overlay vertices go to the GPU as they are");

// The shadow map covers this far around the part of the view in front of the camera: the aircraft and
// what it stands on, not the distant scenery.
constexpr int kShadowMapSize = 2048;
// Half the side of the square covered: 180 m over 2048 texels is about 0.088 m a texel. A larger
// radius makes shadows coarser.
constexpr float kShadowRadius = 90;  // m
constexpr float kShadowDepth = 600;  // m either side of the focus, for tall casters
// Targets smaller than this (the far backdrop, instrument screens) draw without the shadow pass.
constexpr int kShadowTargetMin = 512;
// Material render queues from here on are drawn after the opaque ones, back to front.
constexpr int kTransparentQueue = 3000;
// Where a scene names no sun: high in the south-west, white.
const Vector3 kDefaultSunDirection = Vector3(-0.35f, 0.8f, -0.5f).normalized();

// glGetString gives null on an error, such as no current context, and a std::string must not be
// built from null.
std::string GlString(GLenum name) {
    const GLubyte* s = glGetString(name);
    return s ? reinterpret_cast<const char*>(s) : "";
}

// Camera rects are float pixels from the bottom-left, as GL counts them; cover whole pixels.
void PixelBox(const Rect& r, GLint& x, GLint& y, GLsizei& w, GLsizei& h) {
    // Floors the near edge and ceils the far one: x 10.4 with width 5.2 ends at 15.6, giving x 10
    // and w 6. A negative size becomes 0, since GL rejects negative ones.
    x = static_cast<GLint>(std::floor(r.x));
    y = static_cast<GLint>(std::floor(r.y));
    w = std::max(0, static_cast<GLsizei>(std::ceil(r.x + r.width)) - x);
    h = std::max(0, static_cast<GLsizei>(std::ceil(r.y + r.height)) - y);
}

Vector3 Rgb(const Color& c) {
    return {c.r, c.g, c.b};
}

// The first match wins, so the order counts: a name holding both "Terrain" and "Unlit" is Terrain.
// Matching is case-sensitive, anywhere in the name, and what matches nothing is Lit.
SurfaceMode ModeOf(const Material& m) {
    std::string_view s = m.shaderName;
    if (s.find("SkyDome") != std::string_view::npos) return SurfaceMode::Sky;
    if (s.find("Terrain") != std::string_view::npos) return SurfaceMode::Terrain;
    if (s.find("Water") != std::string_view::npos) return SurfaceMode::Water;
    if (s.find("Unlit") != std::string_view::npos || s.find("UI") != std::string_view::npos)
        return SurfaceMode::Unlit;
    return SurfaceMode::Lit;
}

// The material's properties the lit program reads, fetched once each time the material changes.
struct MaterialState {
    Color color = Color::white;
    const Texture* texture = nullptr;
    // Scale in x and y, offset in z and w; the default leaves the coordinates as they are.
    Vector4 textureST{1, 1, 0, 0};
    Vector3 emission;
    float gloss = 0.2f;
    float zOffset = 0;
    bool twoSided = false;
    bool glow = false;  // particles: added onto what is behind, round unless textured
    Vector3 reposOffset;
    Vector4 waveScale, waveOffset;
    SurfaceMode mode = SurfaceMode::Lit;
    bool transparent = false;
};

// DrawList calls this for each item to sort it, and DrawRecords again when the material changes.
// The property ids are static, so their names are resolved on the first call only.
MaterialState StateOf(const Material& m) {
    static const int kColor = Material::PropertyToID("_Color"), kMainTex = Material::PropertyToID("_MainTex"),
                     kEmission = Material::PropertyToID("_EmissionColor"),
                     kGloss = Material::PropertyToID("_Glossiness"),
                     kZOffset = Material::PropertyToID("_ZOffset"), kCull = Material::PropertyToID("_Cull"),
                     kRepos = Material::PropertyToID("_ReposOffset"),
                     kWaveScale = Material::PropertyToID("_WaveScale4"),
                     kWaveOffset = Material::PropertyToID("_WaveOffset");
    MaterialState s;
    // A colour never set reads as clear black: such a material draws white and opaque.
    if (m.HasProperty(kColor)) s.color = m.GetColor(kColor);
    s.texture = m.GetTexture(kMainTex);
    Vector2 scale = m.GetTextureScale(kMainTex), offset = m.GetTextureOffset(kMainTex);
    s.textureST = Vector4(scale.x, scale.y, offset.x, offset.y);
    if (m.HasProperty(kEmission)) s.emission = Rgb(m.GetColor(kEmission));
    if (m.HasProperty(kGloss)) s.gloss = std::clamp(m.GetFloat(kGloss), 0.0f, 1.0f);
    s.zOffset = m.GetFloat(kZOffset);
    if (m.HasProperty(kCull)) s.twoSided = m.GetFloat(kCull) == 0;
    Vector4 repos = m.GetVector(kRepos);
    s.reposOffset = Vector3(repos.x, repos.y, repos.z);
    s.waveScale = m.GetVector(kWaveScale);
    s.waveOffset = m.GetVector(kWaveOffset);
    s.mode = ModeOf(m);
    // Either sign is enough: queue 2000 with alpha 0.5 is transparent, while alpha 0.995 in the
    // same queue stays opaque.
    s.transparent = m.renderQueue >= kTransparentQueue || s.color.a < 0.99f;
    // Runs last because it overrides the mode, colour and transparency chosen above. Forcing
    // `transparent` puts glowing materials in the blended pass, without which their additive blend
    // function would do nothing.
    if (m.shaderName.find("Particles") != std::string::npos) {
        static const int kTint = Material::PropertyToID("_TintColor");
        s.mode = SurfaceMode::Unlit;
        s.glow = s.transparent = s.twoSided = true;
        if (m.HasProperty(kTint)) s.color = m.GetColor(kTint);
    }
    return s;
}

// One mesh part to draw, with what sorts it.
struct Record {
    // The pointers are borrowed, and the records are rebuilt by each DrawList that gets past its
    // early returns.
    const gl::GpuMesh* mesh = nullptr;
    unsigned subMesh = 0;
    const Material* material = nullptr;
    SurfaceMode mode = SurfaceMode::Lit;
    bool transparent = false;
    bool castsShadow = true;
    // From the eye to the object's origin, not to its nearest surface.
    float distance = 0;
    // Points into Impl::models, so that vector must not grow once this is set.
    const Matrix4x4* model = nullptr;
};

}  // namespace

// The GL objects here are made once and last as long as the backend. The pass fields are
// overwritten by the next BeginCamera that is not skipped, and the vectors are scratch space that
// keeps its capacity between calls.
struct GlRenderBackend::Impl {
    gl::Program lit, shadow, sky, dynamic, overlay;
    bool ready = false;
    std::unique_ptr<gl::GpuResources> res;
    GLuint shadowFbo = 0, shadowTex = 0;
    int screenWidth = 0, screenHeight = 0;
    long long frame = 0;
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    // The pass being drawn.
    bool passSkipped = false;
    // 0 is GL's default framebuffer, the screen.
    GLuint passFbo = 0;
    GLint vx = 0, vy = 0;
    GLsizei vw = 0, vh = 0;
    Matrix4x4 viewProj;
    Vector3 eye, eyeForward;
    // Its lighting.
    Vector3 sunDir = kDefaultSunDirection;
    Vector3 sunColor{1, 1, 1};
    // 0 means no shadows: DrawList then leaves out the shadow pass.
    float shadowStrength = 0;
    // Takes world positions to shadow map coordinates and depth, each from 0 to 1 inside the map.
    Matrix4x4 shadowMatrix;
    std::vector<Record> records;
    std::vector<Matrix4x4> instances;
    std::vector<Matrix4x4> models;

    float Seconds() const {
        return std::chrono::duration<float>(std::chrono::steady_clock::now() - start).count();
    }

    // Returns 0 both for the screen (no target) and for a target without a framebuffer. Callers
    // have to tell the two apart, or drawing meant for a texture would land on the screen.
    GLuint FboOf(const RenderTexture* target) {
        if (!target) return 0;
        const gl::GpuTarget* t = res->TargetFor(const_cast<RenderTexture&>(*target));
        return t ? t->fbo : 0;
    }

    // The scissor matters as much as the viewport: glClear ignores the viewport, so without it a
    // camera with part of the screen would clear all of it.
    void BindPassTarget() {
        glBindFramebuffer(GL_FRAMEBUFFER, passFbo);
        glViewport(vx, vy, vw, vh);
        glEnable(GL_SCISSOR_TEST);
        glScissor(vx, vy, vw, vh);
    }

    void SetLighting(const CameraPass& pass) {
        // Starts from the defaults, since the fields still hold the last pass's sun. With no light
        // in the pass the default direction stays, at 0.9 white, or black when the settings name a
        // sun.
        sunDir = kDefaultSunDirection;
        sunColor = Vector3(1, 1, 1) * 0.9f;
        shadowStrength = 0;
        if (const Light* sun = pass.sun.get()) {
            // A directional light shines along its forward: the sun lies the other way.
            sunDir = -sun->transform()->forward();
            sunColor = Rgb(sun->color) * sun->intensity;
            if (sun->shadows != LightShadows::None)
                shadowStrength = std::clamp(sun->shadowStrength, 0.0f, 1.0f);
        } else if (pass.settings && pass.settings->sun) {
            sunColor = Vector3::zero;  // the named sun is switched off
        }
    }

    // Has to follow SetLighting, SetSky and the shadow pass, whose results it uploads. It also
    // makes `lit` current for the DrawRecords calls after it.
    void SetSurfaceUniforms(const CameraPass& pass) {
        const RenderSettings* s = pass.settings;
        lit.Use();
        lit.Set("uViewProj", viewProj);
        lit.Set("uCameraPos", eye);
        lit.Set("uSunDir", sunDir);
        lit.Set("uSunColor", sunColor);
        float ambient = s ? s->ambientIntensity : 1.0f;
        Color sky = s ? s->ambientSkyColor : Color(0.5f, 0.55f, 0.6f, 1);
        // Flat ambient uses the sky colour for all three directions, and so does a pass without
        // settings.
        bool flat = s && s->ambientMode == AmbientMode::Flat;
        Color equator = s && !flat ? s->ambientEquatorColor : sky;
        Color ground = s && !flat ? s->ambientGroundColor : sky;
        lit.Set("uAmbSky", Rgb(sky) * ambient);
        lit.Set("uAmbEquator", Rgb(equator) * ambient);
        lit.Set("uAmbGround", Rgb(ground) * ambient);
        SetFog(lit, s);
        lit.Set("uZenith", zenith);
        lit.Set("uHorizon", horizon);
        lit.Set("uTime", Seconds());
        // Samplers take texture unit numbers, not texture names: unit 0 for the material's
        // texture, unit 1 for the shadow map.
        lit.Set("uMainTex", 0);
        lit.Set("uShadowMap", 1);
        lit.Set("uShadowStrength", shadowStrength);
        lit.Set("uShadowMatrix", shadowMatrix);
    }

    // Static and given the program because the lit and the dynamic one share the same fog
    // uniforms. The program must already be in use. Without fog all values are zeroed, as uniforms
    // keep what an earlier pass set.
    static void SetFog(gl::Program& p, const RenderSettings* s) {
        if (s && s->fog) {
            p.Set("uFogColor", Rgb(s->fogColor));
            p.Set("uFog", Vector4(static_cast<float>(s->fogMode), s->fogDensity, s->fogStartDistance,
                                  s->fogEndDistance));
        } else {
            p.Set("uFogColor", Vector3::zero);
            p.Set("uFog", Vector4(0, 0, 0, 0));
        }
    }

    // The sky of a pass: the camera's colour overhead, the fog's (or a paler one) at the horizon. A sky
    // dome draws the same, so that where the far plane cuts it nothing shows.
    Vector3 zenith, horizon;
    void SetSky(const CameraPass& pass) {
        const RenderSettings* s = pass.settings;
        zenith = Rgb(pass.clearColor);
        // Without fog the horizon goes 55% of the way to white: a channel of 0.2 becomes 0.2 + 0.8
        // * 0.55 = 0.64.
        horizon = s && s->fog ? Rgb(s->fogColor) : zenith + (Vector3::one - zenith) * 0.55f;
    }

    void DrawSky(const CameraPass&, const Camera& cam) {
        sky.Use();
        // The inverse takes clip space back to world space, so a view direction can be found for
        // each pixel.
        sky.Set("uInvViewProj", (cam.projectionMatrix() * cam.worldToCameraMatrix()).inverse());
        sky.Set("uZenith", zenith);
        sky.Set("uHorizon", horizon);
        sky.Set("uGround", horizon * 0.85f);
        sky.Set("uSunDir", sunDir);
        sky.Set("uSunColor", sunColor);
        // The sky leaves the cleared depth untouched, so whatever is drawn later covers it at any
        // distance.
        glDisable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
        // A core profile refuses to draw without a vertex array. This one has no attributes, so
        // the shader must make its three corners from the vertex number.
        glBindVertexArray(emptyVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glDepthMask(GL_TRUE);
        glEnable(GL_DEPTH_TEST);
    }
    GLuint emptyVao = 0;

    // Copies of one mesh part with one material, drawn in one call.
    void DrawRun(gl::Program& program, const Record* first, size_t count, RenderStats& stats) {
        // The first record stands for the run: callers pass only records with the same mesh and
        // part, and just the matrices differ.
        instances.clear();
        for (size_t i = 0; i < count; ++i) instances.push_back(*first[i].model);
        const gl::GpuMesh::Range& range = first->mesh->subMeshes[first->subMesh];
        if (range.count == 0) return;
        glBindVertexArray(first->mesh->vao);
        // No attributes are set here, so the mesh's vertex array must already read its instance
        // matrices from this shared buffer. Respecifying it for each run lets the driver hand out
        // new storage instead of waiting for the draw before.
        glBindBuffer(GL_ARRAY_BUFFER, res->instanceBuffer());
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size() * sizeof(Matrix4x4)),
                     instances.data(), GL_STREAM_DRAW);
        glDrawElementsInstanced(
            GL_TRIANGLES, static_cast<GLsizei>(range.count), GL_UNSIGNED_INT,
            reinterpret_cast<void*>(static_cast<uintptr_t>(range.first) * sizeof(uint32_t)),
            static_cast<GLsizei>(count));
        (void)program;
        ++stats.drawCalls;
        // Counted over all copies: 36 indices drawn 10 times are 12 * 10 = 120 triangles.
        stats.triangles += static_cast<long long>(range.count / 3) * static_cast<long long>(count);
    }

    // Triangles made this frame, streamed and drawn in one call.
    template <class Vertex>
    void DrawStream(bool overlayLayout, const std::vector<Vertex>& vertices, RenderStats& stats) {
        // `overlayLayout` must agree with Vertex, as nothing here checks it. Callers skip empty
        // batches first.
        res->BindStream(overlayLayout, vertices.data(), vertices.size() * sizeof(Vertex));
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size()));
        ++stats.drawCalls;
        stats.triangles += static_cast<long long>(vertices.size() / 3);
    }

    // Needs `lit` in use. It sets every uniform and state that depends on the material, including
    // the defaults, because the previous material's values would otherwise carry over.
    void ApplyMaterial(const MaterialState& m) {
        lit.Set("uMode", static_cast<int>(m.mode));
        lit.Set("uColor", m.color);
        lit.Set("uMainTexST", m.textureST);
        lit.Set("uEmission", m.emission);
        lit.Set("uGloss", m.gloss);
        lit.Set("uReposOffset", m.reposOffset);
        lit.Set("uWaveScale", m.waveScale);
        lit.Set("uWaveOffset", m.waveOffset);
        glActiveTexture(GL_TEXTURE0);
        // A glowing material without a texture gets the soft disc, and uHasTex is 1 for it too, so
        // that its particles come out round.
        glBindTexture(GL_TEXTURE_2D, m.glow && !m.texture ? res->softDisc() : res->TextureFor(m.texture));
        lit.Set("uHasTex", m.texture || m.glow ? 1 : 0);
        if (m.glow)
            glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        else
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // Markings lying on the ground win the depth test against it, even far off at a glancing angle.
        if (m.zOffset != 0) {
            // Negative offsets pull the surface towards the eye: a zOffset of 1 gives factor -1
            // and units -1.
            glEnable(GL_POLYGON_OFFSET_FILL);
            glPolygonOffset(-m.zOffset, -m.zOffset);
        } else {
            glDisable(GL_POLYGON_OFFSET_FILL);
        }
        if (m.twoSided)
            glDisable(GL_CULL_FACE);
        else
            glEnable(GL_CULL_FACE);
    }

    // Draws records [begin, end) in their given order, merging neighbours that share mesh, part
    // and material into one instanced call. The sort in DrawList is what brings equal ones
    // together.
    void DrawRecords(size_t begin, size_t end, RenderStats& stats) {
        const Material* current = nullptr;
        for (size_t i = begin; i < end;) {
            const Record& r = records[i];
            if (r.material != current) {
                ApplyMaterial(StateOf(*r.material));
                current = r.material;
            }
            size_t j = i + 1;
            // Transparent parts keep their back-to-front order: only neighbours are merged.
            while (j < end && records[j].mesh == r.mesh && records[j].subMesh == r.subMesh &&
                   records[j].material == r.material)
                ++j;
            DrawRun(lit, &records[i], j - i, stats);
            i = j;
        }
        // These two are per-material states; left on, they would leak into whatever is drawn next.
        glDisable(GL_POLYGON_OFFSET_FILL);
        glDisable(GL_CULL_FACE);
    }

    // One cascade of the sun's shadow over the region in front of the camera, snapped to whole texels so
    // that it does not crawl as the camera moves.
    void RenderShadowMap(size_t opaqueEnd, RenderStats& stats) {
        // The focus lies 45 m ahead of the eye. With the sun overhead and a level view, the 90 m
        // radius then reaches 135 m ahead and 45 m behind.
        Vector3 focus = eye + eyeForward * (kShadowRadius * 0.5f);
        // Looks along the light. With the sun nearly vertical, up would be parallel to that
        // direction and give no usable rotation, so forward takes its place.
        Quaternion look =
            Quaternion::LookRotation(-sunDir, std::fabs(sunDir.y) > 0.99f ? Vector3::forward : Vector3::up);
        Matrix4x4 lightToWorld = Matrix4x4::TRS(Vector3::zero, look, Vector3::one);
        // The engine looks along +z and GL along -z, so z is flipped, as in a view matrix.
        Matrix4x4 worldToLight = Matrix4x4::Scale(Vector3(1, 1, -1)) * lightToWorld.inverse();
        Vector3 f = worldToLight.MultiplyPoint3x4(focus);
        float texel = 2 * kShadowRadius / kShadowMapSize;
        // Moves the box in whole texel steps: with texels of 0.0879 m, an x of 10 is 113.8 texels
        // and becomes 113, or 9.93 m.
        f.x = std::floor(f.x / texel) * texel, f.y = std::floor(f.y / texel) * texel;
        // Ortho takes distances along -z, hence -f.z: a focus at z -50 is 50 m ahead, and the box
        // runs from -550 to 650.
        Matrix4x4 proj = Matrix4x4::Ortho(f.x - kShadowRadius, f.x + kShadowRadius, f.y - kShadowRadius,
                                          f.y + kShadowRadius, -f.z - kShadowDepth, -f.z + kShadowDepth);
        Matrix4x4 lightViewProj = proj * worldToLight;
        // Maps clip space's -1..1 to the 0..1 of texture coordinates and depth: -1 becomes 0 and 1
        // stays 1.
        Matrix4x4 bias =
            Matrix4x4::Translate(Vector3(0.5f, 0.5f, 0.5f)) * Matrix4x4::Scale(Vector3(0.5f, 0.5f, 0.5f));
        shadowMatrix = bias * lightViewProj;

        // Never draw into the map while it is also bound for sampling.
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, 0);
        glActiveTexture(GL_TEXTURE0);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
        glViewport(0, 0, kShadowMapSize, kShadowMapSize);
        // The camera's scissor box would otherwise cut both the clear and the casters to its own
        // rectangle.
        glDisable(GL_SCISSOR_TEST);
        glClear(GL_DEPTH_BUFFER_BIT);
        glEnable(GL_POLYGON_OFFSET_FILL);
        // Pushes the stored depth a little away from the light, so that lit surfaces do not shadow
        // themselves through rounding.
        glPolygonOffset(2.0f, 4.0f);
        shadow.Use();
        shadow.Set("uViewProj", lightViewProj);
        // Material is ignored when merging, as depth needs none. Neighbouring runs that differ
        // only in material become one draw.
        for (size_t i = 0; i < opaqueEnd;) {
            const Record& r = records[i];
            size_t j = i + 1;
            while (j < opaqueEnd && records[j].mesh == r.mesh && records[j].subMesh == r.subMesh) ++j;
            // Casters out of the shadow's reach, or that cast none, are left out of the run.
            size_t kept = 0;
            // Moves the casters within 270 m of the eye to the front of the run. `kept` never
            // exceeds k - i, so no record is overwritten before it has been read, but the run's
            // order and contents are spoiled for later use.
            for (size_t k = i; k < j; ++k)
                if (records[k].castsShadow && records[k].distance < kShadowRadius * 3)
                    records[i + kept++] = records[k];
            if (kept) DrawRun(shadow, &records[i], kept, stats);
            i = j;
        }
        glDisable(GL_POLYGON_OFFSET_FILL);
        // The framebuffer, viewport and scissor were all changed above; the lit pass needs the
        // camera's again.
        BindPassTarget();
    }
};

// Needs a current GL context. When a program fails to build, `ready` stays false: the draw methods
// return early, while clearing still works.
GlRenderBackend::GlRenderBackend() : impl_(std::make_unique<Impl>()) {
    version_ = GlString(GL_VERSION);
    renderer_ = GlString(GL_RENDERER);
    Impl& g = *impl_;
    std::string error;
    // The && chain stops at the first failure, so `error` holds that program's log.
    g.ready =
        g.lit.Build("lit", gl::kMeshVertex, {gl::kFogFunctions, gl::kLitFragment}, error) &&
        g.shadow.Build("shadow", gl::kShadowVertex, gl::kShadowFragment, error) &&
        g.sky.Build("sky", gl::kSkyVertex, gl::kSkyFragment, error) &&
        g.dynamic.Build("dynamic", gl::kDynamicVertex, {gl::kFogFunctions, gl::kDynamicFragment}, error) &&
        g.overlay.Build("overlay", gl::kOverlayVertex, gl::kOverlayFragment, error);
    if (!g.ready) Log::Error("GL backend: {}", error);
    g.res = std::make_unique<gl::GpuResources>();
    glGenVertexArrays(1, &g.emptyVao);
    glGenFramebuffers(1, &g.shadowFbo);
    glGenTextures(1, &g.shadowTex);
    glBindTexture(GL_TEXTURE_2D, g.shadowTex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT32F, kShadowMapSize, kShadowMapSize, 0,
                 GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Lookups outside the map are lit by the shader itself.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Sampling returns the result of a depth comparison instead of the depth: 1 where the
    // reference is no farther than the stored caster, 0 behind it.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindFramebuffer(GL_FRAMEBUFFER, g.shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, g.shadowTex, 0);
    // The framebuffer has depth only. Older GL versions call it incomplete unless its colour
    // buffers are set to none.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // The engine's triangles are clockwise seen from their front.
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
}

// The context must still be current here, and also while impl_ is destroyed afterwards, since the
// programs delete themselves then.
GlRenderBackend::~GlRenderBackend() {
    Impl& g = *impl_;
    glDeleteFramebuffers(1, &g.shadowFbo);
    glDeleteTextures(1, &g.shadowTex);
    glDeleteVertexArrays(1, &g.emptyVao);
}

bool GlRenderBackend::ready() const {
    return impl_->ready;
}

void GlRenderBackend::BeginFrame(int screenWidth, int screenHeight) {
    Impl& g = *impl_;
    g.screenWidth = screenWidth, g.screenHeight = screenHeight;
    g.res->SetFrame(++g.frame);
    frame_ = {};
    // Where no camera draws the screen stays black, not last frame's leftovers.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // glClear obeys the scissor box and the depth mask, so both are reset first, whatever the last
    // frame left.
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, screenWidth, screenHeight);
    glClearColor(0, 0, 0, 1);
    glClearDepth(1.0);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void GlRenderBackend::BeginCamera(const CameraPass& pass) {
    Impl& g = *impl_;
    const RenderTexture* target = pass.target.get();
    g.passFbo = g.FboOf(target);
    // With a target but no framebuffer, 0 would mean the screen, so the whole pass is skipped. The
    // flag also stops DrawList, DrawDynamic and the mipmaps in EndCamera.
    g.passSkipped = (target && !g.passFbo) || !pass.camera;
    if (g.passSkipped) return;
    PixelBox(pass.pixelRect, g.vx, g.vy, g.vw, g.vh);
    g.BindPassTarget();
    const Camera& cam = *pass.camera;
    g.viewProj = cam.projectionMatrix() * cam.worldToCameraMatrix();
    g.eye = cam.transform()->position();
    g.eyeForward = cam.transform()->forward();
    g.SetLighting(pass);
    g.SetSky(pass);
    GLbitfield bits = 0;
    switch (pass.clearFlags) {
        case CameraClearFlags::Skybox:
        case CameraClearFlags::SolidColor:
            bits = GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT;
            break;
        // Keeps the colour, so this camera's picture goes over what earlier ones drew in the same
        // target.
        case CameraClearFlags::Depth:
            bits = GL_DEPTH_BUFFER_BIT;
            break;
        case CameraClearFlags::Nothing:
            break;
    }
    if (bits & GL_COLOR_BUFFER_BIT) {
        const Color& c = pass.clearColor;
        glClearColor(c.r, c.g, c.b, 1);
    }
    glDepthMask(GL_TRUE);
    if (bits) glClear(bits);
    // After the clear, which would wipe it, and after SetLighting and SetSky, whose colours it
    // uses.
    if (pass.clearFlags == CameraClearFlags::Skybox && g.ready) g.DrawSky(pass, cam);
}

void GlRenderBackend::DrawList(const CameraPass& pass, const std::vector<DrawItem>& items) {
    Impl& g = *impl_;
    if (g.passSkipped || !g.ready || items.empty()) return;
    g.records.clear();
    g.models.clear();
    g.models.reserve(items.size());
    for (const DrawItem& item : items) {
        const Mesh* mesh = item.mesh.get();
        const Material* material = item.material.get();
        if (!mesh || !material) continue;
        const gl::GpuMesh* gpu = g.res->MeshFor(*mesh);
        // An item may name a part its mesh does not have; DrawRun indexes subMeshes without a
        // check, so it is dropped here.
        if (!gpu || item.subMesh >= static_cast<int>(gpu->subMeshes.size())) continue;
        Record r;
        r.mesh = gpu;
        r.subMesh = static_cast<unsigned>(item.subMesh);
        r.material = material;
        MaterialState state = StateOf(*material);
        r.mode = state.mode;
        r.transparent = state.transparent;
        const Renderer* renderer = item.renderer.get();
        // An item without a renderer casts a shadow.
        r.castsShadow = !renderer || renderer->shadowCastingMode != ShadowCastingMode::Off;
        g.models.push_back(item.localToWorld);
        r.distance = (item.localToWorld.GetPosition() - g.eye).magnitude();
        g.records.push_back(r);
    }
    // Records and models get one entry each per kept item, so index i still matches. This must
    // come before the sort, which breaks that match.
    for (size_t i = 0; i < g.records.size(); ++i) g.records[i].model = &g.models[i];
    // Opaque first, by program mode, material and mesh, then near to far; transparent far to near.
    std::stable_sort(g.records.begin(), g.records.end(), [](const Record& a, const Record& b) {
        if (a.transparent != b.transparent) return !a.transparent;
        // Far to near, so that each surface blends over what lies behind it. The stable sort keeps
        // equal distances in list order.
        if (a.transparent) return a.distance > b.distance;
        if (a.mode != b.mode) return a.mode < b.mode;
        // The order of addresses means nothing in itself; it just puts equal materials, then equal
        // meshes, side by side for DrawRecords to merge.
        if (a.material != b.material) return a.material < b.material;
        if (a.mesh != b.mesh) return a.mesh < b.mesh;
        if (a.subMesh != b.subMesh) return a.subMesh < b.subMesh;
        return a.distance < b.distance;
    });
    size_t opaqueEnd = 0;
    while (opaqueEnd < g.records.size() && !g.records[opaqueEnd].transparent) ++opaqueEnd;

    const RenderTexture* target = pass.target.get();
    // The smaller side decides: a 1024 by 256 target counts as small and gets no shadow pass.
    bool bigTarget = !target || std::min(target->width(), target->height()) >= kShadowTargetMin;
    const Camera* cam = pass.camera.get();
    if (g.shadowStrength > 0 && bigTarget && cam && !cam->orthographic) {
        // The shadow pass reorders the opaque runs it trims; the lit pass sorts again below.
        std::vector<Record> kept(g.records.begin(), g.records.begin() + static_cast<long>(opaqueEnd));
        g.RenderShadowMap(opaqueEnd, frame_);
        // Puts the sorted opaque records back over the trimmed runs. Otherwise the lit pass would
        // miss objects that cast no shadow and draw some casters twice.
        std::copy(kept.begin(), kept.end(), g.records.begin());
    } else {
        // Goes to the shader as uShadowStrength, so a map and matrix left from another pass are
        // not applied.
        g.shadowStrength = 0;
    }
    g.SetSurfaceUniforms(pass);
    glActiveTexture(GL_TEXTURE1);
    // Bound only now, because the shadow pass clears unit 1 while it draws into the map.
    glBindTexture(GL_TEXTURE_2D, g.shadowTex);
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    g.DrawRecords(0, opaqueEnd, frame_);
    if (opaqueEnd < g.records.size()) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // Transparent parts are still tested against opaque depth but write none, so a near one
        // does not hide another drawn after it.
        glDepthMask(GL_FALSE);
        g.DrawRecords(opaqueEnd, g.records.size(), frame_);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
}

void GlRenderBackend::DrawDynamic(const CameraPass& pass, const std::vector<DynamicBatch>& batches) {
    Impl& g = *impl_;
    if (g.passSkipped || !g.ready) return;
    g.dynamic.Use();
    g.dynamic.Set("uViewProj", g.viewProj);
    g.dynamic.Set("uCameraPos", g.eye);
    Impl::SetFog(g.dynamic, pass.settings);
    g.dynamic.Set("uTex", 0);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_DEPTH_TEST);
    // Depth is tested but not written: solid objects hide these triangles, while the batches blend
    // over each other in list order.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glActiveTexture(GL_TEXTURE0);
    for (const DynamicBatch& b : batches) {
        if (b.vertices.empty()) continue;
        const Material* m = b.material.get();
        MaterialState state = m ? StateOf(*m) : MaterialState{};
        // The material's own texture comes first. Untextured particles take the soft disc, other
        // kinds plain white, which leaves the colours unchanged when multiplied.
        unsigned tex = state.texture                             ? g.res->TextureFor(state.texture)
                       : b.kind == DynamicBatch::Kind::Particles ? g.res->softDisc()
                                                                 : g.res->white();
        glBindTexture(GL_TEXTURE_2D, tex);
        g.dynamic.Set("uTint", state.color);
        g.DrawStream(false, b.vertices, frame_);
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

void GlRenderBackend::EndCamera(const CameraPass& pass) {
    Impl& g = *impl_;
    glDisable(GL_SCISSOR_TEST);
    const RenderTexture* target = pass.target.get();
    // The pass drew the top level only; the smaller ones would keep an older picture if they were
    // not rebuilt here.
    if (!g.passSkipped && target && target->useMipMap) {
        glBindTexture(GL_TEXTURE_2D, g.res->TextureFor(target));
        glGenerateMipmap(GL_TEXTURE_2D);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void GlRenderBackend::DrawOverlay(const RenderTexture* target, int width, int height,
                                  const std::vector<OverlayBatch>& batches) {
    Impl& g = *impl_;
    if (!g.ready || batches.empty()) return;
    GLuint fbo = g.FboOf(target);
    if (target && !fbo) return;
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glViewport(0, 0, width, height);
    // With no depth test the order of the batches decides: later ones cover earlier ones.
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    g.overlay.Use();
    g.overlay.Set("uTargetSize", Vector2(static_cast<float>(width), static_cast<float>(height)));
    g.overlay.Set("uTex", 0);
    glActiveTexture(GL_TEXTURE0);
    for (const OverlayBatch& b : batches) {
        if (b.vertices.empty()) continue;
        // An empty clip rectangle means no clipping, not that nothing is drawn. The scissor then
        // has to be switched off, as the batch before may have left it on.
        if (b.clip.width > 0 && b.clip.height > 0) {
            GLint x, y;
            GLsizei w, h;
            PixelBox(b.clip, x, y, w, h);
            glEnable(GL_SCISSOR_TEST);
            glScissor(x, y, w, h);
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        glBindTexture(GL_TEXTURE_2D, g.res->TextureFor(b.texture.get()));
        g.DrawStream(true, b.vertices, frame_);
    }
    // Restores the depth and blend states that the next frame's camera passes start from.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void GlRenderBackend::EndFrame() {
    Impl& g = *impl_;
    // The counts are published here, so last_ describes a finished frame while frame_ is still
    // filling.
    last_ = frame_;
    g.res->Collect();
    glBindVertexArray(0);
    GLenum err = glGetError();
    if (err != GL_NO_ERROR)
        Log::Once("gl-error", LogLevel::Warning, "GL backend: error {} in a frame",
                  static_cast<unsigned>(err));
}

// Fills `rgb` with tightly packed rows, bottom row first as GL orders them. False means no
// framebuffer, an empty rectangle or a GL error.
bool GlRenderBackend::ReadPixels(const RenderTexture* target, const Rect& pixels, std::vector<uint8_t>& rgb) {
    Impl& g = *impl_;
    GLuint fbo = g.FboOf(target);
    if (target && !fbo) return false;
    GLint x, y;
    GLsizei w, h;
    PixelBox(pixels, x, y, w, h);
    if (w <= 0 || h <= 0) return false;
    // Clears errors from earlier calls, so that the check at the end speaks for this read alone.
    while (glGetError() != GL_NO_ERROR) {
    }
    rgb.resize(static_cast<size_t>(w) * h * 3);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
    // For the screen this reads the back buffer, whose content is undefined after a swap, so the
    // call belongs before it.
    glReadBuffer(fbo ? GL_COLOR_ATTACHMENT0 : GL_BACK);
    // The default alignment of 4 pads rows: 5 pixels are 15 bytes but would take 16, and the read
    // would overrun a buffer sized for 15.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, w, h, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    return glGetError() == GL_NO_ERROR;
}

// Stretches the source over the whole screen, without keeping its proportions. The size comes from
// BeginFrame, and the scissor test must be off, as EndCamera leaves it, because it would clip the
// blit.
void GlRenderBackend::BlitToScreen(const RenderTexture& source) {
    Impl& g = *impl_;
    GLuint fbo = g.FboOf(&source);
    if (!fbo) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, source.width(), source.height(), 0, 0, g.screenWidth, g.screenHeight,
                      GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace engine
