// The backend's GLSL 330 programs as text: lit surfaces (with the terrain, water and unlit modes),
// the shadow depth pass, the sky, particles and lines, and the widget overlay.
#pragma once

namespace engine::gl {

// Vertex inputs every mesh program shares.
enum Attribute : unsigned { kPosition = 0, kNormal = 1, kUV = 2, kColor = 3, kInstance = 4 /* 4..7 */ };

// How the lit program shades a material, chosen from the material's shader name.
enum class SurfaceMode : int { Lit = 0, Terrain = 1, Water = 2, Unlit = 3, Sky = 4 };

// Begins the lit and dynamic fragment programs (it holds the version line), which follow it as their
// second source string.
extern const char* const kFogFunctions;
extern const char* const kMeshVertex;
extern const char* const kLitFragment;
extern const char* const kShadowVertex;
extern const char* const kShadowFragment;
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
extern const char* const kDynamicVertex;
extern const char* const kDynamicFragment;
extern const char* const kOverlayVertex;
extern const char* const kOverlayFragment;

}  // namespace engine::gl
