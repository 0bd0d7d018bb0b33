#include <gtest/gtest.h>

#include <functional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/World.h"
#include "engine/render/Asset.h"
#include "engine/render/RenderSystem.h"

using namespace engine;

namespace {

std::vector<std::string> g_log;

class CameraHooks : public Behaviour {
public:
    void OnPreCull() override { g_log.push_back(name() + ".PreCull"); }
    void OnPostRender() override { g_log.push_back(name() + ".PostRender"); }
};

void StaticPreCull(Camera* c) {
    g_log.push_back("onPreCull:" + c->name());
}
void StaticPostRender(Camera* c) {
    g_log.push_back("onPostRender:" + c->name());
}

class RenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_log.clear();
        Camera::onPreCull.Add(&StaticPreCull);
        Camera::onPostRender.Add(&StaticPostRender);
    }
    void TearDown() override {
        Camera::onPreCull.Remove(&StaticPreCull);
        Camera::onPostRender.Remove(&StaticPostRender);
    }
    Camera* AddCamera(const std::string& name, float depth) {
        GameObject* go = world.Create(name);
        go->AddComponent<CameraHooks>();
        Camera* c = go->AddComponent<Camera>();
        c->depth = depth;
        return c;
    }
    // A square screen, so the view's sides are 30 degrees off its axis as its top is, and a camera at the
    // origin seeing 100 m along +z.
    Camera* AddCullCamera() {
        rs.SetScreenSize(100, 100);
        Camera* cam = AddCamera("Cam", 0);
        cam->farClipPlane = 100;
        return cam;
    }
    MeshRenderer* AddBox(const std::string& name, const Vector3& at, Material* mat) {
        GameObject* go = world.Create(name);
        go->transform()->SetPosition(at);
        go->AddComponent<MeshFilter>()->SetSharedMesh(Mesh::Primitive("Box"));
        auto* r = go->AddComponent<MeshRenderer>();
        r->SetSharedMaterial(mat);
        return r;
    }
    // One frame, then each renderer's visible flag against the exact test of its box; how many are in view.
    size_t FrameAndCheckCull(Camera* cam, const std::vector<MeshRenderer*>& renderers,
                             const std::string& when) {
        world.Frame(0.02);
        const auto planes = cam->frustumPlanes();
        size_t inView = 0;
        for (size_t i = 0; i < renderers.size(); ++i) {
            const bool seen = Camera::TestPlanesAABB(planes, renderers[i]->bounds());
            EXPECT_EQ(renderers[i]->isVisible(), seen) << when << ", renderer " << i;
            inView += seen;
        }
        return inView;
    }
    // Slides a node along x, 20 ahead, from far to near and back, checking the cull every frame.
    void SlideInAndOut(Camera* cam, Transform* node, const std::vector<MeshRenderer*>& renderers, float far,
                       float near, float step) {
        for (float x = far; x <= near; x += step) {
            node->SetPosition({x, 0, 20});
            FrameAndCheckCull(cam, renderers, node->name() + " sliding in, at x " + std::to_string(x));
        }
        for (float x = near; x >= far; x -= step) {
            node->SetPosition({x, 0, 20});
            FrameAndCheckCull(cam, renderers, node->name() + " sliding out, at x " + std::to_string(x));
        }
    }
    World world;
    RenderSystem& rs = world.GetSystem<RenderSystem>();
};

TEST_F(RenderTest, CamerasRenderByDepthWithTheirHooksAndTheNullBackendRecords) {
    AddCamera("Far", 1);
    Camera* near = AddCamera("Near", -1);
    near->clearFlags = CameraClearFlags::SolidColor;
    near->backgroundColor = Color::red;
    Material mat("Hull");
    MeshRenderer* ahead = AddBox("Ahead", {0, 0, 10}, &mat);
    MeshRenderer* behind = AddBox("Behind", {0, 0, -10}, &mat);
    world.Frame(0.02);
    EXPECT_EQ(g_log, (std::vector<std::string>{"Near.PreCull", "onPreCull:Near", "Near.PostRender",
                                               "onPostRender:Near", "Far.PreCull", "onPreCull:Far",
                                               "Far.PostRender", "onPostRender:Far"}));
    NullRenderBackend* null = rs.nullBackend();
    ASSERT_EQ(null->passes.size(), 2u);
    EXPECT_EQ(null->passes[0].camera, near);
    EXPECT_EQ(null->passes[0].clearColor, Color::red);
    ASSERT_EQ(null->draws.size(), 2u);
    EXPECT_EQ(null->draws[0].renderer.get(), ahead);
    EXPECT_EQ(null->draws[0].material.get(), &mat);
    EXPECT_TRUE(ahead->isVisible());
    EXPECT_FALSE(behind->isVisible());
    EXPECT_EQ(rs.renderCount(), 2);

    // A disabled camera renders only by hand; the record is per frame.
    near->SetEnabled(false);
    g_log.clear();
    world.Frame(0.02);
    EXPECT_EQ(rs.frameRenderCount(), 1);
    near->Render();
    EXPECT_EQ(rs.frameRenderCount(), 2);
    EXPECT_EQ(rs.renderCount(), 4);
    EXPECT_EQ(null->passes.size(), 2u);
}

