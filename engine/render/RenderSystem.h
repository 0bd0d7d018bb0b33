// Runs the cameras each frame and hands what they see to a backend. Headless, the null backend keeps a
// record of the frame tests can read.
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"

namespace engine {

struct DrawItem {
    Ref<Camera> camera;
    Ref<Renderer> renderer;
    Ref<Mesh> mesh;
    Ref<Material> material;
    int subMesh = 0;
    Matrix4x4 localToWorld;
};

struct CameraPass {
    Ref<Camera> camera;
    Ref<RenderTexture> target;
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color clearColor;
    Rect pixelRect;
    int drawCount = 0;
    // The world's fog, ambient light and sun while this pass draws.
    const RenderSettings* settings = nullptr;
    // The render settings' sun, or the first enabled directional light when they name none.
    Ref<Light> sun;
};

// Geometry made on the CPU for one pass (particles as camera-facing quads, line ribbons), in world space.
struct DynamicVertex {
    Vector3 position;
    Vector2 uv;
    Color32 color;
};
struct DynamicBatch {
    enum class Kind { Particles, Lines };
    Kind kind = Kind::Particles;
    Ref<Material> material;               // null: the backend's own (a soft round particle, a plain line)
    std::vector<DynamicVertex> vertices;  // triangles, three vertices each
};

// The widget toolkit's frame over the cameras: triangles in pixels of the target from its bottom-left.
struct OverlayVertex {
    Vector2 position;
    Vector2 uv;
    Color32 color;
};
struct OverlayBatch {
    Ref<Texture> texture;                 // an atlas or the font; null draws plain colour
    Rect clip;                            // pixels; zero width: no clipping
    std::vector<OverlayVertex> vertices;  // triangles, three vertices each, drawn in order
};
// Fills the overlay of a world for a screen of the given size (pixels); the widget toolkit registers one.
using OverlayBuilder = void (*)(World& world, int screenWidth, int screenHeight,
                                std::vector<OverlayBatch>& out);

// Draw calls and triangles a backend submitted in its last frame.
struct RenderStats {
    int drawCalls = 0;
    long long triangles = 0;
};

// What the render service asks of a backend each frame: begin; per camera in depth order, set its target
// and viewport and clear, then draw its list; end; read pixels back when a capture asks. The window swaps
// after EndFrame.
class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    // The screen in pixels; cameras' rects are already in them.
    virtual void BeginFrame(int /*screenWidth*/, int /*screenHeight*/) {}
    // The pass's target (null: the screen), its pixel rect as viewport, cleared as its flags say.
    virtual void BeginCamera(const CameraPass& pass) = 0;
    // The camera's visible renderers in gathering order; sorting by material and depth is the backend's.
    virtual void DrawList(const CameraPass& pass, const std::vector<DrawItem>& items) = 0;
    // After the list: particles and lines, blended over what the pass drew.
    virtual void DrawDynamic(const CameraPass& /*pass*/, const std::vector<DynamicBatch>& /*batches*/) {}
    // The same two, handing the lists over: a backend that keeps them may take their contents instead of
    // copying them (the caller clears what is left).
    virtual void TakeList(const CameraPass& pass, std::vector<DrawItem>& items) { DrawList(pass, items); }
    virtual void TakeDynamic(const CameraPass& pass, std::vector<DynamicBatch>& batches) {
        DrawDynamic(pass, batches);
    }
    virtual void EndCamera(const CameraPass& pass) = 0;
    // Whether this backend draws the widget toolkit (building it costs time a recorder need not spend).
    virtual bool drawsOverlay() const { return false; }
    // Whether it takes draw lists at all: without, the cameras still cull (renderers learn whether they
    // are seen) and run their hooks, but no list or dynamic geometry is built.
    virtual bool takesDraws() const { return true; }
    // After every camera: the overlay over the whole target (null: the screen) of that size.
    virtual void DrawOverlay(const RenderTexture* /*target*/, int /*width*/, int /*height*/,
                             const std::vector<OverlayBatch>& /*batches*/) {}
    virtual void EndFrame() {}
    // RGB24 rows from the bottom up of a rect of the target (null: the screen) as last drawn; false when
    // the backend has nothing to read.
    virtual bool ReadPixels(const RenderTexture* /*target*/, const Rect& /*pixels*/,
                            std::vector<uint8_t>& /*rgb*/) {
        return false;
    }
    // Shows a whole render texture on the screen, scaled to fit (a frame drawn larger for a capture).
    virtual void BlitToScreen(const RenderTexture& /*source*/) {}
    virtual RenderStats stats() const { return {}; }
};

