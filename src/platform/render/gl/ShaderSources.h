#pragma once

#include "platform/math/Vector3.h"

// GLSL 3.30 sources of the renderer's programs. The atmosphere (sun, sky, fog) is shared text so
// that fogged geometry melts into exactly the sky drawn behind it.
namespace qd::shaders {

// Towards the sun: behind the left shoulder of a pilot facing north, so that what lies ahead
// on most maps is lit from the front. The programs get it as kSunDir.
inline constexpr Vector3 kSunDirection{-0.45f, 0.75f, -0.5f};

inline constexpr const char* kAtmosphere = R"(
const vec3 kSunColour = vec3(1.05, 0.98, 0.88);
const vec3 kSkyAmbient = vec3(0.42, 0.5, 0.62);
const vec3 kGroundAmbient = vec3(0.3, 0.28, 0.24);
const vec3 kZenith = vec3(0.26, 0.48, 0.85);
const vec3 kHorizon = vec3(0.74, 0.84, 0.93);
const vec3 kGroundHaze = vec3(0.62, 0.68, 0.66);
const float kFogDensity = 0.0038;

// Powers by repeated squaring: the software rasteriser we must run well on pays dearly for pow().
vec3 SkyBase(vec3 d) {
    float h = d.y;
    return h > 0.0 ? mix(kHorizon, kZenith, sqrt(h)) : mix(kHorizon, kGroundHaze, clamp(-h * 3.0, 0.0, 1.0));
}

vec3 SkyColour(vec3 d) {
    vec3 c = SkyBase(d);
    float s = max(dot(d, kSunDir), 0.0);
    float s2 = s * s, s4 = s2 * s2, s8 = s4 * s4, s16 = s8 * s8, s64 = s16 * s16 * s16 * s16;
    return c + kSunColour * (0.1 * s8 + 0.22 * s64);
}

float Fog(float dist) {
    float k = dist * kFogDensity;
    return 1.0 - exp2(-1.442695 * k * k);
}
)";

// Shared by the lit and the water programs: every mesh is drawn instanced, one drawn on its own
// (the ground, a pond) as a single instance. Fog and glow are worked out per corner so that the
// fragment shader is left with the sun and the sky light: fill rate is what a software
// rasteriser runs short of.
inline constexpr const char* kSurfaceVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColour;
layout(location = 4) in vec4 iModel0;
layout(location = 5) in vec4 iModel1;
layout(location = 6) in vec4 iModel2;
layout(location = 7) in vec4 iModel3;
layout(location = 8) in vec4 iColour0;
layout(location = 9) in vec4 iColour1;
layout(location = 10) in vec4 iExtra;
uniform mat4 uViewProjection;
uniform vec3 uEye;
out vec3 vWorld;
out vec3 vNormal;
out vec3 vAlbedo;  // already dimmed by fog and glow
out vec3 vAdded;   // glow and fog colour
out vec3 vMaterial;  // the plain colour, for water
out float vAlpha;
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = mat3(model) * (aNormal * iExtra.xyz);
    bool tinted = aColour.a < 1.5;
    vec4 material = aColour.a < 0.5 ? iColour0 : (tinted ? iColour1 : vec4(1.0));
    vec3 albedo = aColour.rgb * material.rgb;
    vMaterial = albedo;
    vAlpha = material.a;
    // Saturated, bright material colours (a lit gate, a team stripe) read as lamps.
    float high = max(max(material.r, material.g), material.b);
    float low = min(min(material.r, material.g), material.b);
    float glow = tinted ? smoothstep(0.75, 1.0, high) * smoothstep(0.45, 0.8, high - low) : 0.0;
    vec3 toPoint = world.xyz - uEye;
    float dist = length(toPoint);
    float fog = Fog(dist);
    vAlbedo = albedo * ((1.0 - glow) * (1.0 - fog));
    vAdded = (albedo * 1.25 + vec3(0.05)) * (glow * (1.0 - fog)) + SkyColour(toPoint / max(dist, 1e-4)) * fog;
    gl_Position = uViewProjection * world;
}
)";

// uTranslucent 1: the material's alpha says how opaque, premultiplied for the blend.
inline constexpr const char* kLitFragment = R"(
uniform float uTranslucent;
in vec3 vNormal;
in vec3 vAlbedo;
in vec3 vAdded;
in float vAlpha;
out vec4 oColour;
void main() {
    vec3 n = normalize(vNormal);
    // Half-Lambert: the shadow side keeps its shape instead of going flat.
    float wrap = dot(n, kSunDir) * 0.5 + 0.5;
    wrap *= wrap;
    vec3 ambient = mix(kGroundAmbient, kSkyAmbient, n.y * 0.5 + 0.5);
    vec3 colour = vAlbedo * (kSunColour * wrap + ambient) + vAdded;
    float alpha = uTranslucent > 0.5 ? clamp(vAlpha, 0.0, 1.0) : 1.0;
    oColour = vec4(colour * alpha, alpha);
}
)";