// A run that looks at no draws still culls: renderers learn whether they are seen and the hooks run, but
// no list is kept.
TEST_F(RenderTest, WithoutRecordedDrawsTheCamerasStillCullAndRunTheirHooks) {
    NullRenderBackend* null = rs.nullBackend();
    null->recordDraws = false;
    AddCamera("Main", 0);
    Material mat("Hull");
    MeshRenderer* ahead = AddBox("Ahead", {0, 0, 10}, &mat);
    MeshRenderer* behind = AddBox("Behind", {0, 0, -10}, &mat);
    world.Frame(0.02);
    EXPECT_EQ(g_log, (std::vector<std::string>{"Main.PreCull", "onPreCull:Main", "Main.PostRender",
                                               "onPostRender:Main"}));
    EXPECT_TRUE(ahead->isVisible());
    EXPECT_FALSE(behind->isVisible());
    ASSERT_EQ(null->passes.size(), 1u);
    EXPECT_EQ(null->passes[0].drawCount, 0);
    EXPECT_TRUE(null->draws.empty());
    EXPECT_EQ(rs.renderCount(), 1);
}

// The frame as a backend sees it: begin with the screen, per camera its pass and one list, end.
class SeamRecorder final : public RenderBackend {
public:
    explicit SeamRecorder(std::vector<std::string>& log) : log_(log) {}
    void BeginFrame(int w, int h) override {
        log_.push_back("begin " + std::to_string(w) + "x" + std::to_string(h));
    }
    void BeginCamera(const CameraPass& p) override { log_.push_back("camera " + p.camera->name()); }
    void DrawList(const CameraPass&, const std::vector<DrawItem>& items) override {
        log_.push_back("draw " + std::to_string(items.size()));
    }
    void EndCamera(const CameraPass& p) override { log_.push_back("end " + std::to_string(p.drawCount)); }
    void EndFrame() override { log_.push_back("end frame"); }

private:
    std::vector<std::string>& log_;
};

TEST_F(RenderTest, BackendGetsOneListPerCameraBetweenFrameBeginAndEnd) {
    std::vector<std::string> seam;
    rs.SetScreenSize(640, 360);
    rs.SetBackend(std::make_unique<SeamRecorder>(seam));
    AddCamera("Main", 0);
    AddCamera("Ui", 1);
    Material mat("M");
    AddBox("A", {0, 0, 10}, &mat);
    AddBox("B", {1, 0, 10}, &mat);
    world.Frame(0.02);
    EXPECT_EQ(seam, (std::vector<std::string>{"begin 640x360", "camera Main", "draw 2", "end 2", "camera Ui",
                                              "draw 2", "end 2", "end frame"}));
}

TEST_F(RenderTest, NullBackendReadsBackTheLastClearColour) {
    Camera* cam = AddCamera("Cam", 0);
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = Color(1, 0.5f, 0, 1);
    std::vector<uint8_t> rgb;
    EXPECT_FALSE(rs.backend().ReadPixels(nullptr, Rect(0, 0, 2, 2), rgb));  // nothing rendered yet
    world.Frame(0.02);
    ASSERT_TRUE(rs.backend().ReadPixels(nullptr, Rect(0, 0, 2, 1), rgb));
    EXPECT_EQ(rgb, (std::vector<uint8_t>{255, 128, 0, 255, 128, 0}));
}

TEST_F(RenderTest, CullingMaskAndDisabledRenderersDrawNothing) {
    Camera* cam = AddCamera("Cam", 0);
    Material mat("M");
    MeshRenderer* a = AddBox("A", {0, 0, 10}, &mat);
    MeshRenderer* b = AddBox("B", {1, 0, 10}, &mat);
    b->gameObject()->SetLayer(5);
    cam->cullingMask = ~(1 << 5);
    world.Frame(0.02);
    EXPECT_EQ(rs.nullBackend()->draws.size(), 1u);
    EXPECT_FALSE(b->isVisible());
    a->SetEnabled(false);
    cam->cullingMask = -1;
    world.Frame(0.02);
    ASSERT_EQ(rs.nullBackend()->draws.size(), 1u);
    EXPECT_EQ(rs.nullBackend()->draws[0].renderer.get(), b);
}

TEST_F(RenderTest, MaterialReadCopiesOnceKeepingTheNameAndLeavesTheSharedOneAlone) {
    Material shared("Materials/Glass");
    shared.SetColor(Color::blue);
    shared.SetFloat("_WaveScale", 2);
    MeshRenderer* r = AddBox("Box", {0, 0, 10}, &shared);
    Material* own = r->material();
    ASSERT_NE(own, &shared);
    EXPECT_EQ(own->name(), "Materials/Glass");
    EXPECT_EQ(r->material(), own);
    EXPECT_EQ(r->sharedMaterial(), own);
    own->SetColor(Color::green);
    own->SetVector("_OccVector", Vector4(1, 2, 3, 4));
    EXPECT_EQ(shared.color(), Color::blue);
    EXPECT_FALSE(shared.HasProperty("_OccVector"));
    EXPECT_FLOAT_EQ(own->GetFloat("_WaveScale"), 2);
    EXPECT_EQ(own->GetVector(Material::PropertyToID("_OccVector")), Vector4(1, 2, 3, 4));

    // Unset properties read zero (texture scale reads one).
    Material blank;
    EXPECT_EQ(blank.GetColor("_MainColor"), Color(0, 0, 0, 0));
    EXPECT_EQ(blank.GetFloat("_ReposOffset"), 0);
    EXPECT_EQ(blank.GetTexture("_MainTex"), nullptr);
    EXPECT_EQ(blank.mainTextureScale(), Vector2(1, 1));
    EXPECT_FALSE(blank.HasProperty("_MainColor"));

    // The copy constructor keeps the name too.
    Material copy(shared);
    EXPECT_EQ(copy.name(), shared.name());
    EXPECT_EQ(copy.color(), Color::blue);
}

