#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

#include "engine/core/File.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Asset.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/PngCodec.h"

namespace engine {

bool NullRenderBackend::ReadPixels(const RenderTexture* target, const Rect& pixels,
                                   std::vector<uint8_t>& rgb) {
    const CameraPass* last = nullptr;
    for (const CameraPass& p : passes)
        if (p.target.get() == target && p.clearFlags != CameraClearFlags::Nothing) last = &p;
    if (!last || pixels.width <= 0 || pixels.height <= 0) return false;
    auto byte = [](float c) { return static_cast<uint8_t>(std::lround(std::clamp(c, 0.0f, 1.0f) * 255)); };
    const size_t n = static_cast<size_t>(pixels.width) * static_cast<size_t>(pixels.height);
    rgb.resize(n * 3);
    for (size_t i = 0; i < n; ++i) {
        rgb[3 * i] = byte(last->clearColor.r);
        rgb[3 * i + 1] = byte(last->clearColor.g);
        rgb[3 * i + 2] = byte(last->clearColor.b);
    }
    return true;
}

namespace {
OverlayBuilder g_overlayBuilder = nullptr;

// A parent's matrix with what the quick test takes of it: siblings follow one another in the list, so it
// is worked out once for a run of them.
struct ParentFrame {
    const Transform* parent = nullptr;
    Matrix4x4 matrix;
    float norm = 0;  // Frobenius norm of the matrix's linear part
    Vector3 t;
    void Take(const Transform* p) {
        parent = p;
        matrix = p->localToWorldMatrix();
        float norm2 = 0;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) norm2 += matrix(i, j) * matrix(i, j);
        norm = std::sqrt(norm2);
        t = matrix.GetPosition();
    }
};

// The camera's planes with the parts of the quick test's slack that depend on a plane alone.
struct CullPlanes {
    std::array<Plane, 6> planes;
    float nAbs[6];
    float distSlack[6];
    explicit CullPlanes(const std::array<Plane, 6>& p) : planes(p) {
        for (int i = 0; i < 6; ++i) {
            const Vector3& n = p[i].normal;
            nAbs[i] = std::fabs(n.x) + std::fabs(n.y) + std::fabs(n.z);
            distSlack[i] = 1e-4f * std::fabs(p[i].distance);
        }
    }
};

float MaxAbs(const Vector3& v) {
    return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)});
}

// Whether the cube of half-size reach about a centre lies outside one of the planes by more than the
// slack: scale is the size of the terms the centre and the reach were summed from.
bool CubeSurelyOutside(const CullPlanes& cp, const Vector3& centre, float reach, float scale) {
    for (int i = 0; i < 6; ++i) {
        const Plane& pl = cp.planes[i];
        const float dist = Vector3::Dot(pl.normal, centre) + pl.distance;
        const float slack = cp.nAbs[i] * (reach * 1.001f + 1e-4f * scale) + cp.distSlack[i] + 1e-4f;
        if (dist + slack < 0) return true;
    }
    return false;
}

// Whether a mesh's box under a node surely lies outside one of the planes, from the node's local pose and
// its parent's matrix alone, so that the node's own world matrix need not be built to cull it. The box
// lies within reach of the node's origin: the parent's matrix stretches no length by more than its
// Frobenius norm, the node's rotation none, its scale by its largest factor. The slack covers rounding in
// this sum and in the exact test many times over, so a box called outside here is culled by that test
// too; anything closer is left to it.
bool SurelyOutside(const CullPlanes& cp, const ParentFrame& parent, const Transform& node, float localReach) {
    const Vector3 p = node.localPosition(), s = node.localScale();
    const float stretch = parent.norm * MaxAbs(s);
    const float reach = stretch * localReach;
    const Vector3 origin = parent.matrix.MultiplyPoint3x4(p);
    const Vector3& t = parent.t;
    const float scale = parent.norm * p.magnitude() + std::fabs(t.x) + std::fabs(t.y) + std::fabs(t.z) +
                        std::fabs(origin.x) + std::fabs(origin.y) + std::fabs(origin.z);
    return CubeSurelyOutside(cp, origin, reach, scale);
}

