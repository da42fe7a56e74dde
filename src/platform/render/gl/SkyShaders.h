#pragma once

// GLSL 3.30 sources of the sky, the water and the lens from the Medium look up. They build on the
// shared atmosphere (ShaderSources.h): the horizon stays its colour, so fogged ground still melts
// into the sky drawn behind it. Every texture read here is a small tiling picture; the software
// rasteriser pays per pixel, so each program reads two or three at most.
namespace qd::shaders {

inline constexpr const char* kSkyDetail = R"(
uniform sampler2D uClouds;
uniform float uTime;

// The sky as the sun's height colours it: a deep blue overhead under a high sun, paler under a
// low one, and a warm band round the sun that grows as it sinks.
vec3 SunSky(vec3 d) {
    float sunUp = clamp(kSunDir.y, 0.0, 1.0);
    float h = max(d.y, 0.0);
    vec3 zenith = mix(vec3(0.42, 0.5, 0.68), vec3(0.14, 0.36, 0.8), smoothstep(0.05, 0.8, sunUp));
    vec3 c = d.y > 0.0 ? mix(kHorizon, zenith, sqrt(h)) : SkyBase(d);
    float s = max(dot(d, kSunDir), 0.0);
    float s2 = s * s, s4 = s2 * s2, s8 = s4 * s4;
    vec3 warm = mix(vec3(1.0, 0.93, 0.8), vec3(1.0, 0.55, 0.25), 1.0 - smoothstep(0.0, 0.6, sunUp));
    float low = 1.0 - smoothstep(0.0, 0.5, h);
    return c + warm * (0.12 * s8 + 0.18 * s2 * low * (1.0 - sunUp * 0.6));
}

// Cloud cover along a direction above the horizon: a layer high over the map, its noise read
// twice at two sizes, each drifting with the wind at its own pace.
float Clouds(vec3 d) {
    if (d.y <= 0.0) return 0.0;
    vec2 uv = d.xz / (d.y + 0.15) * 0.22;
    float n = texture(uClouds, uv + uTime * vec2(0.0035, 0.0012)).r * 0.7 +
              texture(uClouds, uv * 2.6 + uTime * vec2(-0.002, 0.004)).r * 0.3;
    return smoothstep(0.46, 0.74, n) * smoothstep(0.0, 0.2, d.y);
}

// Grey underneath, brighter toward the sun, never so white that the sun's disc is lost in it.
vec3 Clouded(vec3 sky, vec3 d, float cover) {
    float lit = 0.8 + 0.08 * max(dot(d, kSunDir), 0.0);
    vec3 cloud = mix(vec3(0.84, 0.88, 0.95), kSunColour, 0.35) * lit;
    return mix(sky, cloud, cover * 0.9);
}
)";

inline constexpr const char* kSkyDetailVertex = R"(
layout(location = 0) in vec3 aPosition;  // a direction
layout(location = 1) in vec3 aNormal;    // the sun quad's corner, -1..1
uniform mat4 uViewRotationProjection;
uniform float uSun;
out vec3 vDirection;
out vec3 vColour;
out vec2 vCorner;
void main() {
    vec3 d = normalize(aPosition);
    vDirection = d;
    vColour = uSun > 0.5 ? vec3(0.0) : SunSky(d);
    vCorner = aNormal.xy;
    gl_Position = (uViewRotationProjection * vec4(d, 1.0)).xyww;
}
)";

inline constexpr const char* kSkyDetailFragment = R"(
uniform float uSun;
in vec3 vDirection;
in vec3 vColour;
in vec2 vCorner;
out vec4 oColour;
void main() {
    vec3 d = normalize(vDirection);
    float cover = Clouds(d);
    if (uSun > 0.5) {
        // The disc and its glow, dimmed where a cloud passes in front.
        float r = length(vCorner);
        float glow = max(1.0 - r, 0.0);
        float g2 = glow * glow;
        float light = smoothstep(0.075, 0.06, r) * 1.6 * (1.0 - cover * 0.6) + 0.3 * g2 * glow * (1.0 - cover * 0.5);
        oColour = vec4(kSunColour * light, 0.0);
    } else {
        oColour = vec4(Clouded(vColour, d, cover), 1.0);
    }
}
)";

// The water: the sky mirrored through ripples read from a scrolling slope picture, blended by
// the view angle, with the sun's glitter. Where the ground lies just under the surface (the
// scene's depth behind the water, copied before the water is drawn) it turns clear and pale,
// with foam along the edge.
inline constexpr const char* kWaterDetailFragment = R"(
uniform vec3 uEye;
uniform sampler2D uRipples;
uniform sampler2D uSceneDepth;
uniform vec2 uTargetSize;
uniform vec2 uNearFar;
uniform float uHasDepth;
in vec3 vWorld;
in vec3 vNormal;
in vec3 vMaterial;
in float vAlpha;
out vec4 oColour;