TEST_F(RenderTest, MeshFilterCopiesTheSharedMeshOnFirstRead) {
    Mesh* box = Mesh::Primitive("Box");
    EXPECT_EQ(Mesh::Primitive("Cube"), box);
    EXPECT_EQ(box->bounds().size(), Vector3::one);
    GameObject* go = world.Create("Go");
    auto* f = go->AddComponent<MeshFilter>();
    f->SetSharedMesh(box);
    Mesh* own = f->mesh();
    EXPECT_NE(own, box);
    EXPECT_EQ(f->mesh(), own);
    EXPECT_EQ(own->vertexCount(), box->vertexCount());
    own->SetVertices({{0, 0, 0}, {0, 4, 0}, {4, 0, 0}});
    own->SetTriangles({0, 1, 2});
    own->RecalculateBounds();
    own->RecalculateNormals();
    EXPECT_EQ(own->bounds().size(), Vector3(4, 4, 0));
    EXPECT_EQ(own->normals()[0], Vector3::back);  // clockwise seen from -Z
    EXPECT_EQ(box->bounds().size(), Vector3::one);
    go->transform()->SetLocalScale({2, 1, 1});
    EXPECT_EQ(go->AddComponent<MeshRenderer>()->bounds().size(), Vector3(8, 4, 0));
}

// A mesh rebuilt every frame copies into its channels: each copy is seen by the backend (a new version),
// replaces the whole channel, and keeps one sub-mesh as SetTriangles does.
TEST_F(RenderTest, MeshCopiesReplaceTheirChannelsAndBumpTheVersion) {
    Mesh m("Shadow");
    m.SetTriangles({0, 1, 2}, 1);  // two sub-meshes
    const std::vector<Vector3> four{{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}};
    const std::vector<int> quad{0, 1, 2, 0, 2, 3};
    uint64_t v = m.version();
    m.CopyVertices(four);
    m.CopyColors(std::vector<Color>(4, Color::red));
    m.CopyUVs(2, std::vector<Vector2>(4, Vector2(0.5f, 0.5f)));
    m.CopyTriangles(quad);
    EXPECT_EQ(m.version(), v + 4);
    EXPECT_EQ(m.vertices(), four);
    EXPECT_EQ(m.colors().size(), 4u);
    EXPECT_EQ(m.GetUVs(2).size(), 4u);
    ASSERT_EQ(m.subMeshCount(), 1);
    EXPECT_EQ(m.GetTriangles(0), (std::vector<uint32_t>{0, 1, 2, 0, 2, 3}));

    // Smaller next frame: nothing of the larger one stays.
    m.CopyVertices(std::span(four).first(3));
    m.CopyTriangles(std::span(quad).first(3));
    EXPECT_EQ(m.vertexCount(), 3);
    EXPECT_EQ(m.GetTriangles(0).size(), 3u);

    // Indices that cannot name a vertex give no triangles rather than huge unsigned ones.
    const std::vector<int> bad{0, -1, 2};
    m.CopyTriangles(bad);
    EXPECT_TRUE(m.GetTriangles(0).empty());
    m.CopyUVs(4, std::vector<Vector2>(3));  // no such channel: ignored
    EXPECT_TRUE(m.GetUVs(4).empty());
}

// A renderer keeps the filter beside it between frames: a filter removed or added later must be seen.
TEST_F(RenderTest, RendererBoundsFollowTheMeshFilterAddedOrRemovedLater) {
    GameObject* go = world.Create("Go");
    go->transform()->SetPosition({10, 0, 0});
    auto* r = go->AddComponent<MeshRenderer>();
    EXPECT_EQ(r->bounds().size(), Vector3::zero) << "no filter yet: a point at the node";
    auto* f = go->AddComponent<MeshFilter>();
    f->SetSharedMesh(Mesh::Primitive("Box"));
    EXPECT_EQ(r->bounds().size(), Vector3::one);
    EXPECT_EQ(r->bounds().center, Vector3(10, 0, 0));
    world.DestroyImmediate(f);
    EXPECT_EQ(r->bounds().size(), Vector3::zero) << "the destroyed filter is not read";
    auto* again = go->AddComponent<MeshFilter>();
    again->SetSharedMesh(Mesh::Primitive("Box"));
    go->transform()->SetLocalScale({3, 1, 1});
    EXPECT_EQ(r->bounds().size(), Vector3(3, 1, 1));
}