// Whether every box of a run surely lies outside one of the planes: each lies within its own quick test's
// reach of its node's origin, and that origin within the parent's stretch of its local distance from the
// parent's, so all lie within the run's reach, stretched, of the parent's origin. The slack is the quick
// test's, for the largest terms any of them can take. A pad in world units (a particle's quad) is added.
bool RunSurelyOutside(const CullPlanes& cp, const ParentFrame& parent, float runReach, float pad = 0) {
    const float reach = parent.norm * runReach + pad;
    const Vector3& t = parent.t;
    const float scale = 2 * (std::fabs(t.x) + std::fabs(t.y) + std::fabs(t.z)) + 3 * reach;
    return CubeSurelyOutside(cp, t, reach, scale);
}

// How far a mesh's box reaches from its node's origin in the node's own space, at most.
float ReachOf(const Bounds& local) {
    return local.center.magnitude() + local.extents.magnitude();
}
}  // namespace

void RenderSystem::RegisterOverlayBuilder(OverlayBuilder builder) {
    g_overlayBuilder = builder;
}

std::vector<OverlayBatch> RenderSystem::BuildOverlay() {
    std::vector<OverlayBatch> batches;
    if (g_overlayBuilder) g_overlayBuilder(world_, screenWidth(), screenHeight(), batches);
    return batches;
}

void RenderSystem::DrawOverlay() {
    std::vector<OverlayBatch> batches = BuildOverlay();
    if (batches.empty()) return;
    // A frame drawn larger for a capture gets its widgets scaled with it.
    const int w = screenTargetWidth(), h = screenTargetHeight();
    if (w != screenWidth() || h != screenHeight()) {
        const float sx = static_cast<float>(w) / static_cast<float>(std::max(1, screenWidth()));
        const float sy = static_cast<float>(h) / static_cast<float>(std::max(1, screenHeight()));
        for (OverlayBatch& b : batches) {
            for (OverlayVertex& v : b.vertices) v.position = Vector2(v.position.x * sx, v.position.y * sy);
            b.clip = Rect(b.clip.x * sx, b.clip.y * sy, b.clip.width * sx, b.clip.height * sy);
        }
    }
    backend_->DrawOverlay(screenTarget_.get(), w, h, batches);
}

