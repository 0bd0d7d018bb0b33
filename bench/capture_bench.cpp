// Captures: one 1280 x 720 screenshot encoded as PNG, on a picture with sky, ground and detail rather
// than one flat colour (which deflate would make unfairly cheap); and the far-render backdrop's frame.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "displays/FarRenderCam.h"
#include "displays/FollowCams.h"
#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "engine/render/PngCodec.h"

namespace {

std::vector<uint8_t> Picture(int w, int h) {
    std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3);
    uint32_t noise = 12345;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            noise = noise * 1664525u + 1013904223u;
            uint8_t grain = static_cast<uint8_t>(noise >> 28);
            uint8_t* p = &rgb[(static_cast<size_t>(y) * w + x) * 3];
            bool sky = y > h / 2;
            p[0] = static_cast<uint8_t>((sky ? 110 : 60) + grain);
            p[1] = static_cast<uint8_t>((sky ? 160 : 120) + grain + (x / 40) % 8);
            p[2] = static_cast<uint8_t>((sky ? 230 : 50) + (sky ? 0 : grain));
        }
    return rgb;
}

void BM_EncodeScreenshot1280x720(benchmark::State& state) {
    const std::vector<uint8_t> rgb = Picture(1280, 720);
    size_t bytes = 0;
    for (auto _ : state) {
        std::vector<uint8_t> png = engine::PngCodec::Encode(1280, 720, 3, rgb, true);
        bytes = png.size();
        benchmark::DoNotOptimize(png.data());
    }
    state.counters["png_kB"] = static_cast<double>(bytes) / 1024;
}
BENCHMARK(BM_EncodeScreenshot1280x720)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// The far-render backdrop switched on: its per-frame step and the far camera's render after the main
// camera's, on the null backend. The texture is made once; a frame only steps and renders.
void BM_FarRenderFrameStep(benchmark::State& state) {
    using namespace engine;
    World world;
    GameObject* camObject = world.Create("MainCamera");
    camObject->SetActive(false);
    camObject->SetTag("MainCamera");
    auto* main = camObject->AddComponent<Camera>();
    main->farClipPlane = 5000;
    auto* rig = camObject->AddComponent<FollowCams>();
    GameObject* plane = world.Create("Backdrop", camObject->transform());
    plane->AddComponent<MeshRenderer>()->SetSharedMaterial(NewAsset<Material>("Backdrop"));
    auto* backdrop = plane->AddComponent<FarRenderCam>();
    camObject->SetActive(true);
    for (int i = 0; i < 3; ++i) backdrop->OnCamPosCalculated(*rig);
    RenderTexture* tex = backdrop->farRenderTex();
    for (auto _ : state) {
        backdrop->OnCamPosCalculated(*rig);
        main->Render();
    }
    if (backdrop->farRenderTex() != tex) state.SkipWithError("the far texture was made again");
    state.counters["status"] = backdrop->status();
}
BENCHMARK(BM_FarRenderFrameStep);

}  // namespace