// The cameras cull with their own look-ups of each renderer's filter, mesh and node: what they draw and
// mark seen must stay what each renderer's own bounds say, frame after frame, as nodes move, filters come
// and go and meshes change. Boxes placed across the frustum's sides, near and far planes, some turned,
// scaled or under a moving parent.
TEST_F(RenderTest, CullingFollowsEachRenderersOwnBoundsAsNodesFiltersAndMeshesChange) {
    Camera* cam = AddCullCamera();
    Material mat("M");
    GameObject* carrier = world.Create("Carrier");
    // The arm moves, turns and stretches what hangs from it, out along its own x.
    GameObject* arm = world.Create("Arm");
    arm->transform()->SetParent(carrier->transform(), false);
    arm->transform()->SetLocalPosition({4, 0, 6});
    arm->transform()->SetLocalRotation(Quaternion::Euler(0, 30, 0));
    arm->transform()->SetLocalScale({3, 1, 1});
    struct Case {
        Vector3 at;
        Vector3 euler;
        Vector3 scale;
        int depth;  // 0: a root, 1: under the carrier, 2: under its arm
    };
    const Case cases[] = {
        {{0, 0, 10}, {0, 0, 0}, {1, 1, 1}, 0},             // ahead
        {{0, 0, -10}, {0, 0, 0}, {1, 1, 1}, 0},            // behind
        {{6.2f, 0, 10}, {0, 0, 0}, {1, 1, 1}, 0},          // straddles the right side
        {{6.6f, 0, 10}, {0, 45, 0}, {1, 1, 1}, 0},         // just off it unless turned
        {{0, 6.0f, 10}, {30, 0, 0}, {1, 3, 1}, 0},         // tall, over the top side
        {{0, 0, 0.1f}, {0, 0, 0}, {0.2f, 0.2f, 0.2f}, 0},  // before the near plane
        {{0, 0, 100.4f}, {0, 0, 0}, {1, 1, 1}, 0},         // across the far plane
        {{0, 0, 101}, {0, 0, 0}, {1, 1, 1}, 0},            // beyond it
        {{0, 0, 3}, {0, 0, 0}, {1, 1, 1}, 1},
        {{2, 0, -3}, {0, 0, 90}, {2, 1, 1}, 1},
        {{-7, 0, 10}, {0, 10, 0}, {1, 1, 4}, 1},
        {{0, -6.4f, 10}, {0, 0, 0}, {1, 1, 1}, 1},          // off the bottom side by a hair at first
        {{10.5f, 0, 12}, {0, 0, 45}, {10, 0.5f, 0.5f}, 1},  // a long bar reaching in from the side
        {{0, 0, -2}, {0, 0, 0}, {0.5f, 0.5f, 0.5f}, 1},
        {{1, 0, 0}, {0, 0, 0}, {1, 1, 1}, 2},
        {{2.2f, 0, 1}, {0, 20, 0}, {0.5f, 1, 1}, 2},
        {{-3, 1, 2}, {0, 0, 0}, {1, 2, 1}, 2},
    };
    std::vector<MeshRenderer*> boxes;
    for (const Case& c : cases) {
        MeshRenderer* r = AddBox("Box", c.at, &mat);
        Transform* t = r->transform();
        if (c.depth > 0)
            t->SetParent((c.depth == 1 ? carrier : arm)->transform(), false), t->SetLocalPosition(c.at);
        t->SetLocalRotation(Quaternion::Euler(c.euler));
        t->SetLocalScale(c.scale);
        boxes.push_back(r);
    }
    auto check = [&](const char* when) {
        const size_t drawn = FrameAndCheckCull(cam, boxes, when);
        EXPECT_EQ(rs.nullBackend()->draws.size(), drawn) << when;
        return drawn;
    };
    const size_t first = check("first frame");
    EXPECT_GT(first, 3u);
    EXPECT_LT(first, boxes.size() - 3);

    // The carrier swings its boxes in and out of view, and grows or shrinks them about itself.
    for (float yaw : {40.0f, 180.0f, 300.0f}) {
        carrier->transform()->SetPositionAndRotation({1, 0, 4}, Quaternion::Euler(0, yaw, 0));
        check("carrier turned");
    }
    for (const Vector3& scale : {Vector3(3, 3, 3), Vector3(0.25f, 1, 2), Vector3(1, -1, 1)}) {
        carrier->transform()->SetLocalScale(scale);
        for (float yaw : {0.0f, 90.0f, 200.0f}) {
            carrier->transform()->SetPositionAndRotation({0, 0, 20}, Quaternion::Euler(10, yaw, 0));
            check("carrier scaled");
        }
    }
    // The carrier off to the side, its boxes reaching into view from outside it, or not quite.
    for (float grow : {1.0f, 2.5f})
        for (float x : {-40.0f, -26.0f, -21.0f, -17.0f, -14.0f, 14.0f, 17.0f, 21.0f, 26.0f, 40.0f})
            for (float yaw : {0.0f, 60.0f, 90.0f, 180.0f, 270.0f, 330.0f}) {
                carrier->transform()->SetLocalScale({grow, grow, grow});
                carrier->transform()->SetPositionAndRotation({x, 0, 20}, Quaternion::Euler(0, yaw, 0));
                check("carrier beside the view");
            }
    carrier->transform()->SetLocalScale({1, 1, 1});
    // A filter taken away boxes its renderer as a point at its node; one added later boxes its mesh again.
    world.DestroyImmediate(boxes[2]->GetComponent<MeshFilter>());
    check("filter removed");
    boxes[2]->gameObject()->AddComponent<MeshFilter>()->SetSharedMesh(Mesh::Primitive("Box"));
    check("filter added");
    // Another mesh, and an own mesh whose box is changed in place.
    boxes[3]->GetComponent<MeshFilter>()->SetSharedMesh(Mesh::Primitive("Sphere"));
    boxes[3]->transform()->SetLocalScale({3, 3, 3});
    check("mesh swapped");
    Mesh* own = boxes[1]->GetComponent<MeshFilter>()->mesh();
    own->SetBounds(Bounds({0, 0, 20}, {1, 1, 1}));
    check("own mesh's box moved");
    // A box slid into view across the right side a little a frame, square or turned: culled the frame
    // before, it is drawn from the first frame its box reaches in.
    for (float yaw : {0.0f, 45.0f})
        for (float x = 8.0f; x > 5.0f; x -= 0.05f) {
            carrier->transform()->SetPositionAndRotation({x, 0, 7}, Quaternion::Euler(0, yaw, 0));
            check("box sliding into view");
        }
    // The camera moves instead.
    cam->transform()->SetPositionAndRotation({0, 0, 30}, Quaternion::Euler(0, 180, 0));
    check("camera turned round");
}