void RenderSystem::GatherDynamic(Camera& camera, const std::array<Plane, 6>& planes,
                                 std::vector<DynamicBatch>& out) {
    const unsigned mask = static_cast<unsigned>(camera.cullingMask);
    const Transform* eye = camera.transform();
    const Vector3 right = eye->right(), up = eye->up();
    if (auto* sim = world_.FindSystem<ParticleSimulation>()) {
        DynamicBatch batch;
        batch.kind = DynamicBatch::Kind::Particles;
        // An empty system (most are, between bursts) is passed over before its object is read.
        auto drawable = [](const ParticleSystem& ps) {
            return ps.particleCount() > 0 && ps.isActiveAndEnabled();
        };
        const CullPlanes quick(planes);
        ParentFrame body;
        const std::vector<ParticleSystem*>& systems = sim->systems();
        for (size_t i = 0; i < systems.size(); ++i) {
            ParticleSystem* ps = systems[i];
            if (!drawable(*ps)) continue;
            // A system with its own renderer draws through it, with its material.
            if (ps->hasOwnRenderer()) continue;
            if (!((mask >> ps->gameObject()->layer()) & 1u)) continue;
            // On a body out of view, culled by the body's pose: its own nodes are not brought up to date.
            float reach = 0, halfSize = 0;
            if (const Transform* group = ps->GroupReach(reach, halfSize)) {
                if (group != body.parent) body.Take(group);
                if (RunSurelyOutside(quick, body, reach, halfSize)) continue;
            }
            const Matrix4x4 toWorld = ps->simulationToWorld();
            // Out of view, as a renderer of its own would be: most systems are lights of traffic far off.
            if (!Camera::TestPlanesAABB(planes, ps->LiveBox(toWorld))) continue;
            // Room for every live particle from here on, made at the first system in view (a frame that
            // shows none counts nothing): the quads would otherwise be copied again as the batch grows.
            if (batch.vertices.empty()) {
                size_t live = 0;
                for (size_t j = i; j < systems.size(); ++j)
                    if (drawable(*systems[j])) live += static_cast<size_t>(systems[j]->particleCount());
                batch.vertices.reserve(live * 6);
            }
            for (const Particle& p : ps->particles()) {
                Vector3 c = toWorld.MultiplyPoint3x4(p.position);
                Vector3 r = right * (p.startSize * 0.5f), u = up * (p.startSize * 0.5f);
                Color32 col(ps->CurrentColor(p));
                DynamicVertex a{c - r - u, {0, 0}, col}, b{c - r + u, {0, 1}, col}, d{c + r + u, {1, 1}, col},
                    e{c + r - u, {1, 0}, col};
                batch.vertices.insert(batch.vertices.end(), {a, b, d, a, d, e});
            }
        }
        if (!batch.vertices.empty()) out.push_back(std::move(batch));
    }
    for (LineRenderer* line : lines_) {
        if (!line->isActiveAndEnabled() || !((mask >> line->gameObject()->layer()) & 1u)) continue;
        DynamicBatch batch;
        batch.kind = DynamicBatch::Kind::Lines;
        batch.material = line->sharedMaterial();
        line->AppendRibbon(eye->position(), batch.vertices);
        if (!batch.vertices.empty()) out.push_back(std::move(batch));
    }
}

void RenderSystem::LookUpFilter(CullEntry& e, CullCold& cold) {
    const GameObject* go = cold.renderer->gameObject();
    const uint32_t version = go->componentsVersion();
    if (version != cold.filterVersion) {
        cold.filter = go->GetComponent<MeshFilter>();
        cold.filterVersion = version;
    }
    e.mesh = cold.filter ? cold.filter->sharedMesh() : nullptr;
    Mesh* m = e.mesh.get();
    if (m) m->WatchBounds();
    e.meshReach = m ? ReachOf(m->bounds()) : 0.0f;
}

