/*
 * Holds the GLSL text for the renderer's passes: instanced meshes, their shadow depth, the sky,
 * world-space dynamic geometry and the flat overlay. Vertex shaders share fixed attribute
 * locations (0 position, 1 normal, 2 uv, 3 colour, 4 to 7 the model matrix), which the vertex
 * arrays must match. The lit and dynamic fragment texts have no #version line and call FogFactor,
 * so they compile only with kFogFunctions placed ahead of them; the other texts stand alone.
 * Uniform and varying names link the stages, so a rename must reach both shaders of a pair and the
 * code that sets them.
 */
#include "engine/render/gl/GlShaders.h"

namespace engine::gl {

// Instanced: one model matrix per instance, so copies of a mesh with one material go in one draw.
const char* const kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec4 aColor;
layout(location = 4) in mat4 aModel;
uniform mat4 uViewProj;
uniform vec4 uMainTexST;
out vec3 vWorldPos;
out vec3 vNormal;
out vec2 vUV;
out vec4 vColor;
out vec3 vLocalPos;
void main() {
    vec4 world = aModel * vec4(aPosition, 1.0);
    vWorldPos = world.xyz;
    // Scaled boxes stay lit right: the normal goes through the inverse transpose.
    vNormal = normalize(transpose(inverse(mat3(aModel))) * aNormal);
    vUV = aUV * uMainTexST.xy + uMainTexST.zw;
    vColor = aColor;
    vLocalPos = aPosition;
    gl_Position = uViewProj * world;
}
)";

// The fog every lit and dynamic surface fades into, ahead of their own text.
const char* const kFogFunctions = R"(#version 330 core
uniform vec3 uFogColor;
uniform vec4 uFog;  // mode (0 none, 1 linear, 2 exp, 3 exp2), density, start, end
float FogFactor(float dist) {
    int mode = int(uFog.x + 0.5);
    if (mode == 1) return clamp((uFog.w - dist) / max(uFog.w - uFog.z, 0.001), 0.0, 1.0);
    if (mode == 2) return exp(-uFog.y * dist);
    if (mode == 3) return exp(-(uFog.y * dist) * (uFog.y * dist));
    return 1.0;
}
)";

// uMode picks the surface: 1 tints terrain, 2 is water, 3 is unlit, 4 is a sky dome, others are
// plain lit. Back faces flip their normal, so both sides light. Terrain bands use the mesh's own
// height, so moving the object does not shift them; rock starts where n.y falls below 0.45 and is
// full at 0.2. Shadow lookups move 0.05 along the normal and 0.0015 in depth to stop surfaces
// shadowing themselves; points outside the map count as lit. Water mirrors 15% horizon colour seen
// straight on and 75% at a grazing view.
const char* const kLitFragment = R"(
in vec3 vWorldPos;
in vec3 vNormal;
in vec2 vUV;
in vec4 vColor;
in vec3 vLocalPos;
uniform int uMode;
uniform vec4 uColor;
uniform sampler2D uMainTex;
uniform int uHasTex;
uniform vec3 uEmission;
uniform float uGloss;
uniform vec3 uSunDir;    // toward the sun
uniform vec3 uSunColor;  // colour times intensity
uniform vec3 uAmbSky;
uniform vec3 uAmbEquator;
uniform vec3 uAmbGround;
uniform vec3 uCameraPos;
uniform sampler2DShadow uShadowMap;
uniform mat4 uShadowMatrix;
uniform float uShadowStrength;  // 0: no shadow map
uniform float uTime;
uniform vec3 uReposOffset;  // where the world's zero is, so waves do not jump when the origin moves
uniform vec3 uZenith;
uniform vec3 uHorizon;
out vec4 fragColor;

vec3 SkyColor(vec3 d) {
    vec3 c = d.y >= 0.0 ? mix(uHorizon, uZenith, pow(d.y, 0.45)) : uHorizon * mix(1.0, 0.85, min(1.0, -d.y * 6.0));
    float sun = max(dot(d, uSunDir), 0.0);
    return c + uSunColor * (pow(sun, 900.0) * 4.0 + pow(sun, 12.0) * 0.12);
}