// Siblings are culled together from their parent's pose while none of them moves: the one reaching
// farthest from the parent, out of view or not, decides for them all.
TEST_F(RenderTest, SiblingsAreCulledByTheFarthestOfThemWhateverTheOthersDo) {
    Camera* cam = AddCullCamera();
    Material mat("M");
    GameObject* parent = world.Create("Parent");
    std::vector<MeshRenderer*> kids;
    // At the parent's origin, stretched, and far out along its x: only the last can reach into view
    // while the parent is off to the left.
    for (const Vector3& at : {Vector3(0, 0, 0), Vector3(0, 0, 2), Vector3(12, 0, 0)}) {
        MeshRenderer* r = AddBox("Kid", at, &mat);
        r->transform()->SetParent(parent->transform(), false);
        r->transform()->SetLocalPosition(at);
        kids.push_back(r);
    }
    kids[1]->transform()->SetLocalScale({1, 1, 3});
    auto check = [&](const char* when, float x) {
        FrameAndCheckCull(cam, kids, std::string(when) + ", parent at x " + std::to_string(x));
    };
    // The parent slides from far left across the view's left side and back, the far kid crossing first.
    SlideInAndOut(cam, parent->transform(), kids, -40, -5, 0.25f);
    // Left where only the far kid is seen, that kid then pulled in to the others and pushed out again.
    parent->transform()->SetPosition({-20, 0, 20});
    check("far kid in view", -20);
    EXPECT_TRUE(kids[2]->isVisible());
    EXPECT_FALSE(kids[0]->isVisible());
    kids[2]->transform()->SetLocalPosition({1, 0, 0});
    check("far kid pulled in", -20);
    EXPECT_FALSE(kids[2]->isVisible());
    kids[2]->transform()->SetLocalPosition({12, 0, 0});
    check("far kid pushed out", -20);
    EXPECT_TRUE(kids[2]->isVisible());
}

// A node that moves as one (a body) is culled whole from its own pose while nothing below it moved or
// scaled: the reach of its deepest part, through every node between, decides. Turning a node between
// moves nothing that reach covers; moving or stretching one deep below is followed from the next frame.
TEST_F(RenderTest, BodiesAreCulledWholeByTheirDeepestPartsReach) {
    Camera* cam = AddCullCamera();
    Material mat("M");
    GameObject* body = world.Create("Body");
    body->transform()->MarkMovesAsOne();
    GameObject* arm = world.Create("Arm");
    arm->transform()->SetParent(body->transform(), false);
    GameObject* wrist = world.Create("Wrist");
    wrist->transform()->SetParent(arm->transform(), false);
    wrist->transform()->SetLocalPosition({8, 0, 0});
    std::vector<MeshRenderer*> parts;
    // One on the body's own node, one at the wrist, one at the hand further out along the arm.
    for (const auto& [under, at] : {std::pair{body, Vector3(0, 0, 0)}, std::pair{wrist, Vector3(0, 0, 0)},
                                    std::pair{wrist, Vector3(4, 0, 0)}}) {
        MeshRenderer* r = AddBox("Part", at, &mat);
        r->transform()->SetParent(under->transform(), false);
        r->transform()->SetLocalPosition(at);
        parts.push_back(r);
    }
    Transform* hand = parts[2]->transform();
    auto check = [&](const char* when, float x) {
        FrameAndCheckCull(cam, parts, std::string(when) + ", body at x " + std::to_string(x));
    };
    // The arm turned every way, the body slid from far left across the view's left side and back.
    for (float yaw : {0.0f, 90.0f, 180.0f, 270.0f}) {
        arm->transform()->SetLocalRotation(Quaternion::Euler(0, yaw, 0));
        SlideInAndOut(cam, body->transform(), parts, -70, -5, 0.5f);
    }
    // Parked out of view by the whole reach, the arm pointing at the view: each change below brings the
    // hand into view, and undoing it takes it out again.
    arm->transform()->SetLocalRotation(Quaternion::identity);
    body->transform()->SetPosition({-70, 0, 20});
    check("parked", -70);
    EXPECT_FALSE(parts[2]->isVisible());
    struct Change {
        const char* what;
        std::function<void()> reach, back;
    };
    const Change changes[] = {
        {"hand moved out",
         [&] {
             hand->SetLocalPosition({66, 0, 0});
         },
         [&] {
             hand->SetLocalPosition({4, 0, 0});
         }},
        {"wrist moved out",
         [&] {
             wrist->transform()->SetLocalPosition({70, 0, 0});
         },
         [&] {
             wrist->transform()->SetLocalPosition({8, 0, 0});
         }},
        {"arm stretched",
         [&] {
             arm->transform()->SetLocalScale({6, 6, 6});
         },
         [&] {
             arm->transform()->SetLocalScale({1, 1, 1});
         }},
        {"hand and turn in one write",
         [&] {
             hand->SetLocalPositionAndRotation({66, 0, 0}, Quaternion::Euler(0, 30, 0));
         },
         [&] {
             hand->SetLocalPositionAndRotation({4, 0, 0}, Quaternion::identity);
         }},
    };
    for (const Change& c : changes) {
        c.reach();
        check(c.what, -70);
        EXPECT_TRUE(parts[2]->isVisible()) << c.what;
        c.back();
        check(c.what, -70);
        EXPECT_FALSE(parts[2]->isVisible()) << c.what;
    }
}