void RenderSystem::RefreshCullEntries() {
    if (cullHoles_ > 0) CloseCullHoles();
    const uint64_t parents = Transform::parentsVersion(), filters = MeshFilter::changes();
    if (parents != parentsSeen_) {
        for (size_t k = 0; k < cull_.size(); ++k) {
            cull_[k].parent = cull_[k].node->parent();
            cullCold_[k].group = cull_[k].node->movingGroup();
        }
        parentsSeen_ = parents;
        runsStale_ = true;
    }
    // A new filter or mesh brings its box with it; a listed mesh's box edited in place is read again.
    const uint64_t bounds = Mesh::boundsChanges();
    if (filters != filtersSeen_) {
        for (size_t k = 0; k < cull_.size(); ++k)
            if (cull_[k].isMesh) LookUpFilter(cull_[k], cullCold_[k]);
        filtersSeen_ = filters;
        runsStale_ = true;
    } else if (bounds != boundsSeen_) {
        // Some mesh's box changes every frame (a shadow's): only the runs of the boxes that changed are
        // measured again.
        size_t run = 0, group = 0;
        for (size_t k = 0; k < cull_.size(); ++k) {
            CullEntry& e = cull_[k];
            const Mesh* m = e.mesh.get();
            if (!m) continue;
            const float reach = ReachOf(m->bounds());
            if (reach == e.meshReach) continue;
            e.meshReach = reach;
            if (runsStale_) continue;
            while (runs_[run].end <= k) ++run;
            runs_[run].reach = -1;
            while (groups_[group].end <= k) ++group;
            groups_[group].reach = -1;
        }
    }
    boundsSeen_ = bounds;
    if (!runsStale_) return;
    runs_.clear();
    groups_.clear();
    auto extend = [](std::vector<CullRun>& runs, size_t k, const Transform* owner, bool isMesh) {
        if (runs.empty() || runs.back().owner != owner)
            runs.push_back({static_cast<uint32_t>(k), static_cast<uint32_t>(k), owner, -1.0f, 0, 0, false,
                            false, false});
        runs.back().end = static_cast<uint32_t>(k + 1);
        runs.back().meshes |= isMesh;
    };
    for (size_t k = 0; k < cull_.size(); ++k) {
        extend(runs_, k, cull_[k].parent, cull_[k].isMesh);
        extend(groups_, k, cullCold_[k].group, cull_[k].isMesh);
    }
    // A group of mesh renderers alone whose runs lie within it can be passed over whole.
    size_t run = 0;
    for (CullRun& g : groups_) {
        while (runs_[run].end <= g.begin) ++run;
        bool within = runs_[run].begin == g.begin;
        while (runs_[run].end < g.end) ++run;
        within = within && runs_[run].end == g.end;
        g.lastRun = static_cast<uint32_t>(run);
        g.wholeMeshes = within && std::all_of(cull_.begin() + g.begin, cull_.begin() + g.end,
                                              [](const CullEntry& e) { return e.isMesh; });
    }
    runsStale_ = false;
}

void RenderSystem::MeasureRun(CullRun& run) const {
    if (run.reach >= 0 && run.owner->offsetWritesBelow() == run.offsetsSeen) return;
    // Every mesh entry counts, whatever a camera's mask or last answer: the measure serves all cameras.
    // Each node's ball about its origin lies, in its parent's space, within its local distance plus its
    // largest scale times the radius: its rotation moves nothing about its origin.
    float reach = 0;
    for (uint32_t k = run.begin; k < run.end; ++k) {
        const CullEntry& e = cull_[k];
        if (!e.isMesh) continue;
        // One without a mesh is boxed at its node's origin.
        float r = e.mesh.get() ? e.meshReach : 0.0f;
        const Transform* t = e.node;
        for (; t && t != run.owner; t = t->parent())
            r = t->localPosition().magnitude() + MaxAbs(t->localScale()) * r;
        // Not below its owner (cannot be while the parents are as seen): never culled as one.
        if (!t) r = std::numeric_limits<float>::infinity();
        reach = std::max(reach, r);
    }
    run.reach = reach;
    run.offsetsSeen = run.owner->offsetWritesBelow();
}

void RenderSystem::Add(Renderer& r) {
    if (r.cullSlot_ >= 0) return;
    if (cullHoles_ > 0 && cullHoles_ * 2 >= cull_.size()) CloseCullHoles();
    CullEntry e{r.transform(),
                r.transform()->parent(),
                nullptr,
                0.0f,
                static_cast<uint8_t>(r.gameObject()->layer()),
                dynamic_cast<MeshRenderer*>(&r) != nullptr,
                true};
    CullCold cold{&r, nullptr, ~0u, r.transform()->movingGroup()};
    if (e.isMesh) LookUpFilter(e, cold);
    r.cullSlot_ = static_cast<int>(cull_.size());
    cull_.push_back(std::move(e));
    cullCold_.push_back(cold);
    runsStale_ = true;
    if (r.IsLine()) lines_.push_back(static_cast<LineRenderer*>(&r));
}

