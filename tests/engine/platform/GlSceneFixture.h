// A GL window without a display (SDL's offscreen driver on EGL and Mesa's software renderer) and a world
// drawn into it, for tests that check what the backend draws by the colours of regions.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/platform/DesktopWindow.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShapeMesh.h"

// A test adds a camera, light and boxes with the helpers, calls Draw, then checks colours with At
// and Brightness. The pixels and stats members hold the last frame drawn, so At must not be called
// before a successful Draw.
class GlSceneTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 320, kHeight = 240;

    void SetUp() override {
        // SDL reads this variable when its video starts, so it has to be set before the window
        // opens. The 1 overrides a value already in the environment.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        world.MakeCurrent();
        engine::WindowOptions options;
        options.width = kWidth, options.height = kHeight, options.sound = false;
        engine::DesktopWindow::Failure failure;
        std::string why;
        window = engine::DesktopWindow::Open(options, failure, why);
        // A fatal failure here makes gtest skip the test body but still run TearDown, which then
        // resets a null pointer without harm.
        ASSERT_TRUE(window) << "no GL window: " << why;
        window->Attach(world);
    }
    void TearDown() override {
        // The world is attached to the window, so it shuts down first, while the window still
        // exists.
        world.Shutdown();
        window.reset();
    }

    engine::Camera* AddCamera(const engine::Vector3& at, const engine::Vector3& euler) {
        engine::GameObject* go = world.Create("MainCamera");
        // Camera::main looks for this tag, not for the object's name.
        go->SetTag("MainCamera");
        go->transform()->SetPosition(at);
        go->transform()->SetEulerAngles(euler);
        auto* cam = go->AddComponent<engine::Camera>();
        cam->clearFlags = engine::CameraClearFlags::SolidColor;
        cam->backgroundColor = engine::Color(0, 0, 1, 1);
        cam->farClipPlane = 2000;
        return cam;
    }
    engine::Light* AddSun(const engine::Vector3& euler, bool shadows) {
        engine::GameObject* go = world.Create("Sun");
        go->transform()->SetEulerAngles(euler);
        auto* sun = go->AddComponent<engine::Light>();
        sun->type = engine::LightType::Directional;
        sun->shadows = shadows ? engine::LightShadows::Soft : engine::LightShadows::None;
        sun->shadowStrength = 1;
        engine::RenderSettings& rs = engine::RenderSettings::Current();
        // The render settings hold one sun, so a second call replaces the first as the sun while
        // both lights stay in the world.
        rs.sun = sun;
        rs.ambientMode = engine::AmbientMode::Flat;
        rs.SetAmbientLight(engine::Color(0.2f, 0.2f, 0.2f, 1));
        return sun;
    }
    engine::Material* Plain(const engine::Color& c, const char* shader = "Lit") {
        auto* m = engine::NewAsset<engine::Material>("Plain");
        m->shaderName = shader;
        m->SetColor(c);
        m->SetFloat("_Glossiness", 0);
        return m;
    }
    engine::GameObject* AddBox(const engine::Vector3& center, const engine::Vector3& size,
                               engine::Material* m) {
        engine::GameObject* go = world.Create("Box");
        go->transform()->SetPosition(center);
        engine::ShapeMesh::Part part;
        // The size goes into the mesh itself and the transform's scale is left alone.
        part.size = size;
        go->AddComponent<engine::MeshFilter>()->SetSharedMesh(engine::ShapeMesh::MeshFor({part}));
        go->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(m);
        return go;
    }

    // Draws one frame and reads the whole window back.
    void Draw() {
        world.Frame(1.0 / 60);
        engine::RenderSystem& rs = world.GetSystem<engine::RenderSystem>();
        // The read comes before Present, because the back buffer's contents are undefined after a
        // swap. ASSERT leaves only Draw, so the calling test carries on after a failed read.
        ASSERT_TRUE(rs.backend().ReadPixels(nullptr, engine::Rect(0, 0, kWidth, kHeight), pixels));
        stats = rs.backend().stats();
        window->Present();
    }
    // The pixel at (x, y) from the bottom-left.
    engine::Color32 At(int x, int y) const {
        // Rows are packed with three bytes a pixel, so At(10, 2) starts at byte (2 * 320 + 10) * 3
        // = 1950. Nothing checks the range: x must stay below 320 and y below 240.
        const uint8_t* p = &pixels[(static_cast<size_t>(y) * kWidth + x) * 3];
        return engine::Color32(p[0], p[1], p[2], 255);
    }
    // The sum of the three channels, from 0 for black to 765 for white.
    static int Brightness(const engine::Color32& c) { return c.r + c.g + c.b; }

    engine::World world;
    std::unique_ptr<engine::DesktopWindow> window;
    std::vector<uint8_t> pixels;
    engine::RenderStats stats;
};