// A body out of view is passed over whole only where its reach covers every part: a part without a mesh
// counts at its node's origin, and bodies whose own nodes are siblings are looked into with one another.
TEST_F(RenderTest, BodiesPassedOverWholeHideNoneOfTheirPartsOrTheirNeighbours) {
    Camera* cam = AddCullCamera();
    Material mat("M");
    GameObject* fleet = world.Create("Fleet");
    auto body = [&](const char* name) {
        MeshRenderer* r = AddBox(name, {0, 0, 0}, &mat);
        r->transform()->SetParent(fleet->transform(), false);
        r->transform()->MarkMovesAsOne();
        return r;
    };
    MeshRenderer* a = body("A");
    MeshRenderer* b = body("B");
    // A's lamp, far out along its x, has no mesh; a box on a hub at A's origin has, in a run of its own;
    // B's part is a box just above B's origin.
    GameObject* lamp = world.Create("Lamp");
    lamp->transform()->SetParent(a->transform(), false);
    lamp->transform()->SetLocalPosition({30, 0, 0});
    MeshRenderer* bare = lamp->AddComponent<MeshRenderer>();
    GameObject* hub = world.Create("Hub");
    hub->transform()->SetParent(a->transform(), false);
    MeshRenderer* glass = AddBox("Glass", {0, 0, 0}, &mat);
    glass->transform()->SetParent(hub->transform(), false);
    glass->transform()->SetLocalPosition({0, 0, 1});
    MeshRenderer* part = AddBox("Part", {0, 0, 0}, &mat);
    part->transform()->SetParent(b->transform(), false);
    part->transform()->SetLocalPosition({0, 1, 0});
    const std::vector<MeshRenderer*> all{a, b, bare, glass, part};
    // A slides across the view's left side with B in view, then B with A parked behind the camera.
    b->transform()->SetPosition({0, 0, 20});
    SlideInAndOut(cam, a->transform(), all, -70, -5, 0.5f);
    a->transform()->SetPosition({0, 0, -80});
    SlideInAndOut(cam, b->transform(), all, -40, 0, 0.5f);
}