void RenderSystem::Remove(Renderer& r) {
    if (r.cullSlot_ >= 0) {
        const auto k = static_cast<size_t>(r.cullSlot_);
        // The node is never read again: the renderer may be leaving with it.
        cull_[k] = CullEntry{nullptr, nullptr, nullptr, 0.0f, 0, false, true};
        cullCold_[k] = CullCold{nullptr, nullptr, ~0u, nullptr};
        r.cullSlot_ = -1;
        ++cullHoles_;
        runsStale_ = true;
    }
    if (r.IsLine()) std::erase(lines_, static_cast<LineRenderer*>(&r));
    // The shown list's order means nothing: the last takes the leaver's place.
    if (r.shownSlot_ >= 0) {
        Renderer* last = shown_.back();
        shown_[static_cast<size_t>(r.shownSlot_)] = last;
        last->shownSlot_ = r.shownSlot_;
        shown_.pop_back();
        r.shownSlot_ = -1;
    }
}

void RenderSystem::CloseCullHoles() {
    size_t out = 0;
    for (size_t k = 0; k < cull_.size(); ++k) {
        Renderer* r = cullCold_[k].renderer;
        if (!r) continue;
        if (out != k) {
            cull_[out] = std::move(cull_[k]);
            cullCold_[out] = cullCold_[k];
        }
        r->cullSlot_ = static_cast<int>(out++);
    }
    cull_.erase(cull_.begin() + static_cast<std::ptrdiff_t>(out), cull_.end());
    cullCold_.erase(cullCold_.begin() + static_cast<std::ptrdiff_t>(out), cullCold_.end());
    cullHoles_ = 0;
}

void RenderSystem::ShowRenderer(Renderer& r) {
    r.visible_ = true;
    r.shownSlot_ = static_cast<int>(shown_.size());
    shown_.push_back(&r);
}

void RenderSystem::OnLayerChanged(GameObject& go) {
    for (CullEntry& e : cull_)
        if (e.node == go.transform()) e.layer = static_cast<uint8_t>(go.layer());
}

Light* RenderSystem::sun() const {
    if (Light* s = settings_.sun.get()) return s->isActiveAndEnabled() ? s : nullptr;
    for (Light* l : lights_)
        if (l->type == LightType::Directional) return l;
    return nullptr;
}

RenderSystem::RenderSystem(World& world) : world_(world) {
    auto null = std::make_unique<NullRenderBackend>();
    nullBackend_ = null.get();
    backend_ = std::move(null);
}

void RenderSystem::SetScreenSize(int width, int height) {
    if (width <= 0 || height <= 0) {
        Log::Debug("RenderSystem: screen size {}x{} ignored", width, height);
        return;
    }
    DeviceProfile& device = world_.GetSystem<InputSystem>().device();
    device.screenWidth = width;
    device.screenHeight = height;
}

int RenderSystem::screenWidth() const {
    return world_.GetSystem<InputSystem>().device().screenWidth;
}
int RenderSystem::screenHeight() const {
    return world_.GetSystem<InputSystem>().device().screenHeight;
}

int RenderSystem::screenTargetWidth() const {
    return screenTarget_ ? screenTarget_->width() : screenWidth();
}
int RenderSystem::screenTargetHeight() const {
    return screenTarget_ ? screenTarget_->height() : screenHeight();
}

void RenderSystem::RequestScreenshot(ScreenshotRequest request) {
    request.superSize = std::clamp(request.superSize, 1, kMaxSuperSize);
    screenshots_.push_back(std::move(request));
}

void RenderSystem::TakeScreenshot(const ScreenshotRequest& request) {
    RenderTexture* source = screenTarget_.get();
    const int w = screenTargetWidth(), h = screenTargetHeight();
    std::vector<uint8_t> rgb;
    std::string path = File::Resolve(request.file);
    bool written = false;
    if (path.empty()) {
        Log::Warning("Screenshot '{}' not taken: no file for it", request.file);
    } else if (!backend_->ReadPixels(source, Rect(0, 0, static_cast<float>(w), static_cast<float>(h)), rgb)) {
        Log::Warning("Screenshot {} not taken: nothing was drawn on the screen", path);
    } else {
        written = File::WriteAllBytes(path, PngCodec::Encode(w, h, 3, rgb, true));
        if (!written) Log::Warning("Screenshot {} not written", path);
    }
    if (request.done) request.done(written, path);
}