// One comparison tap: the depth texture's linear filter already blends the four nearest comparisons,
// and more taps cost the software renderer more than the rest of the frame.
float Shadow(vec3 n) {
    if (uShadowStrength <= 0.0) return 1.0;
    vec4 p = uShadowMatrix * vec4(vWorldPos + n * 0.05, 1.0);
    vec3 s = p.xyz / p.w;
    if (s.x < 0.0 || s.x > 1.0 || s.y < 0.0 || s.y > 1.0 || s.z > 1.0) return 1.0;
    return mix(1.0, texture(uShadowMap, vec3(s.xy, s.z - 0.0015)), uShadowStrength);
}

vec3 Ambient(vec3 n) {
    return n.y >= 0.0 ? mix(uAmbEquator, uAmbSky, n.y) : mix(uAmbEquator, uAmbGround, -n.y);
}

// Sea level sand, grass, rock on steep or high ground, snow on the tops.
vec3 TerrainTint(float h, float slope) {
    vec3 sand = vec3(0.76, 0.70, 0.52), grass = vec3(0.36, 0.52, 0.24), dry = vec3(0.50, 0.52, 0.30);
    vec3 rock = vec3(0.45, 0.42, 0.39), snow = vec3(0.93, 0.94, 0.96);
    vec3 c = mix(sand, grass, smoothstep(1.5, 6.0, h));
    c = mix(c, dry, smoothstep(250.0, 600.0, h));
    c = mix(c, rock, max(smoothstep(650.0, 900.0, h), smoothstep(0.55, 0.8, slope)));
    return mix(c, snow, smoothstep(1150.0, 1300.0, h) * (1.0 - smoothstep(0.6, 0.85, slope)));
}

// The game's own wave phases when it sets them (two scrolling layers, as a bump map would be laid), else
// a few sines running with the clock.
uniform vec4 uWaveScale;
uniform vec4 uWaveOffset;
vec3 WaterNormal(vec2 p) {
    vec2 d = vec2(0.0);
    if (uWaveScale.x > 0.0) {
        vec4 phase = (p.xyxy * uWaveScale + uWaveOffset) * 6.2831853;
        d += 0.05 * vec2(cos(phase.x + phase.y * 0.3), cos(phase.y - phase.x * 0.2));
        d += 0.03 * vec2(cos(phase.z - phase.w * 0.5), cos(phase.w + phase.z * 0.4));
        return normalize(vec3(d.x, 1.0, d.y));
    }
    float t = uTime;
    d += 0.030 * vec2(cos(p.x * 0.051 + t * 0.9), cos(p.y * 0.043 + t * 0.7));
    d += 0.018 * vec2(cos(p.y * 0.17 + p.x * 0.07 + t * 1.7), cos(p.x * 0.13 - p.y * 0.05 + t * 1.3));
    d += 0.010 * vec2(cos(p.x * 0.61 + t * 2.9), cos(p.y * 0.53 + t * 2.3));
    return normalize(vec3(d.x, 1.0, d.y));
}

void main() {
    vec4 albedo = uColor * vColor;
    if (uHasTex != 0) albedo *= texture(uMainTex, vUV);
    vec3 n = normalize(gl_FrontFacing ? vNormal : -vNormal);
    vec3 toEye = normalize(uCameraPos - vWorldPos);
    float dist = length(uCameraPos - vWorldPos);
    vec3 color;
    if (uMode == 4) {
        // A sky dome: the sky's colours by view direction, never fogged (its horizon is the fog).
        fragColor = vec4(SkyColor(-toEye) * albedo.rgb + uEmission, albedo.a);
        return;
    }
    if (uMode == 3) {
        color = albedo.rgb;
    } else {
        if (uMode == 1) albedo.rgb *= TerrainTint(vLocalPos.y, 1.0 - n.y);
        if (uMode == 2) n = WaterNormal(vWorldPos.xz - uReposOffset.xz);
        float shadow = Shadow(n);
        float diffuse = max(dot(n, uSunDir), 0.0) * shadow;
        color = albedo.rgb * (Ambient(n) + uSunColor * diffuse);
        vec3 h = normalize(uSunDir + toEye);
        float spec = pow(max(dot(n, h), 0.0), mix(8.0, 256.0, uGloss)) * uGloss * shadow;
        if (uMode == 2) {
            // Deep water below, the sky's horizon mirrored at a glancing view.
            float fresnel = pow(1.0 - max(dot(n, toEye), 0.0), 4.0);
            color = mix(color * 0.6, uHorizon, 0.15 + 0.6 * fresnel);
            spec *= 2.0;
        }
        color += uSunColor * spec;
    }
    color += uEmission;
    color = mix(uFogColor, color, FogFactor(dist));
    fragColor = vec4(color, albedo.a);
}
)";