inline constexpr const char* kWaterFragment = R"(
uniform vec3 uEye;
uniform float uTime;
in vec3 vWorld;
in vec3 vNormal;
in vec3 vMaterial;
in float vAlpha;
out vec4 oColour;
void main() {
    // A few travelling waves bend the normal so that the sky's reflection ripples.
    vec2 p = vWorld.xz;
    vec3 ripple = vec3(0.05 * sin(p.x * 1.3 + uTime * 1.4) + 0.03 * sin(p.x * 0.7 - p.y * 1.9 + uTime * 2.1), 0.0,
                       0.05 * sin(p.y * 1.1 - uTime * 1.2) + 0.03 * sin(p.y * 2.3 + p.x * 0.9 + uTime * 1.7));
    vec3 n = normalize(normalize(vNormal) + ripple);
    vec3 toPoint = vWorld - uEye;
    float dist = length(toPoint);
    vec3 v = toPoint / max(dist, 1e-4);
    float facing = max(dot(-v, n), 0.0);
    float f = 1.0 - facing, f2 = f * f;
    float fresnel = 0.04 + 0.96 * f2 * f2 * f;
    vec3 reflected = reflect(v, n);
    vec3 body = vMaterial * (kSunColour * 0.45 + kSkyAmbient);
    vec3 colour = mix(body, SkyColour(reflected), 0.2 + 0.7 * fresnel);
    float g = max(dot(reflected, kSunDir), 0.0), g2 = g * g, g4 = g2 * g2, g8 = g4 * g4, g32 = g8 * g8 * g8 * g8;
    colour += kSunColour * g32 * g32 * g32 * g32 * g32 * 1.6;
    float alpha = mix(vAlpha, 1.0, fresnel);
    colour = mix(colour, SkyColour(v), Fog(dist));
    oColour = vec4(colour * alpha, alpha);
}
)";

// The outline hull: the mesh pushed out along its smoothed normals by a width in pixels,
// measured on screen so that a far object's outline is as wide as a near one's.
inline constexpr const char* kOutlineVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 3) in vec3 aOutlineNormal;
layout(location = 4) in vec4 iModel0;
layout(location = 5) in vec4 iModel1;
layout(location = 6) in vec4 iModel2;
layout(location = 7) in vec4 iModel3;
layout(location = 8) in vec4 iColour0;
layout(location = 10) in vec4 iExtra;
uniform mat4 uViewProjection;
uniform vec2 uViewport;
out vec4 vColour;
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vec4 clip = uViewProjection * (model * vec4(aPosition, 1.0));
    vec3 n = normalize(mat3(model) * (aOutlineNormal * iExtra.xyz));
    vec4 clipN = uViewProjection * vec4(n, 0.0);
    vec2 screen = (clipN.xy - clip.xy * clipN.w / clip.w) * uViewport;
    float len = length(screen);
    if (len > 1e-6 && clip.w > 0.0) clip.xy += screen / len * iExtra.w * 2.0 / uViewport * clip.w;
    vColour = iColour0;
    gl_Position = clip;
}
)";

inline constexpr const char* kOutlineFragment = R"(
in vec4 vColour;
out vec4 oColour;
void main() { oColour = vec4(vColour.rgb, 1.0); }
)";

// The sky: a dome of directions around the eye coloured per corner (a per-pixel gradient cost
// a third of the frame on a software rasteriser), and a small quad for the sun's disc and glow.
// Both sit on the far plane, so they only fill what nothing else covered.
inline constexpr const char* kSkyVertex = R"(
layout(location = 0) in vec3 aPosition;  // a direction
layout(location = 1) in vec3 aNormal;    // the sun quad's corner, -1..1
uniform mat4 uViewRotationProjection;
uniform float uSun;
out vec3 vColour;
out vec2 vCorner;
void main() {
    vec3 d = normalize(aPosition);
    float s = max(dot(d, kSunDir), 0.0);
    float s2 = s * s, s4 = s2 * s2;
    vColour = uSun > 0.5 ? vec3(0.0) : SkyBase(d) + kSunColour * (0.1 * s4 * s4);
    vCorner = aNormal.xy;
    gl_Position = (uViewRotationProjection * vec4(d, 1.0)).xyww;
}
)";

inline constexpr const char* kSkyFragment = R"(
uniform float uSun;
in vec3 vColour;
in vec2 vCorner;
out vec4 oColour;
void main() {
    if (uSun > 0.5) {
        float r = length(vCorner);
        float glow = max(1.0 - r, 0.0);
        float g2 = glow * glow;
        float light = smoothstep(0.075, 0.06, r) * 1.5 + 0.3 * g2 * glow;
        oColour = vec4(kSunColour * light, 0.0);
    } else {
        oColour = vec4(vColour, 1.0);
    }
}
)";

// Particles and lines: camera-facing quads built on the CPU, premultiplied so that additive
// sparks (alpha 0) and ordinary droplets share one draw.
inline constexpr const char* kSpriteVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColour;
layout(location = 2) in vec2 aUv;
uniform mat4 uViewProjection;
uniform vec3 uEye;
out vec4 vColour;
out vec2 vUv;
void main() {
    vColour = aColour * (1.0 - Fog(length(aPosition - uEye)));
    vUv = aUv;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

inline constexpr const char* kSpriteFragment = R"(
in vec4 vColour;
in vec2 vUv;
out vec4 oColour;
void main() {
    float r = dot(vUv, vUv);
    float shape = clamp(1.0 - r * r, 0.0, 1.0);
    if (shape <= 0.0) discard;
    oColour = vColour * shape;
}
)";

}  // namespace qd::shaders