void RenderSystem::SetBackend(std::unique_ptr<RenderBackend> backend) {
    if (!backend) return;
    backend_ = std::move(backend);
    nullBackend_ = dynamic_cast<NullRenderBackend*>(backend_.get());
}

void RenderSystem::Render() {
    const auto started = std::chrono::steady_clock::now();
    // A larger capture draws this frame into a target of its size, then shows it on the screen.
    const int superSize = screenshots_.empty() ? 1 : screenshots_.front().superSize;
    if (superSize > 1) {
        auto* big = NewAsset<RenderTexture>(screenWidth() * superSize, screenHeight() * superSize, 24);
        big->SetName("ScreenshotTarget");
        screenTarget_ = big;
    }
    backend_->BeginFrame(screenWidth(), screenHeight());
    frameRenderCount_ = 0;
    for (Renderer* r : shown_) {
        r->visible_ = false;
        r->shownSlot_ = -1;
    }
    shown_.clear();
    std::vector<Camera*> order = cameras_;
    std::stable_sort(order.begin(), order.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    std::vector<Ref<Camera>> refs(order.begin(), order.end());
    // A hook may disable or destroy a camera still waiting its turn.
    for (auto& ref : refs)
        if (Camera* c = ref.get())
            if (c->isActiveAndEnabled()) RenderCamera(*c);
    if (backend_->drawsOverlay()) DrawOverlay();
    if (!screenshots_.empty()) {
        ScreenshotRequest request = std::move(screenshots_.front());
        screenshots_.pop_front();
        TakeScreenshot(request);
    }
    if (RenderTexture* big = screenTarget_.get()) {
        backend_->BlitToScreen(*big);
        screenTarget_ = nullptr;
        world_.DestroyImmediate(big);
    }
    backend_->EndFrame();
    lastRenderSeconds_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
}

void RenderSystem::RenderCamera(Camera& camera) {
    Ref<Camera> keep(&camera);
    Camera* previous = current_;
    current_ = &camera;
    world_.ForEachBehaviour(*camera.gameObject(), kCallCamera, [](Behaviour& b) { b.OnPreCull(); });
    if (keep) Camera::onPreCull.Invoke(&camera);
    if (!keep) {
        current_ = previous;
        return;
    }
    CameraPass pass;
    pass.camera = &camera;
    pass.target = camera.targetTexture ? camera.targetTexture : screenTarget_;
    pass.clearFlags = camera.clearFlags;
    pass.clearColor = camera.backgroundColor;
    pass.pixelRect = camera.pixelRect();
    pass.settings = &settings_;
    pass.sun = sun();
    backend_->BeginCamera(pass);
    auto planes = camera.frustumPlanes();
    const bool draws = backend_->takesDraws();
    std::vector<DrawItem> nested;
    std::vector<DrawItem>& items = previous ? nested : items_;
    items.clear();
    const unsigned mask = static_cast<unsigned>(camera.cullingMask);
    RefreshCullEntries();
    // No pose is written while the list is walked: a parent's matrix taken for one child holds for the next.
    const CullPlanes quick(planes);
    ParentFrame frame, body;
    // At a run's first entry: out of view by its reach from its owner, it is passed over whole. A run
    // some entry of which the last camera saw is not worth the test.
    auto outside = [&](CullRun& r, ParentFrame& owner, bool skip) {
        const bool seen = r.seen;
        r.seen = false;
        if (!r.owner || !r.meshes || seen || skip) return false;
        MeasureRun(r);
        if (r.owner != owner.parent) owner.Take(r.owner);
        return RunSurelyOutside(quick, owner, r.reach);
    };
    // The groups and the runs each cover the list in order, so each begins where the last ended.
    size_t run = 0, group = 0, runEnd = 0, groupEnd = 0;
    bool runOutside = false, groupOutside = false;
    for (size_t k = 0; k < cull_.size(); ++k) {
        // A body out of view is passed over whole, its parts' nodes unread, and so are its runs' tests.
        if (k == groupEnd) {
            if (k) ++group;
            groupEnd = groups_[group].end;
            groupOutside = outside(groups_[group], body, false);
        }
        if (k == runEnd) {
            if (k) ++run;
            runEnd = runs_[run].end;
            runOutside = outside(runs_[run], frame, groupOutside);
        }
        // Out of view, a body of mesh renderers alone is passed over without reading its entries: its reach
        // covers each of them, with a mesh or without, and its runs lie within it.
        if (groupOutside && groups_[group].wholeMeshes && k == groups_[group].begin) {
            run = groups_[group].lastRun;
            runEnd = groupEnd;
            k = groupEnd - 1;
            continue;
        }
        CullEntry& e = cull_[k];
        if (!((mask >> e.layer) & 1u)) continue;
        Renderer* r = nullptr;
        Bounds box;
        if (e.isMesh) {
            // As MeshRenderer::bounds. Listed renderers are enabled and active (they join in OnEnable and
            // leave in OnDisable), and a mesh renderer is never empty: its own object is read only once it
            // is seen.
            const Transform* t = e.node;
            Mesh* m = e.mesh.get();
            // The quick test pays for the renderers out of view, which mostly stay so; one in view last
            // time goes straight to the exact test.
            if (m && e.culled) {
                if (groupOutside) continue;
                if (e.parent) {
                    if (runOutside) continue;
                    if (e.parent != frame.parent) frame.Take(e.parent);
                    if (SurelyOutside(quick, frame, *t, e.meshReach)) continue;
                }
            }
            box = m ? MeshRenderer::WorldBox(t->localToWorldMatrix(), m->bounds())
                    : Bounds(t->position(), Vector3::zero);
        } else {
            r = cullCold_[k].renderer;
            // A hole: a renderer that left while the list was walked.
            if (!r || !r->isActiveAndEnabled() || r->IsEmpty()) continue;
            box = r->bounds();
        }
        e.culled = !Camera::TestPlanesAABB(planes, box);
        if (e.culled) continue;
        runs_[run].seen = true;
        groups_[group].seen = true;
        if (!r) r = cullCold_[k].renderer;
        if (!r->visible_) ShowRenderer(*r);
        // Lines are drawn with the pass's dynamic geometry.
        if (!draws || r->IsLine()) continue;
        Mesh* mesh = r->MeshForCamera(camera);
        int subMeshes = mesh ? std::max(1, mesh->subMeshCount()) : 1;
        int n = std::min(subMeshes, static_cast<int>(r->materials_.size()));
        for (int i = 0; i < n; ++i) {
            Material* mat = r->materials_[i].get();
            if (!mat) continue;
            DrawItem item;
            item.camera = &camera;
            item.renderer = r;
            item.mesh = mesh;
            item.material = mat;
            item.subMesh = i;
            item.localToWorld = e.node->localToWorldMatrix();
            items.push_back(std::move(item));
        }
    }
    pass.drawCount = static_cast<int>(items.size());
    backend_->TakeList(pass, items);
    items.clear();
    std::vector<DynamicBatch> dynamic;
    if (draws) GatherDynamic(camera, planes, dynamic);
    if (!dynamic.empty()) backend_->TakeDynamic(pass, dynamic);
    backend_->EndCamera(pass);
    ++renderCount_;
    ++frameRenderCount_;
    world_.ForEachBehaviour(*camera.gameObject(), kCallCamera, [](Behaviour& b) { b.OnPostRender(); });
    if (keep) Camera::onPostRender.Invoke(&camera);
    current_ = previous;
}

}  // namespace engine