float EyeDepth(float windowDepth) {
    float z = windowDepth * 2.0 - 1.0;
    return 2.0 * uNearFar.x * uNearFar.y / (uNearFar.y + uNearFar.x - z * (uNearFar.y - uNearFar.x));
}

void main() {
    vec3 toPoint = vWorld - uEye;
    float dist = length(toPoint);
    vec3 v = toPoint / max(dist, 1e-4);
    vec2 p = vWorld.xz;
    vec2 a = texture(uRipples, p * 0.09 + uTime * vec2(0.018, 0.011)).rg;
    vec2 b = texture(uRipples, p * 0.21 + uTime * vec2(-0.015, 0.023)).rg;
    // Far off the ripples would only shimmer: they calm with distance as a real lake seems to.
    vec2 slope = (a + b - 1.0) * (0.9 / (1.0 + dist * 0.02));
    vec3 up = normalize(vNormal);
    vec3 n = normalize(up + vec3(slope.x, 0.0, slope.y));
    float facing = max(dot(-v, n), 0.0);
    float f = 1.0 - facing, f2 = f * f;
    float fresnel = 0.03 + 0.97 * f2 * f2 * f;
    vec3 reflected = reflect(v, n);
    reflected.y = abs(reflected.y);
    vec3 sky = Clouded(SunSky(reflected), reflected, Clouds(reflected));

    // Depth of water the eye looks through, as height above the ground below.
    float shallow = 0.0, foam = 0.0;
    if (uHasDepth > 0.5) {
        float behind = EyeDepth(texture(uSceneDepth, gl_FragCoord.xy / uTargetSize).r);
        float self = EyeDepth(gl_FragCoord.z);
        float through = max(behind - self, 0.0) * dist / max(self, 1e-4);
        float below = through * max(-v.y, 0.05);
        shallow = 1.0 - smoothstep(0.0, 2.2, below);
        foam = (1.0 - smoothstep(0.0, 0.4 + 0.25 * (a.x - 0.5), below)) * smoothstep(0.0, 0.03, below);
    }
    vec3 deep = vMaterial * (kSunColour * 0.4 + kSkyAmbient);
    vec3 body = mix(deep, vec3(0.5, 0.74, 0.66) * (kSunColour * 0.55 + kSkyAmbient * 0.6), shallow * 0.85);
    vec3 colour = mix(body, sky, 0.15 + 0.75 * fresnel);
    float g = max(dot(reflected, kSunDir), 0.0), g2 = g * g, g4 = g2 * g2, g8 = g4 * g4, g32 = g8 * g8 * g8 * g8;
    colour += kSunColour * (g32 * g32 * 2.2 + g32 * 0.12);
    float alpha = mix(vAlpha * (1.0 - 0.6 * shallow), 1.0, fresnel);
    colour = mix(colour, vec3(0.93, 0.96, 0.97), foam * 0.85);
    alpha = max(alpha, foam * 0.85);
    colour = mix(colour, SkyColour(v), Fog(dist));
    oColour = vec4(colour * alpha, alpha);
}
)";

// The wide lens: the picture, drawn wider than the camera's field of view, drawn again through a
// barrel distortion: the middle as the flat view shows it, more of the world squeezed in toward
// the corners as a short FPV lens shows it, with its slight darkening at the edge.
inline constexpr const char* kLensVertex = R"(
layout(location = 0) in vec2 aCorner;  // -1..1
out vec2 vCorner;
void main() {
    vCorner = aCorner;
    gl_Position = vec4(aCorner, 0.0, 1.0);
}
)";

inline constexpr const char* kLensFragment = R"(
uniform sampler2D uPicture;
uniform vec4 uRect;  // the camera's part of the picture, 0..1: x, y, width, height
uniform float uAspect;
uniform float uStrength;
in vec2 vCorner;
out vec4 oColour;
void main() {
    vec2 q = vec2(vCorner.x * uAspect, vCorner.y);
    float r2 = dot(q, q);
    float corner2 = uAspect * uAspect + 1.0;
    vec2 from = vCorner * (1.0 + uStrength * r2) / (1.0 + uStrength * corner2);
    vec2 uv = uRect.xy + (from * 0.5 + 0.5) * uRect.zw;
    float edge = 1.0 - 0.28 * (r2 / corner2) * (r2 / corner2);
    oColour = vec4(texture(uPicture, uv).rgb * edge, 1.0);
}
)";

}  // namespace qd::shaders