// The cameras keep each renderer's parent, mesh and layer between frames: a change to any of them after
// the renderer joined is followed from the next frame, in both directions (into view and out of it).
TEST_F(RenderTest, CullingFollowsNewParentsLayersAndMeshesOfListedRenderers) {
    Camera* cam = AddCamera("Cam", 0);
    cam->farClipPlane = 100;
    cam->cullingMask = ~(1 << 5);
    Material mat("M");
    GameObject* ahead = world.Create("Ahead");
    ahead->transform()->SetPosition({0, 0, 20});
    GameObject* behind = world.Create("Behind");
    behind->transform()->SetPosition({0, 0, -40});
    struct Case {
        const char* what;
        GameObject* startUnder;                     // the box's parent when its renderer joins
        std::function<void(MeshRenderer*)> setUp;   // after it joined, before the first frame
        std::function<void(MeshRenderer*)> change;  // between the frames
        bool seenBefore, seenAfter;
    };
    auto under = [](GameObject* parent) {
        return [parent](MeshRenderer* r) { r->transform()->SetParent(parent->transform(), false); };
    };
    auto none = [](MeshRenderer*) {};
    auto layer = [](int l) { return [l](MeshRenderer* r) { r->gameObject()->SetLayer(l); }; };
    // An own mesh whose box lies 30 m ahead of its node, 10 m behind the camera.
    auto offsetMesh = [](MeshRenderer* r) {
        r->transform()->SetPosition({0, 0, -10});
        r->GetComponent<MeshFilter>()->mesh()->SetBounds(Bounds({0, 0, 30}, Vector3::one));
    };
    // A copy of the box of its own, to edit.
    auto ownMesh = [](MeshRenderer* r) { r->GetComponent<MeshFilter>()->mesh(); };
    const Case cases[] = {
        {"moved under a parent in view", behind, none, under(ahead), false, true},
        {"moved under a parent out of view", ahead, none, under(behind), true, false},
        {"unparented into view", behind, none,
         [](MeshRenderer* r) {
             r->transform()->SetParent(nullptr, false);
             r->transform()->SetLocalPosition({0, 0, 10});
         },
         false, true},
        {"parented after joining, then moved", nullptr, under(behind), under(ahead), false, true},
        // Written under a parent that stays behind the camera: what was measured of its children goes.
        {"moved along its parent into view", behind, none,
         [](MeshRenderer* r) {
             r->transform()->SetLocalPosition({0, 0, 50});
         },
         false, true},
        {"moved and turned along its parent into view", behind, none,
         [](MeshRenderer* r) {
             r->transform()->SetLocalPositionAndRotation({0, 0, 50}, Quaternion::Euler(0, 45, 0));
         },
         false, true},
        {"stretched along its parent to reach into view", behind, none,
         [](MeshRenderer* r) {
             r->transform()->SetLocalScale({1, 1, 100});
         },
         false, true},
        {"put on a masked layer", nullptr, none, layer(5), true, false},
        {"taken off a masked layer", nullptr, layer(5), layer(0), false, true},
        {"its mesh destroyed (a point at its node)", nullptr, offsetMesh,
         [&](MeshRenderer* r) { world.DestroyImmediate(r->GetComponent<MeshFilter>()->sharedMesh()); }, true,
         false},
        // Boxes edited in place on a mesh the renderer already holds, under a parent behind the camera.
        {"its own mesh's box set to reach into view", behind, ownMesh,
         [](MeshRenderer* r) {
             r->GetComponent<MeshFilter>()->mesh()->SetBounds(Bounds({0, 0, 50}, Vector3::one));
         },
         false, true},
        {"its own mesh's vertices moved into view and boxed again", behind, ownMesh,
         [](MeshRenderer* r) {
             Mesh* m = r->GetComponent<MeshFilter>()->mesh();
             std::vector<Vector3> v = m->vertices();
             for (Vector3& p : v) p += Vector3(0, 0, 50);
             m->SetVertices(std::move(v));
             m->RecalculateBounds();
         },
         false, true},
        {"its own mesh cleared (an empty box at its node)", behind,
         [](MeshRenderer* r) {
             r->GetComponent<MeshFilter>()->mesh()->SetBounds(Bounds({0, 0, 50}, Vector3::one));
         },
         [](MeshRenderer* r) { r->GetComponent<MeshFilter>()->mesh()->Clear(); }, true, false},
        {"a shared mesh's box grown to reach into view", behind, none,
         [&](MeshRenderer* r) {
             Mesh* shared = NewAsset<Mesh>(*Mesh::Primitive("Box"));
             r->GetComponent<MeshFilter>()->SetSharedMesh(shared);
             world.Frame(0.02);  // culled with the new mesh first
             EXPECT_FALSE(r->isVisible());
             shared->SetBounds(Bounds({0, 0, 50}, Vector3::one));
         },
         false, true},
        {"another mesh reaching into view", nullptr, offsetMesh,
         [](MeshRenderer* r) {
             r->GetComponent<MeshFilter>()->SetSharedMesh(Mesh::Primitive("Box"));
             r->transform()->SetLocalScale({1, 1, 30});
         },
         true, true},
    };
    for (const Case& c : cases) {
        GameObject* go = world.Create(c.what);
        // Under a parent the box sits at its origin, else 10 m ahead.
        if (c.startUnder) go->transform()->SetParent(c.startUnder->transform(), false);
        if (!c.startUnder) go->transform()->SetPosition({0, 0, 10});
        go->AddComponent<MeshFilter>()->SetSharedMesh(Mesh::Primitive("Box"));
        auto* r = go->AddComponent<MeshRenderer>();
        r->SetSharedMaterial(&mat);
        c.setUp(r);
        world.Frame(0.02);
        EXPECT_EQ(r->isVisible(), c.seenBefore) << c.what << ", before";
        world.Frame(0.02);  // seen or culled last time, as the change finds it
        c.change(r);
        world.Frame(0.02);
        EXPECT_EQ(r->isVisible(), c.seenAfter) << c.what << ", after";
        EXPECT_EQ(rs.nullBackend()->draws.size(), c.seenAfter ? 1u : 0u) << c.what;
        world.DestroyImmediate(r->gameObject());
    }
}

// The frame clears the seen flags it set: a renderer seen once and then culled, disabled or destroyed
// leaves nothing behind, and one enabled again out of view is not seen.
TEST_F(RenderTest, SeenFlagsAreClearedWhenRenderersLeaveTheViewOrTheWorld) {
    AddCamera("Cam", 0);
    Material mat("M");
    MeshRenderer* a = AddBox("A", {0, 0, 10}, &mat);
    MeshRenderer* b = AddBox("B", {1, 0, 10}, &mat);
    MeshRenderer* c = AddBox("C", {-1, 0, 10}, &mat);
    world.Frame(0.02);
    EXPECT_TRUE(a->isVisible() && b->isVisible() && c->isVisible());
    a->transform()->SetPosition({0, 0, -10});
    b->SetEnabled(false);
    world.DestroyImmediate(c->gameObject());
    world.Frame(0.02);
    EXPECT_FALSE(a->isVisible());
    EXPECT_FALSE(b->isVisible());
    EXPECT_TRUE(rs.nullBackend()->draws.empty());
    b->transform()->SetPosition({0, 0, -10});
    b->SetEnabled(true);
    world.Frame(0.02);
    EXPECT_FALSE(b->isVisible());
    a->transform()->SetPosition({0, 0, 10});
    world.Frame(0.02);
    EXPECT_TRUE(a->isVisible());
    ASSERT_EQ(rs.nullBackend()->draws.size(), 1u);
    EXPECT_EQ(rs.nullBackend()->draws[0].renderer.get(), a);
}