// Reads the same locations 0 and 4 as kMeshVertex, so a mesh's vertex array and instance matrices
// serve both passes. Here uViewProj must hold the light's matrix, and uShadowMatrix in the lit
// shader must lead to the same place, scaled to 0..1.
const char* const kShadowVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 4) in mat4 aModel;
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * aModel * vec4(aPosition, 1.0); }
)";

// Depth is written without any colour output. Nothing is sampled or discarded, so a texture's
// transparent parts still cast a solid shadow.
const char* const kShadowFragment = R"(#version 330 core
void main() {}
)";

// One triangle over the viewport; each pixel's view direction picks the sky's colour.
const char* const kSkyVertex = R"(#version 330 core
uniform mat4 uInvViewProj;
out vec3 vDir;
void main() {
    vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
    vec4 far = uInvViewProj * vec4(p, 1.0, 1.0);
    vec4 near = uInvViewProj * vec4(p, -1.0, 1.0);
    vDir = far.xyz / far.w - near.xyz / near.w;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Interpolation leaves vDir at uneven lengths, hence the normalize. Both halves meet at uHorizon
// when d.y is 0; below it the ground takes over quickly, 30% at d.y = -0.05 and fully from about
// -0.17. The power of 900 draws the small sun disc and the power of 12 its wide glow. Above the
// horizon this must stay equal to SkyColor in kLitFragment, or sky domes will not match the sky
// behind them.
const char* const kSkyFragment = R"(#version 330 core
in vec3 vDir;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
out vec4 fragColor;
void main() {
    vec3 d = normalize(vDir);
    vec3 c = d.y >= 0.0 ? mix(uHorizon, uZenith, pow(d.y, 0.45)) : mix(uHorizon, uGround, min(1.0, -d.y * 6.0));
    float sun = max(dot(d, uSunDir), 0.0);
    c += uSunColor * (pow(sun, 900.0) * 4.0 + pow(sun, 12.0) * 0.12);
    fragColor = vec4(c, 1.0);
}
)";

// There is no model matrix: positions must arrive already in world space, and the fog distance
// relies on that too.
const char* const kDynamicVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUV;
out vec4 vColor;
out vec3 vWorldPos;
void main() {
    vUV = aUV;
    vColor = aColor;
    vWorldPos = aPosition;
    gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

// Fog changes the colour and leaves alpha alone, so a faint particle stays faint in the distance.
// With linear fog from 100 to 500, a point 300 away gets (500 - 300) / 400 = 0.5, half its own
// colour and half fog.
const char* const kDynamicFragment = R"(
in vec2 vUV;
in vec4 vColor;
in vec3 vWorldPos;
uniform sampler2D uTex;
uniform vec4 uTint;
uniform vec3 uCameraPos;
out vec4 fragColor;
void main() {
    vec4 c = vColor * uTint * texture(uTex, vUV);
    fragColor = vec4(mix(uFogColor, c.rgb, FogFactor(length(uCameraPos - vWorldPos))), c.a);
}
)";

// Positions are in pixels with y counted up from the bottom edge: on an 800 by 600 target, (0, 0)
// goes to the lower left corner (-1, -1) and (400, 300) to the centre. Depth is 0 throughout, so
// layers depend on the order of drawing.
const char* const kOverlayVertex = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec4 aColor;
uniform vec2 uTargetSize;
out vec2 vUV;
out vec4 vColor;
void main() {
    vUV = aUV;
    vColor = aColor;
    gl_Position = vec4(aPosition / uTargetSize * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The texture is multiplied in with no switch to leave it out, so plain coloured shapes need a
// white one bound.
const char* const kOverlayFragment = R"(#version 330 core
in vec2 vUV;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 fragColor;
void main() { fragColor = vColor * texture(uTex, vUV); }
)";

}  // namespace engine::gl