// Records the current frame's passes and draws; reads back a target as its last pass's clear colour.
class NullRenderBackend final : public RenderBackend {
public:
    void BeginFrame(int, int) override { passes.clear(), draws.clear(), dynamic.clear(); }
    void BeginCamera(const CameraPass&) override {}
    void DrawList(const CameraPass&, const std::vector<DrawItem>& items) override {
        draws.insert(draws.end(), items.begin(), items.end());
    }
    void DrawDynamic(const CameraPass&, const std::vector<DynamicBatch>& batches) override {
        dynamic.insert(dynamic.end(), batches.begin(), batches.end());
    }
    void TakeList(const CameraPass&, std::vector<DrawItem>& items) override { Take(draws, items); }
    void TakeDynamic(const CameraPass&, std::vector<DynamicBatch>& batches) override {
        Take(dynamic, batches);
    }
    void EndCamera(const CameraPass& pass) override { passes.push_back(pass); }
    bool ReadPixels(const RenderTexture* target, const Rect& pixels, std::vector<uint8_t>& rgb) override;
    bool takesDraws() const override { return recordDraws; }
    // A run that looks at no draws (the headless game) turns this off.
    bool recordDraws = true;
    std::vector<CameraPass> passes;
    std::vector<DrawItem> draws;
    std::vector<DynamicBatch> dynamic;

private:
    // The frame's first list is swapped in whole (the caller keeps the record's old room), later ones moved.
    template <class T>
    static void Take(std::vector<T>& record, std::vector<T>& list) {
        if (record.empty())
            record.swap(list);
        else
            record.insert(record.end(), std::make_move_iterator(list.begin()),
                          std::make_move_iterator(list.end()));
    }
};

// A screenshot waiting for the end of the frame's rendering.
struct ScreenshotRequest {
    std::string file;   // as given; File::Resolve places it
    int superSize = 1;  // the image is superSize times the screen in each direction
    // Told whether the file was written, with the file's path.
    std::function<void(bool written, const std::string& path)> done;
};

class LineRenderer;

class RenderSystem final : public WorldSystem {
public:
    explicit RenderSystem(World& world);

    // The screen of the device profile, in pixels; tests and the runner may set it here.
    int screenWidth() const;
    int screenHeight() const;
    void SetScreenSize(int width, int height);
    // What cameras without a target texture draw into: the screen, or for a frame drawn larger for a
    // capture, that frame's target (its size).
    int screenTargetWidth() const;
    int screenTargetHeight() const;
    RenderTexture* screenTarget() const { return screenTarget_.get(); }

    // RenderTexture::active: what Texture2D::ReadPixels reads (null: the screen).
    RenderTexture* activeTarget() const { return activeTarget_.get(); }
    void SetActiveTarget(RenderTexture* t) { activeTarget_ = t; }

    // Written after this frame's cameras, one a frame in the order asked.
    void RequestScreenshot(ScreenshotRequest request);
    size_t pendingScreenshots() const { return screenshots_.size(); }
    // The widget toolkit's builder; the last registered wins (there is one toolkit).
    static void RegisterOverlayBuilder(OverlayBuilder builder);
    // The overlay as the backend would get it this frame, in screen pixels (tests and tools).
    std::vector<OverlayBatch> BuildOverlay();

    // The largest super size honoured; larger asks are clamped to it.
    static constexpr int kMaxSuperSize = 8;

    RenderSettings& settings() { return settings_; }
    // The null backend unless another was attached; nullBackend() is null then.
    RenderBackend& backend() { return *backend_; }
    NullRenderBackend* nullBackend() { return nullBackend_; }
    void SetBackend(std::unique_ptr<RenderBackend> backend);

    // The frame's render stage: enabled cameras by depth (ties in enabling order).
    void Render() override;
    void RenderCamera(Camera& camera);
    // Camera renders since the start, and in the last render stage (manual renders included).
    long long renderCount() const { return renderCount_; }
    // Real seconds the last render stage took on this thread (gathering and handing over; the GPU's own
    // work shows in the swap).
    double lastRenderSeconds() const { return lastRenderSeconds_; }
    int frameRenderCount() const { return frameRenderCount_; }
    Camera* currentCamera() const { return current_; }

    const std::vector<Camera*>& cameras() const { return cameras_; }