// Renderers that leave, from the middle of the list or its ends, in any number between frames, and come
// back: the rest draw in the order they joined, each returner after them all, and whatever was shown and
// left is neither read nor drawn again.
TEST_F(RenderTest, RenderersThatLeaveAndComeBackKeepTheOthersOrder) {
    AddCamera("Cam", 0);
    Material mat("M");
    std::vector<MeshRenderer*> boxes;
    for (int i = 0; i < 12; ++i)
        boxes.push_back(AddBox("B" + std::to_string(i), {i * 0.5f - 3, 0, 10}, &mat));
    auto drawn = [&] {
        world.Frame(0.02);
        std::vector<std::string> names;
        for (const auto& d : rs.nullBackend()->draws) names.push_back(d.renderer->name());
        return names;
    };
    auto names = [](std::initializer_list<int> ids) {
        std::vector<std::string> out;
        for (int i : ids) out.push_back("B" + std::to_string(i));
        return out;
    };
    EXPECT_EQ(drawn(), names({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));

    // Seen last frame, then gone: disabled, destroyed, or whole objects off.
    boxes[0]->SetEnabled(false);
    boxes[5]->SetEnabled(false);
    world.DestroyImmediate(boxes[6]->gameObject());
    boxes[11]->gameObject()->SetActive(false);
    EXPECT_FALSE(boxes[5]->isVisible());
    EXPECT_EQ(drawn(), names({1, 2, 3, 4, 7, 8, 9, 10}));

    // Back in another order than they left: each joins at the end.
    boxes[11]->gameObject()->SetActive(true);
    boxes[0]->SetEnabled(true);
    EXPECT_EQ(drawn(), names({1, 2, 3, 4, 7, 8, 9, 10, 11, 0}));

    // Most of the list leaves and one comes back in the same frame, enough to close the holes on the way.
    for (int i : {1, 2, 3, 4, 7, 8, 9}) boxes[static_cast<size_t>(i)]->SetEnabled(false);
    boxes[3]->SetEnabled(true);
    boxes[5]->SetEnabled(true);
    EXPECT_EQ(drawn(), names({10, 11, 0, 3, 5}));
    for (int i : {1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 0})
        EXPECT_EQ(boxes[static_cast<size_t>(i)]->isVisible(),
                  i == 10 || i == 11 || i == 0 || i == 3 || i == 5)
            << "B" << i;

    // Left and back before any frame: listed once.
    boxes[10]->SetEnabled(false);
    boxes[10]->SetEnabled(true);
    EXPECT_EQ(drawn(), names({11, 0, 3, 5, 10}));
}

// A shown renderer that leaves takes its place in the shown list with it: those still shown are cleared
// by the next frame, and the one that left, destroyed, is not touched (the address checker's part).
TEST_F(RenderTest, ShownRenderersLeavingInAnyOrderLeaveTheOthersFlagsToTheFrame) {
    Camera* cam = AddCamera("Cam", 0);
    Material mat("M");
    std::vector<MeshRenderer*> boxes;
    for (int i = 0; i < 5; ++i) boxes.push_back(AddBox("B" + std::to_string(i), {i - 2.0f, 0, 10}, &mat));
    world.Frame(0.02);
    for (MeshRenderer* b : boxes) EXPECT_TRUE(b->isVisible());
    world.DestroyImmediate(boxes[0]->gameObject());
    world.DestroyImmediate(boxes[4]->gameObject());
    boxes[2]->SetEnabled(false);
    cam->transform()->SetRotation(Quaternion::Euler(0, 180, 0));
    world.Frame(0.02);
    for (size_t i : {1u, 2u, 3u}) EXPECT_FALSE(boxes[i]->isVisible()) << "B" << i;
    EXPECT_TRUE(rs.nullBackend()->draws.empty());
    cam->transform()->SetRotation(Quaternion::identity);
    world.Frame(0.02);
    EXPECT_TRUE(boxes[1]->isVisible());
    EXPECT_TRUE(boxes[3]->isVisible());
    EXPECT_FALSE(boxes[2]->isVisible());

    // Shown one frame and not the next: its place in the first frame's list is another's now.
    boxes[1]->transform()->SetPosition({-1, 0, -10});
    world.Frame(0.02);
    EXPECT_FALSE(boxes[1]->isVisible());
    EXPECT_TRUE(boxes[3]->isVisible());
    boxes[1]->SetEnabled(false);
    boxes[3]->transform()->SetPosition({1, 0, -10});
    world.Frame(0.02);
    EXPECT_FALSE(boxes[3]->isVisible());
}

TEST_F(RenderTest, ProceduralMeshesFaceOutward) {
    for (const char* kind : {"Box", "Sphere", "Cylinder", "Capsule", "Plane"}) {
        Mesh* m = Mesh::Primitive(kind);
        ASSERT_NE(m, nullptr) << kind;
        const auto& v = m->vertices();
        auto t = m->triangles();
        ASSERT_FALSE(t.empty()) << kind;
        for (size_t i = 0; i < t.size(); i += 3) {
            Vector3 face = Vector3::Cross(v[t[i + 1]] - v[t[i]], v[t[i + 2]] - v[t[i]]);
            if (face.sqrMagnitude() < 1e-12f) continue;  // degenerate at a pole
            Vector3 centre = (v[t[i]] + v[t[i + 1]] + v[t[i + 2]]) / 3.0f;
            Vector3 out = std::string(kind) == "Plane" ? Vector3::up : centre;
            ASSERT_GT(Vector3::Dot(face, out), 0) << kind << " triangle " << i / 3;
        }
    }
    EXPECT_EQ(Mesh::Primitive("Torus"), nullptr);
}

}  // namespace
