// The widget toolkit as the backend draws it: every active widget under every root, panels and widgets in
// depth order, turned into triangles in screen pixels with their atlas or font texture and the scissor
// of the nearest clipping panel; neighbours sharing a texture and a scissor go in one batch.
#pragma once
#include <vector>

#include "engine/render/RenderSystem.h"

namespace engine {

class UIDrawList {
public:
    // The overlay builder the render service calls (registered when the toolkit is linked).
    static void Build(World& world, int screenWidth, int screenHeight, std::vector<OverlayBatch>& out);
};

}  // namespace engine