    void Add(Camera& c) { cameras_.push_back(&c); }
    void Remove(Camera& c) { std::erase(cameras_, &c); }
    void Add(Renderer& r);
    void Remove(Renderer& r);
    void OnLayerChanged(GameObject& go) override;
    void Add(Light& l) { lights_.push_back(&l); }
    void Remove(Light& l) { std::erase(lights_, &l); }
    // The light that lights the world as its sun this frame, or null.
    Light* sun() const;

private:
    World& world_;
    void TakeScreenshot(const ScreenshotRequest& request);
    void GatherDynamic(Camera& camera, const std::array<Plane, 6>& planes, std::vector<DynamicBatch>& out);
    void DrawOverlay();

    RenderSettings settings_;
    Ref<RenderTexture> activeTarget_;
    Ref<RenderTexture> screenTarget_;
    std::deque<ScreenshotRequest> screenshots_;
    std::unique_ptr<RenderBackend> backend_;
    NullRenderBackend* nullBackend_ = nullptr;
    std::vector<Camera*> cameras_;
    // The renderers, in the order they joined, with what a camera's culling reads of each: a mesh renderer's
    // box comes from its node, the node's parent and its filter's mesh, kept here, so that a culled one's
    // own object, renderer and filter are never touched. Kept dense (32 bytes an entry); what only a
    // renderer in view or a changed filter needs lies apart in cullCold_, at the same index.
    struct CullEntry {
        const Transform* node;    // the renderer's own, for its life
        const Transform* parent;  // the node's, as of parentsSeen_
        Ref<Mesh> mesh;           // the filter's, as of filtersSeen_ (a handle: reads null once destroyed)
        float meshReach;          // |centre| + |extents| of the mesh's bounds, as of boundsSeen_
        uint8_t layer;            // the object's, kept up to date by OnLayerChanged
        bool isMesh;              // a mesh renderer: never empty, never a line, boxed by its filter's mesh
        bool culled;              // by the last camera that looked at it (true before any)
    };
    struct CullCold {
        Renderer* renderer;
        MeshFilter* filter;      // the object's mesh filter as of filterVersion
        uint32_t filterVersion;  // the object's components version when filter was looked up
        const Transform* group;  // the nearest node at or above the renderer's that moves as one, as of
                                 // parentsSeen_
    };
    // A run of entries under one node, with how far their meshes reach from its origin in its own space:
    // while no node between them and it has moved or scaled since, a run out of view is culled from that
    // node's pose alone, none of theirs read. The runs of siblings are under their parent; the groups are
    // runs under a node that moves as one, which cull a body out of view by its own pose.
    struct CullRun {
        uint32_t begin, end;     // its entries, [begin, end)
        const Transform* owner;  // the node their reach is measured from (none: never culled as one)
        float reach;             // negative: not measured since the run was made
        uint32_t lastRun;        // a group passed over whole: the index of its last run
        uint64_t offsetsSeen;    // the owner's offsetWritesBelow() when it was
        bool meshes;             // some entry of it is a mesh renderer: none other is passed over by it
        bool seen;               // some entry of it was seen by the last camera: not worth the run's test
        bool wholeMeshes;        // a group whose entries are all mesh renderers, its runs within it
    };
    // Brings every entry's parent and filter up to date when any changed anywhere, and the runs with them.
    void RefreshCullEntries();
    // Measures the run again when a node below its owner has moved or scaled since it last was.
    void MeasureRun(CullRun& run) const;
    static void LookUpFilter(CullEntry& e, CullCold& cold);
    uint64_t parentsSeen_ = 0;
    uint64_t filtersSeen_ = 0;
    uint64_t boundsSeen_ = 0;
    // A renderer that leaves leaves a hole (a null renderer), closed up before the list is next walked or
    // once holes are half of it: leaving costs the same however many renderers there are, and the order of
    // the rest, which is the order they draw in, stays.
    void CloseCullHoles();
    void ShowRenderer(Renderer& r);
    std::vector<CullEntry> cull_;
    std::vector<CullCold> cullCold_;
    size_t cullHoles_ = 0;
    std::vector<CullRun> runs_;    // covering cull_ in order
    std::vector<CullRun> groups_;  // covering cull_ in order
    bool runsStale_ = true;
    std::vector<LineRenderer*> lines_;  // the line renderers, in the renderers' order
    // Every renderer whose visible flag is set, so that a frame clears those alone.
    std::vector<Renderer*> shown_;
    std::vector<Light*> lights_;
    Camera* current_ = nullptr;
    // The outermost pass's draw list, kept between cameras and frames so that it allocates nothing once
    // warm (a camera rendered from another's hook builds its own).
    std::vector<DrawItem> items_;
    long long renderCount_ = 0;
    double lastRenderSeconds_ = 0;
    int frameRenderCount_ = 0;
};

}  // namespace engine
